/*
 * Turns a terminal's byte stream into a grid with one short UTF-8 string for each column; a wide
 * character fills its left cell and leaves the right one empty. feed runs a state machine whose
 * state, gathered CSI bytes and half-read character are members, so input may be cut anywhere.
 * Characters go to print, control bytes to control, and sequences through escape to csi, all
 * working on one zero-based cursor and scrolling region. row reads the grid back, counting from 1.
 */
#include "bench/vt_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "platform/text/utf8.h"

namespace {

// What a terminal in a UTF-8 locale makes of a character's width.
int widthOf(char32_t cp) {
  // wcwidth follows the process's LC_CTYPE locale and gives -1 for a character it cannot print,
  // counted here as one column.
  const int width = ::wcwidth(static_cast<wchar_t>(cp));
  return width < 0 ? 1 : width;
}

}  // namespace

VtScreen::VtScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(rows, std::vector<std::string>(columns, " ")),
      bottom_(rows - 1) {}

void VtScreen::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::Escape:
        escape(byte);
        continue;
      case State::EscapeCharset:  // ESC ( B and the like: one byte names the set
        state_ = State::Ground;
        continue;
      case State::Osc:  // ended by BEL or ESC backslash
        if (b == 0x07) state_ = State::Ground;
        // The backslash after this ESC reaches escape, whose default case leaves the state at
        // Ground.
        if (b == 0x1B) state_ = State::Escape;
        continue;
      case State::Csi:
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::Ground;
          csi(byte);
        } else {
          csiBytes_ += byte;
        }
        continue;
      case State::Ground:
        break;
    }
    if (utf8Need_ > 0) {
      utf8_ += byte;
      if (--utf8Need_ > 0) continue;
      // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. In E5 B7
      // A5 the lead gives 5, and six bits from each of the others make U+5DE5.
      char32_t cp = static_cast<unsigned char>(utf8_[0]) & (0xFF >> (utf8_.size() + 1));
      for (std::size_t i = 1; i < utf8_.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(utf8_[i]) & 0x3F);
      utf8_.clear();
      print(cp);
    } else if (b >= 0xC0) {
      utf8_ = byte;
      utf8Need_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    } else if (b < 0x20 || b == 0x7F) {
      control(byte);
    } else {
      print(b);
    }
  }
}

