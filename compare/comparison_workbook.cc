/*
 * Turns a comparison into a one-sheet workbook and writes it to a descriptor as a zip. Each figure
 * and changed input passes through SheetText, which collects the row XML and the widest cell of
 * each column in one pass. sheetXml needs that pass finished before it assembles the sheet,
 * because the cols element with the widths must stand before sheetData. The entries then go
 * through ZipWriter, and its finish tells whether the writing worked.
 */
#include "compare/comparison_workbook.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "estimate_file/record_headings.h"
#include "platform/system/failure_reason.h"
#include "platform/text/number_text.h"
#include "platform/text/sjis.h"
#include "records/workbook_parts.h"
#include "records/zip_writer.h"

namespace {

constexpr std::string_view kSheetName = "増減";
constexpr std::string_view kFlagMark = "✓";
constexpr std::string_view kFigureKind = "figure";
constexpr std::string_view kInputKind = "input";
// A column's width in characters: its widest text, plus a little room.
constexpr double kWidthRoom = 2;
// Caps the column of a long text: a widest cell of 80 gives 60, not 82.
constexpr double kMaxWidth = 60;

// The cell formats of styles.xml, by their index: bold headings, amounts
// in #,##0, differences in #,##0 with ▲ for a decrease, flags centred.
constexpr std::string_view kHeadingStyle = "1";
constexpr std::string_view kAmountStyle = "2";
constexpr std::string_view kDifferenceStyle = "3";
constexpr std::string_view kFlagStyle = "4";
// The style constants above are zero-based positions in cellXfs, so an xf added or moved there
// must be matched by them. Number format 3 is the built-in #,##0, while custom formats take ids
// from 164 up. The second section of format 164 applies to negative values and replaces their
// minus sign, so -1234 shows as ▲1,234. Excel reserves the first two fills, none and gray125, so
// both are listed though no xf uses gray125.
constexpr std::string_view kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0;&quot;▲&quot;#,##0\"/>"
    "</numFmts>"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs><cellXfs count=\"5\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
    "</cellStyles></styleSheet>";

// The rows of the sheet as XML, and each column's widest cell.
struct SheetText {
  std::string rows;
  // Must hold an entry for each column before the first cell is written, since text and number
  // index it without a check.
  std::vector<int> widths;
  std::size_t column = 0;

  // Leaves the opening tag unclosed so that the caller can add a type or the closing bracket.
  // Column 2 of row 5 starts as C5; one letter reaches only to column 25, Z.
  void cellRef(std::string_view style) {
    // Every cell names its column, so that an empty one may be left out.
    rows += "<c r=\"";
    rows += static_cast<char>('A' + column);
    rows += std::to_string(rowNumber);
    rows += '"';
    if (!style.empty()) {
      rows += " s=\"";
      rows += style;
      rows += '"';
    }
  }
  void text(std::string_view value, std::string_view style = {}) {
    if (!value.empty()) {
      cellRef(style);
      // Without xml:space, a reader may drop blanks at the ends of the text.
      const bool spaced = value.front() == ' ' || value.back() == ' ';
      rows +=
          spaced ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
      appendXmlEscaped(rows, value);
      rows += "</t></is></c>";
      widths[column] = std::max(widths[column], sjisWidth(value));
    }
    ++column;
  }
  // A missing, infinite or NaN value leaves its cell out, as a numeric cell can hold none of them,
  // but the column still advances so that the next value lands under its own heading.
  void number(const std::optional<double>& value, std::string_view style) {
    if (value && std::isfinite(*value)) {
      cellRef(style);
      rows += "><v>";
      appendNumber(rows, *value);
      rows += "</v></c>";
      widths[column] = std::max(widths[column], shownWidth(*value));
    }
    ++column;
  }
  void beginRow() {
    ++rowNumber;
    column = 0;
    rows += "<row r=\"" + std::to_string(rowNumber) + "\">";
  }
  void endRow() { rows += "</row>"; }

  // Columns of a whole amount in #,##0 (▲ counts two).
  static int shownWidth(double value) {
    // -1234567 has 7 digits, 2 separators and 2 columns for the mark, 11 in all. The digit count
    // stops at 20, which bounds the loop for huge values.
    const double magnitude = std::fabs(value);
    int digits = 1;
    for (double at = 10; at <= magnitude && digits < 20; at *= 10) ++digits;
    return digits + (digits - 1) / 3 + (value < 0 ? 2 : 0);
  }

  int rowNumber = 0;
};

std::string sheetXml(const Comparison& comparison) {
  const std::string before(beforeHeading(comparison));
  const std::string headings[] = {"区分",
                                  "項目",
                                  "項目名",
                                  before,
                                  "変更",
                                  "増減",
                                  before + std::string(kLimitLabelSuffix),
                                  "変更" + std::string(kLimitLabelSuffix)};
  SheetText sheet;
  sheet.widths.assign(std::size(headings), 0);
  sheet.beginRow();
  for (const std::string& heading : headings) sheet.text(heading, kHeadingStyle);
  sheet.endRow();
  for (const ComparedFigure& f : comparison.figures) {
    sheet.beginRow();
    sheet.text(kFigureKind);
    sheet.text(f.name);
    sheet.text(f.label);
    sheet.number(f.before, kAmountStyle);
    sheet.number(f.after, kAmountStyle);
    sheet.number(f.difference(), kDifferenceStyle);
    // A mark needs both the limit and the flag; otherwise the empty text leaves the cell out.
    sheet.text(f.hasLimit && f.beforeLimit ? kFlagMark : std::string_view(), kFlagStyle);
    sheet.text(f.hasLimit && f.afterLimit ? kFlagMark : std::string_view(), kFlagStyle);
    sheet.endRow();
  }
  // An input's values go in as text, and the row ends after five cells: it has no difference or
  // limit flags.
  for (const ChangedInput& input : comparison.inputs) {
    sheet.beginRow();
    sheet.text(kInputKind);
    sheet.text(input.name);
    sheet.text(input.label);
    sheet.text(input.before);
    sheet.text(input.after);
    sheet.endRow();
  }

  std::string xml(kXmlDeclaration);
  xml += "<worksheet xmlns=\"";
  xml += kMainNamespace;
  xml += "\" xmlns:r=\"";
  xml += kRelationshipNamespace;
  xml +=
      "\"><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
      "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
      "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>"
      "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
  for (std::size_t i = 0; i < sheet.widths.size(); ++i) {
    const std::string index = std::to_string(i + 1);
    xml += "<col min=\"";
    xml += index;
    xml += "\" max=\"";
    xml += index;
    xml += "\" width=\"";
    xml += storedColumnWidth(std::min(kMaxWidth, sheet.widths[i] + kWidthRoom));
    xml += "\" customWidth=\"1\"/>";
  }
  xml += "</cols><sheetData>";
  xml += sheet.rows;
  xml +=
      "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
      "header=\"0.3\" footer=\"0.3\"/></worksheet>";
  return xml;
}

}  // namespace

bool writeComparisonWorkbook(const Comparison& comparison, int fd, std::string* error) {
  ZipWriter zip(fd);
  addWorkbookFrame(zip, {std::string(kSheetName)}, kStyles);
  zip.addEntry("xl/worksheets/sheet1.xml", sheetXml(comparison));
  int writeError = 0;
  // Failure is looked for only here, after the last entry; *error stays untouched on success.
  if (!zip.finish(&writeError)) {
    *error = failureReason(writeError);
    return false;
  }
  return true;
}
