// CsvCutter over real files, with rows of every awkward kind placed across
// a cut at every offset: the pieces put together are the input, each cut
// falls at a row's end outside quotes, each piece starts on the line that a
// reader of the whole counts there, and reading the pieces one by one gives
// the rows, lines and refusals of reading the whole.

#include "estimate_file/csv_cutter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/estimate_inputs.h"
#include "estimate_file/calculate_document.h"
#include "estimate_file/estimate_csv.h"
#include "platform/text/sjis.h"
#include "records/results_csv.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;
// Where the first cut is looked for with the smallest pieces: a few
// kilobytes before the end of the first block read.
constexpr std::size_t kFirstSeam = kBlock - 4096;

const std::string kHeader = "projectName,directCost,baseCategory\n";

struct Cutting {
  std::vector<CsvPiece> pieces;
  bool failed = false;
};

Cutting cutFile(const std::filesystem::path& path, std::size_t size) {
  Cutting cutting;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    cutting.failed = true;
    return cutting;
  }
  CsvCutter cutter(fd);
  Refusal error;
  for (;;) {
    CsvPiece piece;
    const CsvCut cut = cutter.next(size, &piece, &error);
    if (cut != CsvCut::Piece) {
      cutting.failed = cut == CsvCut::Failed;
      break;
    }
    cutting.pieces.push_back(std::move(piece));
  }
  ::close(fd);
  return cutting;
}

// Each row as the records and refusals show it, one line each.
struct RowsSeen {
  std::string rows;
  bool read = true;
  std::string error;
};

CsvRowHandler rowWriter(std::string* rows) {
  return [rows](const CsvRow& row) {
    if (row.document == nullptr) {
      *rows += refusalLine("in", *row.refusal);
      return;
    }
    Refusal refusal;
    if (!calculateDocument(*row.document, &refusal)) {
      refusal.line = row.line;
      *rows += refusalLine("in", refusal);
      return;
    }
    appendResultsCsvRecord(*rows, "in:" + std::to_string(row.line), *row.document,
                           CsvEncoding::Utf8);
  };
}

RowsSeen rowsOfWhole(const std::string& text) {
  RowsSeen seen;
  Refusal error;
  seen.read = readEstimateCsvText(text, rowWriter(&seen.rows), &error);
  if (!seen.read) seen.error = refusalLine("in", error);
  return seen;
}

RowsSeen rowsOfPieces(const std::vector<CsvPiece>& pieces) {
  RowsSeen seen;
  EstimateCsvPieces readers;
  for (const CsvPiece& piece : pieces) {
    Refusal error;
    const bool read = &piece == &pieces.front()
                          ? readers.readFirst(piece, rowWriter(&seen.rows), &error)
                          : readers.readLater(piece, rowWriter(&seen.rows), &error);
    if (!read) {
      seen.read = false;
      seen.error = refusalLine("in", error);
      break;
    }
  }
  return seen;
}

// What is wrong with the cutting of text, or nothing: the pieces together
// are text, every piece but the last ends a row outside quotes, and each
// starts on the line counted byte by byte from the input's start.
std::string cuttingFault(const std::string& text, const Cutting& cutting) {
  if (cutting.failed) return "a read failed";
  if (cutting.pieces.empty()) return "no piece";
  std::string joined;
  for (const CsvPiece& piece : cutting.pieces) {
    if (piece.bytes.empty() && !text.empty()) {
      return "an empty piece " + std::to_string(piece.index);
    }
    if (piece.index != static_cast<long>(&piece - cutting.pieces.data())) return "an index";
    long line = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < joined.size(); ++i) {
      const char c = joined[i];
      if (c == '"') quoted = !quoted;
      if (c == '\n' || (c == '\r' && text[i + 1] != '\n')) ++line;
    }
    if (!joined.empty()) {
      const char last = joined.back();
      const bool rowEnd = last == '\n' || (last == '\r' && text[joined.size()] != '\n');
      if (!rowEnd || quoted) return "a cut inside a row at " + std::to_string(joined.size());
    }
    if (piece.firstLine != line) {
      return "piece " + std::to_string(piece.index) + " starts on line " +
             std::to_string(piece.firstLine) + ", not " + std::to_string(line);
    }
    joined += piece.bytes;
  }
  if (joined != text) return "the pieces together are not the input";
  return "";
}

// Rows of padding up to the offset `to`, of the kinds the counting before
// a cut must count right (quotes, doubled quotes, a quoted line break, row
// ends of LF, CR LF and CR, runs of thousands of quotes and of blank
// lines), with names too
// long to take, so that the rows are few and quickly refused; a blank row
// of commas for the rest.
void padTo(std::string& text, std::size_t to) {
  static const char* const kPads[] = {"koji%,5000000,1\n", "\"koji, \"\"%\"\"\",5000000,2\r\n",
                                      "koji%,5000000,3\r", "\"koji\r\n%\",5000000,1\n"};
  for (int n = 0;; ++n) {
    std::string row = kPads[n % 4];
    const std::string name = n % 8 == 5 ? std::string(5000, '"') : std::string(1000, 'x');
    row.replace(row.find('%'), 1, name + std::to_string(n % 10));
    if (n % 8 == 6) row = std::string(5000, '\n');
    if (text.size() + row.size() + 2 > to) break;
    text += row;
  }
  if (text.size() < to) text += std::string(to - text.size() - 1, ',') + "\n";
}

// The start, padding up to offset, then the row, then padding to two
// blocks and a little: the row lies across the first cut when the offset is
// a little before it, with two more pieces after.
std::string inputWith(const std::string& start, const std::string& row, std::size_t offset) {
  std::string text = start;
  padTo(text, offset);
  text += row;
  padTo(text, kBlock * 2 + 2000);
  return text;
}

