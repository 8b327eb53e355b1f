/*
 * Exercises saving and reading estimate files on a real file system: the round trip, file modes,
 * symbolic links, and the reasons given when a save or a read is refused. Every test gets a fresh
 * scratch folder that is removed afterwards. Permission cases run in an unprivileged child,
 * because root is not held back by mode bits. Failure cases also check what must stay untouched,
 * namely the old file on a save and the caller's document on a read.
 */
#include "estimate_file/estimate_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "estimate_file/estimate_toml.h"
#include "tests/support/child_process.h"
#include "tests/support/refusal_text.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

EstimateDocument documentWithCost(double directCost) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.settings.projectName = "本管工事";
  document.estimate.inputs.directCost = directCost;
  return document;
}

class EstimateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-estimate-file");
    ASSERT_FALSE(dir_.empty());
    // Open to the unprivileged children below, so that what they meet is
    // the permission under test and not the way to it.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  }
  void TearDown() override { removeScratchDir(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(EstimateFileTest, SaveThenReadGivesTheSameEstimate) {
  std::string error;
  ASSERT_TRUE(saveEstimateFile(path("a.toml"), documentWithCost(12000000), &error)) << error;
  // A save to a new name is compared byte for byte with formatEstimateToml, so the results part is
  // covered along with the keys.
  EXPECT_EQ(readFile(dir_ / "a.toml"), formatEstimateToml(documentWithCost(12000000)));
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"a.toml"});  // no temporary left

  EstimateDocument read;
  // It starts as true so that the check below proves the call itself set it to false.
  bool missing = true;
  Refusal refusal;
  ASSERT_TRUE(readEstimateFile(path("a.toml"), &read, &missing, &refusal)) << refusal.reason;
  EXPECT_FALSE(missing);
  EXPECT_EQ(read.estimate.settings.projectName, "本管工事");
  EXPECT_EQ(read.estimate.inputs.directCost, 12000000);
}

TEST_F(EstimateFileTest, SaveKeepsTheModeAndFollowsALink) {
  fs::create_directory(dir_ / "real");
  writeFile(dir_ / "real" / "a.toml", "old");
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
  // that kept its creation mode would show.
  ASSERT_EQ(chmod((dir_ / "real" / "a.toml").c_str(), 0640), 0);
  fs::create_symlink("real/a.toml", dir_ / "link.toml");

  std::string error;
  ASSERT_TRUE(saveEstimateFile(path("link.toml"), documentWithCost(5000), &error)) << error;
  // Renaming a new file over the link's own path would turn the link into a regular file. The save
  // has to resolve the link first and replace what it points to.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.toml"));
  EXPECT_EQ(readFile(dir_ / "real" / "a.toml"), formatEstimateToml(documentWithCost(5000)));
  struct stat status {};
  ASSERT_EQ(stat((dir_ / "real" / "a.toml").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(fileNames(dir_ / "real"), std::vector<std::string>{"a.toml"});

  // A link to a file not there yet: the file is made where it points.
  fs::create_symlink("real/new.toml", dir_ / "dangling.toml");
  ASSERT_TRUE(saveEstimateFile(path("dangling.toml"), documentWithCost(7000), &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "real" / "new.toml"));
}

TEST_F(EstimateFileTest, FailedSaveSaysWhyAndLeavesTheOldFile) {
  fs::create_directory(dir_ / "locked");
  writeFile(dir_ / "locked" / "a.toml", "old");
  // The file is writable by everyone and only its folder is closed, so the refusal comes from the
  // folder, where a save has to place its new file. The folder is closed last, after the file has
  // been put in it.
  ASSERT_EQ(chmod((dir_ / "locked" / "a.toml").c_str(), 0666), 0);
  ASSERT_EQ(chmod((dir_ / "locked").c_str(), 0555), 0);
  const std::string target = (dir_ / "locked" / "a.toml").string();
  EXPECT_TRUE(runUnprivileged([&] {
    std::string error;
    return !saveEstimateFile(target, documentWithCost(5000), &error) &&
           error == "書き込む権限がありません";
  }));
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(fileNames(dir_ / "locked"), std::vector<std::string>{"a.toml"});

  std::string error;
  EXPECT_FALSE(saveEstimateFile(path("no/such/dir/a.toml"), documentWithCost(5000), &error));
  EXPECT_EQ(error, "フォルダがありません");
}

TEST_F(EstimateFileTest, ReadTellsMissingFromRefused) {
  // The cost 9 is a marker: it must survive both the missing file and the refused one. A missing
  // file counts as success, with only the flag telling it apart.
  EstimateDocument read = documentWithCost(9);
  bool missing = false;
  Refusal error;
  ASSERT_TRUE(readEstimateFile(path("none.toml"), &read, &missing, &error));
  EXPECT_TRUE(missing);
  EXPECT_EQ(read.estimate.inputs.directCost, 9);

  // The first line is valid and the second is not. If keys were applied as they were parsed,
  // directCost would become 5000 here instead of staying 9, so a refused read must change nothing.
  writeFile(dir_ / "bad.toml", "directCost = 5000\nbaseCategory = 7\n");
  EXPECT_FALSE(readEstimateFile(path("bad.toml"), &read, &missing, &error));
  EXPECT_FALSE(missing);
  EXPECT_EQ(refusalText(error), "2: baseCategory: 1 から 3 までの整数でなければなりません");
  EXPECT_EQ(read.estimate.inputs.directCost, 9);

  EXPECT_FALSE(readEstimateFile(dir_.string(), &read, &missing, &error));
  EXPECT_EQ(refusalText(error), "フォルダです");
  // A FIFO is refused at once, not waited on.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(readEstimateFile(path("fifo"), &read, &missing, &error));
  EXPECT_EQ(refusalText(error), "通常のファイルではありません");

  // 2 << 20 is 2,097,152 bytes of '#', which is one long comment and valid TOML, so size is the
  // only ground for refusal.
  writeFile(dir_ / "big.toml", std::string(2 << 20, '#'));
  EXPECT_FALSE(readEstimateFile(path("big.toml"), &read, &missing, &error));
  EXPECT_EQ(refusalText(error), "ファイルが大きすぎます");

  writeFile(dir_ / "secret.toml", "directCost = 5000\n");
  ASSERT_EQ(chmod((dir_ / "secret.toml").c_str(), 0600), 0);
  const std::string secret = path("secret.toml");
  EXPECT_TRUE(runUnprivileged([&] {
    EstimateDocument document;
    bool absent = false;
    Refusal why;
    return !readEstimateFile(secret, &document, &absent, &why) &&
           refusalText(why) == "読み取る権限がありません";
  }));
}

}  // namespace
