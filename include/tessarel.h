// The polygonal renderer (software polygons and OpenGL), its textures and models, as the engine
// reaches it: frames, sprites and 2D drawing are handed over when the rendering mode is not 0.
#pragma once

#include <cstdint>

// ---- Settings and state ----------------------------------------------------------------------
extern int32_t glanisotropy;    // anisotropic filtering level
extern int32_t gltexfiltermode; // texture filter mode
extern int32_t glusetexcompr;   // texture compression switch
extern float glox1;             // the 3D pass's viewport origin; -1 makes it set the viewport again
extern float gloy1;             // -1 while the 2D pixel projection is current
extern float gtang;             // view roll in radians
extern int32_t mdtims;          // model clock, milliseconds

// ---- Start and stop ----------------------------------------------------------------------------
void hicinit(void);
void mdinit(void);
void freeallmodels(void);
void PTCacheLoadIndex(void);
void PTCacheUnloadIndex(void);
void PTClear(void);
void tessarel_initosdfuncs(void);
void tessarel_glinit(void);
void tessarel_glreset(void);
int32_t loaddefinitionsfile(const char *fn);

// ---- Drawing -----------------------------------------------------------------------------------
void tessarel_drawrooms(void);
void tessarel_drawmaskwall(int32_t damaskwallcnt);
void tessarel_drawsprite(int32_t snum);
void tessarel_dorotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                             uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2, int32_t uniqid);
void tessarel_fillpolygon(int32_t npoints);
// 0 when it drew the text, -1 when it did not.
int32_t tessarel_printext256(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize);
int32_t tessarel_texmayhavealpha(int32_t dapicnum, int32_t dapalnum);

// ---- Textures and models -----------------------------------------------------------------------
void tessarel_texinvalidate(int32_t dapicnum, int32_t dapalnum, int32_t dameth);
void tessarel_texinvalidateall(void);
struct voxmodel_t;
voxmodel_t *voxload(const char *filnam);
void voxfree(voxmodel_t *m);
