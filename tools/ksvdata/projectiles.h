// Projectiles and their traces: rockets, grenades, bombs, stars, bolts, fire, meteors, smoke, splashes and rings.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the pictures of the flying weapons and what they leave behind to the tile list.
void addprojectiles(std::vector<std::pair<int, ArtTile>> &tiles);

// The tile numbers it adds.
constexpr bool projectiletile(int n)
{
    return (n >= 772 && n <= 776) || (n >= 1710 && n <= 1715) || n == 1719 || n == 1721 || (n >= 1748 && n <= 1753) ||
           (n >= 2025 && n <= 2028) || (n >= 2031 && n <= 2038) || (n >= 2058 && n <= 2060) ||
           (n >= 2066 && n <= 2069) || (n >= 2090 && n <= 2114) || (n >= 2197 && n <= 2204) ||
           (n >= 2206 && n <= 2210) || (n >= 2223 && n <= 2224) || (n >= 2230 && n <= 2234) ||
           (n >= 2410 && n <= 2414) || (n >= 3072 && n <= 3093) || (n >= 3201 && n <= 3206) ||
           (n >= 3969 && n <= 4016) || n == 4552 || n == 4557 || n == 4562 || n == 4567 || n == 4572;
}

}  // namespace fixtures
