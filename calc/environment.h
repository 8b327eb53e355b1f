// 環境対策費: the environmental measures cost on the direct construction cost.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes environment and environmentRatePercent by environmentCategory:
// 1 not counted (0), 2 counted by the power formula, 3 counted for urban
// areas with half a percentage point added. From a direct cost of
// 350,000,000 categories 2 and 3 take a fixed cap, with no formula text, and
// environmentRatePercent is left as it was; environmentCapped records it, and
// the screen and the report print their cap texts by it.
void computeEnvironment(Estimate& estimate);

// Appends every formula text computeEnvironment can give, in its table's order.
void appendEnvironmentFormulaTexts(std::vector<std::string_view>& texts);
