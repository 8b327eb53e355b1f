#include "compare/comparison.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "calc/calculation.h"
#include "compare/comparison_records.h"
#include "compare/comparison_text.h"

namespace {

EstimateDocument calculated(double directCost, void (*change)(EstimateDocument&) = nullptr) {
  EstimateDocument d;
  resetEstimateDocument(d);
  d.estimate.settings.projectName = "市道１号線";
  d.estimate.inputs.directCost = directCost;
  if (change) change(d);
  calculateEstimate(d.estimate);
  return d;
}

const ComparedFigure& figure(const Comparison& c, std::string_view name) {
  for (const ComparedFigure& f : c.figures) {
    if (f.name == name) return f;
  }
  ADD_FAILURE() << "no figure " << name;
  return c.figures.front();
}

// An estimate compared with itself: every figure the same, nothing changed.
TEST(ComparisonTest, WithItselfEveryDifferenceIsZero) {
  const EstimateDocument d =
      calculated(12'000'000, [](EstimateDocument& e) { e.estimate.consumptionTaxRate = 10; });
  const Comparison c = compareEstimates("a.toml", d, "a.toml", d);
  ASSERT_EQ(c.figures.size(), 26u);
  for (const ComparedFigure& f : c.figures) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(f.difference().has_value());
    EXPECT_EQ(*f.difference(), 0);
  }
  EXPECT_TRUE(c.inputs.empty());
  for (const std::string& line : comparisonLines(c)) {
    EXPECT_EQ(line.find("▲"), std::string::npos) << line;
  }
}

// A change of categories and amounts: the figures follow, and the inputs
// that differ are listed with both values in key order.
TEST(ComparisonTest, CategoriesAndAmountsThatDiffer) {
  const EstimateDocument before = calculated(12'000'000);
  const EstimateDocument after = calculated(13'500'000, [](EstimateDocument& e) {
    e.estimate.settings.transportCategory = 2;
    e.estimate.settings.safetyCategory = 1;
    e.estimate.inputs.builtUpSafety = 250'000;
    e.estimate.header.revision = 1;
    e.paperLayout = 2;  // the print answers are no change of the estimate
  });
  const Comparison c = compareEstimates("当初.toml", before, "変更.toml", after);
  EXPECT_EQ(*figure(c, "directCost").difference(), 1'500'000);
  EXPECT_EQ(*figure(c, "constructionPrice").difference(),
            after.estimate.results.constructionPrice - before.estimate.results.constructionPrice);
  ASSERT_EQ(c.inputs.size(), 5u);
  const std::pair<std::string_view, std::pair<std::string, std::string>> expected[] = {
      {"revision", {"", "1"}},
      {"transportCategory", {"1", "2"}},
      {"safetyCategory", {"2", "1"}},
      {"directCost", {"12000000", "13500000"}},
      {"builtUpSafety", {"0", "250000"}},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(c.inputs[i].name, expected[i].first);
    EXPECT_EQ(c.inputs[i].before, expected[i].second.first);
    EXPECT_EQ(c.inputs[i].after, expected[i].second.second);
  }
  EXPECT_EQ(beforeHeading(c), "当初");
  EXPECT_EQ(comparisonLines(c)[0], "増減表（第1回変更）");
}

// A decrease is written with ▲, the limit mark where an item stood at its
// minimum, and each column in its place whatever the label's characters
// (Shift-JIS columns: a full-width character and ▲ take two).
TEST(ComparisonTest, TextRowsAlignWithMarksAndSigns) {
  const EstimateDocument before = calculated(12'000'000);
  const EstimateDocument after = calculated(
      11'000'000, [](EstimateDocument& e) { e.estimate.settings.transportCategory = 2; });
  // 安全費 at its minimum before, by rate after.
  ASSERT_TRUE(before.estimate.results.safety.limitApplied);
  ASSERT_FALSE(after.estimate.results.safety.limitApplied);
  const Comparison c = compareEstimates("a", before, "b", after);
  const std::vector<std::string> lines = comparisonLines(c);
  const auto row = [&](std::string_view label) {
    for (const std::string& line : lines) {
      if (line.starts_with(label)) return line;
    }
    return std::string("(none)");
  };
  EXPECT_EQ(lines[1], "当初: a");
  EXPECT_EQ(lines[4],
            "項目                            当初                    変更                    増減");
  EXPECT_EQ(row("直接工事費"),
            "直接工事費                12,000,000              11,000,000             ▲1,000,000");
  EXPECT_EQ(row("安全費"),
            "安全費                       260,000  限度額         250,000                ▲10,000");
  EXPECT_EQ(row("率による運搬費"),
            "率による運搬費               271,000                 326,000                  55,000");
  EXPECT_EQ(row("二次製品費"),
            "二次製品費                         0                       0                       0");
  EXPECT_EQ(comparisonDifference(-1234), "▲1,234");
  EXPECT_EQ(comparisonDifference(1234), "1,234");
  EXPECT_EQ(comparisonDifference(-0.0), "0");
}

// Without a rate on one side the tax lines have nothing to compare: empty
// in the text and CSV, null in JSON.
TEST(ComparisonTest, TaxLinesWithARateOnOneSideOnly) {
  const EstimateDocument before = calculated(12'000'000);
  const EstimateDocument after =
      calculated(12'000'000, [](EstimateDocument& e) { e.estimate.consumptionTaxRate = 10; });
  const Comparison c = compareEstimates("a", before, "b", after);
  const ComparedFigure& tax = figure(c, "consumptionTax");
  EXPECT_FALSE(tax.before.has_value());
  EXPECT_EQ(tax.after, after.estimate.results.consumptionTax);
  EXPECT_FALSE(tax.difference().has_value());

  const std::string csv = comparisonCsv(c);
  EXPECT_TRUE(csv.starts_with(
      "kind,name,label,before,after,difference,beforeLimitApplied,afterLimitApplied\r\n"));
  const std::string taxRow = "figure,consumptionTax,消費税相当額,," +
                             std::to_string(static_cast<long long>(*tax.after)) + ",,,\r\n";
  EXPECT_NE(csv.find(taxRow), std::string::npos) << csv;
  EXPECT_NE(csv.find("input,consumptionTaxRate,消費税率,,10,,,\r\n"), std::string::npos) << csv;

  const nlohmann::json json = nlohmann::json::parse(comparisonJson(c));
  EXPECT_EQ(json["before"]["source"], "a");
  EXPECT_TRUE(json["before"]["revision"].is_null());
  ASSERT_EQ(json["figures"].size(), c.figures.size());
  for (const nlohmann::json& row : json["figures"]) {
    if (row["name"] != "consumptionTax") continue;
    EXPECT_TRUE(row["before"].is_null());
    EXPECT_TRUE(row["difference"].is_null());
    EXPECT_EQ(row["after"], *tax.after);
  }
  EXPECT_EQ(json["inputs"][0]["name"], "consumptionTaxRate");
}

// A text a spreadsheet would run is guarded in the CSV, as in keihi calc's.
TEST(ComparisonTest, CsvGuardsFormulasInInputs) {
  const EstimateDocument before = calculated(12'000'000);
  const EstimateDocument after = calculated(12'000'000, [](EstimateDocument& e) {
    e.estimate.settings.projectName = "=HYPERLINK(\"x\")";
  });
  const std::string csv = comparisonCsv(compareEstimates("a", before, "b", after));
  EXPECT_NE(csv.find("input,projectName,工事名称,市道１号線,\"'=HYPERLINK(\"\"x\"\")\",,,\r\n"),
            std::string::npos)
      << csv;
}

}  // namespace
