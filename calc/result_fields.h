// Every field of CostResults but the categories, in the order of
// computation, by its name: the one list that the finiteness check, the
// [results] table, the CSV and JSON records and the tests are drawn from.
// A new result is one row here; a new kind makes every writer's switch fail
// to compile until it is handled.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "calc/estimate.h"

enum class ResultKind {
  Amount,  // yen
  Rate,    // the percent a power formula worked out
  Item,    // an expense item: its amount, formula text and limit flag
  Choice,  // what the calculation chose on the way; the records leave these
           // out, as each item's formula text already shows the choice
};

struct ResultField {
  std::string_view name;   // the field's name in CostResults
  std::string_view label;  // 日本語の項目名, the comment of the [results] table
  ResultKind kind;
  // Exactly the one of the row's kind is set.
  double CostResults::*number;    // Amount, Rate
  ItemResult CostResults::*item;  // Item
  bool CostResults::*choice;      // Choice
  // When set, the row holds a result only while this choice is true (the
  // tax lines need a rate); otherwise the records leave it out, empty or null.
  bool CostResults::*givenWhen = nullptr;
};

namespace result_fields_detail {

using R = CostResults;
using K = ResultKind;

constexpr ResultField number(std::string_view name, std::string_view label, K kind,
                             double R::*member, bool R::*givenWhen = nullptr) {
  return {name, label, kind, member, nullptr, nullptr, givenWhen};
}
constexpr ResultField item(std::string_view name, std::string_view label, ItemResult R::*member) {
  return {name, label, K::Item, nullptr, member, nullptr, nullptr};
}
constexpr ResultField choice(std::string_view name, std::string_view label, bool R::*member) {
  return {name, label, K::Choice, nullptr, nullptr, member, nullptr};
}

// clang-format off
inline constexpr ResultField kResultFields[] = {
    number("transportBase", "共通運搬費の経費対象額", K::Amount, &R::transportBase),
    item("transport", "率による運搬費", &R::transport),
    choice("transportAtFlatRate", "運搬費を定率で計算した", &R::transportAtFlatRate),
    number("transportRatePercent", "運搬費率（%）", K::Rate, &R::transportRatePercent),
    number("expenseBase", "準備費・技術管理費の経費対象額", K::Amount, &R::expenseBase),
    item("preparation", "率による準備費", &R::preparation),
    item("technicalManagement", "技術管理費", &R::technicalManagement),
    choice("technicalManagementAtLimit", "技術管理費を限度額とした", &R::technicalManagementAtLimit),
    number("targetAmount", "営繕損料・労務者輸送費・安全費の対象額", K::Amount, &R::targetAmount),
    item("siteFacilities", "営繕損料", &R::siteFacilities),
    item("workerTransport", "労務者輸送費", &R::workerTransport),
    item("safety", "安全費", &R::safety),
    item("environment", "環境対策費", &R::environment),
    choice("environmentCapped", "環境対策費を上限額とした", &R::environmentCapped),
    number("environmentRatePercent", "環境対策費率（%）", K::Rate, &R::environmentRatePercent),
    number("netConstructionCost", "純工事費", K::Amount, &R::netConstructionCost),
    number("commonTemporaryCost", "共通仮設費", K::Amount, &R::commonTemporaryCost),
    number("siteManagementTarget", "現場管理費の対象額", K::Amount, &R::siteManagementTarget),
    item("siteManagement", "現場管理費", &R::siteManagement),
    number("constructionCost", "工事原価", K::Amount, &R::constructionCost),
    item("generalAdministration", "一般管理費", &R::generalAdministration),
    number("constructionPrice", "工事価格", K::Amount, &R::constructionPrice),
    choice("consumptionTaxCharged", "消費税を計上した", &R::consumptionTaxCharged),
    number("consumptionTax", "消費税相当額", K::Amount, &R::consumptionTax, &R::consumptionTaxCharged),
    number("contractPrice", "請負工事費", K::Amount, &R::contractPrice, &R::consumptionTaxCharged),
};
// clang-format on

// The number of members of an aggregate: the most initialisers it takes.
struct AnyMember {
  template <typename T>
  constexpr operator T() const;  // NOLINT(google-explicit-constructor): deduction only
};
template <typename T, typename... Members>
constexpr std::size_t memberCount() {
  if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
    return memberCount<T, Members..., AnyMember>();
  } else {
    return sizeof...(Members);
  }
}

}  // namespace result_fields_detail

using result_fields_detail::kResultFields;

// The categories are the one member of CostResults without a row: they are
// the settings as read, written out as the settings are.
static_assert(result_fields_detail::memberCount<CostResults>() == std::size(kResultFields) + 1,
              "every member of CostResults but the categories needs its row in kResultFields");

inline constexpr std::size_t kResultFieldCount = std::size(kResultFields);

// The rows of kind Item (each with its limit flag in the records).
inline constexpr std::size_t kResultItemCount = [] {
  std::size_t count = 0;
  for (const ResultField& field : kResultFields) count += field.kind == ResultKind::Item;
  return count;
}();

inline std::span<const ResultField> resultFields() { return kResultFields; }

// Whether a Rate row is a figure of these results: a rate is worked out
// only where its power formula ran (transport above the flat-rate base;
// the environment counted and below the cap), and is none otherwise.
constexpr bool rateApplies(const ResultField& field, const CostResults& results) {
  if (field.number == &CostResults::transportRatePercent) return !results.transportAtFlatRate;
  if (field.number == &CostResults::environmentRatePercent) {
    return results.categories.environment != 1 && !results.environmentCapped;
  }
  return true;
}

// Whether the row holds a result for these results: a rate that applied,
// a tax line only with a rate; the records leave the others empty or null.
inline bool resultFieldGiven(const ResultField& field, const CostResults& results) {
  if (field.givenWhen != nullptr && !(results.*field.givenWhen)) return false;
  return field.kind != ResultKind::Rate || rateApplies(field, results);
}
