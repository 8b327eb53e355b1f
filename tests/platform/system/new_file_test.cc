#include "platform/system/new_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class NewFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-new-file");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removeScratchDir(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::vector<std::string> names() const { return fileNames(dir_); }

  fs::path dir_;
};

// The bodies of the child processes below: exit status 0 when the write
// failed for the expected reason.
[[noreturn]] void writeWithoutPermission(const std::string& target) {
  if (getuid() == 0 && setuid(65534) != 0) _exit(2);
  std::string error;
  const bool written = writeNewFile(target, "data", &error);
  _exit(!written && error == "書き込む権限がありません" ? 0 : 1);
}

[[noreturn]] void writeBeyondAFileSizeLimit(const std::string& target) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{4096, 4096};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
  std::string error;
  const bool written = writeNewFile(target, std::string(100000, 'x'), &error);
  _exit(!written && error == "ファイルが大きすぎます" ? 0 : 1);
}

TEST_F(NewFileTest, WritesTheWholeDataUnderTheNameAlone) {
  const std::string data = std::string("%PDF-1.5\n\0\xFF", 11) + std::string(200000, 'x');
  std::string error;
  ASSERT_TRUE(writeNewFile(path("report.pdf"), data, &error)) << error;
  EXPECT_EQ(readFile(path("report.pdf")), data);
  EXPECT_EQ(names(), std::vector<std::string>{"report.pdf"});
}

// Whatever holds the name stays as it was: a file, a link to one, a link to
// nothing (the link is not followed to create its target), a directory.
TEST_F(NewFileTest, NeverReplacesWhatHoldsTheName) {
  struct Row {
    const char* name;
    void (*prepare)(const std::string& path, const std::string& other);
  };
  const Row rows[] = {
      {"file", [](const std::string& p, const std::string&) { std::ofstream(p) << "earlier"; }},
      {"link to a file",
       [](const std::string& p, const std::string& other) {
         std::ofstream(other) << "earlier";
         fs::create_symlink(other, p);
       }},
      {"dangling link",
       [](const std::string& p, const std::string& other) { fs::create_symlink(other, p); }},
      {"directory", [](const std::string& p, const std::string&) { fs::create_directory(p); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    const std::string target = path("report.pdf");
    const std::string other = path("other");
    row.prepare(target, other);
    const std::vector<std::string> before = names();
    const std::string otherBefore = fs::exists(other) ? readFile(other) : "(none)";

    std::string error;
    EXPECT_FALSE(writeNewFile(target, "new data", &error));
    EXPECT_EQ(error, "使える名前がありません");
    EXPECT_EQ(names(), before);
    EXPECT_EQ(fs::exists(other) ? readFile(other) : "(none)", otherBefore);
    if (fs::is_regular_file(fs::symlink_status(target))) {
      EXPECT_EQ(readFile(target), "earlier");
    }
  }
}

TEST_F(NewFileTest, FailsInADirectoryThatDoesNotExist) {
  const std::string target = path("missing/report.pdf");
  std::string error;
  EXPECT_FALSE(writeNewFile(target, "data", &error));
  EXPECT_EQ(error, "フォルダがありません");
  EXPECT_TRUE(names().empty());
}

// Runs in a child without root's power over permissions.
TEST_F(NewFileTest, FailsInADirectoryItCannotWrite) {
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string target = path("report.pdf");
  EXPECT_EXIT(writeWithoutPermission(target), ::testing::ExitedWithCode(0), "");
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_TRUE(names().empty());
}

// A file size limit stands in for a full device: the write fails part way
// through, and the part written must not stay behind.
TEST_F(NewFileTest, LeavesNothingWhenTheWriteFailsPartWay) {
  const std::string target = path("report.pdf");
  EXPECT_EXIT(writeBeyondAFileSizeLimit(target), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(names().empty());
}

}  // namespace
