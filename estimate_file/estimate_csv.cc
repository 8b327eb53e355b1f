#include "estimate_file/estimate_csv.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "estimate_file/csv_columns.h"
#include "estimate_file/csv_encoding.h"
#include "estimate_file/csv_scanner.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/formula_guard.h"
#include "platform/system/failure_reason.h"
#include "platform/text/byte_words.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

using Encoding = TextEncoding;

// The longest field taken: far beyond a name of 255 bytes, and a bound on
// the memory that the scanner may hold for a cell that blocks cut.
constexpr std::size_t kMaxFieldSize = std::size_t{64} * 1024;
constexpr std::size_t kChunkSize = kCsvBlockSize;
constexpr std::string_view kFieldTooLong = "項目が長すぎます";
constexpr std::string_view kNotUtf8 = "UTF-8 として正しくない文字があります";

// What one pass over a field finds: its line breaks (CR LF, CR and LF each
// count one) and whether it is all ASCII.
struct FieldScan {
  long lineBreaks = 0;
  bool ascii = true;
};

FieldScan scanField(std::string_view text) {
  std::uint64_t bytes = 0;
  std::uint64_t breaks = 0;
  forEachWord(text, [&](std::uint64_t word) {
    bytes |= word;
    breaks |= matchByte(word, '\n') | matchByte(word, '\r');
  });
  FieldScan scan;
  scan.ascii = (bytes & kEveryByteHigh) == 0;
  if (breaks == 0) return scan;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++scan.lineBreaks;
    }
  }
  return scan;
}

// Back to the defaults. The name's assignment keeps its buffer, and the
// rest is plain values. The results are calculateEstimate's to clear.
void resetDocument(EstimateDocument& document, const EstimateDocument& defaults) {
  document.estimate.settings = defaults.estimate.settings;
  document.estimate.inputs = defaults.estimate.inputs;
  document.paperLayout = defaults.paperLayout;
  document.topMargin = defaults.topMargin;
}

class CsvReader {
 public:
  CsvReader(const CsvRowHandler& onRow, Refusal* error) : onRow_(onRow), error_(error) {
    resetEstimateDocument(defaults_);
    document_ = defaults_;
  }
  // A reader of the rows that follow `first`'s header, from the start of a
  // row on `line`, in the encoding that the whole input's blocks decided.
  CsvReader(const CsvReader& first, long line, Encoding encoding, const CsvRowHandler& onRow,
            Refusal* error)
      : CsvReader(onRow, error) {
    columns_ = first.columns_;
    neededFields_ = first.neededFields_;
    headerRead_ = true;
    findPlainTargets();
    atStart_ = false;
    line_ = line;
    rowStart_ = line;
    encoding_ = encoding;
  }
  bool headerRead() const { return headerRead_; }
  // The encoding as the input's own blocks decided it (CsvCutter), so that
  // a reader of part of it decodes as the reader of all of it would.
  void setEncoding(Encoding encoding) {
    if (encoding != Encoding::Undecided) encoding_ = encoding;
  }
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Feeds the next bytes; false once the input is refused.
  bool feed(std::string_view bytes) {
    if (failed_) return false;
    if (!atStart_) return parse(bytes);
    // The first bytes wait until they show whether a byte-order mark opens
    // the input.
    pending_.append(bytes);
    if (pending_.size() < kCsvByteOrderMark.size() && kCsvByteOrderMark.starts_with(pending_)) {
      return true;
    }
    return parseStart();
  }

  bool finish() {
    if (failed_ || (atStart_ && !parseStart())) return false;
    if (!scanner_.finish(*this) && !failed_) {
      return refuseInput(brokenQuoting());
    }
    return !failed_;
  }

  // Refuses the whole input at the current row.
  bool refuseInput(std::string_view reason, std::string_view key = "") {
    if (failed_) return false;
    failed_ = true;
    *error_ = {fields_ == 0 ? line_ : rowStart_, std::string(key), std::string(reason)};
    return false;
  }

 private:
  // The scanner hands over cells (field) and row ends (rowEnd).
  friend class ::CsvScanner;

  bool parseStart() {
    atStart_ = false;
    std::string_view bytes = pending_;
    if (bytes.starts_with(kCsvByteOrderMark)) {
      bytes.remove_prefix(kCsvByteOrderMark.size());
      encoding_ = Encoding::Utf8;
    }
    const bool ok = parse(bytes);
    pending_.clear();
    pending_.shrink_to_fit();
    return ok;
  }

  bool parse(std::string_view bytes) {
    if (encoding_ == Encoding::Undecided && !isAscii(bytes)) {
      std::size_t first = 0;
      while (static_cast<unsigned char>(bytes[first]) < 0x80) ++first;
      encoding_ = guessEncoding(bytes.substr(first));
    }
    setBlock(bytes);
    const std::size_t parsed = scanner_.scan(bytes, *this);
    setBlock({});
    if (failed_) return false;
    if (parsed != bytes.size()) return refuseInput(brokenQuoting());
    if (scanner_.pendingSize() > kMaxFieldSize) return refuseInput(kFieldTooLong);
    return true;
  }

