#include "app/estimate_inputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

#include "estimate_file/calculate_document.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/estimate_file.h"
#include "estimate_file/estimate_toml.h"
#include "platform/system/failure_reason.h"
#include "platform/text/shown_text.h"

namespace {

// Whether the name ends in the suffix, in any case.
bool hasSuffix(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  std::string tail(name.substr(name.size() - suffix.size()));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == suffix;
}

// An Excel workbook given for its sheet: said plainly rather than read as
// an estimate file that is not one.
bool isWorkbookName(std::string_view name) {
  return hasSuffix(name, ".xlsx") || hasSuffix(name, ".xlsm") || hasSuffix(name, ".xls");
}

class InputReader {
 public:
  // One of the two handlers, the other null: each estimate goes straight
  // to its caller's handler, with no handler of our own in between.
  InputReader(const EstimateHandler* onEstimate, const OriginHandler* onOrigin, InputTally* tally,
              const RefusalHandler& onRefusal, const std::function<void()>& beforeRefusal)
      : onEstimate_(onEstimate),
        onOrigin_(onOrigin),
        onRefusal_(onRefusal),
        beforeRefusal_(beforeRefusal),
        tally_(tally) {}

  bool stopped() const { return stopped_; }

  void workbook(const std::string& path) {
    refuse(path, {0, "", "Excel のブックは読めません。CSV で保存して渡してください"});
    tally_->unreadable = true;
  }

  // A file that cannot be read at all (missing, not a file, too large, not
  // to be read) ends the command with status 2, as a CSV file does; one
  // whose content is refused counts as one refused estimate.
  void estimateFile(const std::string& path) {
    Refusal error;
    bool missing = false;
    if (!readEstimateText(path, &text_, &missing, &error.reason) || missing) {
      if (missing) error.reason = readFailureReason(ENOENT);
      refuse(path, error);
      tally_->unreadable = true;
      return;
    }
    resetEstimateDocument(work_);
    if (!parseEstimateToml(text_, &work_, &error)) {
      refuse(path, error);
      ++tally_->refused;
      return;
    }
    origin_ = {path, 0};
    take(shownText(path), path, 0, work_);
  }

  void csvFile(const std::string& path) {
    const bool standardInput = path == "-";
    const int fd = openCsvInput(path);
    if (fd < 0) {
      refuse(path, {0, "", readFailureReason(errno)});
      tally_->unreadable = true;
      return;
    }
    const std::string name = csvSourceName(path);
    source_ = name;
    source_ += ':';
    const std::size_t prefix = source_.size();
    long shownLine = 0;  // the line whose digits end source_; 0 for none yet
    Refusal error;
    const bool read = readEstimateCsv(
        fd,
        [&](const CsvRow& row) {
          if (stopped_) return;
          setLine(prefix, shownLine, row.line);
          shownLine = row.line;
          if (row.document == nullptr) {
            refuse(name, *row.refusal);
            ++tally_->refused;
            return;
          }
          origin_ = {path, row.line};
          take(source_, name, row.line, *row.document);
        },
        &error);
    if (!standardInput) ::close(fd);
    if (!read) {
      refuse(standardInput ? "stdin" : path, error);
      tally_->unreadable = true;
    }
  }

 private:
  void refuse(std::string_view source, const Refusal& refusal) {
    if (beforeRefusal_) beforeRefusal_();
    reportRefusal(source, refusal);
    if (onRefusal_) onRefusal_(source, refusal);
  }

  // Ends source_ after its first prefix bytes with the line's digits. A row
  // of one line follows the one before it: its digits are those before, one
  // added in place, with no conversion.
  void setLine(std::size_t prefix, long shownLine, long line) {
    if (shownLine <= 0 || line != shownLine + 1) {
      source_.resize(prefix);
      appendLine(line);
      return;
    }
    for (std::size_t at = source_.size(); at-- > prefix;) {
      if (source_[at] != '9') {
        ++source_[at];
        return;
      }
      source_[at] = '0';
    }
    source_.insert(prefix, 1, '1');  // all nines: one digit more
  }

  void appendLine(long line) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, line);
    source_.append(digits, end.ptr);
  }

  // The reader's document is calculated in place. The source is the
  // record's; a refusal names the input and the line (0 for a whole file).
  void take(std::string_view source, std::string_view name, long line, EstimateDocument& document) {
    // A refusal is set whole when there is one: the reader's own is reused.
    if (!calculateDocument(document, &refusal_)) {
      refusal_.line = line;
      refuse(name, refusal_);
      ++tally_->refused;
      return;
    }
    const bool goOn = onOrigin_ != nullptr ? (*onOrigin_)(origin_, source, document)
                                           : (*onEstimate_)(source, document);
    if (!goOn) stopped_ = true;
  }

  const EstimateHandler* onEstimate_;
  const OriginHandler* onOrigin_;
  EstimateOrigin origin_;
  const RefusalHandler& onRefusal_;
  const std::function<void()>& beforeRefusal_;
  bool stopped_ = false;
  InputTally* tally_;
  Refusal refusal_;
  EstimateDocument work_;
  std::string text_;
  std::string source_;
};

void readAll(InputReader& reader, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (reader.stopped()) break;
    if (isCsvInputName(file)) {
      reader.csvFile(file);
    } else if (isWorkbookName(file)) {
      reader.workbook(file);
    } else {
      reader.estimateFile(file);
    }
  }
}

}  // namespace

void forEachEstimate(const std::vector<std::string>& files, const EstimateHandler& onEstimate,
                     InputTally* tally, const RefusalHandler& onRefusal) {
  const std::function<void()> nothingBefore;  // the reader holds a reference: it outlives it
  InputReader reader(&onEstimate, nullptr, tally, onRefusal, nothingBefore);
  readAll(reader, files);
}

void forEachEstimateWithOrigin(const std::vector<std::string>& files,
                               const OriginHandler& onEstimate, InputTally* tally,
                               const RefusalHandler& onRefusal,
                               const std::function<void()>& beforeRefusal) {
  InputReader reader(nullptr, &onEstimate, tally, onRefusal, beforeRefusal);
  readAll(reader, files);
}

bool isCsvInputName(std::string_view name) { return name == "-" || hasSuffix(name, ".csv"); }

int openCsvInput(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Read once from start to end: the kernel may read ahead the more.
  if (fd >= 0) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

std::string csvSourceName(const std::string& path) {
  return path == "-" ? std::string("stdin") : shownText(path);
}

void reportRefusal(std::string_view source, const Refusal& refusal) {
  const std::string line = refusalLine(source, refusal);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string refusalLine(std::string_view source, const Refusal& refusal) {
  const std::string text = formatRefusal(source, refusal);
  // A file name, a key or a header cell may hold any byte: none reaches
  // the terminal as a command or forges a line of its own.
  std::string line = "keihi: " + shownText(text);
  line += '\n';
  return line;
}

int inputExitStatus(const InputTally& tally, bool otherFailure) {
  if (tally.unreadable) return 2;
  return tally.refused > 0 || otherFailure ? 1 : 0;
}
