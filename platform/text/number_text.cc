#include "platform/text/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

using number_text_detail::kInt64Limit;
using number_text_detail::writeWhole;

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
char* writeRest(char* at, Number value) {
  if (std::fabs(value) < kInt64Limit) return writeFraction(at, value);
  if (std::isnan(value)) return std::copy_n("nan", 3, at);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, at) : std::copy_n("inf", 3, at);
  // Every value this large is whole. Plain digits would read back as an
  // integer that overflows: an exponent keeps the number a float.
  return std::to_chars(at, at + kMaxNumberText, value, std::chars_format::scientific).ptr;
}

template <typename Number>
void appendShortest(std::string& out, Number value) {
  char buffer[kMaxNumberText];
  out.append(buffer, writeNumber(buffer, value));
}

}  // namespace

char* number_text_detail::writeNumberRest(char* at, double value) { return writeRest(at, value); }

char* number_text_detail::writeNumberRest(char* at, float value) { return writeRest(at, value); }

void appendNumber(std::string& out, double value) { appendShortest(out, value); }

void appendNumber(std::string& out, float value) { appendShortest(out, value); }
