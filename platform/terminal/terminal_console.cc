#include "platform/terminal/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/system/ending_signals.h"
#include "platform/system/fault_signals.h"
#include "platform/system/signal_wake.h"
#include "platform/terminal/line_editor.h"
#include "platform/terminal/terminal_escapes.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal/terminfo.h"
#include "platform/text/shown_text.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

constexpr int kTextRows = 24;
constexpr int kColumns = 80;
constexpr int kLabelRow = kTextRows;  // the 25th row
// Short, so that Esc alone is not held for ncurses' default second.
constexpr int kEscapeDelayMilliseconds = 25;

// Colour code mod 8, in the console's order, as curses colours.
constexpr std::array<short, 8> kCursesColors = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

// The open console, closed at exit when the program ends by std::exit
// without destroying it.
TerminalConsole* liveConsole = nullptr;

void closeLiveConsole() {
  if (liveConsole != nullptr) liveConsole->close();
}

// Noted by the handlers of SIGWINCH and SIGTSTP, which also wake the wait
// for a key; acted on there, where curses may be called.
volatile std::sig_atomic_t resizeNoted = 0;
volatile std::sig_atomic_t suspendNoted = 0;
// Set by SIGCONT: the program has been stopped and continued since it was
// cleared.
volatile std::sig_atomic_t continuedNoted = 0;

void noteResize(int /*signal*/) {
  resizeNoted = 1;
  wakeFromSignal();
}

void noteSuspend(int /*signal*/) {
  suspendNoted = 1;
  wakeFromSignal();
}

void noteContinue(int /*signal*/) { continuedNoted = 1; }

// The console's own handlers of a resize and of Ctrl-Z, set once before
// ncurses starts, which then sets none of its own for them. Left to
// ncurses, Ctrl-Z's handler was set aside and put back around every update
// of the screen (two signal actions each time). A SIGTSTP that the caller
// ignores or handles stays so, as ncurses would leave it.
struct ConsoleSignals {
  bool on = false;
  bool suspends = false;
  struct sigaction previousResize {};
  struct sigaction previousSuspend {};
  struct sigaction previousContinue {};
};
ConsoleSignals consoleSignals;

void catchConsoleSignals() {
  if (consoleSignals.on) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = noteResize;
  sigaction(SIGWINCH, &action, &consoleSignals.previousResize);
  action.sa_handler = noteSuspend;
  sigaction(SIGTSTP, &action, &consoleSignals.previousSuspend);
  consoleSignals.suspends = consoleSignals.previousSuspend.sa_handler == SIG_DFL;
  if (!consoleSignals.suspends) sigaction(SIGTSTP, &consoleSignals.previousSuspend, nullptr);
  action.sa_handler = noteContinue;
  if (consoleSignals.suspends) sigaction(SIGCONT, &action, &consoleSignals.previousContinue);
  consoleSignals.on = true;
}

void releaseConsoleSignals() {
  if (!consoleSignals.on) return;
  consoleSignals.on = false;
  sigaction(SIGWINCH, &consoleSignals.previousResize, nullptr);
  if (!consoleSignals.suspends) return;
  sigaction(SIGTSTP, &consoleSignals.previousSuspend, nullptr);
  sigaction(SIGCONT, &consoleSignals.previousContinue, nullptr);
  // A Ctrl-Z that came after the last wait for a key stops the program now.
  if (std::exchange(suspendNoted, 0) != 0) raise(SIGTSTP);
}

// Stops the program by SIGTSTP's own action; returns once it is continued.
// Not when it has been stopped and continued already since `continuedNoted`
// was cleared: a Ctrl-Z stops the whole job at once, and where the program
// is not its first process (a script that runs it) the shell may take the
// terminal back before the program has given it back; the program is then
// stopped by its next change of the terminal's modes (SIGTTOU), and fg has
// continued it already.
void stopBySuspend() {
  if (continuedNoted != 0) return;
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

// Blocks until the terminal has input or a handler wrote to the wake pipe;
// at most `milliseconds` when not negative (an escape string's deadline).
void waitForInputOrSignal(int milliseconds) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (::poll(fds, count, milliseconds) > 0 && (fds[1].revents & POLLIN) != 0) {
    drainSignalWakes();
  }
}

