// A printer sink that keeps the stream's bytes in a string, for tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/printing/printer_sink.h"

class StringPrinterSink : public PrinterSink {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void finishReport() override { ++finishedReports_; }
  std::string statusLine() const override { return "    印刷先: string"; }

  const std::string& bytes() const { return bytes_; }
  int finishedReports() const { return finishedReports_; }

 private:
  std::string bytes_;
  int finishedReports_ = 0;
};
