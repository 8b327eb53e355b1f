#include "records/results_workbook.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "calc/result_fields.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/record_headings.h"
#include "platform/system/failure_reason.h"
#include "platform/text/number_text.h"
#include "platform/text/sjis.h"
#include "records/deflate_blocks.h"
#include "records/formula_strings.h"
#include "records/workbook_parts.h"
#include "records/zip_writer.h"

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kFlagMark = "✓";
constexpr std::string_view kReasonHeading[] = {"reason", "理由"};
// A column's width in characters: its widest text, plus a little room;
// at most what a long name needs to be read.
constexpr double kWidthRoom = 2;
constexpr double kMaxWidth = 60;
// The widest amount the #,##0 format shows for a whole number below 10^15.
constexpr int kAmountWidth = 19;
// The XML of a sheet goes to be compressed in blocks of this size.
constexpr std::size_t kBlockSize = std::size_t{256} * 1024;
// Room for a block and the row that ends it.
constexpr std::size_t kBlockCapacity = kBlockSize + kBlockSize / 4;

// The cell formats of styles.xml, by their index.
constexpr std::string_view kHeadingStyle = " s=\"1\"";
constexpr std::string_view kAmountStyle = " s=\"2\"";
constexpr std::string_view kFlagStyle = " s=\"3\"";
constexpr std::size_t kMaxStyle = 16;

// The first byte of the rows of an estimate (appendRows), and of the rows
// of a piece of estimates already compressed (finishPiece).
constexpr char kRowsTag = 'R';
constexpr char kBlocksTag = 'Z';

// Bold headings, amounts in the built-in #,##0 (number format 3), flags
// centred.
constexpr std::string_view kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs><cellXfs count=\"4\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
    "</cellStyles></styleSheet>";

// What a cell of the 結果 sheet holds.
enum class CellKind { Text, Amount, Number, Flag };

// One column of a sheet: its heading and what its cells hold.
struct Column {
  std::string heading;
  CellKind kind = CellKind::Text;
};

// One worksheet of the zip: its rows as deflate blocks in an unnamed
// temporary file.
struct Sheet;
struct Part final : DeflatedSink {
  std::string name;
  const Sheet* sheet = nullptr;
  int fd = -1;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  std::uint64_t deflatedSize = 0;
  int error = 0;

  void take(const DeflatedBlock& block) override {
    std::string_view bytes = block.bytes;
    while (!bytes.empty() && error == 0) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : ENOSPC;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    crc = combineCrc(crc, block.crc, block.size);
    size += block.size;
    deflatedSize += block.bytes.size();
  }
  Part() = default;
  ~Part() {
    if (fd >= 0) ::close(fd);
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
};

// A sheet and those that continue it, with the row the next record goes
// in, the XML not yet compressed and each column's widest text so far.
struct Sheet {
  std::string name;
  std::vector<Column> columns;
  // Each column's widest text, raised by the threads that make rows.
  std::unique_ptr<std::atomic<int>[]> widths;
  std::vector<Part*> parts;
  std::uint32_t row = 0;
  BlockText xml;
};

// text into out (a sheet's BlockText, or the cells of a row made on
// another thread).
template <typename Out>
void appendInlineString(Out& out, std::string_view style, std::string_view text) {
  out.append("<c"sv);
  out.append(style);
  // Spaces at either end are kept only when the text says so.
  const bool spaced = text.front() == ' ' || text.back() == ' ';
  out.append(spaced ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"sv
                    : " t=\"inlineStr\"><is><t>"sv);
  appendXmlEscaped(out, text);
  out.append("</t></is></c>"sv);
}

// The width of a text as the columns count it: most texts are ASCII,
// one column a byte.
int textWidth(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, text.data() + i, 8);
    if ((eight & 0x8080808080808080) != 0) return sjisWidth(text);
  }
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) return sjisWidth(text);
  }
  return static_cast<int>(text.size());
}

// The cells of one row as they are made into xml, and the widest text of
// each column so far in widths. An empty cell is held back and written as
// <c/> only before a cell that follows it, as cells carry no reference of
// their own.
template <typename Out>
struct RowCells {
  Out& xml;
  std::atomic<int>* widths;
  int gaps = 0;

