// Feeds any 8 bytes as a double to every field format and any 4 bytes as a
// float to the plain number form, and traps on an output of the wrong shape
// or one that does not stand for the value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "output/formats.h"

namespace {

// The trap ends the run at the failing check, so the fuzzer keeps the input that caused it; no
// message is printed first.
void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What one format is expected to print: fixed text, then a number right-aligned so that its point
// stands after exactly `places` characters.
struct Field {
  std::string (*format)(double);
  std::string_view prefix;
  // Counts the characters before the point, with the sign and commas included: "99,999,999,999"
  // fills 14.
  int places;
  // With 0 decimals the point is still expected, as in "1,234.".
  int decimals;
  bool separators;
  // The largest values that fit, and that overflow by at most four places.
  long double fitAbove;
  long double fitBelow;
  long double wholeAbove;
  long double wholeBelow;
};

// The limits follow from places: with 14, eleven digits and three commas fit, but a minus sign
// costs one digit. Four more places give 18 characters, hence 99,999,999,999,999 and
// -9,999,999,999,999.
const Field kFields[] = {
    {formatAmount, "  ", 14, 0, true, 99999999999.0L, -9999999999.0L, 99999999999999.0L,
     -9999999999999.0L},
    {formatTargetAmount, "  対象額 = ", 14, 0, true, 99999999999.0L, -9999999999.0L,
     99999999999999.0L, -9999999999999.0L},
    {formatPercent2, " ", 2, 2, false, 99.99L, -9.99L, 999999.99L, -99999.99L},
    {formatPercent3, "", 3, 2, false, 999.99L, -99.99L, 9999999.99L, -999999.99L},
};

// Fits is padded to the field's width, Whole is '%' followed by the full number up to four places
// too wide, and Exponent is '%' followed by a D-form number.
enum class Shape { Fits, Whole, Exponent };

// Whether a value lies surely inside, or surely beyond, the limits once
// rounded; close to a limit the 16-digit decimal decides, and either holds.
bool mustBeWithin(long double value, long double above, long double below, long double half) {
  // The limit is widened by half a unit of the last decimal, since 99.994 still rounds to 99.99,
  // then drawn slightly towards zero to leave the borderline undecided.
  const long double margin = 1e-13L;
  return value < (above + half) * (1 - margin) && value > (below - half) * (1 - margin);
}
bool mustBeBeyond(long double value, long double above, long double below, long double half) {
  // The margin here moves the limits away from zero, so a value between the two bands satisfies
  // neither function and may take either shape.
  const long double margin = 1e-13L;
  return value >= (above + half) * (1 + margin) || value <= (below - half) * (1 + margin);
}

// "-1,234.56": sign, integer digits (grouped when asked), point, decimals.
// Returns the length before the point, or -1 when the text is malformed.
int numberLength(std::string_view text, const Field& field) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t point = text.find('.');
  // The point is required even without decimals, and so is at least one digit before it: ".50" is
  // malformed here.
  if (point == std::string_view::npos || point == i) return -1;
  const std::string_view integer = text.substr(i, point - i);
  int digits = 0;
  for (std::size_t k = 0; k < integer.size(); ++k) {
    // Commas are found by counting back from the point: in "1,234" the comma has fromPoint 4. An
    // ungrouped "1234" fails because its first digit stands where a comma belongs.
    const std::size_t fromPoint = integer.size() - k;
    if (field.separators && fromPoint % 4 == 0) {
      if (integer[k] != ',' || k == 0) return -1;
    } else {
      if (!isDigit(integer[k])) return -1;
      ++digits;
    }
  }
  // A lone "0" is allowed, but "01" is padding with zeros and malformed.
  if (integer[0] == '0' && digits > 1) return -1;
  const std::string_view decimals = text.substr(point + 1);
  if (static_cast<int>(decimals.size()) != field.decimals) return -1;
  for (char c : decimals) {
    if (!isDigit(c)) return -1;
  }
  // Sign and commas count towards the length, so "-1,234.56" gives 6, comparable with places.
  return static_cast<int>(point);
}

long double parse(std::string_view text) {
  std::string plain;
  for (char c : text) {
    // strtold knows no D exponent and would stop at a comma, so both are made plain first.
    if (c == 'D') c = 'e';
    if (c != ',') plain += c;
  }
  return std::strtold(plain.c_str(), nullptr);
}

