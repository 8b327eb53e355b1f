// The whole calculation: the fourteen item operations in their fixed order
// and the consumption tax after them, and the one call that decides whether
// an estimate may be calculated.
#pragma once

#include "calc/estimate.h"

// The lowest direct cost that may be calculated; the input menu turns a
// lower one away before the calculation, and so does every other caller.
inline constexpr double kLowestDirectCost = 1000;

// Whether the direct cost may be calculated (NaN may not).
inline bool directCostMayBeCalculated(const CostInputs& inputs) {
  return inputs.directCost >= kLowestDirectCost;
}

// What calculateEstimate did.
enum class CalculationOutcome {
  Calculated,             // every result is filled in and finite
  DirectCostBelowLowest,  // refused before any step: the results stay cleared
  NotFinite,              // absurd amounts overflowed; the results are not to be shown
};

// The one calculation every caller makes (screens, batch commands, the
// estimate file's results): clears the results, refuses a direct cost below
// kLowestDirectCost, runs every step and checks that every result is finite.
CalculationOutcome calculateEstimate(Estimate& estimate);

// The steps alone, over whatever the results held: for tests of the
// arithmetic. Fills every field but the two percents, which only the power
// formulas write.
void runCalculationSteps(Estimate& estimate);

// Every result back to its start-up value.
inline void clearResults(CostResults& results) { results = CostResults{}; }

// Whether every computed value is finite; absurd amounts can overflow.
bool resultsAreFinite(const CostResults& results);
