// The editor's context help file and the pictures of the stacked-room view surfaces.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// "ksvbhelp.hlp": an "@TAGn" section for every named marker kind, for the sector-object bounds (500) and for an
// untagged sprite (999); lines end in a carriage return and a line feed, as the editor's help reader expects.
std::string helpfile();
// The marker kinds the help file has a section for, in its order.
std::vector<int> helpsections();

// Tiles 341 and 342: the map's view surfaces (glass panes labelled "VIEW SURFACE", the second one "2").
constexpr int TILE_VIEW_SURFACE = 341, TILE_VIEW_SURFACE2 = 342;
void addviewsurfacetiles(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool viewsurfacetile(int n) { return n == TILE_VIEW_SURFACE || n == TILE_VIEW_SURFACE2; }

}  // namespace fixtures
