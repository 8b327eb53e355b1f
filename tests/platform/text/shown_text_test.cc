/*
 * Checks that control characters become visible caret notation while ordinary text, half-width
 * kana included, passes unchanged.
 */
#include "platform/text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, ShowsControlCharactersInCaretNotation) {
  struct Row {
    std::string line;
    std::string shown;
  };
  // U+0085 is 0x80 + 0x05, hence "M-" before the "^E" of 0x05. A character cut short gives one
  // U+FFFD for each of its bytes.
  const Row rows[] = {
      {"\x1B", "^["},
      {"\x7F", "^?"},
      {"\x01\x1F", "^A^_"},
      {"\xC2\x85", "M-^E"},
      {"\xE3\x81", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"工事 ｽﾍﾟｰｽ", "工事 ｽﾍﾟｰｽ"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_EQ(shownText(row.line), row.shown);
  }
}

}  // namespace
