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
           (n >= 3969 && n <= 4016);
}

// Adds the blasts, fire, teleport flashes, debris, gore and breaking decorations to the tile list.
void addblasts(std::vector<std::pair<int, ArtTile>> &tiles);

constexpr bool blasttile(int n)
{
    return (n >= 3100 && n <= 3143) || n == 3157 || (n >= 3196 && n <= 3200) || (n >= 2115 && n <= 2120) ||
           (n >= 3280 && n <= 3299) || (n >= 3212 && n <= 3225) || (n >= 3240 && n <= 3257) ||
           (n >= 3840 && n <= 3911) || (n >= 3924 && n <= 3948 && n != 3940) || (n >= 2530 && n <= 2533) ||
           n == 5096 || (n >= 903 && n <= 914) || (n >= 918 && n <= 929) || (n >= 933 && n <= 944) ||
           (n >= 1550 && n <= 1561) || (n >= 1670 && n <= 1703 && !(n >= 1682 && n <= 1688)) ||
           (n >= 2430 && n <= 2433) || (n >= 839 && n <= 854) || n == 443 || (n >= 447 && n <= 453) ||
           (n >= 457 && n <= 464) || (n >= 465 && n <= 481);
}

}  // namespace fixtures
