#include "estimate_file/estimate_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A name is refused for a control character before anything else, then for
// a character code page 932 lacks (or a broken sequence), then for its
// width in Shift-JIS bytes, wherever in the name each of them stands.
TEST(EstimateKeysTest, NameRefusalsInTheirOrder) {
  constexpr std::string_view kControl = "制御文字を含んでいます";
  constexpr std::string_view kNotEncodable = "Shift-JIS で表せない文字を含んでいます";
  constexpr std::string_view kTooLong = "Shift-JIS で 255 バイトを超えています";
  struct Case {
    std::string name;
    std::string_view reason;  // empty: taken
  } cases[] = {
      {"", ""},
      {"工事 No.1", ""},
      {repeated("x", 255), ""},
      {repeated("x", 256), kTooLong},
      {repeated("工", 127) + "x", ""},
      {repeated("工", 128), kTooLong},
      {repeated("ｱ", 255), ""},  // half-width katakana: one byte each
      {repeated("ｱ", 256), kTooLong},
      {"a\tb", kControl},
      {"a\x7F", kControl},
      {"a\xC2\x85", kControl},  // C1 as UTF-8
      {"😀", kNotEncodable},
      {"工\xE5\xB7", kNotEncodable},  // cut short
      {"\xFF", kNotEncodable},
      {"😀\x01", kControl},
      {"\xFF\x01", kControl},
      {"\x01\xFF", kControl},
      {"\xFF\xC2\x85", kControl},
      {repeated("工", 200) + "😀", kNotEncodable},
      {"😀" + repeated("工", 200), kNotEncodable},
      {repeated("工", 200) + "\n", kControl},
  };
  const EstimateKey& key = *findEstimateKey("projectName");
  for (const Case& c : cases) {
    EstimateDocument document;
    document.estimate.settings.projectName = "before";
    std::string reason;
    const bool taken = setKeyText(document, key, c.name, &reason);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(taken, c.reason.empty());
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(document.estimate.settings.projectName, taken ? c.name : "before");
  }
}

// The forms a spreadsheet cell holds a number in, read as their ASCII
// form; the currency marks only for amounts; △ refused with what to write.
TEST(EstimateKeysTest, NumberFormsOfSpreadsheetCells) {
  struct Case {
    std::string_view key;
    std::string_view text;
    double value;             // when taken
    std::string_view reason;  // empty: taken
  } cases[] = {
      {"directCost", "1000000", 1000000, ""},
      {"directCost", "¥1,000,000", 1000000, ""},
      {"directCost", "￥1,000,000", 1000000, ""},
      {"directCost", "\\1,000,000", 1000000, ""},  // a Shift-JIS yen sign
      {"directCost", "1,000,000円", 1000000, ""},
      {"directCost", "１２０００００", 1200000, ""},
      {"directCost", "１，２００，０００", 1200000, ""},
      {"directCost", "￥１，２００，０００．５円", 1200000.5, ""},
      {"directCost", "　¥ 5,000 円　", 5000, ""},
      {"directCost", "-¥1,000", -1000, ""},
      {"directCost", "¥-1,000", -1000, ""},
      {"directCost", "－１０００", -1000, ""},
      {"directCost", "　", 0, ""},  // an empty cell: the default
      {"directCost", "¥", 0, "数として読めません"},
      {"directCost", "円", 0, "数として読めません"},
      {"directCost", "1,0000円", 0, "数として読めません"},
      {"directCost", "¥¥1000", 0, "数として読めません"},
      {"directCost", "1000ドル", 0, "数として読めません"},
      {"directCost", "△50000", 0, "負の数に△や▲は使えません。-50000 と書いてください"},
      {"directCost", "▲¥５０，０００", 0, "負の数に△や▲は使えません。-50,000 と書いてください"},
      {"baseCategory", "２", 2, ""},
      {"baseCategory", "¥2", 0, "数として読めません"},
      {"baseCategory", "４", 0, "1 から 3 までの整数でなければなりません"},
      {"topMargin", "２．５", 2.5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EstimateDocument document;
    resetEstimateDocument(document);
    const EstimateKey& key = *findEstimateKey(c.key);
    std::string reason;
    EXPECT_EQ(setKeyFromText(document, key, c.text, &reason), c.reason.empty());
    EXPECT_EQ(reason, c.reason);
    if (c.reason.empty()) {
      EXPECT_EQ(keyNumber(document, key), c.value);
    }
  }
}

// Plain digits are set inline (setKeyFromPlainNumber); with a leading
// ideographic space the same text takes the full reading. Both must take
// and refuse the same cells, with the same reasons and values, for every
// number key.
TEST(EstimateKeysTest, PlainDigitsAsTheFullReadingTakesThem) {
  for (const EstimateKey& key : estimateKeys()) {
    if (key.kind == ValueKind::Text || key.kind == ValueKind::Date) continue;
    for (const std::string_view text : {"0", "1", "2", "3", "4", "5", "99", "100", "101", "1000",
                                        "16777217", "999999999999999"}) {
      SCOPED_TRACE(std::string(key.name) + " " + std::string(text));
      EstimateDocument plain;
      EstimateDocument full;
      resetEstimateDocument(plain);
      resetEstimateDocument(full);
      std::string plainReason;
      std::string fullReason;
      const bool plainTaken = setKeyFromText(plain, key, text, &plainReason);
      const bool fullTaken = setKeyFromText(full, key, "\u3000" + std::string(text), &fullReason);
      EXPECT_EQ(plainTaken, fullTaken);
      EXPECT_EQ(plainReason, fullReason);
      EXPECT_TRUE(sameKeyValue(plain, full, key));
    }
  }
}

// The Japanese label of a key is its comment's first words, and names it
// as a column heading.
TEST(EstimateKeysTest, LabelsAreTheCommentsFirstWords) {
  for (const EstimateKey& key : estimateKeys()) {
    EXPECT_TRUE(key.comment.starts_with(key.label)) << key.name;
    EXPECT_EQ(findEstimateKeyByHeading(key.label), &key);
    EXPECT_EQ(findEstimateKeyByHeading(key.name), &key);
    EXPECT_EQ(findEstimateKey(key.label), nullptr);  // estimate files keep their keys
  }
}

}  // namespace