std::string termName() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
}

// Whether the terminal on standard input has gone (hung up or closed).
bool inputClosed() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (::poll(&fd, 1, 0) < 0) return false;
  return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

struct TerminalConsole::Screen {
  SCREEN* screen = nullptr;
  WINDOW* text = nullptr;    // the 24 text rows
  WINDOW* labels = nullptr;  // the label row
  bool colors = false;
  // LINES and COLUMNS before ncurses sets them itself.
  std::optional<std::string> linesAtStart;
  std::optional<std::string> columnsAtStart;
  bool keypadOn = false;
  EscapeDecoder escapes;
  std::chrono::steady_clock::time_point escapeDeadline;
};

// What one read gave the editor.
struct TerminalConsole::Key {
  enum class Read {
    Nothing,  // handled on the way (a function key without text)
    Pressed,  // kind and, for a character, cp
    Ended,    // the input has ended: the terminal has gone, or Ctrl-D where
              // nothing can be edited
  };
  Read read = Read::Nothing;
  KeyKind kind = KeyKind::Refused;
  char32_t cp = 0;
};

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string* error) {
  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  if (!console->start(error)) return nullptr;
  return console;
}

TerminalConsole::TerminalConsole() : screen_(std::make_unique<Screen>()) {}

TerminalConsole::~TerminalConsole() { close(); }

bool TerminalConsole::start(std::string* error) {
  // Wide characters are the only part of the locale that ncurses and the
  // console use: the character type from the user's locale (the program has
  // set it already; a caller that has not gets it here), else C.UTF-8. No
  // other category is loaded, which would cost a start a dozen files.
  if (std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") == 0) std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 &&
      std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    *error = "no UTF-8 locale (C.UTF-8) for the terminal";
    closed_ = true;
    return false;
  }

  // Only noted by the handler: the terminal is restored where ncurses may
  // be called safely, by the wait for a key or at the end of a hold.
  catchEndingSignals(closeLiveConsole);
  catchConsoleSignals();

  for (auto [name, kept] : {std::pair{"LINES", &screen_->linesAtStart},
                            std::pair{"COLUMNS", &screen_->columnsAtStart}}) {
    if (const char* value = std::getenv(name)) *kept = value;
  }
  // The size comes from the terminal itself, and from LINES or COLUMNS only
  // when the terminal does not know it.
  use_tioctl(TRUE);
  // The shell's modes, for a fault to give back without ncurses.
  termios shellModes{};
  const bool haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  const auto giveUp = [&](std::string reason) {
    *error = std::move(reason);
    closed_ = true;
    releaseConsoleSignals();
    releaseEndingSignals();
    return false;
  };
  // ncurses sets its modes on standard output, the terminal it writes to.
  termios outputModes{};
  const bool haveOutputModes = tcgetattr(STDOUT_FILENO, &outputModes) == 0;
  screen_->screen = newterm(nullptr, stdout, stdin);
  if (screen_->screen == nullptr) {
    return giveUp("terminal type unknown to terminfo: " + termName());
  }
  set_term(screen_->screen);
  if (!canAddressCursor()) {
    // Found unfit in the one reading of its entry at a start, before
    // anything is drawn. ncurses has set its modes and holds the strings a
    // screen starts with, which it writes as the screen is let go: they go
    // to /dev/null, and nothing has been written.
    if (haveOutputModes) tcsetattr(STDOUT_FILENO, TCSADRAIN, &outputModes);
    std::fflush(stdout);
    const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool silenced = kept >= 0 && nothing >= 0 && ::dup2(nothing, STDOUT_FILENO) >= 0;
    delscreen(std::exchange(screen_->screen, nullptr));
    if (silenced) ::dup2(kept, STDOUT_FILENO);
    if (nothing >= 0) ::close(nothing);
    if (kept >= 0) ::close(kept);
    return giveUp("terminal cannot move the cursor: " + termName());
  }
  cbreak();  // keys one by one; Ctrl-C and Ctrl-Z still signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // No look for typed-ahead input between rows: each look flushed the
  // rows drawn so far, a write per row; a screen now goes out whole.
  typeahead(-1);
  set_escdelay(kEscapeDelayMilliseconds);

  if (has_colors() && start_color() == OK) {
    screen_->colors = true;
    const short background = use_default_colors() == OK ? -1 : COLOR_BLACK;
    for (std::size_t i = 0; i < kCursesColors.size(); ++i) {
      init_pair(static_cast<short>(i + 1), kCursesColors[i], background);
    }
  }

  screen_->text = newpad(kTextRows, kColumns);
  screen_->labels = newpad(1, kColumns);
  // Only what has come already: the wait itself is waitForInputOrSignal's.
  wtimeout(screen_->text, 0);

  static const bool closesAtExit = std::atexit(closeLiveConsole) == 0;
  (void)closesAtExit;
  liveConsole = this;

  stayOnNormalScreen();
  if (haveShellModes) {
    catchFaultSignals(STDIN_FILENO, shellModes, faultRestoreBytes(kLabelRow), STDOUT_FILENO);
  }
  fitUnknownSize();
  tooSmall_ = !fitsTerminal();
  if (tooSmall_) showSizeNotice();
  return true;
}

