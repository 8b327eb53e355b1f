#include "app/parallel_estimates.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "estimate_file/calculate_document.h"
#include "estimate_file/estimate_csv.h"
#include "platform/system/ending_signals.h"
#include "platform/system/failure_reason.h"
#include "platform/system/fault_signals.h"
#include "platform/text/shown_text.h"

namespace {

// Large enough that a piece's handing over costs little beside its rows,
// small enough that every worker has pieces on a file of a few megabytes.
constexpr std::size_t kPieceSize = std::size_t{256} * 1024;

// What one piece gave: its records, its refusals' lines, and whether the
// input was refused in it (the rest of the input is then not read).
struct PieceResult {
  std::string records;
  std::vector<std::size_t> recordEnds;  // where each record ends in records
  std::string refusals;
  long refused = 0;
  bool inputRefused = false;
  Refusal error;
};

// The rows of one piece, read, calculated and formatted. A record's source
// is "NAME:LINE"; a refusal names the input and carries its row's line.
PieceResult readPiece(const EstimateCsvPieces& readers, const CsvPiece& piece,
                      std::string_view name, const EstimateFormatter& format, bool first,
                      EstimateCsvPieces* firstReaders) {
  PieceResult result;
  std::string source(name);
  source += ':';
  const std::size_t prefix = source.size();
  Refusal refusal;
  const auto onRow = [&](const CsvRow& row) {
    if (row.document == nullptr) {
      result.refusals += refusalLine(name, *row.refusal);
      ++result.refused;
      return;
    }
    refusal = {};
    if (!calculateDocument(*row.document, &refusal)) {
      refusal.line = row.line;
      result.refusals += refusalLine(name, refusal);
      ++result.refused;
      return;
    }
    source.resize(prefix);
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, row.line);
    source.append(digits, end.ptr);
    format(result.records, source, *row.document);
    result.recordEnds.push_back(result.records.size());
  };
  const bool read = first ? firstReaders->readFirst(piece, onRow, &result.error)
                          : readers.readLater(piece, onRow, &result.error);
  result.inputRefused = !read;
  return result;
}

