/*
 * Checks the whole estimate calculation: the amounts for two fully worked estimates, the fields
 * that the single steps write, and the outcome that calculateEstimate reports. Most tests fill the
 * inputs of an Estimate, run the calculation and compare its CostResults with literals, with
 * another run or with a prepared earlier state. The comparisons go through describeResults, which
 * gives a text by field name, while forEachResultField lets a test change or list the fields by
 * type. Steps read what earlier steps left in the same results, so the tests also check that old
 * values neither survive a new calculation nor pass for new ones.
 */
#include "calc/calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "calc/environment.h"
#include "calc/expense_bases.h"
#include "calc/general_administration.h"
#include "calc/preparation.h"
#include "calc/safety.h"
#include "calc/site_facilities.h"
#include "calc/site_management.h"
#include "calc/technical_management.h"
#include "calc/totals.h"
#include "calc/transport.h"
#include "calc/worker_transport.h"
#include "tests/calc/results_fields.h"

namespace {

// Compares field by field as text, so a difference is reported under the name of its field, and
// two NaN fields with the same text match where == on the doubles would not. The loop runs over
// the fields of actual; at() throws if expected has no field of that name.
void expectSameResults(const CostResults& actual, const CostResults& expected) {
  const auto expectedFields = describeResults(expected);
  for (const auto& [name, text] : describeResults(actual)) {
    EXPECT_EQ(text, expectedFields.at(name)) << name;
  }
}

// The typical road: direct cost 12,000,000, every other amount 0, the
// default categories 1, 1, 2, 2 (base 1, open cut, safety B, counted).
//
//  transportBase = expenseBase = 12,000,000 (no temporary works)
//  transport: above 10,000,000, power formula of open cut:
//    12,000,000 ^ -0.1828 = 0.0508072..., × 4450 = 226.092..., + 0.5 = 226.592...
//    h = 226 (2.26 %); 226 × 12,000,000 / 10000 = 271,200 -> 271,000
//  preparation: tier 5, P = 12,000: 0.0049 × 12,000 × 1000 + 75,000 = 133,800 -> 133,000
//  technical management: 12,000,000 × 0.01 = 120,000
//  target = 12,000,000 + 271,000 + 0 + (0 + 133,000) + 120,000 + 0 + 0 + 0 = 12,524,000
//  site facilities: tier 3, × 0.015 = 187,860 < 190,000: minimum, flagged
//  worker transport: tier 5, × 0.02 = 250,480 < 264,000: minimum, flagged
//  safety B: tier 3, × 0.0167 = 209,150.8 -> 209,150 < 260,400: minimum,
//    flagged, truncated to 260,000
//  environment, counted: 12,000,000 ^ -0.2334 × 11140 = 248.087..., + 0.5
//    k = 248 (2.48 %); 248 × 12,000,000 / 10000 = 297,600 -> 297,000
//  net = 12,524,000 + 190,000 + 264,000 + 260,000 + 0 + 297,000 + 0 = 13,535,000
//  common temporary = 13,535,000 - 12,000,000 = 1,535,000
//  site management target = 13,535,000 - 0 × 0.5 = 13,535,000
//  site management, open cut: tier 4, × 0.105 = 1,421,175 -> 1,421,000
//  construction cost = 13,535,000 + 1,421,000 = 14,956,000
//  general administration: tier 3, × 0.13 = 1,944,280 -> 1,944,000
//  construction price = 1,944,000 + 14,956,000 = 16,900,000
TEST(CalculateEstimate, TypicalRoad) {
  Estimate estimate;
  resetEstimate(estimate);
  estimate.inputs.directCost = 12'000'000;
  calculateEstimate(estimate);

  // Fields that are not assigned below keep the values of a new CostResults and are compared as
  // well, so a flag or amount set unexpectedly by a step fails the test too.
  CostResults expected;
  expected.categories = {1, 1, 2, 2};
  expected.transportBase = 12'000'000;
  // The text quotes the rate in percent, 44.5, while the calculation counts hundredths of a
  // percent, 44.5 × 100 = 4450. The truncated h = 226 is therefore stored as 2.26 below.
  expected.transport = {271'000, "*Ur  Ur= 44.5 * P ^ -0.1828 =", false};
  expected.transportRatePercent = 2.26;
  expected.expenseBase = 12'000'000;
  expected.preparation = {133'000, "    ( 0.0049 * P + 75 ) * 1,000.", false};
  expected.technicalManagement = {120'000, " * 0.01", false};
  expected.targetAmount = 12'524'000;
  // When a minimum applies, the text holds the product behind the minimum instead of the rate:
  // 10,000,000 × 0.019 = 190,000. The two minimums below work alike: 8,000,000 × 0.033 = 264,000,
  // and 12,000,000 × 0.0217 = 260,400, which is then cut to 260,000.
  expected.siteFacilities = {190'000, "    10,000,000. * 0.019", true};
  expected.workerTransport = {264'000, "    8,000,000. * 0.033", true};
  expected.safety = {260'000, "    12,000,000. * 0.0217", true};
  expected.environment = {297'000, "* i  i=111.4*P1^-0.2334=", false};
  expected.environmentRatePercent = 2.48;
  expected.netConstructionCost = 13'535'000;
  expected.commonTemporaryCost = 1'535'000;
  expected.siteManagementTarget = 13'535'000;
  expected.siteManagement = {1'421'000, " * 0.105", false};
  expected.constructionCost = 14'956'000;
  expected.generalAdministration = {1'944'000, " * 0.13", false};
  expected.constructionPrice = 16'900'000;
  expectSameResults(estimate.results, expected);
  EXPECT_TRUE(resultsAreFinite(estimate.results));
}

// Every amount set, categories 3, 3, 1, 3 (base with temporary works,
// pipe jacking in town, safety A, counted for urban areas):
//
//  transportBase = expenseBase = 80,000,000 + 4,000,000 = 84,000,000
//  transport: 84,000,000 ^ -0.1719 = 0.0434326..., × 5360 = 232.799..., + 0.5
//    h = 233 (2.33 %); 233 × 84,000,000 / 10000 = 1,957,200 -> 1,957,000
//  preparation: tier 6, P = 84,000: 0.0035000001... × 84,000 = 294.0000091...,
//    × 1000 + 145,000 = 439,000.009... -> 439,000
//  technical management: 84,000,000 × 0.01 = 840,000
//  target = 80,000,000 + 1,957,000 + 150,000 + (250,000 + 439,000) + 840,000
//           + 120,000 + 4,000,000 + 500,000.5 = 88,256,000.5
//  site facilities: tier 4, × 0.01 = 882,560.005 -> 882,000
//  worker transport: tier 8, × 0.008 = 706,048.004 -> 706,000
//  safety A: tier 6, × 0.0184 = 1,623,910.409 -> 1,623,000
//  environment, urban: 80,000,000 ^ -0.2334 × 11140 = 159.332..., + 0.5
//    k = 159; i = 1.59 + 0.5 = 2.09; 2.09 × 80,000,000 / 100 = 1,672,000
//  net = 88,256,000.5 + 882,000 + 706,000 + 1,623,000 + 300,000 + 1,672,000
//        + 200,000 = 93,639,000.5
//  common temporary = 93,639,000.5 - 80,000,000 = 13,639,000.5
//  site management target = 93,639,000.5 - 3,000,001 × 0.5 = 92,139,000
//  site management, tunnel: tier 7, × 0.145 = 13,360,155 -> 13,360,000
//  construction cost = 93,639,000.5 + 13,360,000 = 106,999,000.5
//  general administration: tier 5, × 0.12 = 12,839,880.06 -> 12,839,000
//  construction price = 12,839,000 + 106,999,000.5 = 119,838,000.5
TEST(CalculateEstimate, EveryAmountSet) {
  Estimate estimate;
  estimate.settings = {"工事", 3, 3, 1, 3};
  // The nine amounts differ from one another, so swapping two of them or dropping one would change
  // a sum. The half yen in servicesCost shows that sums are not rounded: it passes from the target
  // amount through to the construction price.
  estimate.inputs = {.directCost = 80'000'000,
                     .secondaryProductsCost = 3'000'001,
                     .builtUpTransport = 150'000,
                     .builtUpPreparation = 250'000,
                     .builtUpTechnicalManagement = 120'000,
                     .temporaryWorksCost = 4'000'000,
                     .servicesCost = 500'000.5,
                     .builtUpSafety = 300'000,
                     .builtUpEnvironment = 200'000};
  calculateEstimate(estimate);

  CostResults expected;
  expected.categories = {3, 3, 1, 3};
  expected.transportBase = 84'000'000;
  expected.transport = {1'957'000, "*Ur  Ur= 53.6 * P ^ -0.1719 =", false};
  expected.transportRatePercent = 2.33;
  expected.expenseBase = 84'000'000;
  // The text shows the short coefficient 0.0035, with which the cost would lie exactly on 439,000.
  // Because the amount is cut to whole thousands, a value even slightly below that boundary would
  // give 438,000, so this row is sensitive to the coefficient's last digits.
  expected.preparation = {439'000, "    ( 0.0035 * P + 145 ) * 1,000.", false};
  expected.technicalManagement = {840'000, " * 0.01", false};
  expected.targetAmount = 88'256'000.5;
  expected.siteFacilities = {882'000, " * 0.01", false};
  expected.workerTransport = {706'000, " * 0.008", false};
  expected.safety = {1'623'000, " * 0.0184", false};
  // P1 is the direct cost alone, 80,000,000, although transport and preparation work from
  // 84,000,000 in this estimate.
  expected.environment = {1'672'000, "* i  i=111.4*P1^-0.2334+0.5=", false};
  expected.environmentRatePercent = 2.09;
  expected.netConstructionCost = 93'639'000.5;
  expected.commonTemporaryCost = 13'639'000.5;
  // Half of the odd secondary products cost is 1,500,000.5, which cancels the half yen of the net
  // cost: 93,639,000.5 - 1,500,000.5 = 92,139,000. Halving in whole yen would leave a fraction
  // here.
  expected.siteManagementTarget = 92'139'000;
  expected.siteManagement = {13'360'000, " * 0.145", false};
  expected.constructionCost = 106'999'000.5;
  expected.generalAdministration = {12'839'000, " * 0.12", false};
  expected.constructionPrice = 119'838'000.5;
  expectSameResults(estimate.results, expected);
}

// A second calculation with no minimum shows no 限度額 left from the first,
// and no percent of an earlier power formula stands under a flat rate.
TEST(CalculateEstimate, SecondCalculationCarriesNothingOfTheFirst) {
  Estimate estimate;
  resetEstimate(estimate);
  estimate.inputs.directCost = 12'000'000;
  // The checks on the first run use ASSERT because the test would prove nothing if that run had
  // left no flags and no percent behind.
  ASSERT_EQ(calculateEstimate(estimate), CalculationOutcome::Calculated);
  ASSERT_TRUE(estimate.results.siteFacilities.limitApplied);
  ASSERT_TRUE(estimate.results.workerTransport.limitApplied);
  ASSERT_TRUE(estimate.results.safety.limitApplied);
  ASSERT_NE(estimate.results.transportRatePercent, 0);

  // The same Estimate is used again without resetEstimate, so whatever is cleared must be cleared
  // by calculateEstimate itself. At this cost transport takes the flat rate, which writes no
  // percent; the expected 0 comes from that clearing and would otherwise still read 2.26.
  estimate.inputs.directCost = 3'000'000;
  ASSERT_EQ(calculateEstimate(estimate), CalculationOutcome::Calculated);

  // The reference starts from a new Estimate with the same inputs, so a difference between the two
  // can only come from the first calculation.
  Estimate fresh;
  resetEstimate(fresh);
  fresh.inputs.directCost = 3'000'000;
  ASSERT_EQ(calculateEstimate(fresh), CalculationOutcome::Calculated);
  ASSERT_TRUE(fresh.results.transportAtFlatRate);
  EXPECT_EQ(fresh.results.transportRatePercent, 0);
  expectSameResults(estimate.results, fresh.results);
  for (const ItemResult* item :
       {&estimate.results.siteFacilities, &estimate.results.workerTransport,
        &estimate.results.safety, &estimate.results.siteManagement,
        &estimate.results.generalAdministration}) {
    EXPECT_FALSE(item->limitApplied);
  }
}

// Results of an earlier calculation, different from anything a step writes.
void poison(CostResults& results) {
  // The lambda is instantiated for the type of each field, and if constexpr drops the branches
  // that do not fit: assigning the text to a double would not even compile. A result field of a
  // fifth type would keep its value here and need a branch of its own.
  forEachResultField(results, [](const std::string&, auto& field) {
    using Field = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, bool>) field = true;
    if constexpr (std::is_same_v<Field, double>) field = -7'777.25;
    if constexpr (std::is_same_v<Field, int>) field = -7;
    if constexpr (std::is_same_v<Field, std::string_view>) field = "earlier";
  });
}

// Reduces a nested name to the result it belongs to: "siteFacilities.limitApplied" becomes
// "siteFacilities". For a name without a dot, find returns npos and substr returns the whole name.
std::string topLevel(const std::string& name) { return name.substr(0, name.find('.')); }

TEST(CalculateEstimate, EachStepWritesOnlyItsOwnFields) {
  struct Step {
    const char* name;
    void (*run)(Estimate&);
    std::set<std::string> writes;
  };
  // Names in the sets are top-level names, so listing "transport" allows a write to any part of
  // that item. A step that starts to write another result needs its name added here.
  const Step steps[] = {
      {"expense bases", computeExpenseBases, {"categories", "transportBase", "expenseBase"}},
      {"transport",
       computeTransport,
       {"categories", "transport", "transportAtFlatRate", "transportRatePercent"}},
      {"preparation", computePreparation, {"preparation"}},
      {"technical management",
       computeTechnicalManagement,
       {"technicalManagement", "technicalManagementAtLimit"}},
      {"target amount", computeTargetAmount, {"targetAmount"}},
      {"site facilities", computeSiteFacilities, {"siteFacilities"}},
      {"worker transport", computeWorkerTransport, {"workerTransport"}},
      {"safety", computeSafety, {"categories", "safety"}},
      {"environment",
       computeEnvironment,
       {"categories", "environment", "environmentCapped", "environmentRatePercent"}},
      {"net construction cost",
       computeNetConstructionCost,
       {"netConstructionCost", "commonTemporaryCost"}},
      {"site management", computeSiteManagement, {"siteManagementTarget", "siteManagement"}},
      {"construction cost", computeConstructionCost, {"constructionCost"}},
      {"general administration", computeGeneralAdministration, {"generalAdministration"}},
      {"construction price", computeConstructionPrice, {"constructionPrice"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // A new Estimate for each step keeps one step's writes from being counted for the next. The
    // step reads poisoned values where it normally finds earlier results; its amounts are
    // meaningless here, and just the names of the changed fields count.
    Estimate estimate;
    estimate.inputs.directCost = 12'000'000;
    poison(estimate.results);
    const auto before = describeResults(estimate.results);
    step.run(estimate);
    std::set<std::string> written;
    for (const auto& [name, text] : describeResults(estimate.results)) {
      // A write is seen only if it changes the text, which is why the poison values must differ
      // from real results. A flag that a step sets to true stays unnoticed, since it was true
      // before.
      if (text != before.at(name)) written.insert(topLevel(name));
    }
    // Checks one direction: a changed field must be listed, but a listed field that did not change
    // is not reported.
    for (const std::string& name : written) EXPECT_TRUE(step.writes.contains(name)) << name;
  }
}

// The steps overwrite every result of an earlier calculation, apart from
// the percents that only the power formulas write.
TEST(RunCalculationSteps, OverwritesEveryResult) {
  Estimate estimate;
  resetEstimate(estimate);
  // With this cost both transport and environment use their power formulas, so the two percents
  // are written as well and need no exception in the loop.
  estimate.inputs.directCost = 12'000'000;
  poison(estimate.results);
  const auto before = describeResults(estimate.results);
  runCalculationSteps(estimate);
  for (const auto& [name, text] : describeResults(estimate.results)) {
    // Poison sets these flags to true, and the minimums of site facilities, worker transport and
    // safety set them to true again at this cost, so an unchanged flag does not mean an unwritten
    // one.
    if (name.ends_with(".limitApplied")) continue;  // some stay true
    EXPECT_NE(text, before.at(name)) << name;
  }
}

// A category value the tables do not know counts as category 1 and never
// leaves a table.
TEST(CalculateEstimate, UnknownCategoryCountsAsOne) {
  // Covers values on both sides of the range 1 to 3, a fraction within it and values that have no
  // int equivalent. Converting NaN or infinity to int is undefined behaviour in C++, so a category
  // has to be checked before it can serve as an index.
  const float odd[] = {0,
                       4,
                       1.5f,
                       -1,
                       std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()};
  float EstimateSettings::*slots[] = {
      &EstimateSettings::baseCategory, &EstimateSettings::transportCategory,
      &EstimateSettings::safetyCategory, &EstimateSettings::environmentCategory};
  for (float EstimateSettings::*slot : slots) {
    Estimate one;
    // All categories start at 2, so a value wrongly treated as the neighbouring category 2 gives
    // other results than the reference with 1. Temporary works of 2,000,000 make that visible for
    // the base category too: category 1 has a transport base of 32,000,000, category 2 one of
    // 30,000,000.
    one.settings = {"", 2, 2, 2, 2};
    one.inputs = {30'000'000, 1'000'000, 1, 2, 3, 2'000'000, 5, 6, 7};
    one.settings.*slot = 1;
    calculateEstimate(one);
    for (float value : odd) {
      SCOPED_TRACE(value);
      Estimate estimate = one;
      estimate.settings.*slot = value;
      // The copy brings along the reference results, so they are emptied first; otherwise a
      // calculation that wrote nothing would still match.
      estimate.results = {};
      calculateEstimate(estimate);
      expectSameResults(estimate.results, one.results);
    }
  }
}

TEST(ResultsAreFinite, FalseWhenAnyValueIsNotFinite) {
  Estimate estimate;
  resetEstimate(estimate);
  estimate.inputs.directCost = 12'000'000;
  calculateEstimate(estimate);
  ASSERT_TRUE(resultsAreFinite(estimate.results));

  // The names are collected from the results themselves, so a double field added later is tested
  // without a change here, provided forEachResultField visits it.
  std::set<std::string> doubles;
  forEachResultField(estimate.results, [&doubles](const std::string& name, auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double>) doubles.insert(name);
  });
  for (const std::string& target : doubles) {
    for (double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
      SCOPED_TRACE(target);
      // Each round spoils a single field in a new copy, so a false answer can come from that field
      // alone.
      CostResults results = estimate.results;
      forEachResultField(results, [&](const std::string& name, auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double>) {
          if (name == target) field = bad;
        }
      });
      EXPECT_FALSE(resultsAreFinite(results));
    }
  }
}

// Entries that each fit a double can still overflow in the sums.
TEST(ResultsAreFinite, FalseAfterAnOverflowingCalculation) {
  Estimate estimate;
  resetEstimate(estimate);
  // The largest double is about 1.8e308. With base category 1, the transport base is 1e308 +
  // 1e308, which becomes infinity.
  estimate.inputs.directCost = 1e308;
  estimate.inputs.temporaryWorksCost = 1e308;
  calculateEstimate(estimate);
  EXPECT_FALSE(resultsAreFinite(estimate.results));

  // Temporary works go back to 0 so that the transport base stays finite; the overflow now arises
  // in the target amount, where the services cost joins the direct cost.
  estimate.inputs.temporaryWorksCost = 0;
  estimate.inputs.servicesCost = 1e308;
  calculateEstimate(estimate);
  EXPECT_FALSE(resultsAreFinite(estimate.results));
}

// The one call: what it returns, and that it starts from cleared results
// whatever it decides, so nothing of an earlier estimate is ever shown.
TEST(CalculateEstimate, OutcomeByInputs) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double directCost;
    double temporaryWorksCost;
    CalculationOutcome outcome;
  };
  // The rows fix the lowest direct cost at 1000, inclusive. NaN compares false with any number, so
  // a plain "less than 1000" test would let it through, yet it must count as too low. Positive
  // infinity passes the lower limit and is caught by the check of the results instead.
  const Case cases[] = {
      {"typical", 12'000'000, 0, CalculationOutcome::Calculated},
      {"the lowest itself", 1000, 0, CalculationOutcome::Calculated},
      {"just below the lowest", 999.99, 0, CalculationOutcome::DirectCostBelowLowest},
      {"zero", 0, 0, CalculationOutcome::DirectCostBelowLowest},
      {"negative", -12'000'000, 0, CalculationOutcome::DirectCostBelowLowest},
      {"NaN", kNaN, 0, CalculationOutcome::DirectCostBelowLowest},
      {"minus infinity", -kInf, 0, CalculationOutcome::DirectCostBelowLowest},
      {"infinite", kInf, 0, CalculationOutcome::NotFinite},
      {"overflowing sums", 1e308, 1e308, CalculationOutcome::NotFinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Estimate estimate;
    resetEstimate(estimate);
    estimate.inputs.directCost = c.directCost;
    estimate.inputs.temporaryWorksCost = c.temporaryWorksCost;
    poison(estimate.results);
    EXPECT_EQ(calculateEstimate(estimate), c.outcome);

    // Rebuilds the expected results from the same inputs with clearResults and, unless the direct
    // cost is too low, the steps. A NotFinite outcome therefore still leaves the computed values
    // in place, while a rejected direct cost leaves cleared results.
    Estimate expected = estimate;
    clearResults(expected.results);
    if (c.outcome != CalculationOutcome::DirectCostBelowLowest) runCalculationSteps(expected);
    expectSameResults(estimate.results, expected.results);
    // Cleared results count as finite, so after a direct cost that is too low this still expects
    // true; a caller has to look at the outcome to tell the two apart.
    EXPECT_EQ(resultsAreFinite(estimate.results), c.outcome != CalculationOutcome::NotFinite);
  }
}

}  // namespace
