#include "platform/printing/prn_file_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/printing/printer_stream.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const LocalTime kTime{2026, 12, 20, 22, 15, 0};
const std::string kName = "keihi-20261220-221500.prn";

// A report as the stream sends it: some lines and the form feed line.
void printReportLines(PrinterStream& stream, const std::string& text) {
  stream.printLine(text);
  stream.printLine("second line");
  stream.printLine("\x0C");
}

std::string reportBytes(const std::string& text) { return text + "\r\nsecond line\r\n\x0C\r\n"; }

class PrnFileSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-prn");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removeScratchDir(dir_); }

  PrnFileSinkOptions options() const {
    PrnFileSinkOptions options;
    options.directory = dir_.string();
    options.clock = [] { return kTime; };
    return options;
  }

  int fileCount() const { return static_cast<int>(fileNames(dir_).size()); }

  fs::path dir_;
};

TEST(PrnFileName, IsTheLocalTimeWithASuffixWhenTaken) {
  EXPECT_EQ(prnFileName(kTime, 1), kName);
  EXPECT_EQ(prnFileName(kTime, 2), "keihi-20261220-221500-2.prn");
  EXPECT_EQ(prnFileName({2027, 1, 2, 3, 4, 5}, 12), "keihi-20270102-030405-12.prn");
}

