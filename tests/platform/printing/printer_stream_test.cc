/*
 * These tests drive PrinterStream over a StringPrinterSink and compare the exact bytes that reach
 * the sink. A table of rows covers where line breaks are inserted: each row sets a width, makes
 * its sends in order and checks the whole output. The later tests follow the column count from
 * call to call and the moment at which the sink counts a report as finished, which depends on form
 * feed lines and on the page count set beforehand.
 */
#include "platform/printing/printer_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/string_printer_sink.h"

namespace {

struct Send {
  bool line;  // printLine instead of printText
  std::string bytes;
};

Send text(std::string bytes) { return {false, std::move(bytes)}; }
Send line(std::string bytes) { return {true, std::move(bytes)}; }

const std::string kKou = "\x8D\x48";  // 工, lead byte 0x8D
// With width 3, "a" and 0x88 bring the count to 2. If 0x9F were then taken as a new lead byte at
// the last column, the break would fall inside the character.
const std::string kA = "\x88\x9F";    // 亜, its second byte 0x9F lies in the lead range

struct Row {
  const char* name;
  int width;  // 0: never set; -1: only out-of-range widths set
  // Splitting the bytes over several sends shows that the count survives the end of a call.
  std::vector<Send> sends;
  std::string expected;
};

TEST(PrinterStream, FollowsTheStreamRules) {
  // A backspace row traced at width 5: "abc" counts 3, two backspaces leave 1, "de" makes 3 and
  // "fg" reaches 5, so the break follows "g". At width 255 no break is inserted at all, even after
  // 300 bytes.
  const Row rows[] = {
      {"width 80 until set", 0, {text(std::string(80, 'a'))}, std::string(80, 'a') + "\r\n"},
      {"break right after the byte that reaches the width",
       0,
       {text(std::string(79, 'a')), text("bc")},
       std::string(79, 'a') + "b\r\nc"},
      {"a 100-column line is followed by an empty line",
       100,
       {line(std::string(100, 'x'))},
       std::string(100, 'x') + "\r\n\r\n"},
      {"99 columns stay one line",
       100,
       {line(std::string(99, 'x'))},
       std::string(99, 'x') + "\r\n"},
      {"CR sets the count to 0", 10, {text("12345\r1234567890")}, "12345\r1234567890\r\n"},
      {"backspace takes one column off", 5, {text("abc\b\bde"), text("fg")}, "abc\b\bdefg\r\n"},
      {"backspace stops at 0", 3, {text("\b\bab"), text("c")}, "\b\babc\r\n"},
      {"a lead byte at the last column moves to the next line",
       5,
       {text("abcd" + kKou)},
       "abcd\r\n" + kKou},
      {"a two-byte character filling the last two columns",
       5,
       {text("abc" + kKou), text("d")},
       "abc" + kKou + "\r\nd"},
      {"a second byte in the lead range is not a lead", 3, {text("a" + kA)}, "a" + kA + "\r\n"},
      {"half-width katakana take one column", 3, {text("ab\xB1")}, "ab\xB1\r\n"},
      {"LF and FF do not count",
       3,
       {text("a\n\x0C"), text("bc")},
       "a\n\x0C"
       "bc\r\n"},
      {"255 is no limit", 255, {line(std::string(300, 'z'))}, std::string(300, 'z') + "\r\n"},
      {"a 90-byte rule fits 100 columns",
       100,
       {line(std::string(90, 'r'))},
       std::string(90, 'r') + "\r\n"},
      {"width 1 keeps a two-byte character whole", 1, {text(kKou + "a")}, kKou + "\r\na\r\n"},
      {"an invalid width leaves 80",
       -1,
       {text(std::string(81, 'a'))},
       std::string(80, 'a') + "\r\na"},
      {"the line end alone", 0, {line("")}, "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new sink and stream for each row keep the width and count of one row out of the next.
    StringPrinterSink sink;
    PrinterStream stream(sink);
    if (row.width == -1) {
      stream.setLineWidth(0);
      // 0 and 256 lie just outside the widths 1 to 255 that other rows use; both calls must leave
      // the width as it was.
      stream.setLineWidth(256);
    } else if (row.width != 0) {
      stream.setLineWidth(row.width);
    }
    for (const Send& send : row.sends) {
      if (send.line) {
        stream.printLine(send.bytes);
      } else {
        stream.printText(send.bytes);
      }
    }
    EXPECT_EQ(sink.bytes(), row.expected);
  }
}

TEST(PrinterStream, KeepsTheCountAcrossCallsAndFinishesAReportAtItsFormFeedLine) {
  StringPrinterSink sink;
  PrinterStream stream(sink);
  stream.setLineWidth(100);
  stream.printText("abc");
  EXPECT_EQ(stream.column(), 3);
  stream.printText(kKou);
  // Both bytes of the character count: 3 + 2 = 5.
  EXPECT_EQ(stream.column(), 5);
  EXPECT_EQ(sink.finishedReports(), 0);
  stream.printLine("\x0C");
  EXPECT_EQ(stream.column(), 0);
  EXPECT_EQ(sink.finishedReports(), 1);
  EXPECT_EQ(sink.bytes(), "abc" + kKou + "\x0C\r\n");
  EXPECT_EQ(stream.reportStatusLine(), sink.statusLine());
}

// A report of two pages (a cover sheet and the report) is finished once,
// after its second form feed; the next report is one page again.
TEST(PrinterStream, AReportOfTwoPagesIsFinishedAfterTheSecond) {
  StringPrinterSink sink;
  PrinterStream stream(sink);
  stream.setReportPages(2);
  stream.printLine("cover");
  stream.printLine("\x0C");
  EXPECT_EQ(sink.finishedReports(), 0);
  stream.printLine("report");
  stream.printLine("\x0C");
  EXPECT_EQ(sink.finishedReports(), 1);
  // The page count is not set again, so one form feed now suffices.
  stream.printLine("next");
  stream.printLine("\x0C");
  EXPECT_EQ(sink.finishedReports(), 2);
  EXPECT_EQ(sink.bytes(), "cover\r\n\x0C\r\nreport\r\n\x0C\r\nnext\r\n\x0C\r\n");
}

}  // namespace
