// The level generator: composes a level's places from its own seeded plan over the level builder. Cells of a grid
// become rooms of many outlines and sizes (chambers, rooms, pillared halls, open courts), joined by corridors into a
// maze with loops; the rooms stand on two storeys joined by stairs, a ramp and a lift; windows look from room to room;
// secret closets open off the rooms; the level's key, its locked door and its exit, its pool, its enemies and things
// are placed and the route a player takes from the start to the exit is written. The start room is of a kind of its
// own for each level (a court, a hall of columns, a shrine, a room with a window onto a garden, a store), and the
// start faces what it holds rather than its door.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "levelbuilder.h"
#include "themes.h"

namespace fixtures {

struct GenSpec {
    uint32_t seed = 1;
    int level = 1;                    // the level's theme (leveltheme) and its start room's kind and facing
    int32_t x0 = 0, y0 = 0;           // the grid's north-west corner
    int cols = 4, rows = 4;
    int32_t pitch = 4608;             // a cell's size
    int startcell = 0, exitcell = -1; // cells by row * cols + col (exit -1: the far corner)
    // The east column's rooms in these rows stretch east to openeast (a cliff, a yard or a quay the caller adds
    // beyond, joined along that edge). Nothing of the generator's goes east of the grid.
    int32_t openeast = INT32_MIN;
    std::vector<int> openrows;
    int16_t key = 1;                  // the key of the exit room's door
    // Without an exit switch the last room (one of the open rows' east rooms) hands the route on to the caller's
    // areas beyond its open side: its corridor has no lock (the key serves a door of the caller's) and the route
    // ends in its middle.
    bool exitswitch = true;
    int16_t liftmatch = 51;           // the lift's switch's match
    // No enemy stands nearer the start than this (0: any but in the start's room and its neighbour's).
    int32_t startquiet = 0;
    std::vector<int16_t> foes;        // the enemies' pictures, handed out in turn
    std::vector<int16_t> weapons;     // the first lies at the start, the rest along the way
    std::vector<int16_t> ammo;        // ammunition for them, along the way
    std::vector<int16_t> treasure;    // what the secret closets hold, handed out in turn
    std::vector<std::string> names;   // the rooms' names, handed out in turn
};

struct GenLevel {
    std::vector<int> area;    // each cell's room area (-1 none)
    std::vector<Rect> bounds; // each cell's room bounds
    int storeys = 0;          // floor heights of the storeys the rooms stand on
    int secrets = 0;
    int loops = 0;            // edges beyond those of the maze's tree
    int startcell = 0, exitcell = 0, keycell = 0;
};

// Where the generated places stand west of a level's hand-built core: a grid of 5 columns of the usual pitch whose
// east edge is x = east and north edge y = north. The east rooms of openrows open east on to the core; the route runs
// from startcell to exitcell, one of those rooms, and hands on to the core there.
struct WestGrid {
    int32_t east, north;
    int rows = 4;
    int startcell = 15, exitcell = 9;
    std::vector<int> openrows{1};
};

// The settings for such a grid, with no exit switch of its own (the key serves a door of the core's), for the level's
// theme and its seed; the caller adds what the level's places hold.
GenSpec westgrid(int level, uint32_t seed, const WestGrid &at, int16_t key, int16_t liftmatch);

// Lays the generated places into L with its start, key, lock, lift, pool, secrets, enemies, things, lights and the
// route from the start to the exit switch, which it ends with. The caller may add areas of its own afterwards
// (they join the rooms along shared edges) and finishes the level.
GenLevel generate(LevelBuilder &L, const GenSpec &settings);

}  // namespace fixtures
