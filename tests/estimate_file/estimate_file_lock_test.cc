/*
 * Checks that a lock taken on an estimate file's name lets in one holder at a time and becomes
 * free again on release, on the holder's death and on an ending signal. Each test works in its own
 * scratch folder. The rival holder is either a second lock object in the same process or a child
 * process, which reports over a pipe once it has tried the lock. Cases that turn on another user's
 * rights fold their checks into one boolean inside runUnprivileged.
 */
#include "estimate_file/estimate_file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "estimate_file/estimate_file.h"
#include "platform/system/ending_signals.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

EstimateDocument documentWithCost(double directCost) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.inputs.directCost = directCost;
  return document;
}

class EstimateFileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-estimate-lock");
    ASSERT_FALSE(dir_.empty());
    // Mode 0755 lets another user pass through and list the folder, so an unprivileged attempt
    // fails or succeeds at the lock and not on the way to it.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  }
  void TearDown() override { removeScratchDir(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// A child that takes the lock of target, tells the parent through the
// pipe, and waits to be ended.
pid_t holdInChild(const std::string& target, bool catchSignals, char* outcome) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  // If fork fails, pid is -1 and the parent code below still runs: the read meets end of file,
  // outcome becomes 0, and the caller's ASSERT_GT on the pid stops the test.
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    // The handlers must be in place before the byte is written, because the parent may send its
    // signal as soon as it has read it.
    if (catchSignals) catchEndingSignals(nullptr);
    EstimateFileLock lock;
    std::string error;
    const char locked = lock.acquire(target, &error) == EstimateFileLock::Outcome::Locked;
    if (write(ready[1], &locked, 1) != 1) _exit(1);
    // Waiting here keeps the lock object alive. _exit then skips destructors and exit handlers, so
    // the child never runs the parent's test teardown.
    pause();
    _exit(0);
  }
  // The parent must drop its own write end first: if the child died before writing, a copy left
  // open here would keep the read below waiting forever.
  close(ready[1]);
  if (read(ready[0], outcome, 1) != 1) *outcome = 0;
  close(ready[0]);
  return pid;
}

TEST_F(EstimateFileLockTest, LockRefusesASecondHolderAcrossSavesAndLinks) {
  fs::create_symlink("a.toml", dir_ / "link.toml");
  EstimateFileLock first;
  std::string error;
  ASSERT_EQ(first.acquire(path("a.toml"), &error), EstimateFileLock::Outcome::Locked) << error;
  // Saves rename a new file over a.toml: the lock stays with the name.
  ASSERT_TRUE(saveEstimateFile(path("a.toml"), documentWithCost(5000), &error)) << error;
  {
    // This rival lives in the same process, so a lock that only works between processes, such as a
    // POSIX fcntl record lock, would not pass.
    EstimateFileLock second;
    EXPECT_EQ(second.acquire(path("a.toml"), &error), EstimateFileLock::Outcome::HeldElsewhere);
    EXPECT_EQ(error, "ほかの keihi がこのファイルを開いています");
    EXPECT_EQ(second.acquire(path("link.toml"), &error), EstimateFileLock::Outcome::HeldElsewhere);
  }
  // Another user's keihi is turned away too.
  const std::string target = path("a.toml");
  EXPECT_TRUE(runUnprivileged([&] {
    EstimateFileLock other;
    std::string why;
    return other.acquire(target, &why) == EstimateFileLock::Outcome::HeldElsewhere;
  }));
  first.release();
  // The exact listing shows two things at once: release removed the lock file, and the save left
  // no temporary file behind.
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"a.toml", "link.toml"}));
  EstimateFileLock again;
  EXPECT_EQ(again.acquire(path("link.toml"), &error), EstimateFileLock::Outcome::Locked);
}

TEST_F(EstimateFileLockTest, LockOfADeadHolderIsFree) {
  char outcome = 0;
  const std::string target = path("a.toml");
  const pid_t pid = holdInChild(target, /*catchSignals=*/false, &outcome);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(outcome, 1);

  EstimateFileLock lock;
  std::string error;
  EXPECT_EQ(lock.acquire(target, &error), EstimateFileLock::Outcome::HeldElsewhere);
  kill(pid, SIGKILL);  // a crash: no release, the lock file stays behind
  int status = 0;
  // kill only sends the signal. Waiting for the child's end ensures that its descriptors are
  // closed before the same lock object, refused once already, tries again.
  waitpid(pid, &status, 0);
  EXPECT_EQ(lock.acquire(target, &error), EstimateFileLock::Outcome::Locked) << error;
}

TEST_F(EstimateFileLockTest, AnEndingSignalRemovesTheLockFile) {
  // The rounds share one target, so each one also relies on the previous child having removed its
  // lock file.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    char outcome = 0;
    const pid_t pid = holdInChild(path("a.toml"), /*catchSignals=*/true, &outcome);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(outcome, 1);
    EXPECT_EQ(fileNames(dir_), std::vector<std::string>{".a.toml.lock"});
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child has to die of the signal itself. A handler that cleaned up and then exited
    // normally would fail WIFSIGNALED.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(fileNames(dir_).empty());
  }
}

TEST_F(EstimateFileLockTest, TheLockFileCanBeOpenedByOtherUsersWhateverTheUmask) {
  // Under umask 077 a file created with mode 0644 comes out as 0600, so 0644 below needs more than
  // the creation mode. The old umask is restored before the first assertion, since a failing
  // ASSERT returns at once.
  const mode_t before = umask(077);
  EstimateFileLock lock;
  std::string error;
  const EstimateFileLock::Outcome outcome = lock.acquire(path("a.toml"), &error);
  umask(before);
  ASSERT_EQ(outcome, EstimateFileLock::Outcome::Locked) << error;
  struct stat status {};
  ASSERT_EQ(stat(path(".a.toml.lock").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// Whatever stands in the way of the lock, the run gets no lock and is told
// why: a run without it could edit the file beside a second one.
TEST_F(EstimateFileLockTest, ALockThatCannotBeTakenSaysWhy) {
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& dir);
    const char* reason;
  };
  const Case cases[] = {
      {"a folder under the lock's name",
       [](const fs::path& dir) { fs::create_directory(dir / ".a.toml.lock"); },
       "ロックファイルを開けません（フォルダです）"},
      {"a link to nowhere under the lock's name",
       [](const fs::path& dir) { fs::create_symlink("elsewhere", dir / ".a.toml.lock"); },
       "ロックファイルを開けません（リンクです）"},
      {"a lock file that only its owner may read",
       [](const fs::path& dir) {
         writeFile(dir / ".a.toml.lock", "");
         chmod((dir / ".a.toml.lock").c_str(), 0600);
       },
       "ロックファイルを開けません（開く権限がありません）"},
      {"a folder that may not be written", [](const fs::path& dir) { chmod(dir.c_str(), 0555); },
       "ロックファイルを開けません（書き込む権限がありません）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The index of the case names its folder, 0 to 3, which works only because c is a reference
    // into the array. Separate folders keep one obstacle from affecting the next case.
    const fs::path dir = dir_ / std::to_string(&c - cases);
    fs::create_directory(dir);
    // The mode is set before prepare runs, as the last case narrows it to 0555 and must have the
    // final word.
    chmod(dir.c_str(), 0755);
    c.prepare(dir);
    const std::string target = (dir / "a.toml").string();
    const std::string reason = c.reason;
    EXPECT_TRUE(runUnprivileged([&] {
      EstimateFileLock lock;
      std::string error;
      return lock.acquire(target, &error) == EstimateFileLock::Outcome::Unavailable &&
             error == reason;
    }));
  }
}

}  // namespace
