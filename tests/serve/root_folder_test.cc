/*
 * Tests which file names estimateNameRefusal accepts and how RootFolder treats what lies behind an
 * accepted name. The name test needs no files. The others build a real tree in a scratch
 * directory, with a served folder beside an outside one, so that links, a FIFO and missing paths
 * are met on the file system itself.
 */
#include "serve/root_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

// The name is a std::string, not a C string, so that a row can hold a NUL byte in its middle.
struct NameCase {
  std::string name;
  bool accepted;
};

TEST(EstimateNameTest, OnlyPlainTomlNamesOfTheFolder) {
  // The length limit counts the ending: 250 + 5 bytes makes 255 and passes, 251 + 5 makes 256 and
  // is refused. The rows with a NUL give their size (11 and 7), since the literal would otherwise
  // be cut at the NUL.
  const NameCase cases[] = {
      {"a.toml", true},
      {"第2工区.toml", true},
      {"with space.toml", true},
      {"a..b.toml", true},
      {"~a.toml", true},
      {std::string(250, 'x') + ".toml", true},
      {std::string(251, 'x') + ".toml", false},
      {"", false},
      {".toml", false},
      {".a.toml", false},
      {".a.toml.lock", false},
      {"..", false},
      {".", false},
      {"../a.toml", false},
      {"a/../b.toml", false},
      {"/etc/a.toml", false},
      {"sub/a.toml", false},
      {"a.toml/", false},
      {"..\\a.toml", false},
      {"a.txt", false},
      {"a.toml.txt", false},
      {"a.TOML", false},
      {"a.toml ", false},
      {"atoml", false},
      {std::string("a.toml\0.txt", 11), false},
      {std::string("a\0.toml", 7), false},
      {"a\n.toml", false},
      {"a\t.toml", false},
      {"a\x7f.toml", false},
      {"a\xc2\x85.toml", false},         // C1 next line
      {"\xff.toml", false},              // not UTF-8
      {"\xc0\xae\xc0\xae.toml", false},  // overlong dots
  };
  for (const NameCase& row : cases) {
    // An empty refusal text means the name is accepted.
    EXPECT_EQ(estimateNameRefusal(row.name).empty(), row.accepted) << "name: " << row.name;
  }
}

class RootFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = makeScratchDir("keihi-root-folder");
    // Must come before the directories are made: with an empty path, "root" and "outside" would be
    // created in the current directory.
    ASSERT_FALSE(scratch_.empty());
    std::filesystem::create_directory(scratch_ / "root");
    std::filesystem::create_directory(scratch_ / "outside");
    std::string error;
    ASSERT_TRUE(root_.open((scratch_ / "root").string(), &error)) << error;
  }
  void TearDown() override { removeScratchDir(scratch_); }

  std::filesystem::path scratch_;
  RootFolder root_;
};

TEST_F(RootFolderTest, LinksMayPointOnlyWithinTheFolder) {
  const auto dir = scratch_ / "root";
  writeFile(dir / "a.toml", "");
  writeFile(scratch_ / "outside" / "secret.toml", "");
  std::filesystem::create_symlink("a.toml", dir / "in.toml");
  // One link leaves the folder by an absolute path, the next by a relative one, which is read from
  // the link's own directory.
  std::filesystem::create_symlink(scratch_ / "outside" / "secret.toml", dir / "out.toml");
  std::filesystem::create_symlink("../outside/secret.toml", dir / "up.toml");
  std::filesystem::create_symlink("nowhere.toml", dir / "dangling.toml");
  std::filesystem::create_directory(dir / "dir.toml");
  ASSERT_EQ(::mkfifo((dir / "fifo.toml").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool accepted;
  } const cases[] = {
      {"a.toml", true},   {"in.toml", true},        {"new.toml", true},  {"out.toml", false},
      {"up.toml", false}, {"dangling.toml", false}, {"dir.toml", false}, {"fifo.toml", false},
  };
  // new.toml is never created, yet resolves, so a file still to be written is accepted; a link to
  // nothing is not.
  for (const Case& row : cases) {
    std::string path;
    std::string reason;
    EXPECT_EQ(root_.resolve(row.name, &path, &reason), row.accepted) << row.name << ": " << reason;
    if (row.accepted) {
      // For in.toml too, the path keeps the link's own name rather than its target's.
      EXPECT_EQ(path, root_.path() + "/" + row.name);
    } else {
      EXPECT_FALSE(reason.empty()) << row.name;
    }
  }
  std::vector<std::string> names;
  std::string reason;
  ASSERT_TRUE(root_.list(&names, &reason));
  // Listing leaves out the entries that resolve refuses, and new.toml because it does not exist.
  EXPECT_EQ(names, (std::vector<std::string>{"a.toml", "in.toml"}));
}

TEST_F(RootFolderTest, AFolderThatIsNotThereIsRefused) {
  RootFolder missing;
  std::string error;
  EXPECT_FALSE(missing.open((scratch_ / "none").string(), &error));
  // A regular file in the folder's place must be refused just like a missing path.
  writeFile(scratch_ / "file", "");
  EXPECT_FALSE(missing.open((scratch_ / "file").string(), &error));
  EXPECT_NE(error.find("フォルダがありません"), std::string::npos);
}

}  // namespace
