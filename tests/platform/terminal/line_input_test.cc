#include "platform/terminal/line_input.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr LineOutcome kAccepted = LineOutcome::Accepted;
constexpr LineOutcome kRefused = LineOutcome::Refused;
constexpr LineOutcome kTooLarge = LineOutcome::TooLarge;

std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct TextRow {
  const char* name;
  std::string line;
  LineOutcome outcome;
  std::string text;
};

void checkText(const TextRow& row) {
  SCOPED_TRACE(row.name);
  const TextAnswer answer = readTextAnswer(row.line);
  EXPECT_EQ(answer.outcome, row.outcome);
  if (row.outcome == kAccepted) {
    EXPECT_EQ(answer.text, row.text);
  }
}

TEST(ReadTextAnswer, SkipsLeadingBlanksAndDropsTrailingSpaces) {
  const TextRow rows[] = {
      {"empty line", "", kAccepted, ""},
      {"blanks only", "  \t\u3000 ", kAccepted, ""},
      {"leading spaces, tabs, full-width spaces", "\t\u3000 \tN", kAccepted, "N"},
      {"trailing spaces", "N   ", kAccepted, "N"},
      {"trailing full-width spaces", "名称\u3000\u3000", kAccepted, "名称"},
      {"inner blanks kept", " 第1工区　A  B ", kAccepted, "第1工区　A  B"},
      {"full-width letters kept as typed", "Ｙ", kAccepted, "Ｙ"},
      {"a quote inside an unquoted text is a character", "ab\"c", kAccepted, "ab\"c"},
      {"the rule characters", "－－", kAccepted, "－－"},
  };
  for (const TextRow& row : rows) checkText(row);
}

TEST(ReadTextAnswer, HonoursQuotesAndRefusesASecondField) {
  const TextRow rows[] = {
      {"quoted: spaces and commas kept", "\"  株式会社A, B支店  \"", kAccepted,
       "  株式会社A, B支店  "},
      {"blanks around the quotes", " \t\"abc\"  \u3000", kAccepted, "abc"},
      {"empty quotes", "\"\"", kAccepted, ""},
      {"a quote left open runs to the line end", "\"abc, def  ", kAccepted, "abc, def"},
      {"characters after the closing quote", "\"abc\"def", kRefused, ""},
      {"a field after the closing quote", "\"abc\",def", kRefused, ""},
      // A comma never cuts a name short silently: the second field is refused.
      {"unquoted comma", "abc,def", kRefused, ""},
      {"trailing comma", "abc,", kRefused, ""},
      {"leading comma", ",abc", kRefused, ""},
      {"thousands separators", "1,000", kRefused, ""},
  };
  for (const TextRow& row : rows) checkText(row);
}

TEST(ReadTextAnswer, RefusesWhatCannotBeShownOrPrinted) {
  const TextRow rows[] = {
      {"escape sequence", "\x1B[2J", kRefused, ""},
      {"DEL", "a\x7F", kRefused, ""},
      {"C1 control NEL", "a\xC2\x85", kRefused, ""},
      {"tab after the text", "N\t", kRefused, ""},
      {"tab inside the text", "a\tb", kRefused, ""},
      {"tab inside quotes", "\"a\tb\"", kRefused, ""},
      {"carriage return", "a\rb", kRefused, ""},
      {"NUL", std::string("a\0b", 3), kRefused, ""},
      {"not UTF-8", "a\xFF", kRefused, ""},
      {"outside code page 932", "😀", kRefused, ""},
      // iconv encodes these to no bytes at all, so they would vanish on paper.
      {"tag characters", "A\U000E0001B\U000E007F", kRefused, ""},
      {"255 Shift-JIS bytes", std::string(255, 'a'), kAccepted, std::string(255, 'a')},
      {"256 Shift-JIS bytes", std::string(256, 'a'), kRefused, ""},
      {"127 full-width and one ASCII", repeat("工", 127) + "a", kAccepted, repeat("工", 127) + "a"},
      {"128 full-width", repeat("工", 128), kRefused, ""},
      // 765 bytes of UTF-8, but one Shift-JIS byte each.
      {"255 half-width katakana", repeat("ｱ", 255), kAccepted, repeat("ｱ", 255)},
      {"trailing spaces count toward the length", std::string(250, 'a') + "      ", kRefused, ""},
  };
  for (const TextRow& row : rows) checkText(row);
}

