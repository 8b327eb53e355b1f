#include "app/calc_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "app/estimate_inputs.h"
#include "app/output_buffer.h"
#include "app/output_file.h"
#include "app/parallel_estimates.h"
#include "platform/system/ending_signals.h"
#include "platform/system/failure_reason.h"
#include "platform/text/sjis.h"
#include "records/results_csv.h"
#include "records/results_json.h"
#include "records/results_workbook.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

HeadingLanguage headingLanguage(const CommandLine& line, HeadingLanguage byDefault) {
  switch (line.heading) {
    case HeadingChoice::English:
      return HeadingLanguage::English;
    case HeadingChoice::Japanese:
      return HeadingLanguage::Japanese;
    case HeadingChoice::Default:
      break;
  }
  return byDefault;
}

// Whether the records may be placed into fd by the workers: a regular file
// not open for appending, and not the file of standard error, whose
// refusals go in at the descriptor's offset between the records. Anything
// else is written as it comes, in the same calls as on one thread.
bool mayPlaceRecords(int fd) {
  struct stat output {};
  struct stat errors {};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &output) != 0 || !S_ISREG(output.st_mode) || flags < 0 || (flags & O_APPEND) != 0) {
    return false;
  }
  return fstat(STDERR_FILENO, &errors) != 0 || output.st_dev != errors.st_dev ||
         output.st_ino != errors.st_ino;
}

// The CSV or JSON records, to fd.
int writeTextRecords(const CommandLine& line, int fd, bool* outputFailed, int* outputError) {
  OutputBuffer out(fd);
  const bool json = line.format == ResultsFormat::Json;
  const CsvEncoding encoding =
      line.encoding == OutputEncoding::Cp932 ? CsvEncoding::Cp932 : CsvEncoding::Utf8;
  if (!json) {
    if (line.encoding == OutputEncoding::Utf8Bom) out.text() += kByteOrderMark;
    std::string header;
    appendResultsCsvHeader(header, headingLanguage(line, HeadingLanguage::English));
    // The headings are all in code page 932.
    out.text() += encoding == CsvEncoding::Cp932 ? encodeSjis(header).value_or(header) : header;
  }

  InputTally tally;
  const int jobs = line.jobs > 0 ? line.jobs : usableCpus();
  RecordsPlacement placement;
  placement.fd = fd;
  placement.flush = [&] { return out.flush(); };
  if (jobs > 1) {
    formatEachEstimate(
        line.files, jobs,
        [&](std::string& records, std::string_view source, const EstimateDocument& document) {
          if (json) {
            appendResultsJson(records, source, document);
          } else {
            appendResultsCsvRecord(records, source, document, encoding);
          }
        },
        [&](std::string_view records) {
          out.append(records);
          if (const int signal = pendingEndingSignal()) endBySignal(signal);
          return out.error() == 0;
        },
        &tally, {}, {}, mayPlaceRecords(fd) ? &placement : nullptr);
  } else {
    forEachEstimate(
        line.files,
        [&](std::string_view source, const EstimateDocument& document) {
          if (json) {
            appendResultsJson(out.text(), source, document);
          } else {
            appendResultsCsvRecord(out.text(), source, document, encoding);
          }
          out.flushIfFull();
          if (const int signal = pendingEndingSignal()) endBySignal(signal);
          // Once the output has failed (a closed pipe) nothing more can go.
          return out.error() == 0;
        },
        &tally);
  }
  if (fd == STDOUT_FILENO) {
    *outputFailed = !flushStandardOutput(out);
    if (!*outputFailed && placement.error != 0) {
      std::fputs(standardOutputFailure(placement.error).c_str(), stderr);
      *outputFailed = true;
    }
  } else {
    *outputFailed = !out.flush() || placement.error != 0;
    *outputError = out.error() != 0 ? out.error() : placement.error;
  }
  return inputExitStatus(tally, *outputFailed);
}

// The workbook at path, the temporary that the caller renames into place.
// The rows are made and compressed by the workers that read and calculate,
// and only taken in order here.
int writeXlsxRecords(const CommandLine& line, const std::string& path,
                     const std::string& scratchFolder, HeadingLanguage language, bool* written,
                     std::string* reason) {
  ResultsWorkbook workbook;
  if (!workbook.open(path, scratchFolder, language, reason)) {
    *written = false;
    return 1;
  }
  InputTally tally;
  const RefusalHandler refusal = [&](std::string_view source, const Refusal& why) {
    workbook.addRefusal(refusalPlace(source, why), refusalWords(why));
  };
  // The CSV inputs in the same pieces whatever the jobs, each compressed
  // by the worker that made its rows.
  formatEachEstimate(
      line.files, line.jobs > 0 ? line.jobs : usableCpus(),
      [&](std::string& rows, std::string_view source, const EstimateDocument& document) {
        workbook.appendRows(rows, source, document);
      },
      [&](std::string_view rows) {
        workbook.addRows(rows);
        if (const int signal = pendingEndingSignal()) endBySignal(signal);
        return true;
      },
      &tally, refusal,
      [&](std::string& records, std::vector<std::size_t>& recordEnds) {
        workbook.finishPiece(records, recordEnds);
      });
  *written = workbook.close(reason);
  return inputExitStatus(tally, !*written);
}

}  // namespace

int runCalcCommand(const CommandLine& line) {
  const bool toFile = !line.output.empty() && line.output != "-";
  if (!toFile) {
    bool failed = false;
    int error = 0;
    return writeTextRecords(line, STDOUT_FILENO, &failed, &error);
  }
  return writeOutputFile(line.output, [&](ReplacingFile& file, bool* written, std::string* reason) {
    if (line.format == ResultsFormat::Xlsx) {
      return writeXlsxRecords(line, file.temporaryPath(), file.temporaryFolder(),
                              headingLanguage(line, HeadingLanguage::Japanese), written, reason);
    }
    bool failed = false;
    int error = 0;
    const int status = writeTextRecords(line, file.fd(), &failed, &error);
    *written = !failed;
    if (failed) *reason = failureReason(error);
    return status;
  });
}
