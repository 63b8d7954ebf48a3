// Parallax skies of the sample art: one continuous horizon cut into panels.
#pragma once

#include <vector>

#include "artcore.h"

namespace fixtures {

enum SkyStyle { SKY_DAY, SKY_DUSK };

struct SkyParams {
    SkyStyle style = SKY_DAY;
    int panels = 4;             // the panels go once around the horizon, left to right
    int w = 256, h = 256;       // each panel; powers of two
    int seed = 0;
};

// The panels of a sky, first to last. The renderer draws a sky tile upright with its middle row on
// the horizon and wraps it upwards when one looks up far enough, so a panel runs from the zenith at
// its top row to the horizon at its middle (distant hills and a skyline rising above it), a hazy
// plain below, and back to the zenith's colour at its bottom row, where the wrap joins the top.
// The last panel's right edge meets the first panel's left edge.
std::vector<Canvas> sky(const SkyParams &p = {});

}  // namespace fixtures
