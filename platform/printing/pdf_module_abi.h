// The PDF writer is a module of its own, keihi-pdf.so beside the program,
// so that the program maps cairo, pango and fontconfig only once a report is
// printed. Program and module meet only through these C functions.
#pragma once

#include <cstddef>

#include "platform/system/program_files.h"

extern "C" {
// Takes the reason of a failure, UTF-8.
using KeihiPdfErrorSink = void (*)(void* context, const char* text, std::size_t size);
// The grid of a report on its paper (a PaperSize), as the program gives it.
struct KeihiPdfGrid {
  int paper;
  int columns;
  int rows;
};
// One page: a report's bytes on its paper and grid.
struct KeihiPdfPage {
  KeihiPdfGrid grid;
  const char* bytes;
  std::size_t size;
};
// A file of one or more pages and its document information (UTF-8; an
// empty title stands for the default, an empty subject for none).
struct KeihiPdfDocument {
  const char* path;
  const char* title;
  const char* subject;
  const KeihiPdfPage* pages;
  std::size_t pageCount;
};
// writeReportsPdf: 1 when the file is written; else 0, the reason given to
// the sink, and no file left.
using KeihiPdfWriteDocument = int (*)(const KeihiPdfDocument* document, KeihiPdfErrorSink sink,
                                      void* context);
// Loads fontconfig's configuration, the font and the shaping code ahead of
// the first report, at the size of each grid given; may run on another
// thread, and only before any write.
using KeihiPdfPrepare = void (*)(const KeihiPdfGrid* grids, std::size_t count);
}

// The suffix changes with the functions' signatures, so that a module of
// another build is refused rather than called wrongly.
inline constexpr char kPdfWriteDocumentSymbol[] = "keihi_pdf_write_document_v3";
inline constexpr char kPdfPrepareSymbol[] = "keihi_pdf_prepare_v3";
