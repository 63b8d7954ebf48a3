// The game's start-up window (the five calls the platform layer makes are declared in baselayer.h).
#pragma once

// Everything printed during start-up, as the window's message view will show it.
const char *startwin_messages(void);
