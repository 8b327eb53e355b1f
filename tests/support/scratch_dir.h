// Scratch directories for tests that write real files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A new empty directory under the system's temporary one, named after the
// prefix; empty when it cannot be made.
std::filesystem::path makeScratchDir(std::string_view prefix);

// Removes the directory and all it holds, giving write permission back
// first should a test have taken it away.
void removeScratchDir(const std::filesystem::path& dir);

// The names of the entries of the directory, sorted.
std::vector<std::string> fileNames(const std::filesystem::path& dir);

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Makes or replaces the file, holding the bytes.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
