// keihi compare BEFORE AFTER: the 変更 comparison of two estimates.
#pragma once

#include "app/command_line.h"

// Runs the command; returns the exit status.
int runCompareCommand(const CommandLine& line);
