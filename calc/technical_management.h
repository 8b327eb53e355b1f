// 技術管理費: the technical management cost by rate on the expense base.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes technicalManagement: one percent of expenseBase up to 1,000,000 yen.
// The limit shows in the formula text and technicalManagementAtLimit, never
// as limitApplied.
void computeTechnicalManagement(Estimate& estimate);

// Appends every formula text computeTechnicalManagement can give, in its table's order.
void appendTechnicalManagementFormulaTexts(std::vector<std::string_view>& texts);