std::string VtScreen::row(int row) const {
  std::string text;
  for (const std::string& cell : cells_[row - 1]) text += cell;
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool VtScreen::rowContains(int row, std::string_view text) const {
  return this->row(row).find(text) != std::string::npos;
}

void VtScreen::print(char32_t cp) {
  const int width = widthOf(cp);
  if (width == 0) return;
  // Filling the last column leaves the cursor there with the wrap pending; the next character then
  // starts a new line. A wide character also wraps when only one column is left: from column 79 of
  // 80, 79 + 2 > 80.
  if (pendingWrap_ || column_ + width > columns_) {
    pendingWrap_ = false;
    column_ = 0;
    control('\n');
  }
  std::vector<std::string>& line = cells_[row_];
  // Overwriting half of a wide character blanks its other half: first when the cursor is on a
  // right half, then when a right half lies just past the new character.
  if (line[column_].empty() && column_ > 0) line[column_ - 1] = " ";
  if (column_ + width < columns_ && line[column_ + width].empty()) line[column_ + width] = " ";
  line[column_].clear();
  appendUtf8(line[column_], cp);
  if (width == 2) line[column_ + 1].clear();
  last_ = cp;
  if (column_ + width == columns_) {
    column_ = columns_ - 1;
    pendingWrap_ = true;
  } else {
    column_ += width;
  }
}

void VtScreen::control(char c) {
  switch (c) {
    case '\r':
      column_ = 0;
      break;
    case '\n':
      if (row_ == bottom_) {
        scrollUp(top_, bottom_, 1);
      } else if (row_ < rows_ - 1) {
        ++row_;
      }
      break;
    case '\b':
      if (column_ > 0) --column_;
      break;
    case '\t':
      // Stops are 8 columns apart: 10 goes to 16, and 78 to 80, held to 79 on an 80-column screen.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
      break;
    case 0x1B:
      state_ = State::Escape;
      return;  // a wrap still pending survives the escape until a move clears it
    default:
      return;  // BEL, SI, SO: nothing on the screen
  }
  pendingWrap_ = false;
}

void VtScreen::escape(char final) {
  state_ = State::Ground;
  switch (final) {
    case '[':
      state_ = State::Csi;
      csiBytes_.clear();
      return;
    case ']':
      state_ = State::Osc;
      return;
    case '(':
    case ')':
    case '*':
    case '+':
      state_ = State::EscapeCharset;
      return;
    case '7':
      savedRow_ = row_, savedColumn_ = column_;
      return;
    case '8':
      row_ = savedRow_, column_ = savedColumn_;
      break;
    case 'M':  // reverse index
      if (row_ == top_) {
        scrollDown(top_, bottom_, 1);
      } else if (row_ > 0) {
        --row_;
      }
      break;
    case 'D':
      control('\n');
      break;
    case 'E':
      column_ = 0;
      control('\n');
      break;
    default:
      return;  // keypad modes and the like
  }
  pendingWrap_ = false;
}

// i counts from 0: for "5;12", param(1, 1) is 12. A missing, empty or zero parameter gives the
// fallback.
int VtScreen::param(std::size_t i, int fallback) const {
  std::size_t start = 0;
  for (std::size_t k = 0; k < i; ++k) {
    start = csiBytes_.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  const int value = std::atoi(csiBytes_.c_str() + start);
  return value == 0 ? fallback : value;
}

void VtScreen::csi(char final) {
  if (!csiBytes_.empty() && (csiBytes_[0] == '?' || csiBytes_[0] == '>')) return;  // modes
  const int n = param(0, 1);
  const auto clampRow = [&](int r) { return std::clamp(r, 0, rows_ - 1); };
  const auto clampColumn = [&](int c) { return std::clamp(c, 0, columns_ - 1); };
  switch (final) {
    case 'A':
      row_ = clampRow(row_ - n);
      break;
    case 'B':
    case 'e':
      row_ = clampRow(row_ + n);
      break;
    case 'C':
    case 'a':
      column_ = clampColumn(column_ + n);
      break;
    case 'D':
      column_ = clampColumn(column_ - n);
      break;
    case 'E':
      row_ = clampRow(row_ + n), column_ = 0;
      break;
    case 'F':
      row_ = clampRow(row_ - n), column_ = 0;
      break;
    case 'G':
    case '`':
      column_ = clampColumn(n - 1);
      break;
    case 'd':
      row_ = clampRow(n - 1);
      break;
    case 'H':
    case 'f':
      row_ = clampRow(n - 1), column_ = clampColumn(param(1, 1) - 1);
      break;
    case 'J': {
      const int mode = param(0, 0);
      if (mode == 0) {
        eraseCells(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) eraseCells(r, 0, columns_);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) eraseCells(r, 0, columns_);
        eraseCells(row_, 0, column_ + 1);
      } else {
        for (int r = 0; r < rows_; ++r) eraseCells(r, 0, columns_);
      }
      break;
    }
    case 'K': {
      const int mode = param(0, 0);
      if (mode == 0) eraseCells(row_, column_, columns_);
      if (mode == 1) eraseCells(row_, 0, column_ + 1);
      if (mode == 2) eraseCells(row_, 0, columns_);
      break;
    }
    case 'X':
      eraseCells(row_, column_, std::min(columns_, column_ + n));
      break;
    case 'P': {
      std::vector<std::string>& line = cells_[row_];
      const int count = std::min(n, columns_ - column_);
      line.erase(line.begin() + column_, line.begin() + column_ + count);
      // Blanks at the end keep the row at columns_ cells, which every index into it relies on.
      line.insert(line.end(), count, " ");
      break;
    }
    case '@': {
      std::vector<std::string>& line = cells_[row_];
      const int count = std::min(n, columns_ - column_);
      line.insert(line.begin() + column_, count, " ");
      line.resize(columns_);
      break;
    }
    // Only the rows from the cursor to the bottom margin move; with the cursor outside the region
    // nothing happens.
    case 'L':
      if (row_ >= top_ && row_ <= bottom_) scrollDown(row_, bottom_, n);
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) scrollUp(row_, bottom_, n);
      break;
    case 'S':
      scrollUp(top_, bottom_, n);
      break;
    case 'T':
      scrollDown(top_, bottom_, n);
      break;
    case 'r':
      // Parameters count from 1: "3;20" makes indexes 2 to 19 the region, and no parameters make
      // it the whole screen.
      top_ = clampRow(param(0, 1) - 1);
      bottom_ = clampRow(param(1, rows_) - 1);
      row_ = 0, column_ = 0;
      break;
    case 'b':
      pendingWrap_ = false;
      for (int i = 0; i < n; ++i) print(last_);
      // Returns instead of breaking, so that a wrap left pending by the last print is kept.
      return;
    default:
      return;  // colours, modes, window reports
  }
  pendingWrap_ = false;
}

// The erase moves the rows below up by one, so inserting at index bottom fills the region's last
// row and puts the rows under it back in place.
void VtScreen::scrollUp(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    cells_.erase(cells_.begin() + top);
    cells_.insert(cells_.begin() + bottom, std::vector<std::string>(columns_, " "));
  }
}

void VtScreen::scrollDown(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    cells_.erase(cells_.begin() + bottom);
    cells_.insert(cells_.begin() + top, std::vector<std::string>(columns_, " "));
  }
}

// Blanks from up to but not including to. Wide characters cut at either edge come first, since the
// fill would overwrite the empty cell that marks a right half at from.
void VtScreen::eraseCells(int row, int from, int to) {
  std::vector<std::string>& line = cells_[row];
  if (from > 0 && from < columns_ && line[from].empty()) line[from - 1] = " ";
  if (to < columns_ && line[to].empty()) line[to] = " ";
  for (int c = std::max(0, from); c < std::min(to, columns_); ++c) line[c] = " ";
}
