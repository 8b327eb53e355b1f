#include "records/results_workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "calc/result_fields.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/record_headings.h"
#include "platform/system/failure_reason.h"
#include "platform/text/sjis.h"
#include "records/xlsxwriter_library.h"
#include "records/zip_entries.h"

namespace {

// Excel's last row (rows count from 0 here), and the rows of data a sheet
// holds under its header row.
constexpr lxw_row_t kLastRow = LXW_ROW_MAX - 1;
constexpr std::string_view kFlagMark = "✓";
constexpr std::string_view kReasonHeading[] = {"reason", "理由"};
// A column's width in characters: its widest text, plus a little room;
// at most what a long name needs to be read.
constexpr double kWidthRoom = 2;
constexpr double kMaxWidth = 60;
// The widest amount the #,##0 format shows for a whole number below 10^15.
constexpr int kAmountWidth = 19;

// What a cell of the 結果 sheet holds.
enum class CellKind { Text, Amount, Number, Flag };

// One column of a sheet: its heading and how wide its widest cell is.
struct Column {
  std::string heading;
  CellKind kind = CellKind::Text;
  int width = 0;
};

// A sheet and those that continue it, with the row the next record goes in.
struct Sheet {
  std::string name;
  std::vector<Column> columns;
  std::vector<lxw_worksheet*> parts;
  lxw_row_t row = 0;
};

int textWidth(std::string_view text) { return sjisWidth(text); }

bool isWriteFailure(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO;
}

}  // namespace

struct ResultsWorkbook::State {
  const XlsxWriterLibrary* xl = nullptr;
  lxw_workbook* workbook = nullptr;
  std::string path;
  // Every worksheet in the order it was added, as the zip names it.
  std::vector<lxw_worksheet*> worksheets;
  lxw_format* heading = nullptr;
  lxw_format* amount = nullptr;
  lxw_format* flag = nullptr;
  Sheet results;
  Sheet formulas;
  Sheet refusals;
  bool japanese = true;
  lxw_error firstError = LXW_NO_ERROR;
  std::string tmpdir;

  void note(lxw_error error) {
    if (error != LXW_NO_ERROR && firstError == LXW_NO_ERROR) firstError = error;
  }

  // The worksheet the next row of sheet goes into: a new part with its
  // header row when the last is full (or there is none yet).
  lxw_worksheet* rowFor(Sheet& sheet) {
    if (sheet.parts.empty() || sheet.row > kLastRow) {
      std::string name = sheet.name;
      if (!sheet.parts.empty()) name += " (" + std::to_string(sheet.parts.size() + 1) + ")";
      lxw_worksheet* worksheet = xl->workbookAddWorksheet(workbook, name.c_str());
      if (worksheet == nullptr) {
        note(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return nullptr;
      }
      sheet.parts.push_back(worksheet);
      worksheets.push_back(worksheet);
      for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        note(xl->worksheetWriteString(worksheet, 0, static_cast<lxw_col_t>(i),
                                      sheet.columns[i].heading.c_str(), heading));
      }
      // The heading and the source and name stay in sight.
      xl->worksheetFreezePanes(worksheet, 1, sheet.columns.size() > 2 ? 2 : 0);
      sheet.row = 1;
    }
    return sheet.parts.back();
  }

  void text(Sheet& sheet, lxw_worksheet* worksheet, std::size_t column, std::string_view value) {
    if (value.empty()) return;
    // libxlsxwriter takes C strings.
    const std::string copy(value);
    note(xl->worksheetWriteString(worksheet, sheet.row, static_cast<lxw_col_t>(column),
                                  copy.c_str(), nullptr));
    sheet.columns[column].width = std::max(sheet.columns[column].width, textWidth(value));
  }

  void number(Sheet& sheet, lxw_worksheet* worksheet, std::size_t column, double value,
              lxw_format* format) {
    note(xl->worksheetWriteNumber(worksheet, sheet.row, static_cast<lxw_col_t>(column), value,
                                  format));
  }

  // The widths, set on every part once all rows are in.
  void setWidths(Sheet& sheet) {
    for (lxw_worksheet* worksheet : sheet.parts) {
      for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        const Column& column = sheet.columns[i];
        int width = std::max(column.width, textWidth(column.heading));
        if (column.kind == CellKind::Amount) width = std::max(width, kAmountWidth);
        const double chosen = std::min(kMaxWidth, width + kWidthRoom);
        note(xl->worksheetSetColumn(worksheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                    chosen, nullptr));
      }
    }
  }
};

