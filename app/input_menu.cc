#include "app/input_menu.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/answer.h"
#include "app/input_menu_texts.h"
#include "calc/calculation.h"
#include "estimate_file/field_rules.h"
#include "output/formats.h"
#include "platform/text/sjis.h"

namespace {

using namespace input_menu_texts;

constexpr int kMenuColour = 3;
constexpr int kCommandPromptColour = 6;
constexpr int kEntryColour = 7;
constexpr int kWarningColour = 20;  // red, blinking

// An amount item of the menu: its commands, its label (also the prompt of
// its entry) and its field.
struct AmountItem {
  std::string_view number;
  std::string_view word;
  std::string_view label;
  double CostInputs::*field;
};

constexpr std::array<AmountItem, 9> kAmountItems{{
    {"2", kDirectCostWord, kDirectCostLabel, &CostInputs::directCost},
    {"3", kSecondaryProductsWord, kSecondaryProductsLabel, &CostInputs::secondaryProductsCost},
    {"4", kBuiltUpTransportWord, kBuiltUpTransportLabel, &CostInputs::builtUpTransport},
    {"5", kBuiltUpPreparationWord, kBuiltUpPreparationLabel, &CostInputs::builtUpPreparation},
    {"6", kBuiltUpTechnicalManagementWord, kBuiltUpTechnicalManagementLabel,
     &CostInputs::builtUpTechnicalManagement},
    {"7", kTemporaryWorksWord, kTemporaryWorksLabel, &CostInputs::temporaryWorksCost},
    {"8", kServicesWord, kServicesLabel, &CostInputs::servicesCost},
    {"9", kBuiltUpSafetyWord, kBuiltUpSafetyLabel, &CostInputs::builtUpSafety},
    {"10", kBuiltUpEnvironmentWord, kBuiltUpEnvironmentLabel, &CostInputs::builtUpEnvironment},
}};

// Key 1 requests the calculation, keys 2 to 10 open the amount entries.
constexpr std::array<std::string_view, 10> kKeyTexts{
    kCalculateWord,          kDirectCostWord,         kSecondaryProductsWord,
    kBuiltUpTransportWord,   kBuiltUpPreparationWord, kBuiltUpTechnicalManagementWord,
    kTemporaryWorksWord,     kServicesWord,           kBuiltUpSafetyWord,
    kBuiltUpEnvironmentWord,
};

// The summary row of a category; a value that matches none gives no row.
void writeSummary(std::span<const std::string_view> summaries, float category, Console& console) {
  for (std::size_t option = 1; option <= summaries.size(); ++option) {
    if (category == static_cast<float>(option)) console.writeLine(summaries[option - 1]);
  }
}

std::string separatorRow() {
  std::string row(kSeparatorIndent);
  for (int i = 0; i < kSeparatorRules; ++i) row += kNecSingleRuleGlyph;
  return row;
}

void drawMenu(const Estimate& estimate, Console& console) {
  for (int key = 1; key <= 10; ++key) {
    console.defineKey(key, std::string(kKeyTexts[key - 1]) + "\r");
  }
  console.showKeyLabels(true);
  console.clearScreen();
  console.writeLine("");

  const EstimateSettings& settings = estimate.settings;
  console.writeLine(kHeader);
  console.writeLine("");
  console.writeLine(std::string(kProjectLabel) + settings.projectName);
  console.writeLine("");
  writeSummary(kBaseSummaries, settings.baseCategory, console);
  writeSummary(kTransportSummaries, settings.transportCategory, console);
  writeSummary(kSafetySummaries, settings.safetyCategory, console);
  writeSummary(kEnvironmentSummaries, settings.environmentCategory, console);
  console.writeLine(separatorRow());

  console.writeLine(kCalculateLabel);
  for (const AmountItem& item : kAmountItems) {
    console.writeText(item.label);
    console.writeLine(formatAmount(estimate.inputs.*item.field));
  }
  console.writeLine(kCalculateAgainLabel);
  console.writeLine(kItemZeroRow);
}

}  // namespace

FlowState showInputMenu(Estimate& estimate, Console& console) {
  console.setColor(kMenuColour);
  drawMenu(estimate, console);

  console.setColor(kCommandPromptColour);
  const std::optional<std::string> answer = console.readText(kCommandPrompt);
  if (!answer) return FlowState::End;

  console.setColor(kEntryColour);
  if (isAnyOf(*answer, {"", "B", "b"})) return FlowState::Settings;
  if (isAnyOf(*answer, {"0", "Q", "q"})) return FlowState::End;
  if (isAnyOf(*answer, {"1", "11", kCalculateWord})) {
    console.showKeyLabels(false);
    return FlowState::DirectCostCheck;
  }
  for (const AmountItem& item : kAmountItems) {
    if (!isAnyOf(*answer, {item.number, item.word})) continue;
    // Every number is an amount: zero, negative and fractional ones too.
    const std::optional<double> amount = console.readNumber(item.label, NumberWidth::Double);
    if (!amount) return FlowState::End;
    // The console reads only finite numbers, which the rule takes.
    if (amountRefusal(*amount).empty()) estimate.inputs.*item.field = *amount;
    return FlowState::InputMenu;
  }
  return FlowState::InputMenu;
}

FlowState checkDirectCost(const Estimate& estimate, Console& console) {
  console.setColor(kWarningColour);
  if (directCostMayBeCalculated(estimate.inputs)) return FlowState::Calculation;

  // The message ends in a blank so that the "? " of the acknowledgement
  // follows it on the same row; the number typed is of no use.
  console.writeText(kDirectCostMessage);
  if (!console.readNumber("", NumberWidth::Single)) return FlowState::End;
  return FlowState::InputMenu;
}
