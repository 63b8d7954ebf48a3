// The custom game script, the voxel list and the parental-lock list.
#include "scrip2.h"

// Until a list is read no tile has a voxel or a replacement.
static struct VoxelArrayInit {
    VoxelArrayInit()
    {
        for (VoxelArrayRec &r : aVoxelArray) r = {-1, -1};
    }
} voxelarrayinit;
VoxelArrayRec aVoxelArray[9216];

// pending: loads the voxels the list names
void LoadKVXFromScript(const char *filename) { (void)filename; }
// pending: reads the parental-lock list
void LoadPLockFromScript(const char *filename) { (void)filename; }
// pending: reads the custom level, item and text script
void LoadCustomInfoFromScript(const char *filename) { (void)filename; }
