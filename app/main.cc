// keihi: the indirect costs of a pipeline works estimate, on an 80-column
// console, with reports written to a .prn file in the current directory.
#include <clocale>
#include <cstdio>
#include <memory>

#include "app/program.h"
#include "platform/console.h"
#include "platform/printer_stream.h"
#include "platform/prn_file_sink.h"

// The terminal console chooses between itself and the plain one. Until it
// is part of the tree the program runs on the plain console only.
#if __has_include("platform/open_console.h")
#include "platform/open_console.h"
#define KEIHI_HAS_OPEN_CONSOLE 1
#else
#include "platform/plain_console.h"
#define KEIHI_HAS_OPEN_CONSOLE 0
#endif

int main() {
  // Character handling follows the user's locale; numbers are parsed and
  // written without it.
  std::setlocale(LC_CTYPE, "");

#if KEIHI_HAS_OPEN_CONSOLE
  std::unique_ptr<Console> console = openConsole();
#else
  std::unique_ptr<Console> console = std::make_unique<PlainConsole>(stdin, stdout);
#endif

  PrnFileSink sink;
  PrinterStream printer(sink);
  runProgram(*console, printer);
  return 0;
}
