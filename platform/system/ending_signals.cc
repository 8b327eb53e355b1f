#include "platform/system/ending_signals.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/system/signal_wake.h"

namespace {

// Default action: end the process, or end it with a core. The signals of
// job control, SIGCHLD, SIGURG and SIGWINCH do not end it.
constexpr std::array kFixedEndingSignals = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGTRAP,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
    SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

constexpr int kMaxSignal = 65;

volatile std::sig_atomic_t pending = 0;
// Whether the handler leaves the ending to the waiting loop (the terminal:
// the restore step cannot run in a handler) or ends the program itself.
volatile std::sig_atomic_t endAtTheWait = 0;
volatile std::sig_atomic_t holdDepth = 0;
void (*restoreStep)() = nullptr;

struct Caught {
  bool on = false;
  struct sigaction previous {};
};
std::array<Caught, kMaxSignal> caught{};

sigset_t maskBeforeHold;

// removeAtEndingSignal's file, as a C string the handler may use.
char removeAtEnd[PATH_MAX + 1] = {};

[[noreturn]] void dieOf(int signal);

// Runs in whichever thread takes the signal: a hold blocks the signals only
// in the thread that holds, and a library may have threads of its own.
void noteSignal(int signal) {
  if (pending == 0) pending = signal;
  if (holdDepth == 0 && endAtTheWait == 0) dieOf(signal);
  wakeFromSignal();  // the wait for a key ends the program
}

sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : endingSignals()) sigaddset(&set, signal);
  return set;
}

// Only async-signal-safe calls: the handler may end the program here.
void dieOf(int signal) {
  if (removeAtEnd[0] != '\0') unlink(removeAtEnd);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // Only when the signal did not end the process after all.
  std::_Exit(128 + signal);
}

}  // namespace

std::vector<int> endingSignals() {
  std::vector<int> signals(kFixedEndingSignals.begin(), kFixedEndingSignals.end());
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < kMaxSignal; ++signal) {
    signals.push_back(signal);
  }
  return signals;
}

void catchEndingSignals(void (*restore)()) {
  restoreStep = restore;
  endAtTheWait = restore != nullptr ? 1 : 0;
  pending = 0;
  if (restore != nullptr) signalWakeDescriptor();  // before a handler writes to it
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // The wait for a key wakes by the pipe of signal_wake.h; a read of a
  // file is not cut short.
  action.sa_flags = SA_RESTART;
  // One call each: installed, and put back only where the signal was
  // ignored (SIGHUP under nohup). Held meanwhile, so that an ignored signal
  // that comes in between is dropped as before, never taken as an ending.
  const sigset_t set = endingSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &set, &before);
  for (const int signal : endingSignals()) {
    Caught& entry = caught[signal];
    if (entry.on) continue;
    sigaction(signal, &action, &entry.previous);
    if (entry.previous.sa_handler == SIG_IGN) {
      sigaction(signal, &entry.previous, nullptr);
    } else {
      entry.on = true;
    }
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void releaseEndingSignals() {
  restoreStep = nullptr;
  // Held while the actions change, so that none is lost in between.
  const sigset_t set = endingSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &set, &before);
  for (Caught& entry : caught) {
    if (!entry.on) continue;
    entry.on = false;
    const int signal = static_cast<int>(&entry - caught.data());
    sigaction(signal, &entry.previous, nullptr);
  }
  const int noted = std::exchange(pending, 0);
  if (noted != 0) dieOf(noted);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

int pendingEndingSignal() { return pending; }

bool endingSignalWaits() {
  if (pending != 0) return true;
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return false;
  const auto ends = [&](int signal) {
    if (sigismember(&waiting, signal) != 1) return false;
    // A held signal stays pending even where it is ignored (SIGHUP under
    // nohup): it would be dropped at the hold's end.
    struct sigaction action {};
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN;
  };
  for (const int signal : kFixedEndingSignals) {
    if (ends(signal)) return true;
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < kMaxSignal; ++signal) {
    if (ends(signal)) return true;
  }
  return false;
}

void endBySignal(int signal) {
  pending = 0;
  if (void (*restore)() = std::exchange(restoreStep, nullptr)) restore();
  dieOf(signal);
}

void removeAtEndingSignal(const std::string& path) {
  // Held, so that a handler never sees half a name.
  const sigset_t set = endingSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &set, &before);
  if (path.size() < sizeof removeAtEnd) {
    std::memcpy(removeAtEnd, path.c_str(), path.size() + 1);
  } else {
    removeAtEnd[0] = '\0';
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

EndingSignalHold::EndingSignalHold() {
  if (holdDepth > 0) {
    holdDepth = holdDepth + 1;
    return;
  }
  // Blocked, so that no call of the writing is cut short by a handler.
  const sigset_t set = endingSet();
  sigprocmask(SIG_BLOCK, &set, &maskBeforeHold);
  holdDepth = 1;
}

EndingSignalHold::~EndingSignalHold() {
  holdDepth = holdDepth - 1;
  if (holdDepth > 0) return;
  // A signal that waited is taken now: by its default action, or noted.
  sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
  if (pending != 0) endBySignal(pending);
}
