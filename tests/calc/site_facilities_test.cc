/*
 * Checks the site facilities cost, a falling rate on the target amount with a minimum from the
 * second tier on, so that a larger target never yields less at a bound. The last tier stays open,
 * with no cap on the amount.
 */
#include "calc/site_facilities.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

ItemResult siteFacilitiesFor(double targetAmount) {
  Estimate estimate;
  estimate.results.targetAmount = targetAmount;
  computeSiteFacilities(estimate);
  return estimate.results.siteFacilities;
}

TEST(SiteFacilities, TiersBoundsAndMinimums) {
  // Besides the bounds, the rows mark where a minimum gives way to the rate: 12,666,666 × 0.015
  // floors to 189,999 and is raised to 190,000, while 12,666,667 reaches 190,000 by itself and
  // keeps the rate's text.
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.025", false},  // floor(-25), truncated down
      {0, 0, " * 0.025", false},
      {5'000'000, 125'000, " * 0.025", false},
      {5'000'001, 125'000, "    5,000,000. * 0.025", true},  // 95,000 raised
      {6'578'947, 125'000, "    5,000,000. * 0.025", true},
      {6'578'948, 125'000, " * 0.019", false},  // equal to the minimum
      {10'000'000, 190'000, " * 0.019", false},
      {10'000'001, 190'000, "    10,000,000. * 0.019", true},
      {12'666'666, 190'000, "    10,000,000. * 0.019", true},
      {12'666'667, 190'000, " * 0.015", false},
      {30'000'000, 450'000, " * 0.015", false},
      {30'000'001, 450'000, "    30,000,000. * 0.015", true},
      {44'999'999, 450'000, "    30,000,000. * 0.015", true},
      {45'000'000, 450'000, " * 0.01", false},
      {100'000'000, 1'000'000, " * 0.01", false},  // no upper limit
  };
  expectItems(rows, siteFacilitiesFor);
}

}  // namespace
