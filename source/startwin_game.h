// The game's start-up window (its message log and the five calls the platform layer makes are in baselayer.h).
#pragma once

#include "gamedefs.h"

// Runs the window modally: 1 "Start", 0 cancelled.
int32_t startwin_run(void);
