/*
 * Trims a heading and matches it first against the estimate keys, then against the headings of
 * results, to give its CSV column a role; a heading that matches neither is refused with a list of
 * the usable ones.
 */
#include "estimate_file/csv_columns.h"

#include "estimate_file/record_headings.h"

namespace {

// Strings rather than characters, because the full-width space takes three bytes in UTF-8.
constexpr std::string_view kBlanks[] = {" ", "\t", "　"};

std::string_view trimmed(std::string_view text) {
  // Dropping one kind of blank can bare another, such as a tab behind a full-width space, so
  // passes repeat until one drops nothing.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::string_view blank : kBlanks) {
      if (text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        dropped = true;
      }
      if (text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        dropped = true;
      }
    }
  }
  return text;
}

// The reason for an unknown heading, with every heading that is taken.
std::string unknownHeading(std::string_view heading) {
  std::string reason(heading);
  reason += ": 知らない列です（使える列: ";
  bool first = true;
  for (const EstimateKey& key : estimateKeys()) {
    if (!first) reason += "、";
    first = false;
    reason += key.name;
    reason += ' ';
    reason += key.label;
  }
  reason += "。keihi calc の結果の列は読み飛ばします）";
  return reason;
}

}  // namespace

bool isBlankCell(std::string_view cell) { return trimmed(cell).empty(); }

bool csvColumnOf(std::string_view heading, CsvColumn* column, std::string* reason) {
  const std::string_view name = trimmed(heading);
  *column = CsvColumn{};
  if (name.empty()) return true;
  if (const EstimateKey* key = findEstimateKeyByHeading(name)) {
    column->role = CsvColumnRole::Key;
    column->key = key;
    return true;
  }
  if (isResultHeading(name)) {
    column->role = CsvColumnRole::Output;
    return true;
  }
  *reason = unknownHeading(heading);
  return false;
}
