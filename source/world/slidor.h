// Sliding doors: the walls of a sector tagged 220 to 223 slide along x or y between the map and the open distance.
#pragma once

#include <cstdint>

#include "saveable.h"

// The sliding-door marker kind (its hitag).
#define SECT_SLIDOR 145

// Wall lotags of the walls that move, and which way: -x, +x, -y, +y.
#define SLIDOR_WALL_XNEG 220
#define SLIDOR_WALL_XPOS 221
#define SLIDOR_WALL_YNEG 222
#define SLIDOR_WALL_YPOS 223

void SetSlidorInactive(int16_t spritenum);
void ReverseSlidor(int16_t spritenum);
// The action of a sliding-door marker; 0.
int DoSlidor(int16_t spritenum);
int DoSlidorMove(int16_t spritenum);
// Moves every tagged wall of the marker's sector by d in its direction; 0.
int DoSlidorMoveWalls(int16_t spritenum, int32_t d);
// Shuts the door at once, each tagged wall onto the marker's line (the level set-up, for 0x400); 0.
int DoSlidorInstantClose(int16_t spritenum);
// Frame interpolation of the coordinates the door moves on (set true) or off.
void DoSlidorInterp(int16_t spritenum, bool set);

extern const saveable_module saveable_slidor;