void TerminalConsole::close() {
  if (closed_) return;
  closed_ = true;
  if (liveConsole == this) liveConsole = nullptr;
  present();

  int lastRow = grid_.lastUsedRow();
  if (grid_.cursor().column > 0) lastRow = std::max(lastRow, grid_.cursor().row);
  if (labelsOn_) lastRow = kLabelRow;
  // A window too small for the console holds only the notice: the shell
  // goes on below its bottom row.
  const int reportedRows = reportedTerminalSize(STDOUT_FILENO).rows;
  const int terminalRows = reportedRows > 0 ? reportedRows : LINES;
  endwin();
  moveCursorBelow(tooSmall_ ? terminalRows - 1 : lastRow);

  delwin(screen_->text);
  delwin(screen_->labels);
  delscreen(screen_->screen);
  screen_->screen = nullptr;
  releaseFaultSignals();
  releaseConsoleSignals();
  releaseEndingSignals();
}

void TerminalConsole::clearScreen() { grid_.clear(); }

void TerminalConsole::setColor(int code) { color_ = ((code % 32) + 32) % 32; }

void TerminalConsole::defineKey(int key, std::string_view text) {
  if (key < 1 || key > kFunctionKeys) return;
  keyTexts_[key - 1] = clipKeyText(text);
  labelsChanged_ = true;
}

void TerminalConsole::showKeyLabels(bool on) {
  labelsOn_ = on;
  labelsChanged_ = true;
}

void TerminalConsole::writeText(std::string_view text) { grid_.write(text, color_); }

void TerminalConsole::writeLine(std::string_view text) {
  grid_.write(text, color_);
  grid_.newLine();
}

void TerminalConsole::beep() { ::beep(); }

