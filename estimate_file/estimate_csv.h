// Estimates from CSV, one per row, read as a stream (memory stays flat for
// any number of rows) by CsvScanner: RFC 4180 quoting, commas and line breaks
// inside quoted fields. The first row names the columns (csvColumnOf): keys
// of estimateKeys() by name or Japanese label, any subset, any order, and
// the columns of keihi's own records, which are passed over; a column left
// out takes its default, an unknown or repeated one refuses the whole
// input. A row of empty cells is passed over.
//
// The text is UTF-8 (a byte-order mark allowed) or, when it is not valid
// UTF-8, Shift-JIS (code page 932), as Excel in Japan saves it. The choice is
// made on the first block read (64 KiB) that holds bytes beyond ASCII and
// holds for the whole input; a later field of a UTF-8 input that is not
// UTF-8 is a refused row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"
#include "estimate_file/refusal.h"

// One data row: the line where it starts (the header is line 1), and either
// the document or why it was refused (that line, the column's key). The
// document is the reader's own, reused for every row: it is the handler's to
// calculate in place during the call (calculateEstimate clears what an
// earlier row left in its results).
struct CsvRow {
  long line = 0;
  EstimateDocument* document = nullptr;  // null when refused
  const Refusal* refusal = nullptr;      // when refused
};

using CsvRowHandler = std::function<void(const CsvRow& row)>;

// Reads CSV from fd until its end, calling onRow for every data row in order.
// false with why in *error when the input as a whole cannot be read (a
// broken header, with its line and the column; broken quoting, with its
// line; a read error, the reason alone); the rows before it have been
// handed over.
bool readEstimateCsv(int fd, const CsvRowHandler& onRow, Refusal* error);

// The same over text in memory (tests, fuzzing).
bool readEstimateCsvText(std::string_view text, const CsvRowHandler& onRow, Refusal* error);

// The same input read on several threads: cut into pieces of whole rows
// (CsvCutter), each read on its own as the whole would be read (the same
// rows, lines, decoding and refusals), so that the pieces' results put
// together in order are those of readEstimateCsv.
struct CsvPiece {
  std::string bytes;   // whole rows (the first piece: from the input's start)
  long firstLine = 1;  // the line its first row starts on
  int encoding = 0;    // as the input's blocks decided it up to the piece's end
  long index = 0;      // 0, 1, 2 ... in input order
};

// The readers of one input's pieces: the first (with the header) on the
// caller's thread, then any later one on any thread, each with its own
// handler and error, as readEstimateCsv would have said them.
class EstimateCsvPieces {
 public:
  EstimateCsvPieces();
  ~EstimateCsvPieces();
  EstimateCsvPieces(const EstimateCsvPieces&) = delete;
  EstimateCsvPieces& operator=(const EstimateCsvPieces&) = delete;

  bool readFirst(const CsvPiece& piece, const CsvRowHandler& onRow, Refusal* error);
  // Safe to call from several threads at once once readFirst has returned.
  bool readLater(const CsvPiece& piece, const CsvRowHandler& onRow, Refusal* error) const;

 private:
  struct First;
  std::unique_ptr<First> first_;
};
