#include "platform/printing/pdf_report.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "output/report_page.h"
#include "platform/printing/report_pdf_path.h"
#include "platform/text/sjis.h"
#include "tests/support/command_output.h"
#include "tests/support/scratch_dir.h"

// fontconfig keeps the patterns that pango and cairo cache for the whole
// process and never frees them. Only allocations made inside fontconfig are
// passed over: a leak of our own still fails the test. (The hooks of the
// leak checker carry reserved names.)
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
// NOLINTEND(bugprone-reserved-identifier)

namespace {

constexpr PdfGrid kB4Grid = reportPdfGrid(PaperSize::B4Portrait);

namespace fs = std::filesystem;

enum class Kind { Text, MajorRule, MinorRule };

struct FixtureLine {
  Kind kind;
  const char* utf8;
};

// A report as the printer receives it, with one margin line, kanji, half-width
// katakana, full-width spaces, amounts, both rules, a line of exactly 100
// columns (broken there by the printer, so its own line end follows as an
// empty line) and a line of 15 spaces.
constexpr FixtureLine kReport[] = {
    {Kind::Text, ""},
    {Kind::MajorRule, ""},
    {Kind::Text, "    工事名称　配水管布設工事ｶﾝﾘ第２工区"},
    {Kind::Text, ""},
    {Kind::Text, "    共通運搬費の区分　推進工事（郊外）A"},
    {Kind::Text, "               "},
    {Kind::MajorRule, ""},
    {Kind::Text, "    直 接 工 事 費     100,000,000.  ２次製品費       5,000,000."},
    {Kind::MajorRule, ""},
    {Kind::Text,
     "    率による運搬費       1,012,000.      12,000,000.*Ur  Ur= 44.5 * P ^ -0.1828 = 8.43 %"},
    {Kind::MinorRule, ""},
    {Kind::Text,
     "    営  繕  損  料         480,000.              116,000,000.  限度額 *K  K=0.0034*P"},
    {Kind::MinorRule, ""},
    {Kind::Text,
     "    工事名称　第一工区配水管布設工事（その２）ﾊｲｽｲｶﾝ "
     "ABC-1234567890123456789012345678901234567890123"},
    {Kind::Text, ""},
    {Kind::Text, "    工　事　価　格     112,345,000."},
    {Kind::MajorRule, ""},
};
constexpr int kWideRow = 13;

std::string rule(std::string_view code) {
  std::string line;
  for (int i = 0; i < 45; ++i) line += code;
  return line;
}

std::string lineBytes(const FixtureLine& line) {
  switch (line.kind) {
    case Kind::MajorRule:
      return rule(kNecDoubleRuleCode);
    case Kind::MinorRule:
      return rule(kNecSingleRuleCode);
    case Kind::Text:
      break;
  }
  return encodeSjis(line.utf8).value();
}

std::string reportBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes + "\x0C\r\n";
}

std::vector<std::string> fixtureLines() {
  std::vector<std::string> lines;
  for (const FixtureLine& line : kReport) lines.push_back(lineBytes(line));
  return lines;
}

struct PaperRow {
  const char* name;
  PaperSize paper;
  double width;  // points, as pdfinfo shows them
  double height;
};
constexpr PaperRow kPapers[] = {
    {"B4 portrait", PaperSize::B4Portrait, 728.5, 1031.8},
    {"A4 landscape", PaperSize::A4Landscape, 841.9, 595.3},
};

bool haveTools() {
  return run("command -v pdfinfo && command -v pdftotext && command -v pdffonts").has_value();
}

#define SKIP_WITHOUT_POPPLER()                                                       \
  if (!haveTools()) {                                                                \
    GTEST_SKIP() << "pdfinfo, pdftotext or pdffonts missing: install poppler-utils " \
                    "(scripts/install-deps.sh test)";                                \
  }

// Text without any blank, ASCII or full-width: pdftotext spaces words by
// its own measure, so the blanks are checked through the word positions.
std::string withoutBlanks(std::string text) {
  for (const char* blank : {"　", " ", "\f", "\r"}) {
    for (std::size_t at; (at = text.find(blank)) != std::string::npos;) {
      text.erase(at, std::string_view(blank).size());
    }
  }
  return text;
}

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

std::vector<Word> words(const std::string& pdf) {
  const auto html = run("pdftotext -bbox '" + pdf + "' -");
  std::vector<Word> found;
  if (!html) return found;
  const std::regex pattern(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(html->begin(), html->end(), pattern), end; it != end; ++it) {
    found.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4])});
  }
  return found;
}

class PdfReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-pdf");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removeScratchDir(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::vector<std::string> names() const { return fileNames(dir_); }

  // Writes the report and returns the PDF's path, or "" after a failure.
  std::string render(PaperSize paper, const std::string& bytes) {
    std::string pdf = path("report.pdf");
    std::string error;
    if (!writeReportPdf(pdf, paper, reportPdfGrid(paper), bytes, &error)) {
      ADD_FAILURE() << error;
      return "";
    }
    return pdf;
  }

  // In a child process: renders with fontconfig seeing only the given font
  // (or none), and exits with 0 when the report is refused for want of
  // IPAGothic and no file is left.
  [[noreturn]] void renderWithFontsOnly(const std::optional<fs::path>& font) {
    const fs::path fonts = path("fonts");
    fs::create_directory(fonts);
    if (font) fs::create_symlink(*font, fonts / font->filename());
    const std::string config = path("fonts.conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig><dir>" << fonts.string()
                          << "</dir><cachedir>" << path("cache") << "</cachedir></fontconfig>";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    std::string error;
    const bool written = writeReportPdf(path("report.pdf"), PaperSize::B4Portrait, kB4Grid,
                                        reportBytes(fixtureLines()), &error);
    const bool refused =
        !written && error.find("IPAGothic") != std::string::npos && !fs::exists(path("report.pdf"));
    TearDown();
    _exit(refused ? 0 : 1);
  }

  // In a child process: renders with fontconfig's language set as the
  // environment variable name sets it, and exits with 0 when the PDF is
  // written. fontconfig reads the language once, on first use.
  [[noreturn]] void renderInLanguage(const char* name, const char* value) {
    setenv(name, value, 1);
    std::string error;
    const bool written = writeReportPdf(path("report.pdf"), PaperSize::B4Portrait, kB4Grid,
                                        reportBytes(fixtureLines()), &error);
    if (!written) std::fprintf(stderr, "%s\n", error.c_str());
    TearDown();
    _exit(written ? 0 : 1);
  }

  fs::path dir_;
};

TEST_F(PdfReportTest, IsOnePageOfThePaperSize) {
  SKIP_WITHOUT_POPPLER();
  for (const PaperRow& row : kPapers) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    const auto info = run("pdfinfo '" + render(row.paper, reportBytes(fixtureLines())) + "'");
    ASSERT_TRUE(info.has_value());
    std::smatch size;
    ASSERT_TRUE(
        std::regex_search(*info, size, std::regex(R"(Page size: +([0-9.]+) x ([0-9.]+) pts)")))
        << *info;
    EXPECT_NEAR(std::stod(size[1]), row.width, 0.05);
    EXPECT_NEAR(std::stod(size[2]), row.height, 0.05);
    EXPECT_TRUE(std::regex_search(*info, std::regex(R"(Pages: +1\n)"))) << *info;
  }
}

// The page reads as the lines the printer received, decoded from Shift-JIS,
// in their order; rules and blank lines hold no text.
TEST_F(PdfReportTest, HoldsTheTextOfEveryLine) {
  SKIP_WITHOUT_POPPLER();
  std::vector<std::string> expected;
  for (const FixtureLine& line : kReport) {
    if (line.kind != Kind::Text) continue;
    const std::string text = withoutBlanks(decodeSjis(lineBytes(line)));
    if (!text.empty()) expected.push_back(text);
  }
  for (const PaperRow& row : kPapers) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    const auto text =
        run("pdftotext -layout '" + render(row.paper, reportBytes(fixtureLines())) + "' -");
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> shown;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
      line = withoutBlanks(line);
      if (!line.empty()) shown.push_back(line);
    }
    EXPECT_EQ(shown, expected);
  }
}

