// The lava-vent showcase of the sample data set: its map and the falling drop its drip generator lets fall.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"
#include "mapbuilder.h"

namespace fixtures {

// The drop (tile 1720): a small clear drop of water, outlined so it reads against stone and lava alike.
constexpr int TILE_DRIP = 1720;
void addventtiles(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool venttile(int n) { return n == TILE_DRIP; }

// "vents.map": a dim stone hall with three lava pits. The west pit throws lava shrapnel, the middle one boulders
// in every direction, the east one boulders aimed across the hall, but only while a player stands on the
// platform south of it (a trigger sector). A drip generator in the ceiling above a basin lets drops fall.
MapBuilder ventsmap();

// The pieces of the map that tests and readers look for.
enum VentSector { VENT_HALL = 0, VENT_PIT_SHRAP, VENT_PIT_BOULDER, VENT_PIT_GATED, VENT_PLATFORM, VENT_BASIN };

}  // namespace fixtures
