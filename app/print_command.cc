#include "app/print_command.h"

#include <unistd.h>

#include <string>

#include "app/estimate_inputs.h"
#include "app/output_buffer.h"
#include "app/report_printing.h"
#include "app/report_text_sink.h"
#include "output/report_page.h"
#include "platform/printing/printer_stream.h"
#include "platform/printing/prn_file_sink.h"
#include "platform/printing/report_files_sink.h"
#include "platform/printing/report_pdf_path.h"
#include "platform/system/ending_signals.h"

namespace {

// The dialogue's answers: the options given, else the file's.
PrintOptions printOptions(const CommandLine& line, const EstimateDocument& document) {
  return {line.paperLayout.value_or(document.paperLayout),
          line.topMargin.value_or(document.topMargin)};
}

int printText(const CommandLine& line) {
  OutputBuffer out(STDOUT_FILENO);
  ReportTextSink sink(out);
  PrinterStream printer(sink);
  InputTally tally;
  forEachEstimate(
      line.files,
      [&](std::string_view, const EstimateDocument& document) {
        printOneReport(document.estimate, printOptions(line, document), printer, line.cover);
        return out.error() == 0;
      },
      &tally);
  return inputExitStatus(tally, !flushStandardOutput(out));
}

// The files of a report of this origin: named after the estimate's file,
// a CSV row's PDF after its line too.
ReportSource reportSourceOf(const EstimateOrigin& origin, std::string_view source) {
  ReportSource report;
  report.stem = reportStem(origin.file);
  if (origin.line > 0) report.pdfTag = "L" + std::to_string(origin.line);
  report.subject = source;
  return report;
}

int printFiles(const CommandLine& line) {
  OutputBuffer out(STDOUT_FILENO);
  catchEndingSignals(nullptr);
  PrnFileSink prn;
  ReportFilesSink files(prn, reportPdfGrid);
  PrinterStream printer(files);
  if (line.combine) files.keepReports();
  // The PDF writer is loaded while the first estimate is read; nobody
  // answers a dialogue here, so nothing is drawn ahead.
  printer.prepareReport(false);
  InputTally tally;
  bool failed = false;
  forEachEstimateWithOrigin(
      line.files,
      [&](const EstimateOrigin& origin, std::string_view source, const EstimateDocument& document) {
        // A signal that would end the run waits until the report's files
        // are whole (or gone).
        const EndingSignalHold hold;
        printer.setReportSource(reportSourceOf(origin, source));
        const std::string status =
            printOneReport(document.estimate, printOptions(line, document), printer, line.cover);
        // The status line names the estimate it is of: SOURCE: 印刷先: ...
        out.text() += source;
        out.text() += ": ";
        out.text() += std::string_view(status).substr(status.find_first_not_of(' '));
        out.text() += '\n';
        // The status line is the only news of the report: out at once.
        out.flush();
        if (!files.lastReportWritten()) failed = true;
        return true;
      },
      &tally);
  if (line.combine) {
    const EndingSignalHold hold;
    const std::string combined = files.writeCombinedPdf();
    if (!combined.empty()) {
      out.text() += combined + '\n';
      if (combined.find("PDFなし") != std::string::npos) failed = true;
    }
  }
  return inputExitStatus(tally, !flushStandardOutput(out) || failed);
}

}  // namespace

int runPrintCommand(const CommandLine& line) {
  return line.text ? printText(line) : printFiles(line);
}
