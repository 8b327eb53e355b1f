#include "platform/system/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/system/failure_reason.h"
#include "platform/system/new_file.h"
#include "platform/system/path_parts.h"

namespace {

// The descriptor a name of this process's own descriptors stands for
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), -1 for any other
// path. Writing to the descriptor itself keeps what the shell asked: an
// append stays an append, a file already written to is not cut.
int ownDescriptorNamed(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  std::string_view number = path;
  if (number.starts_with("/dev/fd/")) {
    number.remove_prefix(8);
  } else if (number.starts_with("/proc/self/fd/")) {
    number.remove_prefix(14);
  } else {
    return -1;
  }
  if (number.empty() || number.size() > 9) return -1;
  int fd = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

// Where a temporary goes when path's own folder is not the place: TMPDIR
// when it is an absolute path, else /tmp.
std::string scratchFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] == '/') return tmpdir;
  return "/tmp";
}

// All of fd's bytes from the start to out; false with errno set.
bool copyAll(int from, int out) {
  if (lseek(from, 0, SEEK_SET) != 0) return false;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    std::string_view rest(buffer, static_cast<std::size_t>(got));
    while (!rest.empty()) {
      const ssize_t put = write(out, rest.data(), rest.size());
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      if (put == 0) {
        errno = ENOSPC;
        return false;
      }
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
  }
}

}  // namespace

bool outputNamesTerminal(const std::string& path) {
  const int own = ownDescriptorNamed(path);
  if (own >= 0) return isatty(own) == 1;
  // Only a character device can be one; opening it without waiting and
  // without making it the controlling terminal changes nothing.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool terminal = isatty(fd) == 1;
  close(fd);
  return terminal;
}

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::open(const std::string& path, std::string* error) {
  abandon();
  std::string target = path;
  writeInto_ = false;
  intoFd_ = ownDescriptorNamed(path);
  struct stat status {};
  if (intoFd_ >= 0) {
    if (fstat(intoFd_, &status) != 0) {
      *error = failureReason(errno);
      return false;
    }
    writeInto_ = true;
  } else if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      *error = failureReason(EISDIR);
      return false;
    }
    struct stat link {};
    if (!S_ISREG(status.st_mode)) {
      writeInto_ = true;
    } else if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* real = realpath(path.c_str(), nullptr);
      if (real == nullptr) {
        *error = failureReason(errno);
        return false;
      }
      target = real;
      std::free(real);
    }
  }
  folder_ = writeInto_ ? scratchFolder() : directoryOf(target);
  const std::string stem = writeInto_ ? ".keihi-output.tmp-" : "." + baseNameOf(target) + ".tmp-";
  fd_ = createTemporary(folder_ + "/" + stem, &temporary_);
  // In a shared scratch folder the output is the user's alone.
  if (fd_ >= 0 && writeInto_ && fchmod(fd_, 0600) != 0) abandon();
  if (fd_ < 0) {
    *error = failureReason(errno);
    temporary_.clear();
    return false;
  }
  path_ = target;
  return true;
}

bool ReplacingFile::copyInto(std::string* error) {
  const int from = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = intoFd_ >= 0 ? intoFd_ : ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = from >= 0 && out >= 0 && copyAll(from, out);
  int savedErrno = errno;
  if (from >= 0) close(from);
  if (out >= 0 && out != intoFd_ && close(out) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  abandon();
  if (!ok) *error = failureReason(savedErrno);
  return ok;
}

bool ReplacingFile::commit(std::string* error) {
  if (temporary_.empty()) {
    *error = failureReason(EBADF);
    return false;
  }
  if (writeInto_) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return copyInto(error);
  }
  // A writer that wrote by name closed its own descriptor: the data is
  // flushed through a new one.
  const int fd = fd_ >= 0 ? fd_ : ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  fd_ = -1;
  bool ok = fd >= 0 && fsync(fd) == 0;
  int savedErrno = errno;
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && rename(temporary_.c_str(), path_.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    *error = failureReason(savedErrno);
    abandon();
    return false;
  }
  temporary_.clear();
  syncDirectory(directoryOf(path_));
  return true;
}

void ReplacingFile::abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
