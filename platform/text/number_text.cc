#include "platform/text/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

using number_text_detail::kFewDecimalsLimit;
using number_text_detail::kInt64Limit;
using number_text_detail::writeDecimals;

// A value of one or two decimals (half yen, percentages) as std::to_chars
// writes it, or nullptr. Either scale gives the same text where both
// apply; each guess of the count can fail where the other does not.
// REQUIRES: |value| < kFewDecimalsLimit.
char* writeFewDecimals(char* at, double value) {
  if (char* end = writeDecimals<100>(at, value)) return end;
  return writeDecimals<10>(at, value);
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
