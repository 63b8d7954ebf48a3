// Weapons: the shots, projectiles and the marks they leave.
#pragma once

#include "gamedefs.h"

void QueueReset(void);

// Marks a sprite to die: it is taken away at the end of the tick.
int SetSuicide(int16_t spritenum);
// The damage a static flame does to what stands in it.
int DoStaticFlamesDamage(int16_t spritenum);

struct StateRec;
// The state of the throwing star's seen-from-above tables at the place of the given flying or stuck state, or
// null when there is none.
const StateRec *StarDownState(const StateRec *state);

// Footprints alternate between the left and the right foot.
extern int32_t left_foot;