std::optional<std::string> TerminalConsole::readLine(std::string_view prompt) {
  writeText(prompt);
  writeText("? ");
  GridPosition start = grid_.cursor();
  LineEditor editor;
  for (;;) {
    drawInput(start, editor);
    const Key key = nextKey();
    if (key.read == Key::Read::Nothing) continue;
    // Ctrl-D ends the input on an empty line and deletes forward otherwise.
    const bool ended =
        key.read == Key::Read::Ended || (key.kind == KeyKind::EndOfInput && editor.empty());
    if (ended) {
      editor.end();
      drawInput(start, editor);
      grid_.newLine();
      return std::nullopt;
    }
    switch (key.kind) {
      case KeyKind::Character:
        if (!editor.insert(key.cp)) beep();
        break;
      case KeyKind::Enter:
        editor.end();
        drawInput(start, editor);
        grid_.newLine();
        return editor.text();
      case KeyKind::Backspace:
        if (!editor.backspace()) beep();
        break;
      case KeyKind::Delete:
        editor.deleteForward();
        break;
      case KeyKind::Left:
        editor.left();
        break;
      case KeyKind::Right:
        editor.right();
        break;
      case KeyKind::Home:
        editor.home();
        break;
      case KeyKind::End:
        editor.end();
        break;
      case KeyKind::KillToStart:
        editor.killToStart();
        break;
      case KeyKind::EndOfInput:
        editor.deleteForward();
        break;
      case KeyKind::FunctionKey:  // its text comes as characters
      case KeyKind::Refused:
        beep();
        break;
    }
  }
}

void TerminalConsole::drawInput(GridPosition& start, const LineEditor& editor) {
  const long before = grid_.scrollCount();
  grid_.clearFrom(start);
  grid_.setCursor(start);
  GridPosition point = start;
  long scrollsAtPoint = before;
  const auto& characters = editor.characters();
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // A control character typed stays in the line, shown as its caret form.
    const std::string shown = shownText(characters[i]);
    GridPosition at{};
    for (std::size_t pos = 0; pos < shown.size();) {
      const std::size_t start = pos;
      nextCodePoint(shown, pos);
      const std::string_view piece(shown.data() + start, pos - start);
      const GridPosition put = grid_.put(piece, sjisWidth(piece), color_);
      if (start == 0) at = put;
    }
    if (i == editor.point()) point = at, scrollsAtPoint = grid_.scrollCount();
  }
  if (editor.point() >= characters.size())
    point = grid_.cursor(), scrollsAtPoint = grid_.scrollCount();
  point.row -= static_cast<int>(grid_.scrollCount() - scrollsAtPoint);
  start.row -= static_cast<int>(grid_.scrollCount() - before);
  if (start.row < 0) start = {};  // a line longer than the screen: keep to what is shown
  grid_.setCursor(point);
}

TerminalConsole::Key TerminalConsole::nextKey() {
  if (!typedAhead_.empty()) {
    const char32_t cp = typedAhead_.front();
    typedAhead_.pop_front();
    return {Key::Read::Pressed, keyKindOfCharacter(cp), cp};
  }
  return readTerminalKey();
}

