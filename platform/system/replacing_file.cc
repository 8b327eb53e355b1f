#include "platform/system/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/system/failure_reason.h"
#include "platform/system/new_file.h"
#include "platform/system/path_parts.h"

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::open(const std::string& path, std::string* error) {
  abandon();
  const std::string directory = directoryOf(path);
  fd_ = createTemporary(directory + "/." + baseNameOf(path) + ".tmp-", &temporary_);
  if (fd_ < 0) {
    *error = failureReason(errno);
    temporary_.clear();
    return false;
  }
  path_ = path;
  return true;
}

bool ReplacingFile::commit(std::string* error) {
  if (temporary_.empty()) {
    *error = failureReason(EBADF);
    return false;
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
