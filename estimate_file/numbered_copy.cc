#include "estimate_file/numbered_copy.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "estimate_file/estimate_path.h"
#include "platform/system/failure_reason.h"
#include "platform/system/new_file.h"
#include "platform/system/path_parts.h"
#include "platform/system/side_name.h"

namespace {

// Room for the number in a copy's name: up to 999 the name has its plain
// form whenever the estimate file's name leaves room for it at all.
constexpr std::size_t kNumberBytes = 3;
// Names taken by someone else between the look and the write before
// giving up.
constexpr int kAttempts = 100;

// The highest N of the names stem + N + end in directory; 0 for none.
long highestNumber(const std::string& directory, std::string_view stem, std::string_view end) {
  DIR* folder = opendir(directory.c_str());
  if (folder == nullptr) return 0;
  long highest = 0;
  while (const dirent* entry = readdir(folder)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(stem) || !name.ends_with(end)) continue;
    name = name.substr(stem.size(), name.size() - stem.size() - end.size());
    long number = 0;
    const auto [rest, status] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (status == std::errc() && rest == name.data() + name.size() && !name.empty() &&
        name.front() != '0' && number > highest) {
      highest = number;
    }
  }
  closedir(folder);
  return highest;
}

}  // namespace

bool writeNumberedCopy(const std::string& target, std::string_view infix, std::string_view end,
                       std::string_view data, std::string* path, std::string* error) {
  const std::string directory = directoryOf(target);
  const std::string stem = sideName("", baseNameOf(target), infix, kNumberBytes + end.size());
  long number = highestNumber(directory, stem, end);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *path = directory == "." && target.find('/') == std::string::npos ? "" : directory + "/";
    *path += stem + std::to_string(++number) + std::string(end);
    if (writeNewFile(*path, data, error, temporaryStemOf(target))) return true;
    // The name was taken meanwhile: the next one.
    struct stat status {};
    if (lstat(path->c_str(), &status) != 0) break;
  }
  path->clear();
  if (error->empty()) *error = failureReason(EEXIST);
  return false;
}
