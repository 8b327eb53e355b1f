// The choice of console at start-up.
#pragma once

#include <memory>

#include "platform/terminal/console.h"

// The terminal console when standard input and output are both terminals
// and TERM names one that terminfo knows and that can be driven (not
// "dumb"); the plain console on standard input and output otherwise.
std::unique_ptr<Console> openConsole();
