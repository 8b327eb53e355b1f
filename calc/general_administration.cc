#include "calc/general_administration.h"

#include "calc/rate_tier.h"

namespace {

// Charged on constructionCost (工事原価). The minimum text of the third tier
// writes its rate without the leading zero, as printed.
// clang-format off
constexpr RateTier generalAdministrationTable[] = {
    //         upperBound  rate   rateText       minimum  minimumText
    rateRow(    5'000'000, 0.14,  " * 0.14"),
    rateRow(   10'000'000, 0.135, " * 0.135",    700'000, "    5,000,000. * 0.14"),
    rateRow(   40'000'000, 0.13,  " * 0.13",   1'350'000, "    10,000,000. * .135"),
    rateRow(  100'000'000, 0.125, " * 0.125",  5'200'000, "    40,000,000. * 0.13"),
    rateRow(  200'000'000, 0.12,  " * 0.12",  12'500'000, "    100,000,000. * 0.125"),
    rateRow(kNoUpperBound, 0.115, " * 0.115", 24'000'000, "    200,000,000. * 0.12"),
};
// clang-format on
static_assert(tiersAreConsistent(generalAdministrationTable));

}  // namespace

void computeGeneralAdministration(Estimate& estimate) {
  applyRateTiers(estimate.results.constructionCost, generalAdministrationTable,
                 estimate.results.generalAdministration);
}

void appendGeneralAdministrationFormulaTexts(std::vector<std::string_view>& texts) {
  appendTierTexts(generalAdministrationTable, texts);
}