// Every character stands in its own cell: the words pdftotext finds begin
// and end on the columns and rows the printer's byte count gives them,
// whatever the glyphs' own widths.
TEST_F(PdfReportTest, SetsEveryWordOnItsColumnAndRow) {
  SKIP_WITHOUT_POPPLER();
  struct Spot {
    int row;
    const char* word;
    int firstColumn;  // column edges counted from 0
    int lastColumn;
  };
  const Spot spots[] = {
      {2, "工事名称", 4, 12},
      {2, "配水管布設工事ｶﾝﾘ第２工区", 14, 39},
      {7, "100,000,000.", 23, 35},
      {7, "２次製品費", 37, 47},
      {7, "5,000,000.", 54, 64},
      {9, "1,012,000.", 25, 35},
      {9, "12,000,000.*Ur", 41, 55},
      {11, "480,000.", 27, 35},
      {11, "116,000,000.", 49, 61},
      {11, "限度額", 63, 69},
      {kWideRow, "ABC-1234567890123456789012345678901234567890123", 53, 100},
      {15, "112,345,000.", 23, 35},
  };
  ASSERT_EQ(sjisWidth(kReport[kWideRow].utf8), 100);
  for (const PaperRow& paper : kPapers) {
    SCOPED_TRACE(paper.name);
    TearDown();
    SetUp();
    const std::vector<Word> found = words(render(paper.paper, reportBytes(fixtureLines())));
    const PdfPageGrid grid = pdfPageGrid(paper.paper, reportPdfGrid(paper.paper).columns,
                                         reportPdfGrid(paper.paper).rows);
    for (const Spot& spot : spots) {
      SCOPED_TRACE(spot.word);
      const auto word = std::find_if(found.begin(), found.end(),
                                     [&](const Word& w) { return w.text == spot.word; });
      ASSERT_NE(word, found.end());
      EXPECT_NEAR((word->xMin - grid.left) / grid.cellWidth, spot.firstColumn, 0.02);
      EXPECT_NEAR((word->xMax - grid.left) / grid.cellWidth, spot.lastColumn, 0.02);
      const double middle = (word->yMin + word->yMax) / 2;
      EXPECT_EQ(static_cast<int>(std::floor((middle - grid.top) / grid.linePitch)), spot.row);
    }
  }
}

TEST_F(PdfReportTest, EmbedsIpaGothicAndNoOtherFont) {
  SKIP_WITHOUT_POPPLER();
  const auto fonts =
      run("pdffonts '" + render(PaperSize::B4Portrait, reportBytes(fixtureLines())) + "'");
  ASSERT_TRUE(fonts.has_value());
  std::istringstream lines(*fonts);
  std::string line;
  std::getline(lines, line);  // the heading
  std::getline(lines, line);  // its underline
  int count = 0;
  for (; std::getline(lines, line); ++count) {
    SCOPED_TRACE(line);
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; split >> field;) fields.push_back(field);
    ASSERT_GE(fields.size(), 8u);
    EXPECT_NE(fields.front().find("+IPAGothic"), std::string::npos);
    EXPECT_EQ(fields[fields.size() - 5], "yes");  // emb
  }
  EXPECT_GT(count, 0);
}

// More lines than the layout's, or a line wider than the grid (a line width
// other than 100), shrink the grid: nothing falls off the page.
TEST_F(PdfReportTest, FitsAReportLargerThanTheGrid) {
  SKIP_WITHOUT_POPPLER();
  std::vector<std::string> lines(95, "row");
  lines.front() = std::string(119, '-') + "E";
  lines.back() = "last";
  for (const PaperRow& paper : kPapers) {
    SCOPED_TRACE(paper.name);
    TearDown();
    SetUp();
    const std::vector<Word> found = words(render(paper.paper, reportBytes(lines)));
    ASSERT_EQ(found.size(), lines.size());
    const double border = 15 / 25.4 * 72;
    for (const Word& word : found) {
      EXPECT_GE(word.xMin, border - 0.01);
      EXPECT_LE(word.xMax, paper.width - border + 0.01);
      EXPECT_GE(word.yMin, 0.8 * border);
      EXPECT_LE(word.yMax, paper.height - 0.8 * border);
    }
    EXPECT_EQ(found.back().text, "last");
  }
}

TEST_F(PdfReportTest, NeverOverwritesAnEarlierFile) {
  const std::string pdf = path("report.pdf");
  std::ofstream(pdf) << "earlier report";
  std::string error;
  EXPECT_FALSE(
      writeReportPdf(pdf, PaperSize::B4Portrait, kB4Grid, reportBytes(fixtureLines()), &error));
  EXPECT_EQ(error, "使える名前がありません");
  EXPECT_EQ(readFile(pdf), "earlier report");
  EXPECT_EQ(names(), std::vector<std::string>{"report.pdf"});
}

