#pragma once

#include "app/print_options.h"
#include "calc/estimate.h"
#include "platform/console.h"
#include "platform/printer.h"

// Shows the printing notice and sends the whole report, ended by a form
// feed line, to the printer. Returns with the notice on the screen and
// colour 3 set.
void printReport(const Estimate& estimate, const PrintOptions& options, Console& console,
                 Printer& printer);
