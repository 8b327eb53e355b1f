/*
 * Checks how function key texts become the fixed-width label line, and how many bytes of text one
 * key may hold.
 */
#include "platform/terminal/key_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/sjis.h"

namespace {

TEST(KeyLabels, LaysOutTwoGroupsOfFiveOnEightyColumns) {
  std::array<std::string, kFunctionKeys> texts = {"名称\r", "対象\r", "運搬\r", "安全\r", "環境\r",
                                                  "－－\r", "－－\r", "－－\r", "－－\r", "次面\r"};
  const auto fields = layoutKeyLabels(texts);
  std::string line(80, ' ');
  // Columns count from 0, so starting at -1 makes the first gap equal the first field's column.
  int previousEnd = -1;
  for (int k = 0; k < kFunctionKeys; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(sjisWidth(fields[k].text), kLabelFieldWidth);
    const int gap = fields[k].column - previousEnd - 1;
    // Ten fields of 6 columns plus gaps of 2, 8 and eight times 1 take 78 columns, so the last
    // ends at column 77.
    EXPECT_EQ(gap, k == 0 ? 2 : k == 5 ? 8 : 1);
    previousEnd = fields[k].column + kLabelFieldWidth - 1;
  }
  EXPECT_EQ(previousEnd, 77);
  EXPECT_EQ(fields[0].text, " 名称 ");
  EXPECT_EQ(fields[9].text, " 次面 ");
}

TEST(KeyLabels, ShowsTextsCutAtAWholeCharacterWithoutControls) {
  std::array<std::string, kFunctionKeys> texts{};
  texts[0] = "ABCDEFGH\r";
  texts[1] = "工事価格\r";
  texts[2] = "a\x1B[2Jb";
  const auto fields = layoutKeyLabels(texts);
  EXPECT_EQ(fields[0].text, " ABCDE");
  EXPECT_EQ(fields[1].text, " 工事 ") << "a kanji that does not fit is left out whole";
  EXPECT_EQ(fields[2].text, " a[2Jb");
  EXPECT_EQ(fields[3].text, "      ");
}

TEST(KeyLabels, KeyTextHoldsAtMostFifteenBytes) {
  EXPECT_EQ(clipKeyText("計算\r"), "計算\r");
  // Seven kanji take 14 bytes; an eighth would make 16.
  EXPECT_EQ(clipKeyText("一二三四五六七八"), "一二三四五六七");
  EXPECT_EQ(clipKeyText(std::string(20, 'x')), std::string(15, 'x'));
}

}  // namespace
