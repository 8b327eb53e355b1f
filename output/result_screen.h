#pragma once

#include "calc/estimate.h"
#include "platform/terminal/console.h"

// Writes the result screen, rows 1 to 23, and leaves the cursor at the start
// of row 24 with colour 7 set.
void showResultScreen(const Estimate& estimate, Console& console);
