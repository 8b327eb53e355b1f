/*
 * Checks how a screen size is settled when the terminal reports 0 for a side: from the text of
 * LINES or COLUMNS, else 25 rows by 80 columns.
 */
#include "platform/terminal/terminal_size.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalSize, UnknownSidesComeFromTheVariablesOrTheConsole) {
  // Each side is settled by itself: {0, 132} with "43" and "90" takes 43 rows but keeps the
  // reported 132 columns. Text must be a number to its end, so "12x" gives 80, not 12.
  const struct {
    const char* name;
    TerminalSize reported;
    const char* lines;
    const char* columns;
    TerminalSize expected;
  } rows[] = {
      {"reported", {30, 100}, "50", "200", {30, 100}},
      {"nothing known", {0, 0}, nullptr, nullptr, {25, 80}},
      {"from LINES and COLUMNS", {0, 0}, "40", "120", {40, 120}},
      {"one side reported", {0, 132}, "43", "90", {43, 132}},
      {"LINES only", {0, 0}, "30", nullptr, {30, 80}},
      {"not numbers", {0, 0}, "abc", "12x", {25, 80}},
      {"zero and negative", {0, 0}, "0", "-80", {25, 80}},
      {"empty", {0, 0}, "", "", {25, 80}},
      {"absurdly large", {0, 0}, "99999999999", "100000", {25, 80}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TerminalSize size = terminalSizeToUse(row.reported, row.lines, row.columns);
    EXPECT_EQ(size.rows, row.expected.rows);
    EXPECT_EQ(size.columns, row.expected.columns);
  }
}

}  // namespace
