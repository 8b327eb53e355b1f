#include "app/print_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/discarding_console.h"
#include "app/estimate_inputs.h"
#include "app/output_buffer.h"
#include "app/report_printing.h"
#include "app/report_text_sink.h"
#include "platform/pdf_report.h"
#include "platform/printer_stream.h"
#include "platform/prn_file_sink.h"
#include "platform/report_files_sink.h"

namespace {

// The dialogue's answers: the options given, else the file's.
PrintOptions printOptions(const CommandLine& line, const EstimateDocument& document) {
  return {line.paperLayout.value_or(document.paperLayout),
          line.topMargin.value_or(document.topMargin)};
}

bool flushed(OutputBuffer& out) {
  if (out.flush()) return true;
  std::fprintf(stderr, "keihi: standard output: %s\n", std::strerror(out.error()));
  return false;
}

int printText(const CommandLine& line) {
  OutputBuffer out(STDOUT_FILENO);
  ReportTextSink sink(out);
  PrinterStream printer(sink);
  DiscardingConsole console;
  InputTally tally;
  forEachEstimate(
      line.files,
      [&](std::string_view, const EstimateDocument& document) {
        printOneReport(document.estimate, printOptions(line, document), console, printer);
        return out.error() == 0;
      },
      &tally);
  return inputExitStatus(tally, !flushed(out));
}

int printFiles(const CommandLine& line) {
  OutputBuffer out(STDOUT_FILENO);
  PrnFileSink prn;
  // The PDF writer of the screens, watched so that a report whose PDF
  // failed counts as not written.
  bool pdfWritten = false;
  ReportFilesSink files(prn, [&pdfWritten](const std::string& path, PaperSize paper,
                                           std::string_view bytes, std::string* error) {
    pdfWritten = writeReportPdf(path, paper, bytes, error);
    return pdfWritten;
  });
  PrinterStream printer(files);
  DiscardingConsole console;
  InputTally tally;
  bool failed = false;
  forEachEstimate(
      line.files,
      [&](std::string_view, const EstimateDocument& document) {
        pdfWritten = false;
        out.text() +=
            printOneReport(document.estimate, printOptions(line, document), console, printer);
        out.text() += '\n';
        // The status line is the only news of the report: out at once.
        out.flush();
        if (!prn.lastReportWritten() || !pdfWritten) failed = true;
        return true;
      },
      &tally);
  return inputExitStatus(tally, !flushed(out) || failed);
}

}  // namespace

int runPrintCommand(const CommandLine& line) {
  return line.text ? printText(line) : printFiles(line);
}
