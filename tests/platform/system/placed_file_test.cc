#include "platform/system/placed_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs of sizes that cross the mapped steps of a few megabytes, each of
// bytes of its own, and where each starts after a header of headerSize.
struct Runs {
  std::vector<std::string> bytes;
  std::vector<std::uint64_t> offsets;
  std::string whole;  // the header and the runs in order
};

Runs makeRuns(std::size_t headerSize, int count) {
  Runs runs;
  runs.whole.assign(headerSize, 'h');
  for (int i = 0; i < count; ++i) {
    const std::size_t size = 1 + static_cast<std::size_t>(i * 7919 % 300000);
    runs.offsets.push_back(runs.whole.size());
    runs.bytes.emplace_back(size, static_cast<char>('a' + i % 26));
    runs.bytes.back().back() = '\n';
    runs.whole += runs.bytes.back();
  }
  return runs;
}

class PlacedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-placed-file");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removeScratchDir(dir_); }

  // The file, opened for writing only as a shell's '>' opens it, holding
  // header (written at its offset, which is left after it).
  int openWith(const std::string& name, const std::string& header) {
    const int fd = ::open((dir_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    return fd;
  }

  fs::path dir_;
};

}  // namespace

// Eight threads place runs in whatever order they come to them, each
// reserving as it goes and the written prefix let go as it grows: the file
// is the header and the runs in order, ends where they end (nothing of
// what was grown ahead is left), and the descriptor's offset is untouched.
TEST(Threads, PlacedRunsFromEightThreadsMakeTheFileInOrder) {
  const fs::path dir = makeScratchDir("keihi-placed-threads");
  ASSERT_FALSE(dir.empty());
  const Runs runs = makeRuns(1000, 160);
  const int fd = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, runs.whole.data(), 1000), 1000);
  PlacedFile file;
  ASSERT_TRUE(file.open(fd, 1000));
  std::mutex mutex;
  std::vector<bool> placed(runs.bytes.size(), false);
  std::size_t prefix = 0;  // runs placed in order from the first
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Thread t takes runs t, t + 8, ... from the last down.
      for (int i = static_cast<int>(runs.bytes.size()) - 1 - t; i >= 0; i -= 8) {
        const auto at = static_cast<std::size_t>(i);
        file.reserve(runs.offsets[at] + runs.bytes[at].size());
        ASSERT_TRUE(file.place(runs.offsets[at], runs.bytes[at]));
        const std::lock_guard lock(mutex);
        placed[at] = true;
        while (prefix < placed.size() && placed[prefix]) ++prefix;
        file.placedUpTo(prefix == placed.size() ? runs.whole.size() : runs.offsets[prefix]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(file.finish(runs.whole.size()));
  EXPECT_EQ(file.error(), 0);
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 1000);
  ::close(fd);
  const std::string got = readFile(dir / "out");
  EXPECT_EQ(got.size(), runs.whole.size());
  EXPECT_TRUE(got == runs.whole) << "the file differs from the runs in order";
  removeScratchDir(dir);
}

// Only a regular file that ends at or before the offset, open for writing
// without O_APPEND, is taken; anything else is left as it was.
TEST_F(PlacedFileTest, TakesOnlyARegularFileEndingWhereItIsWritten) {
  struct Case {
    const char* what;
    int fd;
    std::uint64_t base;
    bool taken;
  };
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const int appending = openWith("appending", "x");
  ASSERT_EQ(fcntl(appending, F_SETFL, O_APPEND), 0);
  const int longer = openWith("longer", "0123456789");
  const int readOnly = ::open((dir_ / "longer").c_str(), O_RDONLY | O_CLOEXEC);
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int atEnd = openWith("at-end", "0123456789");
  const int pastEnd = openWith("past-end", "0123");
  const std::vector<Case> cases = {
      {"a pipe", pipeFds[1], 0, false},
      {"a file open for appending", appending, 1, false},
      {"a file longer than the offset", longer, 4, false},
      {"a file open for reading only", readOnly, 10, false},
      {"a device", devNull, 0, false},
      {"a file that ends at the offset", atEnd, 10, true},
      {"a file that ends before the offset", pastEnd, 10, true},
  };
  for (const Case& c : cases) {
    PlacedFile file;
    EXPECT_EQ(file.open(c.fd, c.base), c.taken) << c.what;
    if (c.taken) {
      EXPECT_TRUE(file.finish(c.base)) << c.what;
    }
  }
  struct stat status {};
  ASSERT_EQ(fstat(longer, &status), 0);
  EXPECT_EQ(status.st_size, 10) << "a file not taken was changed";
  ASSERT_EQ(fstat(pastEnd, &status), 0);
  EXPECT_EQ(status.st_size, 10) << "a file taken past its end ends where the output ends";
  for (const int fd :
       {pipeFds[0], pipeFds[1], appending, longer, readOnly, devNull, atEnd, pastEnd}) {
    ::close(fd);
  }
}

// Cut to nothing under the writer (another program truncating it) after a
// first run: the runs placed after it land at their places, the bytes
// before them read as zeros, as write(2) at those offsets would leave them,
// and no fault ends the program.
TEST_F(PlacedFileTest, AFileCutUnderItGetsTheLaterRunsAtTheirPlaces) {
  const Runs runs = makeRuns(100, 12);
  const int fd = openWith("out", runs.whole.substr(0, 100));
  PlacedFile file;
  ASSERT_TRUE(file.open(fd, 100));
  file.reserve(runs.whole.size());
  ASSERT_TRUE(file.place(runs.offsets[0], runs.bytes[0]));
  const int other = ::open((dir_ / "out").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(ftruncate(other, 0), 0);
  ::close(other);
  for (std::size_t i = 1; i < runs.bytes.size(); ++i) {
    ASSERT_TRUE(file.place(runs.offsets[i], runs.bytes[i])) << "run " << i;
  }
  EXPECT_TRUE(file.finish(runs.whole.size()));
  ::close(fd);
  const std::string got = readFile(dir_ / "out");
  ASSERT_EQ(got.size(), runs.whole.size());
  const std::size_t later = runs.offsets[1];
  EXPECT_EQ(got.find_first_not_of('\0'), later) << "the bytes before the cut are not zeros";
  EXPECT_TRUE(got.compare(later, std::string::npos, runs.whole, later) == 0)
      << "the runs after the cut are not at their places";
}

// Past the file size limit a run fails with EFBIG (the limit's signal
// ignored, as the program ignores it), whatever was grown ahead of it; the
// runs before the limit stay, and the file ends where the caller says the
// whole ones end.
TEST_F(PlacedFileTest, PastTheFileSizeLimitARunFailsAndTheRunsBeforeStay) {
  const std::string path = (dir_ / "out").string();
  const bool ok = runInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1 << 20, 1 << 20};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string first(600000, 'a');
    const std::string second(600000, 'b');
    PlacedFile file;
    if (!file.open(fd, 0)) return false;
    file.reserve(first.size());
    if (!file.place(0, first)) return false;
    file.placedUpTo(first.size());
    if (file.place(first.size(), second)) return false;
    if (file.error() != EFBIG) return false;
    file.finish(first.size());
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size != static_cast<off_t>(first.size())) return false;
    ::close(fd);
    return readFile(path) == first;
  });
  EXPECT_TRUE(ok);
}
