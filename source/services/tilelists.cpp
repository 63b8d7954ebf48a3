// The per-tile lists, empty until a list is read.
#include "tilelists.h"

// Until a list is read no tile has a voxel or a replacement.
static struct VoxelArrayInit {
    VoxelArrayInit()
    {
        for (VoxelArrayRec &r : aVoxelArray) r = {-1, -1};
    }
} voxelarrayinit;
VoxelArrayRec aVoxelArray[9216];
