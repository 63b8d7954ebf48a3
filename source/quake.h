// Quakes: the camera shake near explosions and heavy steps.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

void QuakeViewChange(PlayerRec *pp, int32_t *z_diff, int32_t *x_diff, int32_t *y_diff, int16_t *ang_diff);
// The running quakes and the quake spots, every fourth tick.
void ProcessQuakeOn(void);
void ProcessQuakeSpot(void);
