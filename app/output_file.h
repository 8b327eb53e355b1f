// The -o FILE of a command: its output written under a temporary name
// beside FILE and renamed over it once whole, removed on a failure or
// should a signal end the run first, so that FILE holds what it held or
// the complete new output, never a part of it.
#pragma once

#include <functional>
#include <string>

#include "platform/system/replacing_file.h"

// What writes the output into the temporary file: the exit status, with
// *written false and the reason in *reason when the output is not whole.
using OutputWriter = std::function<int(ReplacingFile& file, bool* written, std::string* reason)>;

// Runs write into a temporary beside path and puts it in place; a failure
// is reported as 'keihi: FILE: reason' and gives at least status 1.
int writeOutputFile(const std::string& path, const OutputWriter& write);
