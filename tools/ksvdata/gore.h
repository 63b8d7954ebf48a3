// Gore and small effects of the weapons: blood sprays and drips, splashes, phosphorus, spent shells, the gas bomb
// and its clouds, the bubble and resting gibs.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the gore and small-effect pictures to the tile list.
void addgore(std::vector<std::pair<int, ArtTile>> &tiles);

// The tile numbers it adds.
constexpr bool goretile(int n)
{
    return (n >= 1685 && n <= 1688) || (n >= 1566 && n <= 1568) || n == 2415 || n == 1397 || n == 1398 ||
           (n >= 2152 && n <= 2157) || (n >= 2180 && n <= 2187) || (n >= 3038 && n <= 3042) ||
           (n >= 3258 && n <= 3277) || n == 716 ||
           (n >= 900 && n <= 902) || (n >= 915 && n <= 917) || (n >= 930 && n <= 932);
}

}  // namespace fixtures