  void empty() { ++gaps; }

  void fillGaps() {
    for (; gaps > 0; --gaps) xml.append("<c/>"sv);
  }

  void text(std::size_t column, std::string_view value) {
    if (value.empty()) {
      ++gaps;
      return;
    }
    fillGaps();
    appendInlineString(xml, {}, value);
    widen(column, value);
  }

  // A text of the shared strings, named by its place; any other as text().
  void sharedText(std::size_t column, std::string_view value, const FormulaStrings& strings) {
    const std::int32_t index = value.empty() ? -1 : strings.find(value);
    if (index < 0) {
      text(column, value);
      return;
    }
    fillGaps();
    constexpr std::string_view kOpen = "<c t=\"s\"><v>";
    constexpr std::string_view kClose = "</v></c>";
    char* const cell = xml.room(kOpen.size() + 10 + kClose.size());
    std::memcpy(cell, kOpen.data(), kOpen.size());
    char* at = cell + kOpen.size();
    char digits[10];
    char* digit = digits + sizeof digits;
    auto rest = static_cast<std::uint32_t>(index);
    do {
      *--digit = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof digits - digit);
    std::memcpy(at, digit, count);
    at += count;
    std::memcpy(at, kClose.data(), kClose.size());
    at += kClose.size();
    xml.size += static_cast<std::size_t>(at - cell);
    widen(column, value);
  }

  void widen(std::size_t column, std::string_view value) {
    // No text is wider than its bytes, and none counts beyond the widest
    // column: most texts need no measuring. Whichever thread measures, the
    // column ends as wide as its widest text.
    std::atomic<int>& width = widths[column];
    int widest = width.load(std::memory_order_relaxed);
    if (static_cast<int>(value.size()) > widest && widest < kMaxWidth) {
      const int measured = textWidth(value);
      while (measured > widest &&
             !width.compare_exchange_weak(widest, measured, std::memory_order_relaxed)) {
      }
    }
  }

  void flag() {
    fillGaps();
    appendInlineString(xml, kFlagStyle, kFlagMark);
  }

  template <typename Number>
  void number(Number value, std::string_view style) {
    if (!std::isfinite(value)) {
      ++gaps;
      return;
    }
    fillGaps();
    constexpr std::string_view kOpen = "<c";
    constexpr std::string_view kValue = "><v>";
    constexpr std::string_view kClose = "</v></c>";
    // The number's text needs kMaxNumberText bytes and may store 8 beyond
    // its end; a style is one of the short constants above. The cell is
    // written in place.
    constexpr std::size_t kMaxCell =
        kOpen.size() + kMaxStyle + kValue.size() + kMaxNumberText + 8 + kClose.size();
    char* const cell = xml.room(kMaxCell);
    char* at = cell;
    const auto put = [&at](std::string_view text) {
      if (text.empty()) return;  // an empty view may hold no pointer
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    };
    put(kOpen);
    put(style);
    put(kValue);
    at = writeNumber(at, value);
    put(kClose);
    xml.size += static_cast<std::size_t>(at - cell);
  }
};

