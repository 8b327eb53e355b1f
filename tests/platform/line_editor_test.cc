/*
 * Drives a LineEditor through typing, moving and deleting, checking its text, point and byte count
 * after the edits. The text is compared as UTF-8, the byte count follows Shift-JIS, and the point
 * counts characters.
 */
#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"

namespace {

void type(LineEditor& editor, std::string_view text) {
  // nextCodePoint moves pos on itself. The result of insert is dropped, so a refused character
  // would show only in later checks.
  for (std::size_t pos = 0; pos < text.size();) editor.insert(nextCodePoint(text, pos));
}

TEST(LineEditor, EditsByWholeCharacters) {
  LineEditor editor;
  type(editor, "abc工事");
  EXPECT_TRUE(editor.backspace());
  EXPECT_EQ(editor.text(), "abc工");
  // Three ASCII bytes and two for 工 in Shift-JIS; UTF-8 would give 6.
  EXPECT_EQ(editor.bytes(), 5);
  editor.home();
  editor.right();
  EXPECT_TRUE(editor.deleteForward());
  EXPECT_EQ(editor.text(), "ac工");
  editor.insert(U'名');
  EXPECT_EQ(editor.text(), "a名c工");
  EXPECT_EQ(editor.point(), 2u);
  editor.end();
  editor.left();
  // The point is at 3 of 4, so a名c goes and 工 stays.
  EXPECT_TRUE(editor.killToStart());
  EXPECT_EQ(editor.text(), "工");
  EXPECT_EQ(editor.point(), 0u);
  EXPECT_FALSE(editor.backspace()) << "nothing before the point";
  EXPECT_FALSE(editor.left());
  editor.end();
  EXPECT_FALSE(editor.deleteForward()) << "nothing after the point";
  EXPECT_FALSE(editor.right());
}

TEST(LineEditor, RefusesWhatMayNotBeTyped) {
  struct Row {
    const char* name;
    char32_t cp;
  };
  const Row rows[] = {
      {"escape", 0x1B},
      {"nul", 0x00},
      {"tab", 0x09},
      {"delete", 0x7F},
      {"C1 CSI", 0x9B},
      {"emoji", 0x1F600},
      {"outside cp932", 0x20BB7},
      {"latin e acute", 0xE9},
      {"surrogate", 0xD800},
      {"beyond unicode", 0x110000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh editor for each row, so that empty() shows the refused character left nothing
    // behind.
    LineEditor editor;
    EXPECT_FALSE(editor.insert(row.cp));
    EXPECT_TRUE(editor.empty());
  }
  // ① and 髙 are in cp932 but not in plain JIS X 0208.
  for (char32_t cp : {U'a', U'工', U'ｽ', U'－', U'～', U'①', U'髙'}) {
    LineEditor editor;
    EXPECT_TRUE(editor.insert(cp)) << static_cast<unsigned>(cp);
  }
}

TEST(LineEditor, HoldsAtMost255ShiftJisBytes) {
  LineEditor editor;
  type(editor, std::string(254, 'a'));
  EXPECT_FALSE(editor.insert(U'工')) << "two bytes past 254";
  EXPECT_TRUE(editor.insert(U'ｽ')) << "a half-width katakana is one byte";
  EXPECT_EQ(editor.bytes(), 255);
  EXPECT_FALSE(editor.insert(U'a'));
  editor.home();
  // Frees one byte, 255 to 254: the first b fills it and the second is refused.
  editor.deleteForward();
  EXPECT_TRUE(editor.insert(U'b')) << "room again after a deletion";
  EXPECT_FALSE(editor.insert(U'b'));
}

}  // namespace
