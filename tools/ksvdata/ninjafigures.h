// The enemy ninja's pictures (4096-4239: running, crouching, crawling, jumping, swimming, climbing, firing,
// throwing, pain, the hara-kiri, the throat grab, dying and sliced) in the game's five rotations where a table has
// them, the map's loose debris (4240-4243) and the firefly (630).
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds tiles 4096-4243 and 630 to the tile list.
void addninjafigures(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
constexpr bool ninjatile(int n) { return (n >= 4096 && n <= 4243) || n == 630; }

}  // namespace fixtures
