// keihi and keihi FILE: the screens.
#pragma once

#include <string>

// Runs the screens; with a path, on the estimate read from and saved to it.
// A file that is refused, or held by another keihi, ends the run before the
// console is opened: status 2 and the reason on standard error.
int runScreensCommand(const std::string& path);
