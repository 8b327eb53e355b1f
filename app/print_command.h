// keihi print: the report of each estimate without the screens.
#pragma once

#include "app/command_line.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/report_files_sink.h"

// What makes the reports' PDFs: with --jobs 1 each written at once (empty:
// the PDF module beside the program), else made on worker threads, and the
// combined one drawn as the reports are written.
struct ReportPdfMakers {
  PdfWriter write;
  PdfRender render;
  PdfStreamOpener openCombined;
};

// Returns the exit status: 0 every report written, 1 an estimate was
// refused or a report could not be written, 2 a file could not be read.
// The PDFs are made through the module beside the program unless makers
// are given.
int runPrintCommand(const CommandLine& line, const ReportPdfMakers* makers = nullptr);