  std::string_view brokenQuoting() const { return "CSV の引用符の使い方が正しくありません"; }

  // The field as UTF-8: Shift-JIS input decoded. Whether UTF-8 input is
  // well formed is asked only of a cell that is taken (*unchecked).
  std::string_view decode(std::string_view raw, bool ascii, bool* unchecked) {
    *unchecked = encoding_ == Encoding::Utf8 && !ascii;
    if (encoding_ != Encoding::ShiftJis || ascii) return raw;
    decoded_ = decodeSjis(raw);
    return decoded_;
  }

  // Inline in the scanner: the common cell costs no call, and the rest's
  // frame is set up only for the cells that need it.
  [[gnu::always_inline, gnu::flatten]] void field(std::string_view raw) {
    if (!failed_ && takePlainNumber(raw)) return;
    fieldInFull(raw);
  }

  [[gnu::noinline]] void fieldInFull(std::string_view raw) {
    if (failed_) return;
    if (raw.size() > kMaxFieldSize) {
      refuseInput(kFieldTooLong);
      return;
    }
    const FieldScan scan = scanField(raw);
    line_ += scan.lineBreaks;
    const std::size_t column = fields_++;
    bool unchecked = false;
    std::string_view text = decode(raw, scan.ascii, &unchecked);
    if (!headerRead_) {
      header(text, !unchecked || isValidUtf8(raw));
      return;
    }
    if (!rowHasValue_ && !text.empty() && !isBlankCell(text)) rowHasValue_ = true;
    if (refused_) return;
    if (column >= columns_.size() || columns_[column].role == CsvColumnRole::Blank) {
      // Excel leaves empty columns past the last one: only a value there is wrong.
      if (text.empty() || isBlankCell(text)) return;
      refuseRow("", column >= columns_.size() ? std::string("列が見出しより多くあります")
                                              : std::string(kValueWithoutHeading) + "（" +
                                                    std::to_string(column + 1) + "列目）");
      return;
    }
    if (columns_[column].role == CsvColumnRole::Output) return;
    const EstimateKey& key = *columns_[column].key;
    if (key.kind == ValueKind::Text) {
      // A name of keihi's own records comes back without its formula guard.
      // The name's rule takes no ill-formed UTF-8, so that is asked only
      // once the rule has refused it.
      if (setKeyText(document_, key, unguarded(text), &refusal_.reason)) return;
      refused_ = true;
      refusal_.key = key.name;
      if (unchecked && !isValidUtf8(raw)) refusal_.reason = kNotUtf8;
      return;
    }
    if (unchecked && !isValidUtf8(raw)) {
      refuseRow(key.name, kNotUtf8);
      return;
    }
    if (!setKeyFromText(document_, key, text, &refusal_.reason)) {
      refused_ = true;
      refusal_.key = key.name;
    }
  }

  // A cell of plain digits that its key takes, as nearly every cell of a
  // data row: it holds no line break, is the same text in either encoding
  // and is not blank, so the rest of field() has nothing to do for it. In a
  // refused row it sets a value that nobody reads: the row's document is
  // not handed over, and the next row starts from the defaults.
  bool takePlainNumber(std::string_view raw) {
    const std::size_t column = fields_;
    if (column >= plainTargetCount_ ||
        !setPlainNumber(plainTargets_[column], raw, paddedBefore(raw))) {
      return false;
    }
    ++fields_;
    rowHasValue_ = true;
    return true;
  }

  // Each column's target for a plain number in document_, once the header
  // is read: none before it.
  void findPlainTargets() {
    plainTargets_.clear();
    for (const CsvColumn& column : columns_) {
      plainTargets_.push_back(column.role == CsvColumnRole::Key
                                  ? plainNumberTarget(document_, *column.key)
                                  : PlainNumberTarget{});
    }
    plainTargetCount_ = plainTargets_.size();
  }

  // The block under scan, whose cells may be read in whole words from 16
  // bytes before their end; none between scans (a held cell is elsewhere).
  void setBlock(std::string_view block) {
    const bool wide = block.size() >= 16;
    blockFrom_ = wide ? reinterpret_cast<std::uintptr_t>(block.data()) + 16 : 0;
    blockSpan_ = wide ? block.size() - 16 : 0;
  }
  bool paddedBefore(std::string_view cell) const {
    const auto end = reinterpret_cast<std::uintptr_t>(cell.data() + cell.size());
    return end - blockFrom_ <= blockSpan_;
  }

  // Refuses the row under way; its first refusal is the one reported.
  void refuseRow(std::string_view key, std::string_view reason) {
    refused_ = true;
    refusal_.key = key;
    refusal_.reason = reason;
  }

  void header(std::string_view name, bool decoded) {
    CsvColumn column;
    if (!decoded) {
      refuseInput(kNotUtf8, name);
      return;
    }
    // The reason names the heading and the columns there are.
    if (std::string reason; !csvColumnOf(name, &column, &reason)) {
      refuseInput(reason);
      return;
    }
    if (column.role == CsvColumnRole::Key) {
      for (const CsvColumn& other : columns_) {
        if (other.key == column.key) {
          refuseInput("列が二つあります", name);
          return;
        }
      }
      neededFields_ = columns_.size() + 1;
    }
    columns_.push_back(column);
  }

