// Blood drops: four frames of a small falling drop of dark red, outlined in a darker red so that it reads on
// light and dark floors alike, with the tile see-through round it.
#include "drops.h"

#include "artcore.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr int W = 12, H = 20;

// The drop's half width at height t (0 its tip, 1 its bottom) for a drop of that stretch: a round body
// that runs out into a point the longer it has fallen.
float halfwidth(float t, float stretch, float radius)
{
    const float body = std::max(0.2f, 1.0f - 2.0f * radius / ((H - 2) * stretch));  // where the round body starts
    if (t >= body) {
        const float u = (t - body) / (1.0f - body) * 2.0f - 1.0f;  // -1 .. 1 over the body's circle
        return radius * std::sqrt(std::max(0.0f, 1.0f - (u > 0 ? u * u : u * u * 0.25f)));
    }
    return radius * 0.866f * std::pow(t / body, 1.6f);  // meets the body where its circle starts
}

Canvas drop(float stretch, float radius)
{
    Canvas cv(W, H, 255);
    const float top = 1.0f + (H - 2) * (1.0f - stretch), bottom = H - 1.0f;  // a pixel free for the outline
    const float cx = (W - 1) / 2.0f;
    // The body first, then an outline of one pixel in the darkest red around it.
    std::vector<uint8_t> inside((size_t)W * H, 0);
    for (int y = 0; y < H; y++) {
        const float t = (y + 0.5f - top) / (bottom - top);
        if (t < 0.0f || t > 1.0f) continue;
        const float hw = halfwidth(t, stretch, radius);
        for (int x = 0; x < W; x++) {
            const float dx = x - cx;
            if (std::fabs(dx) > hw) continue;
            inside[(size_t)x * H + y] = 1;
            // Light from the upper left: a bright spot on the body, darker to the lower right.
            const float shade = 0.5f - 0.2f * (dx / std::max(1.0f, hw)) - 0.15f * t;
            cv.set(x, y, rampcolour(RAMP_RED, shade));
        }
    }
    for (int x = 0; x < W; x++)
        for (int y = 0; y < H; y++) {
            if (inside[(size_t)x * H + y]) continue;
            bool edge = false;
            for (int d = 0; d < 4 && !edge; d++) {
                const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                edge = nx >= 0 && ny >= 0 && nx < W && ny < H && inside[(size_t)nx * H + ny];
            }
            if (edge) cv.set(x, y, rampcolour(RAMP_RED, 0.0f));
        }
    // The highlight.
    for (int x = 0; x < W; x++)
        for (int y = H - 1; y >= 0; y--)
            if (inside[(size_t)x * H + y] && x == (int)cx - 1 && y == H - 1 - (int)(radius * 1.3f)) cv.set(x, y, rampcolour(RAMP_RED, 0.85f));
    return cv;
}

}  // namespace

void adddrops(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Round as it leaves, drawn out as it falls, then gathering back towards round.
    tiles.emplace_back(1562, drop(0.3f, 2.4f).tile());
    tiles.emplace_back(1563, drop(0.5f, 2.2f).tile());
    tiles.emplace_back(1564, drop(0.7f, 2.0f).tile());
    tiles.emplace_back(1565, drop(0.45f, 2.3f).tile());
}

}  // namespace fixtures
