/*
 * Checks that resetEstimate returns a used Estimate to its starting state. The test fills settings
 * and inputs, runs a calculation so that results exist, resets, and then looks at all three parts.
 */
#include "calc/estimate.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/calculation.h"
#include "tests/calc/results_fields.h"

namespace {

TEST(ResetEstimate, ClearsEverythingAndSetsTheDefaultCategories) {
  Estimate estimate;
  estimate.settings = {"工事", 3, 3, 1, 3};
  estimate.inputs = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Replaces the 1 set above, which lies below the lowest direct cost of 1000 and would leave the
  // results cleared before the reset.
  estimate.inputs.directCost = 120'000'000;
  calculateEstimate(estimate);
  estimate.results.siteManagement.limitApplied = true;

  resetEstimate(estimate);

  EXPECT_EQ(estimate.settings.projectName, "");
  EXPECT_EQ(estimate.settings.baseCategory, 1);
  EXPECT_EQ(estimate.settings.transportCategory, 1);
  EXPECT_EQ(estimate.settings.safetyCategory, 2);
  EXPECT_EQ(estimate.settings.environmentCategory, 2);
  const CostInputs& in = estimate.inputs;
  for (double amount : {in.directCost, in.secondaryProductsCost, in.builtUpTransport,
                        in.builtUpPreparation, in.builtUpTechnicalManagement, in.temporaryWorksCost,
                        in.servicesCost, in.builtUpSafety, in.builtUpEnvironment}) {
    EXPECT_EQ(amount, 0);
  }
  // Zero, a quoted empty text and false are the cleared forms of the field types. The categories
  // inside the results must be 0 as well, although the settings now hold 1, 1, 2, 2.
  for (const auto& [name, text] : describeResults(estimate.results)) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(text == "0" || text == "\"\"" || text == "false") << text;
  }
}

}  // namespace
