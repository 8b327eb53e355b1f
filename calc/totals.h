// The sums that close each group of the calculation. Totals are never
// truncated: entered fractions of a yen pass through them.
#pragma once

#include "calc/estimate.h"

// Writes targetAmount (対象額): the direct cost, the transport, preparation and
// technical management costs (rate and built-up), temporary works and
// services, whatever the base category.
void computeTargetAmount(Estimate& estimate);

// Writes netConstructionCost (純工事費): the target amount plus every common
// temporary item, rate and built-up; and commonTemporaryCost (共通仮設費), the
// net construction cost less the direct cost.
void computeNetConstructionCost(Estimate& estimate);

// Writes constructionCost (工事原価): the net construction cost plus the site
// management cost.
void computeConstructionCost(Estimate& estimate);

// Writes constructionPrice (工事価格): the general administration cost plus the
// construction cost.
void computeConstructionPrice(Estimate& estimate);
