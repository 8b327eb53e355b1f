// The signals whose default action ends the process, caught so that the
// program ends the way the signal would, but only after it has put things
// right: the terminal given back, no report's files left half-written.
//
// Both consoles catch them. The terminal console gives a restore step: the
// handler only notes the signal, and the console's wait for a key ends the
// program by it after restoring. Plain mode has nothing to restore: the
// handler ends the program at once. In both, a hold keeps them waiting
// while a report is being written; one that came meanwhile ends the
// program when the hold is let go.
//
// Not caught: SIGXFSZ, which the program ignores so that a write past the
// file size limit fails and is reported, and the signals of a fault in the
// program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): the program's
// state is not to be trusted then, and the terminal console only gives the
// terminal back before they take their course (fault_signals.h).
#pragma once

#include <string>
#include <vector>

// Every signal above, the real-time ones included, in ascending order.
std::vector<int> endingSignals();

// Catches every ending signal that is not ignored (as SIGHUP under nohup).
// With a restore step, a signal is only noted (pendingEndingSignal) and the
// caller ends the program by it (endBySignal), which runs restore first;
// without one, a signal ends the program in the handler unless held.
void catchEndingSignals(void (*restore)());

// Gives every caught signal its earlier action back, and then ends the
// program by a signal noted meanwhile. Safe to call when nothing is caught.
void releaseEndingSignals();

// The ending signal noted since catchEndingSignals, or 0.
int pendingEndingSignal();

// Whether an ending signal waits for a hold to end (or was noted): one
// whose action is not to ignore it. A long run under a hold asks between
// its steps, to end at the next whole one.
bool endingSignalWaits();

// Runs the restore step (once), then ends the process by the signal with
// its default action, so that the caller sees how the program ended.
[[noreturn]] void endBySignal(int signal);

// A file that an ending signal removes before it ends the program (the
// lock file of the estimate being edited, which no later run should find).
// An empty path forgets it; a path longer than PATH_MAX is not kept.
void removeAtEndingSignal(const std::string& path);

// While one lives the ending signals wait; at its end a signal that came
// meanwhile ends the program. Holds nest.
class EndingSignalHold {
 public:
  EndingSignalHold();
  ~EndingSignalHold();
  EndingSignalHold(const EndingSignalHold&) = delete;
  EndingSignalHold& operator=(const EndingSignalHold&) = delete;
};
