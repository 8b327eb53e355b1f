// Numbers as the estimate file and the CSV records write them: the shortest
// text that reads back to the same double (std::to_chars, never the locale),
// whole values without a decimal point.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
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
// digits, then pairs, then digits, every lane at once. value / 10000 is
// value * 3518437209 >> 45 (for every value below 10^8), value / 100 is
// value * 10486 >> 20 and value / 10 is value * 103 >> 10 over the ranges
// of the lanes. Each split puts the quotient q of a lane x in its low part
// and x - q * d above it: as the parts do not overlap, that is x shifted up
// plus q * (1 - d * 2^shift), one multiplication modulo 2^64.
inline std::uint64_t digitWord(std::uint64_t value) {
  constexpr auto kSplit = [](std::uint64_t divisor, int shift) {
    return 1 - (divisor << shift);  // modulo 2^64
  };
  const std::uint64_t high = value * 3518437209 >> 45;
  const std::uint64_t fours = (value << 32) + high * kSplit(10000, 32);
  const std::uint64_t pairHigh = (fours * 10486 >> 20) & 0x0000007F0000007F;
  const std::uint64_t pairs = (fours << 16) + pairHigh * kSplit(100, 16);
  const std::uint64_t digitHigh = (pairs * 103 >> 10) & 0x000F000F000F000F;
  return (pairs << 8) + digitHigh * kSplit(10, 8);
}

// Eight digits, leading zeros kept.
inline char* writeEightDigits(char* at, std::uint64_t value) {
  const std::uint64_t word = digitWord(value) + kAsciiZeros;
  std::memcpy(at, &word, 8);
  return at + 8;
}

// The count of decimal digits of each value below 2^32 (1 for 0), found
// from its bit length with one addition and no comparison: the entry for
// the values whose highest bit is b holds the digits of 2^b above bit 32,
// plus 2^32 less the first power of ten above 2^b where that power is below
// 2^32, so that the values from that power on carry one more digit into
// the count.
inline constexpr auto kDigitCountSteps = [] {
  std::array<std::uint64_t, 32> steps{};
  constexpr std::uint64_t kCarry = std::uint64_t{1} << 32;
  for (int bit = 0; bit < 32; ++bit) {
    const std::uint64_t lowest = std::uint64_t{1} << bit;
    std::uint64_t digits = 1;
    std::uint64_t power = 10;
    for (; power <= lowest; power *= 10) ++digits;
    steps[static_cast<std::size_t>(bit)] = (digits << 32) + (power < kCarry ? kCarry - power : 0);
  }
  return steps;
}();

inline int digitCount(std::uint32_t value) {
  const int bit = 31 - std::countl_zero(value | 1);
  return static_cast<int>((value + kDigitCountSteps[static_cast<std::size_t>(bit)]) >> 32);
}

// One to eight digits without leading zeros ("0" for zero); value is below
// 10^8. The count comes from the value, not from the digits, so the end of
// the text is known without waiting for them; the zeros before the first
// digit are shifted out and eight bytes stored.
inline char* writeLeadingDigits(char* at, std::uint64_t value) {
  const int count = digitCount(static_cast<std::uint32_t>(value));
  // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): 1 <= count <= 8
  const std::uint64_t word = (digitWord(value) + kAsciiZeros) >> (64 - 8 * count);
  std::memcpy(at, &word, 8);
  return at + count;
}

