/*
 * Runs one program as the foreground of a new pseudo-terminal and times its output from the parent
 * side. start() must come first: it opens the master, forks and execs the program on the slave.
 * From then on the output read passes through readSome(), which stamps the arrival, adds to the
 * byte count and feeds the screen model; waitFor() and waitQuiet() are loops around it that differ
 * in when they stop. finish() and waitSilentExit() reap the child and clear pid_, so the child is
 * reaped once.
 */
#include "bench/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

PtySession::~PtySession() {
  // A child still running is killed at once. This precedes the close because finish() may still
  // read from master_.
  if (pid_ > 0) finish(std::chrono::milliseconds(0));
  if (master_ >= 0) ::close(master_);
}

bool PtySession::start(const PtyOptions& options, std::string& reason) {
  screen_ = VtScreen(options.rows, options.columns);
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    reason = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char* slaveName = ::ptsname(master_);
  if (slaveName == nullptr) {
    reason = std::string("ptsname: ") + std::strerror(errno);
    return false;
  }
  // ptsname() returns a static buffer that a later call may overwrite, hence the copy.
  const std::string slave = slaveName;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  ::ioctl(master_, TIOCSWINSZ, &size);

  // Taken before the fork, so measured start-up times include fork and exec.
  startedAt_ = BenchClock::now();
  lastArrival_ = startedAt_;
  pid_ = ::fork();
  if (pid_ < 0) {
    reason = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid_ == 0) {
    // The child: a session of its own with the pty as controlling terminal.
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0) std::_Exit(126);
    ::ioctl(fd, TIOCSCTTY, 0);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    // If the parent ran with a standard descriptor closed, fd may itself be 0, 1 or 2 and must
    // stay open.
    if (fd > STDERR_FILENO) ::close(fd);
    if (::chdir(options.directory.c_str()) != 0) std::_Exit(126);
    const std::string term = "TERM=" + options.term;
    const std::string lang = "LANG=" + options.lang;
    const char* path = std::getenv("PATH");
    const std::string pathEntry = std::string("PATH=") + (path ? path : "/usr/bin:/bin");
    char* const argv[] = {const_cast<char*>(options.program.c_str()), nullptr};
    char* const envp[] = {const_cast<char*>(term.c_str()), const_cast<char*>(lang.c_str()),
                          const_cast<char*>(pathEntry.c_str()), nullptr};
    ::execve(options.program.c_str(), argv, envp);
    std::_Exit(127);
  }
  return true;
}

bool PtySession::readSome(std::chrono::milliseconds wait) {
  if (ended_) {
    // Sleeping out the wait keeps polling callers from spinning once output has ended.
    if (wait.count() > 0) std::this_thread::sleep_for(wait);
    return false;
  }
  pollfd fd{master_, POLLIN, 0};
  const int ready = ::poll(&fd, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return false;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) {
    ended_ = true;  // EIO once the program has closed its side
    return false;
  }
  lastArrival_ = BenchClock::now();
  bytes_ += n;
  screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

bool PtySession::waitFor(const std::function<bool(const VtScreen&)>& done,
                         std::chrono::milliseconds timeout, BenchClock::time_point& completedAt) {
  const BenchClock::time_point deadline = BenchClock::now() + timeout;
  while (!done(screen_)) {
    // The cast truncates: with 0.7 ms left this gives 0 and the wait ends.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - BenchClock::now());
    if (left.count() <= 0 || ended_) return false;
    readSome(left);
  }
  // The arrival stamp, not the present time, so the cost of parsing and testing the screen stays
  // out of the figure.
  completedAt = lastArrival_;
  return true;
}

BenchClock::time_point PtySession::waitQuiet(std::chrono::milliseconds quiet) {
  // Each piece that arrives restarts the full quiet period.
  while (readSome(quiet)) {
  }
  return lastArrival_;
}

void PtySession::type(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n <= 0) {
      if (errno == EINTR) continue;
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

int PtySession::finish(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  const BenchClock::time_point deadline = BenchClock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (BenchClock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    // Keep reading, so that a program writing its last screen never blocks.
    if (!readSome(std::chrono::milliseconds(10)))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = -1;
  // This is the raw wait status, to be decoded with WIFEXITED and its kin; -1 above means there
  // was no child to reap.
  return status;
}

bool PtySession::waitSilentExit(BenchClock::time_point& endedAt) {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, 0);
  endedAt = BenchClock::now();
  pid_ = -1;
  // Collects output still buffered in the pty, without waiting, before bytes_ is tested below.
  waitQuiet(std::chrono::milliseconds(0));
  return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && bytes_ == 0;
}
