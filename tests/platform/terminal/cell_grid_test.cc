/*
 * Checks a grid of 24 rows by 80 columns into which coloured text is written at a cursor. Widths
 * drive the layout: ASCII and half-width kana take one column and kanji two, so the tests follow
 * how text wraps, scrolls and overwrites when a character spans two cells. Results are read back
 * through the cursor, single cells and rowText(), which leaves out blanks at the end of a row. The
 * last case covers the marks for changed rows.
 */
#include "platform/terminal/cell_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CellGrid grid() { return CellGrid(24, 80); }

TEST(CellGrid, WritesColumnsAsShiftJisBytes) {
  struct Row {
    const char* name;
    std::string text;
    GridPosition cursor;
  };
  // The semi-voiced mark in ｽﾍﾟｰｽ is a character of its own, so that row counts five; A工b counts 1
  // + 2 + 1 = 4.
  const Row rows[] = {
      {"ascii", "abc", {0, 3}},
      {"kanji take two columns", "工事", {0, 4}},
      {"half-width katakana take one", "ｽﾍﾟｰｽ", {0, 5}},
      {"rule glyph takes two", "－", {0, 2}},
      {"mixed", "A工b", {0, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CellGrid g = grid();
    g.write(row.text, 3);
    EXPECT_EQ(g.cursor(), row.cursor);
    EXPECT_EQ(g.rowText(0), row.text);
  }
}

TEST(CellGrid, KeepsBothHalvesOfAWideCharacterInItsColour) {
  CellGrid g = grid();
  g.write("a", 3);
  g.write("漢", 11);
  EXPECT_EQ(g.cell(0, 1).text(), "漢");
  EXPECT_EQ(g.cell(0, 1).width, 2);
  EXPECT_EQ(g.cell(0, 2).width, 0);
  EXPECT_EQ(g.cell(0, 2).color, 11);
  EXPECT_EQ(g.cell(0, 0).color, 3);
  EXPECT_EQ(g.cell(0, 3).color, Cell::kNoColor);
}

TEST(CellGrid, WrapsAfterTheLastColumn) {
  CellGrid g = grid();
  g.write(std::string(80, 'x'), 3);
  EXPECT_EQ(g.cursor(), (GridPosition{0, 80})) << "a full row waits at column 80";
  g.write("y", 3);
  EXPECT_EQ(g.rowText(1), "y");
  EXPECT_EQ(g.cursor(), (GridPosition{1, 1}));
}

TEST(CellGrid, AFullRowThenALineEndTakesOneRow) {
  CellGrid g = grid();
  g.write(std::string(80, 'x'), 3);
  // The cursor still waits on row 0, so this line end is the only move down; wrapping early would
  // end on row 2.
  g.newLine();
  EXPECT_EQ(g.cursor(), (GridPosition{1, 0}));
}

TEST(CellGrid, AWideCharacterAtTheLastColumnWrapsWhole) {
  CellGrid g = grid();
  // The dashes fill columns 0 to 78, and the one column left cannot hold 漢, which goes to the next
  // row whole and leaves column 79 unwritten.
  g.write(std::string(79, '-') + "漢字", 3);
  EXPECT_EQ(g.rowText(0), std::string(79, '-'));
  EXPECT_EQ(g.cell(0, 79).text(), " ");
  EXPECT_EQ(g.cell(0, 79).color, Cell::kNoColor);
  EXPECT_EQ(g.rowText(1), "漢字");
  EXPECT_EQ(g.cursor(), (GridPosition{1, 4}));
}

TEST(CellGrid, ScrollsAtTheBottom) {
  CellGrid g = grid();
  for (int i = 1; i <= 24; ++i) {
    g.write("row " + std::to_string(i), 3);
    g.newLine();
  }
  // The 24th line end comes on the bottom row and scrolls once, so the text "row 1" is gone and
  // "row 2" is at the top.
  EXPECT_EQ(g.scrollCount(), 1);
  EXPECT_EQ(g.rowText(0), "row 2");
  EXPECT_EQ(g.rowText(22), "row 24");
  EXPECT_EQ(g.rowText(23), "");
  EXPECT_EQ(g.cursor(), (GridPosition{23, 0}));
  // Text wrapping past the bottom row scrolls too.
  g.write(std::string(81, 'z'), 3);
  // Eighty z fill the bottom row without scrolling; the 81st moves them up to row 22.
  EXPECT_EQ(g.scrollCount(), 2);
  EXPECT_EQ(g.rowText(22), std::string(80, 'z'));
  EXPECT_EQ(g.rowText(23), "z");
}

TEST(CellGrid, LineEndInTextEndsTheRow) {
  CellGrid g = grid();
  g.write("ab\ncd", 3);
  EXPECT_EQ(g.rowText(0), "ab");
  EXPECT_EQ(g.rowText(1), "cd");
}

// Nothing written may reach the terminal as a control: each such byte shows
// as "?" in the columns it counts, so the layout still agrees.
TEST(CellGrid, ShowsControlsAndBadBytesAsQuestionMarks) {
  struct Row {
    const char* name;
    std::string text;
    std::string shown;
    int columns;
  };
  const Row rows[] = {
      {"escape sequence", "\x1B[2Jx", "?[2Jx", 5},
      {"tab and bell", "a\tb\x07", "a?b?", 4},
      {"delete", "\x7F", "?", 1},
      {"C1 control counts two columns", "\xC2\x9B", "?", 2},
      {"stray byte",
       "\xFF"
       "a",
       "?a", 2},
      {"NEC rule code as raw bytes", "\x86\xA2", "??", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CellGrid g = grid();
    g.write(row.text, 3);
    // The bar marks where the next text lands: after the C1 control that is column 2, although
    // only one ? is shown, so the cursor ends at 3.
    g.write("|", 3);
    EXPECT_EQ(g.rowText(0), row.shown + "|");
    EXPECT_EQ(g.cursor().column, row.columns + 1);
  }
}

TEST(CellGrid, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
  struct Row {
    const char* name;
    int column;
    std::string written;
    std::string expected;
  };
  // The two kanji hold columns 0-1 and 2-3, so 字 at column 1 cuts both, and columns 0 and 3 must
  // turn blank.
  const Row rows[] = {
      {"right half", 1, "x", " x"},
      {"left half", 0, "x", "x"},
      {"wide over the right half of one and the left of the next", 1, "字", " 字"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CellGrid g = grid();
    g.write("漢漢", 3);
    g.setCursor({0, row.column});
    g.write(row.written, 3);
    const std::string text = g.rowText(0);
    EXPECT_EQ(text.substr(0, row.expected.size()), row.expected);
    for (int column = 0; column < 80; ++column) {
      const Cell& cell = g.cell(0, column);
      if (cell.width == 0) {
        ASSERT_GT(column, 0);
        EXPECT_EQ(g.cell(0, column - 1).width, 2) << "orphan right half at " << column;
      }
      if (cell.width == 2) {
        EXPECT_EQ(g.cell(0, column + 1).width, 0) << "lone left half at " << column;
      }
    }
  }
}

TEST(CellGrid, ClearFromBlanksToTheEndOnly) {
  CellGrid g = grid();
  g.write("prompt? 工事", 6);
  g.newLine();
  g.write("next", 6);
  // 工 holds columns 8 and 9, so clearing from its right half must take the left half too.
  g.clearFrom({0, 9});  // inside 工
  EXPECT_EQ(g.rowText(0), "prompt?");
  EXPECT_EQ(g.rowText(1), "");
}

TEST(CellGrid, LastUsedRowCountsColouredSpaces) {
  CellGrid g = grid();
  EXPECT_EQ(g.lastUsedRow(), -1);
  g.newLine();
  g.write("  ", 10);
  EXPECT_EQ(g.lastUsedRow(), 1);
  g.clear();
  EXPECT_EQ(g.lastUsedRow(), -1);
  EXPECT_EQ(g.cursor(), (GridPosition{0, 0}));
}

TEST(CellGrid, TracksChangedRows) {
  CellGrid g = grid();
  g.markDrawn();
  g.setCursor({5, 0});
  g.write("x", 3);
  for (int row = 0; row < 24; ++row) EXPECT_EQ(g.rowChanged(row), row == 5) << row;
  g.markDrawn();
  g.clearFrom({10, 0});  // already blank: nothing to draw again
  for (int row = 0; row < 24; ++row) EXPECT_FALSE(g.rowChanged(row)) << row;
  g.setCursor({23, 0});
  // A line end on the bottom row scrolls, which marks blank rows as changed too.
  g.newLine();
  for (int row = 0; row < 24; ++row) EXPECT_TRUE(g.rowChanged(row)) << "scroll moves every row";
}

}  // namespace
