#include "app/program.h"

// Placeholder until the program loop lands.
void runProgram(Console& /*console*/, Printer& /*printer*/) {}
