// The printer stream as UTF-8 text for `keihi print --text`: each finished
// report's lines decoded from Shift-JIS, the NEC rules shown as the screens
// show them, each line ended by a line feed; the form feed that ends a
// report stays as a line of its own, so reports in a pipe part as pages do.
#pragma once

#include <string>
#include <string_view>

#include "app/output_buffer.h"
#include "platform/printing/printer_sink.h"

class ReportTextSink : public PrinterSink {
 public:
  // The buffer must outlive the sink.
  explicit ReportTextSink(OutputBuffer& out) : out_(out) {}

  void write(std::string_view bytes) override { report_.append(bytes); }
  void finishReport() override;
  std::string statusLine() const override { return {}; }

 private:
  OutputBuffer& out_;
  std::string report_;  // the Shift-JIS bytes of the report under way
};