// Worker threads that read the pieces of one CSV input; the results are
// taken back in input order.
class PieceWorkers {
 public:
  PieceWorkers(int jobs, const EstimateCsvPieces& readers, std::string name,
               const EstimateFormatter& format)
      : readers_(readers),
        name_(std::move(name)),
        format_(format),
        limit_(static_cast<std::size_t>(jobs) * 2) {
    // The workers take no ending signal: it comes to the writing thread,
    // which lets it end the run between two writes. A fault's signal cannot
    // be held off.
    sigset_t all, previous;
    sigfillset(&all);
    for (const int signal : kFaultSignals) sigdelset(&all, signal);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    for (int i = 0; i < jobs; ++i) threads_.emplace_back([this] { work(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~PieceWorkers() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
      todo_.clear();  // a run that stopped reads no more
    }
    workCame_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  PieceWorkers(const PieceWorkers&) = delete;
  PieceWorkers& operator=(const PieceWorkers&) = delete;

  // Whether as many pieces as the bound allows are under way or waiting to
  // be taken: the caller takes results before it adds more, so that memory
  // stays a few pieces a worker whatever the input's size.
  bool full() {
    const std::lock_guard lock(mutex_);
    return inFlight_ >= limit_;
  }

  void add(CsvPiece&& piece) {
    {
      const std::lock_guard lock(mutex_);
      ++inFlight_;
      todo_.push_back(std::move(piece));
    }
    workCame_.notify_one();
  }

  // The next piece's result in input order, if it is done (or once it is,
  // with wait).
  bool next(long index, bool wait, PieceResult* result) {
    std::unique_lock lock(mutex_);
    if (wait) doneCame_.wait(lock, [&] { return done_.count(index) != 0; });
    const auto found = done_.find(index);
    if (found == done_.end()) return false;
    *result = std::move(found->second);
    done_.erase(found);
    --inFlight_;
    return true;
  }

 private:
  void work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      workCame_.wait(lock, [&] { return closing_ || !todo_.empty(); });
      if (todo_.empty()) return;
      CsvPiece piece = std::move(todo_.front());
      todo_.pop_front();
      lock.unlock();
      PieceResult result = readPiece(readers_, piece, name_, format_, false, nullptr);
      lock.lock();
      done_.emplace(piece.index, std::move(result));
      lock.unlock();
      doneCame_.notify_all();
    }
  }

  const EstimateCsvPieces& readers_;
  const std::string name_;
  const EstimateFormatter& format_;
  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable workCame_, doneCame_;
  std::deque<CsvPiece> todo_;
  std::map<long, PieceResult> done_;
  std::size_t inFlight_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

class ParallelReader {
 public:
  ParallelReader(int jobs, const EstimateFormatter& format, const RecordsWriter& write,
                 InputTally* tally)
      : jobs_(jobs), format_(format), write_(write), tally_(tally) {}

  bool stopped() const { return stopped_; }

  // An estimate file (or a workbook refused) as forEachEstimate has it.
  void oneFile(const std::string& path) {
    std::string records;
    forEachEstimate(
        {path},
        [&](std::string_view source, const EstimateDocument& document) {
          records.clear();
          format_(records, source, document);
          if (!write_(records)) stopped_ = true;
          return !stopped_;
        },
        tally_);
  }

  void csvFile(const std::string& path) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      reportRefusal(path, {0, "", readFailureReason(errno)});
      tally_->unreadable = true;
      return;
    }
    const std::string name = standardInput ? std::string("stdin") : shownText(path);
    EstimateCsvPieces readers;
    std::optional<PieceWorkers> workers;
    long nextOut = 0;
    bool inputRefused = false;
    Refusal inputError;
    // The results in order, as far as they are done (all, with wait).
    const auto drain = [&](bool wait) {
      PieceResult result;
      while (!stopped_ && !inputRefused && workers && workers->next(nextOut, wait, &result)) {
        ++nextOut;
        take(result, &inputRefused, &inputError);
        if (wait && nextOut == piecesIn_) break;
      }
    };
    piecesIn_ = 0;
    Refusal error;
    const bool read = splitEstimateCsv(
        fd, kPieceSize,
        [&](CsvPiece&& piece) {
          ++piecesIn_;
          if (piece.index == 0) {
            // The header's piece first, here: the others' readers need it.
            PieceResult result = readPiece(readers, piece, name, format_, true, &readers);
            nextOut = 1;
            take(result, &inputRefused, &inputError);
            if (!stopped_ && !inputRefused) workers.emplace(jobs_, readers, name, format_);
          } else {
            PieceResult result;
            while (!stopped_ && !inputRefused && workers->full() &&
                   workers->next(nextOut, true, &result)) {
              ++nextOut;
              take(result, &inputRefused, &inputError);
            }
            if (!stopped_ && !inputRefused) workers->add(std::move(piece));
            drain(false);
          }
          return !stopped_ && !inputRefused;
        },
        &error);
    while (!stopped_ && !inputRefused && workers && nextOut < piecesIn_) drain(true);
    workers.reset();
    if (!standardInput) ::close(fd);
    if (inputRefused || !read) {
      if (!stopped_) {
        reportRefusal(standardInput ? "stdin" : path, inputRefused ? inputError : error);
      }
      tally_->unreadable = true;
    }
  }

 private:
  void take(PieceResult& result, bool* inputRefused, Refusal* inputError) {
    if (!result.refusals.empty()) {
      std::fwrite(result.refusals.data(), 1, result.refusals.size(), stderr);
    }
    tally_->refused += result.refused;
    // Record by record, as one thread hands them over, so that the writes
    // and the moments a signal may end the run between them are the same.
    std::size_t start = 0;
    for (const std::size_t end : result.recordEnds) {
      if (!write_(std::string_view(result.records).substr(start, end - start))) {
        stopped_ = true;
        break;
      }
      start = end;
    }
    if (result.inputRefused) {
      *inputRefused = true;
      *inputError = std::move(result.error);
    }
  }

  const int jobs_;
  const EstimateFormatter& format_;
  const RecordsWriter& write_;
  InputTally* tally_;
  bool stopped_ = false;
  long piecesIn_ = 0;
};

}  // namespace

int usableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

void formatEachEstimate(const std::vector<std::string>& files, int jobs,
                        const EstimateFormatter& format, const RecordsWriter& write,
                        InputTally* tally) {
  if (jobs <= 1) {
    std::string records;
    forEachEstimate(
        files,
        [&](std::string_view source, const EstimateDocument& document) {
          records.clear();
          format(records, source, document);
          return write(records);
        },
        tally);
    return;
  }
  ParallelReader reader(jobs, format, write, tally);
  for (const std::string& file : files) {
    if (reader.stopped()) break;
    if (isCsvInputName(file)) {
      reader.csvFile(file);
    } else {
      reader.oneFile(file);
    }
  }
}
