/*
 * Keeps estimate files to one folder: turns a name into a path in it or says why not, and lists
 * the names it would accept. open must succeed first, as it sets the real path that resolve and
 * list build on. list puts each entry through resolve, so both follow the same rules.
 */
#include "serve/root_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/system/failure_reason.h"
#include "platform/text/utf8.h"

namespace {

constexpr std::string_view kBadName = "見積ファイルの名前にできません";
constexpr std::string_view kNotToml = "名前が .toml で終わっていません";
constexpr std::string_view kOutside = "フォルダの外を指すリンクです";
constexpr std::string_view kNotFile = "見積ファイルではありません";

// The real path of path; empty when it does not resolve.
std::string realPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}

// True only for a direct child: with folder /a, /a/x.toml passes, while /ab/x.toml fails at the
// first slash and /a/b/x.toml at the second.
bool isInside(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() + 1 && path.starts_with(folder) &&
         path[folder.size()] == '/' && path.find('/', folder.size() + 1) == std::string_view::npos;
}

}  // namespace

std::string_view estimateNameRefusal(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '.' ||
      name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return kBadName;
  }
  // nextCodePoint moves pos on, so the loop has no step of its own. Bad UTF-8 and control
  // characters are refused.
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t cp = nextCodePoint(name, pos);
    if (cp == kInvalidCodePoint || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      return kBadName;
    }
  }
  if (name.size() <= 5 || !name.ends_with(".toml")) return kNotToml;
  return {};
}

bool RootFolder::open(const std::string& path, std::string* error) {
  real_ = realPath(path.empty() ? "." : path);
  struct stat info {};
  if (real_.empty() || ::stat(real_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = path + ": フォルダがありません";
    return false;
  }
  // The empty string also suits isInside, which then looks for its slash at index 0.
  if (real_ == "/") real_.clear();  // names are joined with a slash of their own
  return true;
}

bool RootFolder::resolve(std::string_view name, std::string* path, std::string* reason) const {
  if (const std::string_view refusal = estimateNameRefusal(name); !refusal.empty()) {
    *reason = refusal;
    return false;
  }
  std::string joined = real_ + "/" + std::string(name);
  struct stat info {};
  // lstat looks at a link itself, not at its target. A missing file is no failure, so that a new
  // name can be saved, but a dangling link is refused below.
  if (::lstat(joined.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      *reason = failureReason(errno);
      return false;
    }
    *path = std::move(joined);
    return true;
  }
  if (S_ISLNK(info.st_mode)) {
    // Follows the whole chain of links, which must end directly in this folder; info then
    // describes the target for the file type check.
    const std::string target = realPath(joined);
    if (target.empty() || !isInside(target, real_)) {
      *reason = kOutside;
      return false;
    }
    if (::stat(target.c_str(), &info) != 0) {
      *reason = kOutside;
      return false;
    }
  }
  if (!S_ISREG(info.st_mode)) {
    *reason = kNotFile;
    return false;
  }
  *path = std::move(joined);
  return true;
}

bool RootFolder::list(std::vector<std::string>* names, std::string* reason) const {
  names->clear();
  struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, CloseDir> dir(::opendir(real_.empty() ? "/" : real_.c_str()));
  if (!dir) {
    *reason = failureReason(errno);
    return false;
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    std::string path;
    std::string ignored;
    if (estimateNameRefusal(name).empty() && resolve(name, &path, &ignored)) {
      names->emplace_back(name);
    }
  }
  // readdir gives no fixed order; this one is by bytes.
  std::sort(names->begin(), names->end());
  return true;
}
