// The saves of `keihi FILE`: a file someone else changed is left alone,
// backups are numbered and never replace a file, a save or a backup that
// fails at any step leaves the file as it was and nothing beside it, names
// of any length can be saved, the owner stays, and what a killed keihi left
// is cleared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "estimate_file/estimate_file.h"
#include "estimate_file/estimate_file_lock.h"
#include "estimate_file/estimate_path.h"
#include "estimate_file/estimate_toml.h"
#include "estimate_file/estimate_toml_edit.h"
#include "platform/system/new_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

EstimateDocument documentNamed(const std::string& name) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.settings.projectName = name;
  document.estimate.inputs.directCost = 12'000'000;
  return document;
}

class KeptEstimateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-kept-estimate");
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  }
  void TearDown() override { removeScratchDir(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // The file as a run of keihi FILE opens it.
  KeptEstimateFile opened(const std::string& name) const {
    KeptEstimateFile file{path(name), {}, {}};
    EstimateDocument ignored;
    bool missing = false;
    Refusal error;
    EXPECT_TRUE(readKeptEstimate(&file, &ignored, &missing, &error)) << error.reason;
    return file;
  }

  fs::path dir_;
};

TEST_F(KeptEstimateTest, SavesOneAfterAnotherReplaceTheFile) {
  KeptEstimateFile file = opened("a.toml");
  for (const char* name : {"一", "二", "三"}) {
    const EstimateSave save = saveKeptEstimate(&file, documentNamed(name));
    ASSERT_TRUE(save.saved) << save.reason;
    EXPECT_TRUE(save.divertedTo.empty());
    EXPECT_FALSE(save.ownerChanged);
  }
  EXPECT_EQ(readFile(dir_ / "a.toml"), formatEstimateToml(documentNamed("三")));
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"a.toml"});
}

// Each save edits the text the last one wrote, starting from the one read:
// the estimator's lines stay through saves and a restart's backup.
TEST_F(KeptEstimateTest, SavesKeepTheEstimatorsOwnLines) {
  const std::string handWritten =
      "# 第1回変更 設計変更\ndirectCost = 12_000_000  # 当初\n\nprojectName = '本管'\n";
  writeFile(dir_ / "a.toml", handWritten);
  KeptEstimateFile file = opened("a.toml");
  EstimateDocument document = documentNamed("本管");
  document.estimate.inputs.directCost = 13'000'000;
  ASSERT_TRUE(saveKeptEstimate(&file, document).saved);
  const std::string saved = readFile(dir_ / "a.toml");
  const std::string head =
      "# 第1回変更 設計変更\ndirectCost = 13000000  # 当初\n\nprojectName = '本管'\n#";
  EXPECT_EQ(saved.substr(0, head.size()), head);
  EXPECT_EQ(saved, editEstimateToml(handWritten, document));

  std::string keptAs;
  std::string error;
  ASSERT_TRUE(keepNumberedBackup(file.target, &keptAs, &error)) << error;
  EXPECT_EQ(readFile(keptAs), saved);
  document.estimate.inputs.directCost = 14'000'000;
  ASSERT_TRUE(saveKeptEstimate(&file, document).saved);
  EXPECT_EQ(readFile(dir_ / "a.toml").substr(0, head.size()),
            "# 第1回変更 設計変更\ndirectCost = 14000000  # 当初\n\nprojectName = '本管'\n#");
}

