// The decimal digits the number formats work on: a double taken to its
// nearest decimal of 16 significant digits, then rounded in decimal, so a
// value such as 2.675 (just below it in binary) counts as exactly 2.675.
#pragma once

#include <string>

struct DecimalDigits {
  bool negative = false;  // below zero; stays set when rounding reaches zero
  std::string digits;     // significant digits without leading or trailing zeros; empty for zero
  int pointPos = 0;       // value = 0.digits × 10^pointPos
};

// The nearest decimal of 16 significant digits of a finite value. Zero,
// also -0.0, is not below zero.
DecimalDigits toDecimalDigits(double value);

// Keeps the first `keep` significant digits (keep may be zero, negative or
// past the last digit), a half going away from zero.
DecimalDigits roundToDigits(DecimalDigits decimal, int keep);

// The digit at `index` counted from the first significant one; '0' outside them.
char digitAt(const DecimalDigits& decimal, int index);

// "+02", "-07", "+288": the sign and at least two digits of an exponent.
std::string exponentText(int exponent);
