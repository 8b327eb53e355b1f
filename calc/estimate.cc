/*
 * Assigns a fresh record, so header, inputs, rate and results go too.
 */
#include "calc/estimate.h"

void resetEstimate(Estimate& estimate) { estimate = Estimate{}; }
