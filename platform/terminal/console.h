// The console the screens talk to: an 80-column text screen of 24 rows that
// scroll at the bottom, a label line for ten function keys below them,
// colours, line input with a prompt, and a bell. Texts are UTF-8; a column
// is a Shift-JIS byte (sjisWidth).
//
// Three consoles implement it: the terminal (ncursesw), the plain line mode
// (pipes and dumb terminals) and the screen model used by tests. They share
// the line rules: readText and readNumber below parse, refuse and ask again
// over the one primitive readLine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class NumberWidth { Single, Double };

class Console {
 public:
  virtual ~Console() = default;

  // Empties the screen and puts the cursor at the top-left.
  virtual void clearScreen() = 0;
  // Colour of everything written afterwards, typed answers included: code
  // mod 8 is the colour (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
  // 6 yellow, 7 white), +8 reverse video, +16 blinking.
  virtual void setColor(int code) = 0;
  // Function key n (1 to 10) types text, at most 15 bytes; a carriage return
  // in it submits the line.
  virtual void defineKey(int key, std::string_view text) = 0;
  virtual void showKeyLabels(bool on) = 0;
  // Text at the cursor, wrapping after column 80 (a two-column character
  // wraps whole) and scrolling at the bottom row.
  virtual void writeText(std::string_view text) = 0;
  // writeText, then the start of the next row.
  virtual void writeLine(std::string_view text) = 0;
  virtual void beep() = 0;

  // Writes the prompt and "? ", reads one edited line and moves to the next
  // row. The line is returned as typed; nullopt when input has ended.
  virtual std::optional<std::string> readLine(std::string_view prompt) = 0;

  // Writes out what is still held for the screen; false when some of the
  // screen's output could not be written (the console has said why on
  // standard error).
  virtual bool finishOutput() { return true; }

  // Line input read as text: blanks skipped, quotes and comma honoured.
  // Refused lines get the re-entry message and the prompt again; nullopt
  // when input has ended.
  std::optional<std::string> readText(std::string_view prompt);

  // Line input read as a number of the given width (a single-precision
  // value is returned widened); refused lines are asked again as above.
  std::optional<double> readNumber(std::string_view prompt, NumberWidth width);
};
