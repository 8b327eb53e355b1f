#include "platform/printing/report_files_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/report_page.h"
#include "platform/printing/printer_stream.h"
#include "platform/printing/report_pdf_path.h"
#include "platform/system/failure_reason.h"
#include "platform/text/sjis.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const LocalTime kTime{2026, 12, 20, 22, 15, 0};

// What the PDF writer was asked to write.
struct PdfCall {
  std::string name;
  PaperSize paper;
  std::string bytes;  // of every page
  PdfMetadata metadata;
  std::size_t pages = 1;
  PdfGrid grid;  // of the first page
};

// A grid of its own for each paper, so that the page shows whose it is.
PdfGrid testGrid(PaperSize paper) {
  return paper == PaperSize::A4Landscape ? PdfGrid{80, 30} : PdfGrid{90, 60};
}

class ReportFilesSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeScratchDir("keihi-files");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { removeScratchDir(dir_); }

  PrnFileSinkOptions prnOptions() const {
    PrnFileSinkOptions options;
    options.directory = dir_.string();
    options.clock = [] { return kTime; };
    return options;
  }

  // A PDF writer that records its calls and fails when told to.
  PdfWriter recordingWriter() {
    return [this](const std::string& path, std::span<const PdfPage> pages,
                  const PdfMetadata& metadata, std::string* error) {
      std::string bytes;
      for (const PdfPage& page : pages) bytes += page.reportBytes;
      calls_.push_back({fs::path(path).filename().string(), pages.front().paper, bytes, metadata,
                        pages.size(), pages.front().grid});
      if (pdfFails_) *error = "空き容量がありません";
      return !pdfFails_;
    };
  }

  static void printReport(Printer& printer, const std::string& text) {
    printer.setLineWidth(100);
    printer.printLine(text);
    printer.printLine("\x0C");
  }

  fs::path dir_;
  std::vector<PdfCall> calls_;
  bool pdfFails_ = false;
};

TEST_F(ReportFilesSinkTest, EachReportGoesToThePrnFileAndToItsOwnPdf) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, testGrid, recordingWriter());
  PrinterStream printer(files);

  printer.setPaper(PaperSize::B4Portrait);
  printReport(printer, "first");
  EXPECT_EQ(printer.reportStatusLine(),
            "    印刷先: keihi-20261220-221500.prn、keihi-20261220-221500-1.pdf");

  printer.setPaper(PaperSize::A4Landscape);
  printReport(printer, "second");
  EXPECT_EQ(printer.reportStatusLine(),
            "    印刷先: keihi-20261220-221500.prn、keihi-20261220-221500-2.pdf");

  ASSERT_EQ(calls_.size(), 2U);
  EXPECT_EQ(calls_[0].name, "keihi-20261220-221500-1.pdf");
  EXPECT_EQ(calls_[0].paper, PaperSize::B4Portrait);
  EXPECT_EQ(calls_[0].bytes, "first\r\n\x0C\r\n");
  EXPECT_EQ(calls_[1].paper, PaperSize::A4Landscape);
  EXPECT_EQ(calls_[1].bytes, "second\r\n\x0C\r\n");
  // Each page is set on the grid its writer gives for its paper.
  for (const PdfCall& call : calls_) {
    EXPECT_EQ(call.grid.columns, testGrid(call.paper).columns);
    EXPECT_EQ(call.grid.rows, testGrid(call.paper).rows);
  }
  // The paper changes nothing in the printer stream.
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500.prn"), "first\r\n\x0C\r\nsecond\r\n\x0C\r\n");
  EXPECT_TRUE(files.lastReportWritten());
}

TEST_F(ReportFilesSinkTest, APdfThatCannotBeWrittenIsSaidOnTheSameLine) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, reportPdfGrid, recordingWriter());
  PrinterStream printer(files);
  pdfFails_ = true;

  printReport(printer, "first");
  EXPECT_EQ(printer.reportStatusLine(),
            "    印刷先: keihi-20261220-221500.prn（PDFなし: 空き容量がありません）");
  EXPECT_FALSE(files.lastReportWritten()) << "a report without its PDF is not whole";
}

