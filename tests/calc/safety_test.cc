/*
 * Checks the safety cost, a tiered rate of the target amount, where the safety category picks one
 * of two rate tables. Both tests feed their rows through one helper that starts from a new
 * estimate and compares amount, text and flag. Rows come in pairs, at a bound and one yen above
 * it, because the bound itself still belongs to the lower tier. A wrong bound, rate or minimum
 * therefore shows up in the row next to it.
 */
#include "calc/safety.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

// The two fields set here are the inputs the expected values depend on; the rest of the estimate
// keeps its defaults.
ItemResult safetyFor(float category, double targetAmount) {
  Estimate estimate;
  estimate.settings.safetyCategory = category;
  estimate.results.targetAmount = targetAmount;
  computeSafety(estimate);
  return estimate.results.safety;
}

// Minimums that are not whole thousands (208,800; 529,200) are truncated
// after the minimum test.
TEST(Safety, TableATiersBoundsAndMinimums) {
  // 6,327,272 × 0.033 is 208,799.976 and floors to 208,799, one yen under the minimum of 208,800;
  // the next base floors to exactly 208,800. Both end as 208,000, so the text and the flag alone
  // tell the two cases apart.
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.0348", false},
      {0, 0, " * 0.0348", false},
      {6'000'000, 208'000, " * 0.0348", false},
      {6'000'001, 208'000, "    6,000,000. * 0.0348", true},  // 198,000 raised to 208,800
      {6'327'272, 208'000, "    6,000,000. * 0.0348", true},  // 208,799 raised
      {6'327'273, 208'000, " * 0.033", false},                // 208,800: equal, kept
      {12'000'000, 396'000, " * 0.033", false},
      {12'000'001, 396'000, "    12,000,000. * 0.033", true},
      {18'000'000, 529'000, " * 0.0294", false},
      {18'000'001, 529'000, "    18,000,000. * 0.0294", true},
      {30'000'000, 765'000, " * 0.0255", false},
      {30'000'001, 765'000, "    30,000,000. * 0.0255", true},
      {50'000'000, 1'120'000, " * 0.0224", false},
      {50'000'001, 1'120'000, "    50,000,000. * 0.0224", true},
      {100'000'000, 1'840'000, " * 0.0184", false},
      {100'000'001, 1'840'000, "    100,000,000. * 0.0184", true},
      {200'000'000, 3'040'000, " * 0.0152", false},
      {200'000'001, 3'040'000, "    200,000,000. * 0.0152", true},
      {300'000'000, 4'080'000, " * 0.0136", false},
      {300'000'001, 4'080'000, "    300,000,000. * 0.0136", true},
      {400'000'000, 5'000'000, " * 0.0125", false},
      {400'000'001, 5'000'000, "    400,000,000. * 0.0125", true},
      {500'000'000, 5'900'000, " * 0.0118", false},
      {500'000'001, 5'900'000, " * 0.0118", false},  // same rate: minimum never used
  };
  expectItems(rows, [](double t) { return safetyFor(1, t); });
}

// At some bounds the amount steps up by a thousand for one more yen. 300,000,000 × 0.0029 falls
// just short of 870,000 in doubles, floors to 869,999 and is cut to 869,000, while the next tier's
// minimum is the whole 870,000. Rounding to nearest instead of flooring would break these rows.
TEST(Safety, TableBTiersBoundsAndMinimums) {
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.0244", false},
      {0, 0, " * 0.0244", false},
      {6'000'000, 146'000, " * 0.0244", false},
      {6'000'001, 146'000, "    6,000,000. * 0.0244", true},
      {12'000'000, 260'000, " * 0.0217", false},
      {12'000'001, 260'000, "    12,000,000. * 0.0217", true},
      {18'000'000, 300'000, " * 0.0167", false},
      {18'000'001, 300'000, "    18,000,000. * 0.0167", true},
      {30'000'000, 363'000, " * 0.0121", false},
      {30'000'001, 363'000, "    30,000,000. * 0.0121", true},
      // 50,000,000 × 0.009 is just below 450,000 in doubles: 449,999.
      {50'000'000, 449'000, " * 0.009", false},
      {50'000'001, 450'000, "    50,000,000. * 0.009", true},
      {100'000'000, 580'000, " * 0.0058", false},
      {100'000'001, 580'000, "    100,000,000. * 0.0058", true},
      {200'000'000, 740'000, " * 0.0037", false},
      {200'000'001, 740'000, "    200,000,000. * 0.0037", true},
      {300'000'000, 869'000, " * 0.0029", false},
      {300'000'001, 870'000, "    300,000,000. * 0.0029", true},
      {400'000'000, 959'000, " * 0.0024", false},
      {400'000'001, 960'000, "    400,000,000. * 0.0024", true},
      {500'000'000, 1'050'000, " * 0.0021", false},
      {500'000'001, 1'050'000, " *0.0021", false},  // the text as printed, no blank
  };
  expectItems(rows, [](double t) { return safetyFor(2, t); });
}

}  // namespace
