// 安全費: the safety cost by rate on the target amount.
#pragma once

#include "calc/estimate.h"

// Writes safety from targetAmount by safetyTableA (safetyCategory 1, heavy
// traffic) or safetyTableB (2, light traffic).
void computeSafety(Estimate& estimate);
