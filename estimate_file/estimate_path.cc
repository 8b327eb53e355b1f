/*
 * Follows a path's symbolic links to the file they end at, then derives from that file the names
 * of its lock and temporaries and clears abandoned temporaries. The name functions work on the
 * target they are given and follow no links, so resolve the path first: two links to one file then
 * share one lock. Cleanup takes its stem from the same function that names temporaries, so the two
 * agree.
 */
#include "estimate_file/estimate_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/system/failure_reason.h"
#include "platform/system/path_parts.h"
#include "platform/system/side_name.h"

namespace {

// Links followed before giving up, as the kernel's own limit.
constexpr int kMaxLinks = 40;
// Room for the process id, '-' and the number after a temporary's stem.
constexpr std::size_t kTemporaryNumberBytes = 24;

constexpr const char* kPlantedLink = "共有フォルダにある他人のリンクです";

// Whether following the link (lstat'ed as link) in directory is what the
// kernel's protected_symlinks rule allows.
bool mayFollow(const std::string& directory, const struct stat& link) {
  struct stat folder {};
  if (stat(directory.c_str(), &folder) != 0) return true;  // the open says why
  const bool sharedSticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !sharedSticky || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool resolveEstimatePath(const std::string& path, std::string* target, std::string* error) {
  *target = path;
  // Each pass examines one path, so 39 links and their end use up the 40 passes.
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat status {};
    if (lstat(target->c_str(), &status) != 0) {
      if (errno == ENOENT) return true;
      *error = failureReason(errno);
      return false;
    }
    if (!S_ISLNK(status.st_mode)) return true;
    if (!mayFollow(directoryOf(*target), status)) {
      *error = kPlantedLink;
      return false;
    }
    char buffer[4096];
    const ssize_t size = readlink(target->c_str(), buffer, sizeof buffer);
    // readlink cuts a long link without an error, so a full buffer counts as too long; 4095 bytes
    // is the most accepted.
    if (size < 0 || static_cast<std::size_t>(size) == sizeof buffer) {
      *error = failureReason(size < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string link(buffer, static_cast<std::size_t>(size));
    *target = link.front() == '/' ? link : directoryOf(*target) + "/" + link;
  }
  *error = failureReason(ELOOP);
  return false;
}

std::string temporaryStemOf(const std::string& target) {
  return directoryOf(target) + "/" +
         sideName(".", baseNameOf(target), ".tmp-", kTemporaryNumberBytes);
}

std::string lockPathOf(const std::string& target) {
  return directoryOf(target) + "/" + sideName(".", baseNameOf(target), ".lock");
}

void removeLeftTemporaries(const std::string& target) {
  const std::string directory = directoryOf(target);
  const std::string stem = baseNameOf(temporaryStemOf(target));
  DIR* folder = opendir(directory.c_str());
  if (folder == nullptr) return;
  // The dash keeps process 12 from claiming 123-4 as its own.
  const std::string own = std::to_string(getpid()) + "-";
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(stem)) continue;
    // PID-N, and not one of this process's own.
    const std::string_view number = name.substr(stem.size());
    const std::size_t dash = number.find('-');
    // After the stem, 812-3 qualifies; 812, 812- and 812-3-4 do not, because both parts must be
    // non-empty digits.
    if (dash == std::string_view::npos || !allDigits(number.substr(0, dash)) ||
        !allDigits(number.substr(dash + 1)) || number.starts_with(own)) {
      continue;
    }
    const std::string path = directory + "/" + std::string(name);
    struct stat status {};
    // lstat judges the entry itself, so a link or folder with a matching name stays. A failed
    // unlink is ignored, leaving the file for a later call.
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(path.c_str());
  }
  closedir(folder);
}
