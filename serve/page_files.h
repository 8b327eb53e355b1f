// The page's own files (HTML, CSS, JavaScript), embedded in the program
// from serve/page/ by the build, so the page needs no internet and no step
// beyond the program.
#pragma once

#include <span>
#include <string_view>

struct PageFile {
  std::string_view name;   // the file name, as the page asks for it
  std::string_view bytes;  // its content
};

// Every embedded file.
std::span<const PageFile> pageFiles();
