// The frame round the game's view: the 38 border textures, the crosshair, the compass strip and the frag bar.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// The border tiles the screen-size setting chooses from, in the order of the setting.
constexpr int BORDER_TILES[38] = {51,   53,   127,  128,  140,  145,  152,  197,  198,  201,  205,  206,  213,
                                  218,  242,  243,  245,  246,  247,  257,  2560, 2561, 2562, 2570, 2571, 2572,
                                  2573, 2576, 2578, 2579, 2580, 2581, 2582, 2583, 2584, 2585, 2593, 2594};

// Adds the border textures, the crosshair 2326, the compass 2380-2391, the frag-bar row 2920 and its cells 2375
// and 2376 to a tile list.
void addhud(std::vector<std::pair<int, ArtTile>> &tiles);

// The tile numbers it adds (the border tiles below 150 lie in the showcase range, kept free for them).
constexpr bool hudtile(int n)
{
    for (int b : BORDER_TILES)
        if (n == b) return true;
    return n == 2326 || (n >= 2380 && n <= 2391) || n == 2920 || n == 2375 || n == 2376;
}

}  // namespace fixtures
