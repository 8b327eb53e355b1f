// The sources forEachEstimate hands over for CSV rows, "FILE:LINE" with the
// row's first line, over a real file: rows one after another (their digits
// carried from one line to the next, past 9, 99 and 999), rows of two
// lines, blank lines and refused rows between them, and a second file
// after the first, whose lines start again.

#include "app/estimate_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

TEST(EstimateInputs, CsvSourcesNameEachRowsFirstLine) {
  const std::filesystem::path dir = makeScratchDir("estimate_inputs_test");
  ASSERT_FALSE(dir.empty());
  std::string csv = "projectName,directCost,baseCategory\n";
  std::vector<long> expected;
  long line = 1;
  for (int row = 0; row < 1100; ++row) {
    if (row % 97 == 3) {  // a name over two lines, refused: the next row starts two lines on
      csv += "\"二行\n目\",5000,1\n";
      line += 2;
    } else if (row % 89 == 5) {
      csv += "\n";  // a blank line: no row
      ++line;
    } else if (row % 83 == 7) {
      csv += "範囲外,5000,9\n";  // refused: no estimate, its line still counts
      ++line;
    } else {
      csv += "工事,5000,1\n";
      expected.push_back(++line);
    }
  }
  const std::string first = (dir / "a.csv").string();
  const std::string second = (dir / "b.csv").string();
  writeFile(first, csv);
  writeFile(second, "projectName,directCost,baseCategory\n工事,5000,1\n工事,6000,2\n");

  std::vector<std::string> sources;
  InputTally tally;
  testing::internal::CaptureStderr();
  forEachEstimate(
      {first, second},
      [&](std::string_view source, const EstimateDocument& /*document*/) {
        sources.emplace_back(source);
        return true;
      },
      &tally);
  const std::string refusals = testing::internal::GetCapturedStderr();
  removeScratchDir(dir);

  ASSERT_GT(line, 1000);
  std::vector<std::string> wanted;
  wanted.reserve(expected.size() + 2);
  for (const long at : expected) wanted.push_back(first + ":" + std::to_string(at));
  wanted.push_back(second + ":2");
  wanted.push_back(second + ":3");
  EXPECT_EQ(sources, wanted);
  EXPECT_GT(tally.refused, 0);
  EXPECT_NE(refusals.find("a.csv:5:"), std::string::npos) << refusals;  // the first two-line row
}

}  // namespace