TerminalConsole::Key TerminalConsole::readTerminalKey() {
  using Clock = std::chrono::steady_clock;
  EscapeDecoder& escapes = screen_->escapes;
  for (;;) {
    if (std::exchange(suspendNoted, 0) != 0) suspend();
    present();
    if (!screen_->keypadOn) startKeypad();
    // What ncurses holds or the terminal has sent, without waiting.
    wint_t input = 0;
    const int rc = wget_wch(screen_->text, &input);
    if (const int signal = pendingEndingSignal(); signal != 0) endBySignal(signal);
    if (std::exchange(resizeNoted, 0) != 0) followResize();
    if (rc == ERR) {
      if (inputClosed()) return {Key::Read::Ended};
      // Nothing to wake for but a key or a signal; an escape string under
      // way has its deadline, after which it is over: dropped.
      int wait = -1;
      if (escapes.active()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            screen_->escapeDeadline - Clock::now());
        if (left.count() <= 0) {
          escapes = {};
          return {Key::Read::Pressed, KeyKind::Refused};
        }
        wait = static_cast<int>(left.count());
      }
      if (resizeNoted == 0 && suspendNoted == 0 && pendingEndingSignal() == 0) {
        waitForInputOrSignal(wait);
      }
      continue;
    }
    if (rc == KEY_CODE_YES && input == KEY_RESIZE) {
      followResize();
      continue;
    }
    if (tooSmall_) {
      // Nothing is typed into a console that cannot be seen, but the input
      // can always be ended.
      if (rc != KEY_CODE_YES && keyKindOfCharacter(input) == KeyKind::EndOfInput) {
        return {Key::Read::Ended};
      }
      continue;
    }
    if (rc == KEY_CODE_YES) {
      // A key cuts short an escape string under way.
      if (escapes.active()) beep();
      escapes = {};
      const KeyKind kind = keyKindOfCode(static_cast<int>(input));
      if (kind != KeyKind::FunctionKey) return {Key::Read::Pressed, kind};
      // The key's text is typed as if by hand, so its carriage return submits.
      const std::string& text = keyTexts_[functionKeyNumber(static_cast<int>(input)) - 1];
      for (std::size_t pos = 0; pos < text.size();) typedAhead_.push_back(nextCodePoint(text, pos));
      if (typedAhead_.empty()) return {Key::Read::Nothing};
      return nextKey();
    }
    const auto cp = static_cast<char32_t>(input);
    EscapeStep step = feedEscape(escapes, cp);
    if (step == EscapeStep::Broken) {
      beep();  // for the string cut short; the character counts as typed
      step = feedEscape(escapes, cp);
    }
    switch (step) {
      case EscapeStep::Outside:
      case EscapeStep::Broken:
        return {Key::Read::Pressed, keyKindOfCharacter(cp), cp};
      case EscapeStep::Inside:
        screen_->escapeDeadline =
            Clock::now() + std::chrono::milliseconds(escapeWaitMilliseconds(escapes));
        continue;
      case EscapeStep::Complete:
        return {Key::Read::Pressed, KeyKind::Refused};
    }
  }
}

void TerminalConsole::startKeypad() {
  // At the first wait for a key, once the first screen is out: the key
  // tree of every key the terminal names is ncurses' largest piece of
  // work at a start, and nothing needs it before a key is read.
  screen_->keypadOn = true;
  keypad(screen_->text, TRUE);
  // Added only where the entry has no key of that string, nor one it
  // begins or ends (key_defined gives -1 for such a clash).
  for (const KeySequence& sequence : commonKeySequences()) {
    if (key_defined(sequence.bytes) == 0) define_key(sequence.bytes, sequence.code);
  }
  // No mouse reporting is asked for, so a mouse report can only be pasted:
  // it is dropped as the escape string it is, not taken for a key.
  keyok(KEY_MOUSE, FALSE);
}

void TerminalConsole::suspend() {
  // What ncurses' own handler of Ctrl-Z does, here where curses may be
  // called: the terminal given back as endwin leaves it, the stop; on
  // resume what was typed meanwhile dropped, the shell's modes as they are
  // now kept for the end, and the whole screen drawn again in the
  // program's modes. Those are ncurses' own record, never read back from
  // the terminal here: by now the shell may have put its own modes there.
  continuedNoted = 0;
  endwin();
  stopBySuspend();
  flushinp();
  screen_->escapes = {};
  def_shell_mode();
  doupdate();
}

void TerminalConsole::followResize() {
  // The size as the terminal now reports it, as ncurses' own handler would
  // take it; then LINES and COLUMNS where the terminal does not know.
  const TerminalSize reported = reportedTerminalSize(STDOUT_FILENO);
  if (reported.rows > 0 && reported.columns > 0 &&
      (reported.rows != LINES || reported.columns != COLS)) {
    resize_term(reported.rows, reported.columns);
  }
  fitUnknownSize();
  tooSmall_ = !fitsTerminal();
  if (tooSmall_) {
    showSizeNotice();
  } else {
    redrawAll();
  }
}

