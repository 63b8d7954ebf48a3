// The game's tile fonts: the menu, large, small, digit and summary fonts, and the console panel's background.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

struct Canvas;
// Writes a label in the small capitals into a picture, its top-left at (x, y), with a shadow one pixel to the lower
// right (255: none); returns the x after it.
int drawlabel(Canvas &cv, int x, int y, const char *text, uint8_t colour, uint8_t shadow);
// Adds every font tile and the console background to a tile list.
void addfonts(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds: small font 2930-3023, summary fonts 3600-3635, digit font 3636-3645, large letters
// and digits 3706-3741, menu font 4608-4701 and the console background 5119.
constexpr bool fonttile(int n)
{
    return (n >= 2930 && n <= 3023) || (n >= 3600 && n <= 3645) || (n >= 3706 && n <= 3741) || (n >= 4608 && n <= 4701) ||
           n == 5119;
}

}  // namespace fixtures
