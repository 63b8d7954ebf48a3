// The themes of the sample levels: for each level of the table a place that fits its name and episode (a harbour,
// a villa, a monastery, a bath house, mines, a sub pen, a fortress, woods ...), with the materials its walls,
// floors and ceilings are painted with, the props that say what its rooms are for, and its light and sky.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "enginedata.h"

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

// The themes' own materials and props, in 7500..7599 (clear of the game's numbers and of the other showcase
// and level tiles). Sizes are 64 x 64 unless given.
enum ThemeTile : int16_t {
    TILE_TH_TARPLANKS = 7500,   // harbour: boards black with pitch
    TILE_TH_QUAYSTONE = 7501,   // harbour: wet granite quay blocks, 128 x 128
    TILE_TH_ROPEPOST = 7502,    // harbour: a pile wrapped in rope before tarred boards, 64 x 128
    TILE_TH_CORRUGATED = 7503,  // harbour: a shed's painted corrugated sheets
    TILE_TH_PLASTER_RED = 7504, // villa: plaster washed Pompeian red
    TILE_TH_PLASTER_OCHRE = 7505, // villa: plaster washed ochre
    TILE_TH_WALLPAPER = 7506,   // villa: wallpaper over a dado rail and wainscot, 64 x 128
    TILE_TH_MARBLE = 7507,      // villa: white and green marble slabs, 128 x 128
    TILE_TH_MOSAIC = 7508,      // villa: a mosaic of rosettes
    TILE_TH_MARBLE_TRIM = 7509, // villa: a green marble skirting (64 x 16)
    TILE_TH_OLDSTONE = 7510,    // monastery: old stone with lichen
    TILE_TH_LATTICE = 7511,     // monastery: a woven wooden lattice
    TILE_TH_REDPILLAR = 7512,   // monastery: a lacquered red pillar before plaster, 64 x 128
    TILE_TH_PLASTER_BLUE = 7513, // bath house: plaster washed pale blue-grey
    TILE_TH_BATHTILES = 7514,   // bath house: blue and white glazed tiles
    TILE_TH_BATHTILE_TRIM = 7515, // bath house: a border of small tiles (64 x 16)
    TILE_TH_STEAMWOOD = 7516,   // bath house: pale boards stained by steam
    TILE_TH_PEBBLES = 7517,     // bath house: pebbles set in mortar
    TILE_TH_ROCKFACE = 7518,    // mines: a blasted rock face, 128 x 128
    TILE_TH_MINETIMBER = 7519,  // mines: a prop and cap timber against rock, 64 x 128
    TILE_TH_RAILS = 7520,       // mines: rails on sleepers and ballast
    TILE_TH_CONCRETE = 7521,    // sub pen: cast concrete
    TILE_TH_HAZARDMETAL = 7522, // sub pen: painted plates with a hazard band, 64 x 128
    TILE_TH_HAZARD_TRIM = 7523, // sub pen: a kerb in hazard stripes (64 x 16)
    TILE_TH_OILWATER = 7524,    // sub pen: oily water, 4 frames 7524..7527, forward
    TILE_TH_BIGBLOCKS = 7528,   // fortress: great rusticated blocks, 128 x 128
    TILE_TH_IRONDOOR = 7529,    // fortress: an iron-strapped wall of plates, 64 x 128
    TILE_TH_BARK = 7530,        // woods: bark
    TILE_TH_MOSS = 7531,        // woods: moss
    TILE_TH_LEAFLITTER = 7532,  // woods: fallen leaves
    TILE_TH_EARTHPATH = 7533,   // woods: a beaten earth path
    TILE_TH_MATERIALS_END = 7534,
    // Props: sprites that say what a room is for (colour 255 round them).
    TILE_TH_NETRACK = 7540,     // a fishing net drying on a frame
    TILE_TH_BOLLARD = 7541,     // a mooring bollard with rope
    TILE_TH_BENCH = 7542,       // a wooden bench
    TILE_TH_SHRINELAMP = 7543,  // a bronze lamp on a tall stand
    TILE_TH_BUCKET = 7544,      // a bath bucket with a ladle
    TILE_TH_MINECART = 7545,    // an ore cart
    TILE_TH_OILLANTERN = 7546,  // a miner's oil lantern
    TILE_TH_TREE = 7547,        // a tree
    TILE_TH_TORPEDO = 7548,     // a torpedo on its cradle
    TILE_TH_CANNON = 7549,      // a cannon on its carriage
    TILE_TH_PROPS_END = 7550,
    TILE_TH_END = 7600,
};
// Draws the themes' tiles into the set.
void addthemetiles(std::vector<std::pair<int, ArtTile>> &tiles);

// The theme of a level of the table, 1..28 (the arenas 23..28 too); any other number gets the first level's.
const Theme &leveltheme(int level);

}  // namespace fixtures
