/*
 * Checks the printed report line by line, on estimates whose results are set by hand.
 * smallEstimate supplies the figures and the tests change the fields they are about; print sends
 * the estimate through reportLayout and printReport into a string sink and cuts the bytes at CR
 * LF. b4Line then picks one line and decodes it, so expectations can be written as readable text,
 * while the layout tests compare Shift-JIS bytes directly. The line numbers in the tests count
 * from 1 on B4 portrait with margin 1, so a row added to that layout moves every number after it.
 */
#include "output/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/print_options.h"
#include "platform/printing/printer_stream.h"
#include "platform/text/sjis.h"
#include "tests/support/string_printer_sink.h"

namespace {

// 45 two-byte Shift-JIS characters make 90 columns, which fits the report's line width of 100. The
// lambda is called on the spot so that the finished string can be const.
const std::string kMajorRule = [] {
  std::string rule;
  for (int i = 0; i < 45; ++i) rule += "\x86\xA3";
  return rule;
}();
const std::string kMinorRule = [] {
  std::string rule;
  for (int i = 0; i < 45; ++i) rule += "\x86\xA2";
  return rule;
}();

// An amount field as the report prints it: right-aligned in 17 columns.
std::string amount(const std::string& digits) {
  // "285,000" has 7 characters, so 9 blanks go in front and the point is the 17th; behind an
  // 18-column label that is column 35. The subtraction is unsigned, so digits may have at most 16
  // characters.
  return std::string(17 - digits.size() - 1, ' ') + digits + ".";
}

// The lines of a report on each paper, without the margin and the form feed
// line: B4 portrait has every row, A4 landscape the rows of both papers.
constexpr int kB4Lines = 70;
constexpr int kA4Lines = 42;

// A small open-cut job with its results set by hand in the form the
// calculation records them (amounts, formula texts, limit flags). The
// report prints what it is given and recomputes nothing, so these need not
// be the figures the calculation would give for the inputs.
Estimate smallEstimate() {
  // The sums still agree with each other: the seven rated items add up to 1,556,000, and
  // 12,000,000 + 1,556,000 gives the net cost of 13,556,000. Tests that change one amount do not
  // carry the change into these totals.
  Estimate e;
  e.settings.projectName = "市道１号線下水道工事";
  e.inputs.directCost = 12'000'000;
  e.inputs.secondaryProductsCost = 1'000'000;
  CostResults& r = e.results;
  r.transportBase = 12'000'000;
  r.transport = {285'000, "*Ur  Ur= 44.5 * P ^ -0.1828 =", false};
  r.categories = {1, 1, 2, 2};
  r.transportRatePercent = 2.38;
  r.expenseBase = 12'000'000;
  r.preparation = {263'000, "    ( 0.0049 * P + 75 ) * 1,000.", false};
  r.technicalManagement = {120'000, " * 0.01", false};
  r.targetAmount = 12'668'000;
  r.siteFacilities = {190'000, " * 0.015", false};
  r.workerTransport = {253'000, " * 0.02", false};
  r.safety = {274'000, " *0.0217", false};
  r.environment = {171'000, "* i  i=111.4*P1^-0.2334=", false};
  r.environmentRatePercent = 1.43;
  r.netConstructionCost = 13'556'000;
  r.commonTemporaryCost = 1'556'000;
  // The net cost less half of the secondary products: 13,556,000 - 500,000.
  r.siteManagementTarget = 13'056'000;
  r.siteManagement = {1'370'000, " * 0.105", false};
  r.constructionCost = 14'926'000;
  r.generalAdministration = {1'940'000, " * 0.13", false};
  r.constructionPrice = 16'866'000;
  return e;
}

struct Printed {
  std::string bytes;
  std::vector<std::string> lines;  // split at CR LF, Shift-JIS
};

// Laid out from the print dialogue's answers, as the program does.
Printed print(const Estimate& estimate, float layout = 1, float margin = 1) {
  StringPrinterSink sink;
  PrinterStream stream(sink);
  printReport(estimate, reportLayout({layout, margin}), stream);
  Printed printed{sink.bytes(), {}};
  // A CR LF at the very end adds no empty line, because the loop stops once pos reaches the size.
  // The form feed line is therefore the last element.
  for (std::size_t pos = 0; pos < printed.bytes.size();) {
    const std::size_t end = printed.bytes.find("\r\n", pos);
    // Bytes without a closing CR LF are kept as a last line, so a report that ends badly shows up
    // in the line count.
    if (end == std::string::npos) {
      printed.lines.push_back(printed.bytes.substr(pos));
      break;
    }
    printed.lines.push_back(printed.bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return printed;
}

// Line n (1-based) of a B4 portrait report with margin 1, as UTF-8.
std::string b4Line(const Estimate& estimate, int n) {
  // at() throws when the report is too short, which fails the test instead of reading past the
  // end.
  return decodeSjis(print(estimate).lines.at(n - 1));
}

// The count is read while the stream is still alive, so it is printReport that ends the report and
// not the stream's destruction.
TEST(Report, EndsOneReport) {
  StringPrinterSink sink;
  PrinterStream stream(sink);
  printReport(smallEstimate(), {}, stream);
  EXPECT_EQ(sink.finishedReports(), 1);
}

TEST(Report, PrintsTheLayoutsLineCountsAfterTheMargin) {
  struct Row {
    float layout;
    float margin;
    int marginLines;
    int reportLines;
  };
  // Among these rows only a layout of exactly 2 selects A4; 0 and 1.5 give B4. The margin lines
  // fit rounding the margin to the nearest whole number, a half going to the even one, and taking
  // one off: 2.5 becomes 2 and gives one line, 3.5 becomes 4 and gives three.
  const Row rows[] = {
      {1, 1, 0, kB4Lines},    {2, 1, 0, kA4Lines},    {1.5f, 2, 1, kB4Lines},
      {0, 2.5f, 1, kB4Lines}, {2, 1.5f, 1, kA4Lines}, {1, 3.5f, 3, kB4Lines},
      {2, 4.5f, 3, kA4Lines}, {1, 5, 4, kB4Lines},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("layout " + std::to_string(row.layout) + " margin " + std::to_string(row.margin));
    const Printed printed = print(smallEstimate(), row.layout, row.margin);
    // The margin lines, the report's lines and the form feed line.
    ASSERT_EQ(static_cast<int>(printed.lines.size()), row.marginLines + row.reportLines + 1);
    for (int i = 0; i < row.marginLines; ++i) EXPECT_EQ(printed.lines[i], "");
    EXPECT_EQ(printed.lines[row.marginLines], kMajorRule);
    EXPECT_EQ(printed.lines[row.marginLines + row.reportLines - 1], kMajorRule);
    // The form feed stands on a line of its own behind the closing rule, with its own line end.
    EXPECT_EQ(printed.bytes.substr(printed.bytes.size() - 3), "\x0C\r\n");
  }
}

TEST(Report, A4LandscapeKeepsTheRulesOfTheTotals) {
  const Printed printed = print(smallEstimate(), 2, 1);
  // One letter per line: M a major rule, m a minor rule, e an empty line, t any other. The form
  // feed line and a line of blanks both count as t. The expected pattern has 43 letters, the 42
  // report lines and the form feed line.
  std::string kinds;
  for (const std::string& line : printed.lines) {
    kinds += line == kMajorRule ? 'M' : line == kMinorRule ? 'm' : line.empty() ? 'e' : 't';
  }
  // Heading, direct cost, the fourteen item lines, the totals, the price
  // and the form feed line.
  EXPECT_EQ(kinds,
            "Mtetetetetet"
            "MtM" +
                std::string(14, 't') +
                "MtmtmtmtmtM"
                "tM"
                "t");
}

TEST(Report, NamesTheCategoriesInWords) {
  struct Row {
    const char* name;
    int CategoryNumbers::*category;
    int line;
    int value;
    std::string expected;
  };
  const Row rows[] = {
      {"base 1", &CategoryNumbers::base, 4, 1,
       "    経費対象額は直接工事費＋仮設費（運搬費率のみ）"},
      {"base 2", &CategoryNumbers::base, 4, 2, "    経費対象額は直接工事費"},
      {"base 3", &CategoryNumbers::base, 4, 3, "    経費対象額は直接工事費＋仮設費"},
      {"transport 1", &CategoryNumbers::transport, 6, 1, "    共通運搬費の区分　開削工事"},
      {"transport 2", &CategoryNumbers::transport, 6, 2, "    共通運搬費の区分　推進工事（郊外）A"},
      {"transport 3", &CategoryNumbers::transport, 6, 3, "    共通運搬費の区分　推進工事（市街）B"},
      {"safety 1", &CategoryNumbers::safety, 8, 1, "    安全費の区分　A"},
      {"safety 2", &CategoryNumbers::safety, 8, 2, "    安全費の区分　B"},
      {"environment 1", &CategoryNumbers::environment, 10, 1, "    環境対策費計上しない。"},
      {"environment 2", &CategoryNumbers::environment, 10, 2, "    環境対策費計上する。"},
      {"environment 3", &CategoryNumbers::environment, 10, 3, "    環境対策費（市街地）計上する。"},
      {"open cut: 15 blanks, not an empty line", &CategoryNumbers::transport, 12, 1,
       std::string(15, ' ')},
      {"tunnel, suburban", &CategoryNumbers::transport, 12, 2, "    現場管理費の区分　トンネル"},
      {"tunnel, urban", &CategoryNumbers::transport, 12, 3, "    現場管理費の区分　トンネル"},
      {"letter A on the safety line", &CategoryNumbers::safety, 44, 1,
       "    安  全  費  Ａ" + amount("274,000") + amount("12,668,000") + " *0.0217"},
      {"letter B on the safety line", &CategoryNumbers::safety, 44, 2,
       "    安  全  費  Ｂ" + amount("274,000") + amount("12,668,000") + " *0.0217"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Estimate e = smallEstimate();
    // The report takes the categories from the results, so the settings can stay as they are.
    e.results.categories.*row.category = row.value;
    EXPECT_EQ(b4Line(e, row.line), row.expected);
  }
}

// With an empty name the label keeps its closing full-width blank, which is why the expected line
// does not end at the last character of the label.
TEST(Report, PrintsTheProjectNameAsTyped) {
  Estimate e = smallEstimate();
  e.settings.projectName.clear();
  EXPECT_EQ(b4Line(e, 2), "    工事名称　");
  // Typed names are always encodable; a character that is not is left out
  // rather than losing the line.
  e.settings.projectName = "管渠😀工事";
  EXPECT_EQ(b4Line(e, 2), "    工事名称　管渠工事");
}

TEST(Report, BreaksALongProjectNameAtTheLineWidthWithoutSplittingACharacter) {
  Estimate e = smallEstimate();
  // The label is 14 columns. 14 + 85 = 99 columns stay one line, and a
  // two-byte character that would take columns 100 and 101 starts the next.
  e.settings.projectName = std::string(85, 'N');
  // The line is still Shift-JIS here, where one byte is one column, so size() is the printed
  // width.
  EXPECT_EQ(print(e).lines.at(1).size(), 99u);
  e.settings.projectName = std::string(85, 'N') + "工事";
  Printed printed = print(e);
  EXPECT_EQ(decodeSjis(printed.lines.at(1)), "    工事名称　" + std::string(85, 'N'));
  EXPECT_EQ(decodeSjis(printed.lines.at(2)), "工事");
  EXPECT_EQ(printed.lines.at(3), "");
  // The usual 70 lines and the form feed line, and one more for the broken name.
  EXPECT_EQ(printed.lines.size(), kB4Lines + 2u);
  // Exactly 100 columns: broken at the width, then ended by its own line
  // end, so an empty line follows.
  e.settings.projectName = std::string(86, 'N');
  printed = print(e);
  EXPECT_EQ(printed.lines.at(1).size(), 100u);
  EXPECT_EQ(printed.lines.at(2), "");
  // The empty line that normally follows the name, now one place further down.
  EXPECT_EQ(printed.lines.at(3), "");
  EXPECT_EQ(printed.lines.size(), kB4Lines + 2u);
}

// The two halves stand on either side of the 10,000,000 bound. At the flat rate the 2.38 left in
// transportRatePercent by smallEstimate must not appear; with the power formula the percentage
// follows the equals sign.
TEST(Report, AddsTheTransportPercentOnlyToThePowerFormula) {
  Estimate e = smallEstimate();
  e.results.transportBase = 10'000'000;
  e.results.transport = {234'000, " * 0.0234", false};
  e.results.transportAtFlatRate = true;
  EXPECT_EQ(b4Line(e, 18),
            "    率による運搬費" + amount("234,000") + amount("10,000,000") + " * 0.0234");
  e.results.transportBase = 10'000'001;
  e.results.transportAtFlatRate = false;
  e.results.transport = {234'000, "*Ur  Ur= 44.5 * P ^ -0.1828 =", false};
  e.results.transportRatePercent = 2.34;
  EXPECT_EQ(b4Line(e, 18), "    率による運搬費" + amount("234,000") + amount("10,000,001") +
                               "*Ur  Ur= 44.5 * P ^ -0.1828 =  2.34 %");
}

// At a base of exactly 100,000,000 the rate of 0.01 gives 1,000,000 and the line still shows base
// and formula. One yen more prints the limit text directly after the amount, without the base. The
// item's own limit flag stays false in both halves, so no limit mark is expected.
TEST(Report, PrintsTheTechnicalManagementLimitAlone) {
  Estimate e = smallEstimate();
  e.results.expenseBase = 100'000'000;
  e.results.technicalManagement = {1'000'000, " * 0.01", false};
  EXPECT_EQ(b4Line(e, 28),
            "    技 術 管 理 費" + amount("1,000,000") + amount("100,000,000") + " * 0.01");
  e.results.expenseBase = 100'000'001;
  e.results.technicalManagement = {1'000'000, "    限度額 = 1,000,000.", false};
  e.results.technicalManagementAtLimit = true;
  EXPECT_EQ(b4Line(e, 28), "    技 術 管 理 費" + amount("1,000,000") + "    限度額 = 1,000,000.");
}

TEST(Report, PutsTheLimitMarkWhereTheBaseStands) {
  Estimate e = smallEstimate();
  e.results.siteFacilities = {190'000, "    10,000,000. * 0.019", true};
  e.results.workerTransport = {800'000, "    800,000.", true};
  e.results.safety = {208'000, "    6,000,000. * 0.0348", true};
  e.results.siteManagement = {1'250'000, "    10,000,000. * 0.125", true};
  e.results.generalAdministration = {1'350'000, "    10,000,000. * .135", true};
  e.results.categories.safety = 1;
  // The label takes 11 columns and the field loses its first two blanks, so 35 + 11 + 15 puts the
  // target's point in column 61. On the two lines with a target the mark follows it; on the others
  // it follows the first amount.
  const std::string target = "  対象額 = " + amount("12,668,000").substr(2);
  EXPECT_EQ(b4Line(e, 38),
            "    営  繕  損  料" + amount("190,000") + target + "  限度額    10,000,000. * 0.019");
  EXPECT_EQ(b4Line(e, 41), "     労務者輸送費 " + amount("800,000") + "  限度額    800,000.");
  EXPECT_EQ(b4Line(e, 44),
            "    安  全  費  Ａ" + amount("208,000") + "  限度額    6,000,000. * 0.0348");
  EXPECT_EQ(b4Line(e, 60), "    現 場 管 理 費" + amount("1,250,000") + "  対象額 = " +
                               amount("13,056,000").substr(2) + "  限度額    10,000,000. * 0.125");
  EXPECT_EQ(b4Line(e, 66),
            "    一 般 管 理 費" + amount("1,350,000") + "  限度額    10,000,000. * .135");
}

TEST(Report, PrintsTheEnvironmentalCapOnlyFromTheCapAndForTheCountedCategories) {
  struct Row {
    const char* name;
    int category;
    bool capped;  // as the calculation decides it
    double directCost;
    std::string tail;
  };
  // The capped tails carry their own percentages, 1.13 and 1.63, although environmentRatePercent
  // still holds 1.43. Below the cap the base shown is the direct cost input, not expenseBase,
  // which stays at 12,000,000.
  const Row rows[] = {
      {"category 2 at the cap", 2, true, 350'000'000,
       "  直接工事費3.5億円限度、i=111.4*P1^-0.2334=1.13 %"},
      {"category 3 at the cap", 3, true, 350'000'000,
       "  直接工事費3.5億円限度、i=111.4*P1^-0.2334+0.5=1.63 %"},
      {"category 2 one yen below", 2, false, 349'999'999,
       amount("349,999,999") + "* i  i=111.4*P1^-0.2334=  1.43 %"},
      {"category 1 at the cap", 1, false, 350'000'000, amount("350,000,000") + "*i  i=  0.00 %"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Estimate e = smallEstimate();
    e.results.categories.environment = row.category;
    e.results.environmentCapped = row.capped;
    e.inputs.directCost = row.directCost;
    // The report prints formula and rate as given, so an uncounted category needs the texts and
    // the zero that belong to it.
    if (row.category == 1) e.results.environment = {0, "*i  i=", false};
    if (row.category == 1) e.results.environmentRatePercent = 0;
    const std::string amountPiece = amount(row.category == 1 ? "0" : "171,000");
    EXPECT_EQ(b4Line(e, 49), "    環 境 対 策 費" + amountPiece + row.tail);
  }
}

// The column is back at 0 because the form feed line ends in CR LF.
TEST(Report, SetsTheLineWidthAndLeavesTheColumnAt0) {
  StringPrinterSink sink;
  PrinterStream stream(sink);
  printReport(smallEstimate(), reportLayout({1, 1}), stream);
  EXPECT_EQ(stream.column(), 0);
  // Width 100 is set before the first byte: a 90-byte rule is not broken.
  EXPECT_EQ(sink.bytes().substr(0, 92), kMajorRule + "\r\n");
}

}  // namespace
