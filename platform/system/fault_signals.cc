#include "platform/system/fault_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kMaxSignal = 65;

// Written before the handlers are set, read only by them.
volatile std::sig_atomic_t armed = 0;
int terminalFd = -1;
int outputFd = -1;
termios savedModes{};
char restoreBytes[kMaxFaultRestoreBytes];
std::size_t restoreSize = 0;

struct Caught {
  bool on = false;
  struct sigaction previous {};
};
std::array<Caught, kMaxSignal> caught{};

// A stack for the handler, for the one fault a full stack cannot run it
// on: the overflow of that stack.
alignas(16) char alternateStack[64 * 1024];

void onFault(int signal, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  if (armed != 0) {
    armed = 0;
    ::tcsetattr(terminalFd, TCSANOW, &savedModes);
    std::size_t done = 0;
    while (done < restoreSize) {
      const ssize_t n = ::write(outputFd, restoreBytes + done, restoreSize - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  ::sigaction(signal, &caught[signal].previous, nullptr);
  caught[signal].on = false;
  // A fault comes again when its instruction runs again on the return, now
  // to the earlier action; a signal sent by kill, raise or abort must be
  // sent again (it waits until the handler returns).
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
  errno = savedErrno;
}

void giveAlternateStack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
}

}  // namespace

void catchFaultSignals(int terminal, const termios& modes, std::string_view bytes, int output) {
  armed = 0;
  terminalFd = terminal;
  outputFd = output;
  savedModes = modes;
  restoreSize = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreSize);
  giveAlternateStack();
  for (const int signal : kFaultSignals) {
    Caught& entry = caught[signal];
    if (entry.on) continue;
    struct sigaction action {};
    action.sa_sigaction = onFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    if (::sigaction(signal, &action, &entry.previous) == 0) entry.on = true;
  }
  armed = 1;
}

void releaseFaultSignals() {
  armed = 0;
  for (const int signal : kFaultSignals) {
    Caught& entry = caught[signal];
    if (!entry.on) continue;
    entry.on = false;
    ::sigaction(signal, &entry.previous, nullptr);
  }
}
