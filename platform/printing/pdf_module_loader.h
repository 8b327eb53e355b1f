// The PDF writer module, keihi-pdf.so, loaded from the program's own folder
// or its installed place (program_files.h) when a report is first printed
// (or asked for), so that the screens and a run that prints nothing never
// map the PDF stack.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/printing/paper_size.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/pdf_module_abi.h"

// What loading the module found.
struct PdfModule {
  KeihiPdfWriteDocument write = nullptr;  // nullptr: not loaded (nor the others)
  KeihiPdfRenderDocument render = nullptr;
  KeihiPdfStreamOpen streamOpen = nullptr;
  KeihiPdfStreamAdd streamAdd = nullptr;
  KeihiPdfStreamFinish streamFinish = nullptr;
  KeihiPdfStreamClose streamClose = nullptr;
  KeihiPdfPrepare prepare = nullptr;
  std::string error;  // why not: short, for the report's status line
};

// The status line's reasons when the module cannot be used, as short as
// failureReason's (kMaxFailureReasonWidth), so the line stays on its row.
inline constexpr char kPdfModuleMissing[] = "keihi-pdf.soがありません";
inline constexpr char kPdfModuleUnusable[] = "keihi-pdf.soを開けません";

// Loads directory/keihi-pdf.so; it stays loaded for the program's life.
PdfModule loadPdfModule(const std::string& directory);

// Writes one report as a PDF with the module's writer (writeReportPdf);
// false and the reason when the module could not be loaded.
bool writeReportPdfWith(const PdfModule& module, const std::string& path, PaperSize paper,
                        PdfGrid grid, std::string_view reportBytes, std::string* error);
// The reports as the pages of one PDF, with its document information.
bool writeReportsPdfWith(const PdfModule& module, const std::string& path,
                         std::span<const PdfPage> pages, const PdfMetadata& metadata,
                         std::string* error);

// The same PDF in memory (renderReportsPdf), and a document whose reports
// come one at a time (PdfPagesDocument); without the module, each fails
// with the reason it could not be loaded.
bool renderReportsPdfWith(const PdfModule& module, std::span<const PdfPage> pages,
                          const PdfMetadata& metadata, std::string* pdf, std::string* error);
std::unique_ptr<PdfStream> openPdfStreamWith(const PdfModule& module);

// Starts loading the module beside the program on a thread of its own, and
// with warmUp drawing a sample with it, so that the first report finds
// fontconfig, the font and the glyphs ready (worth it only while a person
// answers the print dialogue; a batch run would draw the sample for
// nothing), at the size of the grid gridFor gives each paper. Once only.
void preparePdfModule(bool warmUp, PdfGridFor gridFor);

// Waits for the loading that preparePdfModule started. The program calls it
// before it ends: once exit runs, the objects the loader uses (the module's
// own converters among them) are being destroyed under it.
void finishPdfModuleLoading();

// writeReportPdf through the module beside the program: loads it now if
// preparePdfModule did not, or waits for that to finish.
bool writeReportPdfThroughModule(const std::string& path, PaperSize paper, PdfGrid grid,
                                 std::string_view reportBytes, std::string* error);
// The same for the pages of one PDF and its document information.
bool writeReportsPdfThroughModule(const std::string& path, std::span<const PdfPage> pages,
                                  const PdfMetadata& metadata, std::string* error);
// renderReportsPdfWith and openPdfStreamWith through the module beside the
// program, loaded as for a write. Any thread may call them, at once: they
// wait for the loading under way, and the module does not change after it.
bool renderReportsPdfThroughModule(std::span<const PdfPage> pages, const PdfMetadata& metadata,
                                   std::string* pdf, std::string* error);
std::unique_ptr<PdfStream> openPdfStreamThroughModule();
