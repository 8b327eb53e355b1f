#include "output/formats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "platform/text/sjis.h"

namespace {

struct FieldRow {
  double value;
  const char* expected;  // the whole output
};

void expectRows(std::string (*format)(double), const FieldRow* begin, const FieldRow* end) {
  for (const FieldRow* row = begin; row != end; ++row) {
    SCOPED_TRACE(testing::Message() << "value " << std::fixed << row->value);
    EXPECT_EQ(format(row->value), row->expected);
  }
}

template <std::size_t N>
void expectRows(std::string (*format)(double), const FieldRow (&rows)[N]) {
  expectRows(format, rows, rows + N);
}

// Two spaces in front, then the 15-column field.
TEST(FormatAmount, WholeYenRightAlignedWithSeparators) {
  const FieldRow rows[] = {
      {0, "               0."},           {0.4, "               0."},
      {0.5, "               1."},         {999, "             999."},
      {999.5, "           1,000."},       {1000, "           1,000."},
      {12345000, "      12,345,000."},    {1234567.5, "       1,234,568."},
      {-1, "              -1."},          {-0.4, "              -0."},
      {-0.5, "              -1."},        {-5000, "          -5,000."},
      {99999999999, "  99,999,999,999."}, {-9999999999, "  -9,999,999,999."},
  };
  expectRows(formatAmount, rows);
}

TEST(FormatAmount, RoundsTheDecimalOfSixteenDigitsHalfAwayFromZero) {
  const FieldRow rows[] = {
      {2.5, "               3."},  // a half goes up, not to even
      {-2.5, "              -3."},
      {0.49999999999999994, "               0."},  // 16 digits: 0.4999999999999999
      {1e-300, "               0."},
      {-1e-300, "              -0."},  // below zero, so the sign stays
      {-0.0, "               0."},     // negative zero is not below zero
      {0.1 + 0.2, "               0."},
      // One step below 1,234,567.5 in binary, but 1234567.500000000 in 16 digits.
      {1234567.4999999998, "       1,234,568."},
  };
  expectRows(formatAmount, rows);
}

// One to four places too many: "%" and the whole number, no spaces.
TEST(FormatAmount, OverflowByOneToFourPlacesShowsTheWholeNumber) {
  const FieldRow rows[] = {
      {100000000000, "  %100,000,000,000."},      {99999999999.5, "  %100,000,000,000."},
      {-99999999999, "  %-99,999,999,999."},      {-10000000000, "  %-10,000,000,000."},
      {1000000000000, "  %1,000,000,000,000."},   {10000000000000, "  %10,000,000,000,000."},
      {99999999999999, "  %99,999,999,999,999."}, {-9999999999999, "  %-9,999,999,999,999."},
  };
  expectRows(formatAmount, rows);
}

// More than four places too many: "%", sign place, 13 digits, point, D and
// the exponent, the digits rounded to 13 significant ones.
TEST(FormatAmount, FurtherOverflowUsesTheExponentForm) {
  const FieldRow rows[] = {
      {123456789012345, "  % 1234567890123.D+02"},
      {100000000000000, "  % 1000000000000.D+02"},
      {99999999999999.5, "  % 1000000000000.D+02"},
      {123456789012355, "  % 1234567890124.D+02"},  // a half of the last digit goes up
      {-10000000000000, "  %-1000000000000.D+01"},
      {-99999999999999, "  %-1000000000000.D+02"},  // the carry moves the exponent
      {-123456789012345678.0, "  %-1234567890123.D+05"},
      {1e288, "  % 1000000000000.D+276"},  // an exponent of three digits keeps them all
      {-1e288, "  %-1000000000000.D+276"},
      {DBL_MAX, "  % 1797693134862.D+296"},
  };
  expectRows(formatAmount, rows);
}

// A large value with a fraction is rounded once to the 13 digits: rounding it
// to whole yen first would turn ...049.5 into ...050 and the digits into ...001.
TEST(FormatAmount, ExponentFormRoundsAFractionOnceWithTheDigits) {
  EXPECT_EQ(formatAmount(100000000000049.5), "  % 1000000000000.D+02");
  EXPECT_EQ(formatAmount(100000000000050.5), "  % 1000000000001.D+02");
}

TEST(FormatAmount, EveryValueThatFitsIsSeventeenColumns) {
  double value = 1;
  for (int step = 0; step < 20; ++step, value = value * 3.7 + 0.5) {
    SCOPED_TRACE(value);
    EXPECT_EQ(sjisWidth(formatAmount(value)), 17);
    EXPECT_EQ(sjisWidth(formatAmount(-value / 10)), 17);
  }
}

TEST(FormatTargetAmount, IsTheAmountFieldBehindItsLabel) {
  const FieldRow rows[] = {
      {25000000, "  対象額 =     25,000,000."},
      {0.4, "  対象額 =              0."},
      {99999999999, "  対象額 = 99,999,999,999."},
      {100000000000, "  対象額 = %100,000,000,000."},
      {123456789012345, "  対象額 = % 1234567890123.D+02"},
  };
  expectRows(formatTargetAmount, rows);
  EXPECT_EQ(sjisWidth(formatTargetAmount(25000000)), 26);
  for (double value : {0.0, -3.0, 1234.5, 99999999999.0, -9999999999.0, 1e300}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(formatTargetAmount(value), "  対象額 = " + formatAmount(value).substr(2));
  }
}

struct PercentRow {
  double value;
  const char* percent2;
  const char* percent3;
};

TEST(FormatPercent, TwoDecimalsInNarrowFields) {
  const PercentRow rows[] = {
      {0, "  0.00", "  0.00"},
      {0.4, "  0.40", "  0.40"},
      {1.125, "  1.13", "  1.13"},  // a half goes up, not to even
      {2.675, "  2.68", "  2.68"},  // counts as exactly 2.675, not its binary value
      {1.005, "  1.01", "  1.01"},
      {22.22, " 22.22", " 22.22"},
      {99.99, " 99.99", " 99.99"},
      {99.995, " %100.00", "100.00"},
      {-1.5, " -1.50", " -1.50"},
      {-0.004, " -0.00", " -0.00"},
      {-9.99, " -9.99", " -9.99"},
      {-10, " %-10.00", "-10.00"},
      {-99.99, " %-99.99", "-99.99"},
      {999.99, " %999.99", "999.99"},
      {-100, " %-100.00", "%-100.00"},
      {1234.5, " %1234.50", "%1234.50"},
      {999999.994, " %999999.99", "%999999.99"},
      {-99999, " %-99999.00", "%-99999.00"},
      {9999999, " % 1.00D+07", "%9999999.00"},
  };
  for (const PercentRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "value " << row.value);
    EXPECT_EQ(formatPercent2(row.value), row.percent2);
    EXPECT_EQ(formatPercent3(row.value), row.percent3);
  }
}