// The faults of a text in their order, and its columns, on both of the
// scan's paths (plain ASCII by words, the rest character by character) and
// on three-byte characters decoded in place and by the general decoder.
TEST(TextFault, FindsEachFaultAndCountsColumns) {
  const struct {
    const char* name;
    std::string text;
    TextFault fault;
    int columns;  // when the fault is None or TooLong
  } rows[] = {
      {"empty", "", TextFault::None, 0},
      {"ASCII", "Road 12, west", TextFault::None, 13},
      {"kanji and kana", "工事ｱ1", TextFault::None, 6},
      {"yen sign and overline: one byte each", "¥‾", TextFault::None, 2},
      {"ill-formed lead byte", "工\xFF事", TextFault::NotEncodable, 0},
      {"a character cut short at the end", "工\xE4\xBA", TextFault::NotEncodable, 0},
      {"a character cut short before ASCII", "\xE4\xBAx", TextFault::NotEncodable, 0},
      {"overlong three bytes", "\xE0\x80\xAF", TextFault::NotEncodable, 0},
      {"surrogate", "\xED\xA0\x80", TextFault::NotEncodable, 0},
      {"a control character after an ill-formed byte", "\xFF\x01", TextFault::ControlCharacter, 0},
      {"C1 control", "工\xC2\x85", TextFault::ControlCharacter, 0},
      {"outside code page 932", "工😀", TextFault::NotEncodable, 0},
      {"two-byte character outside code page 932", "é", TextFault::NotEncodable, 0},
      {"too long, ASCII", std::string(256, 'a'), TextFault::TooLong, 256},
      {"too long, kanji", repeat("工", 128), TextFault::TooLong, 256},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    int columns = -1;
    EXPECT_EQ(textFault(row.text, kMaxLineWidth, &columns), row.fault);
    if (row.fault == TextFault::None || row.fault == TextFault::TooLong) {
      EXPECT_EQ(columns, row.columns);
    }
  }
  // A control character or DEL at every place of texts of every length up
  // to three words: ASCII is scanned eight bytes at a time, in loads that
  // overlap.
  for (std::size_t size = 1; size <= 24; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      for (const char bad : {'\x01', '\x1F', '\x7F', '\t'}) {
        std::string text(size, 'a');
        text[at] = bad;
        SCOPED_TRACE(testing::Message()
                     << "size " << size << ", byte " << int{bad} << " at " << at);
        EXPECT_EQ(textFault(text), TextFault::ControlCharacter);
      }
      std::string text(size, ' ');
      text[at] = '\x80';  // a byte above ASCII, and no UTF-8 alone
      EXPECT_EQ(textFault(text), TextFault::NotEncodable);
    }
  }
}

// The eight-bytes-at-a-time reading of common texts against the reading
// one character at a time, over texts made of pieces of every kind: ASCII,
// controls, kana and kanji, half-width kana, characters with the first
// bytes E0 and ED, two- and four-byte characters, characters outside code
// page 932, lone and missing continuation bytes; at every length to well
// beyond a word, each asked with a width near its columns.
TEST(TextFault, EveryTextAgreesWithTheReadingByCharacter) {
  const std::string pieces[] = {
      "a",
      "1",
      " ",
      ",",
      "~",
      "\t",
      "\x01",
      "\x7F",
      "工",
      "事",
      "ｱ",
      "ﾟ",
      "‾",
      "¥",
      "é",
      "\xC2\x85",
      "😀",
      "\xE0\xA4\x85",
      "\xE0\x80\xAF",
      "\xED\x95\x9C",
      "\xED\xA0\x80",
      "丂",
      "\xE4\xBA",
      "\xBA",
      "\xFF",
      "①",
      "㈱",
  };
  std::mt19937 draw(932);
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    const int count = static_cast<int>(draw() % 24);
    const bool common = draw() % 2 == 0;  // only ASCII and kana or kanji
    for (int i = 0; i < count; ++i) {
      text += common ? pieces[draw() % 2 == 0 ? draw() % 5 : 8 + draw() % 4]
                     : pieces[draw() % std::size(pieces)];
    }
    int byCharacterColumns = -1;
    line_input_detail::textFaultByCharacter(text, kMaxLineWidth, &byCharacterColumns);
    for (const int width : {kMaxLineWidth, byCharacterColumns, byCharacterColumns - 1}) {
      int columns = -1;
      int expectedColumns = -1;
      SCOPED_TRACE(testing::Message() << "\"" << text << "\" width " << width);
      ASSERT_EQ(textFault(text, width, &columns),
                line_input_detail::textFaultByCharacter(text, width, &expectedColumns));
      ASSERT_EQ(columns, expectedColumns);
    }
  }
}

