// keihi-serve: `keihi serve`, which keihi runs as this program on its own
// arguments, so that keihi itself never maps the HTTP library.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "app/command_line.h"
#include "platform/system/standard_streams.h"
#include "serve/serve_command.h"

int main(int argc, char* argv[]) {
  // As keihi does before any file is opened (see app/main.cc).
  if (!makeStandardDescriptorsSafe()) {
    constexpr char kMessage[] = "keihi: /dev/null を開けません\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    return 1;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_CTYPE, "");
  // Only keihi serve runs here.
  if (argc < 2 || std::string_view(argv[1]) != "serve") {
    std::fputs("usage: keihi serve [OPTIONS] (keihi-serve is run by keihi)\n", stderr);
    return 2;
  }
  return runCommandLine(argc, argv, &runServeCommand);
}
