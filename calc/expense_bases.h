// 経費対象額: the bases of the common transport cost and of the preparation
// and technical management costs.
#pragma once

#include "calc/estimate.h"

// Writes transportBase and expenseBase by baseCategory: 1 adds the temporary
// works cost to the transport base only, 2 to neither, 3 to both.
void computeExpenseBases(Estimate& estimate);
