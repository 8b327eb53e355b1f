/*
 * Keeps a screen of text as rows of cells and records which rows must be drawn again. Text given
 * to write is decoded one code point at a time and goes through put, which wraps or scrolls first,
 * then stores the cell and moves the cursor. Whatever alters a cell flags its row in changed_, and
 * the flags stay set until markDrawn.
 */
#include "platform/terminal/cell_grid.h"

#include <algorithm>

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

std::string Cell::text() const {
  std::string utf8;
  if (character != 0) appendUtf8(utf8, character);
  return utf8;
}

CellGrid::CellGrid(int rows, int columns)
    : columns_(columns), cells_(rows, std::vector<Cell>(columns)), changed_(rows, true) {}

void CellGrid::clear() {
  for (auto& row : cells_) std::fill(row.begin(), row.end(), Cell{});
  markAllChanged();
  cursor_ = {};
}

void CellGrid::write(std::string_view text, int color) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = nextCodePoint(text, pos);
    if (cp == U'\n') {
      newLine();
    } else if (cp == kInvalidCodePoint) {
      put(U'?', 1, color);
    } else if (isControlCharacter(cp)) {
      put(U'?', sjisWidth(cp), color);
    } else {
      put(cp, sjisWidth(cp), color);
    }
  }
}

GridPosition CellGrid::put(std::string_view character, int width, int color) {
  std::size_t pos = 0;
  const char32_t cp = character.empty() ? U'?' : nextCodePoint(character, pos);
  return put(cp == kInvalidCodePoint ? U'?' : cp, width, color);
}

GridPosition CellGrid::put(char32_t character, int width, int color) {
  width = std::clamp(width, 1, 2);
  // With 80 columns, a wide character at column 79 gives 79 + 2 > 80 and wraps; at column 78 it
  // fits and leaves the cursor at 80.
  if (cursor_.column + width > columns_) {
    // A two-column character at the last column leaves that cell blank.
    for (int column = cursor_.column; column < columns_; ++column) {
      breakWide(cursor_.row, column);
      blank(cursor_.row, column);
    }
    advanceRow();
  }
  const GridPosition at = cursor_;
  // This must run before the new cells are stored, since breakWide finds the half left over from
  // the old widths.
  for (int column = at.column; column < at.column + width; ++column) breakWide(at.row, column);
  auto& row = cells_[at.row];
  row[at.column] = Cell{character, width, color};
  if (width == 2) row[at.column + 1] = Cell{0, 0, color};
  changed_[at.row] = true;
  cursor_.column += width;
  return at;
}

void CellGrid::newLine() { advanceRow(); }

void CellGrid::clearFrom(GridPosition from) {
  // A row above the grid, as a remembered position has once it scrolled off, clears everything;
  // the column is reset with it.
  if (from.row < 0) from = {};
  for (int row = from.row; row < rowCount(); ++row) {
    const int first = row == from.row ? from.column : 0;
    // The first cleared column may be the right half of a wide character whose left half lies
    // outside the cleared range.
    if (first < columns_) breakWide(row, first);
    for (int column = first; column < columns_; ++column) blank(row, column);
  }
}

std::string CellGrid::rowText(int row) const {
  std::string text;
  std::size_t used = 0;
  for (const Cell& cell : cells_[row]) {
    if (cell.character != 0) appendUtf8(text, cell.character);
    if (!cell.blank()) used = text.size();
  }
  // Trailing blanks go, whether cleared or written as spaces.
  while (used > 0 && text[used - 1] == ' ') --used;
  text.resize(used);
  return text;
}

int CellGrid::lastUsedRow() const {
  for (int row = rowCount() - 1; row >= 0; --row) {
    for (const Cell& cell : cells_[row]) {
      if (!cell.blank()) return row;
    }
  }
  return -1;
}

void CellGrid::markDrawn() { std::fill(changed_.begin(), changed_.end(), false); }

void CellGrid::markAllChanged() { std::fill(changed_.begin(), changed_.end(), true); }

void CellGrid::advanceRow() {
  cursor_.column = 0;
  if (cursor_.row + 1 < rowCount()) {
    ++cursor_.row;
    return;
  }
  // One row goes and one comes, so the row count holds and the cursor stays on the bottom row.
  cells_.erase(cells_.begin());
  cells_.emplace_back(columns_);
  ++scrolls_;
  markAllChanged();
}

void CellGrid::blank(int row, int column) {
  Cell& cell = cells_[row][column];
  // A cell that is already clear leaves its row unflagged, which spares a redraw.
  if (cell.blank() && cell.width == 1) return;
  cell = Cell{};
  changed_[row] = true;
}

void CellGrid::breakWide(int row, int column) {
  const Cell& cell = cells_[row][column];
  if (cell.width == 0 && column > 0) blank(row, column - 1);
  if (cell.width == 2 && column + 1 < columns_) blank(row, column + 1);
}
