#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(NumberTextTest, ShortestRoundTripFormsWholeValuesWithoutPoint) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {12000000, "12000000"},
      {-1500, "-1500"},
      {7, "7"},
      {-9, "-9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {101, "101"},
      {1234567890123456768.0, "1234567890123456768"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {9007199254740993.0, "9007199254740992"},
      {9223372036854774784.0, "9223372036854774784"},  // largest double below 2^63
      {9223372036854775808.0, "9.223372036854776e+18"},
      {1e20, "1e+20"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    appendNumber(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.text);
  }
  std::string single;
  appendNumber(single, 1.1f);
  EXPECT_EQ(single, "1.1");
}

// The text the header promises, made the plain way: 0 for either zero,
// std::to_chars of the integer for a whole value below 2^63 in magnitude,
// the shortest form otherwise (scientific beyond 2^63).
template <typename Number>
std::string expectedText(Number value) {
  char buffer[64];
  if (value == 0) return "0";
  char* end = buffer;
  if (std::isfinite(value) && std::fabs(value) < 9223372036854775808.0 &&
      value == std::trunc(value)) {
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value)).ptr;
  } else if (std::isfinite(value) && std::fabs(value) >= 9223372036854775808.0) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  } else {
    end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  }
  return std::string(buffer, end);
}

template <typename Number>
std::string written(Number value) {
  // Filled, so that an end placed past the digits shows as '#'.
  char buffer[kMaxNumberText + 8];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  return std::string(buffer, writeNumber(buffer, value));
}

// Whole values go through a path of their own, in pieces of eight digits
// (every length, every boundary of a piece, zeros inside and at the ends),
// and so do values of one or two decimals: each as std::to_chars writes it.
TEST(NumberTextTest, FastPathsAsToChars) {
  std::vector<double> values = {
      0,
      -0.0,
      1,
      -1,
      9,
      10,
      99,
      100,
      1000,
      99999999,
      100000000,
      100000001,
      1e15,
      -1e15,
      1e16,
      1e16 + 2,
      9999999999999998,
      10000000000000000,
      100000000000000000,
      9007199254740991,
      9007199254740992,
      9007199254740993.0,
      -9007199254740993.0,
      1e18,
      1e21,
      2147483647,
      2147483648.0,
      4294967296.0,
      10203040506070809.0,
      9223372036854774784.0,
      -9223372036854774784.0,
      9223372036854775808.0,
      // -2^63 is whole and converts to INT64_MIN exactly, which also stands
      // for every value out of range: it keeps the exponent of the large.
      -9223372036854775808.0,
      -9223372036854777856.0,
      9.3e18,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      // Twice these is at or beyond 2^63: whole values that the halves
      // cannot take.
      4611686018427387904.0,
      -4611686018427387904.0,
      4611686018427388928.0,
      -4611686018427388928.0,
      0.5,
      -0.5,
      1.5,
      485724.5,
      1873736450.5,
      99999999.5,
      100000000.5,
      -12345678.5,
      4503599627370495.5,  // the largest half below 2^52
      -4503599627370495.5,
      1e-7,
      12000000.75,
      -3.25e4,
  };
  double power = 1;  // 10^0 to 10^18, each exact
  for (int exponent = 0; exponent <= 18; ++exponent, power *= 10) {
    for (const double offset : {-1.0, 0.0, 1.0}) {
      values.push_back(power + offset);
      values.push_back(-(power + offset));
    }
  }
  for (int bit = 0; bit < 63; ++bit) {  // every bit length, each side of its edge
    const double edge = std::ldexp(1.0, bit);
    for (const double value : {edge - 1, edge, edge + 1}) {
      values.push_back(value);
      values.push_back(-value);
    }
  }
  // Each side of every multiple of 10^4 below 10^8, where a quotient found
  // by a multiplication would first go wrong.
  for (int high = 1; high <= 10000; ++high) {
    values.push_back(high * 10000.0 - 1);
    values.push_back(high * 10000.0);
  }
  std::mt19937_64 random(15);
  for (int i = 0; i < 100000; ++i) {
    const int digits = static_cast<int>(random() % 19);
    auto whole = static_cast<std::int64_t>(random() %
                                           static_cast<std::uint64_t>(std::pow(10.0, digits + 1)));
    if (random() % 2) whole = -whole;
    values.push_back(static_cast<double>(whole));
    values.push_back(static_cast<double>(whole) / 8);  // an eighth: a short fraction
    values.push_back(std::ldexp(static_cast<double>(random() % (1ULL << 53)),
                                static_cast<int>(random() % 80) - 40));
  }
  for (int i = 0; i < 100000; ++i) {
    // One or two decimals, as half yen and percentages have them, and the
    // doubles on either side of such a value.
    const int digits = static_cast<int>(random() % 18);
    const auto scaled =
        static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits + 1)));
    for (const double scale : {10.0, 100.0}) {
      const double value = (random() % 2 ? -scaled : scaled) / scale;
      values.push_back(value);
      values.push_back(std::nextafter(value, 0.0));
      values.push_back(std::nextafter(value, value * 2));
    }
  }
  for (const double edge : {0.01, 0.05, 0.1, 0.005, 0.015, 0.995, 9.995, 99.99, 1.1, 2.23,
                            35184372088832.0, 35184372088831.5, 35184372088831.99, 35184372088832.5,
                            35184372088833.25, 17592186044415.75, 70368744177663.5}) {
    values.push_back(edge);
    values.push_back(-edge);
  }
  for (const double value : values) {
    const std::string expected = expectedText(value);
    EXPECT_EQ(written(value), expected) << std::to_string(value);
    // The rates' way: the same text for every value, not only theirs.
    char buffer[kMaxNumberText + 8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(std::string(buffer, writeNumberOfFewDecimals(buffer, value)), expected)
        << std::to_string(value);
  }
  for (const float value : {0.0F,
                            -0.0F,
                            1.0F,
                            2.0F,
                            3.0F,
                            1.5F,
                            16777216.0F,
                            16777217.0F,
                            -5.0F,
                            1e10F,
                            1e19F,
                            1.3333334F,
                            -9223372036854775808.0F,
                            -1e19F,
                            0.25F,
                            0.5F,
                            -0.5F,
                            2.5F,
                            8388607.5F,
                            -8388607.5F,
                            4611686018427387904.0F,
                            -4611686018427387904.0F,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(written(value), expectedText(value)) << value;
  }
}

}  // namespace
