// Why a file or a stream could not be made or written, in the screen's own
// words: short enough that a status line with a file name in it stays on
// one row of 80 columns (at most 24 columns each).
#pragma once

#include <string>

// The text for an errno value; a value without one of its own is shown by
// its number.
std::string failureReason(int error);

// The widest text failureReason gives, in columns.
inline constexpr int kMaxFailureReasonWidth = 24;
