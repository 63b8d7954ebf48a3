// Parallax skies of the sample art: panels that each go once around the horizon and join each other.
#pragma once

#include <vector>

#include "artcore.h"

namespace fixtures {

enum SkyStyle { SKY_DAY, SKY_DUSK };

struct SkyParams {
    SkyStyle style = SKY_DAY;
    int panels = 4;             // horizons that join each other in any order, left to right
    int w = 1024, h = 256;      // each panel; powers of two, the width a multiple of 4
    int seed = 0;
};

// The panels of a sky, first to last. The game shows one sky tile all round the horizon (its panel
// offsets are all 0), so each panel is a whole horizon whose right edge meets its own left edge; the
// showcase maps lay the panels side by side, so every panel's edges also meet every other's. The
// first panel carries the sun's glow and a pagoda; the others wander off into hills of their own
// between their edges. The renderer draws a sky tile upright with its middle row on
// the horizon and wraps it upwards when one looks up far enough, so a panel runs from the zenith at
// its top row to the horizon at its middle (distant hills and a skyline rising above it), a hazy
// plain below, and back to the zenith's colour at its bottom row, where the wrap joins the top.
std::vector<Canvas> sky(const SkyParams &p = {});

}  // namespace fixtures
