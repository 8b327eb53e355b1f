#include "platform/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/line_editor.h"
#include "platform/sjis.h"
#include "platform/terminfo.h"
#include "platform/utf8.h"

namespace {

constexpr int kTextRows = 24;
constexpr int kColumns = 80;
constexpr int kLabelRow = kTextRows;  // the 25th row
// How long one wait for a key lasts before the signal flag and the input's
// state are looked at again.
constexpr int kPollMilliseconds = 200;
// Short, so that Esc alone is not held for ncurses' default second.
constexpr int kEscapeDelayMilliseconds = 25;

// Colour code mod 8, in the console's order, as curses colours.
constexpr std::array<short, 8> kCursesColors = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

// The signals that end the program with the terminal given back first.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pendingSignal = 0;

// The open console, closed at exit when the program ends by std::exit
// without destroying it.
TerminalConsole* liveConsole = nullptr;

void closeLiveConsole() {
  if (liveConsole != nullptr) liveConsole->close();
}

// Only notes the signal: the terminal is restored by the waiting loop, where
// ncurses may be called safely.
void noteSignal(int signal) {
  if (pendingSignal == 0) pendingSignal = signal;
}

bool isControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

wchar_t firstCharacter(const std::string& text) {
  std::size_t pos = 0;
  const char32_t cp = text.empty() ? U'?' : nextCodePoint(text, pos);
  return cp == kInvalidCodePoint ? L'?' : static_cast<wchar_t>(cp);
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
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> installed{};
};

struct TerminalConsole::Key {
  enum Kind {
    None,       // handled on the way (a function key, a resize)
    Character,  // cp
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    KillToStart,
    EndOfInputKey,  // Ctrl-D
    Closed,         // the terminal has gone
    Refused,        // a key or control character that types nothing
  };
  Kind kind = None;
  char32_t cp = 0;
};

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& reason) {
  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  if (!console->start(reason)) return nullptr;
  return console;
}

TerminalConsole::TerminalConsole() : screen_(std::make_unique<Screen>()) {}

TerminalConsole::~TerminalConsole() { close(); }

bool TerminalConsole::start(std::string& reason) {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 &&
      std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    reason = "no UTF-8 locale (C.UTF-8) for the terminal";
    closed_ = true;
    return false;
  }

  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    sigaction(kEndingSignals[i], nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait for a key returns at once
    sigaction(kEndingSignals[i], &action, &screen_->previous[i]);
    screen_->installed[i] = true;
  }

  // The size comes from the terminal itself, not from LINES or COLUMNS.
  use_tioctl(TRUE);
  screen_->screen = newterm(nullptr, stdout, stdin);
  if (screen_->screen == nullptr) {
    reason = "ncurses cannot start on this terminal";
    closed_ = true;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      if (screen_->installed[i]) sigaction(kEndingSignals[i], &screen_->previous[i], nullptr);
    }
    return false;
  }
  set_term(screen_->screen);
  cbreak();  // keys one by one; Ctrl-C and Ctrl-Z still signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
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
  keypad(screen_->text, TRUE);
  wtimeout(screen_->text, kPollMilliseconds);

  static const bool closesAtExit = std::atexit(closeLiveConsole) == 0;
  (void)closesAtExit;
  liveConsole = this;

  refresh();
  stayOnNormalScreen();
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
  int terminalRows = LINES;
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) terminalRows = size.ws_row;
  endwin();
  moveCursorBelow(tooSmall_ ? terminalRows - 1 : lastRow);

  delwin(screen_->text);
  delwin(screen_->labels);
  delscreen(screen_->screen);
  screen_->screen = nullptr;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (screen_->installed[i]) sigaction(kEndingSignals[i], &screen_->previous[i], nullptr);
  }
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
    switch (key.kind) {
      case Key::None:
        break;
      case Key::Character:
        if (!editor.insert(key.cp)) beep();
        break;
      case Key::Enter:
        editor.end();
        drawInput(start, editor);
        grid_.newLine();
        return editor.text();
      case Key::Backspace:
        if (!editor.backspace()) beep();
        break;
      case Key::Delete:
        editor.deleteForward();
        break;
      case Key::Left:
        editor.left();
        break;
      case Key::Right:
        editor.right();
        break;
      case Key::Home:
        editor.home();
        break;
      case Key::End:
        editor.end();
        break;
      case Key::KillToStart:
        editor.killToStart();
        break;
      case Key::EndOfInputKey:
        // Ctrl-D ends the input on an empty line and deletes forward otherwise.
        if (!editor.empty()) {
          editor.deleteForward();
          break;
        }
        [[fallthrough]];
      case Key::Closed:
        editor.end();
        drawInput(start, editor);
        grid_.newLine();
        return std::nullopt;
      case Key::Refused:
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
    const GridPosition at = grid_.put(characters[i], sjisWidth(characters[i]), color_);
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
    return keyOfCharacter(cp);
  }
  return readTerminalKey();
}

