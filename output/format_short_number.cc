// The short number form of the cover sheet's and comparison's rates.

#include <charconv>
#include <cmath>
#include <string>

#include "output/formats.h"

std::string formatShortNumber(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) value = 0;  // no "-0"
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(text, end);
}
