// Visibility flashes: the view brightened by muzzle flashes and explosions in sight.
#include "vis.h"

// pending: lowers the view visibility by the vis sprites the player sees
void VisViewChange(PLAYER *pp, int32_t *vis)
{
    (void)pp;
    (void)vis;
}
