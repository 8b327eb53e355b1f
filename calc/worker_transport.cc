#include "calc/worker_transport.h"

#include "calc/rate_tier.h"

namespace {

// Charged on targetAmount (対象額). The limit equals 100,000,000 × 0.008, the
// top amount of the tier below it, so the cost stops growing there.
// clang-format off
constexpr RateTier workerTransportTable[] = {
    //        upperBound  rate   rateText    minimum  minimumText
    rateRow(   1'000'000, 0.07,  " * 0.07"),
    rateRow(   2'000'000, 0.055, " * 0.055",  70'000, "    1,000,000. * 0.07"),
    rateRow(   5'000'000, 0.043, " * 0.043", 110'000, "    2,000,000. * 0.055"),
    rateRow(   8'000'000, 0.033, " * 0.033", 215'000, "    5,000,000. * 0.043"),
    rateRow(  20'000'000, 0.02,  " * 0.02",  264'000, "    8,000,000. * 0.033"),
    rateRow(  30'000'000, 0.017, " * 0.017", 400'000, "    20,000,000. * 0.02"),
    rateRow(  50'000'000, 0.013, " * 0.013", 510'000, "    30,000,000. * 0.017"),
    rateRow( 100'000'000, 0.008, " * 0.008", 650'000, "    50,000,000. * 0.013"),
    //       upperBound    fixedAmount  isLimit  text
    fixedRow(kNoUpperBound, 800'000,     true,    "    800,000."),
};
// clang-format on
static_assert(tiersAreConsistent(workerTransportTable));

}  // namespace

void computeWorkerTransport(Estimate& estimate) {
  applyRateTiers(estimate.results.targetAmount, workerTransportTable,
                 estimate.results.workerTransport);
}

void appendWorkerTransportFormulaTexts(std::vector<std::string_view>& texts) {
  appendTierTexts(workerTransportTable, texts);
}
