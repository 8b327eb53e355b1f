#include "app/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/system/ending_signals.h"
#include "platform/system/failure_reason.h"

OutputBuffer::OutputBuffer(int fd) : fd_(fd) { text_.reserve(kFlushSize + (kFlushSize >> 2)); }

bool OutputBuffer::flush() {
  // The buffer holds whole records only: a signal that would end the
  // program waits until all of them are out, so the output never ends
  // inside a record (a write cut short by the signal would).
  const EndingSignalHold hold;
  const char* data = text_.data();
  std::size_t left = error_ == 0 ? text_.size() : 0;
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  text_.clear();
  return error_ == 0;
}

bool flushStandardOutput(OutputBuffer& out) {
  if (out.flush()) return true;
  std::fputs(standardOutputFailure(out.error()).c_str(), stderr);
  return false;
}
