// What bullets and blood leave behind: the spark of an impact, bullet holes, blood pools, footprints and splats.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the impact pictures to the tile list.
void addimpacts(std::vector<std::pair<int, ArtTile>> &tiles);

// The tile numbers it adds.
constexpr bool impacttile(int n)
{
    return (n >= 2140 && n <= 2144) || n == 2151 || n == 389 || (n >= 2490 && n <= 2492) || (n >= 2500 && n <= 2503);
}

}  // namespace fixtures
