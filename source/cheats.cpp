// Cheat codes.
#include "cheats.h"

int32_t CheatInputMode;

int32_t GodMode;

// pending: turns every cheat on for the player
void EveryCheatToggle(PlayerRec *pp, const char *cheat_string)
{
    (void)pp;
    (void)cheat_string;
}
