/*
 * Settles each side of the screen separately, from the kernel's window size first, then an
 * environment text, then a constant.
 */
#include "platform/terminal/terminal_size.h"

#include <sys/ioctl.h>

#include <charconv>
#include <cstring>

namespace {

constexpr TerminalSize kConsoleSize{25, 80};
// Beyond any real terminal, and safely within ncurses' short coordinates.
constexpr int kLargestSide = 10000;

int sideOrFallback(int reported, const char* variable, int fallback) {
  if (reported > 0) return reported;
  if (variable == nullptr) return fallback;
  int value = 0;
  const char* end = variable + std::strlen(variable);
  const auto [at, error] = std::from_chars(variable, end, value);
  // The whole text must be a number: "132" gives 132, while "80x" stops before its end and, like
  // "" or "10001", yields the fallback.
  if (error != std::errc{} || at != end || value <= 0 || value > kLargestSide) return fallback;
  return value;
}

}  // namespace

TerminalSize terminalSizeToUse(TerminalSize reported, const char* lines, const char* columns) {
  // Sides may mix sources: 0x132 with LINES unset becomes 25x132.
  return {sideOrFallback(reported.rows, lines, kConsoleSize.rows),
          sideOrFallback(reported.columns, columns, kConsoleSize.columns)};
}

TerminalSize reportedTerminalSize(int fd) {
  struct winsize size {};
  // A failed query, as on a pipe, gives 0x0, which terminalSizeToUse fills in.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}
