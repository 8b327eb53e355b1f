#include "app/report_printing.h"

#include "output/report.h"

std::string printOneReport(const Estimate& estimate, const PrintOptions& options,
                           Printer& printer) {
  const ReportLayout layout = reportLayout(options);
  printer.setPaper(layout.paper);
  printer.setReportTitle(estimate.settings.projectName);
  printReport(estimate, layout, printer);
  return printer.reportStatusLine();
}
