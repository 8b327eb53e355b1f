#include "output/result_screen.h"

#include <string_view>

#include "calc/category.h"
#include "output/formats.h"
#include "output/result_screen_texts.h"

namespace texts = result_screen_texts;

namespace {

// The environmental cost stops growing at this direct cost.
constexpr double kEnvironmentCapDirectCost = 350'000'000;

constexpr int kColourValues = 6;
constexpr int kColourItems = 3;
constexpr int kColourTotals = 7;

std::string_view limitMark(const ItemResult& item) {
  return item.limitApplied ? texts::kLimitMark : texts::kNoLimitMark;
}

// The letter of the safety table the calculation used.
std::string_view safetyLetter(float category) {
  return categoryNumber(category, 2) == 1 ? texts::kSafetyA : texts::kSafetyB;
}

// Never a null view: consoles hand the text to C stdio as it is.
std::string_view environmentCap(const Estimate& estimate) {
  if (estimate.inputs.directCost < kEnvironmentCapDirectCost) return "";
  switch (categoryNumber(estimate.settings.environmentCategory, 3)) {
    case 2:
      return texts::kEnvironmentCap;
    case 3:
      return texts::kUrbanEnvironmentCap;
    default:
      return "";
  }
}

// A label and one amount: the plainest row.
void amountRow(Console& console, std::string_view label, double value) {
  console.writeText(label);
  console.writeLine(formatAmount(value));
}

}  // namespace

void showResultScreen(const Estimate& estimate, Console& console) {
  const EstimateSettings& settings = estimate.settings;
  const CostInputs& in = estimate.inputs;
  const CostResults& out = estimate.results;

  console.setColor(kColourValues);
  console.clearScreen();
  console.writeLine("");

  console.writeText(texts::kProjectName);
  console.writeLine(settings.projectName);
  console.writeText(texts::kDirectCost);
  console.writeText(formatAmount(in.directCost));
  console.writeText(texts::kSecondaryProducts);
  console.writeLine(formatAmount(in.secondaryProductsCost));

  console.setColor(kColourItems);
  amountRow(console, texts::kTransport, out.transport.amount);
  amountRow(console, texts::kBuiltUpTransport, in.builtUpTransport);
  amountRow(console, texts::kPreparation, out.preparation.amount);
  amountRow(console, texts::kBuiltUpPreparation, in.builtUpPreparation);
  amountRow(console, texts::kTechnicalManagement, out.technicalManagement.amount);
  amountRow(console, texts::kBuiltUpTechnicalManagement, in.builtUpTechnicalManagement);
  amountRow(console, texts::kTemporaryWorks, in.temporaryWorksCost);
  amountRow(console, texts::kServices, in.servicesCost);

  console.writeText(texts::kSiteFacilities);
  console.writeText(formatAmount(out.siteFacilities.amount));
  console.writeText(formatTargetAmount(out.targetAmount));
  console.writeLine(limitMark(out.siteFacilities));

  console.writeText(texts::kWorkerTransport);
  console.writeText(formatAmount(out.workerTransport.amount));
  console.writeLine(limitMark(out.workerTransport));

  console.writeText(texts::kSafety);
  console.writeText(safetyLetter(settings.safetyCategory));
  console.writeText(formatAmount(out.safety.amount));
  console.writeLine(limitMark(out.safety));
  amountRow(console, texts::kBuiltUpSafety, in.builtUpSafety);

  console.writeText(texts::kEnvironment);
  console.writeText(formatAmount(out.environment.amount));
  console.writeText(environmentCap(estimate));
  console.writeLine(texts::kEnvironmentEnd);
  amountRow(console, texts::kBuiltUpEnvironment, in.builtUpEnvironment);

  console.setColor(kColourTotals);
  amountRow(console, texts::kCommonTemporary, out.commonTemporaryCost);

  console.setColor(kColourItems);
  amountRow(console, texts::kNetConstruction, out.netConstructionCost);
  console.writeText(texts::kSiteManagement);
  console.writeText(formatAmount(out.siteManagement.amount));
  console.writeText(formatTargetAmount(out.siteManagementTarget));
  console.writeLine(limitMark(out.siteManagement));
  amountRow(console, texts::kConstructionCost, out.constructionCost);
  console.writeText(texts::kGeneralAdministration);
  console.writeText(formatAmount(out.generalAdministration.amount));
  console.writeLine(limitMark(out.generalAdministration));

  console.setColor(kColourTotals);
  amountRow(console, texts::kConstructionPrice, out.constructionPrice);
}
