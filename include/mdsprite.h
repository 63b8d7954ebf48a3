// MD2/MD3 and voxel models of the polygonal renderer: the tile-to-model table, loading, skins and drawing.
#pragma once

#include <cstdint>

struct voxmodel_t;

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
