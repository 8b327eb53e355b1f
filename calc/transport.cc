#include "calc/transport.h"

#include <cmath>
#include <iterator>
#include <string_view>

#include "calc/category.h"
#include "calc/rate_tier.h"

namespace {

// The base up to which the flat rate applies (inclusive).
constexpr double kFlatRateLimit = 10'000'000;

// One transport formula, charged on transportBase. Above the flat-rate limit
// the rate in hundredths of a percent is coefficient × P ^ exponent, rounded
// half up; the power text shows the coefficient / 100.
struct TransportFormula {
  double flatRate;
  std::string_view flatText;
  double coefficient;
  double exponent;
  std::string_view powerText;
};

// By transportCategory: 1 開削工事, 2 推進工事(郊外), 3 推進工事(市街).
// clang-format off
constexpr TransportFormula transportFormulas[] = {
    // flatRate flatText     coefficient exponent powerText
    {0.0234,    " * 0.0234", 4450,       -0.1828, "*Ur  Ur= 44.5 * P ^ -0.1828 ="},
    {0.0302,    " * 0.0302", 6090,       -0.1864, "*Ur  Ur= 60.9 * P ^ -0.1864 ="},
    {0.0336,    " * 0.0336", 5360,       -0.1719, "*Ur  Ur= 53.6 * P ^ -0.1719 ="},
};
// clang-format on
static_assert(std::size(transportFormulas) == kTransportCategoryCount);

}  // namespace

void computeTransport(Estimate& estimate) {
  CostResults& results = estimate.results;
  results.categories.transport =
      categoryNumber(estimate.settings.transportCategory, kTransportCategoryCount);
  const TransportFormula& formula = transportFormulas[results.categories.transport - 1];
  const double p = results.transportBase;

  double amount = 0;
  results.transportAtFlatRate = p <= kFlatRateLimit;
  if (results.transportAtFlatRate) {
    amount = floorToWhole(p * formula.flatRate);
    results.transport.formulaText = formula.flatText;
  } else {
    double t = std::pow(p, formula.exponent);
    t = t * formula.coefficient;
    t = t + 0.5;
    const double hundredths = floorToWhole(t);
    double u = hundredths * p;
    u = u / 10000;
    amount = floorToWhole(u);
    results.transport.formulaText = formula.powerText;
    results.transportRatePercent = hundredths / 100;
  }
  results.transport.amount = truncateToThousand(amount);
  results.transport.limitApplied = false;
}

void appendTransportFormulaTexts(std::vector<std::string_view>& texts) {
  for (const TransportFormula& formula : transportFormulas) {
    texts.push_back(formula.flatText);
    texts.push_back(formula.powerText);
  }
}
