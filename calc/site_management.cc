#include "calc/site_management.h"

#include "calc/category.h"
#include "calc/rate_tier.h"

namespace {

// Charged on siteManagementTarget (対象額) of open-cut work (開削工事).
// clang-format off
constexpr RateTier openCutSiteManagementTable[] = {
    //         upperBound  rate   rateText      minimum  minimumText
    rateRow(    2'000'000, 0.145, " * 0.145"),
    rateRow(    5'000'000, 0.14,  " * 0.14",    290'000, "    2,000,000. * 0.145"),
    rateRow(   10'000'000, 0.125, " * 0.125",   700'000, "    5,000,000. * 0.14"),
    rateRow(   20'000'000, 0.105, " * 0.105", 1'250'000, "    10,000,000. * 0.125"),
    rateRow(   50'000'000, 0.09,  " * 0.09",  2'100'000, "    20,000,000. * 0.105"),
    rateRow(   70'000'000, 0.08,  " * 0.08",  4'500'000, "    50,000,000. * 0.09"),
    rateRow(  100'000'000, 0.075, " * 0.075", 5'600'000, "    70,000,000. * 0.08"),
    rateRow(kNoUpperBound, 0.075, " * 0.075", 7'500'000, "    100,000,000. * 0.075"),
};

// Charged on siteManagementTarget (対象額) of pipe jacking (推進工事), in the
// suburbs and in town alike.
constexpr RateTier tunnelSiteManagementTable[] = {
    //         upperBound  rate   rateText       minimum  minimumText
    rateRow(    2'000'000, 0.2,   " * 0.2"),
    rateRow(    5'000'000, 0.2,   " * 0.2",      400'000, "    2,000,000. * 0.2"),
    rateRow(   10'000'000, 0.2,   " * 0.2",    1'000'000, "    5,000,000. * 0.2"),
    rateRow(   20'000'000, 0.18,  " * 0.18",   2'000'000, "    10,000,000. * 0.2"),
    rateRow(   50'000'000, 0.165, " * 0.165",  3'600'000, "    20,000,000. * 0.18"),
    rateRow(   70'000'000, 0.15,  " * 0.15",   8'250'000, "    50,000,000. * 0.165"),
    rateRow(  100'000'000, 0.145, " * 0.145", 10'500'000, "    70,000,000. * 0.15"),
    rateRow(kNoUpperBound, 0.12,  " * 0.12",  14'500'000, "    100,000,000. * 0.145"),
};
// clang-format on
static_assert(tiersAreConsistent(openCutSiteManagementTable));
static_assert(tiersAreConsistent(tunnelSiteManagementTable));

}  // namespace

void computeSiteManagement(Estimate& estimate) {
  CostResults& results = estimate.results;
  // Not truncated before the tier look-up: an odd secondary products cost
  // leaves half a yen in it.
  results.siteManagementTarget =
      results.netConstructionCost - (estimate.inputs.secondaryProductsCost * 0.5);
  const bool openCut =
      categoryNumber(estimate.settings.transportCategory, kTransportCategoryCount) == 1;
  if (openCut) {
    applyRateTiers(results.siteManagementTarget, openCutSiteManagementTable,
                   results.siteManagement);
  } else {
    applyRateTiers(results.siteManagementTarget, tunnelSiteManagementTable, results.siteManagement);
  }
}

void appendSiteManagementFormulaTexts(std::vector<std::string_view>& texts) {
  appendTierTexts(openCutSiteManagementTable, texts);
  appendTierTexts(tunnelSiteManagementTable, texts);
}
