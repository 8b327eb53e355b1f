#include "estimate_file/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// 2^63: the doubles below it in magnitude convert to int64_t exactly.
constexpr double kInt64Limit = 9223372036854775808.0;

static_assert(std::endian::native == std::endian::little,
              "the digit words below are stored lowest byte first");

constexpr std::uint64_t kAsciiZeros = 0x3030303030303030;  // '0' in every byte
constexpr std::uint64_t kEightDigits = 100000000;

// The eight decimal digits of value (below 10^8) as one word, the first
// digit in its lowest byte, each byte 0 to 9: split into halves of four
// digits, then pairs, then digits, every lane at once. value / 100 is
// value * 10486 >> 20 and value / 10 is value * 103 >> 10 over the ranges
// of the lanes.
std::uint64_t digitWord(std::uint64_t value) {
  const std::uint64_t fours = value / 10000 | (value % 10000) << 32;
  const std::uint64_t pairHigh = (fours * 10486 >> 20) & 0x0000007F0000007F;
  const std::uint64_t pairs = pairHigh | (fours - 100 * pairHigh) << 16;
  const std::uint64_t digitHigh = (pairs * 103 >> 10) & 0x000F000F000F000F;
  return digitHigh | (pairs - 10 * digitHigh) << 8;
}

// Eight digits, leading zeros kept.
char* writeEightDigits(char* at, std::uint64_t value) {
  const std::uint64_t word = digitWord(value) + kAsciiZeros;
  std::memcpy(at, &word, 8);
  return at + 8;
}

// One to eight digits without leading zeros; value is 1 to 10^8 - 1. The
// zero digits below the first one are shifted out and eight bytes stored.
char* writeLeadingDigits(char* at, std::uint64_t value) {
  const std::uint64_t digits = digitWord(value);
  const int zeros = std::countr_zero(digits) / 8;
  const std::uint64_t word = (digits + kAsciiZeros) >> (8 * zeros);
  std::memcpy(at, &word, 8);
  return at + 8 - zeros;
}

// A whole number as plain digits, the text of std::to_chars, written for
// the record writers' hot path in pieces of eight digits. Stores up to 8
// bytes beyond the digits it writes. REQUIRES: whole != 0.
inline char* writeWhole(char* at, std::int64_t whole) {
  std::uint64_t rest = static_cast<std::uint64_t>(whole);
  if (whole < 0) {
    *at++ = '-';
    rest = 0 - rest;
  }
  if (rest < 10) {  // the categories and many counts
    *at = static_cast<char>('0' + rest);
    return at + 1;
  }
  if (rest < kEightDigits) return writeLeadingDigits(at, rest);
  const std::uint64_t low = rest % kEightDigits;
  rest /= kEightDigits;
  if (rest < kEightDigits) {
    at = writeLeadingDigits(at, rest);
  } else {
    at = writeLeadingDigits(at, rest / kEightDigits);
    at = writeEightDigits(at, rest % kEightDigits);
  }
  return writeEightDigits(at, low);
}

// Below 2^45 a double's spacing is under 1/256, so at most one number of
// two decimals lies within its rounding interval, and none of one decimal
// beside one of two (they lie at least 0.01 apart, as do those of the
// same count of digits on both sides of a power of ten).
constexpr double kFewDecimalsLimit = 35184372088832.0;  // 2^45

// A value of one or two decimals (half yen, percentages) as std::to_chars
// writes it: the text of n / 10 or n / 100 reads back to the value, and
// the argument above makes it the one shortest text; fixed notation is
// shorter than an exponent for all of them. nullptr for any other value.
// REQUIRES: value is not whole, |value| < kFewDecimalsLimit.
char* writeFewDecimals(char* at, double value) {
  for (const std::int64_t scale : {10, 100}) {
    // Rounded half away from zero; a wrong guess only fails the test below.
    const auto scaled =
        static_cast<std::int64_t>(value * static_cast<double>(scale) + (value < 0 ? -0.5 : 0.5));
    if (static_cast<double>(scaled) / static_cast<double>(scale) != value) continue;
    std::uint64_t rest = static_cast<std::uint64_t>(scaled);
    if (scaled < 0) {
      *at++ = '-';
      rest = 0 - rest;
    }
    const std::uint64_t whole = rest / static_cast<std::uint64_t>(scale);
    std::uint64_t fraction = rest % static_cast<std::uint64_t>(scale);  // not 0: value is not whole
    if (whole == 0) {
      *at++ = '0';
    } else {
      at = writeWhole(at, static_cast<std::int64_t>(whole));
    }
    *at++ = '.';
    if (scale == 100) {
      *at++ = static_cast<char>('0' + fraction / 10);
      fraction %= 10;
      if (fraction == 0) return at;  // n / 100 of a whole n / 10: one decimal
    }
    *at++ = static_cast<char>('0' + fraction);
    return at;
  }
  return nullptr;
}

template <typename Number>
char* writeFraction(char* at, Number value) {
  if constexpr (std::is_same_v<Number, double>) {
    if (std::fabs(value) < kFewDecimalsLimit) {
      if (char* end = writeFewDecimals(at, value)) return end;
    }
  }
  return std::to_chars(at, at + kMaxNumberText, value).ptr;
}

template <typename Number>
char* writeShortest(char* at, Number value) {
  char* const end = at + kMaxNumberText;
  // Amounts are nearly always whole, many zero: those tests first.
  if (value == 0) {
    *at = '0';  // -0 too: the readers take no signed zero
    return at + 1;
  }
  if (std::fabs(value) < kInt64Limit) {
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<Number>(whole) == value) return writeWhole(at, whole);
    return writeFraction(at, value);
  }
  if (std::isnan(value)) return std::copy_n("nan", 3, at);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, at) : std::copy_n("inf", 3, at);
  // Every value this large is whole. Plain digits would read back as an
  // integer that overflows: an exponent keeps the number a float.
  return std::to_chars(at, end, value, std::chars_format::scientific).ptr;
}

template <typename Number>
void appendShortest(std::string& out, Number value) {
  char buffer[kMaxNumberText];
  out.append(buffer, writeShortest(buffer, value));
}

}  // namespace

char* writeNumber(char* at, double value) { return writeShortest(at, value); }

char* writeNumber(char* at, float value) { return writeShortest(at, value); }

void appendNumber(std::string& out, double value) { appendShortest(out, value); }

void appendNumber(std::string& out, float value) { appendShortest(out, value); }
