/*
 * Runs the calculation on a document and turns an outcome without a result into a refusal with its
 * key and reason.
 */
#include "estimate_file/calculate_document.h"

#include "platform/terminal/line_input.h"

Refusal calculationRefusal(CalculationOutcome outcome) {
  switch (outcome) {
    case CalculationOutcome::Calculated:
      return {};
    case CalculationOutcome::DirectCostBelowLowest:
      return {0, "directCost", "直接工事費が1,000円未満です"};
    case CalculationOutcome::NotFinite:
      // The screens' own notice of a calculation that overflowed.
      return {0, "", std::string(kOverflowMessage)};
  }
  // An outcome that no case names gets an empty reason, the same as Calculated.
  return {};
}

bool calculateDocument(EstimateDocument& document, Refusal* refusal) {
  const CalculationOutcome outcome = calculateEstimate(document.estimate);
  if (outcome == CalculationOutcome::Calculated) return true;
  *refusal = calculationRefusal(outcome);
  return false;
}
