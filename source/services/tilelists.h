// The per-tile lists the world reads when it draws or swaps a tile: its voxel and its parental-lock replacement.
// The shell's list readers (shell/scrip2) fill them.
#pragma once

#include <cstdint>

// Per tile: the voxel drawn in its place and the tile shown instead under the parental lock (-1 none each).
struct VoxelArrayRec {
    int16_t Voxel;
    int16_t Parental;
};
extern VoxelArrayRec aVoxelArray[9216];
