// Why a file or a stream could not be read, made or written, in the
// screen's own words: one table, one wording of each reason, Japanese for
// every errno the program can meet on a file or a stream (glibc's strerror
// is English unless its translations and a Japanese locale are both
// installed). Short enough that a status line with a file name in it stays
// on one row of 80 columns (at most 24 columns each).
#pragma once

#include <string>

// The text for an errno value met making or writing a file; a value
// without one of its own is shown by its number.
std::string failureReason(int error);

// The same for an errno value met opening or reading a file: the table's
// text where reading has one of its own (a file that may not be read).
std::string readFailureReason(int error);

// The widest text failureReason gives, in columns.
inline constexpr int kMaxFailureReasonWidth = 24;

// The line standard error gets when standard output cannot be written
// (a full disk, a closed pipe): "keihi: 標準出力に書き込めません（reason）".
std::string standardOutputFailure(int error);
