// Standard output of a shell command, for the tests that read a PDF back
// with poppler's tools.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>

// The command's standard output when it exited with 0, else nothing.
inline std::optional<std::string> run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}