void checkField(const Field& field, double value) {
  const std::string out = field.format(value);
  check(out.compare(0, field.prefix.size(), field.prefix) == 0);
  const std::string_view text = std::string_view(out).substr(field.prefix.size());
  if (!std::isfinite(value)) {
    // Infinities and NaN have no value to compare; only the overflow mark is required.
    check(!text.empty() && text[0] == '%');
    return;
  }
  for (char c : text) {
    check(isDigit(c) || c == ' ' || c == '-' || c == '.' || c == ',' || c == '%' || c == 'D' ||
          c == '+');
  }
  check(text.find('.') != std::string_view::npos);

  const long double v = value;
  const long double half = 0.5L * std::pow(10.0L, -field.decimals);
  Shape shape;
  long double error;  // how far the text may stand from the value
  if (text[0] != '%') {
    shape = Shape::Fits;
    check(static_cast<int>(text.size()) == field.places + 1 + field.decimals);
    const std::size_t start = text.find_first_not_of(' ');
    check(start != std::string_view::npos);
    const int length = numberLength(text.substr(start), field);
    // Leading blanks and number together must end at the point's column: 1,234,567 in 14 places
    // has 5 blanks and 9 characters.
    check(length >= 1 && static_cast<int>(start) + length == field.places);
    error = half;
  } else if (text.find('D') == std::string_view::npos) {
    shape = Shape::Whole;
    const int length = numberLength(text.substr(1), field);
    check(length > field.places && length <= field.places + 4);
    error = half;
  } else {
    shape = Shape::Exponent;
    // "%", sign place, P - 1 digits, ".", the decimals, "D", sign, 2+ digits.
    const int digits = field.places - 1;
    const std::size_t d = 2 + digits + 1 + field.decimals;
    check(text.size() >= d + 4 && (text[1] == ' ' || text[1] == '-'));
    // A nonzero first digit means the mantissa is normalized.
    check(text[2] != '0' && text[2 + digits] == '.' && text[d] == 'D');
    for (int k = 0; k < digits; ++k) check(isDigit(text[2 + k]));
    for (int k = 0; k < field.decimals; ++k) check(isDigit(text[3 + digits + k]));
    check(text[d + 1] == '+' || text[d + 1] == '-');
    for (std::size_t k = d + 2; k < text.size(); ++k) check(isDigit(text[k]));
    const int exponent = std::atoi(std::string(text.substr(d + 2)).c_str());
    // The exponent has two digits, and a third only from 100 on.
    check(text.size() == d + 4 || exponent >= 100);
    error = 0.5L * std::pow(10.0L, text[d + 1] == '-' ? -exponent : exponent);
  }

  const std::string_view number = text.substr(text.find_first_not_of(" %"));
  // The sign follows the value before rounding: -0.001 must keep its minus though its digits are
  // zeros, while negative zero must show none.
  check((number[0] == '-') == (value < 0));
  const long double shown = parse(number);
  // The relative term leaves room for a value first rounded to 16 digits, which moves it by at
  // most 5e-16 of itself.
  check(std::fabs(shown - v) <= error * (1 + 1e-9L) + std::fabs(v) * 1e-15L);

  // Together these pin the shape away from the limits: 100 with two places and two decimals is
  // beyond 99.99 and within 999999.99, so only Whole passes.
  if (mustBeWithin(v, field.fitAbove, field.fitBelow, half)) check(shape == Shape::Fits);
  if (mustBeBeyond(v, field.fitAbove, field.fitBelow, half)) check(shape != Shape::Fits);
  if (mustBeWithin(v, field.wholeAbove, field.wholeBelow, half)) check(shape != Shape::Exponent);
  if (mustBeBeyond(v, field.wholeAbove, field.wholeBelow, half)) check(shape == Shape::Exponent);
}

// Sign place, at most 7 significant digits in fixed or E form, one space.
void checkPlainNumber(float value) {
  const std::string out = formatPlainNumber(value);
  check(out.size() >= 3 && out.back() == ' ');
  // Negative zero and NaN take a blank sign place.
  check(out[0] == (std::signbit(value) && value != 0 && !std::isnan(value) ? '-' : ' '));
  if (!std::isfinite(value)) return;
  const std::string_view number = std::string_view(out).substr(1, out.size() - 2);
  const std::size_t e = number.find('E');
  const std::string_view mantissa = number.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const std::string_view integer = mantissa.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  for (char c : integer) check(isDigit(c));
  for (char c : fraction) check(isDigit(c));
  check(point == std::string_view::npos || (!fraction.empty() && fraction.back() != '0'));
  std::string digits = std::string(integer) + std::string(fraction);
  // Only significant digits are left to count: ".00120" would leave "12". For a zero the search
  // finds nothing, and min turns that into erasing the whole string.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  check(digits.size() <= 7);
  if (e == std::string_view::npos) {
    check(integer != "0" || point == std::string_view::npos);  // ".5", never "0.5"
    check(integer.empty() || integer == "0" || integer[0] != '0');
    check(!mantissa.empty() && integer.size() <= 7 && fraction.size() <= 7);
    // A nonzero float may not be shown as zero, nor zero as anything else.
    check((value == 0) == (digits.empty()));
  } else {
    check(integer.size() == 1 && integer[0] != '0');
    const std::string_view exponent = number.substr(e + 1);
    check(exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-'));
    for (char c : exponent.substr(1)) check(isDigit(c));
    const int power = std::atoi(std::string(exponent.substr(1)).c_str());
    const int x = exponent[0] == '-' ? -power : power;
    // The fixed form would need more than 7 digits before or after the point.
    check(x >= 7 || static_cast<int>(fraction.size()) - x > 7);
  }
  const long double shown = std::strtold(out.c_str(), nullptr);
  const long double v = value;
  // Seven digits are least precise just above a power of ten, where half a unit is 5e-7 of the
  // value; the excess absorbs rounding in the comparison.
  check(std::fabs(shown - v) <= 5.0001e-7L * std::fmax(std::fabs(shown), std::fabs(v)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Both readings start at the first byte, so 8 bytes or more exercise both, 4 to 7 only the
  // float, and fewer nothing. memcpy is used because data need not be aligned for either type.
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    for (const Field& field : kFields) checkField(field, value);
  }
  if (size >= sizeof(float)) {
    float value;
    std::memcpy(&value, data, sizeof value);
    checkPlainNumber(value);
  }
  return 0;
}
