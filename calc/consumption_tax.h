// The consumption tax on the construction price and the contract price it
// makes, the step after the construction price.
#pragma once

#include "calc/estimate.h"

// Writes consumptionTaxCharged, consumptionTax (消費税相当額) and contractPrice
// (請負工事費). With a rate: the tax is constructionPrice × rate / 100 rounded
// down to the yen (floor, the product taken first so that a whole price and
// a whole rate divide exactly), the contract price the construction price
// plus the tax. Without one: both 0, not charged.
void computeConsumptionTax(Estimate& estimate);
