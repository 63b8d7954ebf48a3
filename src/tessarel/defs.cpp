// The definitions file: replacement textures, skyboxes, tints, models and voxels named in text.
#include "tessarel.h"

// pending: read the definitions file (textures, skyboxes, tints, models, voxels, includes and defines)
int32_t loaddefinitionsfile(const char *) { return -1; }
