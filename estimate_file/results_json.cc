#include "estimate_file/results_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "estimate_file/estimate_keys.h"
#include "estimate_file/result_fields.h"

namespace {

using Json = nlohmann::ordered_json;

// 2^53: whole values below it are written as integers, as in the CSV.
constexpr double kExactIntegerLimit = 9007199254740992.0;

// A number as JSON: whole values without a point; NaN and infinities,
// which JSON lacks, become null.
Json number(double value) {
  if (value == std::floor(value) && std::fabs(value) < kExactIntegerLimit) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

// A single-precision key as the double of its shortest text (1.1, not
// 1.100000023841858), as the CSV writes it.
double widened(float value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = value;
  std::from_chars(buffer, written.ptr, result);
  return result;
}

}  // namespace

void appendResultsJson(std::string& out, std::string_view source,
                       const EstimateDocument& document) {
  Json record;
  record["source"] = source;
  for (const EstimateKey& key : estimateKeys()) {
    if (key.kind == KeyKind::Text) {
      record[std::string(key.name)] = keyText(document, key);
    } else if (key.kind == KeyKind::Amount) {
      record[std::string(key.name)] = number(keyNumber(document, key));
    } else {
      record[std::string(key.name)] = number(widened(static_cast<float>(keyNumber(document, key))));
    }
  }
  const CostResults& results = document.estimate.results;
  for (const ResultField& field : resultFields()) {
    Json& value = record[std::string(field.name)];
    if (field.number) {
      value = number(results.*field.number);
    } else if (field.flag) {
      value = results.*field.flag;
    } else {
      const ItemResult& item = results.*field.item;
      value = Json{{"amount", number(item.amount)},
                   {"formulaText", std::string_view(item.formulaText)},
                   {"limitApplied", item.limitApplied}};
    }
  }
  // Text that is not UTF-8 (only a file name can be) is replaced, not thrown on.
  out += record.dump(-1, ' ', false, Json::error_handler_t::replace);
  out += '\n';
}
