// The categories in words, as the input menu lists them and the report
// prints them: four blanks, then the text. Indexed by the category number - 1.
#pragma once

#include <string_view>

namespace category_texts {

inline constexpr std::string_view kBaseSummaries[] = {
    "    経費対象額は直接工事費＋仮設費（運搬費率のみ）",
    "    経費対象額は直接工事費",
    "    経費対象額は直接工事費＋仮設費",
};
inline constexpr std::string_view kTransportSummaries[] = {
    "    共通運搬費の区分　開削工事",
    "    共通運搬費の区分　推進工事（郊外）A",
    "    共通運搬費の区分　推進工事（市街）B",
};
inline constexpr std::string_view kSafetySummaries[] = {
    "    安全費の区分　A",
    "    安全費の区分　B",
};
inline constexpr std::string_view kEnvironmentSummaries[] = {
    "    環境対策費計上しない。",
    "    環境対策費計上する。",
    "    環境対策費（市街地）計上する。",
};

}  // namespace category_texts
