// An output file written whole under a temporary name beside its path and
// renamed over the path at the end, so that the path holds what it held
// before or the complete new content, never a part of it.
#pragma once

#include <string>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file beside path; false with the reason (in
  // failureReason's words) when none can be made.
  bool open(const std::string& path, std::string* error);
  // The temporary file, open for writing; -1 once closed.
  int fd() const { return fd_; }
  // Its name, for a writer that opens it by name.
  const std::string& temporaryPath() const { return temporary_; }
  // Flushes the temporary file to disk, closes it and renames it over the
  // path; false with the reason, and nothing left, when any step fails.
  bool commit(std::string* error);
  // Removes the temporary file: nothing is written.
  void abandon();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};
