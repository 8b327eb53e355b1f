// The CSV records of `keihi calc`: source, the input keys, then every result
// by its field name, each item's amount under the item's name and its limit
// flag as <item>LimitApplied (0 or 1). Text that a spreadsheet would run as
// a formula (beginning with = + - @, a tab or a carriage return) gets a
// leading apostrophe. Appends to one buffer; no allocation per field (but
// for text converted to Shift-JIS).
#pragma once

#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"

enum class CsvEncoding { Utf8, Cp932 };

// The header row, CR LF ended.
void appendResultsCsvHeader(std::string& out);

// One record of a calculated document (document.estimate.results already
// filled), CR LF ended. Cp932 writes the text fields as Shift-JIS; a
// character it cannot encode (only a file name can hold one) becomes "?".
void appendResultsCsvRecord(std::string& out, std::string_view source,
                            const EstimateDocument& document, CsvEncoding encoding);
