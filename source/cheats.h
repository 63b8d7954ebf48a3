// Cheat codes.
#pragma once

#include "gamedefs.h"

struct PLAYER;

extern int32_t GodMode;

void EveryCheatToggle(PLAYER *pp, const char *cheat_string);

// The cheat line is open.
extern int32_t CheatInputMode;
