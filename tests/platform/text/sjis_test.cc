/*
 * Checks conversion between UTF-8 and code page 932 both ways, with the width, lead byte and
 * control character rules that go with it. The encoder gives no value for text it cannot write,
 * while the decoder puts U+FFFD for a bad byte and goes on.
 */
#include "platform/text/sjis.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf8.h"

namespace {

TEST(Sjis, EncodesCodePage932) {
  struct Row {
    const char* utf8;
    std::string sjis;
  };
  // The full-width "－" and "～" are the characters code page 932 pairs with 0x817C and 0x8160;
  // other Shift_JIS tables use different ones. "髙" has two codes in the code page, and 0xFBFC is
  // the one to write.
  const Row rows[] = {
      {"A 1", "A 1"},
      {"－", "\x81\x7C"},
      {"～", "\x81\x60"},
      {"ｽﾍﾟｰｽ", "\xBD\xCD\xDF\xB0\xBD"},
      {"①", "\x87\x40"},
      {"髙", "\xFB\xFC"},
      {"工事", "\x8D\x48\x8E\x96"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    EXPECT_EQ(encodeSjis(row.utf8), row.sjis);
  }
}

TEST(Sjis, RefusesWhatCodePage932Lacks) {
  // Characters outside the code page and malformed UTF-8 are refused alike; "\xC0\xAF" is an
  // overlong form of '/'. \U takes exactly eight digits, so the last B is a letter of its own.
  for (const char* text : {"😀", "𠮷", "\xFF", "\xE3\x81", "a\xC0\xAF", "A\U000E0001B"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(encodeSjis(text).has_value());
    EXPECT_FALSE(isSjisEncodable(text));
  }
}

TEST(Sjis, DecodesRulesAsGlyphsAndBadBytesAsReplacement) {
  EXPECT_EQ(
      decodeSjis(std::string(kNecDoubleRuleCode) + "\x8D\x48" + std::string(kNecSingleRuleCode)),
      "＝工－");
  // The literal is in two pieces because a hex escape would take the 'a' as a further digit. The
  // bad byte must not swallow the letter after it.
  EXPECT_EQ(decodeSjis("\xA0"
                       "a"),
            "\xEF\xBF\xBD"
            "a");
}

// The width rule must agree with the encoder for every character it encodes.
TEST(Sjis, WidthIsTheEncodedLengthForEveryEncodableCharacter) {
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf8;
    appendUtf8(utf8, cp);
    const auto sjis = encodeSjis(utf8);
    if (!sjis) continue;
    ASSERT_EQ(static_cast<int>(sjis->size()), sjisWidth(utf8))
        << "U+" << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Sjis, FindsControlCharacters) {
  EXPECT_FALSE(hasControlCharacters("工事 A-1"));
  for (const char* text : {"\x1B[2J", "a\tb", "\x7F", "\xC2\x85", "x\ry"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(hasControlCharacters(text));
  }
  // The length is given because a string built from the bare literal would stop at the NUL.
  EXPECT_TRUE(hasControlCharacters(std::string("a\0b", 3)));
}

// The bounds of the lead byte ranges 0x81-0x9F and 0xE0-0xFC.
TEST(Sjis, LeadBytesAreTheTwoRangesOfCodePage932) {
  struct Row {
    unsigned char byte;
    bool lead;
  };
  // Between the two ranges lie the half-width kana, 0xA1 to 0xDF, which are whole characters in
  // one byte.
  const Row rows[] = {{0x40, false}, {0x80, false}, {0x81, true}, {0x9F, true},  {0xA0, false},
                      {0xDF, false}, {0xE0, true},  {0xFC, true}, {0xFD, false}, {0xFF, false}};
  for (const Row& row : rows) EXPECT_EQ(isSjisLeadByte(row.byte), row.lead) << int{row.byte};
}

// C0, DEL and C1 are control characters; their neighbours are not.
TEST(Utf8, ControlCharactersAreC0DelAndC1) {
  struct Row {
    char32_t cp;
    bool control;
  };
  const Row rows[] = {{0x00, true},  {0x09, true},    {0x1F, true},   {0x20, false},
                      {0x7E, false}, {0x7F, true},    {0x80, true},   {0x9F, true},
                      {0xA0, false}, {0x3000, false}, {0xFFFD, false}};
  for (const Row& row : rows) {
    EXPECT_EQ(isControlCharacter(row.cp), row.control) << static_cast<unsigned>(row.cp);
  }
}

}  // namespace
