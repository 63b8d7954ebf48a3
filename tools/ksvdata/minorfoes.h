// The pictures of the coolie (a walking bomb, 1400-1440, and its blast and remains 4260-4268), the girl ninja
// (crossbow and mine throw, 5162-5254), the goro (axe and fireball spell, 1469-1518) and the skeleton (blade, spell,
// fading teleport and falling apart, 1320-1396), in the game's five rotations where a table has them. The zombie
// wears the players' body pictures and needs none of its own.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the four kinds' tiles to the tile list.
void addminorfoes(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
constexpr bool minorfoetile(int n)
{
    return (n >= 1320 && n <= 1396) || (n >= 1400 && n <= 1440) || (n >= 1469 && n <= 1497) || (n >= 1504 && n <= 1518) ||
           (n >= 4260 && n <= 4268) || (n >= 5162 && n <= 5192) || (n >= 5197 && n <= 5205) || (n >= 5211 && n <= 5215) ||
           (n >= 5226 && n <= 5244) || (n >= 5246 && n <= 5254);
}

}  // namespace fixtures