// The cells of an estimate's row of 結果, in the order of its columns.
template <typename Out>
void appendResultsCells(RowCells<Out>& row, std::string_view source,
                        const EstimateDocument& document) {
  std::size_t column = 0;
  row.text(column++, source);
  for (const bool text : {true, false}) {
    for (const EstimateKey& key : estimateKeys()) {
      if (key.optional || (key.kind == ValueKind::Text) != text) continue;
      if (text) {
        row.text(column, keyText(document, key));
      } else {
        row.number(keyNumber(document, key),
                   key.kind == ValueKind::Amount ? kAmountStyle : std::string_view());
      }
      ++column;
    }
  }
  const CostResults& results = document.estimate.results;
  for (const ResultField& field : resultFields()) {
    switch (field.kind) {
      case ResultKind::Amount:
      case ResultKind::Rate:
        // A rate the calculation did not use, or a tax line without a
        // rate, is an empty cell.
        if (resultFieldGiven(field, results)) {
          row.number(results.*field.number,
                     field.kind == ResultKind::Amount ? kAmountStyle : std::string_view());
        } else {
          row.empty();
        }
        ++column;
        break;
      case ResultKind::Item: {
        const ItemResult& item = results.*field.item;
        row.number(item.amount, kAmountStyle);
        if (item.limitApplied) {
          row.flag();
        } else {
          row.empty();
        }
        column += 2;
        break;
      }
      case ResultKind::Choice:
        break;  // no column
    }
  }
  for (const EstimateKey& key : estimateKeys()) {
    if (!key.optional) continue;
    if (!keyGiven(document, key)) {
      row.empty();
    } else if (key.kind == ValueKind::Text || key.kind == ValueKind::Date) {
      row.text(column, keyValueText(document, key));
    } else {
      row.number(keyNumber(document, key), {});
    }
    ++column;
  }
}

// The cells of an estimate's row of 計算根拠.
// The formula texts are the calculation's own constants, so they go in as
// shared strings; the source and the name, the estimate's own, inline.
template <typename Out>
void appendFormulaCells(RowCells<Out>& row, std::string_view source,
                        const EstimateDocument& document, const FormulaStrings& strings) {
  std::size_t column = 0;
  row.text(column++, source);
  row.text(column++, document.estimate.settings.projectName);
  const CostResults& results = document.estimate.results;
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Item) {
      row.sharedText(column++, (results.*field.item).formulaText, strings);
    }
  }
}

// The columns of 結果: the source, the text keys, the number keys, each
// result (an item's limit flag beside it), the optional keys last as in
// the CSV records (dates as their text).
std::vector<Column> resultsColumns(bool japanese) {
  const auto name = [&](std::string_view english, std::string_view label) {
    return std::string(japanese ? label : english);
  };
  std::vector<Column> columns;
  columns.push_back({name(kSourceName, kSourceLabel), CellKind::Text});
  for (const bool text : {true, false}) {
    for (const EstimateKey& key : estimateKeys()) {
      if (key.optional || (key.kind == ValueKind::Text) != text) continue;
      columns.push_back({name(key.name, key.label), key.kind == ValueKind::Text ? CellKind::Text
                                                    : key.kind == ValueKind::Amount
                                                        ? CellKind::Amount
                                                        : CellKind::Number});
    }
  }
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Choice) continue;
    columns.push_back({name(field.name, field.label),
                       field.kind == ResultKind::Rate ? CellKind::Number : CellKind::Amount});
    if (field.kind == ResultKind::Item) {
      columns.push_back({name(std::string(field.name) + std::string(kLimitNameSuffix),
                              std::string(field.label) + std::string(kLimitLabelSuffix)),
                         CellKind::Flag});
    }
  }
  for (const EstimateKey& key : estimateKeys()) {
    if (!key.optional) continue;
    columns.push_back(
        {name(key.name, key.label), key.kind == ValueKind::Text || key.kind == ValueKind::Date
                                        ? CellKind::Text
                                        : CellKind::Number});
  }
  return columns;
}

// The columns of 計算根拠: the source, the name and each item's formula.
std::vector<Column> formulaColumns(bool japanese) {
  const auto name = [&](std::string_view english, std::string_view label) {
    return std::string(japanese ? label : english);
  };
  std::vector<Column> columns;
  columns.push_back({name(kSourceName, kSourceLabel), CellKind::Text});
  columns.push_back({name("projectName", "工事名称"), CellKind::Text});
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Item) {
      columns.push_back({name(field.name, field.label), CellKind::Text});
    }
  }
  return columns;
}

