// The encoding of an estimate CSV: UTF-8 or, when it is not valid UTF-8,
// Shift-JIS (code page 932), as Excel in Japan saves it. It is decided on
// the first block of the input, as read, that holds a byte beyond ASCII:
// from that byte to the block's end.
#pragma once

#include <cstddef>
#include <string_view>

enum class TextEncoding { Undecided, Utf8, ShiftJis };

// The size of the blocks the input is read in, and so decided on.
inline constexpr std::size_t kCsvBlockSize = std::size_t{64} * 1024;

inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

bool isAscii(std::string_view text);

// The encoding of text that begins with a byte above ASCII, possibly cut
// inside its last character.
TextEncoding guessEncoding(std::string_view text);
