#include "calc/calculation.h"

#include <cstddef>
#include <utility>

#include "calc/consumption_tax.h"
#include "calc/environment.h"
#include "calc/expense_bases.h"
#include "calc/general_administration.h"
#include "calc/preparation.h"
#include "calc/result_fields.h"
#include "calc/safety.h"
#include "calc/site_facilities.h"
#include "calc/site_management.h"
#include "calc/technical_management.h"
#include "calc/totals.h"
#include "calc/transport.h"
#include "calc/worker_transport.h"

namespace {

// The order of the cost standard: each step reads only what the steps
// before it wrote.
// clang-format off
constexpr void (*kCalculationSteps[])(Estimate&) = {
    computeExpenseBases,           //  1 transportBase, expenseBase
    computeTransport,              //  2 transport, transportRatePercent
    computePreparation,            //  3
    computeTechnicalManagement,    //  4
    computeTargetAmount,           //  5
    computeSiteFacilities,         //  6
    computeWorkerTransport,        //  7
    computeSafety,                 //  8
    computeEnvironment,            //  9 environment, environmentRatePercent
    computeNetConstructionCost,    // 10 netConstructionCost, commonTemporaryCost
    computeSiteManagement,         // 11 siteManagementTarget, siteManagement
    computeConstructionCost,       // 12
    computeGeneralAdministration,  // 13
    computeConstructionPrice,      // 14
    computeConsumptionTax,         // 15 consumptionTax, contractPrice (when a rate is given)
};
// clang-format on

// One row's share of the finiteness sum: value * 0 is NaN for an infinite
// or NaN value and zero for any other, so one sum tests them all without a
// branch for each. Chosen at compile time from the field table.
template <std::size_t I>
void addZeroOrNaN(const CostResults& r, double& zeros) {
  constexpr const ResultField& field = kResultFields[I];
  if constexpr (field.kind == ResultKind::Item) {
    zeros += (r.*field.item).amount * 0;
  } else if constexpr (field.kind == ResultKind::Amount || field.kind == ResultKind::Rate) {
    zeros += r.*field.number * 0;
  } else {
    static_assert(field.kind == ResultKind::Choice);  // a flag is always finite
  }
}

template <std::size_t... I>
bool allFinite(const CostResults& r, std::index_sequence<I...> /*rows*/) {
  double zeros = 0;
  (addZeroOrNaN<I>(r, zeros), ...);
  return zeros == 0;
}

}  // namespace

void runCalculationSteps(Estimate& estimate) {
  for (auto* step : kCalculationSteps) step(estimate);
}

CalculationOutcome calculateEstimate(Estimate& estimate) {
  clearResults(estimate.results);
  if (!directCostMayBeCalculated(estimate.inputs)) return CalculationOutcome::DirectCostBelowLowest;
  runCalculationSteps(estimate);
  return resultsAreFinite(estimate.results) ? CalculationOutcome::Calculated
                                            : CalculationOutcome::NotFinite;
}

bool resultsAreFinite(const CostResults& r) {
  return allFinite(r, std::make_index_sequence<kResultFieldCount>());
}
