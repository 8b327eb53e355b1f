// The one rule of each field of an estimate document: a value is accepted,
// or refused with one reason (Japanese, without key or line). The screens,
// the print dialogue, estimate files, CSV and the command line all ask
// these; the screens show their own re-entry text for a refusal.
#pragma once

#include <cmath>
#include <string_view>

// What the print dialogue takes: the paper 1 (B4 portrait) to 2 (A4
// landscape), any value between; the top margin 1 to 5.
inline constexpr float kLowestPaperLayout = 1;
inline constexpr float kHighestPaperLayout = 2;
inline constexpr float kLowestTopMargin = 1;
inline constexpr float kHighestTopMargin = 5;

// Each returns the reason of a refusal, empty when the value is accepted.
// A number is the value as read, a single-precision answer widened.

// The project name: no control character, only characters code page 932
// encodes, at most 255 Shift-JIS bytes (the typed line's own rule). columns,
// when given, receives the name's Shift-JIS bytes when it is accepted.
std::string_view nameRefusal(std::string_view name, int* columns = nullptr);

// Inline: CSV reading asks them for every number of every row.

// A category: a whole number from 1 to highest, as single precision.
inline std::string_view categoryRefusal(double value, int highest) {
  const float single = static_cast<float>(value);
  // Whole by a cast, defined once the range holds (floor is a call without SSE4.1).
  if (single >= 1 && single <= static_cast<float>(highest) &&
      static_cast<float>(static_cast<int>(single)) == single) {
    return "";
  }
  return highest == 2 ? "1 から 2 までの整数でなければなりません"
                      : "1 から 3 までの整数でなければなりません";
}

// An amount: any finite number of yen.
inline std::string_view amountRefusal(double value) {
  return std::isfinite(value) ? "" : "有限の数でなければなりません";
}

// The print dialogue's answers, as single precision.
inline std::string_view paperLayoutRefusal(double value) {
  const float single = static_cast<float>(value);
  if (single >= kLowestPaperLayout && single <= kHighestPaperLayout) return "";
  return "1 から 2 までの数でなければなりません";
}

inline std::string_view topMarginRefusal(double value) {
  const float single = static_cast<float>(value);
  if (single >= kLowestTopMargin && single <= kHighestTopMargin) return "";
  return "1 から 5 までの数でなければなりません";
}
