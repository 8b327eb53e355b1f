/*
 * Passes reports from a calling thread to a drawing thread through a bounded queue, with one mutex
 * and one condition variable serving both directions. Reports are drawn in the order they were
 * added; finish then lets the queue run empty and waits for the PDF or the first error.
 * Destruction without finish drops whatever is still queued and joins the thread.
 */
#include "platform/printing/pdf_stream_thread.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/system/fault_signals.h"

namespace {

// Reports handed over and not yet drawn at most: memory stays flat in the
// run's length, and the caller waits only when the drawing falls behind.
constexpr std::size_t kMaxWaiting = 16;

class ThreadedPdfStream : public PdfStream {
 public:
  explicit ThreadedPdfStream(PdfStreamOpener open) : open_(std::move(open)) {
    // Ending signals stay with the caller's thread; a fault's cannot be
    // held off.
    sigset_t all, previous;
    sigfillset(&all);
    for (const int signal : kFaultSignals) sigdelset(&all, signal);
    // A new thread inherits its creator's signal mask, so the mask is set before the start and
    // restored right after.
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread([this] { draw(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~ThreadedPdfStream() override {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
      // A report already being drawn is still completed before the join returns; only the queued
      // ones go.
      waiting_.clear();
    }
    changed_.notify_all();
    thread_.join();
  }

  ThreadedPdfStream(const ThreadedPdfStream&) = delete;
  ThreadedPdfStream& operator=(const ThreadedPdfStream&) = delete;

  bool add(const PdfPage& page, std::string* /*error*/) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < kMaxWaiting; });
    // The bytes are copied because the page holds only a view of them, and drawing happens after
    // add has returned.
    waiting_.push_back({page.paper, page.grid, std::string(page.reportBytes)});
    lock.unlock();
    changed_.notify_all();
    return true;
  }

  bool finish(const PdfMetadata& metadata, std::string* pdf, std::string* error) override {
    std::unique_lock lock(mutex_);
    metadata_ = metadata;
    finishing_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return finished_; });
    if (!made_) {
      *error = error_;
      return false;
    }
    *pdf = std::move(pdf_);
    return true;
  }

 private:
  struct Report {
    PaperSize paper;
    PdfGrid grid;
    std::string bytes;
  };

  void draw() {
    // Local to this function, so the document is also destroyed on the thread that made it.
    const std::unique_ptr<PdfStream> document = open_();
    std::string error;
    bool failed = false;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return closing_ || finishing_ || !waiting_.empty(); });
      if (closing_) return;
      if (waiting_.empty()) break;  // finishing, and every report drawn
      Report report = std::move(waiting_.front());
      waiting_.pop_front();
      // Drawing runs unlocked so that add can go on. The slot is already free, so with 16 waiting,
      // a 17th report may be in hand.
      lock.unlock();
      changed_.notify_all();
      // After a failure the loop keeps emptying the queue undrawn, or a caller waiting in add
      // would never wake; the first error stays.
      if (!failed) failed = !document->add({report.paper, report.grid, report.bytes}, &error);
      lock.lock();
    }
    const PdfMetadata metadata = metadata_;
    lock.unlock();
    std::string pdf;
    const bool made = !failed && document->finish(metadata, &pdf, &error);
    lock.lock();
    made_ = made;
    pdf_ = std::move(pdf);
    error_ = std::move(error);
    finished_ = true;
    lock.unlock();
    changed_.notify_all();
  }

  const PdfStreamOpener open_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Report> waiting_;
  bool closing_ = false;
  bool finishing_ = false;
  PdfMetadata metadata_;
  bool finished_ = false;
  bool made_ = false;
  std::string pdf_;
  std::string error_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<PdfStream> pdfStreamOnItsOwnThread(PdfStreamOpener open) {
  return std::make_unique<ThreadedPdfStream>(std::move(open));
}
