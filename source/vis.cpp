// Visibility flashes: the view brightened by muzzle flashes and explosions in sight.
#include "vis.h"

// pending: lowers the view visibility by the vis sprites the player sees
void VisViewChange(PlayerRec *pp, int32_t *vis)
{
    (void)pp;
    (void)vis;
}
// pending: counts down the visibility flashes and removes the finished ones
void ProcessVisOn(void) {}
