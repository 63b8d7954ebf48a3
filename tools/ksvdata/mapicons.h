// The overhead map's player icons: a small figure seen from above, pointing up, in four walking frames.
#pragma once

#include <utility>
#include <vector>

#include "artcore.h"

namespace fixtures {

constexpr int MAPICON_FIRST = 1196;  // 1196..1199, one walking frame each
constexpr int MAPICON_FRAMES = 4;
constexpr int MAPICON_SIZE = 32;     // square tiles, the figure's middle in the tile's middle

// Frame f (0..3) of the icon: the left foot forward, both level, the right foot forward, both level.
Canvas mapicon(int frame);
// Adds the icons to a tile list under their tile numbers.
void addmapicons(std::vector<std::pair<int, ArtTile>> &tiles);

}  // namespace fixtures
