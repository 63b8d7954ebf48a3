// The bosses' pictures (the serpent 960-1015 and 1300-1314, the sumo 1210-1283, Murgon 5410-5524) in the game's five
// rotations, the boss meter (frame 5407, bars 5376-5405), the civilians (4590-4605, 5023-5035), the trash can
// (2540-2546), the four pachinko machines (4768-4862) and their lights (618-623).
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

void addbossfigures(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
constexpr bool bosstile(int n)
{
    return (n >= 960 && n <= 1015) || (n >= 1300 && n <= 1314) || (n >= 1210 && n <= 1283) ||
           (n >= 5410 && n <= 5524) || (n >= 5376 && n <= 5407) || (n >= 4590 && n <= 4605) ||
           (n >= 5023 && n <= 5035) || (n >= 2540 && n <= 2546) || (n >= 4768 && n <= 4862) || (n >= 618 && n <= 623);
}

}  // namespace fixtures