// The exponent form keeps P - 1 digits before the point: one for " ##.##",
// two for "###.##"; the digits are the value rounded to that many
// significant digits, so the decimals stay zeros.
TEST(FormatPercent, FurtherOverflowUsesTheExponentForm) {
  const PercentRow rows[] = {
      {1000000, " % 1.00D+06", "%1000000.00"},     {1500000, " % 2.00D+06", "%1500000.00"},
      {1234567.891, " % 1.00D+06", "%1234567.89"}, {-100000, " %-1.00D+05", "%-100000.00"},
      {10000000, " % 1.00D+07", "% 10.00D+06"},    {-1000000, " %-1.00D+06", "%-10.00D+05"},
      {1e288, " % 1.00D+288", "% 10.00D+287"},
  };
  for (const PercentRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "value " << row.value);
    EXPECT_EQ(formatPercent2(row.value), row.percent2);
    EXPECT_EQ(formatPercent3(row.value), row.percent3);
  }
}

// Never shown by the program, but every double gives a text in the shape of
// an overflow behind the format's prefix.
TEST(FormatField, InfinityAndNanGiveAnOverflowText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(formatAmount(inf), "  % INF");
  EXPECT_EQ(formatAmount(-inf), "  %-INF");
  EXPECT_EQ(formatAmount(nan), "  % NAN");
  EXPECT_EQ(formatTargetAmount(-nan), "  対象額 = % NAN");
  EXPECT_EQ(formatPercent2(inf), " % INF");
  EXPECT_EQ(formatPercent3(-inf), "%-INF");
}

struct PlainRow {
  float value;
  const char* expected;
};

TEST(FormatPlainNumber, SignPlaceSevenDigitsAndOneSpace) {
  const PlainRow rows[] = {
      {1, " 1 "},
      {3, " 3 "},
      {-1, "-1 "},
      {1.5f, " 1.5 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {0, " 0 "},
      {-0.0f, " 0 "},
      {0.1f, " .1 "},  // its 16 digits 0.1000000014901161 give 0.1
      {123.456f, " 123.456 "},
      {0.3333333f, " .3333333 "},
      {9999999, " 9999999 "},
      {1e-7f, " .0000001 "},
      {12345678, " 1.234568E+07 "},
      {10000000, " 1E+07 "},
      {1.5e-7f, " 1.5E-07 "},
      {16777215, " 1.677722E+07 "},  // 16777215 has a half in its eighth digit
      {-16777215, "-1.677722E+07 "},
      {1.99999988f, " 2 "},  // rounding carries into a new digit
      {FLT_MAX, " 3.402823E+38 "},
      {-FLT_MAX, "-3.402823E+38 "},
      {FLT_TRUE_MIN, " 1.401298E-45 "},
  };
  for (const PlainRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "value " << row.value);
    EXPECT_EQ(formatPlainNumber(row.value), row.expected);
  }
}

TEST(FormatPlainNumber, InfinityAndNanGiveAText) {
  EXPECT_EQ(formatPlainNumber(std::numeric_limits<float>::infinity()), " INF ");
  EXPECT_EQ(formatPlainNumber(-std::numeric_limits<float>::infinity()), "-INF ");
  EXPECT_EQ(formatPlainNumber(std::numeric_limits<float>::quiet_NaN()), " NAN ");
}

}  // namespace
