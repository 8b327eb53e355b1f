/*
 * Lays the comparison out as lines of text, for plain output and for a printed page.
 * comparisonLines builds the lines once; comparisonText joins them with line feeds, while
 * comparisonPage converts them to printer bytes and sets rules around the table. Columns are
 * measured in Shift-JIS bytes, not in the bytes of the strings held here. The page finds the table
 * by line position, so the two functions must be changed together.
 */
#include "compare/comparison_text.h"

#include <cmath>

#include "output/formats.h"
#include "output/printer_line.h"
#include "platform/text/sjis.h"

namespace {

// Columns of the table, in Shift-JIS bytes.
constexpr int kLabelColumns = 20;
constexpr int kAmountColumns = 16;
constexpr int kMarkColumns = 8;
// Two spaces and three double-byte characters make 2 + 3 × 2 = 8, the same as kMarkColumns. The
// blank mark in figureLine has this width too; if one changes, the columns after it shift.
constexpr std::string_view kLimitMark = "  限度額";

constexpr std::string_view kTitle = "増減表";
constexpr std::string_view kAfterHeading = "変更";
constexpr std::string_view kDifferenceHeading = "増減";
constexpr std::string_view kItemHeading = "項目";
constexpr std::string_view kInputsHeading = "入力の違い";
constexpr std::string_view kNoInputChanges = "  入力の違いはありません";
constexpr std::string_view kUnset = "（なし）";
constexpr std::string_view kArrow = " → ";

// The width comes from sjisWidth because size() would count UTF-8 bytes: 項目 has 6 of those but
// takes 4 columns, so 16 spaces fill a label column of 20. Text wider than the column is kept
// whole and pushes the rest of the line to the right.
std::string padRight(std::string text, int columns) {
  const int width = sjisWidth(text);
  if (width < columns) text.append(static_cast<std::size_t>(columns - width), ' ');
  return text;
}

std::string padLeft(const std::string& text, int columns) {
  const int width = sjisWidth(text);
  return width < columns ? std::string(static_cast<std::size_t>(columns - width), ' ') + text
                         : text;
}

std::string sourceLine(std::string_view heading, const std::string& source,
                       const std::optional<int>& revision) {
  std::string line = std::string(heading) + ": " + source;
  if (const std::string name = revisionName(revision); !name.empty()) line += "（" + name + "）";
  return line;
}

std::string figureLine(const ComparedFigure& f) {
  std::string line = padRight(std::string(f.label), kLabelColumns);
  // Appends to the line, so the calls must follow the column order. A missing amount becomes 16
  // spaces, which keeps the later columns in place.
  const auto side = [&](const std::optional<double>& value, bool limit) {
    line += padLeft(value ? comparisonAmount(*value) : std::string(), kAmountColumns);
    line +=
        f.hasLimit ? std::string(limit ? kLimitMark : "        ") : std::string(kMarkColumns, ' ');
  };
  side(f.before, f.beforeLimit);
  side(f.after, f.afterLimit);
  const std::optional<double> difference = f.difference();
  line += padLeft(difference ? comparisonDifference(*difference) : std::string(), kAmountColumns);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::string comparisonAmount(double value) {
  // The padding and the final point of formatAmount are taken off, since the columns are aligned
  // here: "  1,000." becomes "1,000".
  std::string text = formatAmount(value);
  const std::size_t first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string comparisonDifference(double value) {
  if (value < 0) return "▲" + comparisonAmount(-value);
  // Negative zero is not below 0 and would reach the formatter with its sign; the test replaces it
  // with plain 0.
  return comparisonAmount(value == 0 ? 0 : value);
}

// The title, two sources, an empty line and the column heading come first, and none is ever left
// out. comparisonPage counts on the heading being at index 4.
std::vector<std::string> comparisonLines(const Comparison& c) {
  std::vector<std::string> lines;
  std::string title(kTitle);
  if (const std::string name = revisionName(c.afterRevision); !name.empty()) {
    title += "（" + name + "）";
  }
  lines.push_back(title);
  lines.push_back(sourceLine(beforeHeading(c), c.beforeSource, c.beforeRevision));
  lines.push_back(sourceLine(kAfterHeading, c.afterSource, c.afterRevision));
  lines.emplace_back();
  std::string heading = padRight(std::string(kItemHeading), kLabelColumns);
  heading +=
      padLeft(std::string(beforeHeading(c)), kAmountColumns) + std::string(kMarkColumns, ' ');
  heading += padLeft(std::string(kAfterHeading), kAmountColumns) + std::string(kMarkColumns, ' ');
  heading += padLeft(std::string(kDifferenceHeading), kAmountColumns);
  lines.push_back(heading);
  for (const ComparedFigure& figure : c.figures) lines.push_back(figureLine(figure));
  lines.emplace_back();
  lines.emplace_back(kInputsHeading);
  if (c.inputs.empty()) lines.emplace_back(kNoInputChanges);
  for (const ChangedInput& input : c.inputs) {
    const auto shown = [](const std::string& value) {
      return value.empty() ? std::string(kUnset) : value;
    };
    lines.push_back("  " + padRight(std::string(input.label), kLabelColumns) +
                    shown(input.shownBefore) + std::string(kArrow) + shown(input.shownAfter));
  }
  return lines;
}

std::string comparisonText(const Comparison& comparison) {
  std::string text;
  for (const std::string& line : comparisonLines(comparison)) text += line + "\n";
  return text;
}

std::string comparisonPage(const Comparison& comparison) {
  const std::vector<std::string> lines = comparisonLines(comparison);
  const std::string major = ruleBytes(kNecDoubleRuleCode);
  const std::string minor = ruleBytes(kNecSingleRuleCode);
  std::string page;
  const auto line = [&page](const std::string& bytes) { page += bytes + "\r\n"; };
  // The lines of the heading, the table's heading row and its rows, then the inputs.
  const std::size_t tableHeading = 4;
  // The index of the empty line after the last figure: with 26 figures the rows take 5 to 30 and
  // this is 31. The closing rule is written before that line.
  const std::size_t tableEnd = tableHeading + 1 + comparison.figures.size();
  line(major);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == tableHeading) line(major);
    if (i == tableEnd) line(major);
    // Only the text goes through printerBytes; the rules are already bytes for the printer.
    line(printerBytes("    " + lines[i]));
    if (i == tableHeading) line(minor);
  }
  line(major);
  // The form feed ends the page, so whatever is printed next starts on a new sheet.
  page += "\x0C\r\n";
  return page;
}