// A number of no sign as plain digits, in pieces of eight digits. Stores up
// to 8 bytes beyond the digits it writes.
inline char* writeUnsigned(char* at, std::uint64_t rest) {
  if (rest < 10) {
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

// A whole number as plain digits, the text of std::to_chars ("0" for
// zero). Stores up to 8 bytes beyond the digits it writes.
inline char* writeWhole(char* at, std::int64_t whole) {
  std::uint64_t rest = static_cast<std::uint64_t>(whole);
  if (whole < 0) {
    *at++ = '-';
    rest = 0 - rest;
  }
  return writeUnsigned(at, rest);
}

// A count of halves as the number it halves: the whole part, then ".5"
// when the count is odd, the text of std::to_chars for every such value (a
// half is exact below 2^52, and no shorter text lies within its rounding
// interval). Stores up to 8 bytes beyond the text.
inline char* writeHalves(char* at, std::int64_t halves) {
  std::uint64_t rest = static_cast<std::uint64_t>(halves);
  if (halves < 0) {
    *at++ = '-';
    rest = 0 - rest;  // 2^63 for INT64_MIN: -2^62 itself
  }
  at = writeUnsigned(at, rest >> 1);
  std::memcpy(at, ".5", 2);
  return at + 2 * (rest & 1);
}

// Below 2^45 a double's spacing is under 1/256, so at most one number of
// two decimals lies within its rounding interval, and none of one decimal
// beside one of two (they lie at least 0.01 apart, as do those of the
// same count of digits on both sides of a power of ten).
inline constexpr double kFewDecimalsLimit = 35184372088832.0;  // 2^45

// A value of at most one (kScale 10) or two (kScale 100) decimals as
// std::to_chars writes it: when the text of n / kScale reads back to the
// value, the argument above makes it the one shortest text, and fixed
// notation is shorter than an exponent for all of them; the decimals come
// without trailing zeros (none for a whole value). nullptr for any other
// value. REQUIRES: |value| < kFewDecimalsLimit. Stores up to 8 bytes
// beyond the text.
template <std::int64_t kScale>
inline char* writeDecimals(char* at, double value) {
  static_assert(kScale == 10 || kScale == 100);
  // Rounded half away from zero; a wrong guess only fails the test below.
  const auto scaled =
      static_cast<std::int64_t>(value * static_cast<double>(kScale) + (value < 0 ? -0.5 : 0.5));
  if (static_cast<double>(scaled) / static_cast<double>(kScale) != value) return nullptr;
  std::uint64_t rest = static_cast<std::uint64_t>(scaled);
  if (scaled < 0) {
    *at++ = '-';
    rest = 0 - rest;
  }
  const auto fraction = static_cast<unsigned>(rest % kScale);
  at = writeUnsigned(at, rest / kScale);
  // The point and the digits are stored whole and kept as far as needed.
  if constexpr (kScale == 100) {
    const char decimals[4] = {'.', static_cast<char>('0' + fraction / 10),
                              static_cast<char>('0' + fraction % 10), '\0'};
    std::memcpy(at, decimals, 4);
    return at + (fraction == 0 ? 0 : fraction % 10 == 0 ? 2 : 3);
  } else {
    const char decimals[2] = {'.', static_cast<char>('0' + fraction)};
    std::memcpy(at, decimals, 2);
    return at + (fraction == 0 ? 0 : 2);
  }
}

char* writeNumberRest(char* at, double value);
char* writeNumberRest(char* at, float value);

#if defined(__x86_64__)
// The processor's truncating conversion: INT64_MIN for a value out of range
// or NaN, where the language leaves the conversion undefined.
inline std::int64_t truncated(double value) { return _mm_cvttsd_si64(_mm_set_sd(value)); }
inline std::int64_t truncated(float value) { return _mm_cvttss_si64(_mm_set_ss(value)); }

// The bits of a value, compared as a whole number: one comparison without
// the unordered case of a floating-point one.
inline std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
inline std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

template <typename Number>
inline char* writeShortest(char* at, Number value) {
  // Amounts are nearly always whole, many zero: one conversion, and the
  // same bits converted back, find them. INT64_MIN stands for every value
  // out of range and NaN, which never convert back to the same bits, but
  // for -2^63 itself, which keeps the exponent of the large values. -0
  // does not come back the same: it goes the way of the halves.
  const std::int64_t whole = truncated(value);
  if (bitsOf(static_cast<Number>(whole)) == bitsOf(value)) {
    if (whole >= 0) return writeUnsigned(at, static_cast<std::uint64_t>(whole));
    if (whole != INT64_MIN) return writeWhole(at, whole);
    return writeNumberRest(at, value);
  }
  // Half yen (the site management's base halves an amount) the same way,
  // by the count of halves, and -0 (the readers take no signed zero) as 0.
  // INT64_MIN here is the count of -2^62, which writeHalves writes as such,
  // as it never stands for a value out of range that converts back equal.
  const Number twice = value + value;
  const std::int64_t halves = truncated(twice);
  if (static_cast<Number>(halves) == twice) return writeHalves(at, halves);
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

// The text of writeNumber, for values of two decimals or fewer (the
// percentages the rates are) by the way of such values, straight, and for
// the others as writeNumber. REQUIRES: kMaxNumberText bytes of room.
inline char* writeNumberOfFewDecimals(char* at, double value) {
  if (std::fabs(value) < number_text_detail::kFewDecimalsLimit) {
    if (char* end = number_text_detail::writeDecimals<100>(at, value)) return end;
  }
  return writeNumber(at, value);
}

// The same, appended to out.
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, float value);
