#include "calc/technical_management.h"

#include "calc/rate_tier.h"

namespace {

// Charged on expenseBase. The limit equals 100,000,000 × 0.01, so the tiers
// meet without a step; it is not marked 限度額.
// clang-format off
constexpr RateTier technicalManagementTable[] = {
    //        upperBound  rate  rateText
    rateRow( 100'000'000, 0.01, " * 0.01"),
    //       upperBound    fixedAmount  isLimit  text
    fixedRow(kNoUpperBound, 1'000'000,   false,   "    限度額 = 1,000,000."),
};
// clang-format on
static_assert(tiersAreConsistent(technicalManagementTable));

}  // namespace

void computeTechnicalManagement(Estimate& estimate) {
  CostResults& results = estimate.results;
  applyRateTiers(results.expenseBase, technicalManagementTable, results.technicalManagement);
  results.technicalManagementAtLimit =
      rateTierFor(results.expenseBase, technicalManagementTable).fixedAmount.has_value();
}

void appendTechnicalManagementFormulaTexts(std::vector<std::string_view>& texts) {
  appendTierTexts(technicalManagementTable, texts);
}
