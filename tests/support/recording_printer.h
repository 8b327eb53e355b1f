// A printer for tests: keeps every byte it is sent and answers a fixed
// status line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/printer.h"

class RecordingPrinter : public Printer {
 public:
  static constexpr std::string_view kStatusLine = "    印刷先: test.prn";

  void setLineWidth(int columns) override { lineWidths.push_back(columns); }
  void printText(std::string_view bytes) override { received.append(bytes); }
  void printLine(std::string_view bytes) override {
    received.append(bytes);
    received.append("\r\n");
  }
  void setPaper(PaperSize paper) override { papers.push_back(paper); }
  std::string reportStatusLine() override {
    ++statusRequests;
    return std::string(kStatusLine);
  }

  std::string received;           // every byte, as sent
  std::vector<int> lineWidths;    // every line width set, in order
  std::vector<PaperSize> papers;  // every paper set, in order
  int statusRequests = 0;
};
