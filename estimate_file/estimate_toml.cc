#include "estimate_file/estimate_toml.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "calc/calculation.h"
#include "calc/result_fields.h"
#include "estimate_file/estimate_keys.h"
#include "platform/text/number_text.h"
#include "platform/text/utf8.h"

namespace {

// The table of computed values; written for the reader, skipped on reading.
constexpr std::string_view kResultsTable = "results";
constexpr std::string_view kResultsComment =
    "計算結果: 保存のたびに計算し直して書く。読み込むときは使わない。";
constexpr std::string_view kNoResultsComment =
    "計算結果: 直接工事費が 1,000 円未満か、計算できない値があるため、書いていない。";

Refusal located(std::uint32_t line, std::string_view key, std::string_view reason) {
  return {static_cast<long>(line), std::string(key), std::string(reason)};
}

// toml++ 3.3.0 reaches __builtin_unreachable, undefined behaviour, when it
// asks whether a character of these ranges is whitespace (upstream issue
// 295): the ranges whose row of its lookup table has no case. Among them
// are "×", "±", Greek, Cyrillic, and Japanese punctuation and hiragana
// ("、", "。", "「", "あ"), met wherever the parser looks for a blank: after
// a value, in a broken line. It treats every such character like any other
// beyond ASCII, so for the parse they are moved to private-use blocks that
// it classifies soundly (above code page 932's own, U+E000 to U+E757), and
// moved back in the text read. Lines stay where they were.
struct ShiftedRange {
  char32_t first;
  char32_t last;
  char32_t target;  // where first goes
};
constexpr ShiftedRange kShiftedRanges[] = {
    {0x00A1, 0x0499, 0xE800},
    {0x2C5E, 0x2FFF, 0xEC00},
    {0x3001, 0x3057, 0xF000},
    {0xFB26, 0xFEFE, 0xF100},
};

// The character as the parser sees it, or back again.
char32_t shifted(char32_t cp, bool back) {
  for (const ShiftedRange& range : kShiftedRanges) {
    const char32_t from = back ? range.target : range.first;
    const char32_t to = back ? range.first : range.target;
    if (cp >= from && cp <= from + (range.last - range.first)) return cp - from + to;
  }
  return cp;
}

bool isShiftTarget(char32_t cp) { return cp != kInvalidCodePoint && shifted(cp, true) != cp; }

// The text with the characters moved; false with the line and the reason
// for text that is not UTF-8 (TOML is UTF-8, and toml++ would meet the same
// fault inside a broken sequence) or that holds a character already in the
// private-use block, which could not be told apart.
bool shiftForParser(std::string_view text, std::string* out, std::uint32_t* line,
                    std::string_view* reason) {
  out->clear();
  out->reserve(text.size() + text.size() / 2);
  *line = 1;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (cp == '\n') ++*line;
    if (cp == kInvalidCodePoint) {
      *reason = "UTF-8 として正しくない文字があります";
      return false;
    }
    if (isShiftTarget(cp)) {
      *reason = "使えない文字（私用領域）を含んでいます";
      return false;
    }
    if (shifted(cp, false) != cp) {
      appendUtf8(*out, shifted(cp, false));
    } else {
      out->append(text.substr(start, pos - start));
    }
  }
  return true;
}

