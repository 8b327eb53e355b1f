// The cover sheet's exact bytes for whole calculated estimates, compared
// with files in tests/data (KEIHI_UPDATE_GOLDEN=1 rewrites them and fails,
// as for the report), its columns, and when it is printed at all.
#include "output/cover_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "output/report_page.h"
#include "platform/printing/printer_stream.h"
#include "platform/text/japanese_date.h"
#include "platform/text/sjis.h"
#include "tests/support/string_printer_sink.h"

namespace {

// A fixed day keeps the printed bytes the same on every run; the sheet shows it as the preparation
// date when the header has none.
constexpr CalendarDate kToday{2026, 12, 21};

// One estimate not yet calculated, its layout (paper, then the number of margin lines) and the
// name of its golden file in the test data directory.
struct CoverCase {
  const char* file;
  Estimate estimate;
  ReportLayout layout;
};

// Sets every header item and a tax rate, so that the sheet has all its optional lines.
Estimate changedDesign() {
  Estimate e;
  e.settings = {"市道１号線下水道管渠布設工事（第２工区）", 1, 1, 1, 2};
  e.inputs = {25'000'000, 35'800'000, 100'000,   50'000, 80'000,
              1'000'000,  2'814'001,  5'533'000, 120'000};
  e.header.projectNumber = "第R1-下-0012号";
  e.header.client = "○○市上下水道局長";
  e.header.location = "○○市本町三丁目地内";
  e.header.periodStart = {2019, 4, 1};  // 平成, and the end in 令和
  e.header.periodEnd = {2020, 3, 31};
  // The first day of 令和, so the era changes between the period's start and this date.
  e.header.preparedOn = {2019, 5, 1};
  e.header.preparedBy = "下水道課 積算 太郎";
  e.header.revision = 2;
  e.consumptionTaxRate = 10;
  return e;
}

// Leaves the tax rate, the dates and the names unset. Revision 0 is set on purpose: it counts as a
// header item, unlike a revision left out.
Estimate firstDesignWithoutTax() {
  Estimate e;
  e.settings = {"配水管布設工事", 2, 2, 2, 2};
  e.inputs = {400'000'000, 12'345'679, 0, 300'000, 0, 8'000'000, 1'500'000, 0, 0};
  e.header.projectNumber = "第12号";
  e.header.revision = 0;
  return e;
}

std::vector<CoverCase> cases() {
  return {
      {"cover_b4_revision_tax.prn", changedDesign(), {PaperSize::B4Portrait, 0}},
      {"cover_a4_original_no_tax.prn", firstDesignWithoutTax(), {PaperSize::A4Landscape, 2}},
  };
}

// Takes the estimate by value because the calculation writes its results into it; the caller's
// copy stays uncalculated. The calculation has to come before the printing, which shows those
// results.
std::string printedCover(Estimate estimate, const ReportLayout& layout) {
  calculateEstimate(estimate);
  StringPrinterSink sink;
  PrinterStream stream(sink);
  printCoverSheet(estimate, layout, kToday, stream);
  return sink.bytes();
}

// Splits at CR LF and keeps empty lines, so margin lines count. The closing FF CR LF yields a last
// line holding only the form feed; bytes after the last CR LF are dropped.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (std::size_t end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
    lines.push_back(bytes.substr(pos, end - pos));
  }
  return lines;
}

TEST(CoverSheetGolden, MatchesTheFilesByteForByte) {
  if (!japaneseErasAvailable()) GTEST_SKIP() << "no ja_JP locale for the era dates";
  const char* setting = std::getenv("KEIHI_UPDATE_GOLDEN");
  const bool update = setting != nullptr && std::string_view(setting) == "1";
  for (const CoverCase& c : cases()) {
    SCOPED_TRACE(c.file);
    const std::string printed = printedCover(c.estimate, c.layout);
    const std::string path = std::string(KEIHI_TEST_DATA_DIR) + "/" + c.file;
    if (update) {
      // Binary mode here and in the reading below keeps each CR LF as it was printed.
      std::ofstream(path, std::ios::binary) << printed;
      ADD_FAILURE() << "rewrote " << path << ": read it by hand, then run without it";
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; KEIHI_UPDATE_GOLDEN=1 writes it";
    std::ostringstream golden;
    golden << in.rdbuf();
    if (printed == golden.str()) continue;
    const auto got = splitLines(printed);
    const auto want = splitLines(golden.str());
    // Reports only the first line that differs, decoded to be readable; a page that is shorter
    // shows (none) for its absent lines.
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
      const std::string a = i < got.size() ? decodeSjis(got[i]) : "(none)";
      const std::string b = i < want.size() ? decodeSjis(want[i]) : "(none)";
      if (a != b) {
        ADD_FAILURE() << "line " << i + 1 << "\n  printed: " << a << "\n  golden:  " << b;
        break;
      }
    }
    // Still fails when no decoded line differed, for instance when the bytes differ only after the
    // last CR LF.
    EXPECT_TRUE(printed == golden.str());
  }
}

// Every amount's point in column 35, as on the report; the page ends with
// FF CR LF after its margin lines and lines, within the report's lines,
// and no line reaches the printer's width.
TEST(CoverSheet, AmountsInTheirColumnAndThePageWithinTheReportsLines) {
  for (const CoverCase& c : cases()) {
    for (const PaperSize paper : {PaperSize::B4Portrait, PaperSize::A4Landscape}) {
      SCOPED_TRACE(std::string(c.file) + (paper == PaperSize::A4Landscape ? " A4" : " B4"));
      // Calculated here as well, since printedCover works on its own copy and the line count and
      // tax flag below need the results.
      Estimate estimate = c.estimate;
      calculateEstimate(estimate);
      const std::string bytes = printedCover(c.estimate, {paper, 3});
      ASSERT_TRUE(bytes.ends_with("\x0C\r\n"));
      const auto lines = splitLines(bytes);
      // Three margin lines, the sheet's own lines, and one for the form feed: a sheet of 20 lines
      // would give 24.
      EXPECT_EQ(static_cast<int>(lines.size()), 3 + coverSheetLines(estimate, paper) + 1);
      EXPECT_LE(coverSheetLines(estimate, paper), reportLines(paper));
      int amounts = 0;
      for (const std::string& line : lines) {
        EXPECT_LT(line.size(), 100u) << decodeSjis(line);
        // Index 34 is column 35, counted in bytes because a double-byte character fills two
        // columns. The digit before the point tells an amount from other text, and neither byte
        // can be the second half of a Shift-JIS character.
        if (line.size() >= 35 && line[34] == '.' && line[33] >= '0' && line[33] <= '9') ++amounts;
      }
      // Charging tax adds two amounts to the seven that are there without it.
      EXPECT_EQ(amounts, estimate.results.consumptionTaxCharged ? 9 : 7);
    }
  }
}

TEST(CoverSheet, PrintedForAnyHeaderItemOrARate) {
  Estimate bare;
  bare.settings.projectName = "名前だけ";
  EXPECT_FALSE(hasCoverSheetItems(bare));
  // Each call starts from a fresh Estimate, so the one item set must be enough by itself. The
  // project name alone, as in bare, is not.
  const auto with = [](void (*set)(Estimate&)) {
    Estimate e;
    set(e);
    return hasCoverSheetItems(e);
  };
  EXPECT_TRUE(with([](Estimate& e) { e.header.projectNumber = "1"; }));
  EXPECT_TRUE(with([](Estimate& e) { e.header.client = "市"; }));
  EXPECT_TRUE(with([](Estimate& e) { e.header.location = "町"; }));
  EXPECT_TRUE(with([](Estimate& e) { e.header.periodStart = {2026, 4, 1}; }));
  EXPECT_TRUE(with([](Estimate& e) { e.header.periodEnd = {2026, 4, 1}; }));
  EXPECT_TRUE(with([](Estimate& e) { e.header.preparedOn = {2026, 4, 1}; }));
  EXPECT_TRUE(with([](Estimate& e) { e.header.preparedBy = "私"; }));
  // Zero counts as given, for the revision and for the rate below, so neither can be tested for
  // presence by comparing it with 0.
  EXPECT_TRUE(with([](Estimate& e) { e.header.revision = 0; }));
  EXPECT_TRUE(with([](Estimate& e) { e.consumptionTaxRate = 0; }));
}

}  // namespace
