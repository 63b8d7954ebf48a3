// Warps: teleporter sectors and the ceiling and floor planes that carry things between stacked levels.
#pragma once

#include "gamedefs.h"

struct spriterec;

// Warp marker kinds (the marker's hitag).
enum { WARP_TELEPORTER = 84, WARP_CEILING_PLANE = 85, WARP_FLOOR_PLANE = 86 };

// Whether the sector is a warp sector; *sp is its last sending teleporter marker, or null.
bool WarpSectorInfo(int16_t sectnum, spriterec **sp);
// Whether the sector is a warp sector, with its last sending ceiling- and floor-plane markers (or null); false
// while predicting.
bool WarpPlaneSectorInfo(int16_t sectnum, spriterec **sp_ceiling, spriterec **sp_floor);
// The destination marker when the point was carried to another place, else null (also during prediction).
spriterec *Warp(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum);
spriterec *WarpPlane(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum);
// Carries the point from the source marker to its destination, keeping its offset; null (nothing changed) when
// there is no destination or the landing point lies in no sector. A teleporter with alternatives draws one of
// them from the game's random numbers.
spriterec *WarpToArea(spriterec *sp_from, int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum);
