// The console on a real terminal, through ncursesw: 24 text rows and the
// label line as an 80x25 screen at the top-left of the terminal.
//
// Everything written goes into a CellGrid first; the terminal is brought up
// to date from it (ncurses sends only what changed) when input is awaited and
// when the console closes, so one screen goes out as one update. A resize
// redraws from the grid; a terminal smaller than 80x25 shows a notice until
// it is made larger.
//
// The program's last screen stays in the terminal: the console never uses
// the alternate screen, and close() puts the shell's prompt on the row below
// the last row used. Every signal that would end the program (ending_signals.h)
// restores the terminal the same way and then ends the program by the same
// signal, so a calling shell sees how it ended. Ctrl-Z suspends and a resume
// draws the screen again, as ncurses' own handler would, but from the wait
// for a key; no signal's action changes as the console draws and waits. Ctrl-D
// on an empty line ends the input, and so does Ctrl-D while the window is
// too small. A terminal that does not know its size is taken to be as large
// as LINES and COLUMNS say, or 80x25. Escape strings that are no key are
// dropped whole (terminal_escapes.h).
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/console.h"
#include "platform/terminal/key_labels.h"

class LineEditor;

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output; nullptr, with the
  // reason in *error, when it cannot be driven (nothing has been written then).
  static std::unique_ptr<TerminalConsole> open(std::string* error);

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clearScreen() override;
  void setColor(int code) override;
  void defineKey(int key, std::string_view text) override;
  void showKeyLabels(bool on) override;
  void writeText(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void beep() override;
  std::optional<std::string> readLine(std::string_view prompt) override;

  // Shows the last screen, gives the terminal back as it was found, and puts
  // the cursor below the console. Safe to call more than once.
  void close();

 private:
  struct Screen;  // the ncurses side
  struct Key;

  TerminalConsole();
  bool start(std::string* error);

  // Brings the terminal up to date with the grid and the label line.
  void present();
  void redrawAll();
  void drawRow(int row);
  void drawLabels();
  bool fitsTerminal() const;
  // Gives ncurses a size where the terminal reports none.
  void fitUnknownSize();
  // After SIGWINCH or KEY_RESIZE: the new size taken, the screen drawn again.
  void followResize();
  void showSizeNotice();
  // After Ctrl-Z: the terminal given back, the program stopped; on resume
  // the screen drawn again.
  void suspend();

  // The next key, from a function key's text first, then the terminal;
  // handles resizes and signals on the way.
  Key nextKey();
  Key readTerminalKey();
  // The keypad's keys decoded from here on (smkx sent, the key tree built).
  void startKeypad();

  // Lays out the edited line from its start and places the cursor in it.
  void drawInput(GridPosition& start, const LineEditor& editor);

  CellGrid grid_{24, 80};
  int color_ = 7;
  std::array<std::string, kFunctionKeys> keyTexts_{};
  bool labelsOn_ = false;
  bool labelsChanged_ = true;
  std::deque<char32_t> typedAhead_;  // rest of a function key's text
  bool tooSmall_ = false;
  bool closed_ = false;
  std::unique_ptr<Screen> screen_;
};
