#include "estimate_file/refusal.h"

#include <gtest/gtest.h>

namespace {

// One formatter for every refusal: the line joins the source with a colon,
// and a part that is absent leaves no mark.
TEST(FormatRefusal, LeavesOutWhatIsAbsent) {
  struct Case {
    Refusal refusal;
    const char* text;
  } cases[] = {
      {{4, "directCost", "直接工事費が1,000円未満です"},
       "in.csv:4: directCost: 直接工事費が1,000円未満です"},
      {{3, "", "CSV の引用符の使い方が正しくありません"},
       "in.csv:3: CSV の引用符の使い方が正しくありません"},
      {{0, "directCost", "直接工事費が1,000円未満です"},
       "in.csv: directCost: 直接工事費が1,000円未満です"},
      {{0, "", "ファイルがありません"}, "in.csv: ファイルがありません"},
      // A key that begins with a digit is no line: nothing reads it back.
      {{0, "2x", "知らない列です"}, "in.csv: 2x: 知らない列です"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatRefusal("in.csv", c.refusal), c.text);
}

}  // namespace
