// One printed report, as the screens' printing step and `keihi print` both
// make it: the layout from the dialogue's answers, the paper set in the
// printer, the cover sheet when the estimate has one (or it is asked for),
// the report, and the status line that says where it went.
#pragma once

#include <string>

#include "app/print_options.h"
#include "calc/estimate.h"
#include "platform/printing/printer.h"

// Prints the report of a calculated estimate, after its cover sheet when
// the estimate carries a header item or a tax rate, or when withCover; the
// two go out as one report of two pages (one .prn report, one PDF). Returns
// the printer's status line for it.
std::string printOneReport(const Estimate& estimate, const PrintOptions& options, Printer& printer,
                           bool withCover = false);

// Today in the local time zone: the cover sheet's date when the estimate
// gives none.
CalendarDate localToday();
