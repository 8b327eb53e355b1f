// The CSV records of `keihi calc`: source, the input keys, then every result
// by its field name, each item's amount under the item's name and its limit
// flag beside it as <item>LimitApplied (0 or 1); a rate the calculation did
// not use is an empty cell. The headings are the names, or the Japanese
// labels (which the CSV reader takes as well). Text that a spreadsheet would run as
// a formula (beginning with = + - @, a tab or a carriage return) gets a
// leading apostrophe. Appends to one buffer; no allocation per field (but
// for text converted to Shift-JIS).
#pragma once

#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"

enum class CsvEncoding { Utf8, Cp932 };

// The language of the headings.
enum class HeadingLanguage { English, Japanese };

// One text field as the records write it: the formula guard's apostrophe
// and RFC 4180 quotes where needed, Shift-JIS for Cp932.
void appendCsvText(std::string& out, std::string_view text, CsvEncoding encoding);

// The header row, CR LF ended (UTF-8; the caller converts it for Cp932).
void appendResultsCsvHeader(std::string& out, HeadingLanguage language = HeadingLanguage::English);

// One record of a calculated document (document.estimate.results already
// filled), CR LF ended. Cp932 writes the text fields as Shift-JIS; a
// character it cannot encode (only a file name can hold one) becomes "?".
void appendResultsCsvRecord(std::string& out, std::string_view source,
                            const EstimateDocument& document, CsvEncoding encoding);
