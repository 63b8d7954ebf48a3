// Render interpolation: moving world parts drawn between their positions of the last two tics.
#pragma once

#include "gamedefs.h"

void dointerpolations(int32_t smoothratio);
void restoreinterpolations(void);
void short_dointerpolations(int32_t smoothratio);
void short_restoreinterpolations(void);
// Removes an address from the interpolation table.
void stopinterpolation(void *posptr);
// Copies the current values of the interpolated fields into their old-value slots, once a tick.
void updateinterpolations(void);
void short_updateinterpolations(void);
