// The report's exact bytes for whole calculated estimates, compared with
// the files in tests/data. KEIHI_UPDATE_GOLDEN=1 rewrites the files and
// fails, so that a new file is always read by hand before it is trusted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/print_options.h"
#include "calc/calculation.h"
#include "output/report.h"
#include "platform/printing/printer_stream.h"
#include "platform/text/sjis.h"
#include "tests/support/string_printer_sink.h"

namespace {

struct GoldenCase {
  const char* file;
  EstimateSettings settings;
  CostInputs inputs;
  PrintOptions options;
};

// Together: both layouts, margins 1, 2.5, 4.5 and 5, a minimum on every item
// that can have one, the power formulas of the transport, the technical
// management limit, both environmental caps, the tunnel site management
// table and a 90-byte project name that the line width breaks.
const GoldenCase kCases[] = {
    // Target amount 30,000,001, site management target 20,000,001 and
    // construction cost 40,000,001: each just above a tier bound.
    {"report_b4_open_cut_minimums.prn",
     {"市道１号線下水道管渠布設工事（第２工区）", 1, 1, 1, 2},
     {25'000'000, 35'800'000, 100'000, 50'000, 80'000, 1'000'000, 2'814'001, 5'533'000, 120'000},
     {1, 1}},
    {"report_a4_tunnel_cap_long_name.prn",
     {"東京都下水道局発注　第二十三号幹線及び第二十四号枝線（仮称）下水管渠推進築造工事No.12工区A",
      2, 2, 2, 2},
     {400'000'000, 12'345'679, 0, 300'000, 0, 8'000'000, 1'500'000, 0, 0},
     {2, 2.5f}},
    {"report_b4_urban_cap.prn",
     {"駅前通り汚水幹線ﾄﾝﾈﾙ推進工事", 3, 3, 1, 3},
     {360'000'000, 20'000'000, 0, 0, 0, 5'000'000, 0, 1'000'000, 2'000'000},
     {1, 5}},
    {"report_a4_small_flat_rate.prn",
     {"", 1, 1, 2, 1},
     {3'000'000, 500'001, 50'000, 0, 0, 200'000, 30'000, 0, 0},
     {2, 4.5f}},
};

std::string printedReport(const GoldenCase& golden) {
  Estimate estimate;
  estimate.settings = golden.settings;
  estimate.inputs = golden.inputs;
  calculateEstimate(estimate);
  StringPrinterSink sink;
  PrinterStream stream(sink);
  printReport(estimate, reportLayout(golden.options), stream);
  return sink.bytes();
}

std::string goldenPath(const GoldenCase& golden) {
  return std::string(KEIHI_TEST_DATA_DIR) + "/" + golden.file;
}

bool readGolden(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  bytes = out.str();
  return true;
}

std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (std::size_t end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
    lines.push_back(bytes.substr(pos, end - pos));
  }
  return lines;
}

TEST(ReportGolden, MatchesTheFilesByteForByte) {
  const char* updateSetting = std::getenv("KEIHI_UPDATE_GOLDEN");
  const bool update = updateSetting != nullptr && std::string_view(updateSetting) == "1";
  for (const GoldenCase& golden : kCases) {
    SCOPED_TRACE(golden.file);
    const std::string printed = printedReport(golden);
    const std::string path = goldenPath(golden);
    if (update) {
      std::ofstream(path, std::ios::binary) << printed;
      ADD_FAILURE() << "rewrote " << path
                    << ": read it by hand, then run without KEIHI_UPDATE_GOLDEN";
      continue;
    }
    std::string expected;
    ASSERT_TRUE(readGolden(path, expected))
        << path << " is missing; KEIHI_UPDATE_GOLDEN=1 writes it (then read it by hand)";
    if (printed == expected) continue;
    // Name the first line that differs rather than dumping both reports.
    const auto printedLines = splitLines(printed);
    const auto expectedLines = splitLines(expected);
    for (std::size_t i = 0; i < std::max(printedLines.size(), expectedLines.size()); ++i) {
      const std::string got = i < printedLines.size() ? printedLines[i] : "(none)";
      const std::string want = i < expectedLines.size() ? expectedLines[i] : "(none)";
      if (got != want) {
        ADD_FAILURE() << "line " << i + 1 << "\n  printed: " << decodeSjis(got)
                      << "\n  golden:  " << decodeSjis(want);
        break;
      }
    }
    EXPECT_EQ(printed.size(), expected.size());
    EXPECT_TRUE(printed == expected);
  }
}

// The columns of the amounts, checked on the golden bytes themselves: the
// point of the first amount of every item line in column 35, a second
// amount's in column 52 (64 on the direct cost line), the labelled target
// ending in column 61 and its base in column 78; where a limit applies, the
// mark stands in the base's place.
TEST(ReportGolden, AmountsStandInTheirColumns) {
  const std::string mark = encodeSjis("  限度額").value();
  struct Label {
    const char* text;
    bool secondAmount;  // A(...) follows the first amount directly
    bool target;        // T(...) follows the first amount
  };
  const Label labels[] = {
      {"    直 接 工 事 費", false, false}, {"    率による運搬費", true, false},
      {"    積み上げ運搬費", false, false}, {"    率による準備費", false, false},
      {"    積み上げ準備費", false, false}, {"    技 術 管 理 費", false, false},
      {"    積上技術管理費", false, false}, {"    仮    設    費", false, false},
      {"    役　　務　　費", false, false}, {"    営  繕  損  料", false, true},
      {"     労務者輸送費 ", true, false},  {"    安  全  費", true, false},
      {"　　積み上げ安全費", false, false}, {"    環 境 対 策 費", false, false},
      {"    積上環境対策費", false, false}, {"    共 通 仮 設 費", false, false},
      {"    純  工  事  費", false, false}, {"    現 場 管 理 費", false, true},
      {"    工  事  原  価", false, false}, {"    一 般 管 理 費", true, false},
      {"    工　事　価　格", false, false},
  };
  // Whether text stands in the line from the 1-based column on.
  auto textAt = [](const std::string& line, std::size_t column, std::string_view text) {
    return line.size() >= column - 1 + text.size() &&
           line.compare(column - 1, text.size(), text) == 0;
  };
  auto pointAt = [&](const std::string& line, std::size_t column) {
    return textAt(line, column, ".");
  };
  for (const GoldenCase& golden : kCases) {
    SCOPED_TRACE(golden.file);
    std::string bytes;
    ASSERT_TRUE(readGolden(goldenPath(golden), bytes));
    int itemLines = 0;
    for (const std::string& line : splitLines(bytes)) {
      for (const Label& label : labels) {
        const std::string prefix = encodeSjis(label.text).value();
        if (line.rfind(prefix, 0) != 0) continue;
        ++itemLines;
        SCOPED_TRACE(decodeSjis(line));
        EXPECT_TRUE(pointAt(line, 35));
        // The mark follows the first amount, or the target on its lines.
        const bool limited = textAt(line, 36, mark) || (label.target && textAt(line, 62, mark));
        if (std::string_view(label.text) == "    直 接 工 事 費") {
          EXPECT_TRUE(pointAt(line, 64));
        }
        if (label.secondAmount && !limited) {
          EXPECT_TRUE(pointAt(line, 52));
        }
        if (label.target) {
          EXPECT_TRUE(pointAt(line, 61));
        }
        if (label.target && !limited) {
          EXPECT_TRUE(pointAt(line, 78));
        }
      }
    }
    EXPECT_EQ(itemLines, 21);
  }
}

}  // namespace
