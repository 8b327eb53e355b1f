#include "calc/rate_tier.h"

#include <cmath>

const RateTier& rateTierFor(double base, std::span<const RateTier> table) {
  // A base on a bound belongs to the tier that ends there; a base the
  // comparisons never meet (above every bound, or NaN) takes the last row.
  for (const RateTier& candidate : table) {
    if (candidate.upperBound >= base) return candidate;
  }
  return table.back();
}

ItemResult applyRateTiers(double base, std::span<const RateTier> table) {
  ItemResult result;
  if (table.empty()) return result;
  const RateTier* row = &rateTierFor(base, table);

  double amount = 0;
  if (row->rate) {
    amount = std::floor(base * *row->rate);
    result.formulaText = row->rateText;
  } else {
    amount = row->fixedAmount.value_or(0);
    result.formulaText = row->rateText;
    result.limitApplied = row->fixedIsLimit;
  }

  // The minimum test comes before the truncation: an amount equal to the
  // minimum keeps the rate text and no flag.
  if (row->minimumAmount && amount < *row->minimumAmount) {
    amount = *row->minimumAmount;
    result.formulaText = row->minimumText;
    result.limitApplied = true;
  }

  result.amount = truncateToThousand(amount);
  return result;
}
