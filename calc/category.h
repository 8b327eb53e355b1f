// The category choices of the settings screen as whole numbers.
#pragma once

// The whole number 1 to count that a category setting holds. The screens let
// only those values through; anything else (0, 4, 1.5, NaN) counts as 1, so
// every lookup by category stays on a defined row.
constexpr int categoryNumber(float value, int count) {
  for (int number = 1; number <= count; ++number) {
    if (value == static_cast<float>(number)) return number;
  }
  return 1;
}
