// 一般管理費: the general administration cost by rate on the construction cost.
#pragma once

#include "calc/estimate.h"

// Writes generalAdministration from constructionCost by
// generalAdministrationTable.
void computeGeneralAdministration(Estimate& estimate);
