// The folder of estimate files that keihi serve offers (--root): only the
// *.toml directly in it, by plain names, so that no request reaches a file
// anywhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Why a name asked for is not an estimate file of the folder, or empty: a
// name must be one path component of at most 255 bytes ending in ".toml",
// valid UTF-8 with no control character, not beginning with "." and not
// ".." or a path.
std::string_view estimateNameRefusal(std::string_view name);

class RootFolder {
 public:
  // The folder as given, resolved once; false with the reason.
  bool open(const std::string& path, std::string* error);

  // The path of the estimate file of that name, for reading and saving: a
  // name refused above, a symbolic link whose target lies outside the
  // folder (or nowhere), and anything but a regular file are refused with
  // the reason in Japanese. A name not there yet is accepted (a new file).
  bool resolve(std::string_view name, std::string* path, std::string* reason) const;

  // The names of the estimate files in the folder, sorted; false with the reason.
  bool list(std::vector<std::string>* names, std::string* reason) const;

  const std::string& path() const { return real_; }

 private:
  std::string real_;  // the folder's real path, no trailing slash
};
