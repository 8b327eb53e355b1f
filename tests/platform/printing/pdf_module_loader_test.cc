#include "platform/printing/pdf_module_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "output/report_page.h"
#include "platform/printing/pdf_report.h"
#include "platform/printing/printer_stream.h"
#include "platform/printing/prn_file_sink.h"
#include "platform/printing/report_files_sink.h"
#include "platform/system/program_files.h"
#include "platform/text/sjis.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr PdfGrid kB4Grid = reportPdfGrid(PaperSize::B4Portrait);

namespace fs = std::filesystem;

// One report line: 工事 12,000,000. under a single rule.
const std::string kReport = "\r\n    \x8D\x48\x8E\x96 12,000,000.\r\n\x86\xA2\x86\xA2\r\n\x0C\r\n";

class PdfModuleLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-pdf-module");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removeScratchDir(dir_); }

  fs::path dir_;
};

// The PDF without its creation time, the one part that differs between runs.
std::string withoutDates(const std::string& pdf) {
  return std::regex_replace(pdf, std::regex(R"(/(CreationDate|ModDate) \(D:[^)]*\))"), "");
}

// A module cut short (a copy that stopped, a full disk) is refused before it
// is mapped: mapping it would end the program with SIGBUS.
TEST_F(PdfModuleLoaderTest, AFolderWithoutAUsableModuleGivesAShortReasonAndNoFile) {
  const std::string whole = readFile(fs::path(KEIHI_PDF_MODULE_DIR) / kPdfModuleFile);
  ASSERT_GT(whole.size(), 8192U);
  struct Case {
    const char* what;
    std::optional<std::string> moduleContent;  // nullopt: no file
    const char* reason;
  };
  const Case cases[] = {
      {"no module", std::nullopt, kPdfModuleMissing},
      {"not a shared object", "not a module", kPdfModuleUnusable},
      {"cut to 4096 bytes", whole.substr(0, 4096), kPdfModuleUnusable},
      {"cut by one byte", whole.substr(0, whole.size() - 1), kPdfModuleUnusable},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const fs::path folder = dir_ / row.what;
    fs::create_directory(folder);
    if (row.moduleContent) writeFile(folder / kPdfModuleFile, *row.moduleContent);
    const PdfModule module = loadPdfModule(folder.string());
    EXPECT_EQ(module.write, nullptr);
    EXPECT_EQ(module.error, row.reason);
    std::string error;
    EXPECT_FALSE(writeReportPdfWith(module, (dir_ / "report.pdf").string(), PaperSize::B4Portrait,
                                    kB4Grid, kReport, &error));
    EXPECT_EQ(error, row.reason);
    EXPECT_FALSE(fs::exists(dir_ / "report.pdf"));
  }
}

// A relative folder would be the current folder's, whatever the program's
// own: it is never tried, not even where it holds the module.
TEST_F(PdfModuleLoaderTest, ARelativeFolderIsNeverTried) {
  const fs::path relative = fs::relative(KEIHI_PDF_MODULE_DIR);
  ASSERT_TRUE(fs::exists(relative / kPdfModuleFile));
  const PdfModule module = loadPdfModule(relative.string());
  EXPECT_EQ(module.write, nullptr);
  EXPECT_EQ(module.error, kPdfModuleMissing);
}

// The failure stays on the status line's one row of 80 columns, also with a
// .prn name of three-digit suffix, the longest there is.
TEST_F(PdfModuleLoaderTest, TheStatusLineOfAMissingModuleFitsOneRow) {
  PrnFileSinkOptions options;
  options.directory = dir_.string();
  options.clock = [] { return LocalTime{2026, 12, 20, 22, 15, 0}; };
  options.openFile = [](const std::string& path) {
    // Every name before the last is taken.
    if (!path.ends_with("-999.prn")) return OpenedFile{-1, EEXIST};
    return OpenedFile{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644), 0};
  };
  PrnFileSink prn(options);
  const PdfModule missing = loadPdfModule((dir_ / "empty").string());
  ReportFilesSink files(prn, reportPdfGrid,
                        [&](const std::string& path, std::span<const PdfPage> pages,
                            const PdfMetadata& metadata, std::string* error) {
                          return writeReportsPdfWith(missing, path, pages, metadata, error);
                        });
  PrinterStream printer(files);
  printer.printLine("first");
  printer.printLine("\x0C");
  const std::string status = printer.reportStatusLine();
  EXPECT_EQ(status,
            "    印刷先: keihi-20261220-221500-999.prn（PDFなし: keihi-pdf.soがありません）");
  EXPECT_LE(sjisWidth(status), 80);
}