TEST_F(ReportFilesSinkTest, AReportTheFileCouldNotTakeGetsNoPdf) {
  PrnFileSinkOptions options = prnOptions();
  options.openFile = [](const std::string&) { return OpenedFile{-1, EACCES}; };
  PrnFileSink prn(options);
  ReportFilesSink files(prn, reportPdfGrid, recordingWriter());
  PrinterStream printer(files);

  printReport(printer, "first");
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(printer.reportStatusLine().rfind("    印刷できませんでした: ", 0), 0U);
  EXPECT_FALSE(files.lastReportWritten());
}

// A PDF name already taken, by a file or by a link to nowhere, is passed
// over as a taken .prn name is: the PDF takes the next free form.
TEST_F(ReportFilesSinkTest, APdfNameTakenIsPassedOver) {
  writeFile(dir_ / "keihi-20261220-221500-1.pdf", "earlier");
  fs::create_symlink(dir_ / "nowhere", dir_ / "keihi-20261220-221500-1-2.pdf");
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, reportPdfGrid, recordingWriter());
  PrinterStream printer(files);

  printReport(printer, "first");
  EXPECT_EQ(printer.reportStatusLine(),
            "    印刷先: keihi-20261220-221500.prn、keihi-20261220-221500-1-3.pdf");
  ASSERT_EQ(calls_.size(), 1U);
  EXPECT_EQ(calls_[0].name, "keihi-20261220-221500-1-3.pdf");
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500-1.pdf"), "earlier");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

// The status line stays on one row of 80 columns with the longest names
// the files can have (the last .prn suffix, the last PDF suffix) and with
// the longest reason, whatever failed.
TEST_F(ReportFilesSinkTest, TheStatusLineIsOneRowInEveryCase) {
  std::string longestReason;
  for (int error = 1; error < 256; ++error) {
    const std::string reason = failureReason(error);
    if (sjisWidth(reason) > sjisWidth(longestReason)) longestReason = reason;
  }
  ASSERT_EQ(sjisWidth(longestReason), kMaxFailureReasonWidth);
  // Every name but the last of the .prn file and of the PDF is taken.
  PrnFileSinkOptions options = prnOptions();
  options.openFile = [](const std::string& path) -> OpenedFile {
    if (!path.ends_with("-999.prn")) return {-1, EEXIST};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return {fd, fd < 0 ? errno : 0};
  };
  writeFile(dir_ / "keihi-20261220-221500-999-1.pdf", "");
  for (int suffix = 2; suffix < 999; ++suffix) {
    writeFile(dir_ / ("keihi-20261220-221500-999-1-" + std::to_string(suffix) + ".pdf"), "");
  }

  PrnFileSink prn(options);
  std::string pdfError;
  ReportFilesSink files(
      prn, reportPdfGrid,
      [&](const std::string&, std::span<const PdfPage>, const PdfMetadata&, std::string* error) {
        *error = pdfError;
        return pdfError.empty();
      });
  PrinterStream printer(files);
  printReport(printer, "with its PDF");
  const std::string printed = printer.reportStatusLine();
  EXPECT_EQ(printed,
            "    印刷先: keihi-20261220-221500-999.prn、keihi-20261220-221500-999-1-999.pdf");
  pdfError = longestReason;
  printReport(printer, "without a PDF");
  const std::string withoutPdf = printer.reportStatusLine();
  EXPECT_EQ(withoutPdf.rfind("    印刷先: keihi-20261220-221500-999.prn（PDFなし: ", 0), 0U)
      << withoutPdf;

  PrnFileSinkOptions failing = prnOptions();
  failing.openFile = [](const std::string&) -> OpenedFile { return {-1, EEXIST}; };
  PrnFileSink noName(failing);
  ReportFilesSink noFiles(noName, reportPdfGrid, recordingWriter());
  PrinterStream noPrinter(noFiles);
  printReport(noPrinter, "no name left");
  const std::string notPrinted = noPrinter.reportStatusLine();
  EXPECT_EQ(notPrinted,
            "    印刷できませんでした: keihi-20261220-221500.prn（使える名前がありません）");

  for (const std::string& line : {printed, withoutPdf, notPrinted}) {
    EXPECT_LE(sjisWidth(line), 80) << line;
  }
}

