// The only ways numbers are written: four fixed-width field formats and the
// plain number form. Each is a pure function that never fails.
#pragma once

#include <string>

// "  #############,." : 17 columns, whole yen with thousands separators.
std::string formatAmount(double value);
// "  対象額 = #############,." : 26 columns, the labelled amount.
std::string formatTargetAmount(double value);
// " ##.##" : the transport rate in percent.
std::string formatPercent2(double value);
// "###.##" : the environment rate in percent.
std::string formatPercent3(double value);
// Sign place, at most 7 significant digits, one trailing space (" 1 ").
std::string formatPlainNumber(float value);
// The shortest fixed-point decimal that reads back to the value: "10", "8.5"
// (the tax rate; no field width).
std::string formatShortNumber(double value);
