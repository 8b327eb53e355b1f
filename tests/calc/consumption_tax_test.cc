#include "calc/consumption_tax.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The tax rounds down to the yen, also at .5 and .999 of a yen; the
// contract price adds it to the construction price.
TEST(ConsumptionTaxTest, RoundsDownToTheYen) {
  struct Case {
    double price;
    std::optional<double> rate;
    double tax;
  } cases[] = {
      {12345678, 10, 1234567},     // 1,234,567.8
      {12345675, 10, 1234567},     // .5
      {12345679.99, 10, 1234567},  // .999
      {1000005, 5, 50000},         // 50,000.25
      {1000010, 3, 30000},         // 30,000.3
      {1000050, 8, 80004},         // exactly 80,004
      {50000000, 8, 4000000},      // exactly, where a rate of 0.08 would not be
      {12345678, 0, 0},           {0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    Estimate estimate;
    estimate.results.constructionPrice = c.price;
    estimate.consumptionTaxRate = c.rate;
    computeConsumptionTax(estimate);
    EXPECT_TRUE(estimate.results.consumptionTaxCharged);
    EXPECT_EQ(estimate.results.consumptionTax, c.tax);
    EXPECT_EQ(estimate.results.contractPrice, c.price + c.tax);
  }
}

TEST(ConsumptionTaxTest, NoRateNoTax) {
  Estimate estimate;
  estimate.results.constructionPrice = 12345678;
  estimate.results.consumptionTaxCharged = true;
  estimate.results.consumptionTax = 1;
  estimate.results.contractPrice = 1;
  computeConsumptionTax(estimate);
  EXPECT_FALSE(estimate.results.consumptionTaxCharged);
  EXPECT_EQ(estimate.results.consumptionTax, 0);
  EXPECT_EQ(estimate.results.contractPrice, 0);
}

}  // namespace
