// The size of the terminal to draw for, also where the terminal does not
// know its own (serial lines and some container terminals report 0x0).
#pragma once

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// What the terminal reports; a side it reports as 0 comes from LINES or
// COLUMNS (given as the variables' texts, null when unset) when they hold
// a positive whole number, else from the console's own 25 rows and 80
// columns.
TerminalSize terminalSizeToUse(TerminalSize reported, const char* lines, const char* columns);

// The size the terminal on the descriptor reports, 0x0 when it reports none.
TerminalSize reportedTerminalSize(int fd);
