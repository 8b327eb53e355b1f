// The console's text rows as cells: what each column shows and in which
// colour, the cursor, wrapping after the last column and scrolling at the
// bottom. The terminal console draws from it, and redraws from it after a
// resize, so it holds everything on the screen.
//
// A column is a Shift-JIS byte (sjisWidth): a two-column character fills a
// left cell and the right cell after it, and wraps whole when it does not fit
// on the row. After the last column is filled the cursor waits at column
// `columns` and the next character starts the next row, so a row of exactly
// 80 columns followed by a line end gives no empty row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct GridPosition {
  int row = 0;
  int column = 0;  // may equal the grid's columns: the row is full
};

inline bool operator==(const GridPosition& a, const GridPosition& b) {
  return a.row == b.row && a.column == b.column;
}

// A plain value, so that a grid is made, cleared and scrolled without
// allocating.
struct Cell {
  static constexpr int kNoColor = -1;  // cleared, never written

  char32_t character = U' ';  // one character; 0 on the right half of a wide one
  int width = 1;              // 2 on the left half of a two-column character, 0 on its right half
  int color = kNoColor;       // colour code of the write

  bool blank() const { return character == U' ' && color == kNoColor; }
  // The character as UTF-8; empty on the right half of a wide one.
  std::string text() const;
};

class CellGrid {
 public:
  CellGrid(int rows, int columns);

  int rowCount() const { return static_cast<int>(cells_.size()); }
  int columnCount() const { return columns_; }

  // Every cell blank, cursor at the top-left.
  void clear();

  // UTF-8 text at the cursor, each character in its sjisWidth columns; "\n"
  // ends the row. Other control characters and ill-formed bytes show as "?"
  // in the columns they count, so nothing written can act on the terminal.
  void write(std::string_view text, int color);

  // One character of width 1 or 2 at the cursor, wrapping and scrolling
  // first when it does not fit; returns the cell it went to. The text form
  // takes its first character ("?" for none or an ill-formed one).
  GridPosition put(char32_t character, int width, int color);
  GridPosition put(std::string_view character, int width, int color);

  // The start of the next row, scrolling at the bottom.
  void newLine();

  // Blanks everything from the position to the end of the grid.
  void clearFrom(GridPosition from);

  GridPosition cursor() const { return cursor_; }
  void setCursor(GridPosition position) { cursor_ = position; }

  // How many rows have scrolled off the top since the grid was made.
  long scrollCount() const { return scrolls_; }

  const Cell& cell(int row, int column) const { return cells_[row][column]; }

  // The row's characters, a blank cell as a space, trailing blanks dropped.
  std::string rowText(int row) const;

  // The lowest row holding anything written (a space in a colour counts);
  // -1 when the grid is blank.
  int lastUsedRow() const;

  // Rows changed since the last markDrawn, so that only they are drawn again.
  bool rowChanged(int row) const { return changed_[row]; }
  void markDrawn();
  void markAllChanged();

 private:
  void advanceRow();
  void blank(int row, int column);
  // Blanks the other half of a two-column character that covers the cell.
  void breakWide(int row, int column);

  int columns_;
  std::vector<std::vector<Cell>> cells_;
  std::vector<bool> changed_;
  GridPosition cursor_;
  long scrolls_ = 0;
};
