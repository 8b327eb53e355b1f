/*
 * Computes the environment item from the direct cost along one of three paths: not counted, a
 * fixed cap, or a power-law rate. The category number is stored in the results first, and the two
 * flags are set before any early return, so a recalculation leaves no stale flag. Formula texts
 * are views of constants here, shared with the function that lists them.
 */
#include "calc/environment.h"

#include <cmath>
#include <string_view>

#include "calc/category.h"
#include "calc/rate_tier.h"

namespace {

// The rate in hundredths of a percent is kRateCoefficient × P ^ kRateExponent
// rounded half up (111.4 × P ^ -0.2334 percent).
constexpr double kRateCoefficient = 11140;
constexpr double kRateExponent = -0.2334;
constexpr double kUrbanAddition = 0.5;  // percentage points, category 3

// From this direct cost on (inclusive) the cap replaces the formula.
constexpr double kCapThreshold = 350'000'000;
constexpr double kCapCounted = 3'955'000;  // 350,000,000 × 1.13 %
constexpr double kCapUrban = 5'705'000;    // 350,000,000 × 1.63 %

constexpr std::string_view kNotCountedText = "*i  i=";
constexpr std::string_view kCountedText = "* i  i=111.4*P1^-0.2334=";
constexpr std::string_view kUrbanText = "* i  i=111.4*P1^-0.2334+0.5=";

}  // namespace

void computeEnvironment(Estimate& estimate) {
  CostResults& results = estimate.results;
  const int category =
      categoryNumber(estimate.settings.environmentCategory, kEnvironmentCategoryCount);
  const double p = estimate.inputs.directCost;
  results.categories.environment = category;
  results.environment.limitApplied = false;
  // Category 1 is excluded, so an uncounted cost is not reported as capped, however large the
  // direct cost.
  results.environmentCapped = category != 1 && p >= kCapThreshold;

  if (category == 1) {
    results.environment.amount = 0;
    results.environment.formulaText = kNotCountedText;
    results.environmentRatePercent = 0;
    return;
  }
  if (results.environmentCapped) {
    // Both caps are whole thousands, so this path can skip the truncation.
    results.environment.amount = category == 2 ? kCapCounted : kCapUrban;
    results.environment.formulaText = "";
    return;
  }

  double t = std::pow(p, kRateExponent);
  t = kRateCoefficient * t;
  t = t + 0.5;
  // The rate is fixed to two decimals before it multiplies the cost. For a direct cost of
  // 100,000,000, t is about 151.75, hundredths is 151 and category 2 gives 1.51 percent, or
  // 1,510,000 yen.
  const double hundredths = floorToWhole(t);

  double amount = 0;
  if (category == 2) {
    amount = floorToWhole((hundredths * p) / 10000);
    results.environmentRatePercent = hundredths / 100;
    results.environment.formulaText = kCountedText;
  } else {
    double percent = hundredths / 100;
    percent = percent + kUrbanAddition;
    amount = floorToWhole((percent * p) / 100);
    results.environmentRatePercent = percent;
    results.environment.formulaText = kUrbanText;
  }
  results.environment.amount = truncateToThousand(amount);
}

void appendEnvironmentFormulaTexts(std::vector<std::string_view>& texts) {
  // The capped categories give no text (an empty one).
  for (const std::string_view text : {kNotCountedText, kCountedText, kUrbanText}) {
    texts.push_back(text);
  }
}
