// Every field of CostResults by name, for whole-record comparisons in tests.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "calc/estimate.h"

// Calls visit(name, field) for every double, text and flag of the results.
template <class Results, class Visit>
void forEachResultField(Results& r, Visit visit) {
  auto item = [&visit](const std::string& name, auto& result) {
    visit(name + ".amount", result.amount);
    visit(name + ".formulaText", result.formulaText);
    visit(name + ".limitApplied", result.limitApplied);
  };
  visit("categories.base", r.categories.base);
  visit("categories.transport", r.categories.transport);
  visit("categories.safety", r.categories.safety);
  visit("categories.environment", r.categories.environment);
  visit("transportBase", r.transportBase);
  item("transport", r.transport);
  visit("transportAtFlatRate", r.transportAtFlatRate);
  visit("transportRatePercent", r.transportRatePercent);
  visit("expenseBase", r.expenseBase);
  item("preparation", r.preparation);
  item("technicalManagement", r.technicalManagement);
  visit("technicalManagementAtLimit", r.technicalManagementAtLimit);
  visit("targetAmount", r.targetAmount);
  item("siteFacilities", r.siteFacilities);
  item("workerTransport", r.workerTransport);
  item("safety", r.safety);
  item("environment", r.environment);
  visit("environmentCapped", r.environmentCapped);
  visit("environmentRatePercent", r.environmentRatePercent);
  visit("netConstructionCost", r.netConstructionCost);
  visit("commonTemporaryCost", r.commonTemporaryCost);
  visit("siteManagementTarget", r.siteManagementTarget);
  item("siteManagement", r.siteManagement);
  visit("constructionCost", r.constructionCost);
  item("generalAdministration", r.generalAdministration);
  visit("constructionPrice", r.constructionPrice);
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
