#include "calc/preparation.h"

#include <iterator>
#include <optional>
#include <string_view>

#include "calc/rate_tier.h"

namespace {

// One preparation tier on expenseBase. With P = floor(expenseBase / 1000),
// the amount is rate × P × 1000 + constant yen, or the constant alone on the
// first tier. No floor is taken before the truncation.
struct PreparationTier {
  double upperBound;
  std::optional<double> rate;
  double constant;
  std::string_view formulaText;
};

// The rate of the last tier is the standard's single-precision 0.0035 widened
// to double (0.0035000001080334187), not the double nearest to 0.0035: at
// large bases the two differ by a thousand yen.
// clang-format off
constexpr PreparationTier preparationTiers[] = {
    // upperBound    rate                          constant  formulaText
    {      100'000,  std::nullopt,                    9000, "    9,000."},
    {    1'000'000,  0.0155,                          8000, "    ( 0.0155 * P + 8 ) * 1,000."},
    {    5'000'000,  0.0165,                          8000, "    ( 0.0165 * P + 8 ) * 1,000."},
    {   10'000'000,  0.0068,                         56000, "    ( 0.0068 * P + 56 ) * 1,000."},
    {   50'000'000,  0.0049,                         75000, "    ( 0.0049 * P + 75 ) * 1,000."},
    {kNoUpperBound,  static_cast<double>(0.0035f),  145000, "    ( 0.0035 * P + 145 ) * 1,000."},
};
// clang-format on

}  // namespace

void computePreparation(Estimate& estimate) {
  const double base = estimate.results.expenseBase;
  const double p = floorToWhole(base / 1000);

  // A base on a bound belongs to the lower tier; NaN falls to the last.
  const PreparationTier* tier = &preparationTiers[std::size(preparationTiers) - 1];
  for (const PreparationTier& candidate : preparationTiers) {
    if (candidate.upperBound >= base) {
      tier = &candidate;
      break;
    }
  }

  double amount = tier->constant;
  if (tier->rate) {
    double t = *tier->rate * p;
    t = t * 1000;
    amount = t + tier->constant;
  }

  ItemResult& preparation = estimate.results.preparation;
  preparation.amount = truncateToThousand(amount);
  preparation.formulaText = tier->formulaText;
  preparation.limitApplied = false;
}

void appendPreparationFormulaTexts(std::vector<std::string_view>& texts) {
  for (const PreparationTier& tier : preparationTiers) texts.push_back(tier.formulaText);
}
