// Deaths and kill counts, blood, the killing weapon's name, and the retiring of spent sprites.
#pragma once

#include "gamedefs.h"

struct StateRec;

// Marks a sprite to die: it is taken away at the end of the tick.
int SetSuicide(int16_t spritenum);

// How an actor whose health ran out goes; false while it still lives.
bool ActorChooseDeath(int16_t victim, int16_t weapon);
// Counts a kill for the level statistics (death paths that do not pass ActorChooseDeath).
void UpdateSinglePlayKills(int16_t spritenum);
// Blood drops from a hit; weapon -1 is a hitscan hit at (hitx, hity, hitz) along hitang. False for kinds that never bleed.
bool SpawnBlood(int16_t victim, int16_t weapon, int16_t hitang, int32_t hitx, int32_t hity, int32_t hitz);
// The killing weapon's name for the kill messages ("" for kinds without one).
const char *DeathString(int16_t weapon);

// Removes the sprite at once (the end state of one-shot effects).
int DoSuicide(int16_t spritenum);

extern const StateRec s_Suicide[1];
extern const StateRec s_NotRestored[1];
extern const StateRec s_GoreDrip[4];
extern const StateRec s_FastGoreDrip[4];
extern const StateRec s_PlasmaDrip[4];
