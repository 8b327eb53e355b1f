// The category choices of the settings screen as whole numbers.
#pragma once

// How many choices each category has: the rows of its tables. The settings
// screen, estimate files and CSV accept the whole numbers 1 to these.
inline constexpr int kBaseCategoryCount = 3;       // expense base rules
inline constexpr int kTransportCategoryCount = 3;  // 開削, 推進(郊外), 推進(市街)
inline constexpr int kSafetyCategoryCount = 2;     // tables A and B
inline constexpr int kEnvironmentCategoryCount = 3;

// The whole number 1 to count that a category setting holds. The screens let
// only those values through; anything else (0, 4, 1.5, NaN) counts as 1, so
// every lookup by category stays on a defined row.
constexpr int categoryNumber(float value, int count) {
  for (int number = 1; number <= count; ++number) {
    if (value == static_cast<float>(number)) return number;
  }
  return 1;
}
