// The 変更 comparison as records for spreadsheets and programs: CSV (one
// row per figure, then one per changed input) and one JSON object.
#pragma once

#include <string>

#include "compare/comparison.h"

// CSV, CR LF ended rows under the header
// kind,name,label,before,after,difference,beforeLimitApplied,afterLimitApplied:
// kind "figure" with the amounts (the difference signed, an empty cell for
// a figure one side lacks) and the limit flags of the items; kind "input"
// with the two values as the estimate file writes them. Text that a
// spreadsheet would run as a formula gets a leading apostrophe.
std::string comparisonCsv(const Comparison& comparison);

// One JSON object and a line feed: {"before": {"source", "revision"},
// "after": {...}, "figures": [{"name", "label", "before", "after",
// "difference", "beforeLimitApplied", "afterLimitApplied"}], "inputs":
// [{"name", "label", "before", "after"}]}; a missing figure is null.
std::string comparisonJson(const Comparison& comparison);
