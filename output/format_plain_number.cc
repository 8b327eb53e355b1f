// The plain number form: sign place, at most 7 significant digits, one space.

#include <cmath>
#include <string>

#include "output/format_decimal.h"
#include "output/formats.h"

namespace {

constexpr int kSignificantDigits = 7;
// Fixed notation holds at most this many digits before the point and a last
// significant digit at most this many places after it.
constexpr int kFixedReach = 7;

std::string numberText(const DecimalDigits& decimal) {
  const int count = static_cast<int>(decimal.digits.size());
  if (count == 0) return "0";
  const int point = decimal.pointPos;
  if (point <= kFixedReach && count - point <= kFixedReach) {
    if (point <= 0) return "." + std::string(-point, '0') + decimal.digits;
    if (count <= point) return decimal.digits + std::string(point - count, '0');
    return decimal.digits.substr(0, point) + "." + decimal.digits.substr(point);
  }
  std::string text(1, decimal.digits[0]);
  if (count > 1) text += "." + decimal.digits.substr(1);
  return text + 'E' + exponentText(point - 1);
}

}  // namespace

std::string formatPlainNumber(float value) {
  if (std::isnan(value)) return " NAN ";
  if (std::isinf(value)) return value < 0 ? "-INF " : " INF ";
  const DecimalDigits decimal = roundToDigits(toDecimalDigits(value), kSignificantDigits);
  return (decimal.negative ? "-" : " ") + numberText(decimal) + " ";
}