ResultsWorkbook::ResultsWorkbook() = default;

ResultsWorkbook::~ResultsWorkbook() {
  // A workbook never closed writes nothing: its temporary files go.
  if (state_ && state_->workbook) {
    std::string ignored;
    close(&ignored);
  }
}

bool ResultsWorkbook::open(const std::string& path, const std::string& tmpdir,
                           HeadingLanguage language, std::string* error) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.xl = loadXlsxWriter(error);
  if (s.xl == nullptr) return false;
  const XlsxWriterLibrary& x = *s.xl;
  s.japanese = language == HeadingLanguage::Japanese;
  s.tmpdir = tmpdir;
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = s.tmpdir.data();
  s.path = path;
  s.workbook = x.workbookNewOpt(path.c_str(), &options);
  if (s.workbook == nullptr) {
    *error = "ブックを作れません";
    return false;
  }
  s.heading = x.workbookAddFormat(s.workbook);
  x.formatSetBold(s.heading);
  s.amount = x.workbookAddFormat(s.workbook);
  x.formatSetNumFormat(s.amount, "#,##0");
  s.flag = x.workbookAddFormat(s.workbook);
  x.formatSetAlign(s.flag, LXW_ALIGN_CENTER);

  const auto name = [&](std::string_view english, std::string_view japanese) {
    return std::string(s.japanese ? japanese : english);
  };
  s.results.name = "結果";
  s.results.columns.push_back({name(kSourceName, kSourceLabel), CellKind::Text});
  for (const bool text : {true, false}) {
    for (const EstimateKey& key : estimateKeys()) {
      if (key.optional || (key.kind == ValueKind::Text) != text) continue;
      s.results.columns.push_back(
          {name(key.name, key.label), key.kind == ValueKind::Text     ? CellKind::Text
                                      : key.kind == ValueKind::Amount ? CellKind::Amount
                                                                      : CellKind::Number});
    }
  }
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Choice) continue;
    s.results.columns.push_back({name(field.name, field.label), field.kind == ResultKind::Rate
                                                                    ? CellKind::Number
                                                                    : CellKind::Amount});
    if (field.kind == ResultKind::Item) {
      s.results.columns.push_back({name(std::string(field.name) + std::string(kLimitNameSuffix),
                                        std::string(field.label) + std::string(kLimitLabelSuffix)),
                                   CellKind::Flag});
    }
  }

  // The optional keys last, as in the CSV records; dates as their text.
  for (const EstimateKey& key : estimateKeys()) {
    if (!key.optional) continue;
    s.results.columns.push_back(
        {name(key.name, key.label), key.kind == ValueKind::Text || key.kind == ValueKind::Date
                                        ? CellKind::Text
                                        : CellKind::Number});
  }

  s.formulas.name = "計算根拠";
  s.formulas.columns.push_back({name(kSourceName, kSourceLabel), CellKind::Text});
  s.formulas.columns.push_back({name("projectName", "工事名称"), CellKind::Text});
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Item) {
      s.formulas.columns.push_back({name(field.name, field.label), CellKind::Text});
    }
  }

  s.refusals.name = "読めなかった行";
  s.refusals.columns.push_back({name(kSourceName, kSourceLabel), CellKind::Text});
  s.refusals.columns.push_back({name(kReasonHeading[0], kReasonHeading[1]), CellKind::Text});

  // Every sheet from the start, in this order, whether or not it gets rows.
  for (Sheet* sheet : {&s.results, &s.formulas, &s.refusals}) s.rowFor(*sheet);
  return s.firstError == LXW_NO_ERROR;
}

