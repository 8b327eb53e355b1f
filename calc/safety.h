// 安全費: the safety cost by rate on the target amount.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes safety from targetAmount by safetyTableA (safetyCategory 1, heavy
// traffic) or safetyTableB (2, light traffic).
void computeSafety(Estimate& estimate);

// Appends every formula text computeSafety can give, in its table's order.
void appendSafetyFormulaTexts(std::vector<std::string_view>& texts);
