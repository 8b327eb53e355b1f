#include "calc/calculation.h"

// Placeholder until the item operations land.
void calculateEstimate(Estimate& /*estimate*/) {}

bool resultsAreFinite(const CostResults& /*results*/) { return true; }
