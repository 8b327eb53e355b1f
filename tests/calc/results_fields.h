// Every field of CostResults by name, for whole-record comparisons in tests.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "calc/estimate.h"

// Calls visit(name, field) for every double, text and flag of the results.
template <class Results, class Visit>
void forEachResultField(Results& r, Visit visit) {
  auto item = [&visit](const std::string& name, auto& result) {
    visit(name + ".amount", result.amount);
    visit(name + ".formulaText", result.formulaText);
    visit(name + ".limitApplied", result.limitApplied);
  };
  visit("transportBase", r.transportBase);
  item("transport", r.transport);
  visit("transportRatePercent", r.transportRatePercent);
  visit("expenseBase", r.expenseBase);
  item("preparation", r.preparation);
  item("technicalManagement", r.technicalManagement);
  visit("targetAmount", r.targetAmount);
  item("siteFacilities", r.siteFacilities);
  item("workerTransport", r.workerTransport);
  item("safety", r.safety);
  item("environment", r.environment);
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
  void operator()(const std::string& name, const std::string& value) const {
    (*out)[name] = '"' + value + '"';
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
