// The four fixed-width field formats: one algorithm driven by the pattern
// each is held by.

#include <cmath>
#include <string>
#include <string_view>

#include "output/format_decimal.h"
#include "output/formats.h"

namespace {

// What a pattern asks for: every "#" and the "," before the point are one
// place, the "," asks for thousands separators, every "#" after the point is
// one decimal, and what stands in front of the first "#" is written as it is.
struct FieldLayout {
  std::string_view prefix;
  int places = 0;
  int decimals = 0;
  bool separators = false;
};

constexpr FieldLayout layoutOf(std::string_view pattern) {
  FieldLayout layout;
  const std::size_t first = pattern.find('#');
  const std::size_t point = pattern.find('.', first);
  layout.prefix = pattern.substr(0, first);
  for (std::size_t i = first; i < point; ++i) {
    if (pattern[i] == '#' || pattern[i] == ',') ++layout.places;
    if (pattern[i] == ',') layout.separators = true;
  }
  for (std::size_t i = point + 1; i < pattern.size(); ++i) {
    if (pattern[i] == '#') ++layout.decimals;
  }
  return layout;
}

constexpr FieldLayout kAmountLayout = layoutOf("  #############,.");
constexpr FieldLayout kTargetAmountLayout = layoutOf("  対象額 = #############,.");
constexpr FieldLayout kPercent2Layout = layoutOf(" ##.##");
constexpr FieldLayout kPercent3Layout = layoutOf("###.##");

static_assert(kAmountLayout.places == 14 && kAmountLayout.decimals == 0 &&
              kAmountLayout.separators && kAmountLayout.prefix == "  ");
static_assert(kTargetAmountLayout.places == 14 && kTargetAmountLayout.decimals == 0 &&
              kTargetAmountLayout.separators && kTargetAmountLayout.prefix == "  対象額 = ");
static_assert(kPercent2Layout.places == 2 && kPercent2Layout.decimals == 2 &&
              !kPercent2Layout.separators && kPercent2Layout.prefix == " ");
static_assert(kPercent3Layout.places == 3 && kPercent3Layout.decimals == 2 &&
              !kPercent3Layout.separators && kPercent3Layout.prefix.empty());

// Overflow by this many places or fewer still shows the whole number.
constexpr int kMaxWholeOverflow = 4;

// Sign, integer digits with separators, the point and the decimals.
std::string fixedText(const DecimalDigits& rounded, int integerDigits, const FieldLayout& layout) {
  std::string text;
  if (rounded.negative) text += '-';
  for (int i = 0; i < integerDigits; ++i) {
    if (layout.separators && i > 0 && (integerDigits - i) % 3 == 0) text += ',';
    text += rounded.pointPos > 0 ? digitAt(rounded, i) : '0';
  }
  text += '.';
  for (int i = 0; i < layout.decimals; ++i) text += digitAt(rounded, rounded.pointPos + i);
  return text;
}

// Sign place, places - 1 digits, the point, the decimals, D and the exponent.
// The digits are the value rounded once, from its 16 significant digits, to
// places - 1 significant digits, so the decimals are zeros; a fraction is
// rounded together with the digits rather than to the decimals first.
std::string exponentForm(const DecimalDigits& exact, const FieldLayout& layout) {
  const int digits = layout.places - 1;
  const DecimalDigits mantissa = roundToDigits(exact, digits);
  std::string text(1, exact.negative ? '-' : ' ');
  for (int i = 0; i < digits; ++i) text += digitAt(mantissa, i);
  text += '.';
  for (int i = 0; i < layout.decimals; ++i) text += digitAt(mantissa, digits + i);
  return text + 'D' + exponentText(mantissa.pointPos - digits);
}

std::string formatField(double value, const FieldLayout& layout) {
  std::string out(layout.prefix);
  if (std::isnan(value)) return out + "% NAN";
  if (std::isinf(value)) return out + (value < 0 ? "%-INF" : "% INF");

  const DecimalDigits exact = toDecimalDigits(value);
  const DecimalDigits rounded = roundToDigits(exact, exact.pointPos + layout.decimals);
  const int integerDigits = rounded.pointPos > 1 ? rounded.pointPos : 1;
  const int length = (rounded.negative ? 1 : 0) + integerDigits +
                     (layout.separators ? (integerDigits - 1) / 3 : 0);
  if (length <= layout.places) {
    out.append(layout.places - length, ' ');
    return out + fixedText(rounded, integerDigits, layout);
  }
  if (length <= layout.places + kMaxWholeOverflow) {
    return out + '%' + fixedText(rounded, integerDigits, layout);
  }
  return out + '%' + exponentForm(exact, layout);
}

}  // namespace

std::string formatAmount(double value) { return formatField(value, kAmountLayout); }

std::string formatTargetAmount(double value) { return formatField(value, kTargetAmountLayout); }

std::string formatPercent2(double value) { return formatField(value, kPercent2Layout); }

std::string formatPercent3(double value) { return formatField(value, kPercent3Layout); }
