#include "platform/terminal/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/line_input.h"
#include "platform/text/utf8.h"

namespace {

void type(LineEditor& editor, std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) editor.insert(nextCodePoint(text, pos));
}

TEST(LineEditor, EditsByWholeCharacters) {
  LineEditor editor;
  type(editor, "abc工事");
  EXPECT_TRUE(editor.backspace());
  EXPECT_EQ(editor.text(), "abc工");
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
  EXPECT_TRUE(editor.killToStart());
  EXPECT_EQ(editor.text(), "工");
  EXPECT_EQ(editor.point(), 0u);
  EXPECT_FALSE(editor.backspace()) << "nothing before the point";
  EXPECT_FALSE(editor.left());
  editor.end();
  EXPECT_FALSE(editor.deleteForward()) << "nothing after the point";
  EXPECT_FALSE(editor.right());
}

// Whatever is typed or pasted stays in the line as typed, so that nothing
// is lost unseen; the line rules then refuse at Enter a line that holds a
// control character or one code page 932 lacks. Only what is no Unicode
// character at all is never taken.
TEST(LineEditor, HoldsWhatIsTypedForTheLineRulesToJudge) {
  struct Row {
    const char* name;
    char32_t cp;
    bool held;
    bool readable;  // the line "a" and the character, at Enter
  };
  const Row rows[] = {
      {"nul", 0x00, true, false},
      {"tab", 0x09, true, false},
      {"delete", 0x7F, true, false},
      {"C1 NEL", 0x85, true, false},
      {"emoji", 0x1F600, true, false},
      {"outside cp932", 0x20BB7, true, false},
      {"latin e acute", 0xE9, true, false},
      {"surrogate", 0xD800, false, true},
      {"beyond unicode", 0x110000, false, true},
      {"ascii", U'b', true, true},
      {"kanji", U'工', true, true},
      {"half-width katakana", U'ｽ', true, true},
      {"full-width minus", U'－', true, true},
      {"wave dash", U'～', true, true},
      {"NEC circled digit", U'①', true, true},
      {"IBM extension", U'髙', true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LineEditor editor;
    editor.insert(U'a');
    EXPECT_EQ(editor.insert(row.cp), row.held);
    EXPECT_EQ(editor.characters().size(), row.held ? 2U : 1U);
    EXPECT_EQ(isReadableLine(editor.text()), row.readable) << editor.text();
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
  editor.deleteForward();
  EXPECT_TRUE(editor.insert(U'b')) << "room again after a deletion";
  EXPECT_FALSE(editor.insert(U'b'));
}

}  // namespace
