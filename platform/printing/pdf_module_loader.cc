#include "platform/printing/pdf_module_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/system/fault_signals.h"
#include "platform/system/program_files.h"
#include "platform/system/shared_object_check.h"

PdfModule loadPdfModule(const std::string& directory) {
  PdfModule module;
  // Only from an absolute folder: a relative one would be the current
  // folder's, and a bare name would send dlopen down the library path.
  if (!directory.starts_with('/')) {
    module.error = kPdfModuleMissing;
    return module;
  }
  const std::string path = directory + "/" + kPdfModuleFile;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    module.error = errno == ENOENT ? kPdfModuleMissing : kPdfModuleUnusable;
    return module;
  }
  // The file checked is the file loaded: through its descriptor, so that no
  // other file put under the name in between is mapped unchecked.
  void* handle = nullptr;
  if (isWholeSharedObject(fd)) {
    char opened[32];
    std::snprintf(opened, sizeof opened, "/proc/self/fd/%d", fd);
    handle = ::dlopen(opened, RTLD_NOW | RTLD_LOCAL);
  }
  ::close(fd);
  if (handle == nullptr) {
    module.error = kPdfModuleUnusable;
    return module;
  }
  const auto symbol = [handle](const char* name) { return ::dlsym(handle, name); };
  module.write = reinterpret_cast<KeihiPdfWriteDocument>(symbol(kPdfWriteDocumentSymbol));
  module.render = reinterpret_cast<KeihiPdfRenderDocument>(symbol(kPdfRenderDocumentSymbol));
  module.streamOpen = reinterpret_cast<KeihiPdfStreamOpen>(symbol(kPdfStreamOpenSymbol));
  module.streamAdd = reinterpret_cast<KeihiPdfStreamAdd>(symbol(kPdfStreamAddSymbol));
  module.streamFinish = reinterpret_cast<KeihiPdfStreamFinish>(symbol(kPdfStreamFinishSymbol));
  module.streamClose = reinterpret_cast<KeihiPdfStreamClose>(symbol(kPdfStreamCloseSymbol));
  module.prepare = reinterpret_cast<KeihiPdfPrepare>(symbol(kPdfPrepareSymbol));
  if (module.write == nullptr || module.render == nullptr || module.streamOpen == nullptr ||
      module.streamAdd == nullptr || module.streamFinish == nullptr ||
      module.streamClose == nullptr || module.prepare == nullptr) {
    const std::string error = kPdfModuleUnusable;
    module = {};
    module.error = error;
  }
  return module;
}

namespace {

void takeText(void* context, const char* text, std::size_t size) {
  static_cast<std::string*>(context)->assign(text, size);
}

// The pages as the module takes them; valid while pages are.
std::vector<KeihiPdfPage> abiPagesOf(std::span<const PdfPage> pages) {
  std::vector<KeihiPdfPage> abiPages;
  abiPages.reserve(pages.size());
  for (const PdfPage& page : pages) {
    abiPages.push_back({{static_cast<int>(page.paper), page.grid.columns, page.grid.rows},
                        page.reportBytes.data(),
                        page.reportBytes.size()});
  }
  return abiPages;
}

// A PdfPagesDocument of the module, closed with it.
class ModulePdfStream : public PdfStream {
 public:
  explicit ModulePdfStream(const PdfModule& module)
      : module_(module), stream_(module.write != nullptr ? module.streamOpen() : nullptr) {}
  ~ModulePdfStream() override {
    if (stream_ != nullptr) module_.streamClose(stream_);
  }
  ModulePdfStream(const ModulePdfStream&) = delete;
  ModulePdfStream& operator=(const ModulePdfStream&) = delete;

  bool add(const PdfPage& page, std::string* error) override {
    if (stream_ == nullptr) {
      *error = module_.error;
      return false;
    }
    const std::vector<KeihiPdfPage> abiPage = abiPagesOf(std::span(&page, 1));
    return module_.streamAdd(stream_, abiPage.data(), takeText, error) != 0;
  }

  bool finish(const PdfMetadata& metadata, std::string* pdf, std::string* error) override {
    if (stream_ == nullptr) {
      *error = module_.error;
      return false;
    }
    return module_.streamFinish(stream_, metadata.title.c_str(), metadata.subject.c_str(), takeText,
                                pdf, takeText, error) != 0;
  }

 private:
  const PdfModule& module_;
  KeihiPdfStream* stream_;
};

}  // namespace

bool writeReportsPdfWith(const PdfModule& module, const std::string& path,
                         std::span<const PdfPage> pages, const PdfMetadata& metadata,
                         std::string* error) {
  if (module.write == nullptr) {
    *error = module.error;
    return false;
  }
  const std::vector<KeihiPdfPage> abiPages = abiPagesOf(pages);
  const KeihiPdfDocument document{path.c_str(), metadata.title.c_str(), metadata.subject.c_str(),
                                  abiPages.data(), abiPages.size()};
  return module.write(&document, takeText, error) != 0;
}