TEST_F(PrnFileSinkTest, CreatesTheFileOnTheFirstByteAndCompletesItAtTheFormFeed) {
  PrnFileSink sink(options());
  PrinterStream stream(sink);
  stream.setLineWidth(100);
  EXPECT_EQ(fileCount(), 0);
  EXPECT_EQ(stream.reportStatusLine(), "");

  stream.printText("first");
  ASSERT_TRUE(fs::exists(dir_ / kName));
  EXPECT_EQ(sink.fileName(), kName);
  stream.printLine("");
  stream.printLine("\x0C");
  EXPECT_EQ(readFile(dir_ / kName), "first\r\n\x0C\r\n");
  EXPECT_EQ(stream.reportStatusLine(), "    印刷先: " + kName);

  // The second report of the run goes after the first in the same file.
  printReportLines(stream, "again");
  EXPECT_EQ(readFile(dir_ / kName), "first\r\n\x0C\r\n" + reportBytes("again"));
  EXPECT_EQ(fileCount(), 1);
  EXPECT_EQ(fs::status(dir_ / kName).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(PrnFileSinkTest, HoldsAReportUntilItsFormFeed) {
  PrnFileSink sink(options());
  PrinterStream stream(sink);
  stream.printLine("part of a report");
  EXPECT_EQ(readFile(dir_ / kName), "");
}

TEST_F(PrnFileSinkTest, NeverOverwritesAFileOfTheName) {
  writeFile(dir_ / kName, "earlier run");
  writeFile(dir_ / "keihi-20261220-221500-2.prn", "earlier run 2");
  {
    PrnFileSink sink(options());
    PrinterStream stream(sink);
    printReportLines(stream, "new");
    EXPECT_EQ(stream.reportStatusLine(), "    印刷先: keihi-20261220-221500-3.prn");
  }
  EXPECT_EQ(readFile(dir_ / kName), "earlier run");
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500-2.prn"), "earlier run 2");
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500-3.prn"), reportBytes("new"));
}

TEST_F(PrnFileSinkTest, NeverFollowsAPlantedLink) {
  const fs::path target = dir_ / "elsewhere";
  fs::create_symlink(target, dir_ / kName);
  PrnFileSink sink(options());
  PrinterStream stream(sink);
  printReportLines(stream, "new");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(dir_ / kName));
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500-2.prn"), reportBytes("new"));
}

// A report whose file was removed or moved away since the last one would
// be written out of sight while the status line names the file: it starts
// a new file instead, and a moved file keeps its reports.
TEST_F(PrnFileSinkTest, AReportAfterItsFileIsGoneStartsANewFile) {
  struct Row {
    const char* name;
    bool moved;  // renamed rather than removed
  };
  for (const Row& row : {Row{"removed", false}, Row{"moved", true}}) {
    SCOPED_TRACE(row.name);
    PrnFileSink sink(options());
    PrinterStream stream(sink);
    printReportLines(stream, "first");
    const fs::path moved = dir_ / "sent.prn";
    if (row.moved) {
      fs::rename(dir_ / kName, moved);
    } else {
      fs::remove(dir_ / kName);
    }

    printReportLines(stream, "second");
    EXPECT_EQ(readFile(dir_ / kName), reportBytes("second"));
    EXPECT_EQ(stream.reportStatusLine(), "    印刷先: " + kName);
    if (row.moved) {
      EXPECT_EQ(readFile(moved), reportBytes("first"));
    }

    printReportLines(stream, "third");
    EXPECT_EQ(readFile(dir_ / kName), reportBytes("second") + reportBytes("third"));
    fs::remove(moved);
    fs::remove(dir_ / kName);
  }
}

// A file someone else emptied, added to or wrote over since the last
// report is theirs: the next report leaves it as it is (no zeros where the
// earlier reports stood, nothing written over the added bytes) and starts
// a new file, which the status line names.
TEST_F(PrnFileSinkTest, AReportAfterItsFileWasChangedStartsANewFile) {
  struct Row {
    const char* name;
    void (*change)(const fs::path& file);
  };
  const Row rows[] = {
      {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
      {"added to",
       [](const fs::path& file) {
         std::ofstream(file, std::ios::binary | std::ios::app) << "note\n";
       }},
      {"written over in place",
       [](const fs::path& file) {
         std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
         stream << "FIRST";
       }},
  };
  const std::string second = "keihi-20261220-221500-2.prn";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PrnFileSink sink(options());
    PrinterStream stream(sink);
    printReportLines(stream, "first");
    row.change(dir_ / kName);
    const std::string changed = readFile(dir_ / kName);

    printReportLines(stream, "second");
    EXPECT_EQ(readFile(dir_ / kName), changed);
    EXPECT_EQ(readFile(dir_ / second), reportBytes("second"));
    EXPECT_EQ(stream.reportStatusLine(), "    印刷先: " + second);

    printReportLines(stream, "third");
    EXPECT_EQ(readFile(dir_ / second), reportBytes("second") + reportBytes("third"));
    fs::remove(dir_ / kName);
    fs::remove(dir_ / second);
  }
}

TEST_F(PrnFileSinkTest, ADirectoryThatCannotHoldTheFileIsReportedAndRetried) {
  PrnFileSinkOptions options = this->options();
  options.directory = (dir_ / "later").string();
  PrnFileSink sink(options);
  PrinterStream stream(sink);
  printReportLines(stream, "lost");
  EXPECT_EQ(stream.reportStatusLine(),
            "    印刷できませんでした: " + kName + "（フォルダがありません）");

  // Once the directory is there, the next report is complete.
  fs::create_directory(dir_ / "later");
  printReportLines(stream, "kept");
  EXPECT_EQ(readFile(dir_ / "later" / kName), reportBytes("kept"));
  EXPECT_EQ(stream.reportStatusLine(), "    印刷先: " + kName);
}

TEST_F(PrnFileSinkTest, APathThroughARegularFileIsReported) {
  writeFile(dir_ / "plain", "");
  PrnFileSinkOptions options = this->options();
  options.directory = (dir_ / "plain").string();
  PrnFileSink sink(options);
  PrinterStream stream(sink);
  printReportLines(stream, "lost");
  EXPECT_EQ(stream.reportStatusLine(),
            "    印刷できませんでした: " + kName + "（フォルダがありません）");
  EXPECT_EQ(sink.fileName(), "");
}

TEST_F(PrnFileSinkTest, AReadOnlyDirectoryIsReported) {
  // Permissions do not stop root; the other cases cover a refused creation.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  PrnFileSink sink(options());
  PrinterStream stream(sink);
  printReportLines(stream, "lost");
  EXPECT_EQ(stream.reportStatusLine(),
            "    印刷できませんでした: " + kName + "（書き込む権限がありません）");
}

TEST_F(PrnFileSinkTest, AFullDeviceIsReportedAndTheNextReportIsComplete) {
  int opens = 0;
  PrnFileSinkOptions options = this->options();
  options.openFile = [&opens](const std::string& path) -> OpenedFile {
    const int fd = ++opens == 1 ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                                : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return {fd, fd < 0 ? errno : 0};
  };
  PrnFileSink sink(options);
  PrinterStream stream(sink);
  printReportLines(stream, "lost");
  EXPECT_EQ(stream.reportStatusLine(),
            "    印刷できませんでした: " + kName + "（空き容量がありません）");
  EXPECT_EQ(fileCount(), 0);

  printReportLines(stream, "kept");
  EXPECT_EQ(opens, 2);
  EXPECT_EQ(readFile(dir_ / kName), reportBytes("kept"));
  EXPECT_EQ(stream.reportStatusLine(), "    印刷先: " + kName);
}

// Lets a test run out of file space part way through a report: writes past
// the limit fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(PrnFileSinkTest, AReportCutShortLeavesOnlyTheFinishedReports) {
  PrnFileSink sink(options());
  PrinterStream stream(sink);
  printReportLines(stream, "first");
  const std::string first = reportBytes("first");
  ASSERT_EQ(readFile(dir_ / kName), first);
  {
    FileSizeLimit limit(first.size() + 5);
    printReportLines(stream, "cut short");
  }
  EXPECT_EQ(readFile(dir_ / kName), first);
  EXPECT_EQ(stream.reportStatusLine(),
            "    印刷できませんでした: " + kName + "（ファイルが大きすぎます）");

  printReportLines(stream, "third");
  EXPECT_EQ(readFile(dir_ / kName), first + reportBytes("third"));
  EXPECT_EQ(stream.reportStatusLine(), "    印刷先: " + kName);
}

