// The whole calculation: the fourteen item operations in their fixed order.
#pragma once

#include "calc/estimate.h"

// The lowest direct cost the input menu lets through to the calculation;
// the batch commands and the estimate file's results hold to it as well.
inline constexpr double kLowestDirectCost = 1000;

// Fills every field of estimate.results from the settings and the inputs.
void calculateEstimate(Estimate& estimate);

// Whether every computed value is finite; absurd amounts can overflow.
bool resultsAreFinite(const CostResults& results);
