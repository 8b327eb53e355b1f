// The whole calculation: the fourteen item operations in their fixed order.
#pragma once

#include "calc/estimate.h"

// Fills every field of estimate.results from the settings and the inputs.
void calculateEstimate(Estimate& estimate);

// Whether every computed value is finite; absurd amounts can overflow.
bool resultsAreFinite(const CostResults& results);
