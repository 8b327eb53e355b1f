#include "platform/printing/prn_file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/system/failure_reason.h"
#include "platform/system/new_file.h"

namespace {

// How many names of one second are tried before giving up.
constexpr int kMaxSuffix = 999;

LocalTime systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

OpenedFile openExclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  return {fd, fd < 0 ? errno : 0};
}

}  // namespace

std::string prnFileName(const LocalTime& time, int suffix, std::string_view stem) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  std::string name(stem);
  name += '-';
  name += stamp;
  if (suffix > 1) name += "-" + std::to_string(suffix);
  return name + ".prn";
}

PrnFileSink::PrnFileSink(PrnFileSinkOptions options) : options_(std::move(options)) {
  if (!options_.clock) options_.clock = systemLocalTime;
  if (!options_.openFile) options_.openFile = openExclusive;
  if (options_.directory.empty()) options_.directory = ".";
}

PrnFileSink::~PrnFileSink() { closeFile(/*removeIfEmpty=*/true); }

void PrnFileSink::setStem(const std::string& stem) {
  const std::string wanted = stem.empty() ? "keihi" : stem;
  if (wanted == stem_) return;
  stem_ = wanted;
  // Between reports only: the finished ones stay in their file.
  if (pending_.empty()) closeFile(/*removeIfEmpty=*/true);
}

void PrnFileSink::write(std::string_view bytes) {
  if (bytes.empty() || failed_) return;
  // A file removed or moved away since the last report would take this one
  // out of sight while the status line names it, and one emptied or added
  // to is someone else's now: leave it and start a new file.
  if (fd_ >= 0 && pending_.empty() && !fileIsAsWritten()) closeFile(/*removeIfEmpty=*/false);
  if (fd_ < 0 && !create()) {
    failed_ = true;
    return;
  }
  pending_ += bytes;
}

void PrnFileSink::finishReport() {
  lastWritten_ = false;
  if (!failed_ && fd_ >= 0) {
    if (writeReport()) {
      lastWritten_ = true;
      status_ = "    印刷先: " + name_;
    } else {
      status_ = "    印刷できませんでした: " + name_ + "（" + failureReason(error_) + "）";
      undoReport();
    }
  } else if (failed_) {
    status_ = "    印刷できませんでした: " + name_ + "（" + failureReason(error_) + "）";
    name_.clear();
  }
  pending_.clear();
  failed_ = false;
}

bool PrnFileSink::create() {
  const LocalTime time = options_.clock();
  for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
    name_ = prnFileName(time, suffix, stem_);
    path_ = options_.directory == "." ? name_ : options_.directory + "/" + name_;
    const OpenedFile file = options_.openFile(path_);
    if (file.fd >= 0) {
      fd_ = file.fd;
      finishedSize_ = 0;
      markWritten();
      return true;
    }
    error_ = file.error;
    if (error_ != EEXIST) break;
  }
  // The first name is the one to show when no name could be had.
  name_ = prnFileName(time, 1, stem_);
  return false;
}

bool PrnFileSink::writeReport() {
  // Earlier reports changed while this one was made: it goes to a file of
  // its own.
  if (finishedSize_ > 0 && !fileIsAsWritten()) {
    closeFile(/*removeIfEmpty=*/false);
    if (!create()) return false;
  }
  std::uint64_t offset = finishedSize_;
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n =
        ::pwrite(fd_, pending_.data() + done, pending_.size() - done, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  // Cut off what an earlier failed report may have left past the end.
  if (::ftruncate(fd_, static_cast<off_t>(offset)) != 0 && errno != EINVAL) {
    error_ = errno;
    return false;
  }
  if (::fsync(fd_) != 0) {
    error_ = errno;
    return false;
  }
  // The new directory entry, durable with the first report in it.
  if (finishedSize_ == 0) syncDirectory(options_.directory);
  finishedSize_ = offset;
  markWritten();
  return true;
}

void PrnFileSink::undoReport() {
  if (finishedSize_ == 0) {
    // A file without a finished report is no report: the next one starts
    // a new file.
    closeFile(/*removeIfEmpty=*/true);
    return;
  }
  // Should the cut fail, the file ends in part of a report: no report may
  // follow that, so the next one starts a new file.
  if (::ftruncate(fd_, static_cast<off_t>(finishedSize_)) != 0 || ::fsync(fd_) != 0) {
    closeFile(/*removeIfEmpty=*/false);
    return;
  }
  markWritten();
}

void PrnFileSink::markWritten() {
  struct stat status {};
  written_ = ::fstat(fd_, &status) == 0 ? stampOf(status) : FileStamp{};
}

bool PrnFileSink::fileStandsUnderItsName() const {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd_, &opened) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
         S_ISREG(named.st_mode) && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The size tells a file emptied or added to; the change time, which no one
// can set back, tells one written over in place (also one whose mode was
// changed: left alone as well, which costs only a new file).
bool PrnFileSink::fileIsAsWritten() const {
  struct stat now {};
  return fileStandsUnderItsName() && ::fstat(fd_, &now) == 0 &&
         static_cast<std::uint64_t>(now.st_size) == finishedSize_ &&
         sameStamp(stampOf(now), written_);
}

void PrnFileSink::closeFile(bool removeIfEmpty) {
  if (fd_ < 0) return;
  // Only the file this sink made, should the name meanwhile point elsewhere.
  if (removeIfEmpty && finishedSize_ == 0 && fileStandsUnderItsName()) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  finishedSize_ = 0;
  name_.clear();
  path_.clear();
}
