// The headings of the columns that keihi calc's records add to the input
// keys: where each estimate came from, every result, and each item's limit
// flag beside its amount; by name (the default) or by Japanese label.
#pragma once

#include <string_view>

inline constexpr std::string_view kSourceName = "source";
inline constexpr std::string_view kSourceLabel = "入力元";
inline constexpr std::string_view kLimitNameSuffix = "LimitApplied";
inline constexpr std::string_view kLimitLabelSuffix = "限度額適用";

// Whether a column heading names one of those columns, by name or label:
// a reader of the records takes no input from them.
bool isResultHeading(std::string_view heading);
