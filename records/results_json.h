// The JSON Lines records of `keihi calc`: one object per estimate with the
// fields of the CSV records, each item as {"amount", "formulaText",
// "limitApplied"}.
#pragma once

#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"

// Appends one object and a line end for a calculated document.
void appendResultsJson(std::string& out, std::string_view source, const EstimateDocument& document);