// A number into out as its bytes (host order), and back.
template <typename Number>
void putNumber(std::string& out, Number value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <typename Number>
Number takeNumber(std::string_view& in) {
  Number value{};
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
  return value;
}

// One sheet's row in the rows of an estimate made on another thread: the
// length of its cells (4 bytes, host order), then the cells.
// The cells are made in a buffer of this thread's, whose appends are
// inline (a std::string's are calls into the library, a hundred and more
// an estimate), and then put in out at once.
template <typename Make>
void appendRecordRow(std::string& out, std::atomic<int>* widths, const Make& make) {
  thread_local BlockText cells;
  cells.size = 0;
  RowCells<BlockText> row{cells, widths};
  make(row);
  putNumber(out, static_cast<std::uint32_t>(cells.size));
  out.append(cells.view());
}

void appendAll(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) out += piece;
}

// An unnamed file in dir, gone with the process whatever ends it; where
// the file system has no unnamed files, one removed as soon as it is open.
int openTemporary(const std::string& dir, int* error) {
  const std::string folder = dir.empty() ? "." : dir;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string name = folder + "/.keihi-sheet-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) *error = errno;
  return fd;
}

}  // namespace

struct ResultsWorkbook::State {
  std::string path;
  std::string tmpdir;
  bool japanese = true;
  bool open = false;
  std::uint32_t lastRow = kExcelLastRow;
  int error = 0;
  std::vector<std::unique_ptr<Part>> parts;  // in the order of the zip
  Sheet results;
  Sheet formulas;
  Sheet refusals;
  std::unique_ptr<BlockDeflater> deflater;
  FormulaStrings formulaStrings;
  bool compressionFailed = false;

  void sendBlock(Sheet& sheet) {
    if (sheet.xml.size == 0) return;
    deflater->submit(std::move(sheet.xml), sheet.parts.back());
    sheet.xml = deflater->spare(kBlockCapacity);
  }

  // A new part of sheet, its header row first; false when its temporary
  // file cannot be made.
  bool startPart(Sheet& sheet) {
    if (!sheet.parts.empty()) sendBlock(sheet);
    auto part = std::make_unique<Part>();
    part->name = sheet.name;
    if (!sheet.parts.empty()) part->name += " (" + std::to_string(sheet.parts.size() + 1) + ")";
    part->sheet = &sheet;
    part->fd = openTemporary(tmpdir, &error);
    if (part->fd < 0) return false;
    sheet.parts.push_back(part.get());
    parts.push_back(std::move(part));
    sheet.xml.append("<row>"sv);
    for (const Column& column : sheet.columns) {
      appendInlineString(sheet.xml, kHeadingStyle, column.heading);
    }
    sheet.xml.append("</row>"sv);
    sheet.row = 2;
    return true;
  }

  // Starts the next row of sheet, in a new part when the last is full.
  bool beginRow(Sheet& sheet) {
    if (error != 0 || (sheet.row > lastRow && !startPart(sheet))) return false;
    sheet.xml.append("<row>"sv);
    return true;
  }

  void endRow(Sheet& sheet) {
    sheet.xml.append("</row>"sv);
    ++sheet.row;
    if (sheet.xml.size >= kBlockSize) sendBlock(sheet);
  }

  // One sheet's row of a record that appendRows made, into the sheet.
  // Returns what follows it.
  std::string_view takeRecordRow(Sheet& sheet, std::string_view record) {
    const auto length = takeNumber<std::uint32_t>(record);
    if (beginRow(sheet)) {
      sheet.xml.append(record.substr(0, length));
      endRow(sheet);
    }
    record.remove_prefix(length);
    return record;
  }

  // One sheet's rows of a run that finishPiece compressed.
  struct Run {
    std::uint32_t rows = 0;
    std::vector<DeflatedBlock> blocks;
  };

  // The rows of a run that finishPiece compressed, each sheet's blocks
  // handed on as they are, after the rows before them, when all the rows
  // fit in the sheets' parts; else (the run reaches the last row) made XML
  // again and taken row by row, each estimate's 結果 row then its 計算根拠
  // row, as appendRows' are. Returns what follows the run.
  std::string_view takeRun(std::string_view record) {
    Run runs[2];
    Sheet* sheets[2] = {&results, &formulas};
    bool fit = true;
    for (int i = 0; i < 2; ++i) {
      runs[i].rows = takeNumber<std::uint32_t>(record);
      runs[i].blocks.resize(takeNumber<std::uint32_t>(record));
      for (DeflatedBlock& block : runs[i].blocks) {
        block.crc = takeNumber<std::uint32_t>(record);
        block.size = takeNumber<std::uint64_t>(record);
        const auto length = takeNumber<std::uint64_t>(record);
        block.bytes = record.substr(0, length);
        record.remove_prefix(length);
      }
      fit = fit && sheets[i]->row + runs[i].rows - 1 <= lastRow;
    }
    if (error == 0) takeRun(runs, fit);
    return record;
  }

