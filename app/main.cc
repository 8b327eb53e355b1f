// keihi: the indirect costs of a pipeline works estimate, on an 80-column
// console, with reports written to a .prn file in the current directory;
// the command line adds estimate files and the batch commands.
#include <unistd.h>

#include <clocale>
#include <csignal>

#include "app/command_line.h"
#include "platform/system/standard_streams.h"

int main(int argc, char* argv[]) {
  // Before any file is opened: a closed standard descriptor would give its
  // number to the report file, and screen text would be written into it.
  if (!makeStandardDescriptorsSafe()) {
    constexpr char kMessage[] = "keihi: /dev/null を開けません\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    return 1;
  }
  // A file size limit must make a write fail (EFBIG, which the status line
  // names and after which the half-written report is removed), not end the
  // program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);

  // Character handling follows the user's locale (the terminal console
  // falls back to UTF-8 itself); numbers are read and written without it.
  std::setlocale(LC_CTYPE, "");
  return runCommandLine(argc, argv);
}
