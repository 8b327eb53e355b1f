/*
 * Makes PDFs on worker threads and returns them in the order their reports were added. Each report
 * gets a running index; workers take jobs from one queue and file results under that index, so
 * they may finish out of order. One mutex guards queue, results and idle count, and is released
 * during rendering.
 */
#include "platform/printing/pdf_render_workers.h"

#include <pthread.h>
#include <signal.h>

#include <span>
#include <utility>

#include "platform/system/fault_signals.h"

// At least one thread, since with none a waiting takeNext would never wake.
PdfRenderWorkers::PdfRenderWorkers(int jobs, PdfRender render)
    : maxThreads_(jobs < 1 ? 1 : static_cast<std::size_t>(jobs)), render_(std::move(render)) {}

PdfRenderWorkers::~PdfRenderWorkers() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    todo_.clear();
  }
  workCame_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PdfRenderWorkers::add(PdfRenderJob job) {
  bool another = false;
  {
    const std::lock_guard lock(mutex_);
    todo_.emplace_back(added_++, std::move(job));
    // With one worker idle and two reports queued, 1 < 2 starts a second, if the limit allows.
    another = idle_ < todo_.size() && threads_.size() < maxThreads_;
    if (another) ++idle_;  // counted from now, so the next add sees it
  }
  if (another) {
    // The workers take no ending signal: it comes to the caller's thread,
    // which ends the run between two reports' files. A fault's signal
    // cannot be held off.
    sigset_t all, previous;
    sigfillset(&all);
    for (const int signal : kFaultSignals) sigdelset(&all, signal);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    threads_.emplace_back([this] { work(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  workCame_.notify_one();
}

bool PdfRenderWorkers::takeNext(bool wait, RenderedPdf* rendered) {
  // Without this, waiting for an index not yet given out would block forever.
  if (taken_ == added_) return false;
  std::unique_lock lock(mutex_);
  if (wait) doneCame_.wait(lock, [&] { return done_.count(taken_) != 0; });
  const auto found = done_.find(taken_);
  if (found == done_.end()) return false;
  *rendered = std::move(found->second);
  done_.erase(found);
  ++taken_;
  return true;
}

void PdfRenderWorkers::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workCame_.wait(lock, [&] { return closing_ || !todo_.empty(); });
    // The wait ends with an empty queue only on closing.
    if (todo_.empty()) return;
    auto [index, job] = std::move(todo_.front());
    todo_.pop_front();
    --idle_;
    lock.unlock();
    RenderedPdf rendered;
    const PdfPage page{job.paper, job.grid, job.reportBytes};
    rendered.made = render_(std::span(&page, 1), job.metadata, &rendered.pdf, &rendered.error);
    lock.lock();
    ++idle_;
    done_.emplace(index, std::move(rendered));
    doneCame_.notify_all();
  }
}
