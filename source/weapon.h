// Weapons: the shots, projectiles and the marks they leave.
#pragma once

#include "gamedefs.h"

void QueueReset(void);

// Marks a sprite to die: it is taken away at the end of the tick.
int SetSuicide(int16_t spritenum);
// The damage a static flame does to what stands in it.
int DoStaticFlamesDamage(int16_t spritenum);

// Footprints alternate between the left and the right foot.
extern int32_t left_foot;
