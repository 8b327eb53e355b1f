#include "app/parallel_estimates.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "estimate_file/calculate_document.h"
#include "estimate_file/csv_cutter.h"
#include "estimate_file/estimate_csv.h"
#include "platform/system/ending_signals.h"
#include "platform/system/failure_reason.h"
#include "platform/system/fault_signals.h"
#include "platform/system/placed_file.h"
#include "platform/text/shown_text.h"

namespace {

// Large enough that a piece's handing over costs little beside its
// thousand rows or more, small enough that the ring's buffers stay in the
// processor's cache and every worker has pieces on a file of a megabyte
// (larger pieces were no faster, and took twice the memory).
constexpr std::size_t kPieceSize = std::size_t{64} * 1024;
// The header's piece, read before the workers start: small, so that they
// start soon.
constexpr std::size_t kFirstPieceSize = std::size_t{64} * 1024;
// The records go to the writer in runs of whole records about this long: a
// signal that ends the run then waits for no longer a write than on one
// thread, where the output goes in blocks of this size.
constexpr std::size_t kHandOverSize = std::size_t{64} * 1024;
// A finisher is also called whenever this many bytes of records came since
// its last call, so that records far larger than their rows (a workbook's
// XML) are not held whole.
constexpr std::size_t kFinishEvery = std::size_t{512} * 1024;

// What one piece gave: its records, its refusals (as lines and as data),
// and whether the input was refused in it (the rest of the input is then
// not read).
struct PieceResult {
  std::string records;                  // whole records, as the formatter wrote them
  std::vector<std::size_t> recordEnds;  // where each record ends in records
  std::string refusals;
  std::vector<Refusal> refusalList;
  long refused = 0;
  bool inputRefused = false;
  Refusal error;
};

// The rows of one piece, read, calculated and formatted into *result (its
// buffers kept). A record's source is "NAME:LINE"; a refusal names the
// input and carries its row's line.
void readPiece(const EstimateCsvPieces& readers, const CsvPiece& piece, std::string_view name,
               const EstimateFormatter& format, const PieceFinisher& finish,
               EstimateCsvPieces* firstReaders, PieceResult* result) {
  result->records.clear();
  result->recordEnds.clear();
  result->refusals.clear();
  result->refusalList.clear();
  result->refused = 0;
  result->error = {};
  std::string source(name);
  source += ':';
  const std::size_t prefix = source.size();
  Refusal refusal;
  std::size_t finished = 0;  // the records' size after the finisher's last call
  const auto onRow = [&](const CsvRow& row) {
    if (row.document == nullptr) {
      result->refusals += refusalLine(name, *row.refusal);
      result->refusalList.push_back(*row.refusal);
      ++result->refused;
      return;
    }
    refusal = {};
    if (!calculateDocument(*row.document, &refusal)) {
      refusal.line = row.line;
      result->refusals += refusalLine(name, refusal);
      result->refusalList.push_back(refusal);
      ++result->refused;
      return;
    }
    source.resize(prefix);
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, row.line);
    source.append(digits, end.ptr);
    format(result->records, source, *row.document);
    result->recordEnds.push_back(result->records.size());
    if (finish && result->records.size() - finished >= kFinishEvery) {
      finish(result->records, result->recordEnds);
      finished = result->records.size();
    }
  };
  const bool read = firstReaders != nullptr ? firstReaders->readFirst(piece, onRow, &result->error)
                                            : readers.readLater(piece, onRow, &result->error);
  result->inputRefused = !read;
  if (finish && result->records.size() > finished) finish(result->records, result->recordEnds);
}

// A piece and what it gave, in a ring of them: the buffers of both are
// kept from piece to piece, so that a run of any length allocates only at
// its start.
struct PieceSlot {
  CsvPiece piece;
  PieceResult result;
  bool done = false;  // result holds what piece gave (placing: and is in place)
  // Placing: the records are sized, and start at offset in the file.
  bool sized = false;
  std::uint64_t offset = 0;
};

// Worker threads that read the pieces of one CSV input in the ring's slots,
// taking them in input order; the caller fills a slot, adds it, and takes
// its result back once it is done.
class PieceWorkers {
 public:
  // With placed, each piece's records are put in place by a worker, at
  // the end of the pieces before it; the records before the second piece
  // end at sizedEnd.
  PieceWorkers(int jobs, std::vector<PieceSlot>& slots, const EstimateCsvPieces& readers,
               std::string_view name, const EstimateFormatter& format, const PieceFinisher& finish,
               PlacedFile* placed, std::uint64_t sizedEnd)
      : slots_(slots),
        readers_(readers),
        name_(name),
        format_(format),
        finish_(finish),
        placed_(placed),
        sizedEnd_(sizedEnd) {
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
      closing_ = true;  // a run that stopped reads no more
    }
    workCame_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  PieceWorkers(const PieceWorkers&) = delete;
  PieceWorkers& operator=(const PieceWorkers&) = delete;

