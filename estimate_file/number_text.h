// Numbers as the estimate file and the CSV records write them: the shortest
// text that reads back to the same double (std::to_chars, never the locale),
// whole values without a decimal point.
#pragma once

#include <string>

// Appends the shortest round-trip form of value; a whole value within the
// 64-bit integer range as plain digits, "inf", "-inf" and "nan" for the
// others.
void appendNumber(std::string& out, double value);

// Appends a single-precision value the same way (the categories, paper and
// margin keep their float value).
void appendNumber(std::string& out, float value);
