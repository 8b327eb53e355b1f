// 率による運搬費: the common transport cost by rate on the transport base.
#pragma once

#include "calc/estimate.h"

// Writes transport from transportBase by transportCategory: a flat rate up to
// 10,000,000 yen, the power formula above it, which also writes
// transportRatePercent (left as it was under the flat rate).
void computeTransport(Estimate& estimate);
