#include "app/compare_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/estimate_inputs.h"
#include "app/output_buffer.h"
#include "app/output_file.h"
#include "compare/comparison.h"
#include "compare/comparison_records.h"
#include "compare/comparison_text.h"
#include "compare/comparison_workbook.h"
#include "output/report_page.h"
#include "platform/printing/pdf_document.h"
#include "platform/printing/pdf_module_loader.h"
#include "platform/printing/prn_file_sink.h"
#include "platform/printing/report_pdf_path.h"
#include "platform/system/ending_signals.h"
#include "platform/system/failure_reason.h"

namespace {

// One side of the comparison: an estimate file, or one row of a CSV file
// named FILE.csv:LINE (the line where the row starts, as records name it).
struct Side {
  std::string file;
  long line = 0;  // 0: the whole file is the estimate
};

Side sideOf(const std::string& operand) {
  const std::size_t colon = operand.rfind(':');
  if (colon == std::string::npos || colon + 1 == operand.size()) return {operand};
  const std::string_view digits = std::string_view(operand).substr(colon + 1);
  long line = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), line);
  if (ec != std::errc() || end != digits.data() + digits.size() || line < 2) return {operand};
  return {operand.substr(0, colon), line};
}

// The calculated estimate of one side, with its source as the records name
// it; nullopt after its refusal went to standard error.
struct Read {
  std::string source;
  EstimateDocument document;
};

std::optional<Read> readSide(const Side& side, InputTally* tally) {
  std::optional<Read> found;
  const std::string wanted = ":" + std::to_string(side.line);
  forEachEstimate(
      {side.file},
      [&](std::string_view source, const EstimateDocument& document) {
        if (side.line != 0 && !source.ends_with(wanted)) return true;
        found = Read{std::string(source), document};
        return false;
      },
      tally);
  if (!found && side.line != 0 && tally->refused == 0 && !tally->unreadable) {
    reportRefusal(side.file, {side.line, "", "その行に見積がありません"});
    ++tally->refused;
  }
  return found;
}

// Anything under the name, a link to nowhere included.
bool nameTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Named as the report files are, after the AFTER estimate's file:
// "変更-20261221-093000-compare.pdf", then -2, -3 ... before .pdf.
std::string comparePdfName(const LocalTime& time, std::string_view stem, int suffix) {
  std::string name = prnFileName(time, 1, stem);
  name.resize(name.size() - 4);  // ".prn"
  name += "-compare";
  if (suffix > 1) name += "-" + std::to_string(suffix);
  return name + ".pdf";
}

// The status line of a page not written, as a report's says it.
std::string failedStatus(const std::string& name, const std::string& reason) {
  std::string line = "    印刷できませんでした: ";
  line += name;
  line += "（";
  line += reason;
  line += "）";
  return line;
}

// Writes the page as a new PDF in the current folder; the status line.
bool writeComparePdf(const Comparison& comparison, const std::string& afterFile, PaperSize paper,
                     std::string* status) {
  const std::string page = comparisonPage(comparison);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const LocalTime time{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  const std::string stem = reportStem(afterFile);
  const PdfPage pages[] = {{paper, reportPdfGrid(paper), page}};
  const PdfMetadata metadata{stem + " 増減表",
                             comparison.beforeSource + " → " + comparison.afterSource};
  // A name already taken is passed over, as the report files' names are;
  // one taken while the page was made too. Any other failure would fail again.
  std::string error = failureReason(EEXIST);
  constexpr int kMaxSuffix = 999;
  for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
    const std::string name = comparePdfName(time, stem, suffix);
    if (nameTaken(name)) continue;
    // A signal that would end the run waits until the file is whole or gone.
    const EndingSignalHold hold;
    if (writeReportsPdfThroughModule(name, pages, metadata, &error)) {
      *status = "    印刷先: " + name;
      return true;
    }
    if (!nameTaken(name)) {
      *status = failedStatus(name, error);
      return false;
    }
  }
  *status = failedStatus(comparePdfName(time, stem, 1), error);
  return false;
}

// The comparison as text, CSV or JSON.
std::string comparisonRecords(const Comparison& comparison, ResultsFormat format) {
  switch (format) {
    case ResultsFormat::Csv:
      return comparisonCsv(comparison);
    case ResultsFormat::Json:
      return comparisonJson(comparison);
    case ResultsFormat::Xlsx:  // written only to a file, above
    case ResultsFormat::Text:
      break;
  }
  return comparisonText(comparison);
}

}  // namespace

int runCompareCommand(const CommandLine& line) {
  InputTally tally;
  std::optional<Read> before = readSide(sideOf(line.files[0]), &tally);
  std::optional<Read> after = readSide(sideOf(line.files[1]), &tally);
  if (!before || !after) return inputExitStatus(tally, true);

  const Comparison comparison =
      compareEstimates(before->source, before->document, after->source, after->document);
  if (!line.pdf && !line.output.empty() && line.output != "-") {
    return writeOutputFile(line.output,
                           [&](ReplacingFile& file, bool* written, std::string* reason) {
                             if (line.format == ResultsFormat::Xlsx) {
                               *written = writeComparisonWorkbook(comparison, file.fd(), reason);
                             } else {
                               OutputBuffer out(file.fd());
                               out.text() += comparisonRecords(comparison, line.format);
                               *written = out.flush();
                               if (!*written) *reason = failureReason(out.error());
                             }
                             return inputExitStatus(tally, !*written);
                           });
  }
  OutputBuffer out(STDOUT_FILENO);
  bool failed = false;
  if (line.pdf) {
    catchEndingSignals(nullptr);
    const PaperSize paper =
        line.paperLayout.value_or(1) == 2 ? PaperSize::A4Landscape : PaperSize::B4Portrait;
    std::string status;
    failed = !writeComparePdf(comparison, sideOf(line.files[1]).file, paper, &status);
    out.text() += status + "\n";
    finishPdfModuleLoading();
  } else {
    out.text() += comparisonRecords(comparison, line.format);
  }
  return inputExitStatus(tally, !flushStandardOutput(out) || failed);
}
