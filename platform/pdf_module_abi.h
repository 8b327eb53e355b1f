// The PDF writer is a module of its own, keihi-pdf.so beside the program,
// so that the program maps cairo, pango and fontconfig only once a report is
// printed. Program and module meet only through these C functions.
#pragma once

#include <cstddef>

extern "C" {
// Takes the reason of a failure, UTF-8.
using KeihiPdfErrorSink = void (*)(void* context, const char* text, std::size_t size);
// writeReportPdf: 1 when the file is written; else 0, the reason given to
// the sink, and no file left. paper is a PaperSize.
using KeihiPdfWriteReport = int (*)(const char* path, int paper, const char* bytes,
                                    std::size_t size, KeihiPdfErrorSink sink, void* context);
// Loads fontconfig's configuration, the font and the shaping code ahead of
// the first report; may run on another thread, and only before any write.
using KeihiPdfPrepare = void (*)();
}

inline constexpr char kPdfModuleFile[] = "keihi-pdf.so";
// The suffix changes with the functions' signatures, so that a module of
// another build is refused rather than called wrongly.
inline constexpr char kPdfWriteReportSymbol[] = "keihi_pdf_write_report_v1";
inline constexpr char kPdfPrepareSymbol[] = "keihi_pdf_prepare_v1";
