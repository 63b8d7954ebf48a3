// The status bar's pictures: the bar with its labels, the number boxes, the keys, the inventory icons, the
// selection frame and the mini bar's boxes.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the status-bar tiles to a tile list.
void addstatusbar(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds: keys 2392-2395, item icons 2396-2399, boxes 2401-2406, item icons 2407-2409, the bar
// 2434, the selection frame 2435, the mini-bar boxes 2437 and 2438, keycards 2448, 2449, 2458 and 2459.
constexpr bool statusbartile(int n)
{
    return (n >= 2392 && n <= 2399) || (n >= 2401 && n <= 2409) || n == 2434 || n == 2435 || n == 2437 || n == 2438 ||
           n == 2448 || n == 2449 || n == 2458 || n == 2459;
}

}  // namespace fixtures
