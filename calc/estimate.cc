#include "calc/estimate.h"

void resetEstimate(Estimate& estimate) { estimate = Estimate{}; }

void clearLimitFlags(CostResults& results) {
  for (ItemResult* item :
       {&results.transport, &results.preparation, &results.technicalManagement,
        &results.siteFacilities, &results.workerTransport, &results.safety, &results.environment,
        &results.siteManagement, &results.generalAdministration}) {
    item->limitApplied = false;
  }
  results.transportAtFlatRate = false;
  results.technicalManagementAtLimit = false;
  results.environmentCapped = false;
}
