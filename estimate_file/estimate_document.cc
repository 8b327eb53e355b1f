/*
 * Resets the estimate through resetEstimate and both print answers to 1.
 */
#include "estimate_file/estimate_document.h"

void resetEstimateDocument(EstimateDocument& document) {
  resetEstimate(document.estimate);
  document.paperLayout = 1;
  document.topMargin = 1;
}
