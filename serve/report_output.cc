/*
 * Turns a calculated estimate into the bytes a printer would get, and those bytes into a PDF. The
 * printing code writes into a sink that only gathers bytes; the PDF module then draws them into a
 * numbered file in a private scratch folder, which is read back into memory and removed. The
 * folder and the counter behind the file names are shared by the whole process, and reportPdf
 * holds a lock so that one PDF is made at a time.
 */
#include "serve/report_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "app/report_printing.h"
#include "output/report_page.h"
#include "platform/printing/pdf_module_loader.h"
#include "platform/printing/printer_sink.h"
#include "platform/printing/printer_stream.h"
#include "platform/system/failure_reason.h"

namespace {

// Keeps the stream's bytes.
class BytesSink : public PrinterSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  void finishReport() override {}
  std::string statusLine() const override { return {}; }

  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// A folder of this process's own for the module's files: it writes a PDF
// only as a new file, which is read back and removed at once.
class ScratchFolder {
 public:
  ScratchFolder() {
    // Memory when there is a tmpfs: the file lives for one request, and
    // its flush to a disk would be most of the request's time.
    struct statfs shm {};
    // The file system type is checked too: where /dev/shm is a plain directory on a disk, /tmp is
    // used.
    const bool memory = ::statfs("/dev/shm", &shm) == 0 && shm.f_type == TMPFS_MAGIC &&
                        ::access("/dev/shm", W_OK) == 0;
    std::string name = memory ? "/dev/shm/keihi-serve-XXXXXX" : "/tmp/keihi-serve-XXXXXX";
    // mkdtemp fills in the X's in place, so name is the real folder afterwards; on failure path_
    // stays empty, which scratchFilePath passes on as "".
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~ScratchFolder() {
    // rmdir removes only an empty folder, so the files in it must be gone by then.
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

ScratchFolder& scratchFolder() {
  static ScratchFolder folder;
  return folder;
}

}  // namespace

std::string scratchFilePath(std::string_view extension) {
  static std::atomic<unsigned long> counter{0};
  if (scratchFolder().path().empty()) return "";
  // The atomic increment gives concurrent requests different names, such as 1.pdf and 2.xlsx.
  return scratchFolder().path() + "/" + std::to_string(++counter) + std::string(extension);
}

bool takeScratchFile(const std::string& path, std::string* out, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *error = failureReason(errno);
    ::unlink(path.c_str());
    return false;
  }
  out->clear();
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out->append(buffer, static_cast<size_t>(n));
  // close and unlink may overwrite errno, so the read's own value is kept for the message.
  const int readErrno = errno;
  ::close(fd);
  ::unlink(path.c_str());
  if (n < 0) {
    *error = failureReason(readErrno);
    return false;
  }
  return true;
}

std::string reportPrinterBytes(const Estimate& estimate, const PrintOptions& options) {
  BytesSink sink;
  PrinterStream printer(sink);
  printOneReport(estimate, options, printer);
  return std::move(sink.bytes());
}

bool reportPdf(PaperSize paper, const std::string& reportBytes, std::string* pdf,
               std::string* error) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const std::string path = scratchFilePath(".pdf");
  if (path.empty()) {
    *error = "作業用のフォルダを作れません";
    return false;
  }
  if (!writeReportPdfThroughModule(path, paper, reportPdfGrid(paper), reportBytes, error))
    return false;
  return takeScratchFile(path, pdf, error);
}
