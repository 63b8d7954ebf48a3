// The polygonal renderer: scene traversal, texturing and rasterisation in software and OpenGL.
#include "tessarel.h"

int32_t glanisotropy = 1;
int32_t gltexfiltermode = 2;
int32_t glusetexcompr = 1;
float glox1 = -1;
float gloy1 = -1;
float gtang = 0;
int32_t mdtims = 0;

// pending: empty the replacement-texture table and reset the palette tints
void hicinit(void) {}
// pending: clear the screen-overlay model memory and free every model
void mdinit(void) {}
// pending: free every MD2/MD3 and voxel model and reset the tile-to-model table
void freeallmodels(void) {}
// pending: open the compressed texture cache and load its index
void PTCacheLoadIndex(void) {}
// pending: free the texture cache index
void PTCacheUnloadIndex(void) {}
// pending: delete every texture the renderer holds
void PTClear(void) {}
// pending: register the renderer's console settings
void tessarel_initosdfuncs(void) {}
// pending: set the initial OpenGL state (fog, blending, multisampling)
void tessarel_glinit(void) {}
// pending: forget the OpenGL textures and skins so they are made again
void tessarel_glreset(void) {}
// pending: read the definitions file (textures, skyboxes, models, voxels)
int32_t loaddefinitionsfile(const char *) { return -1; }

// pending: draw the world view with polygons in modes 1 to 3
void tessarel_drawrooms(void) {}
// pending: draw a masked wall with polygons
void tessarel_drawmaskwall(int32_t) {}
// pending: draw a sprite as a model, voxel model or textured polygon
void tessarel_drawsprite(int32_t) {}
// pending: draw a screen sprite with polygons
void tessarel_dorotatesprite(int32_t, int32_t, int32_t, int16_t, int16_t, int8_t, uint8_t, uint8_t, int32_t, int32_t,
                             int32_t, int32_t, int32_t)
{
}
// pending: fill the overhead map's polygon with a texture in OpenGL
void tessarel_fillpolygon(int32_t) {}
// pending: draw text from the console font texture in OpenGL
int32_t tessarel_printext256(int32_t, int32_t, int16_t, int16_t, const char *, char) { return -1; }
// pending: tell whether a held texture is known to be fully opaque
int32_t tessarel_texmayhavealpha(int32_t, int32_t) { return 1; }

// pending: mark one texture stale
void tessarel_texinvalidate(int32_t, int32_t, int32_t) {}
// pending: mark every texture for reloading and drop model skins
void tessarel_texinvalidateall(void) {}
// pending: make the polygon model of a voxel file
voxmodel_t *voxload(const char *) { return nullptr; }
// pending: free a voxel model
void voxfree(voxmodel_t *) {}
