// Visibility flashes: the view brightened by muzzle flashes and explosions in sight.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

void VisViewChange(PlayerRec *pp, int32_t *vis);
// Ages the visibility flashes, once a tick.
void ProcessVisOn(void);
