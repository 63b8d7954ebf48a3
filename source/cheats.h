// Cheat codes.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

extern int32_t GodMode;

void EveryCheatToggle(PlayerRec *pp, const char *cheat_string);

// The cheat line is open.
extern int32_t CheatInputMode;
