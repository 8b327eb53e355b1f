#include "estimate_file/estimate_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "estimate_file/estimate_toml.h"
#include "platform/failure_reason.h"
#include "platform/new_file.h"
#include "platform/path_parts.h"

namespace {

// An estimate file is a few kilobytes; anything far larger is not one.
constexpr off_t kMaxFileSize = 1 << 20;
// Links followed before giving up, as the kernel's own limit.
constexpr int kMaxLinks = 40;

// Where the chain of symbolic links at path ends (path itself when it is
// none); the end need not exist yet. false with errno set.
bool followLinks(const std::string& path, std::string* target) {
  *target = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat status {};
    if (lstat(target->c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISLNK(status.st_mode)) return true;
    char buffer[4096];
    const ssize_t size = readlink(target->c_str(), buffer, sizeof buffer);
    if (size < 0) return false;
    if (static_cast<std::size_t>(size) == sizeof buffer) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string link(buffer, static_cast<std::size_t>(size));
    *target = link.front() == '/' ? link : directoryOf(*target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// Replaces the file at target (no link) with data, all or nothing, keeping
// its mode; false with errno set.
bool replaceFile(const std::string& target, std::string_view data) {
  struct stat status {};
  const bool exists = stat(target.c_str(), &status) == 0;
  const std::string directory = directoryOf(target);
  std::string temporary;
  const int fd = createTemporary(directory + "/." + baseNameOf(target) + ".tmp-", &temporary);
  if (fd < 0) return false;
  bool ok = !exists || fchmod(fd, status.st_mode & 07777) == 0;
  if (ok) {
    ok = writeAndClose(fd, data);
  } else {
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
  }
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int savedErrno = errno;
    unlink(temporary.c_str());
    errno = savedErrno;
    return false;
  }
  // The rename made durable; syncDirectory reports nothing, as a failure
  // there loses nothing the rename did not already settle.
  syncDirectory(directory);
  return true;
}

// The whole content of the regular file at path; false with errno set.
bool readRegularFile(const std::string& path, std::string* content, std::string* error) {
  // O_NONBLOCK: a FIFO at path must not hang the start.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  bool ok = fstat(fd, &status) == 0;
  if (ok && !S_ISREG(status.st_mode)) {
    *error = S_ISDIR(status.st_mode) ? readFailureReason(EISDIR) : "通常のファイルではありません";
    close(fd);
    errno = 0;
    return false;
  }
  if (ok && status.st_size > kMaxFileSize) {
    *error = readFailureReason(EFBIG);
    close(fd);
    errno = 0;
    return false;
  }
  content->clear();
  char buffer[8192];
  while (ok) {
    const ssize_t size = read(fd, buffer, sizeof buffer);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) {
      ok = size == 0;
      break;
    }
    content->append(buffer, static_cast<std::size_t>(size));
    if (content->size() > static_cast<std::size_t>(kMaxFileSize)) {
      *error = readFailureReason(EFBIG);
      close(fd);
      errno = 0;
      return false;
    }
  }
  const int savedErrno = errno;
  close(fd);
  errno = savedErrno;
  return ok;
}

}  // namespace

bool readEstimateText(const std::string& path, std::string* content, bool* missing,
                      std::string* error) {
  *missing = false;
  error->clear();
  if (!readRegularFile(path, content, error)) {
    if (errno == ENOENT) {
      *missing = true;
      return true;
    }
    if (error->empty()) *error = readFailureReason(errno);
    return false;
  }
  return true;
}

bool readEstimateFile(const std::string& path, EstimateDocument* out, bool* missing,
                      std::string* error) {
  std::string content;
  if (!readEstimateText(path, &content, missing, error)) return false;
  return *missing || parseEstimateToml(content, out, error);
}

bool saveEstimateFile(const std::string& path, const EstimateDocument& document,
                      std::string* error) {
  std::string target;
  if (!followLinks(path, &target) || !replaceFile(target, formatEstimateToml(document))) {
    *error = failureReason(errno);
    return false;
  }
  return true;
}

bool backupEstimateFile(const std::string& path, std::string* error) {
  std::string target;
  std::string content;
  error->clear();
  if (!followLinks(path, &target)) {
    *error = failureReason(errno);
    return false;
  }
  if (!readRegularFile(target, &content, error)) {
    if (errno == ENOENT) return true;
    if (error->empty()) *error = readFailureReason(errno);
    return false;
  }
  if (!replaceFile(target + "~", content)) {
    *error = failureReason(errno);
    return false;
  }
  return true;
}

EstimateFileLock::~EstimateFileLock() { release(); }

EstimateFileLock::Outcome EstimateFileLock::acquire(const std::string& path, std::string* error) {
  release();
  std::string target;
  if (!followLinks(path, &target)) {
    *error = failureReason(errno);
    return Outcome::Unavailable;
  }
  const std::string lockPath = directoryOf(target) + "/." + baseNameOf(target) + ".lock";
  // The holder removes the lock file before it lets go, so a lock taken on
  // a file that is no longer under the name is taken again on the new one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Read-only and readable by all: flock needs no more, and another
    // user's keihi must be able to open the lock to be turned away by it.
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      *error = failureReason(errno);
      return Outcome::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int lockErrno = errno;
      close(fd);
      if (lockErrno == EWOULDBLOCK) {
        *error = "ほかの keihi がこのファイルを開いています";
        return Outcome::HeldElsewhere;
      }
      *error = failureReason(lockErrno);
      return Outcome::Unavailable;
    }
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) == 0 && stat(lockPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      lockPath_ = lockPath;
      return Outcome::Locked;
    }
    close(fd);
  }
  *error = "ロックを取れません";
  return Outcome::Unavailable;
}

void EstimateFileLock::release() {
  if (fd_ < 0) return;
  unlink(lockPath_.c_str());
  close(fd_);
  fd_ = -1;
  lockPath_.clear();
}
