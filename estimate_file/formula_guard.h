// Text that a spreadsheet would run as a formula: the CSV records write it
// behind an apostrophe, and the CSV reader takes that apostrophe off again,
// so that keihi's own records read back to the names they were written from.
#pragma once

#include <string_view>

// Whether a spreadsheet takes text beginning so for a formula.
constexpr bool startsLikeFormula(std::string_view text) {
  return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                           text[0] == '\t' || text[0] == '\r');
}

inline constexpr char kFormulaGuard = '\'';

// The text without the guard the records put before it.
constexpr std::string_view unguarded(std::string_view text) {
  if (text.size() > 1 && text[0] == kFormulaGuard && startsLikeFormula(text.substr(1))) {
    text.remove_prefix(1);
  }
  return text;
}
