#include "platform/terminal/plain_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/system/failure_reason.h"
#include "platform/terminal/line_input.h"
#include "platform/text/shown_text.h"

namespace {

// The most of one line kept in memory. Every code point takes at most four
// bytes and at least two columns unless it is one byte, so a kept prefix of
// this size is still far too long for the line rules.
constexpr std::size_t kKeptLineBytes = 4096;
static_assert(kKeptLineBytes / 2 > static_cast<std::size_t>(kMaxLineWidth));

}  // namespace

PlainConsole::PlainConsole(std::FILE* in, std::FILE* out)
    : in_(in), out_(out), echo_(isatty(fileno(in)) == 0) {}

void PlainConsole::checkOutput() {
  if (outputFailed_ || std::ferror(out_) == 0) return;
  outputFailed_ = true;
  const std::string message = standardOutputFailure(errno);
  std::fputs(message.c_str(), stderr);
}

void PlainConsole::flush() {
  std::fflush(out_);
  checkOutput();
}

bool PlainConsole::finishOutput() {
  flush();
  return !outputFailed_;
}

void PlainConsole::clearScreen() {
  std::fputc('\f', out_);
  checkOutput();
}

void PlainConsole::setColor(int /*code*/) {}

void PlainConsole::defineKey(int /*key*/, std::string_view /*text*/) {}

void PlainConsole::showKeyLabels(bool /*on*/) {}

void PlainConsole::writeText(std::string_view text) {
  // An empty view may carry a null pointer, which fwrite must not be given.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out_);
  checkOutput();
}

void PlainConsole::writeLine(std::string_view text) {
  writeText(text);
  std::fputc('\n', out_);
  checkOutput();
}

void PlainConsole::beep() {
  std::fputc('\a', out_);
  checkOutput();
}

std::optional<std::string> PlainConsole::readLine(std::string_view prompt) {
  writeText(prompt);
  writeText("? ");
  flush();
  if (outputFailed_) return std::nullopt;

  std::string line;
  bool ended = false;
  for (;;) {
    const int c = std::getc(in_);
    if (c == EOF) {
      ended = true;
      break;
    }
    if (c == '\n') break;
    if (line.size() < kKeptLineBytes) line += static_cast<char>(c);
  }
  if (ended && line.empty()) {
    // Leave the output ending in a line end, as the screen's cursor would.
    std::fputc('\n', out_);
    flush();
    return std::nullopt;
  }
  if (line.ends_with('\r')) line.pop_back();
  if (echo_) writeLine(shownText(line));
  flush();
  return line;
}
