#include "calc/rate_tier.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/calc/item_row.h"

namespace {

ItemResult applied(double base, std::span<const RateTier> table) {
  ItemResult item;
  applyRateTiers(base, table, item);
  return item;
}

TEST(TruncateToThousand, FloorsToWholeThousandsTowardMinusInfinity) {
  struct Row {
    double x;
    double expected;
  };
  const Row rows[] = {
      {23'500, 23'000}, {999, 0}, {125'000, 125'000}, {-1'500, -2'000}, {-1'000, -1'000},
      {-0.5, -1'000},   {0, 0},   {999.999, 0},       {1'000, 1'000},   {16'352'999.5, 16'352'000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(describeBase(row.x));
    EXPECT_EQ(truncateToThousand(row.x), row.expected);
  }
}

// A minimum that is not a whole thousand (1,044,000 × 0.2 = 208,800), a
// fixed amount that is no limit and a last fixed amount that is one.
// clang-format off
constexpr RateTier testTable[] = {
    //        upperBound  rate  rateText  minimum  minimumText
    rateRow(   1'044'000, 0.2,  " * 0.2"),
    rateRow(   3'000'000, 0.1,  " * 0.1", 208'800, "    1,044,000. * 0.2"),
    //       upperBound    fixedAmount  isLimit  text
    fixedRow(    5'000'000, 300'000,     false,   "    300,000."),
    fixedRow(kNoUpperBound, 400'000,     true,    "    400,000."),
};
// clang-format on
static_assert(tiersAreConsistent(testTable));

TEST(ApplyRateTiers, ChoosesTheTierEndingAtTheBoundThenTestsTheMinimumThenTruncates) {
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.2", false},  // floor(-200), truncated down
      {0, 0, " * 0.2", false},
      {1'044'000, 208'000, " * 0.2", false},               // 208,800 on the bound
      {1'044'001, 208'000, "    1,044,000. * 0.2", true},  // 104,400 raised to 208,800
      {2'087'000, 208'000, "    1,044,000. * 0.2", true},  // 208,700 raised, then truncated
      {2'088'000, 208'000, " * 0.1", false},               // equal to the minimum: kept
      {2'089'000, 208'000, " * 0.1", false},               // 208,900 truncated below it
      {3'000'000, 300'000, " * 0.1", false},
      {3'000'001, 300'000, "    300,000.", false},  // fixed, not a limit
      {5'000'001, 400'000, "    400,000.", true},   // fixed, a limit
      {1e300, 400'000, "    400,000.", true},
  };
  expectItems(rows, [](double base) { return applied(base, testTable); });
}

TEST(ApplyRateTiers, BaseNoBoundHoldsTakesTheLastRow) {
  const ItemResult item = applied(std::numeric_limits<double>::quiet_NaN(), testTable);
  EXPECT_EQ(item.amount, 400'000);
  EXPECT_EQ(item.formulaText, "    400,000.");
  EXPECT_TRUE(item.limitApplied);
}

TEST(ApplyRateTiers, EmptyTableGivesAnEmptyItem) {
  const ItemResult item = applied(5'000'000, {});
  EXPECT_EQ(item.amount, 0);
  EXPECT_EQ(item.formulaText, "");
  EXPECT_FALSE(item.limitApplied);
}

// The compile-time check behind every table refuses the slips of copying one.
constexpr RateTier minimumNotTheTopAmount[] = {
    rateRow(5'000'000, 0.025, " * 0.025"),
    rateRow(kNoUpperBound, 0.019, " * 0.019", 152'000, "    5,000,000. * 0.025"),
};
constexpr RateTier boundsNotRising[] = {
    rateRow(10'000'000, 0.025, " * 0.025"),
    rateRow(5'000'000, 0.019, " * 0.019", 250'000, "    10,000,000. * 0.025"),
    rateRow(kNoUpperBound, 0.01, " * 0.01"),
};
constexpr RateTier lastRowBounded[] = {rateRow(5'000'000, 0.025, " * 0.025")};
constexpr RateTier minimumWithoutText[] = {
    rateRow(5'000'000, 0.025, " * 0.025"),
    rateRow(kNoUpperBound, 0.019, " * 0.019", 125'000, ""),
};
static_assert(!tiersAreConsistent(minimumNotTheTopAmount));
static_assert(!tiersAreConsistent(boundsNotRising));
static_assert(!tiersAreConsistent(lastRowBounded));
static_assert(!tiersAreConsistent(minimumWithoutText));

}  // namespace
