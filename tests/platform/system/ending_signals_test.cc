#include "platform/system/ending_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

bool listed(int signal) {
  const std::vector<int> signals = endingSignals();
  return std::find(signals.begin(), signals.end(), signal) != signals.end();
}

// Says so on standard error, where a death test looks.
void say(const char* text) { ::write(STDERR_FILENO, text, std::char_traits<char>::length(text)); }
void restoreTerminal() { say("[restored]"); }

// Quits and core signals end a death test's child without writing a core.
void noCore() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

TEST(EndingSignals, ListEverySignalWhoseDefaultEndsTheProcess) {
  for (const int signal :
       {SIGHUP, SIGINT, SIGQUIT, SIGTRAP, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT,
        SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX}) {
    EXPECT_TRUE(listed(signal)) << strsignal(signal);
  }
  // XFSZ is ignored by the program; the rest stop, continue, go unnoticed,
  // or come from a fault in the program itself.
  for (const int signal : {SIGXFSZ, SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG,
                           SIGWINCH, SIGKILL, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    EXPECT_FALSE(listed(signal)) << strsignal(signal);
  }
}

// Every listed signal is noted, and ends the process by itself only after
// the restore step.
TEST(EndingSignals, RestoreFirstThenEndByTheSameSignal) {
  for (const int signal : endingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_EXIT(
        {
          noCore();
          catchEndingSignals(restoreTerminal);
          raise(signal);
          say("[noted]");
          if (pendingEndingSignal() == signal) endBySignal(pendingEndingSignal());
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signal), "\\[noted\\]\\[restored\\]$");
  }
}

// Plain mode: nothing to restore, so the handler ends the program.
TEST(EndingSignals, EndAtOnceWithoutARestoreStep) {
  EXPECT_EXIT(
      {
        catchEndingSignals(nullptr);
        raise(SIGUSR2);
        say("[went on]");
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGUSR2), "^$");
}

TEST(EndingSignals, LeaveIgnoredSignalsIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        catchEndingSignals(restoreTerminal);
        raise(SIGHUP);
        if (pendingEndingSignal() != 0) std::_Exit(1);
        releaseEndingSignals();
        std::_Exit(std::signal(SIGHUP, SIG_DFL) == SIG_IGN ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

void countSignal(int) { say("[earlier handler]"); }

TEST(EndingSignals, ReleaseGivesBackTheEarlierActions) {
  EXPECT_EXIT(
      {
        std::signal(SIGUSR1, countSignal);
        catchEndingSignals(restoreTerminal);
        releaseEndingSignals();
        raise(SIGUSR1);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "^\\[earlier handler\\]$");
}

// A signal noted but not yet acted on when the signals are given back is
// not lost: the program still ends by it.
TEST(EndingSignals, ReleaseEndsBySignalNotedMeanwhile) {
  EXPECT_EXIT(
      {
        catchEndingSignals(restoreTerminal);
        raise(SIGTERM);
        releaseEndingSignals();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "^$");
}

// A fake print: a report written to a temporary file and renamed, with a
// signal sent halfway. The signal ends the program only after the rename,
// with a restore step (the terminal) or without (plain mode).
class EndingSignalHoldTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-hold");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removeScratchDir(dir_); }

  void printWithSignal(int signal) {
    catchEndingSignals(GetParam() ? restoreTerminal : nullptr);
    const EndingSignalHold hold;
    const std::filesystem::path part = dir_ / "report.pdf.part-1";
    std::FILE* file = std::fopen(part.c_str(), "w");
    raise(signal);
    {
      const EndingSignalHold nested;  // a hold inside ends nothing
    }
    say("[writing]");
    std::fputs("%PDF-", file);
    std::fclose(file);
    std::filesystem::rename(part, dir_ / "report.pdf");
    say("[renamed]");
  }

  std::filesystem::path dir_;
};

TEST_P(EndingSignalHoldTest, SignalWaitsUntilTheReportIsWhole) {
  const std::string ending = GetParam() ? "\\[restored\\]$" : "$";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_EXIT(
        {
          printWithSignal(signal);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signal), "^\\[writing\\]\\[renamed\\]" + ending);
    EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"report.pdf"});
    std::filesystem::remove(dir_ / "report.pdf");
  }
}

// A signal taken by another thread, one that a library started before the
// hold and that does not block the signals, waits for the hold all the same.
TEST_P(EndingSignalHoldTest, SignalToAnotherThreadWaitsToo) {
  EXPECT_EXIT(
      {
        catchEndingSignals(GetParam() ? restoreTerminal : nullptr);
        std::atomic<bool> sent = false;
        std::thread other;
        {
          const EndingSignalHold hold;
          other = std::thread([&] {
            // Started inside the hold, it would block the signals too.
            sigset_t none;
            sigemptyset(&none);
            pthread_sigmask(SIG_SETMASK, &none, nullptr);
            // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): the signal under test
            pthread_kill(pthread_self(), SIGTERM);
            sent = true;
          });
          while (!sent) std::this_thread::yield();
          say("[writing]");
        }
        other.join();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "^\\[writing\\]");
}

INSTANTIATE_TEST_SUITE_P(RestoreStep, EndingSignalHoldTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Terminal" : "Plain"; });

}  // namespace
