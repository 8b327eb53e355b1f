// The line rules every console shares: how a typed line is read as a text or
// as a number, and when it is refused. Pure functions over the line as typed;
// Console::readText and Console::readNumber ask again on refusal.
//
// A line is refused before any reading when it is longer than kMaxLineWidth
// Shift-JIS bytes, is not well-formed UTF-8, holds a character that code page
// 932 cannot encode, or holds a control character after its leading blanks
// (leading tabs are blanks; a tab anywhere else is a control character).
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

// The re-entry message after a refused line, on a row of its own.
inline constexpr std::string_view kReentryMessage = "再入力してください";
// Written on the row before kReentryMessage when a number is too large, and
// by the flow when a calculation overflows.
inline constexpr std::string_view kOverflowMessage = "計算結果がオーバーフローしました(ERR=6)";

// The longest line the rules accept, in Shift-JIS bytes (the line buffer).
inline constexpr int kMaxLineWidth = 255;

enum class LineOutcome { Accepted, Refused, TooLarge };

struct TextAnswer {
  LineOutcome outcome = LineOutcome::Refused;
  std::string text;  // when accepted
};

struct NumberAnswer {
  LineOutcome outcome = LineOutcome::Refused;
  double value = 0;  // when accepted; a single-precision value widened
};

// Whether the line may be read at all (length, encoding, control characters).
bool isReadableLine(std::string_view line);

// Text: leading spaces, tabs and full-width spaces skipped, trailing spaces
// and full-width spaces dropped. A text that opens with a double quote is
// taken up to the closing quote, spaces and commas included; only blanks may
// follow it, and a quote left open runs to the end of the line. An unquoted
// comma ends the text and starts a second field, which is refused.
TextAnswer readTextAnswer(std::string_view line);

// Number: blanks around it as for text, then an optional sign, digits with an
// optional point (at least one digit), and an optional exponent: E or D in
// either case, an optional sign and digits. Full-width digits and signs count
// as plain ones. An empty line is 0. Anything else (a comma, a second number,
// inf, nan, hexadecimal) is refused. The value is the decimal correctly
// rounded to the width; a single above the largest finite float, or a double
// that rounds beyond the largest finite double, is TooLarge. Values too small
// for the width become 0, and zero has no sign.
NumberAnswer readNumberAnswer(std::string_view line, NumberWidth width);
