// The themes of the sample levels: for each level of the table a place that fits its name and episode (a harbour,
// a villa, a monastery, a bath house, mines, a sub pen, a fortress, woods ...), with the materials its walls,
// floors and ceilings are painted with, the props that say what its rooms are for, and its light and sky.
#pragma once

#include <cstdint>

namespace fixtures {

struct Theme {
    const char *name;            // "harbour", "villa", "monastery", "bath house", "mines", "sub pen", "fortress", "woods", ...
    int16_t wall[4];             // main wall, second wall, accent/landmark wall, outdoor facade
    int16_t trim;                // step edges and skirting
    int16_t floor[3];            // main floor, corridor floor, outdoor ground
    int16_t ceil[2];             // indoor ceiling, corridor ceiling
    int16_t liquid;              // water or lava picture, or -1
    int16_t props[6];            // sprite pictures that say what rooms are for (-1 where none)
    int8_t hallshade, corridorshade, darkshade; // engine shades: lit halls, corridors, dark places
    uint8_t visibility;          // sector visibility for the theme's rooms
    int16_t sky;                 // the parallax sky tile (64) for outdoor areas
};

// The theme of a level of the table, 1..28 (the arenas 23..28 too); any other number gets the first level's.
const Theme &leveltheme(int level);

}  // namespace fixtures
