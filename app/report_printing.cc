#include "app/report_printing.h"

#include "output/report.h"

std::string printOneReport(const Estimate& estimate, const PrintOptions& options, Console& console,
                           Printer& printer) {
  printer.setPaper(reportPaper(options));
  printReport(estimate, options, console, printer);
  return printer.reportStatusLine();
}
