#include "platform/system/new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/failure_reason.h"
#include "platform/system/path_parts.h"

namespace {

// Gives the temporary file the name path unless path exists. renameat2 does
// it in one step; where the file system lacks it, a hard link does the same
// (it too fails on an existing name) and the temporary name goes after.
bool moveWithoutReplacing(const std::string& temporary, const std::string& path) {
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (link(temporary.c_str(), path.c_str()) != 0) return false;
  unlink(temporary.c_str());
  return true;
}

}  // namespace

int createTemporary(const std::string& stem, std::string* temporary) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *temporary = stem + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd =
        open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAndClose(int fd, std::string_view data) {
  bool ok = true;
  while (ok && !data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      ok = errno == EINTR;
    } else if (written == 0) {
      // Nothing taken and no reason given: the device is full.
      errno = ENOSPC;
      ok = false;
    } else {
      data.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  // fsync reports a full device on file systems that allocate late.
  if (ok) ok = fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = close(fd) == 0;
  if (!ok) errno = savedErrno;
  return ok && closed;
}

bool writeNewFile(const std::string& path, std::string_view data, std::string* error,
                  const std::string& temporaryStem) {
  std::string temporary;
  const int fd =
      createTemporary(temporaryStem.empty() ? path + ".part-" : temporaryStem, &temporary);
  if (fd < 0) {
    *error = failureReason(errno);
    return false;
  }
  if (!writeAndClose(fd, data)) {
    *error = failureReason(errno);
    unlink(temporary.c_str());
    return false;
  }
  if (!moveWithoutReplacing(temporary, path)) {
    *error = failureReason(errno);
    unlink(temporary.c_str());
    return false;
  }
  syncDirectory(directoryOf(path));
  return true;
}

void syncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