  void takeRun(Run (&runs)[2], bool fit) {
    Sheet* sheets[2] = {&results, &formulas};
    if (fit) {
      for (int i = 0; i < 2; ++i) {
        sendBlock(*sheets[i]);
        sheets[i]->row += runs[i].rows;
        for (DeflatedBlock& block : runs[i].blocks) {
          deflater->submitDeflated(std::move(block), sheets[i]->parts.back());
        }
      }
      return;
    }
    std::string xml[2];
    for (int i = 0; i < 2; ++i) {
      for (const DeflatedBlock& block : runs[i].blocks) {
        std::string data;
        if (!inflateBlock(block.bytes, block.size, &data)) {
          compressionFailed = true;
          return;
        }
        xml[i] += data;
      }
    }
    std::string_view rest[2] = {xml[0], xml[1]};
    for (std::uint32_t row = 0; row < runs[0].rows; ++row) {
      for (int i = 0; i < 2; ++i) {
        if (!takeRow(*sheets[i], rest[i])) return;
      }
    }
  }

  // The first row of xml (<row>cells</row>...) into sheet, as appendRows'
  // would be; false when there is none or the sheet takes no more.
  bool takeRow(Sheet& sheet, std::string_view& xml) {
    constexpr std::string_view kOpen = "<row>";
    constexpr std::string_view kClose = "</row>";
    // Cells hold no markup of their own (their texts are escaped).
    const std::size_t end = xml.find(kClose);
    if (!xml.starts_with(kOpen) || end == std::string_view::npos || !beginRow(sheet)) {
      return false;
    }
    sheet.xml.append(xml.substr(kOpen.size(), end - kOpen.size()));
    endRow(sheet);
    xml.remove_prefix(end + kClose.size());
    return true;
  }

  // The sheet's XML before its rows: the frozen heading (and source and
  // name) and the columns' widths, known once all rows are in.
  static std::string sheetHead(const Sheet& sheet, bool first) {
    std::string head(kXmlDeclaration);
    head += "<worksheet xmlns=\"";
    head += kMainNamespace;
    head += "\" xmlns:r=\"";
    head += kRelationshipNamespace;
    head += "\"><sheetViews><sheetView";
    if (first) head += " tabSelected=\"1\"";
    head += " workbookViewId=\"0\">";
    if (sheet.columns.size() > 2) {
      head +=
          "<pane xSplit=\"2\" ySplit=\"1\" topLeftCell=\"C2\" activePane=\"bottomRight\" "
          "state=\"frozen\"/><selection pane=\"topRight\"/><selection pane=\"bottomLeft\"/>"
          "<selection pane=\"bottomRight\" activeCell=\"C2\" sqref=\"C2\"/>";
    } else {
      head +=
          "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
          "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>";
    }
    head += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
      const Column& column = sheet.columns[i];
      int width = std::max(sheet.widths[i].load(), sjisWidth(column.heading));
      if (column.kind == CellKind::Amount) width = std::max(width, kAmountWidth);
      const std::string index = std::to_string(i + 1);
      appendAll(head, {"<col min=\"", index, "\" max=\"", index, "\" width=\"",
                       storedColumnWidth(std::min(kMaxWidth, width + kWidthRoom)),
                       "\" customWidth=\"1\"/>"});
    }
    head += "</cols><sheetData>";
    return head;
  }

  // The parts that are no sheet: what the zip holds and how they refer to
  // each other.
  void writeFrame(ZipWriter& zip) const {
    std::vector<std::string> names;
    names.reserve(parts.size());
    for (const auto& part : parts) names.push_back(part->name);
    addWorkbookFrame(zip, names, kStyles, formulaStrings.texts());
  }

  // Each sheet: its head, its rows as compressed, its end.
  bool writeSheets(ZipWriter& zip) {
    constexpr std::string_view kSheetEnd =
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/></worksheet>";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Part& part = *parts[i];
      const Sheet& sheet = *part.sheet;
      DeflatedBlock head;
      DeflatedBlock end;
      if (!deflateBlock(sheetHead(sheet, i == 0), false, &head) ||
          !deflateBlock(kSheetEnd, true, &end)) {
        return false;
      }
      zip.beginEntry("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
      zip.addDeflated(head.bytes);
      zip.copyDeflated(part.fd, part.deflatedSize);
      zip.addDeflated(end.bytes);
      const std::uint32_t crc =
          combineCrc(combineCrc(head.crc, part.crc, part.size), end.crc, end.size);
      zip.endEntry(crc, head.size + part.size + end.size);
    }
    return true;
  }
};

