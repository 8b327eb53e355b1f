/*
 * Checks the site management cost, a tiered rate whose table depends on the transport category:
 * one table for category 1, another shared by 2 and 3. The rate applies to a target derived from
 * the net construction cost, which the code under test works out and stores before choosing the
 * tier. The first two tests walk the tables with that deduction at zero, and the last one checks
 * the deduction itself.
 */
#include "calc/site_management.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

// The target can be passed as the net construction cost because the secondary products cost keeps
// its default; the expected rows hold only while that default is zero.
ItemResult siteManagementFor(float transportCategory, double target) {
  Estimate estimate;
  estimate.settings.transportCategory = transportCategory;
  estimate.results.netConstructionCost = target;
  computeSiteManagement(estimate);
  return estimate.results.siteManagement;
}

TEST(SiteManagement, OpenCutTableForTransportCategoryOne) {
  // Above 2,000,000 the rate drops to 0.14, so 2,000,001 would give 280,000, less than the 290,000
  // at the bound; the minimum closes that gap. The last two tiers share 0.075, so the rate's
  // amount is never below the minimum there.
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.145", false},
      {0, 0, " * 0.145", false},
      {2'000'000, 290'000, " * 0.145", false},
      {2'000'001, 290'000, "    2,000,000. * 0.145", true},  // 280,000 raised
      {5'000'000, 700'000, " * 0.14", false},
      {5'000'001, 700'000, "    5,000,000. * 0.14", true},
      {10'000'000, 1'250'000, " * 0.125", false},
      {10'000'001, 1'250'000, "    10,000,000. * 0.125", true},
      {20'000'000, 2'100'000, " * 0.105", false},
      {20'000'001, 2'100'000, "    20,000,000. * 0.105", true},
      {50'000'000, 4'500'000, " * 0.09", false},
      {50'000'001, 4'500'000, "    50,000,000. * 0.09", true},
      {70'000'000, 5'600'000, " * 0.08", false},
      {70'000'001, 5'600'000, "    70,000,000. * 0.08", true},
      {100'000'000, 7'500'000, " * 0.075", false},
      {100'000'001, 7'500'000, " * 0.075", false},  // same rate: minimum never used
  };
  expectItems(rows, [](double t) { return siteManagementFor(1, t); });
}

TEST(SiteManagement, TunnelTableForPipeJacking) {
  // The first three tiers share the rate 0.2, so crossing 2,000,000 or 5,000,000 changes neither
  // text nor flag. The first visible step is at 10,000,000, where 0.18 would give 1,800,000 and is
  // raised to 2,000,000.
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.2", false},
      {0, 0, " * 0.2", false},
      {2'000'000, 400'000, " * 0.2", false},
      {2'000'001, 400'000, " * 0.2", false},  // same rate: minimum never used
      {5'000'000, 1'000'000, " * 0.2", false},
      {5'000'001, 1'000'000, " * 0.2", false},
      {10'000'000, 2'000'000, " * 0.2", false},
      {10'000'001, 2'000'000, "    10,000,000. * 0.2", true},
      {20'000'000, 3'600'000, " * 0.18", false},
      {20'000'001, 3'600'000, "    20,000,000. * 0.18", true},
      {50'000'000, 8'250'000, " * 0.165", false},
      {50'000'001, 8'250'000, "    50,000,000. * 0.165", true},
      {70'000'000, 10'500'000, " * 0.15", false},
      {70'000'001, 10'500'000, "    70,000,000. * 0.15", true},
      // 100,000,000 × 0.145 is just below 14,500,000 in doubles: 14,499,999.
      {100'000'000, 14'499'000, " * 0.145", false},
      {100'000'001, 14'500'000, "    100,000,000. * 0.145", true},
  };
  // Both categories must give identical items for the same rows; the trace names the category that
  // fails.
  for (float category : {2.0f, 3.0f}) {
    SCOPED_TRACE(category);
    expectItems(rows, [category](double t) { return siteManagementFor(category, t); });
  }
}

// The target is the net construction cost less half of the secondary
// products, untruncated: half a yen can decide the tier.
TEST(SiteManagement, TargetLessHalfTheSecondaryProducts) {
  struct Row {
    double net;
    double secondary;
    double target;
    double amount;
    bool limit;
  };
  // The transport category is left at its default, and the amounts come from the open-cut rates:
  // -500,000 × 0.145 is -72,500, where 0.2 would give -100,000.
  const Row rows[] = {
      {12'000'000, 3'000'000, 10'500'000, 1'250'000, true},  // 1,102,500 raised
      {2'000'001, 1, 2'000'000.5, 290'000, true},            // tier 2 by half a yen
      {2'000'001, 3, 1'999'999.5, 289'000, false},           // 289,999 in tier 1
      {1'000'000, 3'000'000, -500'000, -73'000, false},      // floor(-72,500), down
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(describeBase(row.net) + " less half of " + describeBase(row.secondary));
    Estimate estimate;
    estimate.results.netConstructionCost = row.net;
    estimate.inputs.secondaryProductsCost = row.secondary;
    computeSiteManagement(estimate);
    // Exact comparison works here because halves of whole yen have an exact double representation.
    EXPECT_EQ(estimate.results.siteManagementTarget, row.target);
    EXPECT_EQ(estimate.results.siteManagement.amount, row.amount);
    EXPECT_EQ(estimate.results.siteManagement.limitApplied, row.limit);
  }
}

}  // namespace
