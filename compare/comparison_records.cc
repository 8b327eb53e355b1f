/*
 * Turns a finished comparison into CSV text or a single line of JSON. Both forms go through the
 * figures and then the changed inputs in the order the comparison holds them. A missing amount
 * stays distinct from 0 in both: an empty cell in the CSV, null in the JSON.
 */
#include "compare/comparison_records.h"

#include <nlohmann/json.hpp>

#include "platform/text/number_text.h"
#include "records/results_csv.h"

namespace {

using Json = nlohmann::ordered_json;  // the keys in the order written

// Appends nothing for a missing value; the caller's next comma then closes an empty cell.
void appendOptional(std::string& out, const std::optional<double>& value) {
  if (value) appendNumber(out, *value);
}

// Both branches are wrapped in Json because a number and a null pointer have no common type for
// the conditional.
Json numberOrNull(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json side(const std::string& source, const std::optional<int>& revision) {
  return {{"source", source}, {"revision", revision ? Json(*revision) : Json(nullptr)}};
}

}  // namespace

std::string comparisonCsv(const Comparison& comparison) {
  std::string out =
      "kind,name,label,before,after,difference,beforeLimitApplied,afterLimitApplied\r\n";
  for (const ComparedFigure& f : comparison.figures) {
    out += "figure,";
    // The name goes out unquoted: the figure names are plain identifiers without commas or quotes.
    out += f.name;
    out += ',';
    appendCsvText(out, f.label, CsvEncoding::Utf8);
    out += ',';
    appendOptional(out, f.before);
    out += ',';
    appendOptional(out, f.after);
    out += ',';
    appendOptional(out, f.difference());
    out += ',';
    // 0 means an item that is not at its limit; an empty cell means a figure that has no limit
    // flag.
    if (f.hasLimit) out += f.beforeLimit ? '1' : '0';
    out += ',';
    if (f.hasLimit) out += f.afterLimit ? '1' : '0';
    out += "\r\n";
  }
  for (const ChangedInput& input : comparison.inputs) {
    out += "input,";
    out += input.name;
    out += ',';
    appendCsvText(out, input.label, CsvEncoding::Utf8);
    out += ',';
    appendCsvText(out, input.before, CsvEncoding::Utf8);
    out += ',';
    appendCsvText(out, input.after, CsvEncoding::Utf8);
    // Leaves the difference and both flags empty: five cells filled and three empty match the
    // eight columns of the header.
    out += ",,,\r\n";
  }
  return out;
}

std::string comparisonJson(const Comparison& comparison) {
  Json figures = Json::array();
  for (const ComparedFigure& f : comparison.figures) {
    Json row = {{"name", f.name},
                {"label", f.label},
                {"before", numberOrNull(f.before)},
                {"after", numberOrNull(f.after)},
                {"difference", numberOrNull(f.difference())}};
    // Other figures lack these two keys altogether, so a reader must not expect them in each
    // object.
    if (f.hasLimit) {
      row["beforeLimitApplied"] = f.beforeLimit;
      row["afterLimitApplied"] = f.afterLimit;
    }
    figures.push_back(std::move(row));
  }
  // Made an array from the start, so that two estimates with equal inputs give [] and not null.
  Json inputs = Json::array();
  for (const ChangedInput& input : comparison.inputs) {
    inputs.push_back({{"name", input.name},
                      {"label", input.label},
                      {"before", input.before},
                      {"after", input.after}});
  }
  const Json record = {{"before", side(comparison.beforeSource, comparison.beforeRevision)},
                       {"after", side(comparison.afterSource, comparison.afterRevision)},
                       {"figures", figures},
                       {"inputs", inputs}};
  // Text that is not UTF-8 (a file name) is replaced, never thrown on.
  return record.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
