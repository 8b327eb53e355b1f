#include "estimate_file/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// 2^63: the doubles below it in magnitude convert to int64_t exactly.
constexpr double kInt64Limit = 9223372036854775808.0;

template <typename Number>
void appendShortest(std::string& out, Number value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  char buffer[64];
  std::to_chars_result result;
  const bool whole = value == std::floor(value);
  if (whole && std::fabs(value) < kInt64Limit) {
    // -0 is written as 0: the readers take no signed zero.
    result = std::to_chars(buffer, buffer + sizeof buffer,
                           value == 0 ? std::int64_t{0} : static_cast<std::int64_t>(value));
  } else if (whole) {
    // Beyond the integer range plain digits would read as an integer that
    // overflows: an exponent keeps the number a float.
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  } else {
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  out.append(buffer, result.ptr);
}

}  // namespace

void appendNumber(std::string& out, double value) { appendShortest(out, value); }

void appendNumber(std::string& out, float value) { appendShortest(out, value); }
