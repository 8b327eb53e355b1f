/*
 * Builds the comparison of two estimates from a fixed table of figures and the key list of the
 * estimate file. A table row holds a pointer to the member that carries the figure, not its value,
 * so one row reads the same figure from both estimates. compareEstimates walks the table first and
 * the keys second, and the order of each walk is the order of the output. Amounts are read as they
 * stand in the results; no calculation is run here. The wording of revisions is kept here too, and
 * the text output takes its headings from it.
 */
#include "compare/comparison.h"

#include "compare/comparison_text.h"
#include "estimate_file/estimate_keys.h"
#include "platform/text/japanese_date.h"

namespace {

using R = CostResults;
using I = CostInputs;

// Where a figure comes from: an entered amount, a computed total or an item.
struct FigureRow {
  std::string_view name;
  std::string_view label;
  // The row helpers set exactly one of input, total and item and leave the others null. figure
  // depends on this: it takes total without testing it once the other two are null.
  double I::*input = nullptr;
  double R::*total = nullptr;
  ItemResult R::*item = nullptr;
  bool R::*givenWhen = nullptr;  // the tax lines: only with a rate
};

constexpr FigureRow inputRow(std::string_view name, std::string_view label, double I::*field) {
  return {name, label, field, nullptr, nullptr, nullptr};
}
constexpr FigureRow totalRow(std::string_view name, std::string_view label, double R::*field,
                             bool R::*givenWhen = nullptr) {
  return {name, label, nullptr, field, nullptr, givenWhen};
}
constexpr FigureRow itemRow(std::string_view name, std::string_view label, ItemResult R::*field) {
  return {name, label, nullptr, nullptr, field, nullptr};
}

// The figures of the result screen in its order, then the tax lines.
// clang-format off
constexpr FigureRow kFigureRows[] = {
    inputRow("directCost", "直接工事費", &I::directCost),
    inputRow("secondaryProductsCost", "二次製品費", &I::secondaryProductsCost),
    itemRow("transport", "率による運搬費", &R::transport),
    inputRow("builtUpTransport", "積み上げ運搬費", &I::builtUpTransport),
    itemRow("preparation", "率による準備費", &R::preparation),
    inputRow("builtUpPreparation", "積み上げ準備費", &I::builtUpPreparation),
    itemRow("technicalManagement", "技術管理費", &R::technicalManagement),
    inputRow("builtUpTechnicalManagement", "積上技術管理費", &I::builtUpTechnicalManagement),
    inputRow("temporaryWorksCost", "仮設費", &I::temporaryWorksCost),
    inputRow("servicesCost", "役務費", &I::servicesCost),
    itemRow("siteFacilities", "営繕損料", &R::siteFacilities),
    totalRow("targetAmount", "対象額", &R::targetAmount),
    itemRow("workerTransport", "労務者輸送費", &R::workerTransport),
    itemRow("safety", "安全費", &R::safety),
    inputRow("builtUpSafety", "積み上げ安全費", &I::builtUpSafety),
    itemRow("environment", "環境対策費", &R::environment),
    inputRow("builtUpEnvironment", "積上環境対策費", &I::builtUpEnvironment),
    totalRow("commonTemporaryCost", "共通仮設費", &R::commonTemporaryCost),
    totalRow("netConstructionCost", "純工事費", &R::netConstructionCost),
    itemRow("siteManagement", "現場管理費", &R::siteManagement),
    totalRow("siteManagementTarget", "現場管理費の対象額", &R::siteManagementTarget),
    totalRow("constructionCost", "工事原価", &R::constructionCost),
    itemRow("generalAdministration", "一般管理費", &R::generalAdministration),
    totalRow("constructionPrice", "工事価格", &R::constructionPrice),
    totalRow("consumptionTax", "消費税相当額", &R::consumptionTax, &R::consumptionTaxCharged),
    totalRow("contractPrice", "請負工事費", &R::contractPrice, &R::consumptionTaxCharged),
};
// clang-format on

std::optional<double> figure(const FigureRow& row, const Estimate& e) {
  if (row.input) return e.inputs.*row.input;
  if (row.item) return (e.results.*row.item).amount;
  // A tax line without a rate gives no value instead of 0. If only the estimate after has a rate,
  // the line shows an amount after, nothing before, and no difference.
  if (row.givenWhen && !(e.results.*row.givenWhen)) return std::nullopt;
  return e.results.*row.total;
}

// Entered amounts and totals carry no limit flag and answer false. The null test must stay first,
// as item is null in those rows.
bool atLimit(const FigureRow& row, const Estimate& e) {
  return row.item != nullptr && (e.results.*row.item).limitApplied;
}

std::string shownValue(const EstimateDocument& d, const EstimateKey& key) {
  // Unset keys leave here, so the number and date look-ups below run only for a key that has a
  // value. The empty text is worded as （なし） by the text output.
  if (!keyGiven(d, key)) return {};
  switch (key.kind) {
    case ValueKind::Amount:
      return comparisonAmount(keyNumber(d, key));
    case ValueKind::Date: {
      const CalendarDate& date = keyDate(d, key);
      return formatJapaneseDate(date.year, date.month, date.day);
    }
    case ValueKind::Revision:
      return revisionName(static_cast<int>(keyNumber(d, key)));
    default:
      return keyValueText(d, key);
  }
}

}  // namespace

// Both sources are copied into strings, so the caller's views need to last only for the call. The
// names and labels of the figures stay views, which is sound because they point to literals in
// kFigureRows.
Comparison compareEstimates(std::string_view beforeSource, const EstimateDocument& before,
                            std::string_view afterSource, const EstimateDocument& after) {
  Comparison comparison;
  comparison.beforeSource = beforeSource;
  comparison.afterSource = afterSource;
  comparison.beforeRevision = before.estimate.header.revision;
  comparison.afterRevision = after.estimate.header.revision;
  // Each row gives a figure, also when the two amounts are equal; only the inputs below are cut
  // down to those that differ.
  for (const FigureRow& row : kFigureRows) {
    comparison.figures.push_back({row.name, row.label, figure(row, before.estimate),
                                  figure(row, after.estimate), row.item != nullptr,
                                  atLimit(row, before.estimate), atLimit(row, after.estimate)});
  }
  for (const EstimateKey& key : estimateKeys()) {
    // The print answers are no part of the estimate.
    if (key.kind == ValueKind::Paper || key.kind == ValueKind::Margin) continue;
    if (sameKeyValue(before, after, key)) continue;
    // Both forms of each value are kept: the records write the file's own text, the printed table
    // the shown one.
    comparison.inputs.push_back({key.name, key.label, keyValueText(before, key),
                                 keyValueText(after, key), shownValue(before, key),
                                 shownValue(after, key)});
  }
  return comparison;
}

std::string_view beforeHeading(const Comparison& comparison) {
  // An estimate without a revision counts as 0 and is headed 当初, although revisionName gives it no
  // name.
  return comparison.beforeRevision.value_or(0) >= 1 ? "前回" : "当初";
}

std::string revisionName(const std::optional<int>& revision) {
  // The empty name tells the text output to leave out the brackets as well.
  if (!revision) return {};
  if (*revision == 0) return "当初";
  return "第" + std::to_string(*revision) + "回変更";
}