// Whatever another program did to the file, it is left as that program
// made it, and the estimate goes to a new file beside it, which the later
// saves replace.
TEST_F(KeptEstimateTest, AFileChangedElsewhereIsLeftAndTheEstimateGoesBesideIt) {
  struct Case {
    const char* what;
    const char* before;  // nullptr: no file when keihi opened it
    std::function<void(const fs::path& file)> change;
  };
  const Case cases[] = {
      {"written over in place, same size", "directCost = 5000\n",
       [](const fs::path& file) {
         const int fd = open(file.c_str(), O_WRONLY);
         ASSERT_EQ(pwrite(fd, "6", 1, 13), 1);
         close(fd);
       }},
      {"replaced by a new file (sed -i, an editor)", "directCost = 5000\n",
       [](const fs::path& file) {
         writeFile(file.string() + ".new", "directCost = 7000\n");
         fs::rename(file.string() + ".new", file);
       }},
      {"added to", "directCost = 5000\n",
       [](const fs::path& file) { writeFile(file, "directCost = 5000\n# 確認済\n"); }},
      {"removed", "directCost = 5000\n", [](const fs::path& file) { fs::remove(file); }},
      {"made where there was none", nullptr,
       [](const fs::path& file) { writeFile(file, "directCost = 9000\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = dir_ / std::to_string(&c - cases);
    fs::create_directory(dir);
    const fs::path target = dir / "a.toml";
    if (c.before != nullptr) writeFile(target, c.before);
    KeptEstimateFile file = opened(fs::relative(target, dir_).string());
    c.change(target);
    const bool existed = fs::exists(target);
    const std::string theirs = existed ? readFile(target) : "";

    EstimateSave save = saveKeptEstimate(&file, documentNamed("一"));
    ASSERT_TRUE(save.saved) << save.reason;
    EXPECT_EQ(save.divertedTo, (dir / "a.toml.keihi-1").string());
    EXPECT_EQ(fs::exists(target), existed);
    if (existed) {
      EXPECT_EQ(readFile(target), theirs);
    }
    // The estimate as an edit of the text this run read.
    const std::string first = editEstimateToml(c.before ? c.before : "", documentNamed("一"));
    EXPECT_EQ(readFile(dir / "a.toml.keihi-1"), first);

    save = saveKeptEstimate(&file, documentNamed("二"));
    ASSERT_TRUE(save.saved) << save.reason;
    EXPECT_TRUE(save.divertedTo.empty()) << "the later saves replace the new file";
    EXPECT_EQ(readFile(dir / "a.toml.keihi-1"), editEstimateToml(first, documentNamed("二")));
    if (existed) {
      EXPECT_EQ(readFile(target), theirs);
    }
    std::vector<std::string> expected{"a.toml", "a.toml.keihi-1"};
    if (!existed) expected.erase(expected.begin());
    EXPECT_EQ(fileNames(dir), expected);
  }
}

TEST_F(KeptEstimateTest, NumberedFilesTakeTheNumberAfterTheHighestAndReplaceNothing) {
  writeFile(dir_ / "a.toml", "directCost = 5000\n");
  std::string keptAs;
  std::string error;
  ASSERT_TRUE(keepNumberedBackup(path("a.toml"), &keptAs, &error)) << error;
  EXPECT_EQ(keptAs, path("a.toml.~1~"));
  // Gaps, a folder under a backup's name, names that only look alike.
  writeFile(dir_ / "a.toml.~3~", "third");
  fs::create_directory(dir_ / "a.toml.~4~");
  for (const char* name : {"a.toml.~x~", "a.toml.~07~", "a.toml.~9", "b.toml.~12~"}) {
    writeFile(dir_ / name, "other");
  }
  ASSERT_TRUE(keepNumberedBackup(path("a.toml"), &keptAs, &error)) << error;
  EXPECT_EQ(keptAs, path("a.toml.~5~"));
  EXPECT_EQ(readFile(dir_ / "a.toml.~5~"), "directCost = 5000\n");
  EXPECT_EQ(readFile(dir_ / "a.toml.~1~"), "directCost = 5000\n");
  EXPECT_EQ(readFile(dir_ / "a.toml.~3~"), "third");

  // Nothing to keep: no backup, no error.
  ASSERT_TRUE(keepNumberedBackup(path("none.toml"), &keptAs, &error)) << error;
  EXPECT_EQ(keptAs, "");
  EXPECT_FALSE(fs::exists(dir_ / "none.toml.~1~"));
}

// The steps of a save or a backup that may fail part way: each must leave
// the estimate file as it was and nothing beside it.
struct FailingStep {
  const char* what;
  std::function<bool(const std::string& target, std::string* reason)> run;
};

const FailingStep kSteps[] = {
    {"a save",
     [](const std::string& target, std::string* reason) {
       KeptEstimateFile file{target, {}, {}};
       stampOfPath(target, &file.stamp);
       const EstimateSave save = saveKeptEstimate(&file, documentNamed("新しい見積"));
       *reason = save.reason;
       return save.saved;
     }},
    {"a backup",
     [](const std::string& target, std::string* reason) {
       std::string keptAs;
       return keepNumberedBackup(target, &keptAs, reason);
     }},
    {"a new file (a report's PDF)",
     [](const std::string& target, std::string* reason) {
       return writeNewFile(target + ".pdf", std::string(4096, 'p'), reason);
     }},
};

// Runs each step in a child under limit (set up in the child before the
// step), over an estimate file bigger than the limit lets a write reach, and
// checks that the step failed with the reason, the file is as it was and
// nothing else is left.
void expectEachStepFailsCleanly(const fs::path& dir, const std::function<bool()>& limit,
                                const std::string& reason) {
  // Larger than any limit below: a backup of it fails part way too.
  const std::string old = "# " + std::string(3000, 'x') + "\ndirectCost = 5000\n";
  for (const FailingStep& step : kSteps) {
    SCOPED_TRACE(step.what);
    const fs::path target = dir / "a.toml";
    writeFile(target, old);
    const std::string path = target.string();
    EXPECT_TRUE(runInChild([&] {
      if (!limit()) return false;
      std::string why;
      return !step.run(path, &why) && why == reason;
    })) << "the step did not fail with '"
        << reason << "'";
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(fileNames(dir), std::vector<std::string>{"a.toml"});
  }
}

TEST_F(KeptEstimateTest, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  ASSERT_GT(formatEstimateToml(documentNamed("新しい見積")).size(), 2048u)
      << "the new text must pass the limit";
  expectEachStepFailsCleanly(
      dir_,
      [] {
        // Writes stop at 1,024 bytes with EFBIG, not with the signal.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
      },
      "ファイルが大きすぎます");
}

TEST_F(KeptEstimateTest, AFlushToDiskThatFailsFailsTheWriteAndLeavesTheFileAsItWas) {
  expectEachStepFailsCleanly(
      dir_,
      [] {
        // The kernel answers every flush with an I/O error, as a failing
        // disk does.
        scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
        if (filter == nullptr) return false;
        bool ok = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EIO), SCMP_SYS(fsync), 0) == 0 &&
                  seccomp_rule_add(filter, SCMP_ACT_ERRNO(EIO), SCMP_SYS(fdatasync), 0) == 0 &&
                  seccomp_load(filter) == 0;
        seccomp_release(filter);
        return ok;
      },
      "入出力エラーです");
}

// Every name that can be opened can be saved, locked and backed up: the
// temporaries, the lock and the backups fit a folder entry whatever the
// estimate file's name is.
TEST_F(KeptEstimateTest, NamesUpToTheLongestAFolderTakesCanBeSavedLockedAndKept) {
  std::string kanji80;
  for (int i = 0; i < 80; ++i) kanji80 += "見";
  const std::string names[] = {
      kanji80 + ".toml",                       // 245 bytes
      "ab" + kanji80 + "cde.toml",             // 250
      std::string(250, 'a') + ".toml",         // 255, the longest
      "x" + kanji80.substr(0, 239) + ".toml",  // cut short inside a kanji
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    EstimateFileLock lock;
    std::string error;
    ASSERT_EQ(lock.acquire(path(name), &error), EstimateFileLock::Outcome::Locked) << error;
    EstimateFileLock second;
    EXPECT_EQ(second.acquire(path(name), &error), EstimateFileLock::Outcome::HeldElsewhere);

    KeptEstimateFile file = opened(name);
    EstimateSave save = saveKeptEstimate(&file, documentNamed("一"));
    ASSERT_TRUE(save.saved) << save.reason;
    std::string keptAs;
    ASSERT_TRUE(keepNumberedBackup(file.target, &keptAs, &error)) << error;
    EXPECT_EQ(readFile(keptAs), formatEstimateToml(documentNamed("一")));
    std::string second_backup;
    ASSERT_TRUE(keepNumberedBackup(file.target, &second_backup, &error)) << error;
    EXPECT_NE(second_backup, keptAs);
    save = saveKeptEstimate(&file, documentNamed("二"));
    ASSERT_TRUE(save.saved) << save.reason;
    EXPECT_EQ(readFile(dir_ / name), formatEstimateToml(documentNamed("二")));
    lock.release();
    // Only the file and its two backups: no temporary, no lock.
    EXPECT_EQ(fileNames(dir_).size(), 3u);
    for (const std::string& left : fileNames(dir_)) fs::remove(dir_ / left);
  }
}

TEST_F(KeptEstimateTest, ASaveKeepsTheOwnerAndGroupAndSaysWhenItCannot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path target = dir_ / "a.toml";
  writeFile(target, "directCost = 5000\n");
  ASSERT_EQ(chown(target.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  KeptEstimateFile file = opened("a.toml");
  EstimateSave save = saveKeptEstimate(&file, documentNamed("一"));
  ASSERT_TRUE(save.saved) << save.reason;
  EXPECT_FALSE(save.ownerChanged);
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kUnprivilegedUser);
  EXPECT_EQ(status.st_gid, kUnprivilegedUser);
  EXPECT_EQ(status.st_mode & 07777, 0600u);

  // Root's group-shared file saved by another user, who may not give it
  // back to root.
  ASSERT_EQ(chown(target.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  file = opened("a.toml");
  EXPECT_TRUE(runUnprivileged([&] {
    const EstimateSave other = saveKeptEstimate(&file, documentNamed("二"));
    return other.saved && other.ownerChanged;
  }));
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kUnprivilegedUser);
}

TEST_F(KeptEstimateTest, TheTemporariesOfADeadKeihiAreRemovedAndNothingElse) {
  const pid_t me = getpid();
  const std::vector<std::string> left = {".a.toml.tmp-4194999-0", ".a.toml.tmp-12-37"};
  const std::vector<std::string> kept = {
      ".a.toml.tmp-" + std::to_string(me) + "-0",  // this process's own
      ".a.toml.tmp-12-",                           // not of this form
      ".a.toml.tmp-x-1",
      ".b.toml.tmp-12-1",  // another file's
      "a.toml",
      "a.toml.~1~",
      ".a.toml.lock",
  };
  for (const std::string& name : left) writeFile(dir_ / name, "part");
  for (const std::string& name : kept) writeFile(dir_ / name, "keep");
  fs::create_directory(dir_ / ".a.toml.tmp-13-1");  // only files go
  removeLeftTemporaries(path("a.toml"));
  std::vector<std::string> expected = kept;
  expected.push_back(".a.toml.tmp-13-1");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fileNames(dir_), expected);
}

// The protected_symlinks rule: in a sticky folder every user may write, a
// link is followed only when it is the user's own or the folder owner's.
TEST_F(KeptEstimateTest, ALinkPlantedInASharedStickyFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a shared sticky folder", 01777, 0, kUnprivilegedUser, false},
      {"the user's own link there", 01777, 0, 0, true},
      {"the folder owner's link", 01777, kUnprivilegedUser, kUnprivilegedUser, true},
      {"another user's link in a folder that is not sticky", 0777, 0, kUnprivilegedUser, true},
      {"another user's link in a sticky folder others may not write", 01755, 0, kUnprivilegedUser,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / std::to_string(&c - cases);
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const fs::path link = folder / "e.toml";
    const std::string aim = (dir_ / "aim.toml").string();
    fs::create_symlink(aim, link);
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, 0), 0);
    std::string target;
    std::string error;
    EXPECT_EQ(resolveEstimatePath(link.string(), &target, &error), c.followed) << error;
    if (c.followed) {
      EXPECT_EQ(target, aim);
    } else {
      EXPECT_EQ(error, "共有フォルダにある他人のリンクです");
    }
  }
}

}  // namespace