// A first byte at the end of a word whose next bytes are no followers
// ("<#" after EF would decode to U+FF23, Ｃ) is no character: the encoder's
// memo is not told that Ｃ cannot be encoded. In a thread of its own, whose
// memo knows nothing yet.
TEST(TextFault, AFirstByteWithoutFollowersTeachesTheMemoNothing) {
  TextFault broken = TextFault::None;
  TextFault letter = TextFault::None;
  std::thread reader([&] {
    broken = textFault("1234567\xEF<#");
    letter = textFault("\xEF\xBC\xA3");
  });
  reader.join();
  EXPECT_EQ(broken, TextFault::NotEncodable);
  EXPECT_EQ(letter, TextFault::None);
}

struct NumberRow {
  const char* line;
  NumberWidth width;
  LineOutcome outcome;
  double value;
};

constexpr NumberWidth kSingle = NumberWidth::Single;
constexpr NumberWidth kDouble = NumberWidth::Double;

void checkNumbers(const NumberRow* begin, const NumberRow* end) {
  for (const NumberRow* row = begin; row != end; ++row) {
    SCOPED_TRACE(std::string("\"") + row->line + "\" as " +
                 (row->width == kSingle ? "single" : "double"));
    const NumberAnswer answer = readNumberAnswer(row->line, row->width);
    EXPECT_EQ(answer.outcome, row->outcome);
    if (row->outcome == kAccepted) {
      EXPECT_EQ(answer.value, row->value);
      EXPECT_FALSE(std::signbit(answer.value) && answer.value == 0) << "negative zero";
    }
  }
}

TEST(ReadNumberAnswer, AcceptsTheDecimalForms) {
  const NumberRow rows[] = {
      {"", kDouble, kAccepted, 0},          {"  \t\u3000", kDouble, kAccepted, 0},
      {"2", kSingle, kAccepted, 2},         {" 12000000 ", kDouble, kAccepted, 12000000},
      {"\t5\u3000", kSingle, kAccepted, 5}, {"+5", kDouble, kAccepted, 5},
      {"-5", kDouble, kAccepted, -5},       {"1.5", kSingle, kAccepted, 1.5},
      {".5", kDouble, kAccepted, 0.5},      {"1.", kDouble, kAccepted, 1},
      {"007", kDouble, kAccepted, 7},       {"0000.000", kDouble, kAccepted, 0},
      {"-0", kDouble, kAccepted, 0},        {"1e3", kDouble, kAccepted, 1000},
      {"1E3", kDouble, kAccepted, 1000},    {"1d3", kDouble, kAccepted, 1000},
      {"1D3", kSingle, kAccepted, 1000},    {"1e+3", kDouble, kAccepted, 1000},
      {"2.5e-1", kDouble, kAccepted, 0.25}, {"1D-3", kDouble, kAccepted, 0.001},
      {"1.e2", kDouble, kAccepted, 100},    {"1e0000000000000000000003", kDouble, kAccepted, 1000},
      {"１２３", kDouble, kAccepted, 123},  {"－５", kDouble, kAccepted, -5},
      {"−５", kDouble, kAccepted, -5},  // U+2212, the same Shift-JIS minus
      {"＋５", kSingle, kAccepted, 5},      {"１2e３", kDouble, kAccepted, 12000},
      {"1e－3", kDouble, kAccepted, 0.001},
  };
  checkNumbers(std::begin(rows), std::end(rows));
}

