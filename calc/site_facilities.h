// 営繕損料: the site facilities charge by rate on the target amount.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes siteFacilities from targetAmount by siteFacilitiesTable.
void computeSiteFacilities(Estimate& estimate);

// Appends every formula text computeSiteFacilities can give, in its table's order.
void appendSiteFacilitiesFormulaTexts(std::vector<std::string_view>& texts);