TEST_F(PdfReportTest, FailsWithoutLeavingAFile) {
  struct Row {
    const char* name;
    std::string path;
    std::string bytes;
    const char* reason;
  };
  const Row rows[] = {
      {"missing directory", path("missing/report.pdf"), reportBytes(fixtureLines()),
       "フォルダがありません"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    EXPECT_FALSE(writeReportPdf(row.path, PaperSize::A4Landscape,
                                reportPdfGrid(PaperSize::A4Landscape), row.bytes, &error));
    EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    EXPECT_TRUE(names().empty());
  }
}

// A font file other than IPAGothic, if the system has one.
std::optional<fs::path> someOtherFont() {
  std::error_code ignored;
  for (fs::recursive_directory_iterator it("/usr/share/fonts", ignored), end; it != end;
       it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    if ((name.ends_with(".ttf") || name.ends_with(".otf")) &&
        name.find("ipa") == std::string::npos && name.find("japanese") == std::string::npos) {
      return it->path();
    }
  }
  return std::nullopt;
}

// Without IPAGothic fontconfig answers with whatever font it has, whose
// glyphs and widths are not the report's: refuse instead. Each child process
// starts afresh (threadsafe style), so that fontconfig reads the
// configuration it is given, and works in its own temporary directory.
TEST_F(PdfReportTest, RefusesToRenderWithoutTheFont) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::optional<fs::path> otherFont = someOtherFont();
  for (const bool withOtherFont : {false, true}) {
    SCOPED_TRACE(withOtherFont ? "another font only" : "no font at all");
    if (withOtherFont && !otherFont) continue;
    EXPECT_EXIT(renderWithFontsOnly(withOtherFont ? otherFont : std::nullopt),
                ::testing::ExitedWithCode(0), "");
  }
}

// Under a Japanese locale fontconfig gives the family's Japanese name
// first ("IPAゴシック"): the font is the same, and the PDF is made.
TEST_F(PdfReportTest, FindsTheFontInEveryLanguage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const settings[][2] = {
      {"LANG", "ja_JP.UTF-8"}, {"LC_CTYPE", "ja_JP.eucJP"}, {"FC_LANG", "ja"}, {"LANG", "C.UTF-8"}};
  for (const auto& setting : settings) {
    SCOPED_TRACE(std::string(setting[0]) + "=" + setting[1]);
    EXPECT_EXIT(renderInLanguage(setting[0], setting[1]), ::testing::ExitedWithCode(0), "");
  }
}

// A Shift-JIS printer prints 0x5C as the yen sign and 0x7E as the overline;
// the same bytes as the second half of a kanji ("表" is 0x95 0x5C) stay
// that kanji.
TEST_F(PdfReportTest, ShowsTheSingleBytesAsTheirPrinterGlyphs) {
  SKIP_WITHOUT_POPPLER();
  const std::string line =
      encodeSjis("    工事名称　表").value() + "\x5C\x7E" + encodeSjis("ソ~").value();
  const auto text =
      run("pdftotext '" + render(PaperSize::A4Landscape, reportBytes({line})) + "' -");
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(withoutBlanks(*text).find("表¥‾ソ‾"), std::string::npos) << *text;
}

// A document given its reports one at a time makes the very PDF of them
// all at once, whatever their papers and page counts; one given no report,
// or a report it cannot draw, makes none.
TEST_F(PdfReportTest, ADocumentOfReportsOneAtATimeIsTheDocumentOfThemAll) {
  const std::string report = reportBytes(fixtureLines());
  const std::string withCover = report + report;  // two pages, as a cover sheet and its report
  const PdfPage pages[] = {
      {PaperSize::B4Portrait, kB4Grid, report},
      {PaperSize::A4Landscape, reportPdfGrid(PaperSize::A4Landscape), withCover},
      {PaperSize::B4Portrait, kB4Grid, report},
  };
  const PdfMetadata metadata{"まとめ", "koku30.csv:2 ほか2件"};
  std::string whole, error;
  ASSERT_TRUE(renderReportsPdf(pages, metadata, &whole, &error)) << error;
  PdfPagesDocument document;
  for (const PdfPage& page : pages) ASSERT_TRUE(document.add(page, &error)) << error;
  std::string streamed;
  ASSERT_TRUE(document.finish(metadata, &streamed, &error)) << error;
  const std::regex date(R"(/CreationDate \(D:[^)]*\))");
  EXPECT_EQ(std::regex_replace(streamed, date, ""), std::regex_replace(whole, date, ""));

  PdfPagesDocument empty;
  std::string none;
  EXPECT_FALSE(empty.finish(metadata, &none, &error));
  EXPECT_EQ(error, "PDFを描けません");
  EXPECT_TRUE(none.empty());
}

TEST(ReportPdfPath, NumbersTheReportsOfARun) {
  struct Row {
    const char* prn;
    int report;
    const char* pdf;
  };
  const Row rows[] = {
      {"keihi-20240501-093000.prn", 1, "keihi-20240501-093000-1.pdf"},
      {"keihi-20240501-093000.prn", 12, "keihi-20240501-093000-12.pdf"},
      {"keihi-20240501-093000-2.prn", 3, "keihi-20240501-093000-2-3.pdf"},
      {"/home/est/keihi-20240501-093000.prn", 2, "/home/est/keihi-20240501-093000-2.pdf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.prn);
    EXPECT_EQ(reportPdfPath(row.prn, row.report), row.pdf);
  }
}

}  // namespace
