// Table rows for the tests of the rate items: a base and the item expected
// from it, checked field by field with the base named on failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

#include "calc/estimate.h"

struct ItemRow {
  double base;
  double amount;
  const char* formulaText;
  bool limitApplied;
};

inline std::string describeBase(double base) {
  char text[40];
  std::snprintf(text, sizeof text, "base %.17g", base);
  return text;
}

// Evaluates every row with evaluate(base) and compares the whole item.
template <class Evaluate>
void expectItems(std::span<const ItemRow> rows, Evaluate evaluate) {
  for (const ItemRow& row : rows) {
    SCOPED_TRACE(describeBase(row.base));
    const ItemResult item = evaluate(row.base);
    EXPECT_EQ(item.amount, row.amount);
    EXPECT_EQ(item.formulaText, row.formulaText);
    EXPECT_EQ(item.limitApplied, row.limitApplied);
  }
}
