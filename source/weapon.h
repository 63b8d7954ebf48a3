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

struct PlayerRec;
struct spriterec;
struct StateRec;

// The level ends this many clock counts after a boss died (0: no countdown).
extern int32_t FinishTimer;
// Set by stepping in blood: the next footprints are bloody.
extern int32_t FootMode;

// Ends the player's life when its health is gone; weapon is the sprite that did it (-1 none). 1 when it died.
int PlayerCheckDeath(PlayerRec *pp, int16_t weapon);
// A footprint decal at the body (counts the player's footprints down); a blood pool under a dead body.
int QueueFootPrint(int16_t spritenum);
int QueueFloorBlood(int16_t spritenum);
// Moves a sprite from a water surface sector into the under-water layer below; false when there is none.
bool SpriteWarpToUnderwater(spriterec *sp);
// Removes the sprite at once (the end state of one-shot effects).
int DoSuicide(int16_t spritenum);
// The teleport flash: tiles 3240 to 3257, then gone.
extern const StateRec s_TeleportEffect[];
