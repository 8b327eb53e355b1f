// 労務者輸送費: the worker transport cost by rate on the target amount.
#pragma once

#include <string_view>
#include <vector>

#include "calc/estimate.h"

// Writes workerTransport from targetAmount by workerTransportTable; above
// 100,000,000 yen it is the limit of 800,000, marked 限度額.
void computeWorkerTransport(Estimate& estimate);

// Appends every formula text computeWorkerTransport can give, in its table's order.
void appendWorkerTransportFormulaTexts(std::vector<std::string_view>& texts);
