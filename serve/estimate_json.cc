#include "serve/estimate_json.h"

#include <charconv>

#include "estimate_file/calculate_document.h"
#include "estimate_file/estimate_keys.h"
#include "records/results_json.h"
#include "serve/result_rows.h"

bool readEstimateValues(const nlohmann::json& values, EstimateDocument* document,
                        nlohmann::json* refusals, std::string* problem) {
  resetEstimateDocument(*document);
  *refusals = nlohmann::json::object();
  if (!values.is_object()) {
    *problem = "values must be an object";
    return false;
  }
  for (const auto& [name, value] : values.items()) {
    const EstimateKey* key = findEstimateKey(name);
    if (key == nullptr) {
      *problem = "no key '" + name + "'";
      return false;
    }
    std::string reason;
    bool set = false;
    if (value.is_string()) {
      set = setKeyFromText(*document, *key, value.get_ref<const std::string&>(), &reason);
    } else if (value.is_number() && key->kind != ValueKind::Text) {
      set = setKeyNumber(*document, *key, value.get<double>(), &reason);
    } else {
      reason = key->kind == ValueKind::Text ? kNotText : kNotNumber;
    }
    if (!set) (*refusals)[name] = reason;
  }
  return true;
}

nlohmann::json estimateValues(const EstimateDocument& document) {
  nlohmann::json values = nlohmann::json::object();
  for (const EstimateKey& key : estimateKeys()) {
    if (key.kind == ValueKind::Text) {
      values[std::string(key.name)] = keyText(document, key);
      continue;
    }
    // The header's dates, revision and tax rate as a file writes them,
    // empty when unset: each reads back as it stood.
    if (key.optional) {
      values[std::string(key.name)] = keyValueText(document, key);
      continue;
    }
    // Fixed notation, as an estimator types an amount; still the shortest
    // that reads back to the same value.
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, keyNumber(document, key),
                                   std::chars_format::fixed);
    values[std::string(key.name)] = std::string(digits, end.ptr);
  }
  return values;
}

nlohmann::json calculationAnswer(EstimateDocument& document, const nlohmann::json& refusals) {
  nlohmann::json answer = {{"fields", refusals},
                           {"refusal", nullptr},
                           {"rows", nlohmann::json::array()},
                           {"record", nullptr}};
  // A refused field stands in the way of the calculation as it does on the
  // screens: nothing is calculated until it is typed again.
  if (!refusals.empty()) {
    const auto first = refusals.begin();
    answer["refusal"] = {{"field", first.key()}, {"reason", first.value()}};
    return answer;
  }
  if (Refusal refusal; !calculateDocument(document, &refusal)) {
    // The field the refusal belongs to, when it belongs to one.
    nlohmann::json field = nullptr;
    if (!refusal.key.empty()) {
      field = refusal.key;
      answer["fields"][refusal.key] = refusal.reason;
    }
    answer["refusal"] = {{"field", field}, {"reason", refusal.reason}};
    return answer;
  }
  answer["rows"] = resultScreenRows(document.estimate);
  std::string record;
  appendResultsJson(record, "", document);
  answer["record"] = nlohmann::json::parse(record, nullptr, false);
  answer["record"].erase("source");
  return answer;
}

std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
