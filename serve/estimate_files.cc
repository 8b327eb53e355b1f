#include "serve/estimate_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "app/estimate_store.h"
#include "estimate_file/estimate_file.h"
#include "estimate_file/estimate_toml.h"
#include "platform/failure_reason.h"

namespace {

constexpr std::string_view kChanged =
    "このファイルは開いた後にほかの画面か keihi で保存されています。開き直してください";
constexpr std::string_view kExists = "同じ名前のファイルがあります";
constexpr std::string_view kMissing = "ファイルがありません";

// The whole file at path; false with errno set (ENOENT: not there).
bool readBytes(const std::string& path, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->clear();
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  const int readErrno = errno;
  ::close(fd);
  errno = readErrno;
  return n == 0;
}

}  // namespace

std::string contentVersion(std::string_view bytes) {
  // FNV-1a over the bytes and their count: a version, not a secret.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag = "\"";
  for (int shift = 60; shift >= 0; shift -= 4) tag += kHex[(hash >> shift) & 15];
  tag += '-' + std::to_string(bytes.size()) + '"';
  return tag;
}

FileOutcome EstimateFiles::load(std::string_view name, EstimateDocument* document,
                                std::string* version, std::string* reason) const {
  std::string path;
  if (!root_.resolve(name, &path, reason)) return FileOutcome::BadName;
  std::string bytes;
  if (!readBytes(path, &bytes)) {
    if (errno == ENOENT) {
      *reason = kMissing;
      return FileOutcome::Missing;
    }
    *reason = failureReason(errno);
    return FileOutcome::Failed;
  }
  resetEstimateDocument(*document);
  if (!parseEstimateToml(bytes, document, reason)) return FileOutcome::Refused;
  *version = contentVersion(bytes);
  return FileOutcome::Done;
}

FileOutcome EstimateFiles::save(std::string_view name, const EstimateDocument& document,
                                std::string_view expected, std::string* version,
                                std::string* reason) {
  std::string path;
  if (!root_.resolve(name, &path, reason)) return FileOutcome::BadName;
  const std::lock_guard lock(saveMutex_);
  EstimateFileLock fileLock;
  if (fileLock.acquire(path, reason) == EstimateFileLock::Outcome::HeldElsewhere) {
    return FileOutcome::Held;
  }
  // A lock that could not be made leaves the save to say why it fails.
  std::string bytes;
  const bool exists = readBytes(path, &bytes);
  if (!exists && errno != ENOENT) {
    *reason = failureReason(errno);
    return FileOutcome::Failed;
  }
  if (expected == "*") {
    if (exists) {
      *reason = kExists;
      return FileOutcome::Changed;
    }
  } else if (!exists || contentVersion(bytes) != expected) {
    *reason = kChanged;
    return FileOutcome::Changed;
  }
  std::string error;
  if (!saveEstimateFile(path, document, &error)) {
    *reason = saveFailedNotice(std::string(name), error);
    return FileOutcome::Failed;
  }
  if (!readBytes(path, &bytes)) {
    *reason = failureReason(errno);
    return FileOutcome::Failed;
  }
  *version = contentVersion(bytes);
  return FileOutcome::Done;
}
