// 営繕損料: the site facilities charge by rate on the target amount.
#pragma once

#include "calc/estimate.h"

// Writes siteFacilities from targetAmount by siteFacilitiesTable.
void computeSiteFacilities(Estimate& estimate);
