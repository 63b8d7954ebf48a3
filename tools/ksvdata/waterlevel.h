// The water showcase of the sample data set: wading, diving with and without the warp, harmful liquid.
#pragma once

#include "mapbuilder.h"

namespace fixtures {

// "water.map": a stone hall with, to its east, a shallow wading pool (crouching crawls), a deep dive pool whose
// water leads down into an under-water layer built apart (the pair's markers join them), and a pool of harmful
// liquid that the player dives into without a warp. South of the hall a room with a glass floor over a flooded
// cellar; the player starts on a high ledge west of it, from which a drop lands hard enough to go through the glass
// into the water. Swimming up through the glass leaves the water into the dry room.
MapBuilder watermap();

// The pieces of the map that tests and readers look for.
enum WaterSector { WTR_HALL = 0, WTR_WADE, WTR_DIVE, WTR_HARM, WTR_UNDER, WTR_GLASSROOM, WTR_CELLAR, WTR_LEDGE };
// The dive pair's number and the under-water layer's offset from the pool.
constexpr int16_t WTR_PAIR = 1;
constexpr int32_t WTR_UNDER_DX = 8192;

}  // namespace fixtures
