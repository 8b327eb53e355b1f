// The cover sheet (工事費総括表) printed before the report: the estimate's
// header and the summary down to the contract price, one page on the
// report's grid and paper. The report itself is not changed by it.
#pragma once

#include "calc/estimate.h"
#include "output/report.h"
#include "platform/printing/printer.h"

// Whether the estimate carries anything of the cover sheet: a header item
// or a tax rate. Such an estimate is printed with its cover sheet.
bool hasCoverSheetItems(const Estimate& estimate);

// The lines of the cover sheet on that paper (margin lines not counted),
// for an estimate whose texts fit their lines.
int coverSheetLines(const Estimate& estimate, PaperSize paper);

// Sends the cover sheet after the layout's margin lines, ended by a form
// feed line, at the report's line width. Dates are written in the era;
// without a preparedOn date the sheet is dated today. The tax lines stand
// only when the results charged a tax.
void printCoverSheet(const Estimate& estimate, const ReportLayout& layout,
                     const CalendarDate& today, Printer& printer);
