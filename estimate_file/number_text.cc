#include "estimate_file/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// 2^63: the doubles below it in magnitude convert to int64_t exactly.
constexpr double kInt64Limit = 9223372036854775808.0;

// "00" to "99", two digits at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546"
    "474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596"
    "979899";

// A whole number as plain digits. The same text as std::to_chars, written
// for the record writers' hot path: two digits a step, one fixed copy.
char* writeWhole(char* at, std::int64_t whole) {
  std::uint64_t rest = static_cast<std::uint64_t>(whole);
  if (whole < 0) {
    *at++ = '-';
    rest = 0 - rest;
  }
  constexpr int kDigits = 20;  // UINT64_MAX has 20
  char digits[2 * kDigits];
  char* first = digits + kDigits;
  while (rest >= 100) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * rest, 2);
  } else {
    *--first = static_cast<char>('0' + rest);
  }
  // kDigits bytes whatever the length: a copy of fixed size needs no call.
  std::memcpy(at, first, kDigits);
  return at + (digits + kDigits - first);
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
    return std::to_chars(at, end, value).ptr;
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
