// Quakes: the camera shake near explosions and heavy steps.
#pragma once

#include "gamedefs.h"

#include <cstddef>

struct PlayerRec;

// A quake of that duration (clock counts), height shake (steps of 256 z units) and radius at the point; the new
// sprite, or -1 when none is free.
int16_t SpawnQuake(int16_t sectnum, int32_t x, int32_t y, int32_t z, int16_t tics, int16_t amt, int32_t radius);
// The fixed quakes of explosions, heavy guns, the tank, the nuclear blast and the sumo.
int16_t SetExpQuake(int16_t spritenum);
int16_t SetGunQuake(int16_t spritenum);
int16_t SetPlayerQuake(PlayerRec *pp);
int16_t SetNuclearQuake(int16_t spritenum);
int16_t SetSumoQuake(int16_t spritenum);
int16_t SetSumoFartQuake(int16_t spritenum);
int16_t SetQuake(PlayerRec *pp, int16_t tics, int16_t amt);

// Fires the quake spots of the match (or starts their countdown).
void DoQuakeMatch(int16_t match);
// A running quake made from a quake spot.
int16_t CopyQuakeSpotToOn(int16_t spotnum);

// The camera shake of the nearest quake for this frame (zero offsets when none reaches the player).
void QuakeViewChange(PlayerRec *pp, int32_t *z_diff, int32_t *x_diff, int32_t *y_diff, int16_t *ang_diff);
// The running quakes and the quake spots, every fourth tick.
void ProcessQuakeOn(void);
void ProcessQuakeSpot(void);

// The level check: a quake spot whose wait counter (its interval, or its duration and interval) does not fit the
// 16 bits it is kept in.
bool CheckQuakeValues(const char *mapname, char *msg, size_t msgsize);
