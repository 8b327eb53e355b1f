/*
 * Compares the text appendNumber adds to a string with a table of exact results: whole values
 * below 2^63 in plain digits, fractions and larger values in shortest form, zero without a sign.
 */
#include "estimate_file/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    // The leading x must survive, which shows that the number is appended and does not replace the
    // string.
    std::string out = "x";
    appendNumber(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.text);
  }
  std::string single;
  // A float keeps its own precision: widened to double first, 1.1f would read 1.100000023841858.
  appendNumber(single, 1.1f);
  EXPECT_EQ(single, "1.1");
}

}  // namespace
