/*
 * Checks the sums that link the rate items, from the target amount through the net construction
 * cost to the final price. Inputs and earlier results are set by hand, so no rate table is
 * involved, and half-yen values show that no sum rounds.
 */
#include "calc/totals.h"

#include <gtest/gtest.h>

namespace {

TEST(TargetAmount, SumsTheFirstGroupWhateverTheBaseCategory) {
  for (float baseCategory : {1.0f, 2.0f, 3.0f}) {
    SCOPED_TRACE(baseCategory);
    Estimate estimate;
    estimate.settings.baseCategory = baseCategory;
    estimate.inputs.directCost = 10'000'000;
    estimate.results.transport.amount = 234'000;
    estimate.results.preparation.amount = 124'000;
    estimate.results.technicalManagement.amount = 100'000;
    computeTargetAmount(estimate);
    EXPECT_EQ(estimate.results.targetAmount, 10'458'000);

    // The added costs have different magnitudes, so a missing or doubled one can be read off the
    // total: together they add 1,111.5. Calling again on the same estimate also shows that the sum
    // is rebuilt, not added to the previous result.
    estimate.inputs.builtUpTransport = 1;
    estimate.inputs.builtUpPreparation = 10;
    estimate.inputs.builtUpTechnicalManagement = 100;
    estimate.inputs.temporaryWorksCost = 1'000;
    estimate.inputs.servicesCost = 0.5;  // fractions pass through unrounded
    computeTargetAmount(estimate);
    EXPECT_EQ(estimate.results.targetAmount, 10'459'111.5);
  }
}

TEST(NetConstructionCost, AddsEveryCommonTemporaryItemRateAndBuiltUp) {
  Estimate estimate;
  estimate.inputs.directCost = 10'000'000;
  estimate.results.targetAmount = 10'458'000.5;
  estimate.results.siteFacilities.amount = 190'000;
  estimate.results.workerTransport.amount = 264'000;
  estimate.results.safety.amount = 260'000;
  estimate.inputs.builtUpSafety = 30'000;
  estimate.results.environment.amount = 297'000;
  estimate.inputs.builtUpEnvironment = 7;
  computeNetConstructionCost(estimate);
  EXPECT_EQ(estimate.results.netConstructionCost, 11'499'007.5);
  // The common temporary cost is the net construction cost less the direct cost, 11,499,007.5 -
  // 10,000,000, so it includes the 458,000.5 already inside the target amount.
  EXPECT_EQ(estimate.results.commonTemporaryCost, 1'499'007.5);
}

TEST(ConstructionCostAndPrice, CarryFractionsOfAYen) {
  Estimate estimate;
  estimate.results.netConstructionCost = 13'535'000.5;
  estimate.results.siteManagement.amount = 1'421'000;
  computeConstructionCost(estimate);
  EXPECT_EQ(estimate.results.constructionCost, 14'956'000.5);
  // The estimate carries over, so the price builds on the construction cost just computed:
  // 14,956,000.5 + 1,944,000.
  estimate.results.generalAdministration.amount = 1'944'000;
  computeConstructionPrice(estimate);
  EXPECT_EQ(estimate.results.constructionPrice, 16'900'000.5);
}

}  // namespace
