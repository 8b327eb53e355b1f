// keihi calc: the results of each estimate on standard output, no screens.
#pragma once

#include "app/command_line.h"

// Returns the exit status: 0 every estimate computed, 1 some were not (or
// standard output failed), 2 a file could not be read.
int runCalcCommand(const CommandLine& line);
