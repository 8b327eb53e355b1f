// The cells and row ends of CSV, found in bulk over each block read. The
// commas, quotes and line breaks of 64 bytes at a time are one bit mask; a
// cell is handed over as a view of the block, a quoted one too when it holds
// no doubled quote. What the bulk path cannot take whole (a cell the block's
// end cuts, doubled quotes, blanks after a closing quote, a broken quote)
// goes byte by byte through the full rules from that cell's opening quote
// or first byte, and the bulk path takes over again after it.
//
// The rules (those keihi's CSV has always been read by): RFC 4180 quoting,
// with commas and line breaks inside quotes; spaces and tabs before a cell,
// and after one without quotes or after a closing quote, are dropped; a
// quote inside a cell without quotes, anything but blanks, a comma or a line
// break after a closing quote, and a quoted cell still open at the input's
// end break the quoting. CR and LF each end a row (CR LF is two row ends,
// the second without cells: the reader counts the pair once), and a line of
// blanks is a row end without cells. A cell left open by a block is held
// (pendingSize) until a later block ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/byte_marks.h"

class CsvScanner {
 public:
  // Hands each cell of bytes to sink.field(std::string_view) and each row's
  // end to sink.rowEnd(int terminator: '\n' or '\r'); returns the bytes
  // taken: all of them, or, where the quoting breaks, the offset of the
  // offending byte (nothing may be scanned after that). A view handed over
  // lasts for the call only.
  template <typename Sink>
  std::size_t scan(std::string_view bytes, Sink& sink);

  // The input's end: its last cell and row end (terminator -1) when the last
  // row has no line break; false when a quoted cell is still open.
  template <typename Sink>
  bool finish(Sink& sink);

  // The bytes held for the cell that the last block left open.
  std::size_t pendingSize() const { return cell_.size(); }

  // Whether the row end being handed over is a line feed right after a
  // carriage return (the two are one line break; blanks between them make
  // two). For the sink to ask during rowEnd.
  bool lineFeedAfterCr() const { return lineFeedAfterCr_; }

 private:
  enum class State : unsigned char {
    RowStart,    // no cell of the row yet
    CellStart,   // after a comma
    InCell,      // quoted_ tells which kind
    AfterQuote,  // a quote inside a quoted cell: its end or half of a doubled one
  };

  static bool isBlank(char c) { return c == ' ' || c == '\t'; }
  static bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

  // The marks of the block's commas, quotes and line breaks from a point on,
  // 64 bytes at a time.
  struct Marks {
    const char* base = nullptr;
    const char* end = nullptr;
    std::uint64_t bits = 0;

    void load(const char* from) {
      base = from;
      bits = marksOf<',', '"', '\n', '\r'>(from, static_cast<std::size_t>(end - from));
    }
    // The next mark, or null at the block's end.
    const char* next() {
      while (bits == 0) {
        if (end - base <= 64) return nullptr;
        load(base + 64);
      }
      const char* at = base + __builtin_ctzll(bits);
      bits &= bits - 1;
      return at;
    }
  };

  template <typename Sink>
  void submitField(Sink& sink) {
    if (!quoted_) cell_.resize(cell_.size() - spaces_);
    sink.field(std::string_view(cell_));
    cell_.clear();
    state_ = State::CellStart;
    quoted_ = false;
    spaces_ = 0;
  }

  // By the full rules a line feed never follows a carriage return: that
  // one ends the cell, and the bulk path takes the line feed.
  template <typename Sink>
  void submitRow(Sink& sink, int terminator) {
    lineFeedAfterCr_ = false;
    sink.rowEnd(terminator);
    cell_.clear();
    state_ = State::RowStart;
    quoted_ = false;
    spaces_ = 0;
  }

  template <typename Sink>
  std::size_t scanBlock(std::string_view bytes, Sink& sink);

  // One byte by the full rules; false when it breaks the quoting.
  template <typename Sink>
  bool step(char c, Sink& sink);

  // Bytes from p by the full rules until the cell under way ends (after the
  // comma or line break that ends it) or the block does; null when the
  // quoting breaks, at broken_. p is inside a cell, or at a cell's first
  // byte that is no blank, comma or line break.
  template <typename Sink>
  const char* stepCell(const char* p, const char* end, Sink& sink) {
    while (p < end) {
      if (!step(*p, sink)) {
        broken_ = p;
        return nullptr;
      }
      ++p;
      if (state_ == State::RowStart || state_ == State::CellStart) return p;
    }
    return end;
  }

  std::string cell_;  // the cell under way by the full rules
  State state_ = State::RowStart;
  bool quoted_ = false;
  std::size_t spaces_ = 0;  // blanks at the end of cell_
  const char* broken_ = nullptr;
  bool lineFeedAfterCr_ = false;
  bool endsWithCr_ = false;  // the last block scanned
};

