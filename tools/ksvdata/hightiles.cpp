// Replacement pictures of the sample data set: the brick wall and the grate redrawn at four times the detail,
// so a person can tell the polygonal renderer's replacement textures from the tiles' own art.
#include "hightiles.h"

#include "sampledata.h"

#include <algorithm>
#include <stdexcept>

namespace fixtures {

namespace {

const ArtTile &findtile(const std::vector<std::pair<int, ArtTile>> &tiles, int n)
{
    for (const auto &[num, t] : tiles)
        if (num == n) return t;
    throw std::runtime_error("ksvdata: the tile plan has no tile " + std::to_string(n));
}

uint32_t mix(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t v = x * 374761393u + y * 668265263u + seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return v ^ (v >> 16);
}

int clampc(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

uint32_t shade(uint32_t rgb, int delta)
{
    const int r = clampc((int)((rgb >> 16) & 255) + delta), g = clampc((int)((rgb >> 8) & 255) + delta),
              b = clampc((int)(rgb & 255) + delta);
    return argb((uint32_t)r, (uint32_t)g, (uint32_t)b);
}

// "HI" in a 3x5 font, each font pixel a 3x3 block, white on a dark shadow.
void drawhi(Picture &p, int x0, int y0)
{
    static const char *glyphs[5] = {"101 111", "101 010", "111 010", "101 010", "101 111"};
    for (int row = 0; row < 5; row++)
        for (int col = 0; col < 7; col++) {
            if (glyphs[row][col] != '1') continue;
            for (int dy = 0; dy < 3; dy++)
                for (int dx = 0; dx < 3; dx++) {
                    const int x = x0 + col * 3 + dx, y = y0 + row * 3 + dy;
                    p.at(x + 1, y + 1) = argb(16, 16, 16);
                    p.at(x, y) = argb(255, 255, 255);
                }
        }
}

}  // namespace

Picture hibrickpicture()
{
    const auto tiles = sampletiles();
    const ArtTile &t = findtile(tiles, TILE_BRICK);
    const auto pal = samplepalette();
    auto texel = [&](int x, int y) { return t.pixels[(size_t)((x % t.w + t.w) % t.w) * t.h + (y % t.h + t.h) % t.h]; };
    auto colour = [&](uint8_t c) { return argb(pal[c * 3] * 4u, pal[c * 3 + 1] * 4u, pal[c * 3 + 2] * 4u); };
    const uint8_t mortar = texel(0, 0);
    const int s = HIGHTILE_SCALE;
    Picture p(t.w * s, t.h * s);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const int tx = x / s, ty = y / s;
            const uint8_t c = texel(tx, ty);
            uint32_t rgb = colour(c);
            if (c == mortar) {
                // Mortar: fine grit.
                rgb = shade(rgb, (int)(mix(x, y, 1) % 13) - 6);
            } else {
                // Brick: speckles, a lit upper-left rim and a shaded lower-right one where mortar meets it.
                int d = (int)(mix(x, y, 2) % 17) - 8;
                if (texel(tx, ty - 1) == mortar && y % s == 0) d += 28;
                if (texel(tx - 1, ty) == mortar && x % s == 0) d += 20;
                if (texel(tx, ty + 1) == mortar && y % s == s - 1) d -= 30;
                if (texel(tx + 1, ty) == mortar && x % s == s - 1) d -= 22;
                rgb = shade(rgb, d);
            }
            p.at(x, y) = rgb;
        }
    drawhi(p, 6, 6);
    return p;
}

Picture higratepicture()
{
    const auto tiles = sampletiles();
    const ArtTile &t = findtile(tiles, TILE_GRATE);
    const auto pal = samplepalette();
    const int s = HIGHTILE_SCALE;
    Picture p(t.w * s, t.h * s);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const uint8_t c = t.pixels[(size_t)(x / s) * t.h + y / s];
            if (c == 255) {
                p.at(x, y) = 0;  // a hole: fully transparent
                continue;
            }
            // Bars: a rounded metal profile across the detail pixels of each texel.
            const uint32_t base = argb(pal[c * 3] * 4u, pal[c * 3 + 1] * 4u, pal[c * 3 + 2] * 4u);
            const int across = std::min(x % s, y % s);
            p.at(x, y) = shade(base, 18 - across * 9 + (int)(mix(x, y, 3) % 7));
        }
    return p;
}

void addhightiles(GrpWriter &grp)
{
    for (auto [name, pic] : {std::pair{"hibrick.png", hibrickpicture()}, std::pair{"higrate.png", higratepicture()}}) {
        PngImage png;
        png.w = pic.w;
        png.h = pic.h;
        png.ctype = 6;
        png.filter = 0;
        png.samples = pic.px;
        grp.add(name, pngfile(png));
    }
}

}  // namespace fixtures
