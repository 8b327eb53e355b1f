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
// Takes the bytes of a PDF made in memory.
using KeihiPdfBytesSink = void (*)(void* context, const char* data, std::size_t size);
// writeReportsPdf: 1 when the file is written; else 0, the reason given to
// the sink, and no file left. Safe from several threads at once.
using KeihiPdfWriteDocument = int (*)(const KeihiPdfDocument* document, KeihiPdfErrorSink sink,
                                      void* context);
// renderReportsPdf: the document's bytes to out (its path unused), 1; else
// 0 and the reason to the sink. Safe from several threads at once.
using KeihiPdfRenderDocument = int (*)(const KeihiPdfDocument* document, KeihiPdfBytesSink out,
                                       void* outContext, KeihiPdfErrorSink sink, void* context);
// A PdfPagesDocument: opened, given reports in order, finished with its
// document information (the bytes to out), closed; all on one thread.
struct KeihiPdfStream;
using KeihiPdfStreamOpen = KeihiPdfStream* (*)();
using KeihiPdfStreamAdd = int (*)(KeihiPdfStream* stream, const KeihiPdfPage* page,
                                  KeihiPdfErrorSink sink, void* context);
using KeihiPdfStreamFinish = int (*)(KeihiPdfStream* stream, const char* title, const char* subject,
                                     KeihiPdfBytesSink out, void* outContext,
                                     KeihiPdfErrorSink sink, void* context);
using KeihiPdfStreamClose = void (*)(KeihiPdfStream* stream);
// Loads fontconfig's configuration, the font and the shaping code ahead of
// the first report, at the size of each grid given; may run on another
// thread, and only before any write. The first thread to write then takes
// over what it loaded; other threads load their own.
using KeihiPdfPrepare = void (*)(const KeihiPdfGrid* grids, std::size_t count);
}

// The suffix changes with the functions' signatures, so that a module of
// another build is refused rather than called wrongly.
inline constexpr char kPdfWriteDocumentSymbol[] = "keihi_pdf_write_document_v4";
inline constexpr char kPdfRenderDocumentSymbol[] = "keihi_pdf_render_document_v4";
inline constexpr char kPdfStreamOpenSymbol[] = "keihi_pdf_stream_open_v4";
inline constexpr char kPdfStreamAddSymbol[] = "keihi_pdf_stream_add_v4";
inline constexpr char kPdfStreamFinishSymbol[] = "keihi_pdf_stream_finish_v4";
inline constexpr char kPdfStreamCloseSymbol[] = "keihi_pdf_stream_close_v4";
inline constexpr char kPdfPrepareSymbol[] = "keihi_pdf_prepare_v4";
