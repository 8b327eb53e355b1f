/*
 * Checks how curses key codes and typed characters are sorted into the kinds of key an editor acts
 * on. The two go through separate functions because their numbers overlap: a curses code is an int
 * above 255 that could equally be read as a code point.
 */
#include "platform/terminal/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace {

TEST(TerminalKeys, KnowTheEditingKeysOfTheKeypad) {
  // KEY_FIND and KEY_SELECT count as Home and End, since some terminals report those keys so.
  // KEY_F(11) is the first function key past the accepted ones.
  const struct {
    int code;
    KeyKind kind;
  } rows[] = {
      {KEY_ENTER, KeyKind::Enter},       {KEY_BACKSPACE, KeyKind::Backspace},
      {KEY_DC, KeyKind::Delete},         {KEY_LEFT, KeyKind::Left},
      {KEY_RIGHT, KeyKind::Right},       {KEY_HOME, KeyKind::Home},
      {KEY_FIND, KeyKind::Home},         {KEY_END, KeyKind::End},
      {KEY_SELECT, KeyKind::End},        {KEY_F(1), KeyKind::FunctionKey},
      {KEY_F(10), KeyKind::FunctionKey}, {KEY_F(11), KeyKind::Refused},
      {KEY_UP, KeyKind::Refused},        {KEY_IC, KeyKind::Refused},
      {KEY_MOUSE, KeyKind::Refused},     {KEY_NPAGE, KeyKind::Refused},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(keyKindOfCode(row.code), row.kind) << keyname(row.code);
  }
}

TEST(TerminalKeys, NumberOnlyTheTenFunctionKeys) {
  EXPECT_EQ(functionKeyNumber(KEY_F(1)), 1);
  EXPECT_EQ(functionKeyNumber(KEY_F(10)), 10);
  // Zero means "no function key of ours", so KEY_F(0), though a real curses code, gives the same
  // answer as KEY_LEFT.
  EXPECT_EQ(functionKeyNumber(KEY_F(0)), 0);
  EXPECT_EQ(functionKeyNumber(KEY_F(11)), 0);
  EXPECT_EQ(functionKeyNumber(KEY_LEFT), 0);
}

TEST(TerminalKeys, TypeCharactersAndEditWithAFewControls) {
  // Both 0x7F and 0x08 are Backspace, as terminals differ in which one they send. Controls without
  // an editing meaning, such as 0x00, still count as characters here; only Esc is refused.
  const struct {
    char32_t cp;
    KeyKind kind;
  } rows[] = {
      {U'\r', KeyKind::Enter},     {U'\n', KeyKind::Enter},      {0x7F, KeyKind::Backspace},
      {0x08, KeyKind::Backspace},  {0x15, KeyKind::KillToStart}, {0x04, KeyKind::EndOfInput},
      {0x1B, KeyKind::Refused},    {U'\t', KeyKind::Character},  {0x00, KeyKind::Character},
      {0x85, KeyKind::Character},  {U'a', KeyKind::Character},   {U' ', KeyKind::Character},
      {U'工', KeyKind::Character}, {U'ｱ', KeyKind::Character},   {0xA0, KeyKind::Character},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(keyKindOfCharacter(row.cp), row.kind) << "U+" << std::hex << int(row.cp);
  }
}

}  // namespace
