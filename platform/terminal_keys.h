// What a key read from the terminal does at the line editor: from a curses
// key code (the keypad and function keys ncurses knows) or from a typed
// character.
#pragma once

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

// The kind of a typed character: the few editing controls, Refused for every
// other control character, Character for the rest.
KeyKind keyKindOfCharacter(char32_t cp);
