// The line printer, reached as a raw byte stream with a line width and a
// column count. The bytes given are Shift-JIS and go out unchanged.
#pragma once

#include <string>
#include <string_view>

#include "platform/printing/paper_size.h"
#include "platform/printing/report_source.h"

class Printer {
 public:
  virtual ~Printer() = default;

  // Line width of the stream, 1 to 255 (255: no limit); 80 until set.
  virtual void setLineWidth(int columns) = 0;
  // Sends the bytes, with no line end.
  virtual void printText(std::string_view bytes) = 0;
  // Sends the bytes, then CR LF.
  virtual void printLine(std::string_view bytes) = 0;

  // The paper set in the printer for the reports that follow; the bytes of
  // the stream do not depend on it.
  virtual void setPaper(PaperSize /*paper*/) {}

  // Where the reports that follow come from, and the project name of the
  // next one: the names and document information of their files.
  virtual void setReportSource(const ReportSource& /*source*/) {}
  virtual void setReportTitle(const std::string& /*projectName*/) {}

  // The next report is this many pages, each ended by its form feed (a
  // cover sheet and the report): it is finished, and its files written,
  // after the last of them. Back to 1 after every report.
  virtual void setReportPages(int /*pages*/) {}

  // A report is coming: what writes it may get ready meanwhile (while the
  // print dialogue is answered, or the first estimate read). With warmUp,
  // also what only pays off while a person answers (the fonts drawn once).
  virtual void prepareReport(bool /*warmUp*/) {}

  // The one line the screen shows below the printing notice after a report:
  // where the report went, or why it could not be written.
  virtual std::string reportStatusLine() = 0;
};
