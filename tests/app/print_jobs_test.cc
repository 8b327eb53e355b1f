// keihi print --jobs 8 against --jobs 1 in one process: the same files
// (names, .prn bytes, each PDF's bytes but for its creation date), the
// same status lines and the same refusals. In the Threads suite, so that
// the tsan preset runs it under ThreadSanitizer too (tsan.threads), where
// the workers' sharing of the PDF module, pango's font maps, fontconfig and
// cairo's font caches, and the combined document's own thread, are checked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/print_command.h"
#include "platform/system/ending_signals.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Rows of both papers, every margin, a refused row now and then.
std::string estimatesCsv(int rows) {
  std::string csv =
      "projectName,directCost,baseCategory,transportCategory,safetyCategory,"
      "environmentCategory,temporaryWorksCost,paperLayout,topMargin\n";
  const char* names[] = {"市道１号線 第２工区", "推進工事", "\"工区, 東\"", "下水道"};
  for (int i = 0; i < rows; ++i) {
    if (i % 7 == 3) {
      csv += "低い,999,1,1,1,1,0,1,1\n";
      continue;
    }
    csv += names[i % 4];
    csv += ',' + std::to_string(1000 + static_cast<long long>(i) * 37'000'013 % 900'000'000);
    csv += ',' + std::to_string(1 + i % 3) + ',' + std::to_string(1 + i / 3 % 3);
    csv += ',' + std::to_string(1 + i % 2) + ',' + std::to_string(1 + i / 7 % 3);
    csv += ",\"" + std::to_string(i * 12'345) + "\"," + std::to_string(1 + i % 2) + ',' +
           std::to_string(1 + i % 5) + "\n";
  }
  return csv;
}

// A run's times, in names and in the combined PDF's title, as STAMP; and no
// creation date.
std::string stamped(const std::string& text) {
  static const std::regex stamp("[0-9]{8}-[0-9]{6}");
  static const std::regex date(R"(/CreationDate \(D:[^)]*\))");
  return std::regex_replace(std::regex_replace(text, stamp, "STAMP"), date, "");
}

struct PrintRun {
  int status = 0;
  std::string out;  // the status lines
  std::string err;  // the refusals
  std::vector<std::string> names;
  std::vector<std::string> contents;  // stamped, in the order of names
};

PrintRun printIn(const fs::path& dir, const std::vector<std::string>& args) {
  fs::create_directory(dir);
  std::vector<std::string> words = {"keihi", "print"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  CommandLine line;
  UsageError usage;
  EXPECT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), &line, &usage))
      << usage.problem;
  PrintRun run;
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run.status = runPrintCommand(line);
  run.out = stamped(testing::internal::GetCapturedStdout());
  run.err = testing::internal::GetCapturedStderr();
  releaseEndingSignals();
  fs::current_path(before);
  for (const std::string& name : fileNames(dir)) {
    run.names.push_back(stamped(name));
    run.contents.push_back(stamped(readFile(dir / name)));
  }
  return run;
}

TEST(Threads, PrintJobsWriteWhatOneThreadWrites) {
  const fs::path dir = makeScratchDir("print_jobs_test");
  ASSERT_FALSE(dir.empty());
  writeFile(dir / "koku.csv", estimatesCsv(40));
  writeFile(dir / "header.toml",
            "projectName = \"表紙つき\"\ndirectCost = 12000000\nconsumptionTaxRate = 10\n");
  const std::vector<std::string> inputs = {"../koku.csv", "../header.toml"};
  std::vector<std::string> one = {"--jobs", "1", "--combine"};
  std::vector<std::string> eight = {"--jobs", "8", "--combine"};
  one.insert(one.end(), inputs.begin(), inputs.end());
  eight.insert(eight.end(), inputs.begin(), inputs.end());
  const PrintRun byOne = printIn(dir / "one", one);
  const PrintRun byEight = printIn(dir / "eight", eight);
  removeScratchDir(dir);

  ASSERT_EQ(byOne.status, 1) << "a refused row: " << byOne.err;
  ASSERT_NE(byOne.err.find("koku.csv:5:"), std::string::npos) << byOne.err;
  ASSERT_NE(byOne.out.find("まとめたPDF: koku-STAMP.pdf"), std::string::npos) << byOne.out;
  // Each report's PDF, the .prn files and the combined PDF.
  ASSERT_GT(byOne.names.size(), 30u);
  EXPECT_EQ(byEight.status, byOne.status);
  EXPECT_EQ(byEight.out, byOne.out);
  EXPECT_EQ(byEight.err, byOne.err);
  ASSERT_EQ(byEight.names, byOne.names);
  for (std::size_t i = 0; i < byOne.names.size(); ++i) {
    EXPECT_TRUE(byEight.contents[i] == byOne.contents[i]) << byOne.names[i] << " differs";
  }
}

}  // namespace
