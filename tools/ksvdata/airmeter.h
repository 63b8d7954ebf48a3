// The air meter shown while diving: its frame.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// The frame 5408 (the word AIR in a box). The strips it frames, 5376..5405 (picture 5406 - n shows n of 30 left),
// are the boss meter's bars, drawn with the boss pictures.
constexpr int TILE_AIR_FRAME = 5408;
void addairmeter(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool airmetertile(int n) { return n == TILE_AIR_FRAME; }

}  // namespace fixtures
