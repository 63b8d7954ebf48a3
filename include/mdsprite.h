// MD2/MD3 and voxel models of the polygonal renderer: the tile-to-model table, loading, skins and drawing.
#pragma once

#include <cstdint>

#include "build.h"

struct voxmodel_t;

// The model, skin and frame a tile is drawn as; -1 none.
struct tile2model_t {
    int32_t modelid, skinnum, framenum;
};
extern tile2model_t tile2model[MAXTILES];

// Where a screen-overlay tile's model floats in front of the eye. angadd has bit 11 set when the record is
// defined; flags: HUDFLAG_*.
struct hudtyp {
    float xadd, yadd, zadd;
    uint16_t angadd, flags;
};
#define HUDFLAG_HIDE 1
#define HUDFLAG_NOBOB 2
#define HUDFLAG_FLIPPED 4
#define HUDFLAG_NODEPTH 8
// Table 0 for placements without "flipped", table 1 for those with it.
extern hudtyp hudmem[2][MAXTILES];
extern int32_t mdinited;

// The model id of the tile when it has a model with a frame, else -1.
int32_t md_tilehasmodel(int32_t tilenume);
// Draws the sprite as its MD2/MD3 model or its voxel model: 1 when it drew.
int32_t mddraw(spriterec *tspr);
int32_t voxdraw(voxmodel_t *m, spriterec *tspr);

void mdinit(void);
void freeallmodels(void);
// Deletes every model and voxel skin texture (they are made again on next use).
void clearskins(void);
// Drops the skins' textures and forgets the texture records the skin slots point at (before those are freed).
void mdforgetskins(void);
// Applies the filter mode and anisotropy to every MD2/MD3 skin texture.
void mdapplyskinprops(void);
// Loads the skins of the tile's MD2/MD3 model for a palette, every surface of it.
void md_precacheskins(int32_t picnum, int32_t palnum);
voxmodel_t *voxload(const char *filnam);
void voxfree(voxmodel_t *m);

// ---- Model registry ------------------------------------------------------------------------------
struct GLTextureRec;

// A named-frame animation: frames first..last at speed (frames per second × 65.536); flags bit 0 plays once.
struct mdanim_t {
    int32_t startframe, endframe, fpssc, flags;
    mdanim_t *next;
};
#define MDANIM_ONESHOT 1

// A skin picture defined for (palette, skin number, surface), one texture slot per tint effects value.
struct mdskinmap_t {
    uint8_t palette;
    int32_t skinnum, surfnum;
    char *fn;
    GLTextureRec *texslot[4];
    mdskinmap_t *next;
};

// What MD2, MD3 and voxel models share; mdnum is 1 voxel, 2 MD2, 3 MD3.
struct mdmodel_t {
    int32_t mdnum, shadeoff;
    float bscale, scale, zadd;
    int32_t numframes, cframe, nframe;
    float interpol;
    int32_t usesalpha;
    mdanim_t *animations;
    mdskinmap_t *skinmap;
    int32_t numskins, skinloaded;
};

// One MD2 frame: the vertices already scaled and moved into model units.
struct md2frame_t {
    char name[16];
    float *verts;  // numverts × xyz
};
struct md2model_t : mdmodel_t {
    int32_t numverts, numglcmds, framebytes;
    md2frame_t *frames;
    int32_t *glcmds;    // the GL command list; s and t words are floats
    char *basepath;
    char *skinfn;       // numskins × 64 bytes
    GLTextureRec **texslot; // numskins × 4
};

struct md3surf_t {
    char name[64];
    int32_t numverts, numtris;
    int32_t *tris;     // numtris × 3
    float *uv;         // numverts × 2
    int16_t *xyzn;     // numframes × numverts × 4 (x, y, z in 1/64 units, packed normal)
};
struct md3model_t : mdmodel_t {
    int32_t numtags, numsurfs;
    char (*framename)[16];
    float *framebounds; // numframes × 10 (bounds, origin, radius)
    float *tags;        // numtags × 12 floats (names dropped)
    md3surf_t *surfs;
};

