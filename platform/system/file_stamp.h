// What a file was when keihi last read or wrote it: enough to tell that
// someone else has changed, replaced or removed it since (an estimate file
// before a save, a report file before the next report).
#pragma once

#include <sys/stat.h>

#include <string>

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // The change time, which no one can set back: it tells a file written
  // over in place with its size and modification time restored.
  timespec changed{};
  nlink_t links = 0;
};

FileStamp stampOf(const struct stat& status);

// The stamp of the file at path (not following a final link); a file that
// is not there gives exists false. false with errno set when it cannot be
// looked at.
bool stampOfPath(const std::string& path, FileStamp* stamp);

// Whether both stamps are of the same file in the same state.
bool sameStamp(const FileStamp& a, const FileStamp& b);
