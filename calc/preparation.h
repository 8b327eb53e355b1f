// 率による準備費: the preparation cost by rate on the expense base.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes preparation: a linear formula in the expense base counted in whole
// thousands of yen, chosen from six tiers by the expense base in yen.
void computePreparation(Estimate& estimate);

// Appends every formula text computePreparation can give, in its table's order.
void appendPreparationFormulaTexts(std::vector<std::string_view>& texts);
