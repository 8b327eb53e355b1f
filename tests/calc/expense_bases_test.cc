/*
 * Checks how computeExpenseBases builds the transport base and the expense base from the direct
 * cost, the temporary works cost and the base category.
 */
#include "calc/expense_bases.h"

#include <gtest/gtest.h>

namespace {

// Category 1 counts the temporary works cost for the transport rate only.
TEST(ExpenseBases, TemporaryWorksJoinTheBasesByBaseCategory) {
  struct Row {
    float baseCategory;
    double transportBase;
    double expenseBase;
  };
  const Row rows[] = {
      {1, 6'000'000, 5'000'000},
      {2, 5'000'000, 5'000'000},
      {3, 6'000'000, 6'000'000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.baseCategory);
    Estimate estimate;
    estimate.settings.baseCategory = row.baseCategory;
    estimate.inputs.directCost = 5'000'000;
    estimate.inputs.temporaryWorksCost = 1'000'000;
    computeExpenseBases(estimate);
    EXPECT_EQ(estimate.results.transportBase, row.transportBase);
    EXPECT_EQ(estimate.results.expenseBase, row.expenseBase);
  }
}

// The base is a plain sum, neither held at zero nor rounded: 1,000 - 6,000.5 = -5,000.5. Category
// 3 sends both bases through that sum, and a half is exact in a double, so the comparison needs no
// tolerance.
TEST(ExpenseBases, NegativeTemporaryWorksLowerTheBase) {
  Estimate estimate;
  estimate.settings.baseCategory = 3;
  estimate.inputs.directCost = 1'000;
  estimate.inputs.temporaryWorksCost = -6'000.5;
  computeExpenseBases(estimate);
  EXPECT_EQ(estimate.results.transportBase, -5'000.5);
  EXPECT_EQ(estimate.results.expenseBase, -5'000.5);
}

}  // namespace
