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
// Applies the filter mode and anisotropy to every MD2/MD3 skin texture.
void mdapplyskinprops(void);
// Loads the skins of the tile's MD2/MD3 model for a palette, every surface of it.
void md_precacheskins(int32_t picnum, int32_t palnum);
voxmodel_t *voxload(const char *filnam);
void voxfree(voxmodel_t *m);