ResultsWorkbook::ResultsWorkbook() = default;
ResultsWorkbook::~ResultsWorkbook() = default;

bool ResultsWorkbook::open(const std::string& path, const std::string& tmpdir,
                           HeadingLanguage language, std::string* error, std::uint32_t lastRow) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.lastRow = std::max<std::uint32_t>(lastRow, 2);
  s.japanese = language == HeadingLanguage::Japanese;
  s.tmpdir = tmpdir;
  s.path = path;
  s.deflater = std::make_unique<BlockDeflater>(BlockDeflater::workersForThisProcess());

  s.results.name = "結果";
  s.results.columns = resultsColumns(s.japanese);
  s.formulas.name = "計算根拠";
  s.formulas.columns = formulaColumns(s.japanese);
  s.refusals.name = "読めなかった行";
  s.refusals.columns.push_back(
      {std::string(s.japanese ? kSourceLabel : kSourceName), CellKind::Text});
  s.refusals.columns.push_back({std::string(kReasonHeading[s.japanese ? 1 : 0]), CellKind::Text});

  // Every sheet from the start, in this order, whether or not it gets rows.
  for (Sheet* sheet : {&s.results, &s.formulas, &s.refusals}) {
    sheet->widths = std::make_unique<std::atomic<int>[]>(sheet->columns.size());
    sheet->xml = s.deflater->spare(kBlockCapacity);
    if (!s.startPart(*sheet)) {
      *error = failureReason(s.error);
      return false;
    }
  }
  s.open = true;
  return true;
}

void ResultsWorkbook::addRecord(std::string_view source, const EstimateDocument& document) {
  State& s = *state_;
  if (!s.beginRow(s.results)) return;
  RowCells<BlockText> results{s.results.xml, s.results.widths.get()};
  appendResultsCells(results, source, document);
  s.endRow(s.results);
  if (!s.beginRow(s.formulas)) return;
  RowCells<BlockText> formulas{s.formulas.xml, s.formulas.widths.get()};
  appendFormulaCells(formulas, source, document, s.formulaStrings);
  s.endRow(s.formulas);
}

void ResultsWorkbook::appendRows(std::string& out, std::string_view source,
                                 const EstimateDocument& document) const {
  const State& s = *state_;
  out.push_back(kRowsTag);
  appendRecordRow(out, s.results.widths.get(),
                  [&](RowCells<BlockText>& row) { appendResultsCells(row, source, document); });
  appendRecordRow(out, s.formulas.widths.get(), [&](RowCells<BlockText>& row) {
    appendFormulaCells(row, source, document, s.formulaStrings);
  });
}

