/*
 * Turns a finished report's bytes into text lines.
 */
#include "app/report_text_sink.h"

#include "platform/text/sjis.h"

void ReportTextSink::finishReport() {
  std::string_view rest = report_;
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    out_.text() += decodeSjis(line);
    out_.text() += '\n';
    // An unended last line is removed whole, as npos + 2 would wrap to 1.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  report_.clear();
  out_.flushIfFull();
}
