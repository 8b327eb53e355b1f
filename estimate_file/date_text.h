// The dates of the estimate header as text: written as 2026-04-01 (the
// TOML local date, and what a spreadsheet reads as a date), read in that
// form, as a spreadsheet saves it (2026/4/1), or in the era (令和8年4月1日).
#pragma once

#include <string>
#include <string_view>

#include "calc/estimate_header.h"

// "2026-04-01"; empty for no date.
std::string formatDateText(const CalendarDate& date);

// Reads one of the three forms, blanks around it ignored; false with the
// reason (Japanese) for any other text or a day the calendar lacks.
bool parseDateText(std::string_view text, CalendarDate* date, std::string* reason);