  // The piece in the slot of index (the next in input order) is ready.
  void add(long index) {
    {
      const std::lock_guard lock(mutex_);
      added_ = index + 1;
    }
    workCame_.notify_one();
  }

  // The slot of index, once its piece's result is in it (and placing, its
  // records in place); nullptr once a placing has failed.
  PieceSlot* waitDone(long index) {
    PieceSlot& slot = slotOf(index);
    std::unique_lock lock(mutex_);
    waiting_ = index;
    doneCame_.wait(lock, [&] { return slot.done || placingFailed_; });
    waiting_ = -1;
    return slot.done ? &slot : nullptr;
  }

  // The slot of index is free for a later piece.
  void release(long index) {
    const std::lock_guard lock(mutex_);
    slotOf(index).done = false;
    slotOf(index).sized = false;
  }

  PieceSlot& slotOf(long index) { return slots_[static_cast<std::size_t>(index) % slots_.size()]; }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      workCame_.wait(lock, [&] { return closing_ || !placements_.empty() || taken_ < added_; });
      if (closing_) return;
      // Records whose place is known go first: the caller waits for them.
      if (!placements_.empty()) {
        const long index = placements_.front();
        placements_.pop_front();
        PieceSlot& slot = slotOf(index);
        lock.unlock();
        const bool placed = placed_->place(slot.offset, slot.result.records);
        lock.lock();
        if (!placed) {
          placingFailed_ = true;
          doneCame_.notify_one();
          continue;
        }
        slot.done = true;
        if (waiting_ == index) doneCame_.notify_one();
        continue;
      }
      const long index = taken_++;
      PieceSlot& slot = slotOf(index);
      lock.unlock();
      readPiece(readers_, slot.piece, name_, format_, finish_, nullptr, &slot.result);
      lock.lock();
      if (placed_ == nullptr) {
        slot.done = true;
        if (waiting_ == index) doneCame_.notify_one();
      } else {
        slot.sized = true;
        sizeInOrder();
      }
    }
  }

  // Gives each sized piece in input order its place after the one before
  // it and queues its placing; no piece after one that refused the input
  // gets one (its records are not output). Under mutex_.
  void sizeInOrder() {
    const long before = nextSized_;
    while (!sizingStopped_ && nextSized_ < taken_) {
      PieceSlot& slot = slotOf(nextSized_);
      if (!slot.sized) break;
      slot.offset = sizedEnd_;
      sizedEnd_ += slot.result.records.size();
      if (slot.result.inputRefused) sizingStopped_ = true;
      placements_.push_back(nextSized_++);
    }
    if (nextSized_ == before) return;
    placed_->reserve(sizedEnd_);
    workCame_.notify_all();
  }

  std::vector<PieceSlot>& slots_;
  const EstimateCsvPieces& readers_;
  const std::string_view name_;
  const EstimateFormatter& format_;
  const PieceFinisher& finish_;
  PlacedFile* const placed_;
  std::mutex mutex_;
  std::condition_variable workCame_, doneCame_;
  std::uint64_t sizedEnd_;       // where the next piece in order to be sized goes
  long nextSized_ = 1;           // that piece
  bool sizingStopped_ = false;   // a piece refused the input
  std::deque<long> placements_;  // sized pieces not yet being placed
  bool placingFailed_ = false;
  long added_ = 0;     // pieces added, by index
  long taken_ = 1;     // the next piece a worker takes (the first is the caller's)
  long waiting_ = -1;  // the piece the caller waits for
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

