/*
 * Swaps a trailing .prn for the number and .pdf; a path without it is kept whole.
 */
#include "platform/report_pdf_path.h"

std::string reportPdfPath(std::string_view prnPath, int reportNumber) {
  constexpr std::string_view kPrn = ".prn";
  if (prnPath.ends_with(kPrn)) prnPath.remove_suffix(kPrn.size());
  return std::string(prnPath) + "-" + std::to_string(reportNumber) + ".pdf";
}
