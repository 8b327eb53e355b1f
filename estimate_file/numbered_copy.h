// Files that keihi makes beside an estimate file under a number: its
// backups (NAME.~1~, NAME.~2~ ...) and the copies of an estimate whose file
// someone else changed (NAME.keihi-1 ...).
#pragma once

#include <string>
#include <string_view>

// Writes data as a new file beside target named NAME + infix + N + end,
// with N one above the highest such number there (1 when there is none),
// flushed to disk and never replacing a file. true with *path the new
// file's path; false with the reason and nothing left.
bool writeNumberedCopy(const std::string& target, std::string_view infix, std::string_view end,
                       std::string_view data, std::string* path, std::string* error);
