// The calculation step of the program loop.
#pragma once

#include "app/flow_state.h"
#include "calc/estimate.h"
#include "platform/terminal/console.h"

// Calculates (calculateEstimate) and writes the result screen, then returns
// PrintQuestion; a direct cost below the lowest goes back to DirectCostCheck.
// When a result is not finite (absurd amounts) it shows the overflow notice
// instead, waits for Enter and returns InputMenu with every entry kept (End
// when input has ended), so no "inf" or "nan" is ever shown or printed.
FlowState runCalculation(Estimate& estimate, Console& console);
