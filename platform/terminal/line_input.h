// The line rules every console shares: how a typed line is read as a text or
// as a number, and when it is refused. Pure functions over the line as typed;
// Console::readText and Console::readNumber ask again on refusal.
//
// A line is refused before any reading when it is longer than kMaxLineWidth
// Shift-JIS bytes, is not well-formed UTF-8, holds a character that code page
// 932 cannot encode, or holds a control character after its leading blanks
// (leading tabs are blanks; a tab anywhere else is a control character).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"
#include "platform/text/digit_words.h"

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

// Why a text may not be held, typed or printed, in the order they are
// found: a control character (a tab too), then a character code page 932
// cannot encode (or bytes that are not UTF-8), then more Shift-JIS bytes
// than the width allows. The one rule of a project name wherever it comes
// from; one pass, without a conversion for ASCII. columns, when given,
// receives the text's Shift-JIS columns (sjisWidth) when the fault is None
// or TooLong.
enum class TextFault { None, ControlCharacter, NotEncodable, TooLong };
TextFault textFault(std::string_view text, int width = kMaxLineWidth, int* columns = nullptr);

// Whether the line may be read at all: textFault of the line with its
// leading blanks (tabs too) counted as columns but not as control characters.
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
inline NumberAnswer readNumberAnswer(std::string_view line, NumberWidth width);

namespace line_input_detail {

// textFault one character at a time, for any text: what textFault answers
// for a text beyond its common case.
TextFault textFaultByCharacter(std::string_view text, int width, int* columns);

NumberAnswer readNumberAnswerInFull(std::string_view line, NumberWidth width);

}  // namespace line_input_detail

namespace line_input_detail {

// readPlainWholeNumber of a line with blanks around the number or a sign:
// out of line, as few cells need it.
[[gnu::noinline]] inline bool readSignedWholeNumber(std::string_view line, double* value) {
  if (line.size() > static_cast<std::size_t>(kMaxLineWidth)) return false;
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && line[end - 1] == ' ') --end;
  const bool negative = begin < end && line[begin] == '-';
  if (begin < end && (line[begin] == '-' || line[begin] == '+')) ++begin;
  const std::size_t size = end - begin;
  std::uint64_t whole = 0;
  if (size == 0 || size > 15 || !readDigits(line.data() + begin, size, &whole)) return false;
  // Zero has no sign. Below 10^15, the value converts exactly.
  const auto magnitude = static_cast<double>(static_cast<std::int64_t>(whole));
  *value = negative && whole != 0 ? -magnitude : magnitude;
  return true;
}

}  // namespace line_input_detail

// The answer of most lines, and of nearly every CSV amount, read inline
// without readNumberAnswer's full path and its conversions: ASCII blanks,
// an optional sign and up to 15 digits. Every such number is exactly a
// double and its float the correctly rounded one, so the value is the full
// path's; false for anything else, which readNumberAnswer reads by that
// path. The digits are read eight at a time, with no branch on each; when
// paddedBefore says that the 16 bytes before the line's end may be read (a
// cell inside the block it was read in), with none on their count either.
inline bool readPlainWholeNumber(std::string_view line, double* value, bool paddedBefore = false) {
  // Digits alone, as nearly every cell: no blank or sign to look for.
  std::uint64_t whole = 0;
  if (line.size() - 1 < 15 &&
      (paddedBefore ? readDigitsEndingAt(line.data() + line.size(), line.size(), &whole)
                    : readDigits(line.data(), line.size(), &whole))) {
    *value = static_cast<double>(static_cast<std::int64_t>(whole));  // below 10^15: exact
    return true;
  }
  return line_input_detail::readSignedWholeNumber(line, value);
}

inline NumberAnswer readNumberAnswer(std::string_view line, NumberWidth width) {
  double whole = 0;
  if (readPlainWholeNumber(line, &whole)) {
    return {LineOutcome::Accepted,
            width == NumberWidth::Single ? static_cast<float>(whole) : whole};
  }
  return line_input_detail::readNumberAnswerInFull(line, width);
}
