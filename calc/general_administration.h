// 一般管理費: the general administration cost by rate on the construction cost.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes generalAdministration from constructionCost by
// generalAdministrationTable.
void computeGeneralAdministration(Estimate& estimate);

// Appends every formula text computeGeneralAdministration can give, in its table's order.
void appendGeneralAdministrationFormulaTexts(std::vector<std::string_view>& texts);
