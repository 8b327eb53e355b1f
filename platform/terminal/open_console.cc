#include "platform/terminal/open_console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system/ending_signals.h"
#include "platform/terminal/plain_console.h"
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/terminfo.h"

std::unique_ptr<Console> openConsole() {
  std::string error;
  // Whether terminfo knows the terminal, and what it can do, is seen once
  // ncurses has read its entry: TerminalConsole::open falls back from there.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) &&
      terminalNameUsable(std::getenv("TERM"), &error)) {
    if (auto terminal = TerminalConsole::open(&error)) return terminal;
  }
  // Nothing to restore: a signal ends plain mode at once, unless it comes
  // while a report is being written.
  catchEndingSignals(nullptr);
  // Plain mode is the console for every other case, so the reason why the
  // terminal could not be used is not shown.
  return std::make_unique<PlainConsole>(stdin, stdout);
}
