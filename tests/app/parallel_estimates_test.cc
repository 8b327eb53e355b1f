// keihi calc's reading on several threads against its reading on one, over
// real files of several pieces each: the same records in the same order and
// the same refusals on standard error, byte for byte. In the Threads suite,
// so that the tsan preset runs it under ThreadSanitizer too (tsan.threads),
// where the workers' sharing of the header's reader and the formatter is
// checked as well.

#include "app/parallel_estimates.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/estimate_inputs.h"
#include "records/results_csv.h"
#include "tests/support/scratch_dir.h"

namespace {

// Rows of every category with refused ones among them (a category out of
// range, a text that is no number, one the calculation refuses), enough of
// them for several pieces of the reader.
std::string manyEstimatesCsv(int rows) {
  std::string csv =
      "projectName,directCost,baseCategory,transportCategory,safetyCategory,"
      "environmentCategory,temporaryWorksCost,paperLayout,topMargin\n";
  const char* names[] = {"市道１号線 第２工区", "推進工事", "\"工区, 東\"", "下水道"};
  for (int i = 0; i < rows; ++i) {
    if (i % 997 == 5) {
      csv += "範囲外,5000,9,1,1,1,0,1,1\n";
      continue;
    }
    if (i % 1511 == 7) {
      csv += "数でない,五千,1,1,1,1,0,1,1\n";
      continue;
    }
    if (i % 1999 == 11) {
      csv += "低い,999,1,1,1,1,0,1,1\n";
      continue;
    }
    csv += names[i % 4];
    csv += ',' + std::to_string(1000 + static_cast<long long>(i) * 37'000'013 % 900'000'000);
    csv += ',' + std::to_string(1 + i % 3) + ',' + std::to_string(1 + i / 3 % 3);
    csv += ',' + std::to_string(1 + i % 2) + ',' + std::to_string(1 + i / 7 % 3);
    csv += ",\"" + std::to_string(i * 12'345) + "\",1D0," + std::to_string(1 + i % 5) + "\n";
  }
  return csv;
}

struct CalcRun {
  std::string records;
  std::string refusals;  // what standard error received
  long refused = 0;
  bool unreadable = false;
  bool cutRecord = false;  // some hand-over ended inside a record
};

CalcRun runWithJobs(const std::vector<std::string>& files, int jobs) {
  CalcRun run;
  InputTally tally;
  testing::internal::CaptureStderr();
  formatEachEstimate(
      files, jobs,
      [](std::string& out, std::string_view source, const EstimateDocument& document) {
        appendResultsCsvRecord(out, source, document, CsvEncoding::Utf8);
      },
      [&run](std::string_view records) {
        // Whole records only, so that a signal ends the output between two.
        if (!records.ends_with("\r\n")) run.cutRecord = true;
        run.records += records;
        return true;
      },
      &tally);
  run.refusals = testing::internal::GetCapturedStderr();
  run.refused = tally.refused;
  run.unreadable = tally.unreadable;
  return run;
}

// The same into a file where the workers place the records themselves,
// after a line the writer held (written first, at the descriptor's
// offset): the file holds that line and the records of one thread, the
// descriptor's offset is past them, and no record of the input refused
// midway comes after its refusal's piece.
CalcRun runPlaced(const std::vector<std::string>& files, int jobs, const std::string& path,
                  std::string* file, off_t* offset) {
  CalcRun run;
  InputTally tally;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_GE(fd, 0);
  std::string held = "held line\n";
  RecordsPlacement placement;
  placement.fd = fd;
  placement.flush = [&] {
    const bool written = ::write(fd, held.data(), held.size()) == static_cast<ssize_t>(held.size());
    held.clear();
    return written;
  };
  testing::internal::CaptureStderr();
  formatEachEstimate(
      files, jobs,
      [](std::string& out, std::string_view source, const EstimateDocument& document) {
        appendResultsCsvRecord(out, source, document, CsvEncoding::Utf8);
      },
      [&](std::string_view records) {
        return ::write(fd, records.data(), records.size()) == static_cast<ssize_t>(records.size());
      },
      &tally, {}, {}, &placement);
  run.refusals = testing::internal::GetCapturedStderr();
  run.refused = tally.refused;
  run.unreadable = tally.unreadable;
  EXPECT_EQ(placement.error, 0);
  *offset = ::lseek(fd, 0, SEEK_CUR);
  ::close(fd);
  *file = readFile(path);
  return run;
}

TEST(Threads, CalcJobsWriteWhatOneThreadWrites) {
  const std::filesystem::path dir = makeScratchDir("parallel_estimates_test");
  ASSERT_FALSE(dir.empty());
  const std::string whole = (dir / "whole.csv").string();
  const std::string broken = (dir / "broken.csv").string();
  writeFile(whole, manyEstimatesCsv(24'000));
  // Quoting opened far in and never closed: the input is refused in a
  // later piece, after the rows before it.
  writeFile(broken, manyEstimatesCsv(12'000) + "\"開いたまま,5000,1,1,1,1,0,1,1\n");
  ASSERT_GT(std::filesystem::file_size(whole), std::size_t{4} * 256 * 1024);
  const std::vector<std::string> files = {whole, broken, whole};

  const CalcRun one = runWithJobs(files, 1);
  const CalcRun eight = runWithJobs(files, 8);
  std::string placedFile;
  off_t placedOffset = 0;
  const CalcRun placed =
      runPlaced(files, 8, (dir / "out.csv").string(), &placedFile, &placedOffset);
  removeScratchDir(dir);

  ASSERT_NE(one.records.find("推進工事"), std::string::npos);
  ASSERT_NE(one.refusals.find("whole.csv:"), std::string::npos) << one.refusals;
  ASSERT_NE(one.refusals.find("broken.csv:"), std::string::npos) << one.refusals;
  ASSERT_GT(one.refused, 3);
  ASSERT_TRUE(one.unreadable);
  EXPECT_FALSE(eight.cutRecord);
  EXPECT_TRUE(eight.records == one.records) << "records differ";
  EXPECT_TRUE(eight.refusals == one.refusals) << "refusals on standard error differ";
  EXPECT_EQ(eight.refused, one.refused);
  EXPECT_EQ(eight.unreadable, one.unreadable);

  EXPECT_TRUE(placedFile == "held line\n" + one.records) << "the placed file differs";
  EXPECT_EQ(placedOffset, static_cast<off_t>(placedFile.size()));
  EXPECT_TRUE(placed.refusals == one.refusals) << "refusals on standard error differ";
  EXPECT_EQ(placed.refused, one.refused);
  EXPECT_EQ(placed.unreadable, one.unreadable);
}

}  // namespace
