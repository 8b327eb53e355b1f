#include "calc/formula_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "calc/result_fields.h"

namespace {

// Every text an item of the calculation gives, over every category and a
// sweep of amounts from a thousand yen to a hundred billion (dense enough
// to land in each tier, at its minimum too).
std::set<std::string_view> textsTheCalculationGives() {
  std::set<std::string_view> given;
  Estimate estimate;
  for (int base = 1; base <= 3; ++base) {
    for (int transport = 1; transport <= 3; ++transport) {
      for (int safety = 1; safety <= 2; ++safety) {
        for (int environment = 1; environment <= 3; ++environment) {
          for (int step = 0; step <= 1600; ++step) {
            resetEstimate(estimate);
            estimate.settings.baseCategory = static_cast<float>(base);
            estimate.settings.transportCategory = static_cast<float>(transport);
            estimate.settings.safetyCategory = static_cast<float>(safety);
            estimate.settings.environmentCategory = static_cast<float>(environment);
            estimate.inputs.directCost = std::floor(1000 * std::pow(10.0, step / 200.0));
            calculateEstimate(estimate);
            for (const ResultField& field : resultFields()) {
              if (field.kind != ResultKind::Item) continue;
              const std::string_view text = (estimate.results.*field.item).formulaText;
              if (!text.empty()) given.insert(text);
            }
          }
        }
      }
    }
  }
  return given;
}

TEST(FormulaTexts, HoldEveryTextTheCalculationGivesEachOnce) {
  const std::span<const std::string_view> texts = formulaTexts();
  const std::set<std::string_view> listed(texts.begin(), texts.end());
  EXPECT_EQ(listed.size(), texts.size()) << "a text listed twice";
  EXPECT_EQ(listed.count(""), 0U) << "an empty text listed";
  const std::set<std::string_view> given = textsTheCalculationGives();
  for (const std::string_view text : given) {
    EXPECT_EQ(listed.count(text), 1U) << "not listed: \"" << text << "\"";
  }
  // The list is the tables' rows, so it may hold more: the minimum of a
  // tier whose rate does not fall is never below the rate's amount.
  EXPECT_GE(listed.size(), given.size());
  // The same list, in the same order, at every call.
  const std::span<const std::string_view> again = formulaTexts();
  EXPECT_EQ(again.data(), texts.data());
}

}  // namespace
