#pragma once

#include "app/estimate_store.h"
#include "platform/printing/printer.h"
#include "platform/terminal/console.h"

// Runs the program loop from Start until End. With a store (keihi FILE) the
// run starts from its estimate and saves every change into it.
void runProgram(Console& console, Printer& printer, EstimateStore* store = nullptr);
