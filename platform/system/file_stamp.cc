/*
 * Records a file's identity, size and times through lstat and compares two such records, so that a
 * change between two looks shows.
 */
#include "platform/system/file_stamp.h"

#include <cerrno>

namespace {

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileStamp stampOf(const struct stat& status) {
  return {true,           status.st_dev,  status.st_ino,  status.st_size,
          status.st_mtim, status.st_ctim, status.st_nlink};
}

bool stampOfPath(const std::string& path, FileStamp* stamp) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    *stamp = {};
    // A missing file counts as an answer, with the stamp cleared; other errors leave errno for the
    // caller.
    return errno == ENOENT;
  }
  *stamp = stampOf(status);
  return true;
}

bool sameStamp(const FileStamp& a, const FileStamp& b) {
  // Two absent files match; an absent and a present one do not.
  if (!a.exists || !b.exists) return a.exists == b.exists;
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         sameTime(a.modified, b.modified) && sameTime(a.changed, b.changed);
}
