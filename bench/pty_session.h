// keihi on a pseudo-terminal, for the terminal benchmarks: the program is
// started on a pty of a given size and TERM, its output is read with the
// time each piece arrived, counted, and fed to a VtScreen, and answers are
// typed as a user would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "bench/vt_screen.h"

using BenchClock = std::chrono::steady_clock;

struct PtyOptions {
  std::string program;    // the keihi executable
  std::string directory;  // its working directory (reports go there)
  std::string term = "xterm-256color";
  std::string lang = "C.UTF-8";  // LANG of the program
  int rows = 25;
  int columns = 80;
};

class PtySession {
 public:
  PtySession() = default;
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Forks the program on a new pty; false with the reason when it cannot.
  bool start(const PtyOptions& options, std::string& reason);

  // When start() forked the program.
  BenchClock::time_point startedAt() const { return startedAt_; }
  // Every byte the program has written so far.
  long bytesRead() const { return bytes_; }
  const VtScreen& screen() const { return screen_; }

  // Reads until the screen satisfies the test and gives the arrival time of
  // the output that completed it; false after the timeout or the end of the
  // program's output.
  bool waitFor(const std::function<bool(const VtScreen&)>& done, std::chrono::milliseconds timeout,
               BenchClock::time_point& completedAt);

  // Reads until nothing has come for `quiet`; the arrival time of the last
  // output so far.
  BenchClock::time_point waitQuiet(std::chrono::milliseconds quiet);

  // Writes bytes as typed keys.
  void type(std::string_view keys);

  // Waits for the program to end (killing it after the timeout); its status.
  int finish(std::chrono::milliseconds timeout);

  // Waits, however long it takes, for a program that writes nothing (the
  // baseline `true`) to end; false when it wrote or did not exit cleanly.
  // The time it was reaped goes to endedAt.
  bool waitSilentExit(BenchClock::time_point& endedAt);

 private:
  // One read of what is there within the wait; false when nothing came.
  bool readSome(std::chrono::milliseconds wait);

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;  // the pty reported the end of output
  long bytes_ = 0;
  BenchClock::time_point startedAt_{};
  BenchClock::time_point lastArrival_{};
  VtScreen screen_{25, 80};
};
