// Items lying in the world: keys and cards, weapons, ammunition, health, armour, inventory items, the capture flag
// and the spinning respawn coins (which double as the text cursor).
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the pick-up pictures to the tile list.
void additems(std::vector<std::pair<int, ArtTile>> &tiles);

// The tile numbers it adds.
constexpr bool itemtile(int n)
{
    return (n >= 1765 && n <= 1779) || (n >= 1782 && n <= 1789) || n == 1793 || n == 1794 || n == 1796 || n == 1797 ||
           n == 1799 || n == 1800 || (n >= 1802 && n <= 1805) || (n >= 1807 && n <= 1814) || (n >= 1817 && n <= 1825) ||
           n == 1829 || n == 1831 || n == 1842 || n == 1843 || (n >= 1880 && n <= 1895) || (n >= 2440 && n <= 2447) ||
           (n >= 2450 && n <= 2457) || (n >= 2460 && n <= 2467) || (n >= 2520 && n <= 2522) || n == 3030 || n == 3031 ||
           (n >= 3035 && n <= 3037);
}

}  // namespace fixtures