TEST_F(PrnFileSinkTest, AFileWithoutAFinishedReportIsRemoved) {
  PrnFileSink sink(options());
  PrinterStream stream(sink);
  {
    FileSizeLimit limit(5);
    printReportLines(stream, "cut short");
  }
  EXPECT_EQ(fileCount(), 0);
  EXPECT_EQ(sink.fileName(), "");

  printReportLines(stream, "kept");
  EXPECT_EQ(readFile(dir_ / kName), reportBytes("kept"));
}

TEST_F(PrnFileSinkTest, AFileLeftWithoutAFinishedReportAtTheEndIsRemoved) {
  {
    PrnFileSink sink(options());
    PrinterStream stream(sink);
    stream.printLine("never finished");
    EXPECT_EQ(fileCount(), 1);
  }
  EXPECT_EQ(fileCount(), 0);
}

// The sink removes only the file it made: another file put under its name
// meanwhile (renamed over it, or in its place after it was removed) is
// someone else's and stays, at the end of the run and after a report that
// could not be written alike.
TEST_F(PrnFileSinkTest, AFileReplacedUnderItsNameIsNeverRemoved) {
  const auto replace = [this](const std::string& how) {
    const fs::path other = dir_ / "other";
    writeFile(other, "someone else's\n");
    if (how == "removed first") fs::remove(dir_ / kName);
    fs::rename(other, dir_ / kName);
  };
  for (const std::string how : {"renamed over it", "removed first"}) {
    SCOPED_TRACE(how);
    {
      PrnFileSink sink(options());
      PrinterStream stream(sink);
      stream.printLine("never finished");
      ASSERT_TRUE(fs::exists(dir_ / kName));
      replace(how);
    }
    EXPECT_EQ(readFile(dir_ / kName), "someone else's\n") << "at the end of the run";
    fs::remove(dir_ / kName);

    PrnFileSink sink(options());
    PrinterStream stream(sink);
    stream.printLine("cut short");
    replace(how);
    {
      FileSizeLimit limit(5);
      stream.printLine("\x0C");
    }
    EXPECT_EQ(readFile(dir_ / kName), "someone else's\n") << "after a failed report";
    fs::remove(dir_ / kName);
  }
}

}  // namespace