extern mdmodel_t **models;
extern int32_t nummodelsalloced, nextmodelid;
extern float *vertlist;
extern int32_t allocmodelverts, maxmodelverts;

// The new model's id, or -1 when the file cannot be loaded (the reason is printed).
int32_t md_loadmodel(const char *fn);
mdmodel_t *mdload(const char *filnam);
// Loads from bytes already read; name is used in messages and for the skins' folder. Null when refused.
mdmodel_t *mdloadmem(const char *filnam, const uint8_t *buf, int64_t len);
void mdfree(mdmodel_t *m);
int32_t md_setmisc(int32_t modelid, float scale, int32_t shadeoff, float zadd);
int32_t md_defineframe(int32_t modelid, const char *framename, int32_t tilenume, int32_t skinnum);
int32_t md_defineanimation(int32_t modelid, const char *framestart, const char *frameend, int32_t fpssc, int32_t flags);
int32_t md_defineskin(int32_t modelid, const char *skinfn, int32_t palnum, int32_t skinnum, int32_t surfnum);
int32_t md_definehud(int32_t modelid, int32_t tilex, double xadd, double yadd, double zadd, double angadd, int32_t flags);
int32_t md_undefinetile(int32_t tile);
int32_t md_undefinemodel(int32_t modelid);
int32_t framename2index(mdmodel_t *vm, const char *nam);
void updateanimation(mdmodel_t *m, spriterec *tspr);
// The skin texture of (skin number, palette, surface), loaded and bound; null when there is none.
GLTextureRec *mdloadskin(mdmodel_t *m, int32_t number, int32_t pal, int32_t surf);
// Draws the sprite's MD2/MD3 model; see mddraw. The world point a model point (MX, MY, MZ) of the sprite's model
// is drawn at, with the flips and alignment of globalorientation.
void mdworldpoint(const mdmodel_t *m, const spriterec *tspr, double mx, double my, double mz, double out[3]);
// A world point in the eye's frame the model paths draw in (x right, y up, z forward; mirrored in mirrors).
void mdworldtoeye(double wx, double wy, double wz, float *out);

// ---- Voxel models --------------------------------------------------------------------------------

// A corner of a voxel quad: x, y, z on the voxel grid's corner lattice, u, v in atlas texels.
struct voxvert_t {
    uint16_t x, y, z, u, v;
};
struct voxquad_t {
    voxvert_t v[4];
};
// A voxel file meshed into quads over one colour atlas. bscale is the voxel's own scale, scale the model
// statement's; both 1.0 when loaded.
struct voxmodel_t : mdmodel_t {
    uint32_t texid[256];   // GL texture of each palette, 0 until made
    voxquad_t *quad;
    int32_t qcnt;
    int32_t qfacind[7];    // first quad of each face direction (-y, +y, +z, -z, +x, -x), -1 none
    uint32_t *mytex;       // atlas: palette index << 24 | colour, or a 24-bit colour (KV6)
    int32_t mytexx, mytexy;
    int32_t xsiz, ysiz, zsiz;
    float xpiv, ypiv, zpiv;
    int32_t is8bit;        // 1 when the atlas holds palette indices (VOX, KVX)
};
// The largest atlas side a voxel model may need; larger ones are refused at load.
constexpr int32_t VOXATLASMAX = 4096;
// Meshes a voxel file already read; the format comes from the name's ending. Null when refused (printed).
voxmodel_t *voxloadmem(const char *filnam, const uint8_t *buf, int64_t len);
// Whether the name ends in ".vox", ".kvx" or ".kv6" (any case).
bool isvoxelfile(const char *filnam);
// The RGBA texture of an atlas for one palette; 0 when it cannot be made.
uint32_t gloadtex(const uint32_t *picbuf, int32_t xsiz, int32_t ysiz, int32_t is8bit, int32_t dapal);
