// Reports' PDFs made on worker threads while the caller goes on with the
// next reports, handed back in the order they were given. The workers only
// make the PDFs in memory: the caller writes every file, so that names,
// refusals and what a signal may leave are as when one thread does it all.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/printing/pdf_document.h"
#include "platform/printing/report_files_sink.h"

// One report to make into a PDF: its bytes as the printer received them.
struct PdfRenderJob {
  PaperSize paper = PaperSize::B4Portrait;
  PdfGrid grid;
  std::string reportBytes;
  PdfMetadata metadata;
};

class PdfRenderWorkers {
 public:
  // At most `jobs` threads, each started when a report comes while all
  // the others are busy; render is called on them.
  PdfRenderWorkers(int jobs, PdfRender render);
  // Drops the reports not yet begun and waits for the others.
  ~PdfRenderWorkers();
  PdfRenderWorkers(const PdfRenderWorkers&) = delete;
  PdfRenderWorkers& operator=(const PdfRenderWorkers&) = delete;

  void add(PdfRenderJob job);
  // Reports given and not yet taken back.
  std::size_t inFlight() const { return added_ - taken_; }
  // The PDF of the earliest report not yet taken, once it is made (at
  // once with wait, else only if it is done); false when there is none.
  bool takeNext(bool wait, RenderedPdf* rendered);

 private:
  void work();

  const std::size_t maxThreads_;
  const PdfRender render_;
  std::mutex mutex_;
  std::condition_variable workCame_, doneCame_;
  std::deque<std::pair<std::size_t, PdfRenderJob>> todo_;
  std::map<std::size_t, RenderedPdf> done_;
  std::size_t idle_ = 0;
  bool closing_ = false;
  std::size_t added_ = 0;  // only the caller's thread reads or sets these two
  std::size_t taken_ = 0;
  std::vector<std::thread> threads_;
};
