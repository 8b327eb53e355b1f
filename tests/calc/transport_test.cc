#include "calc/transport.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

constexpr const char* kFlat[] = {" * 0.0234", " * 0.0302", " * 0.0336"};
constexpr const char* kPower[] = {"*Ur  Ur= 44.5 * P ^ -0.1828 =", "*Ur  Ur= 60.9 * P ^ -0.1864 =",
                                  "*Ur  Ur= 53.6 * P ^ -0.1719 ="};

// The rate percent left by an earlier calculation, to see whether a step
// writes it.
constexpr double kEarlierPercent = 9.99;

struct TransportRow {
  double base;
  double amounts[3];   // by transportCategory 1, 2, 3
  double percents[3];  // 0 where the flat rate applies
};

// Flat rate up to 10,000,000 inclusive, the power formula above it; the two
// meet without a step.
constexpr TransportRow kRows[] = {
    {-5'000, {-1'000, -1'000, -1'000}, {0, 0, 0}},  // -117, -151, -168 floored down
    {0, {0, 0, 0}, {0, 0, 0}},
    {1'000, {0, 0, 0}, {0, 0, 0}},  // 23, 30, 33
    {6'000'000, {140'000, 181'000, 201'000}, {0, 0, 0}},
    {9'999'999, {233'000, 301'000, 335'000}, {0, 0, 0}},  // 233,999 ...
    {10'000'000, {234'000, 302'000, 336'000}, {0, 0, 0}},
    {10'001'000, {234'000, 302'000, 336'000}, {2.34, 3.02, 3.36}},  // 234,023 ...
    {20'000'000, {412'000, 530'000, 596'000}, {2.06, 2.65, 2.98}},
    {100'000'000, {1'530'000, 1'970'000, 2'260'000}, {1.53, 1.97, 2.26}},
    {123'456'789, {1'827'000, 2'333'000, 2'691'000}, {1.48, 1.89, 2.18}},
};

TEST(Transport, FlatRateUpToTenMillionPowerFormulaAbove) {
  for (const TransportRow& row : kRows) {
    for (int category = 1; category <= 3; ++category) {
      SCOPED_TRACE(describeBase(row.base) + " category " + std::to_string(category));
      Estimate estimate;
      estimate.settings.transportCategory = static_cast<float>(category);
      estimate.results.transportBase = row.base;
      estimate.results.transportRatePercent = kEarlierPercent;
      estimate.results.transport.limitApplied = true;
      computeTransport(estimate);

      const bool power = row.base > 10'000'000;
      EXPECT_EQ(estimate.results.transport.amount, row.amounts[category - 1]);
      EXPECT_EQ(estimate.results.transport.formulaText,
                power ? kPower[category - 1] : kFlat[category - 1]);
      EXPECT_FALSE(estimate.results.transport.limitApplied);
      // The percent belongs to the power formula and is left alone otherwise.
      EXPECT_EQ(estimate.results.transportRatePercent,
                power ? row.percents[category - 1] : kEarlierPercent);
    }
  }
}

}  // namespace
