// The shared amount rules: truncation below 1,000 yen and the tier tables
// whose rate falls from tier to tier, each tier raised to the previous
// tier's top amount (its minimum).
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calc/estimate.h"

// The upper bound of a table's last row, which has none.
inline constexpr double kNoUpperBound = std::numeric_limits<double>::infinity();

// One row of a tier table. The row covers the bases above the previous row's
// upperBound up to and including its own; the first row has no lower bound.
// Exactly one of rate and fixedAmount is present.
struct RateTier {
  double upperBound = kNoUpperBound;
  std::optional<double> rate;           // the amount is floor(base × rate)
  std::string_view rateText;            // stored when the rate or the fixed amount is used
  std::optional<double> minimumAmount;  // the previous tier's top amount
  std::string_view minimumText;         // stored when the minimum is used
  std::optional<double> fixedAmount;    // used instead of base × rate
  bool fixedIsLimit = false;            // whether using fixedAmount sets limitApplied
};

// A row charged by rate; from the second row on, with the minimum and the
// text stored when the minimum is used.
constexpr RateTier rateRow(double upperBound, double rate, std::string_view rateText,
                           std::optional<double> minimumAmount = std::nullopt,
                           std::string_view minimumText = {}) {
  return {.upperBound = upperBound,
          .rate = rate,
          .rateText = rateText,
          .minimumAmount = minimumAmount,
          .minimumText = minimumText,
          .fixedAmount = std::nullopt,
          .fixedIsLimit = false};
}

// A row of a fixed amount, which sets limitApplied when fixedIsLimit.
constexpr RateTier fixedRow(double upperBound, double fixedAmount, bool fixedIsLimit,
                            std::string_view text) {
  return {.upperBound = upperBound,
          .rate = std::nullopt,
          .rateText = text,
          .minimumAmount = std::nullopt,
          .minimumText = {},
          .fixedAmount = fixedAmount,
          .fixedIsLimit = fixedIsLimit};
}

// std::floor(x), the same bits for every double (signed zeros, infinities
// and NaN included); every floor of the calculation goes through it. With
// SSE4.1 it is one rounding instruction; the baseline has none, and its
// exact sequence takes about five times as long, so the program still runs
// on any x86-64 but floors fast where it can.
double floorToWhole(double x);

// 千円未満切捨て: floor(x / 1000) × 1000, toward minus infinity for negatives.
// Inline: every item ends with it, on the calculation's one chain of steps.
inline double truncateToThousand(double x) {
  double q = x / 1000;
  q = floorToWhole(q);
  return q * 1000;
}

// The row that holds the base: the first whose bound holds it, the last row
// above every bound (and for NaN). REQUIRES: a non-empty table. Inline, as
// each table is a constant its callers can unroll.
inline const RateTier& rateTierFor(double base, std::span<const RateTier> table) {
  // A base on a bound belongs to the tier that ends there; a base the
  // comparisons never meet (above every bound, or NaN) takes the last row.
  for (const RateTier& candidate : table) {
    if (candidate.upperBound >= base) return candidate;
  }
  return table.back();
}

// Evaluates the table for the base into item: the first row whose bound
// holds the base (the last row above every bound), its rate or fixed amount,
// the minimum when the amount is strictly below it, then the truncation.
// Written in place and inline: an item returned by value came back through a
// temporary whose copy into the results read across the separate stores that
// had just written it, which the processor cannot forward, a stall on the
// calculation's one chain of steps.
inline void applyRateTiers(double base, std::span<const RateTier> table, ItemResult& item) {
  item = ItemResult{};
  if (table.empty()) return;
  const RateTier* row = &rateTierFor(base, table);

  double amount = 0;
  if (row->rate) {
    amount = floorToWhole(base * *row->rate);
    item.formulaText = row->rateText;
  } else {
    amount = row->fixedAmount.value_or(0);
    item.formulaText = row->rateText;
    item.limitApplied = row->fixedIsLimit;
  }

  // The minimum test comes before the truncation: an amount equal to the
  // minimum keeps the rate text and no flag.
  if (row->minimumAmount && amount < *row->minimumAmount) {
    amount = *row->minimumAmount;
    item.formulaText = row->minimumText;
    item.limitApplied = true;
  }

  item.amount = truncateToThousand(amount);
}

// Appends the texts of the table's rows, each row's rate text then its
// minimum text (when it has one).
void appendTierTexts(std::span<const RateTier> table, std::vector<std::string_view>& texts);

// Whether a table is well formed: rising bounds ending unbounded, one of rate
// and fixed amount per row, and each minimum equal to the previous row's
// bound times its rate. Checked at compile time beside every table.
constexpr bool tiersAreConsistent(std::span<const RateTier> table) {
  if (table.empty() || table.back().upperBound != kNoUpperBound) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RateTier& row = table[i];
    if (row.rate.has_value() == row.fixedAmount.has_value()) return false;
    if (row.rateText.empty()) return false;
    if (i == 0) {
      if (row.minimumAmount) return false;
      continue;
    }
    const RateTier& previous = table[i - 1];
    if (!(previous.upperBound < row.upperBound)) return false;
    if (row.minimumAmount.has_value() != !row.minimumText.empty()) return false;
    if (row.minimumAmount) {
      if (!row.rate || !previous.rate) return false;
      // The minimum is a decimal product; the double product lies within a
      // hair of it, so rounding to the yen recovers it.
      double top = previous.upperBound * *previous.rate;
      if (top - *row.minimumAmount > 0.01 || *row.minimumAmount - top > 0.01) return false;
    }
  }
  return true;
}
