// The custom game script, the voxel list and the parental-lock list.
#pragma once

#include "gamedefs.h"

// Per tile: the voxel drawn in its place and the tile shown instead under the parental lock (-1 none each).
struct VoxelArrayRec {
    int16_t Voxel;
    int16_t Parental;
};
extern VoxelArrayRec aVoxelArray[9216];

void LoadKVXFromScript(const char *filename);
void LoadPLockFromScript(const char *filename);
void LoadCustomInfoFromScript(const char *filename);
