#include "calc/site_facilities.h"

#include "calc/rate_tier.h"

namespace {

// Charged on targetAmount (対象額). No upper limit.
// clang-format off
constexpr RateTier siteFacilitiesTable[] = {
    //         upperBound  rate   rateText    minimum  minimumText
    rateRow(    5'000'000, 0.025, " * 0.025"),
    rateRow(   10'000'000, 0.019, " * 0.019", 125'000, "    5,000,000. * 0.025"),
    rateRow(   30'000'000, 0.015, " * 0.015", 190'000, "    10,000,000. * 0.019"),
    rateRow(kNoUpperBound, 0.01,  " * 0.01",  450'000, "    30,000,000. * 0.015"),
};
// clang-format on
static_assert(tiersAreConsistent(siteFacilitiesTable));

}  // namespace

void computeSiteFacilities(Estimate& estimate) {
  applyRateTiers(estimate.results.targetAmount, siteFacilitiesTable,
                 estimate.results.siteFacilities);
}

void appendSiteFacilitiesFormulaTexts(std::vector<std::string_view>& texts) {
  appendTierTexts(siteFacilitiesTable, texts);
}
