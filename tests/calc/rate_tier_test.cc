#include "calc/rate_tier.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "tests/calc/item_row.h"

namespace {

ItemResult applied(double base, std::span<const RateTier> table) {
  ItemResult item;
  applyRateTiers(base, table, item);
  return item;
}

// floor by the bits alone, as an oracle that no rounding instruction shares:
// clear the fraction, one lower for a negative with a fraction.
double floorFromBits(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  const bool negative = (bits >> 63) != 0;
  if (exponent >= 52) return x;  // whole already, infinite or NaN
  if (exponent < 0) {            // below 1 in magnitude
    if ((bits << 1) == 0) return x;
    return negative ? -1.0 : 0.0;
  }
  const std::uint64_t fraction = (std::uint64_t{1} << (52 - exponent)) - 1;
  if ((bits & fraction) == 0) return x;
  const double truncated = std::bit_cast<double>(bits & ~fraction);
  return negative ? truncated - 1 : truncated;
}

std::string describeBits(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", x,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
  return text;
}

// Whether floorToWhole(x) has the bits of std::floor(x) and of the oracle;
// adds a failure naming x when not.
bool floorsAlike(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(floorToWhole(x));
  const auto standard = std::bit_cast<std::uint64_t>(std::floor(x));
  const auto oracle = std::bit_cast<std::uint64_t>(floorFromBits(x));
  if (bits == standard && bits == oracle) return true;
  ADD_FAILURE() << "x " << describeBits(x) << ": floorToWhole " << describeBits(floorToWhole(x))
                << ", std::floor " << describeBits(std::floor(x)) << ", from the bits "
                << describeBits(floorFromBits(x));
  return false;
}

TEST(FloorToWhole, HasTheBitsOfStdFloorAtTheEdges) {
  constexpr double kTwo52 = 4503599627370496.0;
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kDenormal = std::numeric_limits<double>::denorm_min();
  constexpr double kNormal = std::numeric_limits<double>::min();
  const double edges[] = {
      0.0,
      -0.0,
      0.5,
      -0.5,
      1.0,
      -1.0,
      1.5,
      -1.5,
      2.5,
      -2.5,
      0.49999999999999994,
      -0.49999999999999994,  // the double just below one half
      std::nextafter(1.0, 0.0),
      -std::nextafter(1.0, 0.0),  // just below 1
      std::nextafter(1000.0, 0.0),
      -std::nextafter(1000.0, 0.0),
      std::nextafter(2e9, 0.0),
      16'352'999.5,
      -16'352'999.5,
      kTwo52 - 1,
      kTwo52 - 0.5,
      kTwo52,
      kTwo52 + 1,
      -(kTwo52 - 1),
      -(kTwo52 - 0.5),
      -kTwo52,
      -(kTwo52 + 1),
      std::nextafter(kTwo52, 0.0),
      -std::nextafter(kTwo52, 0.0),
      2 * kTwo52,
      -2 * kTwo52,
      9223372036854775808.0,
      -9223372036854775808.0,  // 2^53, 2^63
      std::nextafter(9223372036854775808.0, 0.0),
      1e300,
      -1e300,
      kMax,
      -kMax,
      kNormal,
      -kNormal,
      kDenormal,
      -kDenormal,
      kNormal - kDenormal,
      -(kNormal - kDenormal),
      kInfinity,
      -kInfinity,
      std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(),
      std::bit_cast<double>(std::uint64_t{0x7ff8'0000'dead'beef}),  // quiet, with a payload
      std::bit_cast<double>(std::uint64_t{0xfff8'0000'0000'0001}),
  };
  for (double x : edges) floorsAlike(x);
}

// A signalling NaN is quieted by some floors and kept by others; it never
// comes out of arithmetic or of a parsed amount, so only NaN is asked for.
TEST(FloorToWhole, KeepsASignallingNanANan) {
  const double signalling = std::numeric_limits<double>::signaling_NaN();
  EXPECT_TRUE(std::isnan(floorToWhole(signalling)));
  EXPECT_TRUE(std::isnan(floorToWhole(-signalling)));
}

// Every exponent, 1,000 random fractions and signs each, then 40,000 each for
// the exponents where a double has a fraction to drop; NaNs made quiet.
TEST(FloorToWhole, HasTheBitsOfStdFloorForRandomDoublesOfEveryExponent) {
  std::mt19937_64 random(20261221);
  int failures = 0;
  auto check = [&](std::uint64_t exponent) {
    std::uint64_t bits = (random() & 0x800f'ffff'ffff'ffff) | (exponent << 52);
    if (exponent == 0x7ff) bits |= std::uint64_t{1} << 51;
    if (!floorsAlike(std::bit_cast<double>(bits))) ++failures;
  };
  for (std::uint64_t exponent = 0; exponent <= 0x7ff && failures < 10; ++exponent) {
    for (int i = 0; i < 1'000; ++i) check(exponent);
  }
  for (std::uint64_t exponent = 1023 - 2; exponent <= 1023 + 53 && failures < 10; ++exponent) {
    for (int i = 0; i < 40'000; ++i) check(exponent);
  }
}

TEST(TruncateToThousand, FloorsToWholeThousandsTowardMinusInfinity) {
  struct Row {
    double x;
    double expected;
  };
  const Row rows[] = {
      {23'500, 23'000}, {999, 0}, {125'000, 125'000}, {-1'500, -2'000}, {-1'000, -1'000},
      {-0.5, -1'000},   {0, 0},   {999.999, 0},       {1'000, 1'000},   {16'352'999.5, 16'352'000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(describeBase(row.x));
    EXPECT_EQ(truncateToThousand(row.x), row.expected);
  }
}

// A minimum that is not a whole thousand (1,044,000 × 0.2 = 208,800), a
// fixed amount that is no limit and a last fixed amount that is one.
// clang-format off
constexpr RateTier testTable[] = {
    //        upperBound  rate  rateText  minimum  minimumText
    rateRow(   1'044'000, 0.2,  " * 0.2"),
    rateRow(   3'000'000, 0.1,  " * 0.1", 208'800, "    1,044,000. * 0.2"),
    //       upperBound    fixedAmount  isLimit  text
    fixedRow(    5'000'000, 300'000,     false,   "    300,000."),
    fixedRow(kNoUpperBound, 400'000,     true,    "    400,000."),
};
// clang-format on
static_assert(tiersAreConsistent(testTable));

TEST(ApplyRateTiers, ChoosesTheTierEndingAtTheBoundThenTestsTheMinimumThenTruncates) {
  const ItemRow rows[] = {
      {-1'000, -1'000, " * 0.2", false},  // floor(-200), truncated down
      {0, 0, " * 0.2", false},
      {1'044'000, 208'000, " * 0.2", false},               // 208,800 on the bound
      {1'044'001, 208'000, "    1,044,000. * 0.2", true},  // 104,400 raised to 208,800
      {2'087'000, 208'000, "    1,044,000. * 0.2", true},  // 208,700 raised, then truncated
      {2'088'000, 208'000, " * 0.1", false},               // equal to the minimum: kept
      {2'089'000, 208'000, " * 0.1", false},               // 208,900 truncated below it
      {3'000'000, 300'000, " * 0.1", false},
      {3'000'001, 300'000, "    300,000.", false},  // fixed, not a limit
      {5'000'001, 400'000, "    400,000.", true},   // fixed, a limit
      {1e300, 400'000, "    400,000.", true},
  };
  expectItems(rows, [](double base) { return applied(base, testTable); });
}

TEST(ApplyRateTiers, BaseNoBoundHoldsTakesTheLastRow) {
  const ItemResult item = applied(std::numeric_limits<double>::quiet_NaN(), testTable);
  EXPECT_EQ(item.amount, 400'000);
  EXPECT_EQ(item.formulaText, "    400,000.");
  EXPECT_TRUE(item.limitApplied);
}

TEST(ApplyRateTiers, EmptyTableGivesAnEmptyItem) {
  const ItemResult item = applied(5'000'000, {});
  EXPECT_EQ(item.amount, 0);
  EXPECT_EQ(item.formulaText, "");
  EXPECT_FALSE(item.limitApplied);
}

// The compile-time check behind every table refuses the slips of copying one.
constexpr RateTier minimumNotTheTopAmount[] = {
    rateRow(5'000'000, 0.025, " * 0.025"),
    rateRow(kNoUpperBound, 0.019, " * 0.019", 152'000, "    5,000,000. * 0.025"),
};
constexpr RateTier boundsNotRising[] = {
    rateRow(10'000'000, 0.025, " * 0.025"),
    rateRow(5'000'000, 0.019, " * 0.019", 250'000, "    10,000,000. * 0.025"),
    rateRow(kNoUpperBound, 0.01, " * 0.01"),
};
constexpr RateTier lastRowBounded[] = {rateRow(5'000'000, 0.025, " * 0.025")};
constexpr RateTier minimumWithoutText[] = {
    rateRow(5'000'000, 0.025, " * 0.025"),
    rateRow(kNoUpperBound, 0.019, " * 0.019", 125'000, ""),
};
static_assert(!tiersAreConsistent(minimumNotTheTopAmount));
static_assert(!tiersAreConsistent(boundsNotRising));
static_assert(!tiersAreConsistent(lastRowBounded));
static_assert(!tiersAreConsistent(minimumWithoutText));

}  // namespace
