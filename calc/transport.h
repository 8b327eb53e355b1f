// 率による運搬費: the common transport cost by rate on the transport base.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes transport from transportBase by transportCategory: a flat rate up to
// 10,000,000 yen, the power formula above it, which also writes
// transportRatePercent (left as it was under the flat rate).
void computeTransport(Estimate& estimate);

// Appends every formula text computeTransport can give, in its table's order.
void appendTransportFormulaTexts(std::vector<std::string_view>& texts);
