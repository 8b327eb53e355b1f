#include "records/results_json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "calc/result_fields.h"
#include "estimate_file/estimate_keys.h"
#include "platform/text/number_text.h"

namespace {

using Json = nlohmann::json;

// A JSON string by nlohmann's serializer: quotes, backslashes and control
// characters escaped, text that is not UTF-8 (only a file name can be)
// replaced rather than thrown on.
void appendString(std::string& out, std::string_view text) {
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A number as the CSV writes it (whole values without a point); NaN and
// the infinities, which JSON lacks, as null.
template <typename Number>
void appendJsonNumber(std::string& out, Number value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  appendNumber(out, value);
}

void appendName(std::string& out, std::string_view name) {
  out += '"';
  out += name;  // the record's field names: plain ASCII identifiers
  out += "\":";
}

}  // namespace

void appendResultsJson(std::string& out, std::string_view source,
                       const EstimateDocument& document) {
  out += "{\"source\":";
  appendString(out, source);
  for (const EstimateKey& key : estimateKeys()) {
    out += ',';
    appendName(out, key.name);
    if (!keyGiven(document, key)) {
      out += "null";  // an optional key left unset
    } else if (key.kind == ValueKind::Text) {
      appendString(out, keyText(document, key));
    } else if (key.kind == ValueKind::Date) {
      appendString(out, keyValueText(document, key));
    } else if (key.kind == ValueKind::Amount || key.kind == ValueKind::Revision ||
               key.kind == ValueKind::TaxRate) {
      appendJsonNumber(out, keyNumber(document, key));
    } else {
      appendJsonNumber(out, static_cast<float>(keyNumber(document, key)));
    }
  }
  const CostResults& results = document.estimate.results;
  for (const ResultField& field : resultFields()) {
    if (field.kind == ResultKind::Choice) continue;
    out += ',';
    appendName(out, field.name);
    switch (field.kind) {
      case ResultKind::Amount:
      case ResultKind::Rate:
        // A rate the calculation did not use, or a tax line without a
        // rate, is no figure.
        if (resultFieldGiven(field, results)) {
          appendJsonNumber(out, results.*field.number);
        } else {
          out += "null";
        }
        break;
      case ResultKind::Item: {
        const ItemResult& item = results.*field.item;
        out += "{\"amount\":";
        appendJsonNumber(out, item.amount);
        out += ",\"formulaText\":";
        appendString(out, item.formulaText);
        out += ",\"limitApplied\":";
        out += item.limitApplied ? "true" : "false";
        out += '}';
        break;
      }
      case ResultKind::Choice:
        break;  // left out above
    }
  }
  out += "}\n";
}
