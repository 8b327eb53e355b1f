// keihi print: the report of each estimate without the screens.
#pragma once

#include "app/command_line.h"

// Returns the exit status: 0 every report written, 1 an estimate was
// refused or a report could not be written, 2 a file could not be read.
int runPrintCommand(const CommandLine& line);
