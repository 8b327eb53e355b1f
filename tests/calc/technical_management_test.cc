/*
 * Checks the technical management cost, one percent of the expense base cut to whole thousands and
 * held at 1,000,000 for bases above 100,000,000.
 */
#include "calc/technical_management.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

ItemResult technicalManagementFor(double expenseBase) {
  Estimate estimate;
  estimate.results.expenseBase = expenseBase;
  computeTechnicalManagement(estimate);
  return estimate.results.technicalManagement;
}

// The limit of 1,000,000 shows in the text only: the flag stays false.
TEST(TechnicalManagement, OnePercentUpToTheLimit) {
  // One yen past 100,000,000 the amount stays 1,000,000, so the changed text is the sole sign that
  // the limit took over.
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.01", false},
      {0, 0, " * 0.01", false},
      {12'345'678, 123'000, " * 0.01", false},  // 123,456
      {100'000'000, 1'000'000, " * 0.01", false},
      {100'000'001, 1'000'000, "    限度額 = 1,000,000.", false},
      {5'000'000'000, 1'000'000, "    限度額 = 1,000,000.", false},
  };
  expectItems(rows, technicalManagementFor);
}

}  // namespace
