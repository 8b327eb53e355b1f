// Where the printer stream's bytes end up: a file on Linux, a string in
// tests. The stream hands over every byte it sends, line breaks of its own
// included, and says when a report is finished.
#pragma once

#include <string>
#include <string_view>

#include "platform/printing/paper_size.h"
#include "platform/printing/report_source.h"

class PrinterSink {
 public:
  virtual ~PrinterSink() = default;

  // Takes the next bytes of the stream, in order and unchanged.
  virtual void write(std::string_view bytes) = 0;
  // The bytes taken so far end with a finished report (its form feed and
  // the line end after it): make them complete where they go.
  virtual void finishReport() = 0;
  // The paper the reports that follow are printed on.
  virtual void setPaper(PaperSize /*paper*/) {}
  // Where the reports that follow come from, and the next one's title.
  virtual void setReportSource(const ReportSource& /*source*/) {}
  virtual void setReportTitle(const std::string& /*projectName*/) {}
  // A report is on its way: get ready for it (e.g. load what writes it).
  virtual void prepareReport(bool /*warmUp*/) {}
  // One screen line: where the last finished report went, or why it could
  // not go there. Empty before the first report.
  virtual std::string statusLine() const = 0;
};
