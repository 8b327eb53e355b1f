// keihi serve: the estimate over HTTP for a browser, until SIGTERM or SIGINT.
#pragma once

#include "app/command_line.h"

// Returns the exit status: 0 after SIGTERM or SIGINT, 1 when the server
// cannot start, 2 for a bad --listen.
int runServeCommand(const CommandLine& line);
