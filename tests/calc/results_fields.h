// Every field of CostResults by name, for whole-record comparisons in tests,
// drawn from the calculation's field table.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "calc/estimate.h"
#include "calc/result_fields.h"

// Calls visit(name, field) for every double, text and flag of the results.
template <class Results, class Visit>
void forEachResultField(Results& r, Visit visit) {
  visit("categories.base", r.categories.base);
  visit("categories.transport", r.categories.transport);
  visit("categories.safety", r.categories.safety);
  visit("categories.environment", r.categories.environment);
  for (const ResultField& field : resultFields()) {
    const std::string name(field.name);
    switch (field.kind) {
      case ResultKind::Amount:
      case ResultKind::Rate:
        visit(name, r.*field.number);
        break;
      case ResultKind::Item: {
        auto& item = r.*field.item;
        visit(name + ".amount", item.amount);
        visit(name + ".formulaText", item.formulaText);
        visit(name + ".limitApplied", item.limitApplied);
        break;
      }
      case ResultKind::Choice:
        visit(name, r.*field.choice);
        break;
    }
  }
}

struct FieldText {
  std::map<std::string, std::string>* out;
  void operator()(const std::string& name, double value) const {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    (*out)[name] = text;
  }
  void operator()(const std::string& name, std::string_view value) const {
    (*out)[name] = '"' + std::string(value) + '"';
  }
  void operator()(const std::string& name, int value) const {
    (*out)[name] = std::to_string(value);
  }
  void operator()(const std::string& name, bool value) const {
    (*out)[name] = value ? "true" : "false";
  }
};

// Every field as text, keyed by name; equal maps mean equal results.
inline std::map<std::string, std::string> describeResults(const CostResults& results) {
  std::map<std::string, std::string> fields;
  forEachResultField(results, FieldText{&fields});
  return fields;
}
