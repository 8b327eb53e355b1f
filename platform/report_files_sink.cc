/*
 * Sends each report's bytes to the .prn sink and keeps a copy, from which finishReport makes a
 * numbered PDF once the .prn file has taken the report.
 */
#include "platform/report_files_sink.h"

#include <utility>

#include "platform/pdf_report.h"

namespace {

std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReportFilesSink::ReportFilesSink(PrnFileSink& prn, PdfWriter writePdf)
    : prn_(prn), writePdf_(writePdf ? std::move(writePdf) : PdfWriter(writeReportPdf)) {}

void ReportFilesSink::write(std::string_view bytes) {
  prn_.write(bytes);
  report_ += bytes;
}

void ReportFilesSink::finishReport() {
  prn_.finishReport();
  status_ = prn_.statusLine();
  // A report that did not reach the .prn file was not printed: no PDF either.
  if (prn_.lastReportWritten()) {
    // Another .prn file starts its own count, so its first PDF ends in -1.
    if (prn_.filePath() != prnPath_) {
      prnPath_ = prn_.filePath();
      reports_ = 0;
    }
    ++reports_;
    const std::string pdfPath = reportPdfPath(prnPath_, reports_);
    std::string error;
    if (writePdf_(pdfPath, paper_, report_, &error)) {
      status_ += "、" + baseName(pdfPath);
    } else {
      status_ += "（PDFは作成できません: " + error + "）";
    }
  }
  // Cleared after a failure too, or the next PDF would begin with these bytes.
  report_.clear();
}
