#include "serve/estimate_files.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/estimate_store.h"
#include "estimate_file/estimate_file.h"
#include "estimate_file/estimate_file_lock.h"
#include "estimate_file/estimate_toml.h"
#include "platform/system/path_parts.h"

namespace {

constexpr std::string_view kChanged =
    "このファイルは開いた後にほかの画面か keihi で保存されています。開き直してください";
constexpr std::string_view kExists = "同じ名前のファイルがあります";
constexpr std::string_view kMissing = "ファイルがありません";

// Where the saves of path go: the file a link at path points to.
std::string realTarget(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : path;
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
  bool missing = false;
  if (!readEstimateText(path, &bytes, &missing, reason)) return FileOutcome::Failed;
  if (missing) {
    *reason = kMissing;
    return FileOutcome::Missing;
  }
  resetEstimateDocument(*document);
  if (Refusal refusal; !parseEstimateToml(bytes, document, &refusal)) {
    *reason = formatRefusal(refusal);
    return FileOutcome::Refused;
  }
  *version = contentVersion(bytes);
  return FileOutcome::Done;
}

FileOutcome EstimateFiles::save(std::string_view name, const EstimateDocument& document,
                                std::string_view expected, std::string* version,
                                std::string* reason) {
  std::string path;
  if (!root_.resolve(name, &path, reason)) return FileOutcome::BadName;
  const std::lock_guard lock(saveMutex_);
  // The lock of `keihi FILE`: a file one holds is not saved over, and
  // without the lock nothing is saved.
  EstimateFileLock fileLock;
  switch (fileLock.acquire(path, reason)) {
    case EstimateFileLock::Outcome::Locked:
      break;
    case EstimateFileLock::Outcome::HeldElsewhere:
      return FileOutcome::Held;
    case EstimateFileLock::Outcome::Unavailable:
      *reason = saveFailedNotice(std::string(name), *reason);
      return FileOutcome::Failed;
  }
  // Saved as keihi FILE saves: an edit of the text read here, so that the
  // estimator's comments, blank lines and order stay, into the file a link
  // points to.
  KeptEstimateFile kept;
  kept.target = realTarget(path);
  bool missing = false;
  if (!readEstimateText(kept.target, &kept.text, &missing, reason, &kept.stamp)) {
    return FileOutcome::Failed;
  }
  const std::string& bytes = kept.text;
  const bool exists = !missing;
  if (expected == "*") {
    if (exists) {
      *reason = kExists;
      return FileOutcome::Changed;
    }
  } else if (!exists || contentVersion(bytes) != expected) {
    *reason = kChanged;
    return FileOutcome::Changed;
  }
  const EstimateSave saved = saveKeptEstimate(&kept, document);
  if (!saved.saved) {
    *reason = saveFailedNotice(std::string(name), saved.reason);
    return FileOutcome::Failed;
  }
  if (!saved.divertedTo.empty()) {
    // Changed by another program between the read above and the save: it
    // is left as it was made, the estimate is beside it.
    *reason = std::string(kChanged) + "（" + baseNameOf(saved.divertedTo) + " に保存しました）";
    return FileOutcome::Changed;
  }
  *version = contentVersion(kept.text);
  return FileOutcome::Done;
}
