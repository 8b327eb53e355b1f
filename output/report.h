// The printed report: the estimate, line by line, as Shift-JIS printer bytes.
#pragma once

#include "calc/estimate.h"
#include "platform/printing/paper_size.h"
#include "platform/printing/printer.h"

// How a report is laid out: the paper and the empty lines above it.
struct ReportLayout {
  PaperSize paper = PaperSize::B4Portrait;
  int marginLines = 0;  // 0 to kMaxReportMarginLines; held to that range
};

// Sends the whole report, after the margin's empty lines and ended by a form
// feed line, to the printer at the report's line width. Prints what the
// calculation recorded in estimate.results; decides nothing itself.
void printReport(const Estimate& estimate, const ReportLayout& layout, Printer& printer);
