// Standard output of the batch commands: records are appended to one
// buffer, which goes out with write(2) in large pieces, so that a million
// records cost a few hundred system calls and no stream locking.
#pragma once

#include <string>
#include <string_view>

class OutputBuffer {
 public:
  // How much is held before it is written.
  static constexpr std::size_t kFlushSize = 1 << 16;

  explicit OutputBuffer(int fd);

  // Where the next bytes are appended.
  std::string& text() { return text_; }
  // Writes the held bytes once there are enough of them.
  void flushIfFull() {
    if (text_.size() >= kFlushSize) flush();
  }
  // Appends whole records; a large run of them goes out at once with what
  // is held (one writev, no copy), the way flush writes.
  void append(std::string_view records);
  // Writes everything held; false once any write has failed (the bytes
  // from then on are dropped), with errno's value in error(). The ending
  // signals wait meanwhile: append whole records only, and the output ends
  // between two of them whenever such a signal comes.
  bool flush();
  int error() const { return error_; }

 private:
  // Writes what is held, then more.
  bool writeOut(std::string_view more);

  int fd_;
  std::string text_;
  int error_ = 0;
};

// Flushes out; when any of its writes failed, says so on standard error
// (standardOutputFailure) and returns false.
bool flushStandardOutput(OutputBuffer& out);
