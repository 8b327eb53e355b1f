// One CSV input, read from a descriptor, cut into pieces of whole rows for
// EstimateCsvPieces, so that threads can read the pieces at once. Each piece
// but the last ends with a line feed outside quotes (quotes pair up in any
// input the reader accepts; in one it refuses, the refusal falls inside the
// piece that holds the stray quote). The cutter counts lines as the reader
// does (CR LF, CR and LF one each) and decides the encoding on the blocks
// the reader reads, so that a piece read on its own gives the rows, lines
// and refusals that reading the whole would.
//
// Only a few kilobytes at each cut are looked at byte by byte: the rest of
// a piece is counted (its quotes and line breaks) sixteen bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "estimate_file/csv_encoding.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/refusal.h"

enum class CsvCut {
  Piece,   // *piece holds the next piece
  End,     // the input has ended; no piece
  Failed,  // a read failed; *error has the reason alone (no line)
};

class CsvCutter {
 public:
  explicit CsvCutter(int fd) : fd_(fd) {}
  CsvCutter(const CsvCutter&) = delete;
  CsvCutter& operator=(const CsvCutter&) = delete;

  // The next piece, of `size` bytes or a little more (less only at the
  // input's end), into *piece, whose buffer is reused. An empty input is
  // one empty piece. When a read fails, the whole rows before it come as a
  // last piece, and the next call says Failed.
  CsvCut next(std::size_t size, CsvPiece* piece, Refusal* error);

 private:
  void fill(std::string& bytes, std::uint64_t start, std::size_t size);
  void decide(const std::string& bytes, std::uint64_t start, std::size_t high);
  CsvCut lastPiece(std::uint64_t start, std::size_t scanned, CsvPiece* piece, Refusal* error);

  int fd_;
  std::string carry_;             // read after the last cut, not yet in a piece
  std::uint64_t carryStart_ = 0;  // where carry_ starts in the input
  bool ended_ = false;            // the input's end was read
  int readError_ = 0;             // errno of a failed read
  bool done_ = false;             // the last piece has been given
  TextEncoding encoding_ = TextEncoding::Undecided;
  long lines_ = 1;  // the line the next piece starts on
  long pieces_ = 0;
};