// A report source names the files after the estimate's file, a CSV row's
// PDF after its line; the title is the project name, the subject the
// source; a source of another stem starts a file of its own; the kept
// reports go into one PDF named as the first .prn file.
TEST_F(ReportFilesSinkTest, FilesNamedAfterTheirEstimateAndOneCombinedPdf) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, reportPdfGrid, recordingWriter());
  files.keepReports();
  PrinterStream printer(files);
  struct Report {
    ReportSource source;
    std::string title;
    std::string status;
  } reports[] = {
      {{"koku30", "L2", "koku30.csv:2"},
       "市道１号線",
       "    印刷先: koku30-20261220-221500.prn、koku30-20261220-221500-L2.pdf"},
      {{"koku30", "L12", "koku30.csv:12"},
       "",
       "    印刷先: koku30-20261220-221500.prn、koku30-20261220-221500-L12.pdf"},
      {{"第2工区", "", "第2工区.toml"},
       "第２工区",
       "    印刷先: 第2工区-20261220-221500.prn、第2工区-20261220-221500-1.pdf"},
  };
  for (const Report& report : reports) {
    printer.setReportSource(report.source);
    printer.setReportTitle(report.title);
    printReport(printer, report.title + " report");
    EXPECT_EQ(printer.reportStatusLine(), report.status);
  }
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0].metadata.title, "市道１号線");
  EXPECT_EQ(calls_[0].metadata.subject, "koku30.csv:2");
  EXPECT_EQ(calls_[2].metadata.subject, "第2工区.toml");
  EXPECT_TRUE(fs::exists(dir_ / "koku30-20261220-221500.prn"));
  EXPECT_TRUE(fs::exists(dir_ / "第2工区-20261220-221500.prn"));

  EXPECT_EQ(files.writeCombinedPdf(), "    まとめたPDF: koku30-20261220-221500.pdf");
  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(calls_[3].pages, 3u);
  EXPECT_EQ(calls_[3].bytes, calls_[0].bytes + calls_[1].bytes + calls_[2].bytes);
  EXPECT_EQ(calls_[3].metadata.title, "koku30-20261220-221500");
  EXPECT_EQ(calls_[3].metadata.subject, "koku30.csv:2 ほか2件");
  EXPECT_EQ(files.writeCombinedPdf(), "") << "the kept reports went into it";
}

