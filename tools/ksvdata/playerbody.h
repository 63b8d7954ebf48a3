// The players' body pictures: one hooded figure standing, running, crawling, jumping, climbing, swimming,
// swinging, dying and as a head, in the game's five rotations where a group has them.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds tiles 1024-1185 and 1200 to the tile list.
void addplayerbody(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
constexpr bool playerbodytile(int n) { return (n >= 1024 && n <= 1185) || n == 1200; }

}  // namespace fixtures