// The module writes the very PDF the writer linked in does, also after it
// has been warmed on another thread.
TEST_F(PdfModuleLoaderTest, TheModuleBesideTheProgramWritesTheSamePdf) {
  ASSERT_TRUE(fs::exists(fs::path(programDirectory()) / kPdfModuleFile));
  preparePdfModule(true, reportPdfGrid);
  std::string error;
  for (PaperSize paper : {PaperSize::B4Portrait, PaperSize::A4Landscape}) {
    const fs::path viaModule = dir_ / (paper == PaperSize::B4Portrait ? "b4.pdf" : "a4.pdf");
    ASSERT_TRUE(writeReportPdfThroughModule(viaModule.string(), paper, reportPdfGrid(paper),
                                            kReport, &error))
        << error;
    std::string direct;
    ASSERT_TRUE(renderReportPdf(paper, reportPdfGrid(paper), kReport, &direct, &error)) << error;
    EXPECT_EQ(withoutDates(readFile(viaModule)), withoutDates(direct));
  }
  // The module's own failures come back as they are.
  EXPECT_FALSE(writeReportPdfThroughModule((dir_ / "none" / "x.pdf").string(),
                                           PaperSize::B4Portrait, kB4Grid, kReport, &error));
  std::string direct;
  EXPECT_FALSE(writeReportPdf((dir_ / "none" / "y.pdf").string(), PaperSize::B4Portrait, kB4Grid,
                              kReport, &direct));
  EXPECT_EQ(error, std::regex_replace(direct, std::regex("y\\.pdf"), "x.pdf"));
}

// What the module makes in memory, and its document of reports one at a
// time, are those of the writer linked in; so are its failures.
TEST_F(PdfModuleLoaderTest, TheModuleMakesInMemoryWhatTheWriterLinkedInMakes) {
  ASSERT_TRUE(fs::exists(fs::path(programDirectory()) / kPdfModuleFile));
  const PdfPage pages[] = {
      {PaperSize::B4Portrait, reportPdfGrid(PaperSize::B4Portrait), kReport},
      {PaperSize::A4Landscape, reportPdfGrid(PaperSize::A4Landscape), kReport},
  };
  const PdfMetadata metadata{"市道１号線", "koku30.csv:2"};
  std::string direct, viaModule, streamed, error;
  ASSERT_TRUE(renderReportsPdf(pages, metadata, &direct, &error)) << error;
  ASSERT_TRUE(renderReportsPdfThroughModule(pages, metadata, &viaModule, &error)) << error;
  EXPECT_EQ(withoutDates(viaModule), withoutDates(direct));
  const std::unique_ptr<PdfStream> document = openPdfStreamThroughModule();
  for (const PdfPage& page : pages) ASSERT_TRUE(document->add(page, &error)) << error;
  ASSERT_TRUE(document->finish(metadata, &streamed, &error)) << error;
  EXPECT_EQ(withoutDates(streamed), withoutDates(direct));

  const PdfModule missing = loadPdfModule((dir_ / "nowhere").string());
  EXPECT_FALSE(renderReportsPdfWith(missing, pages, metadata, &viaModule, &error));
  EXPECT_EQ(error, kPdfModuleMissing);
  error.clear();
  EXPECT_FALSE(openPdfStreamWith(missing)->add(pages[0], &error));
  EXPECT_EQ(error, kPdfModuleMissing);
}

}  // namespace
