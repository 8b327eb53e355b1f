// The 変更 comparison as an Excel workbook: one sheet 増減 with the rows and
// columns of the CSV records (comparison_records.h) under Japanese headings,
// amounts as numbers in #,##0 (a decrease shown with ▲, the value signed),
// limit flags as ✓ or empty, the header row frozen.
#pragma once

#include <string>

#include "compare/comparison.h"

// Writes the workbook into fd (the caller's, from its start, left open);
// false with the reason when a write failed.
bool writeComparisonWorkbook(const Comparison& comparison, int fd, std::string* error);
