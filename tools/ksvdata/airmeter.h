// The air meter shown while diving: its frame and the strips of bubbles left.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// The frame 5408 (the word AIR in a box) and the strips 5376..5405: picture 5406 - n shows n bubbles of air left.
constexpr int TILE_AIR_FRAME = 5408, TILE_AIR_FIRST = 5376, TILE_AIR_LAST = 5405;
void addairmeter(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool airmetertile(int n) { return n == TILE_AIR_FRAME || (n >= TILE_AIR_FIRST && n <= TILE_AIR_LAST); }

}  // namespace fixtures
