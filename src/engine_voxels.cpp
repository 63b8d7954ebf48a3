// Voxel sprites: slab-by-slab drawing of KVX models with levels of detail.
#include "render.h"

// pending: draws the voxel's visible slabs far to near in eight passes, clipped to the column limits.
void drawvox(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int8_t, uint8_t, const int32_t *,
             const int32_t *)
{
}
