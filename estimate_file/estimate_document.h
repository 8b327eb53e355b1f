// What an estimate file holds: the estimate's settings and inputs and the
// print dialogue's last answers. The results are never read from a file;
// they are computed again wherever they are shown or written.
#pragma once

#include "calc/estimate.h"

struct EstimateDocument {
  Estimate estimate;
  // The print dialogue's answers. A run that has not printed yet has none:
  // the file then holds these defaults, B4 portrait and a margin of 1.
  float paperLayout = 1;  // 1 B4 portrait, 2 A4 landscape (any value in [1, 2])
  float topMargin = 1;    // 1 to 5
};

// The start-up document: resetEstimate's estimate and the default print answers.
void resetEstimateDocument(EstimateDocument& document);
