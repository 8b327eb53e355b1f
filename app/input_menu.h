// The input menu: the chosen categories in words, the nine amounts with
// their values, their entries and the request for the calculation.
#pragma once

#include "app/flow_state.h"
#include "calc/estimate.h"
#include "platform/terminal/console.h"

// Draws the menu, reads one command and carries it out. Returns InputMenu
// after an amount entry or no command, Settings after the back command (the
// empty answer too), DirectCostCheck after a calculate command and End after
// the quit command or when input has ended.
FlowState showInputMenu(Estimate& estimate, Console& console);

// Returns Calculation when the direct cost may be calculated (at least
// kLowestDirectCost); otherwise shows the blinking message, waits for the
// acknowledgement and returns InputMenu (End when input has ended).
FlowState checkDirectCost(const Estimate& estimate, Console& console);
