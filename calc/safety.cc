#include "calc/safety.h"

#include "calc/category.h"
#include "calc/rate_tier.h"

namespace {

// Charged on targetAmount (対象額); A: open cut on national roads and busy
// prefectural roads. Some minimums are not whole thousands and are truncated
// after the minimum test (208,800 becomes 208,000).
// clang-format off
constexpr RateTier safetyTableA[] = {
    //         upperBound  rate    rateText       minimum  minimumText
    rateRow(    6'000'000, 0.0348, " * 0.0348"),
    rateRow(   12'000'000, 0.033,  " * 0.033",    208'800, "    6,000,000. * 0.0348"),
    rateRow(   18'000'000, 0.0294, " * 0.0294",   396'000, "    12,000,000. * 0.033"),
    rateRow(   30'000'000, 0.0255, " * 0.0255",   529'200, "    18,000,000. * 0.0294"),
    rateRow(   50'000'000, 0.0224, " * 0.0224",   765'000, "    30,000,000. * 0.0255"),
    rateRow(  100'000'000, 0.0184, " * 0.0184", 1'120'000, "    50,000,000. * 0.0224"),
    rateRow(  200'000'000, 0.0152, " * 0.0152", 1'840'000, "    100,000,000. * 0.0184"),
    rateRow(  300'000'000, 0.0136, " * 0.0136", 3'040'000, "    200,000,000. * 0.0152"),
    rateRow(  400'000'000, 0.0125, " * 0.0125", 4'080'000, "    300,000,000. * 0.0136"),
    rateRow(  500'000'000, 0.0118, " * 0.0118", 5'000'000, "    400,000,000. * 0.0125"),
    rateRow(kNoUpperBound, 0.0118, " * 0.0118", 5'900'000, "    500,000,000. * 0.0118"),
};

// Charged on targetAmount (対象額); B: quiet prefectural roads and municipal
// roads. The last rate text has no blank after the asterisk, as printed.
constexpr RateTier safetyTableB[] = {
    //         upperBound  rate    rateText       minimum  minimumText
    rateRow(    6'000'000, 0.0244, " * 0.0244"),
    rateRow(   12'000'000, 0.0217, " * 0.0217",   146'400, "    6,000,000. * 0.0244"),
    rateRow(   18'000'000, 0.0167, " * 0.0167",   260'400, "    12,000,000. * 0.0217"),
    rateRow(   30'000'000, 0.0121, " * 0.0121",   300'600, "    18,000,000. * 0.0167"),
    rateRow(   50'000'000, 0.009,  " * 0.009",    363'000, "    30,000,000. * 0.0121"),
    rateRow(  100'000'000, 0.0058, " * 0.0058",   450'000, "    50,000,000. * 0.009"),
    rateRow(  200'000'000, 0.0037, " * 0.0037",   580'000, "    100,000,000. * 0.0058"),
    rateRow(  300'000'000, 0.0029, " * 0.0029",   740'000, "    200,000,000. * 0.0037"),
    rateRow(  400'000'000, 0.0024, " * 0.0024",   870'000, "    300,000,000. * 0.0029"),
    rateRow(  500'000'000, 0.0021, " * 0.0021",   960'000, "    400,000,000. * 0.0024"),
    rateRow(kNoUpperBound, 0.0021, " *0.0021",  1'050'000, "    500,000,000. * 0.0021"),
};
// clang-format on
static_assert(tiersAreConsistent(safetyTableA));
static_assert(tiersAreConsistent(safetyTableB));

}  // namespace

void computeSafety(Estimate& estimate) {
  CostResults& results = estimate.results;
  results.categories.safety =
      categoryNumber(estimate.settings.safetyCategory, kSafetyCategoryCount);
  if (results.categories.safety == 2) {
    applyRateTiers(results.targetAmount, safetyTableB, results.safety);
  } else {
    applyRateTiers(results.targetAmount, safetyTableA, results.safety);
  }
}

void appendSafetyFormulaTexts(std::vector<std::string_view>& texts) {
  appendTierTexts(safetyTableA, texts);
  appendTierTexts(safetyTableB, texts);
}
