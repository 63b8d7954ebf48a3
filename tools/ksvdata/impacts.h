// What bullets leave where they strike: the spark of an impact.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the impact pictures to the tile list.
void addimpacts(std::vector<std::pair<int, ArtTile>> &tiles);

// The tile numbers it adds.
constexpr bool impacttile(int n) { return n >= 2140 && n <= 2144; }

}  // namespace fixtures
