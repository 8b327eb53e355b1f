/*
 * Writes a finished estimate to the console from one constant table of rows. For each row the loop
 * writes the label, then the text from the row's value function, then the text from its mark
 * function, which ends the line. These functions share one signature, so templates over member
 * pointers and hand-written functions can stand in the same table. They only format what estimate
 * already holds, so the calculation must have filled estimate.results before the call.
 */
#include "output/result_screen.h"

#include <string>
#include <string_view>

#include "output/formats.h"
#include "output/result_screen_texts.h"

namespace texts = result_screen_texts;

namespace {

constexpr int kColourValues = 6;
constexpr int kColourItems = 3;
constexpr int kColourTotals = 7;
// Lies outside the colours used here (3, 6 and 7) and is filtered out before setColor.
constexpr int kSameColour = -1;

// The amounts after a row's label, formatted.
using RowValue = std::string (*)(const Estimate&);
// What ends a row after its amounts.
using RowMark = std::string (*)(const Estimate&);

// The field is a template argument, so each instantiation is a plain function that fits RowValue.
template <double CostInputs::*field>
std::string input(const Estimate& e) {
  return formatAmount(e.inputs.*field);
}
template <double CostResults::*field>
std::string total(const Estimate& e) {
  return formatAmount(e.results.*field);
}
template <ItemResult CostResults::*field>
std::string item(const Estimate& e) {
  return formatAmount((e.results.*field).amount);
}
// An item and the 対象額 it was charged on.
template <ItemResult CostResults::*field, double CostResults::*target>
std::string itemOnTarget(const Estimate& e) {
  return formatAmount((e.results.*field).amount) + formatTargetAmount(e.results.*target);
}

std::string projectName(const Estimate& e) { return e.settings.projectName; }
std::string directCost(const Estimate& e) {
  return formatAmount(e.inputs.directCost) + std::string(texts::kSecondaryProducts) +
         formatAmount(e.inputs.secondaryProductsCost);
}
// The letter of the safety table the calculation used, then the item.
std::string safety(const Estimate& e) {
  // Category 1 gives Ａ and any other value Ｂ; both letters have the same width, so the amount
  // keeps its column.
  const std::string_view letter =
      e.results.categories.safety == 1 ? texts::kSafetyA : texts::kSafetyB;
  return std::string(letter) + formatAmount(e.results.safety.amount);
}

template <ItemResult CostResults::*field>
std::string limitMark(const Estimate& e) {
  // Both marks take 8 columns, two blanks and three full-width characters against eight blanks, so
  // the row's length doesn't depend on the limit.
  return std::string((e.results.*field).limitApplied ? texts::kLimitMark : texts::kNoLimitMark);
}
std::string nothing(const Estimate&) { return {}; }
// The cap the calculation applied, if any, then the row's end.
std::string environmentCap(const Estimate& e) {
  std::string mark;
  // The texts carry fixed figures, 350,000,000 at 1.13 % = 3,955,000 and, for category 3, at 1.63
  // % = 5,705,000. Without the cap only the row's end is written.
  if (e.results.environmentCapped) {
    mark = e.results.categories.environment == 3 ? texts::kUrbanEnvironmentCap
                                                 : texts::kEnvironmentCap;
  }
  return mark + std::string(texts::kEnvironmentEnd);
}

struct ResultRow {
  int colour;  // set before the row; kSameColour keeps the one before
  std::string_view label;
  RowValue value;
  // Rows that leave this out end right after their amounts.
  RowMark mark = nothing;
};

using R = CostResults;
using I = CostInputs;

// The screen below its first, empty row, in order.
// clang-format off
constexpr ResultRow kResultRows[] = {
    {kSameColour,   texts::kProjectName,                projectName},
    {kSameColour,   texts::kDirectCost,                 directCost},
    {kColourItems,  texts::kTransport,                  item<&R::transport>},
    {kSameColour,   texts::kBuiltUpTransport,           input<&I::builtUpTransport>},
    {kSameColour,   texts::kPreparation,                item<&R::preparation>},
    {kSameColour,   texts::kBuiltUpPreparation,         input<&I::builtUpPreparation>},
    {kSameColour,   texts::kTechnicalManagement,        item<&R::technicalManagement>},
    {kSameColour,   texts::kBuiltUpTechnicalManagement, input<&I::builtUpTechnicalManagement>},
    {kSameColour,   texts::kTemporaryWorks,             input<&I::temporaryWorksCost>},
    {kSameColour,   texts::kServices,                   input<&I::servicesCost>},
    {kSameColour,   texts::kSiteFacilities,             itemOnTarget<&R::siteFacilities, &R::targetAmount>,
                    limitMark<&R::siteFacilities>},
    {kSameColour,   texts::kWorkerTransport,            item<&R::workerTransport>,
                    limitMark<&R::workerTransport>},
    {kSameColour,   texts::kSafety,                     safety,
                    limitMark<&R::safety>},
    {kSameColour,   texts::kBuiltUpSafety,              input<&I::builtUpSafety>},
    {kSameColour,   texts::kEnvironment,                item<&R::environment>,
                    environmentCap},
    {kSameColour,   texts::kBuiltUpEnvironment,         input<&I::builtUpEnvironment>},
    {kColourTotals, texts::kCommonTemporary,            total<&R::commonTemporaryCost>},
    {kColourItems,  texts::kNetConstruction,            total<&R::netConstructionCost>},
    {kSameColour,   texts::kSiteManagement,             itemOnTarget<&R::siteManagement, &R::siteManagementTarget>,
                    limitMark<&R::siteManagement>},
    {kSameColour,   texts::kConstructionCost,           total<&R::constructionCost>},
    {kSameColour,   texts::kGeneralAdministration,      item<&R::generalAdministration>,
                    limitMark<&R::generalAdministration>},
    {kColourTotals, texts::kConstructionPrice,          total<&R::constructionPrice>},
};
// clang-format on

}  // namespace

// The empty line takes row 1 and the 22 table entries take rows 2 to 23, so adding or removing an
// entry moves the row the cursor is left on.
void showResultScreen(const Estimate& estimate, Console& console) {
  console.setColor(kColourValues);
  console.clearScreen();
  console.writeLine("");
  for (const ResultRow& row : kResultRows) {
    // A colour holds until a later row changes it: the one set at the transport row lasts through
    // the built-up environment row. The last entry sets 7, the colour left set on return.
    if (row.colour != kSameColour) console.setColor(row.colour);
    console.writeText(row.label);
    console.writeText(row.value(estimate));
    console.writeLine(row.mark(estimate));
  }
}
