// The 変更 comparison written for people: aligned UTF-8 text for a
// terminal, and the same table as a one-page printer page (Shift-JIS, the
// report's grid) for the PDF.
#pragma once

#include <string>
#include <vector>

#include "compare/comparison.h"

// The lines of the table: a heading, the two estimates, one row per figure
// (項目, 当初 or 前回, 変更, 増減 with ▲ for a decrease, 限度額 where an item
// stood at its limit) and the inputs that differ. Columns are counted as
// Shift-JIS bytes, so the rows line up where a full-width character takes
// two columns.
std::vector<std::string> comparisonLines(const Comparison& comparison);

// The lines as UTF-8 text, each ended by a line feed.
std::string comparisonText(const Comparison& comparison);

// The lines as one printer page: Shift-JIS, CR LF, rules around the
// table, ended by a form feed line, within the report's 100 columns.
std::string comparisonPage(const Comparison& comparison);

// An amount as the table writes it: whole yen with thousands separators;
// a difference with ▲ for a decrease.
std::string comparisonAmount(double value);
std::string comparisonDifference(double value);
