/*
 * Keeps one process-wide pipe between signal handlers and a waiting loop; both ends are
 * non-blocking, so a full pipe cannot stall a handler and draining ends once the pipe is empty.
 */
#include "platform/system/signal_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Set once, before any handler reads them.
volatile std::sig_atomic_t readEnd = -1;
volatile std::sig_atomic_t writeEnd = -1;

}  // namespace

int signalWakeDescriptor() {
  if (readEnd < 0) {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    writeEnd = ends[1];
    readEnd = ends[0];
  }
  return readEnd;
}

void wakeFromSignal() {
  const int fd = writeEnd;
  if (fd < 0) return;
  // The interrupted code may be about to read errno from its own failed call.
  const int saved = errno;
  const char byte = 0;
  (void)!::write(fd, &byte, 1);
  errno = saved;
}

void drainSignalWakes() {
  const int fd = readEnd;
  if (fd < 0) return;
  char bytes[64];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}
