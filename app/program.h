#pragma once

#include "platform/console.h"
#include "platform/printer.h"

// Runs the program loop from Start until End.
void runProgram(Console& console, Printer& printer);
