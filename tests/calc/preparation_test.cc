#include "calc/preparation.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

ItemResult preparationFor(double expenseBase) {
  Estimate estimate;
  estimate.results.expenseBase = expenseBase;
  estimate.results.preparation.limitApplied = true;
  computePreparation(estimate);
  return estimate.results.preparation;
}

constexpr const char* kTier1 = "    9,000.";
constexpr const char* kTier2 = "    ( 0.0155 * P + 8 ) * 1,000.";
constexpr const char* kTier3 = "    ( 0.0165 * P + 8 ) * 1,000.";
constexpr const char* kTier4 = "    ( 0.0068 * P + 56 ) * 1,000.";
constexpr const char* kTier5 = "    ( 0.0049 * P + 75 ) * 1,000.";
constexpr const char* kTier6 = "    ( 0.0035 * P + 145 ) * 1,000.";

// The tier is chosen by the base in yen, the formula uses the base in whole
// thousands; the preparation cost has no minimum and never sets the flag.
TEST(Preparation, SixTiersOnTheExpenseBaseInThousands) {
  const ItemRow rows[] = {
      {-5'000'000, 9'000, kTier1, false},   {0, 9'000, kTier1, false},
      {100'000, 9'000, kTier1, false},      {100'999, 9'000, kTier2, false},  // P = 100: 9,550
      {1'000'000, 23'000, kTier2, false},                                     // 23,500
      {1'000'500, 24'000, kTier3, false},                                     // P = 1,000: 24,500
      {5'000'000, 90'000, kTier3, false},                                     // 90,500
      {5'000'001, 90'000, kTier4, false},   {10'000'000, 124'000, kTier4, false},
      {10'000'001, 124'000, kTier5, false}, {50'000'000, 320'000, kTier5, false},
      {50'000'001, 320'000, kTier6, false}, {52'000'000, 327'000, kTier6, false},
  };
  expectItems(rows, preparationFor);
}

// The last rate is the single-precision 0.0035 widened to double. With the
// double nearest to 0.0035 this base gives 16,352,999.5, a thousand yen less.
TEST(Preparation, LastRateIsTheSinglePrecisionValue) {
  ASSERT_EQ(0.0035 * 4'630'857 * 1000 + 145'000, 16'352'999.5);
  const ItemResult item = preparationFor(4'630'857'500);
  EXPECT_EQ(item.amount, 16'353'000);
  EXPECT_EQ(item.formulaText, kTier6);
}

}  // namespace
