// The console of plain mode, for pipes, files, scripts and terminals that
// cannot be driven: UTF-8 text with no escape sequences at all, one typed
// line per answer.
//
// clearScreen writes a form feed and beep a BEL; colours, key definitions
// and the label line write nothing. When the input is not a terminal every
// line read is echoed with a line end, so the output reads as the screen
// would; the echo is the line's shownText (control characters in caret
// notation, bytes that are not UTF-8 as U+FFFD).
//
// Output that cannot be written (a full disk, a closed pipe when SIGPIPE is
// ignored) ends the input: the program stops asking questions nobody can
// read, says why on standard error, and finishOutput tells it failed.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

class PlainConsole : public Console {
 public:
  // Reads answers from in and writes to out; neither is closed.
  PlainConsole(std::FILE* in, std::FILE* out);

  void clearScreen() override;
  void setColor(int code) override;
  void defineKey(int key, std::string_view text) override;
  void showKeyLabels(bool on) override;
  void writeText(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void beep() override;
  // A line longer than the line rules allow is kept only in part, enough to
  // be refused as too long, and the rest of it is discarded.
  std::optional<std::string> readLine(std::string_view prompt) override;
  bool finishOutput() override;

 private:
  // Notes a failed write to out (errno tells why) the first time.
  void checkOutput();
  void flush();

  std::FILE* in_;
  std::FILE* out_;
  bool echo_;
  bool outputFailed_ = false;
};
