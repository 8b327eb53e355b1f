#include "platform/system/fault_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr char kRestore[] = "\x1b[0m\x1b[?1l\x1b>\x1b[?25h";

// Real faults, as a broken module or a bug would make them, and the same
// signals sent from outside.
void touchProtectedPage() {
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  (void)*static_cast<volatile char*>(page);
}
// What a cut-short module does to the loader: a page mapped past the end of
// its file.
void touchPastTheEndOfAFile() {
  const int fd = ::memfd_create("empty", MFD_CLOEXEC);
  void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
  (void)*static_cast<volatile char*>(page);
}
void sendSegv() { ::kill(::getpid(), SIGSEGV); }
void callAbort() { std::abort(); }

// A child on a pseudo-terminal that leaves the shell's modes for raw ones,
// as the console does, and then meets a fault: it must die of the fault's
// signal with the terminal's modes back as they were and the restoring
// bytes written.
TEST(FaultSignals, GiveTheTerminalBackAndEndByTheFault) {
  struct Case {
    const char* what;
    void (*fault)();
    int signal;
  };
  const Case cases[] = {
      {"a protected page", touchProtectedPage, SIGSEGV},
      {"past the end of a mapped file", touchPastTheEndOfAFile, SIGBUS},
      {"SIGSEGV sent by kill", sendSegv, SIGSEGV},
      {"abort", callAbort, SIGABRT},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios shell{};
    ASSERT_EQ(::tcgetattr(slave, &shell), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      // The default before, not the sanitizers' report: the child must
      // die of the signal itself.
      for (const int signal : kFaultSignals) ::signal(signal, SIG_DFL);
      catchFaultSignals(slave, shell, kRestore, slave);
      termios raw = shell;
      ::cfmakeraw(&raw);
      ::tcsetattr(slave, TCSANOW, &raw);
      row.fault();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), row.signal);
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, shell.c_lflag);
    EXPECT_EQ(after.c_iflag, shell.c_iflag);
    EXPECT_EQ(after.c_oflag, shell.c_oflag);
    // The pseudo-terminal hands the bytes over on its own time: read until
    // they are all there, or nothing more comes for a long while.
    std::string written;
    char buffer[256];
    pollfd ready{master, POLLIN, 0};
    while (written.find(kRestore) == std::string::npos && ::poll(&ready, 1, 10000) > 0 &&
           (ready.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      written.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_NE(written.find(kRestore), std::string::npos) << written;
    ::close(master);
    ::close(slave);
  }
}

}  // namespace