// A PDF made ahead goes to the file the report would have had, a failure
// to make it is said as a failure to write it, and the writer is never
// called; the kept reports go into the combined document as each is
// written, and a document that lost a page is said with its reason.
TEST_F(ReportFilesSinkTest, PdfsMadeAheadAndACombinedDocumentDrawnAsReportsCome) {
  // A document that keeps what it is given, and fails on a page when told.
  struct Drawn {
    std::string pages;
    std::string finishedAs;
  };
  class RecordingStream : public PdfStream {
   public:
    RecordingStream(Drawn& drawn, bool fails) : drawn_(drawn), fails_(fails) {}
    bool add(const PdfPage& page, std::string* error) override {
      if (fails_) *error = "PDFを描けません";
      drawn_.pages += page.reportBytes;
      return !fails_;
    }
    bool finish(const PdfMetadata& metadata, std::string* pdf, std::string* /*error*/) override {
      drawn_.finishedAs = metadata.title + "|" + metadata.subject;
      *pdf = "%PDF-combined";
      return true;
    }

   private:
    Drawn& drawn_;
    bool fails_;
  };

  for (const bool combinedFails : {false, true}) {
    SCOPED_TRACE(combinedFails ? "the combined document fails" : "all goes");
    const fs::path dir = dir_ / (combinedFails ? "fails" : "goes");
    fs::create_directory(dir);
    PrnFileSinkOptions options = prnOptions();
    options.directory = dir.string();
    PrnFileSink prn(options);
    ReportFilesSink files(prn, testGrid, recordingWriter());
    Drawn drawn;
    files.keepReports();
    files.combineInto(std::make_unique<RecordingStream>(drawn, combinedFails));
    PrinterStream printer(files);

    printer.setReportSource({"koku30", "L2", "koku30.csv:2"});
    files.setRenderedPdf({true, "%PDF-first", ""});
    printReport(printer, "first");
    EXPECT_EQ(printer.reportStatusLine(),
              "    印刷先: koku30-20261220-221500.prn、koku30-20261220-221500-L2.pdf");
    printer.setReportSource({"koku30", "L3", "koku30.csv:3"});
    files.setRenderedPdf({false, "", "IPAGothicがありません"});
    printReport(printer, "second");
    EXPECT_EQ(printer.reportStatusLine(),
              "    印刷先: koku30-20261220-221500.prn（PDFなし: IPAGothicがありません）");
    EXPECT_FALSE(files.lastReportWritten());
    EXPECT_TRUE(calls_.empty()) << "a PDF made ahead is not made again";
    EXPECT_EQ(readFile(dir / "koku30-20261220-221500-L2.pdf"), "%PDF-first");
    EXPECT_EQ(fileNames(dir), (std::vector<std::string>{"koku30-20261220-221500-L2.pdf",
                                                        "koku30-20261220-221500.prn"}));
    // Both reports were printed, so both go into the combined document;
    // one that lost a page is given no more.
    EXPECT_EQ(drawn.pages,
              combinedFails ? "first\r\n\x0C\r\n" : "first\r\n\x0C\r\nsecond\r\n\x0C\r\n");

    const std::string combined = files.writeCombinedPdf();
    if (combinedFails) {
      EXPECT_EQ(combined, "    まとめたPDFなし: PDFを描けません");
      EXPECT_FALSE(fs::exists(dir / "koku30-20261220-221500.pdf"));
    } else {
      EXPECT_EQ(combined, "    まとめたPDF: koku30-20261220-221500.pdf");
      EXPECT_EQ(drawn.finishedAs, "koku30-20261220-221500|koku30.csv:2 ほか1件");
      EXPECT_EQ(readFile(dir / "koku30-20261220-221500.pdf"), "%PDF-combined");
    }
    EXPECT_EQ(files.writeCombinedPdf(), "") << "the document was written once";
  }
}

TEST(ReportStemTest, TheEstimateFilesNameMadeSafeAndShort) {
  struct Case {
    std::string_view path;
    std::string_view stem;
  } cases[] = {
      {"第2工区.toml", "第2工区"},
      {"見積/koku30.csv", "koku30"},
      {"-", "stdin"},
      {"a.b.toml", "a.b"},
      {".hidden.toml", "_hidden"},
      {"-x.csv", "_x"},
      {"tab\there.csv", "tab_here"},
      {"bad\xFF.csv", "bad_"},
      {"😀.toml", "_"},
      {"市道１号線第２工区本管.toml", "市道１号線第"},
      {"abcdefghijklmnop.csv", "abcdefghijkl"},
      {"dir/", "keihi"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportStem(c.path), c.stem) << c.path;
}

// The real writer: a PDF file beside the .prn file, never over another.
TEST_F(ReportFilesSinkTest, WritesARealPdfBesideThePrnFile) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, reportPdfGrid);
  PrinterStream printer(files);

  printReport(printer, "    \x8D\x48\x8E\x96 12,000,000.");
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500-1.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
