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

}  // namespace
