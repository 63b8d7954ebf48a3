// Quakes: the camera shake near explosions and heavy steps.
#include "quake.h"

// pending: camera shake of the nearest quake; until quakes exist, no shake
void QuakeViewChange(PlayerRec *pp, int32_t *z_diff, int32_t *x_diff, int32_t *y_diff, int16_t *ang_diff)
{
    (void)pp;
    *z_diff = *x_diff = *y_diff = 0;
    *ang_diff = 0;
}
// pending: counts down the running quakes
void ProcessQuakeOn(void) {}
// pending: starts the quakes of the quake spots whose time has come
void ProcessQuakeSpot(void) {}
