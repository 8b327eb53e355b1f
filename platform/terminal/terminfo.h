// The few terminfo facts and strings the terminal console needs outside
// ncurses' own screen handling. Kept apart because <term.h> defines a macro
// for every capability name (lines, columns, bell ...).
#pragma once

#include <string>

// Whether the terminal named by TERM can be driven on the descriptor: known to
// terminfo, not "dumb", and able to address the cursor. When not, *error
// says why.
bool canDriveTerminal(const char* term, int fd, std::string* error);

// Leaves the alternate screen that ncurses entered for good, so that the
// console's screens stay in the terminal's normal screen after the program
// ends; also keeps a later resume from Ctrl-Z from entering it again. Leaves
// curses as endwin does: the next refresh draws the whole screen. Call once,
// as soon as the new screen is set up.
void stayOnNormalScreen();

// After endwin: the cursor to the start of the row below the given one
// (0-based): to that row, then one line end, which scrolls the screen up
// when the row is the terminal's last. The row must be on the screen; no
// other knowledge of the terminal's size is needed, which a resize under
// way could make stale. Row -1 (nothing written) means the top-left.
void moveCursorBelow(int row);

// The bytes that give the terminal back after a fault, when ncurses may no
// longer be called: attributes, colours, insert mode, keypad and cursor as
// endwin leaves them, then the cursor to the start of the row below the
// given one, as moveCursorBelow. Call after the screen is set up.
std::string faultRestoreBytes(int row);
