/*
 * Checks what writing through a ReplacingFile does to the path it was opened on. A regular file is
 * swapped for a new one, a link is followed to its file, and a pipe, a device or a descriptor's
 * name is written into and stays what it is. Cases that commit go through the fixture's write(),
 * which gives back an empty string when open, write and commit all pass; the folder and abandon
 * cases drive the object directly. TMPDIR points into the fixture's own folder during each test,
 * so a leftover temporary shows up in a listing there.
 */
#include "platform/system/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Each case writes "new" through a ReplacingFile opened on a path of its
// own making; the scratch folder for written-into paths is scratch/.
class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-replacing-file");
    ASSERT_FALSE(dir_.empty());
    fs::create_directory(dir_ / "scratch");
    const char* old = getenv("TMPDIR");
    // Copied before the setenv below, which may leave the pointer from getenv invalid.
    if (old != nullptr) oldTmpdir_ = old;
    // Kept apart from the value, since a TMPDIR set to an empty string must come back as set, not
    // as missing.
    hadTmpdir_ = old != nullptr;
    setenv("TMPDIR", (dir_ / "scratch").c_str(), 1);
  }
  void TearDown() override {
    if (hadTmpdir_) {
      setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    removeScratchDir(dir_);
  }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  // Opens path, writes the text and commits; the error when a step fails.
  static std::string write(const std::string& path, const std::string& text) {
    ReplacingFile file;
    std::string error;
    if (!file.open(path, &error)) return "open: " + error;
    // A short count is a failure too, as a lone write(2) may take fewer bytes than asked.
    if (::write(file.fd(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      return "write";
    }
    if (!file.commit(&error)) return "commit: " + error;
    return "";
  }

  fs::path dir_;
  std::string oldTmpdir_;
  bool hadTmpdir_ = false;
};

TEST_F(ReplacingFileTest, ARegularFileIsReplacedWholeAndNothingIsLeftBeside) {
  // Longer than "new", so writing over it without truncating would leave a tail for the content
  // check to catch.
  writeFile(path("out.csv"), "old content, longer than the new");
  struct stat before {};
  // The inode number tells a swap from an overwrite: writing into the old file would keep it.
  ASSERT_EQ(stat(path("out.csv").c_str(), &before), 0);
  EXPECT_EQ(write(path("out.csv"), "new"), "");
  EXPECT_EQ(readFile(path("out.csv")), "new");
  struct stat after {};
  ASSERT_EQ(stat(path("out.csv").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced in one step, not written over";
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"out.csv", "scratch"}));
  // A name that nothing holds yet is simply created.
  EXPECT_EQ(write(path("new.csv"), "new"), "");
  EXPECT_EQ(readFile(path("new.csv")), "new");
}

TEST_F(ReplacingFileTest, ALinkToAFileStaysALinkAndTheFileGetsTheContent) {
  fs::create_directory(dir_ / "real");
  writeFile(dir_ / "real" / "out.csv", "old");
  // The link's text is relative, so it must be resolved from the link's own folder, whatever the
  // current one is.
  fs::create_symlink("real/out.csv", dir_ / "link.csv");
  EXPECT_EQ(write(path("link.csv"), "new"), "");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  EXPECT_EQ(readFile(dir_ / "real" / "out.csv"), "new");
  EXPECT_EQ(fileNames(dir_ / "real"), std::vector<std::string>{"out.csv"});
}

TEST_F(ReplacingFileTest, APipeIsWrittenIntoAndStaysAPipe) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // The reading end open first, so that the writer's open does not wait.
  const int reader = open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(write(path("fifo"), "new"), "");
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 3);
  EXPECT_EQ(std::string(got), "new");
  close(reader);
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_empty(dir_ / "scratch")) << "the temporary is removed";
}

// A device node of the null device's numbers, made here (root only) so
// that a fault replaces this node and not the system's /dev/null.
TEST_F(ReplacingFileTest, ADeviceStaysTheDevice) {
  if (mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  EXPECT_EQ(write(path("null"), "new"), "");
  struct stat status {};
  ASSERT_EQ(stat(path("null").c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"null", "scratch"}));
}

// The shell's redirection is kept: an append stays an append.
TEST_F(ReplacingFileTest, ADescriptorsNameIsWrittenThroughTheDescriptor) {
  writeFile(path("appended.csv"), "first\n");
  const int fd = open(path("appended.csv").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Both names reach the one descriptor, which must still be open after the first commit for the
  // second to append: "first\n", then "new", then "!".
  EXPECT_EQ(write("/dev/fd/" + std::to_string(fd), "new"), "");
  EXPECT_EQ(write("/proc/self/fd/" + std::to_string(fd), "!"), "");
  close(fd);
  EXPECT_EQ(readFile(path("appended.csv")), "first\nnew!");
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"appended.csv", "scratch"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "scratch"));
}

TEST_F(ReplacingFileTest, AFolderIsRefusedBeforeAnythingIsWritten) {
  fs::create_directory(dir_ / "folder");
  ReplacingFile file;
  std::string error;
  EXPECT_FALSE(file.open(path("folder"), &error));
  EXPECT_EQ(error, "フォルダです");
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_TRUE(fs::is_empty(dir_ / "scratch"));
}

TEST_F(ReplacingFileTest, AnAbandonedOutputLeavesThePathAsItWas) {
  writeFile(path("out.csv"), "old");
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  for (const std::string& target : {path("out.csv"), path("fifo")}) {
    ReplacingFile file;
    std::string error;
    // Nothing has the pipe open for reading here, so an open() that waited for a reader would
    // hang.
    ASSERT_TRUE(file.open(target, &error)) << error;
    ASSERT_EQ(::write(file.fd(), "new", 3), 3);
    file.abandon();
  }
  EXPECT_EQ(readFile(path("out.csv")), "old");
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"fifo", "out.csv", "scratch"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "scratch"));
}

}  // namespace
