#include "platform/text/digit_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// What the digits of a text are worth, one digit at a time; false when a
// byte is no digit.
bool digitsOneByOne(const std::string& text, std::uint64_t* value) {
  *value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// Both readers against the digits one by one, over texts of every length
// from 1 to 16, all digits or with one byte of another kind (the bytes
// next to the digits, a byte with the high bit) in any place, each text at
// the end of a buffer whose 16 bytes before it are digits, blanks or other
// bytes that must not count.
TEST(DigitWordsTest, EveryLengthAndEveryPlaceOfAWrongByte) {
  std::mt19937 draw(8);
  const std::string wrong = "/:\x80 ,-+.\xFF";
  for (int round = 0; round < 20000; ++round) {
    const std::size_t size = 1 + round % 16;
    std::string text(size, '0');
    for (char& c : text) c = static_cast<char>('0' + draw() % 10);
    if (draw() % 2 == 0) text[draw() % size] = wrong[draw() % wrong.size()];
    std::string before(16, ' ');
    for (char& c : before) c = draw() % 2 == 0 ? static_cast<char>('0' + draw() % 10) : '\xFF';
    const std::string buffer = before + text;
    const char* end = buffer.data() + buffer.size();

    std::uint64_t expected = 0;
    const bool digits = digitsOneByOne(text, &expected);
    std::uint64_t fromStart = 0;
    std::uint64_t fromEnd = 0;
    ASSERT_EQ(readDigits(end - size, size, &fromStart), digits) << text;
    ASSERT_EQ(readDigitsEndingAt(end, size, &fromEnd), digits) << text;
    if (digits) {
      ASSERT_EQ(fromStart, expected) << text;
      ASSERT_EQ(fromEnd, expected) << text;
    }
  }
}

TEST(DigitWordsTest, KnownValues) {
  struct Case {
    std::string text;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"42", 42},
      {"100", 100},
      {"0001", 1},
      {"12345678", 12345678},
      {"123456789", 123456789},
      {"9999999999999999", 9999999999999999},
  };
  for (const Case& c : cases) {
    const std::string buffer = "9999999999999999" + c.text;
    std::uint64_t value = 0;
    ASSERT_TRUE(readDigitsEndingAt(buffer.data() + buffer.size(), c.text.size(), &value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
