/*
 * Feeds code points one at a time to an escape decoder and checks which are typed and which are
 * swallowed with an escape sequence. The decode helper runs a whole input through one decoder and
 * returns the text an editor would get, which the table test compares. The later tests call
 * feedEscape directly, to look at the state the decoder keeps between calls and at the wait time
 * that follows from it.
 */
#include "platform/terminal/terminal_escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace {

// What the editor gets from the characters, fed as the terminal console
// feeds them: the characters typed, and one '!' for each escape string
// dropped (where the console beeps). An unfinished string at the end is
// "…".
std::string decode(std::string_view input) {
  EscapeDecoder decoder;
  std::string seen;
  for (std::size_t pos = 0; pos < input.size();) {
    const char32_t cp = nextCodePoint(input, pos);
    EscapeStep step = feedEscape(decoder, cp);
    // Broken means the sequence ended before this character, which has not been consumed. It is
    // fed again, so "\x1b\r" gives '!' for the cut sequence and then the Enter itself, which would
    // otherwise be lost.
    if (step == EscapeStep::Broken) {
      seen += '!';
      step = feedEscape(decoder, cp);
    }
    // Looks at the step of the second feed too, when there was one.
    if (step == EscapeStep::Outside) appendUtf8(seen, cp);
    if (step == EscapeStep::Complete) seen += '!';
  }
  if (decoder.active()) seen += "…";
  return seen;
}

TEST(TerminalEscapes, DropWholeEscapeStringsAndTypeTheRest) {
  // Two rows pin where a mouse report ends: after a bare "\x1b[M" the next three characters are
  // swallowed whatever they are, while in "\x1b[2M" the M itself closes the sequence and the x
  // after it is typed.
  const struct {
    const char* name;
    std::string_view input;
    std::string_view seen;
  } rows[] = {
      {"plain text", "工事 ab", "工事 ab"},
      {"OSC ended by BEL", "a\x1b]0;evil\x07z", "a!z"},
      {"OSC ended by ST", "a\x1b]2;title\x1b\\z", "a!z"},
      {"DCS", "\x1bP1$r0m\x1b\\x", "!x"},
      {"SOS, PM, APC", "\x1bXs\x1b\\\x1b^p\x1b\\\x1b_a\x1b\\", "!!!"},
      {"a string holds line ends", "\x1b]0;a\rb\x07x", "!x"},
      {"CAN cancels a string", "\x1b]0;a\x18x", "!x"},
      {"ESC in a string starts the next", "\x1b]0;a\x1b[Ax", "!x"},
      {"cursor key ncurses did not know", "\x1b[1;5Ax", "!x"},
      {"SGR mouse report", "\x1b[<0;10;5M\x1b[<0;10;5mq", "!!q"},
      {"old mouse report", "\x1b[M !!x\u009bM\x7f\x01\x02y", "!x!y"},
      {"CSI with M as its final", "\x1b[2Mx", "!x"},
      {"SGR colour", "\x1b[38;5;196mred\x1b[0m", "!red!"},
      {"private CSI with intermediates", "\x1b[?2004h\x1b[2 q", "!!"},
      {"SS3", "\x1bOPx\x1bO", "!x…"},
      {"SS2", "\x1bNAx", "!x"},
      {"Alt and a letter",
       "\x1b"
       "ab",
       "!b"},
      {"Alt and a kanji", "\x1b工x", "!x"},
      {"character set designation", "\x1b(Bx", "!x"},
      {"C1 CSI", "\u009b31mx", "!x"},
      {"C1 OSC ended by C1 ST", "\u009d0;t\u009cx", "!x"},
      {"C1 DCS, SS3", "\u0090q\x1b\\\u008fPx", "!!x"},
      {"Enter cuts a sequence short and submits", "\x1b[12\r", "!\r"},
      {"Esc Enter", "\x1b\r", "!\r"},
      {"Esc Esc", "\x1b\x1b[Ax", "!!x"},
      {"a kanji ends a malformed sequence", "\x1b[1工x", "!x"},
      {"lone Esc at the end", "ab\x1b", "ab…"},
      {"a string not yet ended", "\x1b]0;ev", "…"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(decode(row.input), row.seen) << row.name;
  }
}

// A paste that arrives in pieces is the same characters fed later: the
// decoder keeps its place between them, so the rest of the string is
// consumed too.
TEST(TerminalEscapes, KeepTheirPlaceAcrossPieces) {
  EscapeDecoder decoder;
  for (const char32_t cp : std::u32string_view(U"\x1b]0;ev")) {
    EXPECT_NE(feedEscape(decoder, cp), EscapeStep::Outside);
  }
  EXPECT_TRUE(decoder.active());
  // The same decoder goes on: with its state lost, "il" would be Outside and land in the text.
  for (const char32_t cp : std::u32string_view(U"il")) {
    EXPECT_EQ(feedEscape(decoder, cp), EscapeStep::Inside);
  }
  EXPECT_EQ(feedEscape(decoder, 0x07), EscapeStep::Complete);
  EXPECT_FALSE(decoder.active());
}

TEST(TerminalEscapes, WaitLongerInsideAStringThanAfterALoneEsc) {
  EscapeDecoder decoder;
  // Fed only to move the decoder on. Each wait is read before the next feed, because it depends on
  // the state at that moment.
  feedEscape(decoder, 0x1b);
  const int afterEsc = escapeWaitMilliseconds(decoder);
  feedEscape(decoder, U'[');
  const int inside = escapeWaitMilliseconds(decoder);
  EXPECT_GT(afterEsc, 25) << "longer than the escape delay of ncurses";
  EXPECT_LT(afterEsc, inside);
}

}  // namespace
