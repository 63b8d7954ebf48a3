// Replacement pictures of the sample data set: PNG files at four times the detail of their tiles, for the
// polygonal renderer's replacement-texture table.
#pragma once

#include <cstdint>
#include <vector>

#include "grpwriter.h"
#include "picwriter.h"

namespace fixtures {

constexpr int HIGHTILE_SCALE = 4;
// The brick wall (TILE_BRICK) at four times the detail, "HI" in its top-left corner.
Picture hibrickpicture();
// The grate (TILE_GRATE) at four times the detail, its holes transparent.
Picture higratepicture();
// Adds "hibrick.png" and "higrate.png" to the group file.
void addhightiles(GrpWriter &grp);

}  // namespace fixtures
