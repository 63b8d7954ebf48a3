// MD2/MD3 and voxel models of the polygonal renderer: the tile-to-model table, loading, skins and drawing.
#include "mdsprite.h"

#include "tessarel.h"

int32_t mdtims = 0;

// pending: clear the screen-overlay model memory and free every model
void mdinit(void) {}
// pending: free every MD2/MD3 and voxel model and reset the tile-to-model table
void freeallmodels(void) {}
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