TerminalConsole::Key TerminalConsole::readTerminalKey() {
  for (;;) {
    present();
    wint_t input = 0;
    const int rc = wget_wch(screen_->text, &input);
    if (pendingSignal != 0) endBySignal(pendingSignal);
    if (rc == ERR) {
      if (inputClosed()) return {Key::Closed};
      continue;  // the wait timed out or a signal broke it
    }
    if (rc == KEY_CODE_YES && input == KEY_RESIZE) {
      tooSmall_ = !fitsTerminal();
      if (tooSmall_) {
        showSizeNotice();
      } else {
        redrawAll();
      }
      continue;
    }
    if (tooSmall_) continue;  // nothing is typed into a console that cannot be seen
    if (rc != KEY_CODE_YES) {
      if (input == 0x1B) {
        skipEscapeSequence();
        return {Key::Refused};
      }
      return keyOfCharacter(static_cast<char32_t>(input));
    }
    switch (input) {
      case KEY_ENTER:
        return {Key::Enter};
      case KEY_BACKSPACE:
        return {Key::Backspace};
      case KEY_DC:
        return {Key::Delete};
      case KEY_LEFT:
        return {Key::Left};
      case KEY_RIGHT:
        return {Key::Right};
      case KEY_HOME:
      case KEY_FIND:
        return {Key::Home};
      case KEY_END:
      case KEY_SELECT:
        return {Key::End};
      default:
        break;
    }
    if (input >= KEY_F(1) && input <= KEY_F(kFunctionKeys)) {
      // The key's text is typed as if by hand, so its carriage return submits.
      const std::string& text = keyTexts_[input - KEY_F(1)];
      for (std::size_t pos = 0; pos < text.size();) typedAhead_.push_back(nextCodePoint(text, pos));
      if (typedAhead_.empty()) return {Key::None};
      return nextKey();
    }
    return {Key::Refused};
  }
}

void TerminalConsole::skipEscapeSequence() {
  // What ncurses did not know as a key arrives byte by byte: drop the rest of
  // a CSI or SS3 sequence that is already there instead of typing it.
  wtimeout(screen_->text, 0);
  wint_t input = 0;
  const int rc = wget_wch(screen_->text, &input);
  if (rc == OK && input == '[') {
    // Parameters and intermediates up to the final byte.
    while (wget_wch(screen_->text, &input) == OK && !(input >= 0x40 && input <= 0x7E)) {
    }
  } else if (rc == OK && input == 'O') {
    wget_wch(screen_->text, &input);
  } else if (rc == OK) {
    unget_wch(static_cast<wchar_t>(input));
  } else if (rc == KEY_CODE_YES) {
    ungetch(static_cast<int>(input));
  }
  wtimeout(screen_->text, kPollMilliseconds);
}

void TerminalConsole::endBySignal(int signal) {
  close();
  // Die of the same signal, so that the caller sees how the program ended.
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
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
    if (cell.text == " " && cell.color == Cell::kNoColor) continue;
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (cell.color != Cell::kNoColor) {
      if (screen_->colors) pair = static_cast<short>((cell.color & 7) + 1);
      if (cell.color & 8) attributes |= A_REVERSE;
      if (cell.color & 16) attributes |= A_BLINK;
    }
    wchar_t shown[2] = {firstCharacter(cell.text), L'\0'};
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

TerminalConsole::Key TerminalConsole::keyOfCharacter(char32_t cp) {
  switch (cp) {
    case U'\r':
    case U'\n':
      return {Key::Enter};
    case 0x7F:
    case 0x08:
      return {Key::Backspace};
    case 0x15:
      return {Key::KillToStart};
    case 0x04:
      return {Key::EndOfInputKey};
    default:
      break;
  }
  if (isControl(cp)) return {Key::Refused};
  return {Key::Character, cp};
}
