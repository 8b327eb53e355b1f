// The batch commands' calculation of a document read from a file or a CSV
// row, with the reason of a refusal in the words of the records' errors.
#pragma once

#include "calc/calculation.h"
#include "estimate_file/estimate_document.h"
#include "estimate_file/refusal.h"

// Why an estimate was not calculated: the key and reason (no line); an
// empty reason for CalculationOutcome::Calculated.
Refusal calculationRefusal(CalculationOutcome outcome);

// Calculates the document as the screens do; false with why in *refusal
// (no line: the caller knows it) when the input menu would refuse it (a
// direct cost below 1,000) or a result is not finite, the two cases in
// which the screens show no result.
bool calculateDocument(EstimateDocument& document, Refusal* refusal);
