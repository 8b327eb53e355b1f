#include "estimate_file/estimate_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "estimate_file/estimate_path.h"
#include "estimate_file/estimate_toml.h"
#include "estimate_file/estimate_toml_edit.h"
#include "estimate_file/numbered_copy.h"
#include "platform/system/failure_reason.h"
#include "platform/system/new_file.h"
#include "platform/system/path_parts.h"

namespace {

// An estimate file is a few kilobytes; anything far larger is not one.
constexpr off_t kMaxFileSize = 1 << 20;

// Gives the new file at fd the owner and group of the one it replaces, as
// far as this process may; false when they could not both be kept.
bool keepOwner(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  // Not root: the group alone, when this user is in it.
  static_cast<void>(fchown(fd, static_cast<uid_t>(-1), old.st_gid));
  struct stat now {};
  return fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
}

// Replaces the file at target (no link) with data, all or nothing, keeping
// its owner, group and mode; false with errno set. *ownerChanged tells an
// owner or group that could not be kept.
bool replaceFile(const std::string& target, std::string_view data, bool* ownerChanged) {
  struct stat status {};
  const bool exists = stat(target.c_str(), &status) == 0;
  const std::string directory = directoryOf(target);
  std::string temporary;
  const int fd = createTemporary(temporaryStemOf(target), &temporary);
  if (fd < 0) return false;
  *ownerChanged = exists && !keepOwner(fd, status);
  // The mode after the owner: a change of owner clears the set-id bits.
  bool ok = !exists || fchmod(fd, status.st_mode & 07777) == 0;
  if (ok) {
    ok = writeAndClose(fd, data);
  } else {
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
  }
  // Only a whole, flushed file may take the estimate's name.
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

// The whole content of the regular file at path; false with errno set, or
// with errno 0 and the reason in *error.
bool readRegularFile(const std::string& path, std::string* content, FileStamp* stamp,
                     std::string* error) {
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
  if (ok && stamp != nullptr) *stamp = stampOf(status);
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
                      std::string* error, FileStamp* stamp) {
  *missing = false;
  error->clear();
  if (stamp != nullptr) *stamp = {};
  if (readRegularFile(path, content, stamp, error)) return true;
  if (errno == ENOENT) {
    *missing = true;
    return true;
  }
  if (error->empty()) *error = readFailureReason(errno);
  return false;
}

bool readEstimateFile(const std::string& path, EstimateDocument* out, bool* missing, Refusal* error,
                      FileStamp* stamp) {
  std::string content;
  *error = Refusal{};
  if (!readEstimateText(path, &content, missing, &error->reason, stamp)) return false;
  if (*missing) return true;
  return parseEstimateToml(content, out, error);
}

bool readKeptEstimate(KeptEstimateFile* file, EstimateDocument* out, bool* missing,
                      Refusal* error) {
  file->text.clear();
  *error = Refusal{};
  if (!readEstimateText(file->target, &file->text, missing, &error->reason, &file->stamp)) {
    return false;
  }
  if (*missing) return true;
  return parseEstimateToml(file->text, out, error);
}

bool saveEstimateFile(const std::string& path, const EstimateDocument& document,
                      std::string* error) {
  std::string target;
  if (!resolveEstimatePath(path, &target, error)) return false;
  bool ownerChanged = false;
  if (!replaceFile(target, formatEstimateToml(document), &ownerChanged)) {
    *error = failureReason(errno);
    return false;
  }
  return true;
}

EstimateSave saveKeptEstimate(KeptEstimateFile* file, const EstimateDocument& document) {
  EstimateSave result;
  std::string text = editEstimateToml(file->text, document);
  FileStamp now;
  if (!stampOfPath(file->target, &now)) {
    result.reason = failureReason(errno);
    return result;
  }
  if (!sameStamp(now, file->stamp)) {
    // Someone else's estimate now: theirs stays, this one goes beside it.
    std::string copy;
    if (!writeNumberedCopy(file->target, ".keihi-", "", text, &copy, &result.reason)) {
      return result;
    }
    file->target = copy;
    stampOfPath(copy, &file->stamp);
    file->text = std::move(text);
    result.saved = true;
    result.divertedTo = copy;
    return result;
  }
  if (!replaceFile(file->target, text, &result.ownerChanged)) {
    result.reason = failureReason(errno);
    return result;
  }
  stampOfPath(file->target, &file->stamp);
  file->text = std::move(text);
  result.saved = true;
  return result;
}

bool keepNumberedBackup(const std::string& target, std::string* keptAs, std::string* error) {
  keptAs->clear();
  std::string content;
  bool missing = false;
  if (!readEstimateText(target, &content, &missing, error)) return false;
  if (missing) return true;
  return writeNumberedCopy(target, ".~", "~", content, keptAs, error);
}
