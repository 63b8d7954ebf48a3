// The custom game script, the voxel list and the parental-lock list.
#include "scrip2.h"

// pending: loads the voxels the list names
void LoadKVXFromScript(const char *filename) { (void)filename; }
// pending: reads the parental-lock list
void LoadPLockFromScript(const char *filename) { (void)filename; }
// pending: reads the custom level, item and text script
void LoadCustomInfoFromScript(const char *filename) { (void)filename; }
