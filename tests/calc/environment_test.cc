/*
 * Checks the environment cost on its own by running computeEnvironment on an Estimate that holds
 * just a direct cost, a category and results left from before. A table pairs direct costs on both
 * sides of 350,000,000 with the three categories and gives the amount, text, percent and capped
 * flag for each. The earlier values are set before the step runs, which separates fields it writes
 * from the percent it leaves alone when the cap applies.
 */
#include "calc/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/calc/item_row.h"

namespace {

constexpr const char* kCountedText = "* i  i=111.4*P1^-0.2334=";
constexpr const char* kUrbanText = "* i  i=111.4*P1^-0.2334+0.5=";

// The rate an earlier calculation left, to see whether a step writes it.
constexpr double kEarlierPercent = 7.77;

struct EnvironmentRow {
  double directCost;
  float category;
  bool capped;
  double amount;
  const char* formulaText;
  double percent;  // kEarlierPercent where the cap leaves it unwritten
};

TEST(Environment, PowerFormulaBelowTheCapAndTheCapFromThreeHundredFiftyMillion) {
  // The cap continues the formula at its threshold: 350,000,000 × 1.13 % = 3,955,000, and with the
  // urban 0.5 added, × 1.63 % = 5,705,000. One yen less is still calculated and falls just short,
  // so it is cut to the thousand below.
  const EnvironmentRow rows[] = {
      {1'000, 1, false, 0, "*i  i=", 0},
      {100'000'000, 1, false, 0, "*i  i=", 0},
      {350'000'000, 1, false, 0, "*i  i=", 0},    // not counted: never capped
      {1'000, 2, false, 0, kCountedText, 22.22},  // k = 2,222: 222 yen
      {1'000, 3, false, 0, kUrbanText, 22.72},
      {12'000'000, 2, false, 297'000, kCountedText, 2.48},
      {100'000'000, 2, false, 1'510'000, kCountedText, 1.51},  // 151.246... rounds to 151
      // (2.01 × 100,000,000) / 100 is just below 2,010,000 in doubles.
      {100'000'000, 3, false, 2'009'000, kUrbanText, 2.01},
      {349'999'999, 2, false, 3'954'000, kCountedText, 1.13},  // 3,954,999.98...
      {349'999'999, 3, false, 5'704'000, kUrbanText, 1.63},
      {350'000'000, 2, true, 3'955'000, "", kEarlierPercent},
      {350'000'000, 3, true, 5'705'000, "", kEarlierPercent},
      {9'000'000'000, 2, true, 3'955'000, "", kEarlierPercent},
  };
  for (const EnvironmentRow& row : rows) {
    SCOPED_TRACE(describeBase(row.directCost) + " category " + std::to_string(row.category));
    Estimate estimate;
    estimate.settings.environmentCategory = row.category;
    estimate.inputs.directCost = row.directCost;
    estimate.results.environmentRatePercent = kEarlierPercent;
    estimate.results.environment = {1, "earlier", true};
    computeEnvironment(estimate);
    EXPECT_EQ(estimate.results.environment.amount, row.amount);
    EXPECT_EQ(estimate.results.environment.formulaText, row.formulaText);
    // The cap is reported through environmentCapped alone. This flag was set to true above, so the
    // step must actively write false, also in the capped rows.
    EXPECT_FALSE(estimate.results.environment.limitApplied);
    EXPECT_EQ(estimate.results.environmentRatePercent, row.percent);
    EXPECT_EQ(estimate.results.environmentCapped, row.capped);
    EXPECT_EQ(estimate.results.categories.environment, static_cast<int>(row.category));
  }
}

// Explains the 2,009,000 in the table without calling the step. Counting in hundredths of a
// percent, 201 × 100,000,000 / 10,000, would give exactly 2,010,000, so reordering the urban
// calculation can move the amount by 1,000.
TEST(Environment, UrbanProductFloorsBelowTheWholeProduct) {
  EXPECT_LT((2.01 * 100'000'000) / 100, 2'010'000.0);
}

}  // namespace