bool renderReportsPdfWith(const PdfModule& module, std::span<const PdfPage> pages,
                          const PdfMetadata& metadata, std::string* pdf, std::string* error) {
  if (module.write == nullptr) {
    *error = module.error;
    return false;
  }
  const std::vector<KeihiPdfPage> abiPages = abiPagesOf(pages);
  const KeihiPdfDocument document{"", metadata.title.c_str(), metadata.subject.c_str(),
                                  abiPages.data(), abiPages.size()};
  return module.render(&document, takeText, pdf, takeText, error) != 0;
}

std::unique_ptr<PdfStream> openPdfStreamWith(const PdfModule& module) {
  return std::make_unique<ModulePdfStream>(module);
}

bool writeReportPdfWith(const PdfModule& module, const std::string& path, PaperSize paper,
                        PdfGrid grid, std::string_view reportBytes, std::string* error) {
  const PdfPage page{paper, grid, reportBytes};
  return writeReportsPdfWith(module, path, std::span(&page, 1), PdfMetadata{}, error);
}

namespace {

// The module beside the program, loaded once: on a thread of its own after
// preparePdfModule, or by the first write.
class ProgramPdfModule {
 public:
  void startLoading(bool warmUp, PdfGridFor gridFor) {
    const std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    warmUp_ = warmUp && gridFor != nullptr;
    gridFor_ = gridFor;
    // The loader takes no signals: they stay with the console's thread. A
    // fault's own signal cannot be held off, and is caught like the
    // console thread's, so that the terminal is given back before it ends
    // the program.
    sigset_t all, previous;
    sigfillset(&all);
    for (const int signal : kFaultSignals) sigdelset(&all, signal);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    loaderRunning_ = pthread_create(&loader_, nullptr, loadAndPrepare, this) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!loaderRunning_) started_ = false;  // the first write loads it instead
  }

  // Safe from any thread: the module does not change once it is ready.
  const PdfModule& loaded() {
    std::unique_lock lock(mutex_);
    if (!started_) {
      started_ = true;
      module_ = loadPdfModule(pdfModuleDirectory());
      ready_ = true;
    }
    readyCame_.wait(lock, [this] { return ready_; });
    return module_;
  }

  void waitForLoader() {
    if (loaderRunning_) {
      pthread_join(loader_, nullptr);
      loaderRunning_ = false;
    }
  }

 private:
  static void* loadAndPrepare(void* self) {
    auto* program = static_cast<ProgramPdfModule*>(self);
    PdfModule module = loadPdfModule(pdfModuleDirectory());
    if (program->warmUp_ && module.prepare != nullptr) {
      std::vector<KeihiPdfGrid> grids;
      for (PaperSize paper : {PaperSize::B4Portrait, PaperSize::A4Landscape}) {
        const PdfGrid grid = program->gridFor_(paper);
        grids.push_back({static_cast<int>(paper), grid.columns, grid.rows});
      }
      module.prepare(grids.data(), grids.size());
    }
    {
      const std::lock_guard lock(program->mutex_);
      program->module_ = std::move(module);
      program->ready_ = true;
    }
    program->readyCame_.notify_all();
    return nullptr;
  }

  std::mutex mutex_;
  std::condition_variable readyCame_;
  bool started_ = false;
  bool ready_ = false;            // module_ is loaded (or failed to load) and stays so
  bool warmUp_ = false;           // set before the loader starts
  PdfGridFor gridFor_ = nullptr;  // likewise
  pthread_t loader_{};
  bool loaderRunning_ = false;  // only the program's thread reads or sets it
  PdfModule module_;
};

// Never destroyed, so that nothing of it goes away under a loader that runs
// on while the program ends.
ProgramPdfModule& programPdfModule() {
  static auto* module = new ProgramPdfModule;
  return *module;
}

}  // namespace

void preparePdfModule(bool warmUp, PdfGridFor gridFor) {
  programPdfModule().startLoading(warmUp, gridFor);
}

void finishPdfModuleLoading() { programPdfModule().waitForLoader(); }

bool writeReportPdfThroughModule(const std::string& path, PaperSize paper, PdfGrid grid,
                                 std::string_view reportBytes, std::string* error) {
  return writeReportPdfWith(programPdfModule().loaded(), path, paper, grid, reportBytes, error);
}

bool writeReportsPdfThroughModule(const std::string& path, std::span<const PdfPage> pages,
                                  const PdfMetadata& metadata, std::string* error) {
  return writeReportsPdfWith(programPdfModule().loaded(), path, pages, metadata, error);
}

bool renderReportsPdfThroughModule(std::span<const PdfPage> pages, const PdfMetadata& metadata,
                                   std::string* pdf, std::string* error) {
  return renderReportsPdfWith(programPdfModule().loaded(), pages, metadata, pdf, error);
}

std::unique_ptr<PdfStream> openPdfStreamThroughModule() {
  return openPdfStreamWith(programPdfModule().loaded());
}