TEST(ReadNumberAnswer, RefusesWhatIsNotOneWholeNumber) {
  const NumberRow rows[] = {
      {"1 2", kDouble, kRefused, 0},  // a second number, not 12
      {"- 5", kDouble, kRefused, 0},       {"+", kDouble, kRefused, 0},
      {"-", kDouble, kRefused, 0},         {".", kDouble, kRefused, 0},
      {"+.", kDouble, kRefused, 0},        {"--5", kDouble, kRefused, 0},
      {"5-", kDouble, kRefused, 0},        {"1e", kDouble, kRefused, 0},
      {"1e+", kDouble, kRefused, 0},       {"e5", kDouble, kRefused, 0},
      {".e5", kDouble, kRefused, 0},       {"1.2.3", kDouble, kRefused, 0},
      {"1e5.5", kDouble, kRefused, 0},     {"1,000", kDouble, kRefused, 0},
      {"12000000,", kDouble, kRefused, 0}, {",5", kDouble, kRefused, 0},
      {"12円", kDouble, kRefused, 0},      {"abc", kSingle, kRefused, 0},
      {"\"12\"", kDouble, kRefused, 0},    {"inf", kDouble, kRefused, 0},
      {"-infinity", kDouble, kRefused, 0}, {"nan", kSingle, kRefused, 0},
      {"0x10", kDouble, kRefused, 0},      {"0x1p3", kDouble, kRefused, 0},
      {"１．５", kDouble, kRefused, 0},  // only digits and signs have full-width forms
      {"１ｅ２", kDouble, kRefused, 0},    {"5\t", kDouble, kRefused, 0},
      {"5\x1B", kDouble, kRefused, 0},
  };
  checkNumbers(std::begin(rows), std::end(rows));
}

TEST(ReadNumberAnswer, RoundsToItsWidthAndFlagsWhatIsTooLarge) {
  const NumberRow rows[] = {
      {"0.1", kSingle, kAccepted, static_cast<double>(0.1f)},
      {"0.1", kDouble, kAccepted, 0.1},
      {"16777217", kSingle, kAccepted, 16777216},
      // Just above the midpoint of 1 and the next float: rounding to double
      // first would land on the midpoint and then round down to 1.
      {"1.0000000596046447753906251", kSingle, kAccepted, 1.00000011920928955078125},
      {"340282346638528859811704183484516925440", kSingle, kAccepted, FLT_MAX},
      {"3.4028234663852885981170418348451692544e38", kSingle, kAccepted, FLT_MAX},
      {"-3.4028234e38", kSingle, kAccepted, -3.4028234e38f},
      // Above the largest float although it would round to it.
      {"340282346638528859811704183484516925441", kSingle, kTooLarge, 0},
      {"3.4028235e38", kSingle, kTooLarge, 0},
      {"-3.5E38", kSingle, kTooLarge, 0},
      {"1d39", kSingle, kTooLarge, 0},
      {"3.5e38", kDouble, kAccepted, 3.5e38},
      {"1.7976931348623157e308", kDouble, kAccepted, DBL_MAX},
      {"1.7976931348623158e308", kDouble, kAccepted, DBL_MAX},
      {"1.8e308", kDouble, kTooLarge, 0},
      {"-1e309", kDouble, kTooLarge, 0},
      {"1e99999999999999999999", kDouble, kTooLarge, 0},
      {"1e-40", kSingle, kAccepted, static_cast<double>(1e-40f)},
      {"1e-50", kSingle, kAccepted, 0},
      {"-1e-400", kDouble, kAccepted, 0},
      {"1e-99999999999999999999", kDouble, kAccepted, 0},
      {"0e99999999999999999999", kDouble, kAccepted, 0},
  };
  checkNumbers(std::begin(rows), std::end(rows));
}

