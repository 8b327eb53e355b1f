// The folder and the name of a file's path, as the path is written.
#pragma once

#include <string>

// The folder part of path: "." for a bare name, "/" for a file at the root.
inline std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name after the last slash; path itself when it holds none.
inline std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
