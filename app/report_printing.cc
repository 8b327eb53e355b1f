/*
 * Sends one estimate to a Printer, the cover sheet first when there is one.
 */
#include "app/report_printing.h"

#include <ctime>

#include "output/cover_sheet.h"
#include "output/report.h"

CalendarDate localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  // std::tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string printOneReport(const Estimate& estimate, const PrintOptions& options, Printer& printer,
                           bool withCover) {
  const ReportLayout layout = reportLayout(options);
  printer.setPaper(layout.paper);
  printer.setReportTitle(estimate.settings.projectName);
  if (withCover || hasCoverSheetItems(estimate)) {
    // Announced before the first sheet is printed, so that both sheets go out as one report.
    printer.setReportPages(2);
    printCoverSheet(estimate, layout, localToday(), printer);
  }
  printReport(estimate, layout, printer);
  return printer.reportStatusLine();
}
