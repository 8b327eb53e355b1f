// Writing a file under a name that nothing holds yet, all or nothing.
#pragma once

#include <string>
#include <string_view>

// Writes data to a new file at path and closes it. Never replaces what is
// there, not even a symbolic link: the data goes to a temporary file beside
// path first and is flushed to disk, and only then is that file moved to
// path, in one step that fails when the name is taken. So path holds either
// nothing or the complete data. On failure: false, the reason in *error
// (in failureReason's words) and no file left behind. The temporary's
// name is temporaryStem and a number (createTemporary), path + ".part-"
// when it is empty.
bool writeNewFile(const std::string& path, std::string_view data, std::string* error,
                  const std::string& temporaryStem = {});

// Creates a new file named stem, the process id, '-' and a number, for a
// temporary of which nothing else holds the name; its descriptor, or -1
// with errno set when none can be made.
int createTemporary(const std::string& stem, std::string* temporary);

// Writes all of data to fd, flushes it to disk and closes fd; false with
// errno set on failure (fd is closed all the same).
bool writeAndClose(int fd, std::string_view data);

// Flushes the entries of a directory to disk, so that a file just made in
// it keeps its name after a crash. Best effort: a failure changes nothing
// of what is in the file.
void syncDirectory(const std::string& directory);
