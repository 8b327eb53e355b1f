/*
 * Checks the worker transport cost, a rate on the target amount that falls tier by tier and ends
 * in a fixed 800,000 above 100,000,000. Between bounds, a minimum holds the amount level until the
 * lower rate catches up with it. The fixed amount sets the limit flag just as a raised minimum
 * does, so the text is what separates the two.
 */
#include "calc/worker_transport.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

ItemResult workerTransportFor(double targetAmount) {
  Estimate estimate;
  estimate.results.targetAmount = targetAmount;
  computeWorkerTransport(estimate);
  return estimate.results.workerTransport;
}

TEST(WorkerTransport, TiersBoundsAndMinimums) {
  // Most tiers get four rows: the last base still raised, the first one the rate carries alone,
  // the upper bound, and one yen beyond. For 0.055, 1,272,727 floors to 69,999 and is raised,
  // while 1,272,728 floors to 70,000 and is kept.
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.07", false},  // floor(-70), truncated down
      {0, 0, " * 0.07", false},
      {1'000'000, 70'000, " * 0.07", false},
      {1'000'001, 70'000, "    1,000,000. * 0.07", true},
      {1'272'727, 70'000, "    1,000,000. * 0.07", true},
      {1'272'728, 70'000, " * 0.055", false},
      {2'000'000, 110'000, " * 0.055", false},
      {2'000'001, 110'000, "    2,000,000. * 0.055", true},
      {2'558'139, 110'000, "    2,000,000. * 0.055", true},
      {2'558'140, 110'000, " * 0.043", false},
      // 5,000,000 × 0.043 is just below 215,000 in doubles: 214,999.
      {5'000'000, 214'000, " * 0.043", false},
      {5'000'001, 215'000, "    5,000,000. * 0.043", true},
      {6'515'151, 215'000, "    5,000,000. * 0.043", true},
      {6'515'152, 215'000, " * 0.033", false},
      {8'000'000, 264'000, " * 0.033", false},
      {8'000'001, 264'000, "    8,000,000. * 0.033", true},
      {13'199'999, 264'000, "    8,000,000. * 0.033", true},
      {13'200'000, 264'000, " * 0.02", false},
      {20'000'000, 400'000, " * 0.02", false},
      {20'000'001, 400'000, "    20,000,000. * 0.02", true},
      {23'529'411, 400'000, "    20,000,000. * 0.02", true},
      {23'529'412, 400'000, " * 0.017", false},
      {30'000'000, 510'000, " * 0.017", false},
      {30'000'001, 510'000, "    30,000,000. * 0.017", true},
      {39'230'769, 510'000, "    30,000,000. * 0.017", true},
      {39'230'770, 510'000, " * 0.013", false},
      {50'000'000, 650'000, " * 0.013", false},
      {50'000'001, 650'000, "    50,000,000. * 0.013", true},
      {81'249'999, 650'000, "    50,000,000. * 0.013", true},
      {81'250'000, 650'000, " * 0.008", false},
      {100'000'000, 800'000, " * 0.008", false},
      {100'000'001, 800'000, "    800,000.", true},  // the limit
      {9'000'000'000, 800'000, "    800,000.", true},
  };
  expectItems(rows, workerTransportFor);
}

// Pins the floating-point fact behind the 214,000 row above: the product falls short of 215,000,
// so flooring gives 214,999 and the cut to thousands loses a full thousand. If this fails, that
// row's expected amount no longer holds either.
TEST(WorkerTransport, FiveMillionTimesTheRateFloorsBelowTheWholeProduct) {
  EXPECT_LT(5'000'000 * 0.043, 215'000.0);
}

}  // namespace
