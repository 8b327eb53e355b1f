#include "app/print_command.h"

#include <unistd.h>

#include <deque>
#include <string>
#include <utility>

#include "app/estimate_inputs.h"
#include "app/output_buffer.h"
#include "app/parallel_estimates.h"
#include "app/report_printing.h"
#include "app/report_text_sink.h"
#include "output/report_page.h"
#include "platform/printing/pdf_module_loader.h"
#include "platform/printing/pdf_render_workers.h"
#include "platform/printing/pdf_stream_thread.h"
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

// "SOURCE: 印刷先: ...": the status line names the estimate it is of. It
// is the only news of the report: out at once.
void putStatusLine(OutputBuffer& out, std::string_view source, const std::string& status) {
  out.text() += source;
  out.text() += ": ";
  out.text() += std::string_view(status).substr(status.find_first_not_of(' '));
  out.text() += '\n';
  out.flush();
}

// The combined PDF's status line, when asked for; true when it was written.
bool putCombinedPdf(OutputBuffer& out, ReportFilesSink& files) {
  const EndingSignalHold hold;
  const std::string combined = files.writeCombinedPdf();
  if (combined.empty()) return true;
  out.text() += combined + '\n';
  return combined.find("PDFなし") == std::string::npos;
}

// Every report on the caller's thread, each written whole before the next.
int printFiles(const CommandLine& line, const ReportPdfMakers& makers) {
  OutputBuffer out(STDOUT_FILENO);
  catchEndingSignals(nullptr);
  PrnFileSink prn;
  ReportFilesSink files(prn, reportPdfGrid, makers.write);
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
        putStatusLine(out, source, status);
        if (!files.lastReportWritten()) failed = true;
        return true;
      },
      &tally);
  if (line.combine && !putCombinedPdf(out, files)) failed = true;
  return inputExitStatus(tally, !flushStandardOutput(out) || failed);
}

// A report's bytes and what the printer was told of it, taken in instead
// of being written, so that its files are written later.
class ReportCapture : public PrinterSink {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void finishReport() override {}
  void setPaper(PaperSize paper) override { paper_ = paper; }
  void setReportTitle(const std::string& projectName) override { title_ = projectName; }
  std::string statusLine() const override { return {}; }

  PaperSize paper_ = PaperSize::B4Portrait;
  std::string title_;
  std::string bytes_;
};

// A report whose PDF is being made: what its files are written with.
struct PendingReport {
  ReportSource source;
  std::string sourceText;  // of the status line
  PaperSize paper = PaperSize::B4Portrait;
  std::string title;
  std::string bytes;
};

// The reports made on the caller's thread and their PDFs on `jobs` workers;
// every file is written here, in input order, as by printFiles: the same
// names, bytes, status lines and refusals, in the same order.
int printFilesOnWorkers(const CommandLine& line, int jobs, const ReportPdfMakers& makers) {
  OutputBuffer out(STDOUT_FILENO);
  catchEndingSignals(nullptr);
  PrnFileSink prn;
  ReportFilesSink files(prn, reportPdfGrid, makers.write);
  files.prepareReport(false);
  // The combined document is drawn on a thread of its own as each report
  // is written: no report is held to the end, and the end does not wait
  // for every page to be drawn again.
  if (line.combine) {
    files.keepReports();
    files.combineInto(pdfStreamOnItsOwnThread(makers.openCombined));
  }
  ReportCapture capture;
  PrinterStream printer(capture);
  PdfRenderWorkers workers(jobs, makers.render);
  std::deque<PendingReport> pending;
  bool failed = false;
  // Writes the files of the earliest report under way once its PDF is made
  // (at once with wait); false when there is none to write.
  const auto writeNext = [&](bool wait) {
    RenderedPdf rendered;
    if (!workers.takeNext(wait, &rendered)) return false;
    const PendingReport report = std::move(pending.front());
    pending.pop_front();
    // A signal that would end the run waits until the report's files are
    // whole (or gone); the reports still under way have no file yet.
    const EndingSignalHold hold;
    files.setReportSource(report.source);
    files.setPaper(report.paper);
    files.setReportTitle(report.title);
    files.setRenderedPdf(std::move(rendered));
    files.write(report.bytes);
    files.finishReport();
    putStatusLine(out, report.sourceText, files.statusLine());
    if (!files.lastReportWritten()) failed = true;
    return true;
  };
  // A few reports a worker under way at most: memory stays flat in their count.
  const std::size_t limit = static_cast<std::size_t>(jobs) * 2;
  InputTally tally;
  forEachEstimateWithOrigin(
      line.files,
      [&](const EstimateOrigin& origin, std::string_view source, const EstimateDocument& document) {
        capture.bytes_.clear();
        printOneReport(document.estimate, printOptions(line, document), printer, line.cover);
        const ReportSource reportSource = reportSourceOf(origin, source);
        workers.add({capture.paper_,
                     reportPdfGrid(capture.paper_),
                     capture.bytes_,
                     {capture.title_, reportSource.subject}});
        pending.push_back({reportSource, std::string(source), capture.paper_, capture.title_,
                           std::move(capture.bytes_)});
        while (writeNext(false)) {
        }
        while (workers.inFlight() >= limit) writeNext(true);
        return true;
      },
      &tally, {},
      // A refusal comes after the status lines of the reports before it.
      [&] {
        while (writeNext(true)) {
        }
      });
  while (writeNext(true)) {
  }
  if (line.combine && !putCombinedPdf(out, files)) failed = true;
  return inputExitStatus(tally, !flushStandardOutput(out) || failed);
}

}  // namespace

int runPrintCommand(const CommandLine& line, const ReportPdfMakers* makers) {
  if (line.text) return printText(line);
  static const ReportPdfMakers kModule{
      {}, renderReportsPdfThroughModule, openPdfStreamThroughModule};
  const ReportPdfMakers& used = makers != nullptr ? *makers : kModule;
  const int jobs = line.jobs > 0 ? line.jobs : usableCpus();
  return jobs > 1 ? printFilesOnWorkers(line, jobs, used) : printFiles(line, used);
}
