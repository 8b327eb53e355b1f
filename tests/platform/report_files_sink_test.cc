/*
 * Prints short reports through a PrinterStream and checks the two places they reach, one shared
 * .prn file and a PDF for each report, along with the status line that names them. A
 * ReportFilesSink is laid over a PrnFileSink with a PDF writer beside it, and the PrinterStream
 * sits on top. The fixture's writer only notes its calls in calls_ and fails when pdfFails_ is
 * set. The clock stands still, which lets the tests compare whole file names.
 */
#include "platform/report_files_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure_reason.h"
#include "platform/printer_stream.h"
#include "platform/sjis.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives the stem of the file names the tests expect: 2026, 12, 20, 22, 15, 0 becomes
// keihi-20261220-221500.
const LocalTime kTime{2026, 12, 20, 22, 15, 0};

// What the PDF writer was asked to write.
struct PdfCall {
  std::string name;
  PaperSize paper;
  // An owned copy, since the writer is handed a view that need not outlive the call.
  std::string bytes;
};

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
    // The lambda holds this, so the writer must not outlive the fixture. It notes the call before
    // it looks at pdfFails_, so a refused PDF lands in calls_ too.
    return [this](const std::string& path, PaperSize paper, std::string_view bytes,
                  std::string* error) {
      calls_.push_back({fs::path(path).filename().string(), paper, std::string(bytes)});
      if (pdfFails_) *error = "空き容量がありません";
      return !pdfFails_;
    };
  }

  static void printReport(Printer& printer, const std::string& text) {
    printer.setLineWidth(100);
    printer.printLine(text);
    // The form feed on a line of its own ends the report; the tests read the status line straight
    // after it.
    printer.printLine("\x0C");
  }

  fs::path dir_;
  std::vector<PdfCall> calls_;
  bool pdfFails_ = false;
};

TEST_F(ReportFilesSinkTest, EachReportGoesToThePrnFileAndToItsOwnPdf) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, recordingWriter());
  PrinterStream printer(files);

  printer.setPaper(PaperSize::B4Portrait);
  printReport(printer, "first");
  EXPECT_EQ(printer.reportStatusLine(),
            "    印刷先: keihi-20261220-221500.prn、keihi-20261220-221500-1.pdf");

  printer.setPaper(PaperSize::A4Landscape);
  printReport(printer, "second");
  // The .prn name stays while the PDF number goes from 1 to 2, one for each report.
  EXPECT_EQ(printer.reportStatusLine(),
            "    印刷先: keihi-20261220-221500.prn、keihi-20261220-221500-2.pdf");

  ASSERT_EQ(calls_.size(), 2U);
  EXPECT_EQ(calls_[0].name, "keihi-20261220-221500-1.pdf");
  EXPECT_EQ(calls_[0].paper, PaperSize::B4Portrait);
  EXPECT_EQ(calls_[0].bytes, "first\r\n\x0C\r\n");
  EXPECT_EQ(calls_[1].paper, PaperSize::A4Landscape);
  EXPECT_EQ(calls_[1].bytes, "second\r\n\x0C\r\n");
  // The paper changes nothing in the printer stream.
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500.prn"), "first\r\n\x0C\r\nsecond\r\n\x0C\r\n");
  EXPECT_TRUE(files.lastReportWritten());
}

TEST_F(ReportFilesSinkTest, APdfThatCannotBeWrittenIsSaidOnTheSameLine) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, recordingWriter());
  PrinterStream printer(files);
  // Setting this after the writer was made still works: the lambda reads the member when it is
  // called.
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
  ReportFilesSink files(prn, recordingWriter());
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
  // A check that follows links would find no file here and call the name free.
  fs::create_symlink(dir_ / "nowhere", dir_ / "keihi-20261220-221500-1-2.pdf");
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, recordingWriter());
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
  // Ties the constant to the real texts: if it were larger than the widest reason, the width check
  // below would not reach the limit.
  ASSERT_EQ(sjisWidth(longestReason), kMaxFailureReasonWidth);
  // Every name but the last of the .prn file and of the PDF is taken.
  PrnFileSinkOptions options = prnOptions();
  options.openFile = [](const std::string& path) -> OpenedFile {
    if (!path.ends_with("-999.prn")) return {-1, EEXIST};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return {fd, fd < 0 ? errno : 0};
  };
  // The PDF names build on the .prn name, so -999-1 is the first form tried; with it and suffixes
  // 2 to 998 on disk, 999 is the one left.
  writeFile(dir_ / "keihi-20261220-221500-999-1.pdf", "");
  for (int suffix = 2; suffix < 999; ++suffix) {
    writeFile(dir_ / ("keihi-20261220-221500-999-1-" + std::to_string(suffix) + ".pdf"), "");
  }

  PrnFileSink prn(options);
  // Captured by reference: empty means the PDF succeeds, and filling it later makes the same sink
  // fail on its next report.
  std::string pdfError;
  ReportFilesSink files(prn,
                        [&](const std::string&, PaperSize, std::string_view, std::string* error) {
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
  // With every suffix refused, the message falls back to the name without one.
  failing.openFile = [](const std::string&) -> OpenedFile { return {-1, EEXIST}; };
  PrnFileSink noName(failing);
  ReportFilesSink noFiles(noName, recordingWriter());
  PrinterStream noPrinter(noFiles);
  printReport(noPrinter, "no name left");
  const std::string notPrinted = noPrinter.reportStatusLine();
  EXPECT_EQ(notPrinted,
            "    印刷できませんでした: keihi-20261220-221500.prn（使える名前がありません）");

  for (const std::string& line : {printed, withoutPdf, notPrinted}) {
    // The first line comes to 78 columns: 12 for the label with its indent, 29 for the .prn name,
    // 2 for the comma and 35 for the PDF name.
    EXPECT_LE(sjisWidth(line), 80) << line;
  }
}

// The real writer: a PDF file beside the .prn file, never over another.
TEST_F(ReportFilesSinkTest, WritesARealPdfBesideThePrnFile) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn);
  PrinterStream printer(files);

  printReport(printer, "    \x8D\x48\x8E\x96 12,000,000.");
  // An empty file would give an empty string here, so a missing header fails the comparison
  // instead of throwing.
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500-1.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