void TerminalConsole::fitUnknownSize() {
  // ncurses takes a side the terminal does not report from terminfo, which
  // may be smaller than the console: LINES and COLUMNS as they were at the
  // start serve better, and the console's own size after them.
  const TerminalSize reported = reportedTerminalSize(STDOUT_FILENO);
  if (reported.rows > 0 && reported.columns > 0) return;
  const auto text = [](const std::optional<std::string>& variable) {
    return variable ? variable->c_str() : nullptr;
  };
  const TerminalSize size =
      terminalSizeToUse(reported, text(screen_->linesAtStart), text(screen_->columnsAtStart));
  if (size.rows != LINES || size.columns != COLS) resize_term(size.rows, size.columns);
}

bool TerminalConsole::fitsTerminal() const { return LINES >= kTextRows + 1 && COLS >= kColumns; }

void TerminalConsole::showSizeNotice() {
  werase(stdscr);
  char notice[160];
  std::snprintf(notice, sizeof notice, "ウィンドウを 80x25 以上に広げてください (今 %dx%d)", COLS,
                LINES);
  mvwaddstr(stdscr, 0, 0, notice);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::redrawAll() {
  werase(stdscr);
  wnoutrefresh(stdscr);
  touchwin(screen_->text);
  touchwin(screen_->labels);
  grid_.markAllChanged();
  labelsChanged_ = true;
  clearok(curscr, TRUE);
  present();
}

void TerminalConsole::present() {
  if (tooSmall_ || screen_->screen == nullptr) return;
  for (int row = 0; row < kTextRows; ++row) {
    if (grid_.rowChanged(row)) drawRow(row);
  }
  grid_.markDrawn();
  if (labelsChanged_) drawLabels();
  labelsChanged_ = false;
  const GridPosition cursor = grid_.cursor();
  wmove(screen_->text, cursor.row, std::min(cursor.column, kColumns - 1));
  pnoutrefresh(screen_->labels, 0, 0, kLabelRow, 0, kLabelRow, kColumns - 1);
  // Last, so that the terminal's cursor is the text rows' cursor.
  pnoutrefresh(screen_->text, 0, 0, 0, 0, kTextRows - 1, kColumns - 1);
  doupdate();
}

void TerminalConsole::drawRow(int row) {
  WINDOW* window = screen_->text;
  wmove(window, row, 0);
  wclrtoeol(window);
  for (int column = 0; column < kColumns; ++column) {
    const Cell& cell = grid_.cell(row, column);
    if (cell.width == 0) continue;  // drawn with its left half
    if (cell.blank()) continue;
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (cell.color != Cell::kNoColor) {
      if (screen_->colors) pair = static_cast<short>((cell.color & 7) + 1);
      if (cell.color & 8) attributes |= A_REVERSE;
      if (cell.color & 16) attributes |= A_BLINK;
    }
    wchar_t shown[2] = {static_cast<wchar_t>(cell.character), L'\0'};
    int shownWidth = wcwidth(shown[0]);
    if (shownWidth < 1 || shownWidth > cell.width) shown[0] = L'?', shownWidth = 1;
    cchar_t character;
    setcchar(&character, shown, attributes, pair, nullptr);
    mvwadd_wch(window, row, column, &character);
    // A character the terminal draws narrower than its columns: fill the rest,
    // so that what follows stays in its column.
    const wchar_t blank[2] = {L' ', L'\0'};
    setcchar(&character, blank, attributes, pair, nullptr);
    for (int k = shownWidth; k < cell.width; ++k) mvwadd_wch(window, row, column + k, &character);
  }
}

void TerminalConsole::drawLabels() {
  WINDOW* window = screen_->labels;
  werase(window);
  if (!labelsOn_) return;
  wattr_set(window, A_REVERSE, 0, nullptr);
  for (const LabelField& field : layoutKeyLabels(keyTexts_)) {
    mvwaddstr(window, 0, field.column, field.text.c_str());
  }
  wattr_set(window, A_NORMAL, 0, nullptr);
}