struct SeamCase {
  const char* what;
  std::string start;  // what comes before the header's rows (a byte-order mark)
  std::string row;    // what is laid across the cut
};

std::string sjis(const std::string& utf8) { return encodeSjis(utf8).value_or("?"); }

std::vector<SeamCase> seamCases() {
  return {
      {"a quoted field with an LF", kHeader, "\"工区\n東\",1000000,1\n"},
      {"a quoted field with CR LF and a doubled quote", kHeader,
       "\"two\r\nli\"\"nes\",5000,1\r\n\"a\"\"b\",6000,2\n"},
      {"rows ended by CR LF", kHeader, "k1,5000,1\r\nk2,5000,2\r\nk3,5000,3\r\n"},
      {"rows ended by a CR alone", kHeader, "k1,5000,1\rk2,5000,2\rk3,5000,3\r"},
      {"a quoted CR alone", kHeader, "\"cr\ronly\",5000,1\n"},
      {"blank rows", kHeader, "\n\r\n,,\n\"\",,\n"},
      {"a refused row", kHeader, "範囲外,5000,9\nk,五千,1\n"},
      {"quoting broken", kHeader, "\"broken \"quote,1000\n"},
      // ﾂ･ alone reads as UTF-8 (¥): only the rest of its block shows
      // Shift-JIS.
      {"the first Shift-JIS bytes", sjis(kHeader),
       sjis("ﾂ･,5000,1\n工区 東,5000,1\nｶﾀｶﾅ,6000,2\n")},
      {"the first UTF-8 after a byte-order mark", "\xEF\xBB\xBF" + kHeader,
       "工区 東,5000,1\nｶﾀｶﾅ,6000,2\n"},
  };
}

TEST(CsvCutter, RowsAcrossACutAreCutWhereTheyEnd) {
  const std::filesystem::path dir = makeScratchDir("csv_cutter_test");
  ASSERT_FALSE(dir.empty());
  const std::filesystem::path path = dir / "in.csv";
  for (const SeamCase& seam : seamCases()) {
    // From the row's end just past the seam to its start just after it.
    for (std::size_t at = kFirstSeam - seam.row.size(); at <= kFirstSeam + 8; ++at) {
      const std::string text = inputWith(seam.start, seam.row, at);
      writeFile(path, text);
      const Cutting cutting = cutFile(path, 1);
      const std::string where = std::string(seam.what) + " at " + std::to_string(at);
      ASSERT_EQ(cuttingFault(text, cutting), "") << where;
      ASSERT_GE(cutting.pieces.size(), 3u) << where;
      const RowsSeen whole = rowsOfWhole(text);
      const RowsSeen pieces = rowsOfPieces(cutting.pieces);
      ASSERT_EQ(pieces.read, whole.read) << where;
      ASSERT_EQ(pieces.error, whole.error) << where;
      ASSERT_TRUE(pieces.rows == whole.rows) << where;
    }
  }
  removeScratchDir(dir);
}

// Pieces as large as asked (the last may be smaller), and no empty one,
// also where the input ends right at a cut; an empty input is one empty
// piece.
TEST(CsvCutter, PiecesAreAsLargeAsAskedAndNeverEmpty) {
  const std::filesystem::path dir = makeScratchDir("csv_cutter_test");
  ASSERT_FALSE(dir.empty());
  const std::filesystem::path path = dir / "in.csv";
  writeFile(path, "");
  const Cutting empty = cutFile(path, 1);
  ASSERT_EQ(empty.pieces.size(), 1u);
  EXPECT_TRUE(empty.pieces[0].bytes.empty());
  EXPECT_FALSE(empty.failed);

  for (const std::size_t size : {std::size_t{1}, kBlock, std::size_t{256} * 1024}) {
    // Ends exactly on a block, after a last row longer than the seam's
    // look-back, so that the input's end is where the cut falls.
    for (const std::size_t length : {kBlock, 2 * kBlock, 5 * kBlock + 7, 9 * kBlock}) {
      std::string text = kHeader;
      padTo(text, length - 6000);
      padTo(text, length);
      writeFile(path, text);
      const Cutting cutting = cutFile(path, size);
      const std::string where = std::to_string(size) + " of " + std::to_string(length);
      ASSERT_EQ(cuttingFault(text, cutting), "") << where;
      for (const CsvPiece& piece : cutting.pieces) {
        if (&piece != &cutting.pieces.back()) {
          EXPECT_GE(piece.bytes.size(), size) << where;
        }
      }
    }
  }
  removeScratchDir(dir);
}

// The header after more empty lines than a piece holds, with or without a
// byte-order mark: the first piece reaches it, so that the rows after it
// are read as a reader of the whole reads them, none dropped.
TEST(CsvCutter, TheFirstPieceHoldsAHeaderFarIn) {
  const std::filesystem::path dir = makeScratchDir("csv_cutter_test");
  ASSERT_FALSE(dir.empty());
  const std::filesystem::path path = dir / "in.csv";
  std::string blank;
  while (blank.size() < 3 * kBlock) blank += "\n\r\n\r";
  for (const std::string& start : {std::string(), std::string("\xEF\xBB\xBF")}) {
    std::string text = start;
    text += blank;
    text += kHeader;
    padTo(text, text.size() + kBlock);
    writeFile(path, text);
    const Cutting cutting = cutFile(path, 1);
    ASSERT_EQ(cuttingFault(text, cutting), "");
    EXPECT_GE(cutting.pieces.size(), 2u);
    const RowsSeen whole = rowsOfWhole(text);
    ASSERT_NE(whole.rows, "");
    EXPECT_TRUE(rowsOfPieces(cutting.pieces).rows == whole.rows);
  }
  removeScratchDir(dir);
}

}  // namespace
