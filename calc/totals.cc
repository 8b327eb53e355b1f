#include "calc/totals.h"

// Each sum adds its doubles left to right in the order of the cost standard;
// a different order can change the last yen of fractional entries.

void computeTargetAmount(Estimate& estimate) {
  const CostInputs& in = estimate.inputs;
  CostResults& results = estimate.results;
  results.targetAmount = in.directCost + results.transport.amount + in.builtUpTransport +
                         (in.builtUpPreparation + results.preparation.amount) +
                         results.technicalManagement.amount + in.builtUpTechnicalManagement +
                         in.temporaryWorksCost + in.servicesCost;
}

void computeNetConstructionCost(Estimate& estimate) {
  const CostInputs& in = estimate.inputs;
  CostResults& results = estimate.results;
  results.netConstructionCost =
      results.targetAmount + results.siteFacilities.amount + results.workerTransport.amount +
      results.safety.amount + in.builtUpSafety + results.environment.amount + in.builtUpEnvironment;
  results.commonTemporaryCost = results.netConstructionCost - in.directCost;
}

void computeConstructionCost(Estimate& estimate) {
  CostResults& results = estimate.results;
  results.constructionCost = results.netConstructionCost + results.siteManagement.amount;
}

void computeConstructionPrice(Estimate& estimate) {
  CostResults& results = estimate.results;
  results.constructionPrice = results.generalAdministration.amount + results.constructionCost;
}
