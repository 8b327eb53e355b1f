#include "platform/report_files_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer_stream.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const LocalTime kTime{2026, 12, 20, 22, 15, 0};

// What the PDF writer was asked to write.
struct PdfCall {
  std::string name;
  PaperSize paper;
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
    return [this](const std::string& path, PaperSize paper, std::string_view bytes,
                  std::string* error) {
      calls_.push_back({fs::path(path).filename().string(), paper, std::string(bytes)});
      if (pdfFails_) *error = "cannot create " + path + ": No space left on device";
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
  ReportFilesSink files(prn, recordingWriter());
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
  // The paper changes nothing in the printer stream.
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500.prn"), "first\r\n\x0C\r\nsecond\r\n\x0C\r\n");
}

TEST_F(ReportFilesSinkTest, APdfThatCannotBeWrittenIsSaidOnTheSameLine) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn, recordingWriter());
  PrinterStream printer(files);
  pdfFails_ = true;

  printReport(printer, "first");
  EXPECT_EQ(printer.reportStatusLine(),
            "    印刷先: keihi-20261220-221500.prn（PDFは作成できません: cannot create " +
                (dir_ / "keihi-20261220-221500-1.pdf").string() + ": No space left on device）");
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
}

// The real writer: a PDF file beside the .prn file, never over another.
TEST_F(ReportFilesSinkTest, WritesARealPdfBesideThePrnFile) {
  PrnFileSink prn(prnOptions());
  ReportFilesSink files(prn);
  PrinterStream printer(files);

  printReport(printer, "    \x8D\x48\x8E\x96 12,000,000.");
  EXPECT_EQ(readFile(dir_ / "keihi-20261220-221500-1.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
