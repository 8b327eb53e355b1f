// 現場管理費: the site management cost by rate on its own target amount.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes siteManagementTarget (the net construction cost less half of the
// secondary products cost) and siteManagement, by the open-cut table for
// transportCategory 1 and the tunnel table for 2 and 3.
void computeSiteManagement(Estimate& estimate);

// Appends every formula text computeSiteManagement can give, in its table's order.
void appendSiteManagementFormulaTexts(std::vector<std::string_view>& texts);
