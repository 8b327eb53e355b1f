// The names kept beside an estimate file, and long names shortened for one
// row: both must work for the longest names a folder holds.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/side_name.h"
#include "platform/text/shorten_middle.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(SideName, FitsAFolderEntryAndStaysDistinctForNamesThatBeginAlike) {
  struct Case {
    const char* what;
    std::string name;
    bool plain;  // given back as prefix + name + suffix
  };
  const Case cases[] = {
      {"a short name", "est.toml", true},
      {"the longest that still fits", std::string(255 - 6 - 5 - 20, 'a'), true},
      {"80 kanji", repeat("見", 80) + ".toml", false},
      {"255 bytes", std::string(250, 'a') + ".toml", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string side = sideName(".", c.name, ".tmp-", 20);
    EXPECT_LE(side.size() + 20, kMaxNameBytes);
    EXPECT_EQ(side == "." + c.name + ".tmp-", c.plain) << side;
    EXPECT_TRUE(isValidUtf8(side)) << "cut on a character boundary";
    EXPECT_EQ(side, sideName(".", c.name, ".tmp-", 20)) << "the same every time";
  }
  // Two long names that differ only past the cut.
  const std::string a = repeat("見", 80) + "A.toml";
  const std::string b = repeat("見", 80) + "B.toml";
  EXPECT_NE(sideName(".", a, ".lock"), sideName(".", b, ".lock"));
}

TEST(ShortenMiddle, KeepsBothEndsWithinTheColumns) {
  struct Case {
    std::string text;
    int columns;
    std::string expected;
  };
  const Case cases[] = {
      {"short.toml", 20, "short.toml"},
      {"short.toml", 10, "short.toml"},  // exactly fits
      {"abcdefghijkl", 10, "abcd…ijkl"},
      {"見積見積見積見積", 10, "見積…見積"},
      {"見積見積見積見積", 9, "見積…積"},  // no half of a kanji
      {"ｱｲｳｴｵｶｷｸｹｺｻｼ", 8, "ｱｲｳ…ｺｻｼ"},      // half-width kana take one column
      {"abcdef", 2, "…"},
      {"abcdef", 1, "…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
    const std::string shortened = shortenMiddle(c.text, c.columns);
    EXPECT_EQ(shortened, c.expected);
    if (c.columns >= 2) {
      EXPECT_LE(sjisWidth(shortened), c.columns);
    }
  }
}

}  // namespace
