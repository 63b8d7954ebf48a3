// Warps: teleporter sectors and the ceiling and floor planes that carry things between stacked levels.
#pragma once

#include "gamedefs.h"

struct spriterec;

// The destination marker when the point was carried to another place, else null (also during prediction).
spriterec *Warp(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum);
spriterec *WarpPlane(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum);
