#include "platform/terminal/terminfo.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

bool isString(const char* capability) {
  // tigetstr gives (char*)-1 for a name that is no string capability.
  return capability != nullptr && reinterpret_cast<std::intptr_t>(capability) != -1;
}

std::string output;

int collect(int c) {
  output += static_cast<char>(c);
  return c;
}

void writeAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool terminalNameUsable(const char* term, std::string* error) {
  if (term == nullptr || *term == '\0') {
    *error = "TERM is not set";
    return false;
  }
  if (std::strcmp(term, "dumb") == 0) {
    *error = "TERM is dumb";
    return false;
  }
  return true;
}

bool canAddressCursor() { return isString(tigetstr("cup")); }

void stayOnNormalScreen() {
  // ncurses writes these strings at start, at endwin and on a resume. It keeps
  // its own copy of the terminal's strings, the one tigetstr returns, so the
  // strings are emptied in place there: smcup first, then rmcup once endwin
  // has sent it with the rest of its bytes, in ncurses' own order.
  char* enter = tigetstr("smcup");
  if (isString(enter)) *enter = '\0';
  // Also: until it has once left the screen and come back, ncurses sends its
  // output at every cursor move (a write per row); from now on the next
  // screen goes out whole.
  endwin();
  char* leave = tigetstr("rmcup");
  if (isString(leave)) *leave = '\0';
  clearok(curscr, TRUE);
}

void moveCursorBelow(int row) {
  const char* address = tigetstr("cup");
  if (!isString(address)) return;
  output.clear();
  tputs(tiparm(address, row < 0 ? 0 : row, 0), 1, collect);
  if (row >= 0) output += "\n";
  writeAll(output);
}

std::string faultRestoreBytes(int row) {
  output.clear();
  for (const char* name : {"sgr0", "op", "rmir", "rmkx", "cnorm"}) {
    const char* capability = tigetstr(name);
    if (isString(capability)) tputs(capability, 1, collect);
  }
  const char* address = tigetstr("cup");
  if (isString(address)) {
    tputs(tiparm(address, row, 0), 1, collect);
    output += "\n";
  }
  return output;
}
