// The overhead map's player icons: a small figure seen from above, pointing up, in four walking frames.
#include "mapicons.h"

#include <cmath>

#include "sampledata.h"

namespace fixtures {

namespace {

// One part seen from above: an ellipse (centre, half axes, in texels, +y down the tile) lit as a dome.
struct Blob {
    float cx, cy, rx, ry;
    int ramp;
    float light;   // lightness of the part's colour at full light
    float height;  // stacking: a higher part covers a lower one
};

// How far inside the ellipse (x, y) lies: 1 in the middle, 0 on the edge, negative outside.
float inside(const Blob &b, float x, float y)
{
    const float dx = (x - b.cx) / b.rx, dy = (y - b.cy) / b.ry;
    return 1.0f - (dx * dx + dy * dy);
}

std::vector<Blob> pose(int frame)
{
    const float c = MAPICON_SIZE / 2.0f;
    // Feet and arms swing against each other: frame 0 the left foot forward (up), 2 the right one.
    const float swing = frame == 0 ? 1.0f : frame == 2 ? -1.0f : 0.0f;
    const float step = 6.0f * swing;
    std::vector<Blob> b;
    // Feet under the body, reaching out in front and behind as they stride.
    b.push_back({c - 4.0f, c - step, 2.6f, 4.2f, RAMP_BROWN, 0.35f, 0.0f});
    b.push_back({c + 4.0f, c + step, 2.6f, 4.2f, RAMP_BROWN, 0.35f, 0.0f});
    // Arms at the sides, the left one back when the left foot is forward.
    b.push_back({c - 10.0f, c + 0.5f + 3.0f * swing, 2.8f, 4.6f, RAMP_BLUE, 0.55f, 1.0f});
    b.push_back({c + 10.0f, c + 0.5f - 3.0f * swing, 2.8f, 4.6f, RAMP_BLUE, 0.55f, 1.0f});
    // Shoulders: wide across, shallow front to back.
    b.push_back({c, c + 1.0f, 10.5f, 5.5f, RAMP_BLUE, 0.7f, 2.0f});
    // A pack on the back so the back reads as the back.
    b.push_back({c, c + 5.5f, 5.0f, 2.6f, RAMP_SAND, 0.6f, 2.5f});
    // The head under a hood, with the face's peak pointing forward.
    b.push_back({c, c - 4.2f, 2.2f, 3.0f, RAMP_SKIN, 0.75f, 3.0f});
    b.push_back({c, c - 0.5f, 4.6f, 4.6f, RAMP_BLUE, 0.45f, 3.5f});
    return b;
}

}  // namespace

Canvas mapicon(int frame)
{
    const std::vector<Blob> parts = pose(frame & 3);
    Canvas cv(MAPICON_SIZE, MAPICON_SIZE, 255);
    // Light from the upper left of the map, as the walls of the sample set are lit.
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    const int SS = 4;  // samples per texel side: a part covers a texel when most of its samples
    for (int y = 0; y < MAPICON_SIZE; y++)
        for (int x = 0; x < MAPICON_SIZE; x++) {
            Rgb sum;
            int covered = 0;
            for (int sy = 0; sy < SS; sy++)
                for (int sx = 0; sx < SS; sx++) {
                    const float px = x + (sx + 0.5f) / SS, py = y + (sy + 0.5f) / SS;
                    const Blob *top = nullptr;
                    float topin = 0;
                    for (const Blob &b : parts) {
                        const float in = inside(b, px, py);
                        if (in > 0 && (!top || b.height > top->height)) top = &b, topin = in;
                    }
                    if (!top) continue;
                    // The dome's normal: the ellipse's slope at this point, upright in the middle.
                    const float nx = (px - top->cx) / top->rx, ny = (py - top->cy) / top->ry, nz = std::sqrt(std::max(topin, 0.0f));
                    const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                    const float lit = clamp01(0.45f + 0.65f * (nx * lx + ny * ly + nz * lz) / nl);
                    sum = sum + palrgb(rampcolour(top->ramp, top->light * (0.55f + 0.45f * lit) + 0.15f * lit));
                    covered++;
                }
            if (covered * 2 < SS * SS) continue;
            const Rgb c = sum * (1.0f / covered);
            cv.set(x, y, nearestpal(c, rampbit(RAMP_BLUE) | rampbit(RAMP_SKIN) | rampbit(RAMP_SAND) | rampbit(RAMP_BROWN)));
        }
    return cv;
}

void addmapicons(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int f = 0; f < MAPICON_FRAMES; f++) tiles.push_back({MAPICON_FIRST + f, mapicon(f).tile()});
}

}  // namespace fixtures
