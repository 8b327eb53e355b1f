#pragma once

#include "app/print_options.h"
#include "calc/estimate.h"
#include "platform/console.h"
#include "platform/paper_size.h"
#include "platform/printer.h"

// The paper a report is laid out for: A4 landscape when paperLayout is 2,
// B4 portrait for every other value.
PaperSize reportPaper(const PrintOptions& options);

// Shows the printing notice and sends the whole report, ended by a form
// feed line, to the printer. Returns with the notice on the screen and
// colour 3 set.
void printReport(const Estimate& estimate, const PrintOptions& options, Console& console,
                 Printer& printer);
