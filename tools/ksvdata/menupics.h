// The menus' pictures: the title plaques, the title bar, the cursor, the on/off boxes and the slider pieces.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

struct Canvas;
// A label in the small capitals, each pixel grown to scale x scale, with a shadow half a scale to the lower right;
// centred in the picture at row y.
void biglabel(Canvas &cv, int y, const char *text, int scale, uint8_t colour, uint8_t shadow);
// Adds the menu tiles to a tile list.
void addmenupics(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds: the main title 2366, the title bar 2427, the on/off boxes 2816 and 2817, the group
// titles 2827 and 2833, the slider pieces 2846-2849, the cursor 2870, the load and save titles 2915 and 2916.
constexpr bool menutile(int n)
{
    return n == 2366 || n == 2427 || n == 2816 || n == 2817 || n == 2827 || n == 2833 || (n >= 2846 && n <= 2849) ||
           n == 2870 || n == 2915 || n == 2916;
}

}  // namespace fixtures
