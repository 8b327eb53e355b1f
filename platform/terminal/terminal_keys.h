// What a key read from the terminal does at the line editor: from a curses
// key code (the keypad and function keys ncurses knows) or from a typed
// character.
#pragma once

#include <span>

enum class KeyKind {
  Character,  // types itself
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  KillToStart,  // Ctrl-U
  EndOfInput,   // Ctrl-D
  FunctionKey,  // F1 to F10: types the key's text
  Refused,      // a key or control character that types nothing
};

// The kind of a curses key code (wget_wch's KEY_CODE_YES); keys the editor
// does not know are Refused.
KeyKind keyKindOfCode(int code);

// Which of F1 to F10 a curses key code is, from 1; 0 for any other key.
int functionKeyNumber(int code);

// The kind of a typed character: the few editing controls, Refused for ESC,
// Character for the rest, other control characters too (the line shows them
// in caret notation and is refused at Enter).
KeyKind keyKindOfCharacter(char32_t cp);

// A key's escape sequence and the curses key code it stands for.
struct KeySequence {
  const char* bytes;
  int code;
};

// Home and End as the common terminals send them (xterm in either cursor
// mode, the VT220 keypad, rxvt), known whatever the terminal's terminfo
// entry lists: under tmux or screen with TERM=xterm-256color, Home sends
// ESC [ 1 ~, which that entry lacks.
std::span<const KeySequence> commonKeySequences();
