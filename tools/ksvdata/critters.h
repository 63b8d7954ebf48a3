// The bunny's pictures (4550-4584: hopping, grazing, biting, dying), the coolg ghost (4277-4312, and 1441 that
// the editor shows for one placed in a map) and its birth out of a coolie's body (4269-4276), the hornet (800-811), the skull mine with its burst (820-838), the betty
// (817-819) and the floors bunnies graze on (153, 154, 193, 219, 2636, 2689, 3561-3564).
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the tiles to the tile list.
void addcritters(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
constexpr bool foodfloortile(int n)
{
    return n == 153 || n == 154 || n == 193 || n == 219 || n == 2636 || n == 2689 || (n >= 3561 && n <= 3564);
}
constexpr bool crittertile(int n)
{
    return (n >= 4550 && n <= 4584 && n != 4579) || (n >= 4269 && n <= 4312) || n == 1441 || (n >= 800 && n <= 811) ||
           (n >= 817 && n <= 838) || foodfloortile(n);
}

}  // namespace fixtures
