#include "calc/calculation.h"

#include <cmath>

#include "calc/environment.h"
#include "calc/expense_bases.h"
#include "calc/general_administration.h"
#include "calc/preparation.h"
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
};
// clang-format on

}  // namespace

void calculateEstimate(Estimate& estimate) {
  for (auto* step : kCalculationSteps) step(estimate);
}

bool resultsAreFinite(const CostResults& r) {
  // value * 0 is NaN for an infinite or NaN value and zero for any other:
  // one sum tests them all, without a branch for each.
  double zeros = 0;
  for (double value : {r.transportBase, r.transport.amount, r.transportRatePercent, r.expenseBase,
                       r.preparation.amount, r.technicalManagement.amount, r.targetAmount,
                       r.siteFacilities.amount, r.workerTransport.amount, r.safety.amount,
                       r.environment.amount, r.environmentRatePercent, r.netConstructionCost,
                       r.commonTemporaryCost, r.siteManagementTarget, r.siteManagement.amount,
                       r.constructionCost, r.generalAdministration.amount, r.constructionPrice}) {
    zeros += value * 0;
  }
  return zeros == 0;
}
