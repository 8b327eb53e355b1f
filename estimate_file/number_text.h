// Numbers as the estimate file and the CSV records write them: the shortest
// text that reads back to the same double (std::to_chars, never the locale),
// whole values without a decimal point.
#pragma once

#include <string>

// Room enough for any number written below ("-1.7976931348623157e+308"),
// and for the fixed-size copy of whole numbers.
inline constexpr int kMaxNumberText = 32;

// Writes the shortest round-trip form of value at `at` and returns the end:
// a whole value within the 64-bit integer range as plain digits, "inf",
// "-inf" and "nan" for the others. REQUIRES: kMaxNumberText bytes of room.
char* writeNumber(char* at, double value);

// A single-precision value the same way (the categories, paper and margin
// keep their float value).
char* writeNumber(char* at, float value);

// The same, appended to out.
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, float value);
