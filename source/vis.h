// Visibility flashes: the view brightened by muzzle flashes and explosions in sight.
#pragma once

#include "gamedefs.h"

struct PLAYER;

void VisViewChange(PLAYER *pp, int32_t *vis);
