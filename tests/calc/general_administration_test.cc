/*
 * Checks how the general administration amount follows from the construction cost: the cost picks
 * a tier, the tier's rate gives the amount, a smaller amount is raised to the tier's minimum, and
 * the result drops to whole thousands. A new estimate is built for every base, so no row sees
 * another's results.
 */
#include "calc/general_administration.h"

#include <gtest/gtest.h>

#include "tests/calc/item_row.h"

namespace {

ItemResult generalAdministrationFor(double constructionCost) {
  Estimate estimate;
  estimate.results.constructionCost = constructionCost;
  computeGeneralAdministration(estimate);
  return estimate.results.generalAdministration;
}

TEST(GeneralAdministration, TiersBoundsAndMinimums) {
  // The pair around 208,695,652 finds where the last minimum stops: × 0.115 gives 23,999,999.98,
  // which is raised, and one yen more gives 24,000,000.095, which is kept.
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.14", false},
      {0, 0, " * 0.14", false},
      {5'000'000, 700'000, " * 0.14", false},               // a hair above 700,000
      {5'000'001, 700'000, "    5,000,000. * 0.14", true},  // 675,000 raised
      {10'000'000, 1'350'000, " * 0.135", false},
      {10'000'001, 1'350'000, "    10,000,000. * .135", true},  // the text as printed
      {40'000'000, 5'200'000, " * 0.13", false},
      {40'000'001, 5'200'000, "    40,000,000. * 0.13", true},
      {100'000'000, 12'500'000, " * 0.125", false},
      {100'000'001, 12'500'000, "    100,000,000. * 0.125", true},
      {200'000'000, 24'000'000, " * 0.12", false},
      {200'000'001, 24'000'000, "    200,000,000. * 0.12", true},  // 23,000,000 raised
      {208'695'652, 24'000'000, "    200,000,000. * 0.12", true},
      {208'695'653, 24'000'000, " * 0.115", false},
      {1'000'000'000, 115'000'000, " * 0.115", false},
  };
  expectItems(rows, generalAdministrationFor);
}

}  // namespace
