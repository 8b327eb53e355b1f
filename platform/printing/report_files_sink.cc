/*
 * Passes printer bytes on to the .prn sink while holding a copy, and turns that copy into a PDF
 * when the report ends. finishReport settles the .prn file first and makes a PDF only if the
 * report went into it. Single and combined PDFs alike get their names through writePdfAs. A kept
 * report waits in kept_, or is drawn at once when combined_ is set, until writeCombinedPdf. Paper,
 * title and source are read at the report's end, so they must be set by then.
 */
#include "platform/printing/report_files_sink.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/printing/pdf_module_loader.h"
#include "platform/printing/report_pdf_path.h"
#include "platform/system/failure_reason.h"
#include "platform/system/new_file.h"
#include "platform/system/path_parts.h"

namespace {

// How many names one report's PDF may try, as for the .prn file.
constexpr int kMaxPdfSuffix = 999;

// "keihi-20261220-221500-1.pdf", then "keihi-20261220-221500-1-2.pdf" ...
std::string pdfPathWithSuffix(const std::string& path, int suffix) {
  // path must end in .pdf, since its last four bytes are cut unchecked.
  if (suffix == 1) return path;
  constexpr std::string_view kPdf = ".pdf";
  return path.substr(0, path.size() - kPdf.size()) + "-" + std::to_string(suffix) +
         std::string(kPdf);
}

// Anything under the name, a link to nowhere included.
bool nameTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// writesThroughModule_ is declared after writePdf_ and so tests the member already filled; the
// moved-from parameter would tell nothing.
ReportFilesSink::ReportFilesSink(PrnFileSink& prn, PdfGridFor gridFor, PdfWriter writePdf)
    : prn_(prn),
      gridFor_(gridFor),
      writePdf_(std::move(writePdf)),
      writesThroughModule_(!writePdf_) {
  if (writesThroughModule_) writePdf_ = writeReportsPdfThroughModule;
}

ReportFilesSink::~ReportFilesSink() {
  if (writesThroughModule_) finishPdfModuleLoading();
}

void ReportFilesSink::prepareReport(bool warmUp) {
  if (writesThroughModule_) preparePdfModule(warmUp, gridFor_);
}

void ReportFilesSink::write(std::string_view bytes) {
  prn_.write(bytes);
  report_ += bytes;
}

void ReportFilesSink::setReportSource(const ReportSource& source) {
  source_ = source;
  prn_.setStem(source.stem);
}

void ReportFilesSink::finishReport() {
  prn_.finishReport();
  status_ = prn_.statusLine();
  lastWritten_ = false;
  // A report that did not reach the .prn file was not printed: no PDF either.
  if (prn_.lastReportWritten()) {
    // Another .prn path restarts the numbering, so the first report in it counts as 1 even late in
    // a run.
    if (prn_.filePath() != prnPath_) {
      prnPath_ = prn_.filePath();
      reports_ = 0;
    }
    ++reports_;
    const std::string path = source_.pdfTag.empty() ? reportPdfPath(prnPath_, reports_)
                                                    : reportPdfPath(prnPath_, source_.pdfTag);
    if (rendered_) {
      const RenderedPdf& rendered = *rendered_;
      status_ += writePdfAs(path, [&rendered](const std::string& candidate, std::string* error) {
        // Failing before a file is made leaves the candidate free, so writePdfAs stops at once and
        // shows this error.
        if (!rendered.made) {
          *error = rendered.error;
          return false;
        }
        return writeNewFile(candidate, rendered.pdf, error);
      });
    } else {
      const PdfPage page{paper_, gridFor_(paper_), report_};
      status_ += writePdf(path, std::span(&page, 1), {title_, source_.subject});
    }
    if (keeping_) keepReport();
  }
  // Dropped even when the .prn file refused the report, or the next report would get this one's
  // PDF and bytes.
  rendered_.reset();
  report_.clear();
}

void ReportFilesSink::keepReport() {
  // Both are tested because kept_ stays empty while reports are drawn into combined_.
  if (kept_.empty() && combinedReports_ == 0) {
    firstPrnPath_ = prnPath_;
    firstSubject_ = source_.subject;
  }
  if (!combined_) {
    kept_.emplace_back(paper_, report_);
    return;
  }
  // Counted even after the document is lost, so that writeCombinedPdf reports the error instead of
  // returning an empty line.
  ++combinedReports_;
  // A document that could not take a page is lost: writeCombinedPdf says why.
  if (combinedError_.empty()) {
    const PdfPage page{paper_, gridFor_(paper_), report_};
    combined_->add(page, &combinedError_);
  }
}

std::string ReportFilesSink::writeCombinedPdf() {
  const std::size_t count = combined_ ? combinedReports_ : kept_.size();
  if (count == 0) return "";
  constexpr std::string_view kPrn = ".prn";
  std::string path = firstPrnPath_;
  if (path.ends_with(kPrn)) path.resize(path.size() - kPrn.size());
  std::string stem = baseNameOf(path);
  PdfMetadata metadata{stem, firstSubject_};
  // Three kept reports give the first one's subject followed by ほか2件.
  if (count > 1) metadata.subject += " ほか" + std::to_string(count - 1) + "件";
  // writePdfAs sets lastWritten_ on success; putting the old value back keeps lastReportWritten
  // about the last single report.
  const bool lastWritten = lastWritten_;
  std::string written;
  if (combined_) {
    std::string pdf;
    std::string error = combinedError_;
    const bool made = error.empty() && combined_->finish(metadata, &pdf, &error);
    // With the document gone and the count at zero, reports kept later go to kept_ and note a new
    // first path.
    combined_.reset();
    combinedReports_ = 0;
    combinedError_.clear();
    written = writePdfAs(path + ".pdf", [&](const std::string& candidate, std::string* reason) {
      if (!made) {
        *reason = error;
        return false;
      }
      return writeNewFile(candidate, pdf, reason);
    });
  } else {
    std::vector<PdfPage> pages;
    pages.reserve(kept_.size());
    for (const auto& [paper, bytes] : kept_) pages.push_back({paper, gridFor_(paper), bytes});
    written = writePdf(path + ".pdf", pages, metadata);
    kept_.clear();
  }
  lastWritten_ = lastWritten;
  // writePdf says "、NAME" or "（PDFなし: reason）".
  if (written.starts_with("、"))
    return "    まとめたPDF: " + written.substr(std::string_view("、").size());
  // Strips the wrapping that writePdfAs puts round the reason, so the two wordings must change
  // together.
  return "    まとめたPDFなし: " +
         written.substr(std::string_view("（PDFなし: ").size(),
                        written.size() - std::string_view("（PDFなし: ").size() -
                            std::string_view("）").size());
}

std::string ReportFilesSink::writePdf(const std::string& path, std::span<const PdfPage> pages,
                                      const PdfMetadata& metadata) {
  return writePdfAs(path, [&](const std::string& candidate, std::string* error) {
    return writePdf_(candidate, pages, metadata, error);
  });
}

std::string ReportFilesSink::writePdfAs(
    const std::string& path,
    const std::function<bool(const std::string& path, std::string* error)>& write) {
  // A name already taken (by a file of an earlier run, say) is passed over
  // as the .prn file's names are.
  std::string error = failureReason(EEXIST);
  // error starts as the EEXIST reason for the case that all 999 names are taken and write is never
  // called.
  for (int suffix = 1; suffix <= kMaxPdfSuffix; ++suffix) {
    const std::string candidate = pdfPathWithSuffix(path, suffix);
    if (nameTaken(candidate)) continue;
    if (write(candidate, &error)) {
      lastWritten_ = true;
      return "、" + baseNameOf(candidate);
    }
    // Taken while the page was made: the next name. Any other failure
    // would fail again.
    if (!nameTaken(candidate)) break;
  }
  return "（PDFなし: " + error + "）";
}
