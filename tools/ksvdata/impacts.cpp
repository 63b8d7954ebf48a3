// What bullets and blood leave behind: a hot spark that flares and dies, a dark hole with a cracked rim, a pool
// of blood, bloody footprints and splats that run down a wall.
#include "impacts.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

const Rgb WHITE = rgb8(255, 255, 240), YELLOW = rgb8(255, 230, 110), ORANGE = rgb8(255, 150, 40),
          BLOOD = rgb8(150, 15, 10), DARKBLOOD = rgb8(80, 8, 6), SOOT = rgb8(30, 28, 26), GREY = rgb8(120, 116, 110);

// A bullet hole: a black core in a grey, cracked rim.
Canvas hole()
{
    Pic p(16, 16);
    for (int i = 0; i < 5; i++) {
        const float a = (i * 72.0f + 20.0f) * PI / 180.0f;
        capsule(p, 8, 8, 8 + std::cos(a) * 6.5f, 8 + std::sin(a) * 6.5f, 0.5f, GREY);
    }
    p.disc(8, 8, 3.6f, GREY);
    p.disc(8, 8, 2.6f, SOOT);
    return topal(p);
}

// A pool of blood seen from above, lobed at its edge.
Canvas pool()
{
    Pic p(32, 32);
    p.shape([](float x, float y) {
        const float a = std::atan2(y - 16, x - 16);
        return 12.0f + 1.8f * std::sin(5 * a) + 1.0f * std::sin(3 * a + 1) - std::hypot(x - 16, y - 16);
    }, [](float x, float y) { return mix(BLOOD, DARKBLOOD, clamp01(std::hypot(x - 16, y - 16) / 14.0f)); });
    p.disc(12, 12, 2.0f, mix(BLOOD, WHITE, 0.3f), 0.6f);
    return topal(p);
}

// A bare footprint, toes up; three smudges of the same foot.
Canvas footprint(int k)
{
    Pic p(16, 24);
    const float tilt = (k - 1) * 0.8f;
    p.shape([=](float x, float y) { return 4.2f - std::hypot((x - 8 - tilt * (y - 14) / 10) / 0.8f, (y - 14) / 1.6f); },
            [](float, float) { return BLOOD; }, 0.9f - k * 0.15f);
    for (int t = 0; t < 5; t++) p.disc(4.5f + t * 1.8f + tilt, 4.5f + std::fabs(t - 1.5f) * 0.6f, 1.0f, BLOOD, 0.9f - k * 0.15f);
    return topal(p);
}

// A splat on a wall with drips running down from it.
Canvas splat(int k)
{
    Pic p(32, 40);
    p.shape([=](float x, float y) {
        const float a = std::atan2(y - 12, x - 16);
        return 8.0f + 2.0f * std::sin(4 * a + k) - std::hypot(x - 16, y - 12);
    }, [](float, float) { return BLOOD; });
    for (int d = 0; d < 3 + k % 2; d++) {
        const float x = 9.0f + d * 6.0f + k, len = 12.0f + 6.0f * ((d + k) % 3);
        capsule(p, x, 12, x, 12 + len, 1.1f, DARKBLOOD);
        p.disc(x, 12 + len, 1.6f, DARKBLOOD);
    }
    return topal(p);
}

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
    tiles.emplace_back(2151, hole().tile());
    tiles.emplace_back(389, pool().tile());
    for (int k = 0; k < 3; k++) tiles.emplace_back(2490 + k, footprint(k).tile());
    for (int k = 0; k < 4; k++) tiles.emplace_back(2500 + k, splat(k).tile());
}

}  // namespace fixtures
