// The full-screen pictures around the levels: the title-screen background, the studio logo and its palette, the
// statistics and bonus backgrounds, the bonus screen's fighter, the cool-stuff pages, and the load and save
// screens' frame parts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "enginedata.h"
#include "grpwriter.h"

namespace fixtures {

// Adds the screen tiles to a tile list.
void addscreenpics(std::vector<std::pair<int, ArtTile>> &tiles);
// The logo's own palette "vellmark.pal": 256 colours of 6-bit components, a ramp from black through crimson and
// gold to white; the logo tile's pixels index it directly.
std::vector<uint8_t> vellmarkpalette();
// Adds "vellmark.pal" to the group file.
void addscreenfiles(GrpWriter &grp);

// The tile numbers addscreenpics adds: the title background 2324, the logo 2325, the slot screens' bar 2918,
// frame 2919, empty thumbnail 2922 and list panel 2924, the cool-stuff pages 4979, 5111, 5113, 5118, 5261 and
// 5262, the statistics background 5114, the bonus background 5120 and the bonus fighter 5121-5160.
constexpr bool screentile(int n)
{
    return n == 2324 || n == 2325 || n == 2918 || n == 2919 || n == 2922 || n == 2924 || n == 4979 || n == 5111 ||
           n == 5113 || n == 5114 || n == 5118 || (n >= 5120 && n <= 5160) || n == 5261 || n == 5262;
}

}  // namespace fixtures
