// Numbers as the estimate file and the CSV records write them: the shortest
// text that reads back to the same double (std::to_chars, never the locale),
// whole values without a decimal point.
#pragma once

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Room enough for any number written below ("-1.7976931348623157e+308"),
// and for the fixed-size copy of whole numbers.
inline constexpr int kMaxNumberText = 32;

// The whole numbers are written inline, in their callers' loops; the rest
// out of line.
namespace number_text_detail {

// 2^63: the doubles below it in magnitude convert to int64_t exactly.
inline constexpr double kInt64Limit = 9223372036854775808.0;

static_assert(std::endian::native == std::endian::little,
              "the digit words below are stored lowest byte first");

inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030;  // '0' in every byte
inline constexpr std::uint64_t kEightDigits = 100000000;

// The eight decimal digits of value (below 10^8) as one word, the first
// digit in its lowest byte, each byte 0 to 9: split into halves of four
// digits, then pairs, then digits, every lane at once. value / 100 is
// value * 10486 >> 20 and value / 10 is value * 103 >> 10 over the ranges
// of the lanes.
inline std::uint64_t digitWord(std::uint64_t value) {
  const std::uint64_t fours = value / 10000 | (value % 10000) << 32;
  const std::uint64_t pairHigh = (fours * 10486 >> 20) & 0x0000007F0000007F;
  const std::uint64_t pairs = pairHigh | (fours - 100 * pairHigh) << 16;
  const std::uint64_t digitHigh = (pairs * 103 >> 10) & 0x000F000F000F000F;
  return digitHigh | (pairs - 10 * digitHigh) << 8;
}

// Eight digits, leading zeros kept.
inline char* writeEightDigits(char* at, std::uint64_t value) {
  const std::uint64_t word = digitWord(value) + kAsciiZeros;
  std::memcpy(at, &word, 8);
  return at + 8;
}

// One to eight digits without leading zeros; value is 1 to 10^8 - 1. The
// zero digits below the first one are shifted out and eight bytes stored.
inline char* writeLeadingDigits(char* at, std::uint64_t value) {
  const std::uint64_t digits = digitWord(value);
  const int zeros = std::countr_zero(digits) / 8;  // at most 7, as value != 0
  // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): zeros < 8
  const std::uint64_t word = (digits + kAsciiZeros) >> (8 * zeros);
  std::memcpy(at, &word, 8);
  return at + 8 - zeros;
}

// A whole number as plain digits, the text of std::to_chars, written for
// the record writers' hot path in pieces of eight digits ("0" for zero).
// Stores up to 8 bytes beyond the digits it writes.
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

char* writeNumberRest(char* at, double value);
char* writeNumberRest(char* at, float value);

#if defined(__x86_64__)
// The processor's truncating conversion: INT64_MIN for a value out of range
// or NaN, where the language leaves the conversion undefined.
inline std::int64_t truncated(double value) { return _mm_cvttsd_si64(_mm_set_sd(value)); }
inline std::int64_t truncated(float value) { return _mm_cvttss_si64(_mm_set_ss(value)); }

template <typename Number>
inline char* writeShortest(char* at, Number value) {
  // Amounts are nearly always whole, many zero: one conversion and one
  // comparison find them, zero among them (-0 too: the readers take no
  // signed zero, and it converts to 0). INT64_MIN stands for every value
  // out of range, so -2^63 itself goes the way of the large values.
  const std::int64_t whole = truncated(value);
  if (static_cast<Number>(whole) == value && whole != INT64_MIN) return writeWhole(at, whole);
  return writeNumberRest(at, value);
}
#else
template <typename Number>
inline char* writeShortest(char* at, Number value) {
  // Amounts are nearly always whole, many zero: those tests first.
  if (value == 0) {
    *at = '0';  // -0 too: the readers take no signed zero
    return at + 1;
  }
  if (std::fabs(value) < kInt64Limit) {
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<Number>(whole) == value) return writeWhole(at, whole);
  }
  return writeNumberRest(at, value);
}
#endif

}  // namespace number_text_detail

// Writes the shortest round-trip form of value at `at` and returns the end:
// a whole value within the 64-bit integer range as plain digits, "inf",
// "-inf" and "nan" for the others. REQUIRES: kMaxNumberText bytes of room.
inline char* writeNumber(char* at, double value) {
  return number_text_detail::writeShortest(at, value);
}

// A single-precision value the same way (the categories, paper and margin
// keep their float value).
inline char* writeNumber(char* at, float value) {
  return number_text_detail::writeShortest(at, value);
}

// The same, appended to out.
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, float value);
