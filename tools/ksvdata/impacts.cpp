// What bullets leave where they strike: a hot spark that flares, throws its streaks out and dies.
#include "impacts.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

const Rgb WHITE = rgb8(255, 255, 240), YELLOW = rgb8(255, 230, 110), ORANGE = rgb8(255, 150, 40);

// Frame 0 is the flash; the streaks then fly out, thin and cool down to orange.
Canvas spark(int frame)
{
    Pic p(24, 24);
    const float c = 12.0f, t = frame / 4.0f;
    p.glow(c, c, 9.0f - frame * 1.5f, YELLOW, 0.9f - t * 0.6f);
    for (int i = 0; i < 7; i++) {
        const float a = (i * 51.0f + 17.0f * (i % 3)) * PI / 180.0f;
        const float from = 1.5f + t * 6.0f, to = 4.0f + t * 7.0f + (i % 2) * 2.0f;
        capsule(p, c + std::cos(a) * from, c + std::sin(a) * from, c + std::cos(a) * to, c + std::sin(a) * to,
                0.9f - t * 0.4f, mix(WHITE, ORANGE, t));
    }
    if (frame < 3) p.disc(c, c, 3.0f - frame, WHITE);
    return topal(p);
}

}  // namespace

void addimpacts(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int f = 0; f < 5; f++) tiles.emplace_back(2140 + f, spark(f).tile());
}

}  // namespace fixtures