void ResultsWorkbook::addRecord(std::string_view source, const EstimateDocument& document) {
  State& s = *state_;
  const XlsxWriterLibrary& x = *s.xl;
  Sheet& sheet = s.results;
  lxw_worksheet* worksheet = s.rowFor(sheet);
  if (worksheet == nullptr) return;
  std::size_t column = 0;
  s.text(sheet, worksheet, column++, source);
  for (const bool text : {true, false}) {
    for (const EstimateKey& key : estimateKeys()) {
      if (key.optional || (key.kind == ValueKind::Text) != text) continue;
      if (text) {
        s.text(sheet, worksheet, column++, keyText(document, key));
      } else {
        s.number(sheet, worksheet, column++, keyNumber(document, key),
                 key.kind == ValueKind::Amount ? s.amount : nullptr);
      }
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
          s.number(sheet, worksheet, column, results.*field.number,
                   field.kind == ResultKind::Amount ? s.amount : nullptr);
        }
        ++column;
        break;
      case ResultKind::Item: {
        const ItemResult& item = results.*field.item;
        s.number(sheet, worksheet, column++, item.amount, s.amount);
        if (item.limitApplied) {
          s.note(x.worksheetWriteString(worksheet, sheet.row, static_cast<lxw_col_t>(column),
                                        kFlagMark.data(), s.flag));
        }
        ++column;
        break;
      }
      case ResultKind::Choice:
        break;  // no column
    }
  }
  for (const EstimateKey& key : estimateKeys()) {
    if (!key.optional) continue;
    if (!keyGiven(document, key)) {
      ++column;
    } else if (key.kind == ValueKind::Text || key.kind == ValueKind::Date) {
      s.text(sheet, worksheet, column++, keyValueText(document, key));
    } else {
      s.number(sheet, worksheet, column++, keyNumber(document, key), nullptr);
    }
  }
  ++sheet.row;

  Sheet& formulas = s.formulas;
  lxw_worksheet* formulaSheet = s.rowFor(formulas);
  if (formulaSheet == nullptr) return;
  column = 0;
  s.text(formulas, formulaSheet, column++, source);
  s.text(formulas, formulaSheet, column++, document.estimate.settings.projectName);
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Item) {
      s.text(formulas, formulaSheet, column++, (results.*field.item).formulaText);
    }
  }
  ++formulas.row;
}

void ResultsWorkbook::addRefusal(std::string_view source, std::string_view reason) {
  State& s = *state_;
  lxw_worksheet* worksheet = s.rowFor(s.refusals);
  if (worksheet == nullptr) return;
  s.text(s.refusals, worksheet, 0, source);
  s.text(s.refusals, worksheet, 1, reason);
  ++s.refusals.row;
}

// libxlsxwriter writes the rows of a sheet into a temporary file of its
// own and does not say when a write there fails (a full disk, a file size
// limit): the sheet would silently end short. Each temporary is flushed and
// asked before the workbook is put together, and each sheet of the finished
// file must be larger than its rows were: one put together short is found
// too.
bool ResultsWorkbook::close(std::string* error) {
  State& s = *state_;
  if (s.workbook == nullptr) return false;
  const XlsxWriterLibrary& x = *s.xl;
  for (Sheet* sheet : {&s.results, &s.formulas, &s.refusals}) s.setWidths(*sheet);
  std::vector<std::uint64_t> rowBytes;
  int writeErrno = 0;
  for (lxw_worksheet* worksheet : s.worksheets) {
    FILE* rows = worksheet->optimize_tmpfile;
    long size = 0;
    if (rows != nullptr &&
        (std::fflush(rows) != 0 || std::ferror(rows) != 0 || (size = std::ftell(rows)) < 0)) {
      writeErrno = errno != 0 ? errno : EIO;
    }
    rowBytes.push_back(static_cast<std::uint64_t>(std::max(size, 0L)));
  }
  errno = 0;
  const lxw_error closed = x.workbookClose(s.workbook);
  const int closeErrno = errno;
  s.workbook = nullptr;
  if (writeErrno == 0 && closed == LXW_NO_ERROR && s.firstError == LXW_NO_ERROR) {
    std::vector<ZipEntry> entries;
    bool whole = readZipEntries(s.path, &entries);
    for (std::size_t i = 0; whole && i < rowBytes.size(); ++i) {
      const std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
      const auto entry = std::find_if(entries.begin(), entries.end(),
                                      [&](const ZipEntry& e) { return e.name == name; });
      whole = entry != entries.end() && entry->size > rowBytes[i];
    }
    if (whole) return true;
    writeErrno = isWriteFailure(closeErrno) ? closeErrno : EIO;
  }
  const lxw_error first = s.firstError != LXW_NO_ERROR ? s.firstError : closed;
  if (writeErrno == 0 && isWriteFailure(closeErrno)) writeErrno = closeErrno;
  // A full disk or a size limit is said as for every other file.
  if (writeErrno != 0) {
    *error = failureReason(writeErrno);
  } else {
    *error = std::string("ブックを書けません（") + x.strerror(first) + "）";
  }
  return false;
}
