// The game's start-up window (the five calls the platform layer makes are declared in baselayer.h).
#pragma once

#include "gamedefs.h"

// Everything printed during start-up, as the window's message view will show it.
const char *startwin_messages(void);
// Runs the window modally: 1 "Start", 0 cancelled.
int32_t startwin_run(void);
