// Blood drops: four frames of a falling red drop, outlined so that it reads on light and dark floors alike.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds tiles 1562-1565 to the tile list.
void adddrops(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
constexpr bool droptile(int n) { return n >= 1562 && n <= 1565; }

}  // namespace fixtures
