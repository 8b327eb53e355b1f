// One printed report, as the screens' printing step and `keihi print` both
// make it: the layout from the dialogue's answers, the paper set in the
// printer, the report, and the status line that says where it went.
#pragma once

#include <string>

#include "app/print_options.h"
#include "calc/estimate.h"
#include "platform/printing/printer.h"

// Prints the report of a calculated estimate and returns the printer's
// status line for it.
std::string printOneReport(const Estimate& estimate, const PrintOptions& options, Printer& printer);
