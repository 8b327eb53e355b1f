#include "estimate_file/estimate_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "estimate_file/estimate_path.h"
#include "platform/system/ending_signals.h"
#include "platform/system/failure_reason.h"

namespace {

// Read-only and readable by all: flock needs no more, and another user's
// keihi must be able to open the lock to be turned away by it.
constexpr mode_t kLockMode = 0644;

std::string lockFailure(int errorNumber, const std::string& lockPath) {
  struct stat status {};
  const bool there = lstat(lockPath.c_str(), &status) == 0;
  std::string why;
  switch (errorNumber) {
    case ELOOP:  // O_NOFOLLOW met a link under the lock's name
      why = "リンクです";
      break;
    case EISDIR:
      why = "フォルダです";
      break;
    case EACCES:
    case EPERM:
      // One there that may not be opened, or none that may be made.
      why = there ? "開く権限がありません" : failureReason(errorNumber);
      break;
    default:
      why = failureReason(errorNumber);
  }
  return "ロックファイルを開けません（" + why + "）";
}

}  // namespace

EstimateFileLock::~EstimateFileLock() { release(); }

EstimateFileLock::Outcome EstimateFileLock::acquire(const std::string& path, std::string* error) {
  release();
  std::string target;
  if (!resolveEstimatePath(path, &target, error)) return Outcome::Unavailable;
  const std::string lockPath = lockPathOf(target);
  // The holder removes the lock file before it lets go, so a lock taken on
  // a file that is no longer under the name is taken again on the new one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockMode);
    if (fd < 0) {
      *error = lockFailure(errno, lockPath);
      return Outcome::Unavailable;
    }
    struct stat held {};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      close(fd);
      *error = lockFailure(EISDIR, lockPath);
      return Outcome::Unavailable;
    }
    // The creator's umask must not keep other users' keihi out.
    if (held.st_uid == geteuid() && (held.st_mode & 07777) != kLockMode) fchmod(fd, kLockMode);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int lockErrno = errno;
      close(fd);
      if (lockErrno == EWOULDBLOCK) {
        *error = "ほかの keihi がこのファイルを開いています";
        return Outcome::HeldElsewhere;
      }
      *error = lockFailure(lockErrno, lockPath);
      return Outcome::Unavailable;
    }
    struct stat named {};
    if (stat(lockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      lockPath_ = lockPath;
      removeAtEndingSignal(lockPath_);
      return Outcome::Locked;
    }
    close(fd);
  }
  *error = "ロックを取れません";
  return Outcome::Unavailable;
}

void EstimateFileLock::release() {
  if (fd_ < 0) return;
  removeAtEndingSignal("");
  unlink(lockPath_.c_str());
  close(fd_);
  fd_ = -1;
  lockPath_.clear();
}
