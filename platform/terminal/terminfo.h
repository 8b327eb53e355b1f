// The few terminfo facts and strings the terminal console needs outside
// ncurses' own screen handling. Kept apart because <term.h> defines a macro
// for every capability name (lines, columns, bell ...).
#pragma once

#include <string>

// A terminal can be driven when TERM names it, not as "dumb", terminfo
// knows it and it can address the cursor. The first two are told by the
// name; when not, *error says why.
bool terminalNameUsable(const char* term, std::string* error);

// Whether the terminal ncurses has read can address the cursor: ask once
// the screen is set up, before anything has been drawn.
bool canAddressCursor();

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
