// keihi: the indirect costs of a pipeline works estimate, on an 80-column
// console, with reports written to a .prn file in the current directory.
#include <clocale>
#include <memory>

#include "app/program.h"
#include "platform/console.h"
#include "platform/open_console.h"
#include "platform/printer_stream.h"
#include "platform/prn_file_sink.h"
#include "platform/report_files_sink.h"

int main() {
  // Character handling follows the user's locale (the terminal console
  // falls back to UTF-8 itself); numbers are read and written without it.
  std::setlocale(LC_CTYPE, "");

  std::unique_ptr<Console> console = openConsole();
  PrnFileSink prn;
  ReportFilesSink files(prn);
  PrinterStream printer(files);
  runProgram(*console, printer);
  return 0;
}