template <typename Sink>
bool CsvScanner::step(char c, Sink& sink) {
  switch (state_) {
    case State::RowStart:
    case State::CellStart:
      if (isBlank(c)) return true;
      if (isLineBreak(c)) {
        if (state_ == State::CellStart) submitField(sink);
        submitRow(sink, static_cast<unsigned char>(c));
      } else if (c == ',') {
        submitField(sink);
      } else if (c == '"') {
        state_ = State::InCell;
        quoted_ = true;
      } else {
        state_ = State::InCell;
        quoted_ = false;
        cell_.push_back(c);
      }
      return true;
    case State::InCell:
      if (c == '"') {
        if (!quoted_) return false;
        cell_.push_back(c);
        state_ = State::AfterQuote;
      } else if (quoted_) {
        cell_.push_back(c);
        spaces_ = 0;
      } else if (c == ',') {
        submitField(sink);
      } else if (isLineBreak(c)) {
        submitField(sink);
        submitRow(sink, static_cast<unsigned char>(c));
      } else {
        cell_.push_back(c);
        spaces_ = isBlank(c) ? spaces_ + 1 : 0;
      }
      return true;
    case State::AfterQuote:
      if (c == ',' || isLineBreak(c)) {
        // Neither the closing quote nor the blanks after it are the cell's.
        cell_.resize(cell_.size() - spaces_ - 1);
        submitField(sink);
        if (c != ',') submitRow(sink, static_cast<unsigned char>(c));
      } else if (isBlank(c)) {
        cell_.push_back(c);
        ++spaces_;
      } else if (c == '"' && spaces_ == 0) {
        state_ = State::InCell;  // a doubled quote: the one kept stands for both
      } else {
        return false;
      }
      return true;
  }
  return true;
}

template <typename Sink>
std::size_t CsvScanner::scan(std::string_view bytes, Sink& sink) {
  if (bytes.empty()) return 0;
  const std::size_t taken = scanBlock(bytes, sink);
  endsWithCr_ = bytes.back() == '\r';
  return taken;
}

template <typename Sink>
std::size_t CsvScanner::scanBlock(std::string_view bytes, Sink& sink) {
  if (bytes.empty()) return 0;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* cellStart = begin;
  // A cell that the block before left open.
  if (state_ == State::InCell || state_ == State::AfterQuote) {
    cellStart = stepCell(cellStart, end, sink);
    if (cellStart == nullptr) return static_cast<std::size_t>(broken_ - begin);
  }
  Marks marks;
  marks.end = end;
  marks.load(cellStart);
  for (;;) {
    const char* mark = marks.next();
    if (mark == nullptr) {
      // The rest is the start of a cell without quotes that a later block ends.
      // The analyzer takes a view's data for possibly null; here it is not empty.
      // NOLINTNEXTLINE(clang-analyzer-core.NullDereference)
      while (cellStart < end && isBlank(*cellStart)) ++cellStart;
      if (cellStart < end) stepCell(cellStart, end, sink);
      return bytes.size();
    }
    const char c = *mark;
    if (c == '"') {
      for (const char* p = cellStart; p < mark; ++p) {
        if (!isBlank(*p)) return static_cast<std::size_t>(mark - begin);  // inside a plain cell
      }
      const char* close = marks.next();
      while (close != nullptr && *close != '"') close = marks.next();
      if (close != nullptr && close + 1 < end && (close[1] == ',' || isLineBreak(close[1]))) {
        marks.next();  // the comma or line break right after the quote
        sink.field(std::string_view(mark + 1, static_cast<std::size_t>(close - mark - 1)));
        if (close[1] == ',') {
          state_ = State::CellStart;
        } else {
          lineFeedAfterCr_ = false;
          sink.rowEnd(static_cast<unsigned char>(close[1]));
          state_ = State::RowStart;
        }
        cellStart = close + 2;
        continue;
      }
      // Doubled quotes, blanks after the quote, a broken quote or the
      // block's end: the full rules from the opening quote.
      cellStart = stepCell(mark, end, sink);
      if (cellStart == nullptr) return static_cast<std::size_t>(broken_ - begin);
      if (cellStart == end) return bytes.size();
      marks.load(cellStart);
      continue;
    }
    const char* first = cellStart;
    const char* last = mark;
    // Blanks around a cell are rare: one test of both ends first.
    if (first < last && (isBlank(*first) || isBlank(last[-1]))) {
      while (first < last && isBlank(*first)) ++first;
      while (last > first && isBlank(last[-1])) --last;
    }
    const std::string_view cell(first, static_cast<std::size_t>(last - first));
    if (c == ',') {
      sink.field(cell);
      state_ = State::CellStart;
    } else {
      // A line of blanks alone ends a row without cells.
      if (state_ == State::CellStart || !cell.empty()) sink.field(cell);
      lineFeedAfterCr_ = c == '\n' && (mark == begin ? endsWithCr_ : mark[-1] == '\r');
      sink.rowEnd(static_cast<unsigned char>(c));
      state_ = State::RowStart;
    }
    cellStart = mark + 1;
  }
}

template <typename Sink>
bool CsvScanner::finish(Sink& sink) {
  if (state_ == State::InCell && quoted_) return false;
  switch (state_) {
    case State::AfterQuote:
      cell_.resize(cell_.size() - spaces_ - 1);
      [[fallthrough]];
    case State::CellStart:
    case State::InCell:
      submitField(sink);
      submitRow(sink, -1);
      break;
    case State::RowStart:
      break;
  }
  return true;
}
