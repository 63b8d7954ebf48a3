// Warps: teleporter sectors and the ceiling and floor planes that carry things between stacked levels.
#include "warp.h"

// pending: finds the warp marker of the sector and carries the point to its partner
spriterec *Warp(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum)
{
    (void)x, (void)y, (void)z, (void)sectnum;
    return nullptr;
}
// pending: carries a point that passed a warp sector's ceiling or floor plane to the partner plane
spriterec *WarpPlane(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum)
{
    (void)x, (void)y, (void)z, (void)sectnum;
    return nullptr;
}
