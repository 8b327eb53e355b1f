/*
 * Carries a double through decimal digits so that rounding works on the decimal number, not on its
 * binary form. toDecimalDigits makes the digits and the point position, roundToDigits shortens
 * them, and digitAt reads them with zeros on both sides. For two decimals, 2.675 becomes digits
 * 2675 with pointPos 1, is cut to three digits and rounds up to 268, that is 2.68.
 */
#include "output/format_decimal.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

void dropTrailingZeros(DecimalDigits& decimal) {
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
  if (decimal.digits.empty()) decimal.pointPos = 0;
}

}  // namespace

DecimalDigits toDecimalDigits(double value) {
  DecimalDigits decimal;
  // Catches -0.0 as well, which compares equal to zero, so no sign is set.
  if (value == 0) return decimal;
  decimal.negative = value < 0;
  // Correctly rounded "d.ddddddddddddddde±x": 16 significant digits.
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value,
                                     std::chars_format::scientific, 15);
  const std::string_view text(buffer, written.ptr - buffer);
  const std::size_t e = text.find('e');
  if (written.ec != std::errc() || e == std::string_view::npos || e < 2) return decimal;
  decimal.digits.assign(1, text[0]);
  decimal.digits.append(text.substr(2, e - 2));
  std::string_view exponent = text.substr(e + 1);
  // from_chars takes a minus sign but no plus.
  if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
  int power = 0;
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
  // d.ddd × 10^x is 0.dddd × 10^(x+1).
  decimal.pointPos = power + 1;
  dropTrailingZeros(decimal);
  return decimal;
}

DecimalDigits roundToDigits(DecimalDigits decimal, int keep) {
  if (keep >= static_cast<int>(decimal.digits.size())) return decimal;
  // Digits past the 16th are exact zeros, so a first dropped digit of 5 or
  // more is at least a half.
  const bool up = keep >= 0 && decimal.digits[keep] >= '5';
  if (keep <= 0) {
    decimal.digits = up ? "1" : "";
    // Rounding up leaves a single 1 one place higher: 0.7 with keep 0 becomes digits 1, pointPos
    // 1, which is 1.
    decimal.pointPos = up ? decimal.pointPos + 1 : 0;
    return decimal;
  }
  decimal.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && decimal.digits[i] == '9') decimal.digits[i--] = '0';
    if (i >= 0) {
      ++decimal.digits[i];
    } else {
      // All kept digits were nines: 9.99 to two digits goes 99, 00, 100, and pointPos moves from 1
      // to 2 for 10.
      decimal.digits.insert(decimal.digits.begin(), '1');
      ++decimal.pointPos;
    }
  }
  dropTrailingZeros(decimal);
  return decimal;
}

char digitAt(const DecimalDigits& decimal, int index) {
  return index >= 0 && index < static_cast<int>(decimal.digits.size()) ? decimal.digits[index]
                                                                       : '0';
}

std::string exponentText(int exponent) {
  std::string text(1, exponent < 0 ? '-' : '+');
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) text += '0';
  return text + digits;
}
