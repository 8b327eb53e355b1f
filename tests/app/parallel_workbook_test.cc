// keihi calc's workbook on several threads against one: the rows made and
// compressed by the workers (their columns' widths raised at once, the
// compressed runs handed on among the deflater's blocks) give the bytes of
// one thread. In the Threads suite, so that the tsan preset runs it under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/parallel_estimates.h"
#include "records/results_workbook.h"
#include "tests/support/scratch_dir.h"

namespace {

// Rows of several pieces, names of every width (the widths are raised by
// whichever worker meets the widest), refused rows among them.
std::string estimatesCsv(int rows) {
  std::string csv = "projectName,directCost,baseCategory,transportCategory\n";
  for (int i = 0; i < rows; ++i) {
    if (i % 1009 == 3) {
      csv += "低い,999,1,1\n";
      continue;
    }
    csv += std::string(static_cast<std::size_t>(i * 7 % 23), 'x') + "工区" + std::to_string(i);
    csv += ',' + std::to_string(1000 + static_cast<long long>(i) * 37'000'013 % 900'000'000);
    csv += ',' + std::to_string(1 + i % 3) + ',' + std::to_string(1 + i / 3 % 3) + "\n";
  }
  return csv;
}

std::string workbookWithJobs(const std::filesystem::path& dir,
                             const std::vector<std::string>& files, int jobs) {
  const std::string path = (dir / ("jobs" + std::to_string(jobs) + ".xlsx")).string();
  ResultsWorkbook workbook;
  std::string error;
  EXPECT_TRUE(workbook.open(path, dir.string(), HeadingLanguage::Japanese, &error)) << error;
  InputTally tally;
  testing::internal::CaptureStderr();
  formatEachEstimate(
      files, jobs,
      [&](std::string& out, std::string_view source, const EstimateDocument& document) {
        workbook.appendRows(out, source, document);
      },
      [&](std::string_view rows) {
        workbook.addRows(rows);
        return true;
      },
      &tally,
      [&](std::string_view source, const Refusal& refusal) {
        workbook.addRefusal(source, refusal.reason);
      },
      [&](std::string& records, std::vector<std::size_t>& ends) {
        workbook.finishPiece(records, ends);
      });
  testing::internal::GetCapturedStderr();
  EXPECT_GT(tally.refused, 3);
  EXPECT_TRUE(workbook.close(&error)) << error;
  return readFile(path);
}

TEST(Threads, WorkbookOnEightJobsIsTheWorkbookOfOne) {
  const std::filesystem::path dir = makeScratchDir("parallel_workbook_test");
  ASSERT_FALSE(dir.empty());
  const std::string csv = (dir / "many.csv").string();
  writeFile(csv, estimatesCsv(20'000));
  ASSERT_GT(std::filesystem::file_size(csv), std::size_t{2} * 256 * 1024);
  const std::vector<std::string> files = {csv, csv};
  const std::string one = workbookWithJobs(dir, files, 1);
  const std::string eight = workbookWithJobs(dir, files, 8);
  removeScratchDir(dir);
  ASSERT_GT(one.size(), std::size_t{100'000});
  EXPECT_TRUE(eight == one) << "the workbooks differ";
}

}  // namespace
