#include "app/output_buffer.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/system/ending_signals.h"
#include "platform/system/failure_reason.h"

OutputBuffer::OutputBuffer(int fd) : fd_(fd) { text_.reserve(kFlushSize + (kFlushSize >> 2)); }

bool OutputBuffer::flush() { return writeOut({}); }

void OutputBuffer::append(std::string_view records) {
  if (text_.size() + records.size() < kFlushSize) {
    text_ += records;
  } else {
    writeOut(records);
  }
}

bool OutputBuffer::writeOut(std::string_view more) {
  // The buffer holds whole records only: a signal that would end the
  // program waits until all of them are out, so the output never ends
  // inside a record (a write cut short by the signal would).
  const EndingSignalHold hold;
  iovec parts[2] = {{text_.data(), text_.size()}, {const_cast<char*>(more.data()), more.size()}};
  iovec* part = text_.empty() ? parts + 1 : parts;
  std::size_t left = error_ == 0 ? text_.size() + more.size() : 0;
  while (left > 0) {
    const ssize_t n = ::writev(fd_, part, static_cast<int>(parts + 2 - part));
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    left -= static_cast<std::size_t>(n);
    // Past what went out: a write may be cut short.
    for (auto done = static_cast<std::size_t>(n); done > 0;) {
      const std::size_t step = std::min(done, part->iov_len);
      part->iov_base = static_cast<char*>(part->iov_base) + step;
      part->iov_len -= step;
      done -= step;
      if (part->iov_len == 0) ++part;
    }
  }
  text_.clear();
  return error_ == 0;
}

bool flushStandardOutput(OutputBuffer& out) {
  if (out.flush()) return true;
  std::fputs(standardOutputFailure(out.error()).c_str(), stderr);
  return false;
}
