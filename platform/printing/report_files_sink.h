// The printed reports as files: the printer stream in the run's .prn file,
// and each report that went into it also as a PDF page of the paper set in
// the printer, keihi-YYYYMMDD-HHMMSS-N.pdf beside it (N counting the reports
// of that .prn file from 1; -2, -3 ... after N when the name is taken). A
// report source names them after the estimate's file instead and gives a
// CSV row's PDF its line (koku30-YYYYMMDD-HHMMSS-L12.pdf); the PDF's title
// is the project name, its subject the source. Kept reports can also go
// into one PDF of them all, a page each in the order printed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printing/paper_size.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/printer_sink.h"
#include "platform/printing/prn_file_sink.h"

// Writes reports (one, or all of a run) as the pages of a new PDF file;
// false and the reason on failure.
using PdfWriter = std::function<bool(const std::string& path, std::span<const PdfPage> pages,
                                     const PdfMetadata& metadata, std::string* error)>;

// A report's PDF made ahead, on another thread: its bytes, or why not.
struct RenderedPdf {
  bool made = false;
  std::string pdf;
  std::string error;
};

class ReportFilesSink : public PrinterSink {
 public:
  // The .prn sink must outlive this one; gridFor gives each PDF page its
  // grid by its paper; writePdf defaults to writeReportPdf of the PDF
  // module beside the program (writeReportPdfThroughModule).
  ReportFilesSink(PrnFileSink& prn, PdfGridFor gridFor, PdfWriter writePdf = {});
  // Waits for the PDF module's loading, should it be under way.
  ~ReportFilesSink() override;
  ReportFilesSink(const ReportFilesSink&) = delete;
  ReportFilesSink& operator=(const ReportFilesSink&) = delete;

  void write(std::string_view bytes) override;
  void finishReport() override;
  void setPaper(PaperSize paper) override { paper_ = paper; }
  void setReportSource(const ReportSource& source) override;
  void setReportTitle(const std::string& projectName) override { title_ = projectName; }
  // Keeps every report written from now on for writeCombinedPdf.
  void keepReports() { keeping_ = true; }
  // The kept reports drawn into this document as each is written, instead
  // of held until writeCombinedPdf, which then only finishes it.
  void combineInto(std::unique_ptr<PdfStream> document) { combined_ = std::move(document); }
  // The next report's PDF as made ahead: its file gets these bytes, under
  // the name and with the refusals the report would have had.
  void setRenderedPdf(RenderedPdf rendered) { rendered_ = std::move(rendered); }
  // Writes the kept reports as one PDF beside the first one's .prn file,
  // named as that file with .pdf (never over another); the status line of
  // it, empty when no report was kept.
  std::string writeCombinedPdf();
  // Starts loading the PDF module, when it is the writer.
  void prepareReport(bool warmUp) override;
  std::string statusLine() const override { return status_; }
  // Whether the last finished report went into the .prn file and its PDF.
  bool lastReportWritten() const { return lastWritten_; }

 private:
  // Writes the report under path, or under its -2, -3 ... form when path is
  // taken; what the status line adds: the PDF's name, or why there is none.
  std::string writePdf(const std::string& path, std::span<const PdfPage> pages,
                       const PdfMetadata& metadata);
  // The same with what writes the file at a name.
  std::string writePdfAs(
      const std::string& path,
      const std::function<bool(const std::string& path, std::string* error)>& write);
  // Adds the finished report to the kept ones, or to the combined document.
  void keepReport();

  PrnFileSink& prn_;
  PdfGridFor gridFor_;
  PdfWriter writePdf_;
  bool writesThroughModule_;
  PaperSize paper_ = PaperSize::B4Portrait;
  std::string report_;   // the bytes of the report under way
  std::string prnPath_;  // the .prn file the counted reports went into
  int reports_ = 0;      // reports in that file
  ReportSource source_;
  std::string title_;
  bool keeping_ = false;
  std::vector<std::pair<PaperSize, std::string>> kept_;
  std::unique_ptr<PdfStream> combined_;
  std::size_t combinedReports_ = 0;
  std::string combinedError_;  // why the combined document was lost
  std::optional<RenderedPdf> rendered_;
  std::string firstPrnPath_;  // of the first kept report
  std::string firstSubject_;
  std::string status_;
  bool lastWritten_ = false;
};
