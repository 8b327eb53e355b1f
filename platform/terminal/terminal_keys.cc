#include "platform/terminal/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <array>

#include "platform/terminal/key_labels.h"
#include "platform/text/utf8.h"

namespace {

struct CodeKind {
  int code;
  KeyKind kind;
};

// The keypad keys of the line editor. Find and Select are Home and End on
// the editing keypad of a VT220 (what some terminals send for them).
constexpr std::array<CodeKind, 9> kCodeKinds{{
    {KEY_ENTER, KeyKind::Enter},
    {KEY_BACKSPACE, KeyKind::Backspace},
    {KEY_DC, KeyKind::Delete},
    {KEY_LEFT, KeyKind::Left},
    {KEY_RIGHT, KeyKind::Right},
    {KEY_HOME, KeyKind::Home},
    {KEY_FIND, KeyKind::Home},
    {KEY_END, KeyKind::End},
    {KEY_SELECT, KeyKind::End},
}};

struct CharacterKind {
  char32_t cp;
  KeyKind kind;
};

// The control characters that edit; both line ends submit, and both the
// DEL and the BS that a Backspace key may send take a character back. ESC
// begins an escape string and never types itself.
constexpr std::array<CharacterKind, 7> kCharacterKinds{{
    {U'\r', KeyKind::Enter},
    {U'\n', KeyKind::Enter},
    {0x7F, KeyKind::Backspace},
    {0x08, KeyKind::Backspace},
    {0x15, KeyKind::KillToStart},
    {0x04, KeyKind::EndOfInput},
    {0x1B, KeyKind::Refused},
}};

constexpr KeySequence kCommonKeySequences[] = {
    {"\x1b[1~", KEY_HOME}, {"\x1b[7~", KEY_HOME}, {"\x1b[H", KEY_HOME}, {"\x1bOH", KEY_HOME},
    {"\x1b[4~", KEY_END},  {"\x1b[8~", KEY_END},  {"\x1b[F", KEY_END},  {"\x1bOF", KEY_END},
};

}  // namespace

std::span<const KeySequence> commonKeySequences() { return kCommonKeySequences; }

KeyKind keyKindOfCode(int code) {
  for (const CodeKind& entry : kCodeKinds) {
    if (entry.code == code) return entry.kind;
  }
  return functionKeyNumber(code) != 0 ? KeyKind::FunctionKey : KeyKind::Refused;
}

int functionKeyNumber(int code) {
  return code >= KEY_F(1) && code <= KEY_F(kFunctionKeys) ? code - KEY_F(1) + 1 : 0;
}

KeyKind keyKindOfCharacter(char32_t cp) {
  for (const CharacterKind& entry : kCharacterKinds) {
    if (entry.cp == cp) return entry.kind;
  }
  return KeyKind::Character;
}
