// The cover sheet and the report as one PDF of two pages, read back with
// pdftotext on both papers: each page holds the text lines of its own
// printed page, in order.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "output/cover_sheet.h"
#include "output/report.h"
#include "output/report_page.h"
#include "platform/printing/pdf_report.h"
#include "platform/printing/printer_stream.h"
#include "platform/text/japanese_date.h"
#include "platform/text/sjis.h"
#include "tests/support/command_output.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/string_printer_sink.h"

namespace {

// pdftotext spaces words by its own measure: lines are compared without blanks.
std::string withoutBlanks(std::string text) {
  for (const char* blank : {"　", " ", "\f", "\r"}) {
    for (std::size_t at; (at = text.find(blank)) != std::string::npos;) {
      text.erase(at, std::string_view(blank).size());
    }
  }
  return text;
}

// The lines of a text that hold anything but blanks and rules.
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = withoutBlanks(line);
    if (line.empty() || line.find_first_not_of("＝－") == std::string::npos) continue;
    lines.push_back(line);
  }
  return lines;
}

// The printed page's lines as UTF-8 text (the rules as their glyphs).
std::string decodedPage(const std::string& bytes) {
  std::string text;
  std::size_t pos = 0;
  for (std::size_t end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
    text += decodeSjis(bytes.substr(pos, end - pos)) + "\n";
  }
  return text;
}

TEST(CoverSheetPdf, TwoPagesReadBackAsPrintedOnBothPapers) {
  if (!run("command -v pdftotext && command -v pdfinfo")) {
    GTEST_SKIP() << "pdftotext missing: install poppler-utils (scripts/install-deps.sh test)";
  }
  if (!japaneseErasAvailable()) GTEST_SKIP() << "no ja_JP locale for the era dates";
  Estimate estimate;
  estimate.settings.projectName = "市道１号線 第２工区";
  estimate.inputs.directCost = 12'000'000;
  estimate.header = {
      "第12号", "○○市上下水道局", "○○市本町地内", {2026, 4, 1}, {2027, 3, 31}, {}, "積算 太郎", 1};
  estimate.consumptionTaxRate = 8;
  calculateEstimate(estimate);

  const auto dir = makeScratchDir("keihi-cover-pdf");
  ASSERT_FALSE(dir.empty());
  for (const PaperSize paper : {PaperSize::B4Portrait, PaperSize::A4Landscape}) {
    SCOPED_TRACE(paper == PaperSize::A4Landscape ? "A4" : "B4");
    StringPrinterSink cover;
    PrinterStream coverStream(cover);
    printCoverSheet(estimate, {paper, 1}, {2026, 12, 21}, coverStream);
    StringPrinterSink report;
    PrinterStream reportStream(report);
    printReport(estimate, {paper, 1}, reportStream);

    const std::string pdf =
        (dir / (paper == PaperSize::A4Landscape ? "a4.pdf" : "b4.pdf")).string();
    std::string error;
    ASSERT_TRUE(
        writeReportPdf(pdf, paper, reportPdfGrid(paper), cover.bytes() + report.bytes(), &error))
        << error;
    const auto info = run("pdfinfo '" + pdf + "'");
    ASSERT_TRUE(info.has_value());
    EXPECT_NE(info->find("Pages:           2\n"), std::string::npos) << *info;

    const auto first = run("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    const auto second = run("pdftotext -layout -f 2 -l 2 '" + pdf + "' -");
    ASSERT_TRUE(first && second);
    const std::vector<std::string> coverLines = textLines(*first);
    EXPECT_EQ(coverLines, textLines(decodedPage(cover.bytes())));
    EXPECT_EQ(textLines(*second), textLines(decodedPage(report.bytes())));
    // The header and the tax lines as an office reads them.
    for (const char* expected :
         {"設計区分第1回変更", "工事番号第12号", "工事名称市道１号線第２工区",
          "工事場所○○市本町地内", "工期令和8年4月1日から令和9年3月31日まで", "発注者○○市上下水道局",
          "作成日令和8年12月21日", "作成者積算太郎"}) {
      EXPECT_NE(std::find(coverLines.begin(), coverLines.end(), expected), coverLines.end())
          << expected;
    }
    const double price = estimate.results.constructionPrice;
    const double tax = estimate.results.consumptionTax;
    EXPECT_EQ(tax, std::floor(price * 8 / 100));
    EXPECT_NE(first->find("（税率 8%）"), std::string::npos) << *first;
  }
  removeScratchDir(dir);
}

}  // namespace
