// MD2/MD3 and voxel models of the polygonal renderer: the tile-to-model table, loading, skins and drawing.
#include "mdsprite.h"

#include "tessarel.h"

#include <cstring>

int32_t mdtims = 0;
int32_t mdinited = 0;
tile2model_t tile2model[MAXTILES];
hudtyp hudmem[2][MAXTILES];

// No model is known until one is defined.
static void cleartile2model(void)
{
    for (tile2model_t &t : tile2model) t = {-1, -1, -1};
}

// pending: free every loaded model as well, once models are loaded
void mdinit(void)
{
    std::memset(hudmem, 0, sizeof hudmem);
    cleartile2model();
    mdinited = 1;
}

// pending: free every MD2/MD3 and voxel model as well, once models are loaded
void freeallmodels(void) { cleartile2model(); }

int32_t md_tilehasmodel(int32_t tilenume)
{
    if (!mdinited || tilenume < 0 || tilenume >= MAXTILES) return -1;
    const tile2model_t &t = tile2model[tilenume];
    return t.modelid >= 0 && t.framenum >= 0 ? t.modelid : -1;
}

// pending: draw the sprite's MD2/MD3 model (or the voxel model in its slot) with its animation and skin
int32_t mddraw(spriterec *) { return 0; }
// pending: draw a voxel model at the sprite
int32_t voxdraw(voxmodel_t *, spriterec *) { return 0; }
// pending: delete every model and voxel skin texture
void clearskins(void) {}
// pending: bind every MD2/MD3 skin texture and set its filters and anisotropy from the settings
void mdapplyskinprops(void) {}
// pending: load the skins of the tile's MD2 (surface 0) or MD3 (every surface) model for the palette
void md_precacheskins(int32_t, int32_t) {}
// pending: make the polygon model of a voxel file
voxmodel_t *voxload(const char *) { return nullptr; }
// pending: free a voxel model
void voxfree(voxmodel_t *) {}
