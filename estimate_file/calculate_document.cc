#include "estimate_file/calculate_document.h"

#include "platform/terminal/line_input.h"

std::string_view calculationRefusal(CalculationOutcome outcome) {
  switch (outcome) {
    case CalculationOutcome::Calculated:
      return "";
    case CalculationOutcome::DirectCostBelowLowest:
      return "directCost: 直接工事費が1,000円未満です";
    case CalculationOutcome::NotFinite:
      // The screens' own notice of a calculation that overflowed.
      return kOverflowMessage;
  }
  return "";
}

bool calculateDocument(EstimateDocument& document, std::string* reason) {
  const CalculationOutcome outcome = calculateEstimate(document.estimate);
  if (outcome == CalculationOutcome::Calculated) return true;
  *reason = calculationRefusal(outcome);
  return false;
}
