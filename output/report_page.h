// The page of a printed report on the printer's grid, the same for the
// printer stream and for the PDF made of it.
#pragma once

#include "platform/printing/paper_size.h"
#include "platform/printing/pdf_document.h"

// The printer's line width for a report, in columns (Shift-JIS bytes).
inline constexpr int kReportColumns = 100;

// The most empty lines the top margin puts before a report.
inline constexpr int kMaxReportMarginLines = 4;

// The lines of a report on the paper: B4 portrait prints every row of the
// report, A4 landscape only the rows that both papers have.
constexpr int reportLines(PaperSize paper) { return paper == PaperSize::A4Landscape ? 42 : 70; }

// The PDF page's grid of a report on the paper: its line width, and its
// lines with the largest top margin.
constexpr PdfGrid reportPdfGrid(PaperSize paper) {
  return {kReportColumns, reportLines(paper) + kMaxReportMarginLines};
}
