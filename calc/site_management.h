// 現場管理費: the site management cost by rate on its own target amount.
#pragma once

#include "calc/estimate.h"

// Writes siteManagementTarget (the net construction cost less half of the
// secondary products cost) and siteManagement, by the open-cut table for
// transportCategory 1 and the tunnel table for 2 and 3.
void computeSiteManagement(Estimate& estimate);
