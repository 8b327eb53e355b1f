/*
 * Hands the process over to the keihi-serve program.
 */
#include "app/serve_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/system/failure_reason.h"
#include "platform/system/program_files.h"

int runServeProgram(char* argv[]) {
  const std::string path = serveProgramPath();
  // On success execv does not return; on failure it sets errno, which picks the message below.
  if (!path.empty()) ::execv(path.c_str(), argv);
  const std::string reason = errno == ENOENT ? "keihi-serve がありません" : failureReason(errno);
  std::fprintf(stderr, "keihi: serve: %s（%s）\n", reason.c_str(), path.c_str());
  return 1;
}