class ParallelReader {
 public:
  ParallelReader(int jobs, const EstimateFormatter& format, const PieceFinisher& finish,
                 const RecordsWriter& write, InputTally* tally, const RefusalHandler& onRefusal,
                 RecordsPlacement* placement)
      // Four times as many pieces under way as workers, and two more, so
      // that a worker that falls behind (or the caller, waiting for a core
      // among busy workers) holds up no other while its piece is awaited.
      : jobs_(jobs),
        format_(format),
        finish_(finish),
        write_(write),
        tally_(tally),
        onRefusal_(onRefusal),
        placement_(finish ? nullptr : placement),
        slots_(static_cast<std::size_t>(jobs) * 4 + 2) {}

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
        tally_, onRefusal_);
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
    name_ = name;
    // The records go into the output file by the workers where it allows,
    // the ending signals waiting meanwhile: one that comes ends the run
    // after the last whole piece in place, the file cut there.
    PlacedFile placed;
    std::optional<EndingSignalHold> hold;
    std::uint64_t placedEnd = 0;
    // Only from a regular file: the wait for a pipe's next bytes holds the
    // ending signals no longer than a read of a file does.
    struct stat input {};
    if (placement_ != nullptr && fstat(fd, &input) == 0 && S_ISREG(input.st_mode)) {
      if (!placement_->flush()) {
        stopped_ = true;
        if (!standardInput) ::close(fd);
        return;
      }
      const off_t at = ::lseek(placement_->fd, 0, SEEK_CUR);
      if (at >= 0 && placed.open(placement_->fd, static_cast<std::uint64_t>(at))) {
        placing_ = true;
        placedEnd = static_cast<std::uint64_t>(at);
        hold.emplace();
      }
    }
    CsvCutter cutter(fd);
    EstimateCsvPieces readers;
    Refusal readError;
    bool readFailed = false;
    bool inputRefused = false;
    Refusal inputError;
    // The header's piece first, here: the others' readers need it.
    PieceSlot& first = slots_[0];
    if (cutter.next(kFirstPieceSize, &first.piece, &readError) == CsvCut::Piece) {
      readPiece(readers, first.piece, name, format_, finish_, &readers, &first.result);
      if (placing_) {
        placed.reserve(placedEnd + first.result.records.size());
        if (placed.place(placedEnd, first.result.records)) {
          placedEnd += first.result.records.size();
          placed.placedUpTo(placedEnd);
        } else {
          stopped_ = true;
        }
      }
      if (!stopped_) take(first.result, &inputRefused, &inputError);
    } else {
      readFailed = true;
    }
    std::optional<PieceWorkers> workers;
    long added = 1;
    long written = 1;
    bool more = !readFailed;
    while (!stopped_ && !inputRefused) {
      // As many pieces under way as there are slots, then the next in order.
      while (more && added - written < static_cast<long>(slots_.size())) {
        PieceSlot& slot = slots_[static_cast<std::size_t>(added) % slots_.size()];
        const CsvCut cut = cutter.next(kPieceSize, &slot.piece, &readError);
        if (cut != CsvCut::Piece) {
          more = false;
          readFailed = cut == CsvCut::Failed;
          break;
        }
        if (!workers) {
          workers.emplace(jobs_, slots_, readers, name, format_, finish_,
                          placing_ ? &placed : nullptr, placedEnd);
        }
        workers->add(added++);
      }
      if (written == added) break;
      PieceSlot* done = workers->waitDone(written);
      if (done == nullptr) {
        stopped_ = true;
        break;
      }
      take(done->result, &inputRefused, &inputError);
      if (placing_) {
        placedEnd = done->offset + done->result.records.size();
        placed.placedUpTo(placedEnd);
        if (endingSignalWaits()) stopped_ = true;
      }
      workers->release(written++);
    }
    workers.reset();
    if (!standardInput) ::close(fd);
    if (placing_) {
      placing_ = false;
      if (!placed.finish(placedEnd)) {
        placement_->error = placed.error();
        stopped_ = true;
      }
      ::lseek(placement_->fd, static_cast<off_t>(placedEnd), SEEK_SET);
    }
    // A signal that waited ends the program here, the file whole up to it.
    hold.reset();
    if (inputRefused || readFailed) {
      if (!stopped_) refuse(standardInput ? "stdin" : path, inputRefused ? inputError : readError);
      tally_->unreadable = true;
    }
  }

 private:
  void refuse(std::string_view source, const Refusal& refusal) {
    reportRefusal(source, refusal);
    if (onRefusal_) onRefusal_(source, refusal);
  }

  void take(const PieceResult& result, bool* inputRefused, Refusal* inputError) {
    if (!result.refusals.empty()) {
      std::fwrite(result.refusals.data(), 1, result.refusals.size(), stderr);
    }
    if (onRefusal_) {
      for (const Refusal& refusal : result.refusalList) onRefusal_(name_, refusal);
    }
    tally_->refused += result.refused;
    if (placing_) {
      if (result.inputRefused) {
        *inputRefused = true;
        *inputError = result.error;
      }
      return;
    }
    // Runs of whole records, so that a signal ends the run between two.
    const std::string_view records = result.records;
    std::size_t start = 0;
    for (const std::size_t end : result.recordEnds) {
      if (end - start < kHandOverSize && end != records.size()) continue;
      if (!write_(records.substr(start, end - start))) {
        stopped_ = true;
        break;
      }
      start = end;
    }
    if (result.inputRefused) {
      *inputRefused = true;
      *inputError = result.error;
    }
  }

  const int jobs_;
  const EstimateFormatter& format_;
  const PieceFinisher& finish_;
  const RecordsWriter& write_;
  InputTally* tally_;
  const RefusalHandler& onRefusal_;
  RecordsPlacement* const placement_;
  bool placing_ = false;  // the CSV input's records go in place, not to write_
  std::vector<PieceSlot> slots_;
  std::string name_;  // the CSV input's name in its refusals
  bool stopped_ = false;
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
                        InputTally* tally, const RefusalHandler& onRefusal,
                        const PieceFinisher& finish, RecordsPlacement* placement) {
  if (jobs <= 1 && !finish) {
    std::string records;
    forEachEstimate(
        files,
        [&](std::string_view source, const EstimateDocument& document) {
          records.clear();
          format(records, source, document);
          return write(records);
        },
        tally, onRefusal);
    return;
  }
  ParallelReader reader(std::max(jobs, 1), format, finish, write, tally, onRefusal, placement);
  for (const std::string& file : files) {
    if (reader.stopped()) break;
    if (isCsvInputName(file)) {
      reader.csvFile(file);
    } else {
      reader.oneFile(file);
    }
  }
}