std::string shiftBack(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (isShiftTarget(cp)) {
      appendUtf8(out, shifted(cp, true));
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

// Sets one top-level key from its TOML value; false with the reason.
bool setFromNode(EstimateDocument& document, const EstimateKey& key, const toml::node& node,
                 std::string* reason) {
  if (key.kind == ValueKind::Text) {
    if (const toml::value<std::string>* text = node.as_string()) {
      return setKeyText(document, key, shiftBack(text->get()), reason);
    }
    *reason = kNotText;
    return false;
  }
  if (key.kind == ValueKind::Date) {
    // A TOML local date, or a string in a form a CSV field may take (the era's).
    if (const toml::value<toml::date>* date = node.as_date()) {
      const toml::date& day = date->get();
      return setKeyDate(document, key, {day.year, day.month, day.day}, reason);
    }
    if (const toml::value<std::string>* text = node.as_string()) {
      return setKeyFromText(document, key, shiftBack(text->get()), reason);
    }
    *reason = "日付（2026-04-01）でなければなりません";
    return false;
  }
  // An integer is as good as a float: `directCost = 12000000`. One beyond
  // 2^53 becomes the nearest double, as typed digits do on the screens.
  if (const toml::value<std::int64_t>* integer = node.as_integer()) {
    return setKeyNumber(document, key, static_cast<double>(integer->get()), reason);
  }
  if (const toml::value<double>* number = node.as_floating_point()) {
    return setKeyNumber(document, key, number->get(), reason);
  }
  *reason = kNotNumber;
  return false;
}

// A TOML basic string: quotes, backslashes and control characters escaped,
// everything else (full-width text included) as it is.
void appendTomlString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendComment(std::string& out, std::string_view text) {
  out += "# ";
  out += text;
  out += '\n';
}

void appendResults(std::string& out, const CostResults& results) {
  out += '\n';
  appendComment(out, kResultsComment);
  out += '[';
  out += kResultsTable;
  out += "]\n";
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Choice) continue;
    // The tax lines only with a rate; every other figure as computed (a
    // rate that did not apply stays 0 here, as the table always had it).
    if (field.givenWhen != nullptr && !(results.*field.givenWhen)) continue;
    appendComment(out, field.label);
    out += field.name;
    out += " = ";
    switch (field.kind) {
      case ResultKind::Amount:
      case ResultKind::Rate:
        appendNumber(out, results.*field.number);
        break;
      case ResultKind::Item: {
        const ItemResult& item = results.*field.item;
        out += "{ amount = ";
        appendNumber(out, item.amount);
        out += ", formulaText = ";
        appendTomlString(out, item.formulaText);
        out += ", limitApplied = ";
        out += item.limitApplied ? "true" : "false";
        out += " }";
        break;
      }
      case ResultKind::Choice:
        break;  // left out above
    }
    out += '\n';
  }
}

// Byte offsets of toml++'s positions in the text it was given (before the
// shift, which keeps every character one code point): lines counted by
// "\n", columns by code points from 1, a byte order mark not counted.
class PositionMap {
 public:
  explicit PositionMap(std::string_view text) : text_(text) {
    lineStarts_.push_back(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
      if (text[pos] == '\n') lineStarts_.push_back(pos + 1);
    }
  }

  // npos for a position the parser did not set.
  std::size_t offset(const toml::source_position& position) const {
    if (position.line == 0 || position.line > lineStarts_.size()) return std::string_view::npos;
    std::size_t pos = lineStarts_[position.line - 1];
    for (std::uint32_t column = 1; column < position.column && pos < text_.size(); ++column) {
      nextCodePoint(text_, pos);
    }
    return pos;
  }

 private:
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view text_;
  std::vector<std::size_t> lineStarts_;
};