  // The next row starts on the line that a row end leaves (rowStart_): a
  // line break inside its first cell comes after that.
  void rowEnd(int terminator) {
    if (failed_) return;
    const bool crLfHalf = fields_ == 0 && terminator == '\n' && scanner_.lineFeedAfterCr();
    if (!crLfHalf && terminator != -1 && fields_ == 0) ++line_;
    if (fields_ == 0) {
      rowStart_ = line_;
      return;
    }
    if (terminator != -1) ++line_;
    if (!headerRead_) {
      headerRead_ = true;
      findPlainTargets();
    } else {
      deliverRow();
    }
    fields_ = 0;
    rowHasValue_ = false;
    refused_ = false;
    rowStart_ = line_;
    resetDocument(document_, defaults_);
  }

  void deliverRow() {
    CsvRow row;
    row.line = rowStart_;
    // A row of empty cells (a blank line, bare commas) is no estimate.
    if (!rowHasValue_) return;
    if (!refused_ && fields_ < neededFields_) {
      refuseRow("", "列が見出しより少なくあります");
    }
    const EstimateKey* named = nullptr;
    if (const std::string_view why = keysRefusal(document_, &named); !refused_ && !why.empty()) {
      refuseRow(named->name, why);
    }
    if (!refused_) {
      row.document = &document_;
    } else {
      refusal_.line = rowStart_;
      row.refusal = &refusal_;
    }
    onRow_(row);
  }

  const CsvRowHandler& onRow_;
  Refusal* error_;
  CsvScanner scanner_;
  EstimateDocument defaults_;
  EstimateDocument document_;  // the row under way
  std::vector<CsvColumn> columns_;
  std::vector<PlainNumberTarget> plainTargets_;  // by column, into document_
  std::size_t plainTargetCount_ = 0;             // kept: no division a cell
  std::uintptr_t blockFrom_ = 0;                 // see setBlock
  std::size_t blockSpan_ = 0;
  std::size_t neededFields_ = 0;  // up to the last key column
  Refusal refusal_;               // of the row under way, when refused_
  bool refused_ = false;
  std::string decoded_;
  std::string pending_;
  Encoding encoding_ = Encoding::Undecided;
  bool atStart_ = true;
  bool headerRead_ = false;
  bool failed_ = false;
  bool rowHasValue_ = false;  // some cell of the row under way is not blank
  std::size_t fields_ = 0;    // fields of the row under way
  long line_ = 1;             // the line the parser has reached
  long rowStart_ = 1;
};

}  // namespace

bool readEstimateCsv(int fd, const CsvRowHandler& onRow, Refusal* error) {
  CsvReader reader(onRow, error);
  std::vector<char> buffer(kChunkSize);
  for (;;) {
    const ssize_t size = read(fd, buffer.data(), buffer.size());
    if (size < 0) {
      if (errno == EINTR) continue;
      // The file failed, not a line of it: the reason alone.
      *error = {0, "", readFailureReason(errno)};
      return false;
    }
    if (size == 0) return reader.finish();
    if (!reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(size)))) {
      return false;
    }
  }
}

bool readEstimateCsvText(std::string_view text, const CsvRowHandler& onRow, Refusal* error) {
  // In chunks as from a file, so that a long field is refused the same way.
  CsvReader reader(onRow, error);
  for (std::size_t pos = 0; pos < text.size(); pos += kChunkSize) {
    if (!reader.feed(text.substr(pos, kChunkSize))) return false;
  }
  return reader.finish();
}

struct EstimateCsvPieces::First {
  First(const CsvRowHandler& onRow, Refusal* error) : reader(onRow, error) {}
  CsvReader reader;
};

EstimateCsvPieces::EstimateCsvPieces() = default;
EstimateCsvPieces::~EstimateCsvPieces() = default;

namespace {

// A piece's bytes in the reader's blocks, so that a long field is refused
// the same way; then its end.
bool feedPiece(CsvReader& reader, const CsvPiece& piece) {
  const std::string_view text = piece.bytes;
  for (std::size_t pos = 0; pos < text.size(); pos += kChunkSize) {
    if (!reader.feed(text.substr(pos, kChunkSize))) return false;
  }
  return reader.finish();
}

}  // namespace

bool EstimateCsvPieces::readFirst(const CsvPiece& piece, const CsvRowHandler& onRow,
                                  Refusal* error) {
  // The handler and the error stay the caller's for this call only.
  first_ = std::make_unique<First>(onRow, error);
  first_->reader.setEncoding(static_cast<Encoding>(piece.encoding));
  const bool read = feedPiece(first_->reader, piece);
  if (!read || !first_->reader.headerRead()) first_.reset();
  return read;
}

bool EstimateCsvPieces::readLater(const CsvPiece& piece, const CsvRowHandler& onRow,
                                  Refusal* error) const {
  if (!first_) return true;  // nothing after a header that was not read
  CsvReader reader(first_->reader, piece.firstLine, static_cast<Encoding>(piece.encoding), onRow,
                   error);
  return feedPiece(reader, piece);
}
