// The batch commands' calculation of a document read from a file or a CSV
// row, with the reason of a refusal in the words of the records' errors.
#pragma once

#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "estimate_file/estimate_document.h"

// Why an estimate was not calculated; empty for CalculationOutcome::Calculated.
std::string_view calculationRefusal(CalculationOutcome outcome);

// Calculates the document as the screens do; false with the reason when
// the input menu would refuse it (a direct cost below 1,000) or a result is
// not finite, the two cases in which the screens show no result.
bool calculateDocument(EstimateDocument& document, std::string* reason);
