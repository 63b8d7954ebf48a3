// The trigger level of the sample data set: its map and the liquid floor tiles it shows.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"
#include "mapbuilder.h"

namespace fixtures {

// Lava 175..182 and water 300..307: eight frames each, running forward.
constexpr int TILE_LAVA_FIRST = 175, TILE_LAVA_LAST = 182;
constexpr int TILE_WATER_FIRST = 300, TILE_WATER_LAST = 307;
void addliquidtiles(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool liquidtile(int n)
{
    return (n >= TILE_LAVA_FIRST && n <= TILE_LAVA_LAST) || (n >= TILE_WATER_FIRST && n <= TILE_WATER_LAST);
}

// "triggers.map": a hall with a wavy north wall and panning floor, ceiling and wall; a pool whose floor swings as
// a sine chain of nine sectors; south of the hall a trip corridor (match 10) into a room whose step a changor
// raises and whose pillar a delete marker removes; a shootable trigger (match 20) that blows a closed ceiling
// open; a secret area, a lava pit and a level exit.
MapBuilder triggersmap();

// The pieces of the map that tests and readers look for.
enum TriggerSector { TRIG_HALL = 0, TRIG_POOL = 1 /* ..9 */, TRIG_CORRIDOR = 10, TRIG_ROOM, TRIG_STEP, TRIG_EXIT,
                     TRIG_BLOWN, TRIG_SECRET, TRIG_LAVA };

}  // namespace fixtures