// The line of text that starts at pos, without its end ("\n" or "\r\n").
std::string_view lineAt(std::string_view text, std::size_t pos) {
  std::string_view line = text.substr(pos, text.find('\n', pos) - pos);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Whether the line is blank, or one of the comments written above the results.
bool isResultsPreamble(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (line.empty()) return true;
  if (!line.starts_with("# ")) return false;
  line.remove_prefix(2);
  return line == kResultsComment || line == kNoResultsComment;
}

// Where the part of the text that is keihi's own begins: the first table
// header from firstLine on (the only table read is [results], and TOML puts
// every key after a header in its table), with the blank lines and results
// comments just above it; whole lines only.
std::size_t resultsBegin(std::string_view text, std::size_t firstLine) {
  std::vector<std::size_t> lines;  // the starts of the lines above the header
  std::size_t pos = firstLine;
  while (pos < text.size()) {
    const std::string_view line = lineAt(text, pos);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '[') break;
    lines.push_back(pos);
    const std::size_t end = text.find('\n', pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
  }
  std::size_t begin = pos;
  while (!lines.empty() && isResultsPreamble(lineAt(text, lines.back()))) {
    begin = lines.back();
    lines.pop_back();
  }
  return begin;
}

// The reading of parseEstimateToml; *layout, when given, gets where each
// value stands.
bool readToml(std::string_view text, EstimateDocument* out, Refusal* error,
              EstimateTomlLayout* layout) {
  std::string shifted;
  std::uint32_t line = 0;
  std::string_view unreadable;
  if (!shiftForParser(text, &shifted, &line, &unreadable)) {
    *error = located(line, "", unreadable);
    return false;
  }
  toml::parse_result parsed = toml::parse(shifted);
  if (!parsed) {
    const toml::parse_error& failure = parsed.error();
    *error = located(failure.source().begin.line, "",
                     "TOML として読めません（" + shiftBack(failure.description()) + "）");
    return false;
  }
  // The table is held in key order; the refusal named is the first by line.
  EstimateDocument document;
  resetEstimateDocument(document);
  std::uint32_t refusedLine = 0;
  std::string reason;
  const auto refuse = [&](std::uint32_t line, std::string_view key, std::string_view why) {
    if (refusedLine != 0 && refusedLine <= line) return;
    refusedLine = line;
    *error = located(line, key, why);
  };
  const PositionMap positions(text);
  EstimateTomlLayout found;
  std::size_t valuesEnd = 0;  // the end of the last value's line
  std::vector<std::pair<const EstimateKey*, std::uint32_t>> keyLines;  // for the rule between keys
  for (const auto& [name, node] : parsed.table()) {
    line = name.source().begin.line;
    const std::string keyName = shiftBack(name.str());
    if (keyName == kResultsTable) {
      if (!node.is_table()) refuse(line, keyName, "表でなければなりません");
      // A table made by dotted keys or written inline stands among the
      // estimate's keys, where no whole lines are keihi's own.
      const std::size_t at = positions.offset(node.source().begin);
      found.rewriteWhole = found.rewriteWhole || at >= text.size() || text[at] != '[';
      continue;
    }
    const EstimateKey* key = findEstimateKey(keyName);
    if (key) keyLines.emplace_back(key, line);
    if (!key) {
      refuse(line, keyName, "知らないキーです");
    } else if (!setFromNode(document, *key, node, &reason)) {
      refuse(line, keyName, reason);
    } else if (layout) {
      const std::size_t keyBegin = positions.offset(name.source().begin);
      const std::size_t begin = positions.offset(node.source().begin);
      const std::size_t end = positions.offset(node.source().end);
      if (keyBegin > begin || begin > end || end > text.size()) {
        found.rewriteWhole = true;  // not where the parser said: edit nothing
      } else {
        // npos + 1 is 0; the first line begins after a byte order mark.
        const std::size_t lineBegin =
            std::max(text.rfind('\n', keyBegin) + 1, positions.offset({1, 1}));
        const std::size_t lineEnd = text.find('\n', end);
        const EstimateValuePlace place{
            key, begin, end, lineBegin,
            lineEnd == std::string_view::npos ? text.size() : lineEnd + 1};
        found.values.push_back(place);
        valuesEnd = std::max(valuesEnd, place.lineEnd);
      }
    }
  }
  if (refusedLine == 0) {
    const EstimateKey* named = nullptr;
    if (const std::string_view why = keysRefusal(document, &named); !why.empty()) {
      for (const auto& [key, keyLine] : keyLines) {
        if (key == named) refuse(keyLine, key->name, why);
      }
    }
  }
  if (refusedLine != 0) return false;
  if (layout) {
    std::sort(
        found.values.begin(), found.values.end(),
        [](const EstimateValuePlace& a, const EstimateValuePlace& b) { return a.begin < b.begin; });
    // Below the line of the last value: no table header can come before it.
    found.resultsBegin = resultsBegin(text, valuesEnd);
    *layout = std::move(found);
  }
  *out = std::move(document);
  return true;
}

}  // namespace

bool parseEstimateToml(std::string_view text, EstimateDocument* out, Refusal* error) {
  return readToml(text, out, error, nullptr);
}

bool locateEstimateToml(std::string_view text, EstimateDocument* out, EstimateTomlLayout* layout,
                        Refusal* error) {
  return readToml(text, out, error, layout);
}

std::string formatEstimateToml(const EstimateDocument& document) {
  std::string out;
  appendComment(out, "keihi 見積ファイル");
  for (const EstimateKey& key : estimateKeys()) {
    // An unset header key is left out, as a file that never had it.
    if (!keyGiven(document, key)) continue;
    appendComment(out, key.comment);
    out += key.name;
    out += " = ";
    if (key.kind == ValueKind::Text) {
      appendTomlString(out, keyText(document, key));
    } else {
      // Dates as TOML local dates, numbers as they read back.
      out += keyValueText(document, key);
    }
    out += '\n';
  }
  // From cleared results, so that the file depends on its inputs alone.
  // Figures the screens would not show (a direct cost the input menu turns
  // away, a result that overflows) are not written as if they were results.
  Estimate computed = document.estimate;
  if (calculateEstimate(computed) == CalculationOutcome::Calculated) {
    appendResults(out, computed.results);
  } else {
    out += '\n';
    appendComment(out, kNoResultsComment);
  }
  return out;
}
