// The line printer as a byte stream with a line width and a column count,
// over a sink that takes the bytes.
//
// Stream rules: the bytes go out unchanged and in order. The column count
// goes up by one for every byte from 0x20 upwards, back to 0 at CR, down by
// one at backspace (not below 0); LF, FF and other control bytes leave it.
// When a byte brings the count to the line width, CR LF follows it; a
// two-byte Shift-JIS character is never split: when its lead byte comes
// with fewer than two columns left, CR LF goes before it.
#pragma once

#include <string>
#include <string_view>

#include "platform/printing/printer.h"
#include "platform/printing/printer_sink.h"

class PrinterStream : public Printer {
 public:
  // The sink must outlive the stream.
  explicit PrinterStream(PrinterSink& sink);

  // 1 to 254 columns, or 255 for no limit; other values leave the width.
  void setLineWidth(int columns) override;
  void printText(std::string_view bytes) override;
  void printLine(std::string_view bytes) override;
  void setPaper(PaperSize paper) override { sink_.setPaper(paper); }
  void setReportSource(const ReportSource& source) override { sink_.setReportSource(source); }
  void setReportTitle(const std::string& projectName) override {
    sink_.setReportTitle(projectName);
  }
  void prepareReport(bool warmUp) override { sink_.prepareReport(warmUp); }
  void setReportPages(int pages) override { pagesLeft_ = pages < 1 ? 1 : pages; }
  std::string reportStatusLine() override;

  int column() const { return column_; }

 private:
  // Sends the bytes by the stream rules; true when a form feed was among them.
  bool send(std::string_view bytes);
  // A page ended with its form feed: the report too, when it was its last.
  void endPage();
  void breakLine();

  PrinterSink& sink_;
  std::string out_;  // the bytes of the operation under way
  int width_ = 80;   // kNoLineLimit for no limit
  int column_ = 0;
  bool inCharacter_ = false;  // the last byte was a lead byte
  int pagesLeft_ = 1;         // pages of the report under way, this one included
};