void ResultsWorkbook::finishPiece(std::string& records,
                                  std::vector<std::size_t>& recordEnds) const {
  // The rows since the last call: the records after the last compressed.
  std::size_t first = recordEnds.size();
  const auto startOf = [&](std::size_t i) { return i == 0 ? 0 : recordEnds[i - 1]; };
  while (first > 0 && records[startOf(first - 1)] == kRowsTag) --first;
  if (first == recordEnds.size()) return;
  const std::size_t start = startOf(first);
  // Each sheet's rows in turn, cut into blocks as a sheet's are, the
  // blocks written straight after their counts; the buffers kept from
  // piece to piece on this thread.
  thread_local BlockText xml;
  thread_local DeflatedBlock block;
  thread_local std::string piece;
  piece.assign(1, kBlocksTag);
  for (int sheet = 0; sheet < 2; ++sheet) {
    const std::size_t countsAt = piece.size();
    std::uint32_t rows = 0;
    std::uint32_t count = 0;
    putNumber(piece, rows);
    putNumber(piece, count);
    const auto compress = [&] {
      if (!deflateBlock(xml.view(), false, &block)) return false;
      putNumber(piece, block.crc);
      putNumber(piece, block.size);
      putNumber(piece, static_cast<std::uint64_t>(block.bytes.size()));
      piece += block.bytes;
      ++count;
      xml.size = 0;
      return true;
    };
    xml.size = 0;
    for (std::size_t i = first; i < recordEnds.size(); ++i) {
      std::string_view record =
          std::string_view(records).substr(startOf(i) + 1, recordEnds[i] - startOf(i) - 1);
      if (sheet == 1) {
        const auto before = takeNumber<std::uint32_t>(record);  // the 結果 row's cells
        record.remove_prefix(before);
      }
      const auto length = takeNumber<std::uint32_t>(record);
      xml.append("<row>"sv);
      xml.append(record.substr(0, length));
      xml.append("</row>"sv);
      ++rows;
      // Should the compressor fail, the rows go on as they were.
      if (xml.size >= kBlockSize && !compress()) return;
    }
    if (xml.size > 0 && !compress()) return;
    std::memcpy(piece.data() + countsAt, &rows, sizeof rows);
    std::memcpy(piece.data() + countsAt + sizeof rows, &count, sizeof count);
  }
  records.resize(start);
  records += piece;
  recordEnds.resize(first);
  recordEnds.push_back(records.size());
}

void ResultsWorkbook::addRows(std::string_view rows) {
  State& s = *state_;
  // One record or more, one after another.
  while (!rows.empty()) {
    const char tag = rows.front();
    rows.remove_prefix(1);
    if (tag == kRowsTag) {
      rows = s.takeRecordRow(s.formulas, s.takeRecordRow(s.results, rows));
    } else if (tag == kBlocksTag) {
      rows = s.takeRun(rows);
    } else {
      return;
    }
  }
}

void ResultsWorkbook::addRefusal(std::string_view source, std::string_view reason) {
  State& s = *state_;
  if (!s.beginRow(s.refusals)) return;
  RowCells<BlockText> row{s.refusals.xml, s.refusals.widths.get()};
  row.text(0, source);
  row.text(1, reason);
  s.endRow(s.refusals);
}

// Every write is checked where it is made (the temporary files of the
// rows, the zip), so that a full disk or a size limit never ends a sheet
// silently short.
bool ResultsWorkbook::close(std::string* error) {
  State& s = *state_;
  if (!s.open) return false;
  s.open = false;
  for (Sheet* sheet : {&s.results, &s.formulas, &s.refusals}) s.sendBlock(*sheet);
  bool compressed = s.deflater->finish() && !s.compressionFailed;
  s.deflater.reset();
  int writeError = s.error;
  for (const auto& part : s.parts) {
    if (writeError == 0) writeError = part->error;
  }
  if (writeError == 0 && compressed) {
    const int fd = ::open(s.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      writeError = errno;
    } else {
      ZipWriter zip(fd);
      s.writeFrame(zip);
      compressed = s.writeSheets(zip);
      zip.finish(&writeError);
      if (::close(fd) != 0 && writeError == 0) writeError = errno;
    }
  }
  s.parts.clear();
  if (writeError != 0) {
    // A full disk or a size limit is said as for every other file.
    *error = failureReason(writeError);
    return false;
  }
  if (!compressed) {
    *error = "ブックを書けません（圧縮できません）";
    return false;
  }
  return true;
}
