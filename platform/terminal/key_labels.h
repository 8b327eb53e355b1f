// The function-key label line: the ten keys' texts in reverse video, in two
// groups of five, as a PC-98 text screen shows them.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr int kFunctionKeys = 10;
// The most a key's text holds, in Shift-JIS bytes.
inline constexpr int kMaxKeyTextBytes = 15;
// Columns of one label field; a text is shown in its first columns after one
// blank and cut at a whole character.
inline constexpr int kLabelFieldWidth = 6;

struct LabelField {
  int column = 0;    // first column of the field
  std::string text;  // exactly kLabelFieldWidth columns
};

// Field k (0-based) of the line for key k+1: two groups of five fields a
// column apart, the groups centred on the 80 columns with a gap of eight.
std::array<LabelField, kFunctionKeys> layoutKeyLabels(
    const std::array<std::string, kFunctionKeys>& keyTexts);

// A key's text as defineKey keeps it: cut to kMaxKeyTextBytes at a whole
// character.
std::string clipKeyText(std::string_view text);
