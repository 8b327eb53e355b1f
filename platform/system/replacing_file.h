// An output file written whole under a temporary name beside its path and
// renamed over the path at the end, so that the path holds what it held
// before or the complete new content, never a part of it.
//
// Only a regular file (or nothing) is replaced that way. A device, a pipe
// or a descriptor's name (/dev/stdout, /dev/fd/N) is written into once the
// output is whole, as a shell redirection would: renaming over /dev/null
// would put a file in its place. A symbolic link to a regular file stays a
// link; the file it names gets the new content. A folder is refused.
#pragma once

#include <string>

// Whether path names a terminal (a descriptor's name on one, /dev/tty, a
// pty), where output that is no text must not go.
bool outputNamesTerminal(const std::string& path);

class ReplacingFile {
 public:
  ReplacingFile() = default;
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file (beside path, or in the scratch folder when
  // path is written into); false with the reason (in failureReason's
  // words) when path is a folder or no temporary can be made.
  bool open(const std::string& path, std::string* error);
  // The temporary file, open for writing; -1 once closed.
  int fd() const { return fd_; }
  // Its name, for a writer that opens it by name.
  const std::string& temporaryPath() const { return temporary_; }
  // The folder the temporary is in, for a writer's own scratch files.
  const std::string& temporaryFolder() const { return folder_; }
  // Flushes the temporary file to disk, closes it and renames it over the
  // path (or copies it into the path); false with the reason, and nothing
  // left, when any step fails.
  bool commit(std::string* error);
  // Removes the temporary file: nothing is written.
  void abandon();

 private:
  bool copyInto(std::string* error);

  std::string path_;
  std::string folder_;
  std::string temporary_;
  int fd_ = -1;
  // How path is written: replaced (false) or written into (true); into the
  // descriptor intoFd_ when path names one of this process's own.
  bool writeInto_ = false;
  int intoFd_ = -1;
};