// Decimals of every shape against the C library's correctly rounded
// conversions (the tests run in the C locale).
TEST(ReadNumberAnswer, AgreesWithStrtodAndStrtofOnRandomDecimals) {
  std::mt19937 random(20240501);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    std::string plain;
    const auto add = [&](std::string_view typed, std::string_view asC) {
      line += typed;
      plain += asC;
    };
    if (pick(3) == 0) add("-", "-");
    for (int n = pick(3); n > 0; --n) add("0", "0");
    for (int n = pick(9); n > 0; --n) {  // below the largest float with any exponent
      const char digit = static_cast<char>('0' + pick(10));
      add(std::string(1, digit), std::string(1, digit));
    }
    if (pick(2) == 0) {
      add(".", ".");
      for (int n = pick(12); n > 0; --n) {
        const char digit = static_cast<char>('0' + pick(10));
        add(std::string(1, digit), std::string(1, digit));
      }
    }
    if (plain.find_first_of("0123456789") == std::string::npos) add("7", "7");
    if (pick(2) == 0) {
      add(std::string(1, "eEdD"[pick(4)]), "e");
      if (pick(2) == 0) add("-", "-");
      const std::string exponent = std::to_string(pick(31));
      add(exponent, exponent);
    }
    SCOPED_TRACE(line);
    const NumberAnswer single = readNumberAnswer(line, kSingle);
    const NumberAnswer wide = readNumberAnswer(line, kDouble);
    ASSERT_EQ(single.outcome, kAccepted);
    ASSERT_EQ(wide.outcome, kAccepted);
    EXPECT_EQ(single.value, static_cast<double>(std::strtof(plain.c_str(), nullptr)) + 0.0);
    EXPECT_EQ(wide.value, std::strtod(plain.c_str(), nullptr) + 0.0);
  }
}

// Plain whole numbers are read inline; a leading full-width space, a blank
// like any other, sends the same number down the full path, which must
// agree to the bit (and on zero's sign) at either width.
TEST(ReadNumberAnswer, PlainWholeNumbersAgreeWithTheFullPath) {
  for (const char* line :
       {"0", "-0", "+0", "7", " 42 ", "\t-16777217", "16777217", "+999999999999999",
        "-999999999999999", "9999999999999999", "123456789012345", "000000000000001"}) {
    SCOPED_TRACE(line);
    for (const NumberWidth width : {kSingle, kDouble}) {
      const NumberAnswer plain = readNumberAnswer(line, width);
      const NumberAnswer full = readNumberAnswer(std::string("\u3000") + line, width);
      ASSERT_EQ(plain.outcome, kAccepted);
      ASSERT_EQ(full.outcome, kAccepted);
      EXPECT_EQ(plain.value, full.value);
      EXPECT_EQ(std::signbit(plain.value), std::signbit(full.value));
    }
  }
}

// The plain path reads digits eight at a time: a byte that is no digit, at
// any place of a number of any length it takes, sends the line to the full
// path, and a number of every length reads as the full path reads it.
TEST(ReadNumberAnswer, PlainDigitsOfEveryLengthAgreeWithTheFullPath) {
  const std::string digits = "9081726354453627189";
  for (std::size_t size = 1; size <= 17; ++size) {
    const std::string number = digits.substr(0, size);
    std::vector<std::string> lines = {number, "-" + number, " +" + number + "  "};
    for (std::size_t at = 0; at < size; ++at) {
      // The bytes on either side of the digits, and others a cell holds.
      for (const char bad : {'/', ':', ' ', '.', ',', 'e', '\x80', '\xFF', '\0'}) {
        std::string line = number;
        line[at] = bad;
        lines.push_back(line);
      }
    }
    for (const std::string& line : lines) {
      SCOPED_TRACE(testing::Message() << "\"" << line << "\"");
      for (const NumberWidth width : {kSingle, kDouble}) {
        const NumberAnswer plain = readNumberAnswer(line, width);
        const NumberAnswer full = readNumberAnswer(std::string("\u3000") + line, width);
        EXPECT_EQ(plain.outcome, full.outcome);
        EXPECT_EQ(plain.value, full.value);
      }
    }
  }
}

TEST(ReadNumberAnswer, AppliesTheLineLimitsToo) {
  EXPECT_EQ(readNumberAnswer(std::string(255, '0'), kDouble).outcome, kAccepted);
  EXPECT_EQ(readNumberAnswer(std::string(256, '0'), kDouble).outcome, kRefused);
  EXPECT_EQ(readNumberAnswer("1\xFF", kDouble).outcome, kRefused);
}

}  // namespace
