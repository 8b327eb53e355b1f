/*
 * Derives the tax and contract price from constructionPrice, which must already be computed;
 * without a rate both become 0, overwriting any earlier run's figures.
 */
#include "calc/consumption_tax.h"

#include <cmath>

void computeConsumptionTax(Estimate& estimate) {
  CostResults& results = estimate.results;
  const std::optional<double>& rate = estimate.consumptionTaxRate;
  results.consumptionTaxCharged = rate.has_value();
  if (!rate) {
    results.consumptionTax = 0;
    results.contractPrice = 0;
    return;
  }
  results.consumptionTax = std::floor(results.constructionPrice * *rate / 100);
  results.contractPrice = results.constructionPrice + results.consumptionTax;
}
