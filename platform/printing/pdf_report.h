// The printed report as PDF pages: the Shift-JIS bytes the printer
// received, set on a fixed grid of character cells, a half-width character
// in one cell and a full-width one in two, with the rule codes drawn as
// lines. The font is IPAGothic, embedded.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/printing/paper_size.h"
#include "platform/printing/pdf_document.h"

// Where the cells of a page lie, in PDF points from the page's top left.
struct PdfPageGrid {
  double pageWidth = 0;
  double pageHeight = 0;
  double left = 0;       // left edge of column 0
  double top = 0;        // top edge of row 0
  double cellWidth = 0;  // one column, half the font size
  double linePitch = 0;  // one row
  double fontSize = 0;   // the em: a full-width character's width
};

// The grid of a page for at least columns × rows cells, centred within a
// border of 15 mm at least; the font shrinks only when a report needs more
// cells than the report's grid holds.
PdfPageGrid pdfPageGrid(PaperSize paper, int columns, int rows);

// Renders the bytes of one report, as the printer received them (lines
// ending in CR LF, the top margin's empty lines first, the rules as the NEC
// codes, ending with FF CR LF; a cover sheet's page before it ends with its
// own), as one PDF page per form feed at path, created as a new
// file (writeNewFile: never overwriting). One line of the stream is one row
// of the grid. On failure: false, the reason in *error, and no file left.
bool writeReportPdf(const std::string& path, PaperSize paper, PdfGrid grid,
                    std::string_view reportBytes, std::string* error);

// The same PDF in memory, for writeReportPdf and for warming the PDF stack.
bool renderReportPdf(PaperSize paper, PdfGrid grid, std::string_view reportBytes, std::string* pdf,
                     std::string* error);

// Several reports as the pages of one PDF, each on its own paper, with the
// document information given (the title "keihi report" when it has none).
bool writeReportsPdf(const std::string& path, std::span<const PdfPage> pages,
                     const PdfMetadata& metadata, std::string* error);
bool renderReportsPdf(std::span<const PdfPage> pages, const PdfMetadata& metadata, std::string* pdf,
                      std::string* error);

// A PDF whose reports come one at a time, in order, each drawn once as it
// comes (keihi print --combine on several threads): what renderReportsPdf
// makes of the same pages, byte for byte but for the creation date. The
// document holds its cairo surface and pango context, so every call must
// come from the thread that made it.
class PdfPagesDocument {
 public:
  PdfPagesDocument();
  ~PdfPagesDocument();
  PdfPagesDocument(const PdfPagesDocument&) = delete;
  PdfPagesDocument& operator=(const PdfPagesDocument&) = delete;

  // Draws the report's pages after those before; false and the reason when
  // it cannot (the document is then lost: finish says the same).
  bool add(const PdfPage& page, std::string* error);
  // Ends the document with its information (the title "keihi report" when
  // it has none); its bytes in *pdf. Once only.
  bool finish(const PdfMetadata& metadata, std::string* pdf, std::string* error);

 private:
  struct Drawing;
  std::string pdf_;    // what the surface wrote so far: it outlives the surface
  std::string error_;  // of the add that failed
  std::unique_ptr<Drawing> drawing_;
};
