/*
 * Picks the two bases that later rate formulas are charged on. The base category is turned into a
 * whole number, stored in the results, and used to select a table row whose flags say where the
 * temporary works cost is added.
 */
#include "calc/expense_bases.h"

#include <iterator>

#include "calc/category.h"

namespace {

// Which base takes the temporary works cost, by baseCategory.
struct ExpenseBaseRule {
  bool transportBaseHasTemporaryWorks;
  bool expenseBaseHasTemporaryWorks;
};

// clang-format off
constexpr ExpenseBaseRule expenseBaseRules[] = {
    // transport  expense
    {true,        false},  // 1 直接工事費＋仮設費（運搬費率のみ）
    {false,       false},  // 2 直接工事費
    {true,        true },  // 3 直接工事費＋仮設費
};
static_assert(std::size(expenseBaseRules) == kBaseCategoryCount);
// clang-format on

}  // namespace

void computeExpenseBases(Estimate& estimate) {
  const CostInputs& inputs = estimate.inputs;
  CostResults& results = estimate.results;
  results.categories.base = categoryNumber(estimate.settings.baseCategory, kBaseCategoryCount);
  // Categories count from 1 and rows from 0. With direct cost 10,000,000 and temporary works
  // 2,000,000, category 1 gives a transport base of 12,000,000 and an expense base of 10,000,000.
  const ExpenseBaseRule& rule = expenseBaseRules[results.categories.base - 1];
  results.transportBase = rule.transportBaseHasTemporaryWorks
                              ? inputs.directCost + inputs.temporaryWorksCost
                              : inputs.directCost;
  results.expenseBase = rule.expenseBaseHasTemporaryWorks
                            ? inputs.directCost + inputs.temporaryWorksCost
                            : inputs.directCost;
}
