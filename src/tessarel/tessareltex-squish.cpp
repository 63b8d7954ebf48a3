// DXT compression of texture levels through libsquish.
#include "tessarel.h"
#include "tessareltexcache.h"

#include <squish.h>

#include <GL/gl.h>
#include <GL/glext.h>

// Turns one RGBA picture into DXT blocks. The caller first sizes the output buffer with the
// storage query below, passing the same format to both, since the format decides between DXT5 and
// DXT1.
int32_t squish_CompressImage(const uint8_t *rgba, int32_t width, int32_t height, uint8_t *output, int32_t format)
{
    int flags = format == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT ? squish::kDxt5 : squish::kDxt1;
    switch (gltexcomprquality) {
    case 1: flags |= squish::kColourClusterFit; break;
    case 2: flags |= squish::kColourIterativeClusterFit; break;
    default: flags |= squish::kColourRangeFit; break;
    }
    squish::CompressImage(rgba, width, height, output, flags);
    return 0;
}

int32_t squish_GetStorageRequirements(int32_t width, int32_t height, int32_t format)
{
    // Partly covered 4x4 blocks count whole: 5x3 pixels need 2 * 1 blocks, 32 bytes as DXT5 or 16
    // as DXT1.
    const int32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    return blocks * (format == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT ? 16 : 8);
}
