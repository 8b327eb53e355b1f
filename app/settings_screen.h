// The settings screen: the title, the project name and the four category
// choices with the current one of each highlighted.
#pragma once

#include "app/flow_state.h"
#include "calc/estimate.h"
#include "platform/terminal/console.h"

// Draws the screen, reads one command and carries it out. Returns Settings
// after a field entry or no command, Start after a restart command,
// InputMenu after the next-screen command and End after the quit command or
// when input has ended.
FlowState showSettingsScreen(Estimate& estimate, Console& console);
