// Visibility flashes: the view brightened by muzzle flashes and explosions in sight.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

// A flash of that strength (the visibility it dips to) at the owner sprite, or without owner (-1) at the point of
// the sector; -1 when none is made (a sector whose floor palette forbids it, or no free sprite).
int16_t SpawnVis(int16_t owner, int16_t sectnum, int32_t x, int32_t y, int32_t z, int16_t amt);
// The view visibility for this frame: the lowest of the level's and of every flash the player sees.
void VisViewChange(PlayerRec *pp, int32_t *vis);
// Ages the visibility flashes, once a tick.
void ProcessVisOn(void);
