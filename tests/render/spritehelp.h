// Helpers for the sprite and masked-wall tests: see-through test tiles, a translucency table whose
// entries tell their operands apart, whole frames (world pass, then the see-through pass) and
// comparisons of two frames.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "a.h"
#include "build.h"
#include "engine.h"
#include "renderpriv.h"
#include "renderhelp.h"

namespace spritetest {

using rendertest::Frame;

// Tiles of the sprite tests (beyond the shared test tiles):
// TILE_STRIPES 64x64: columns in stripes of 8, even stripes transparent (255), odd ones code 2.
// TILE_HALVES 64x64: left half code 1, right half code 2.
// TILE_SOLID3 64x64 code 3; TILE_SOLID4 64x64 code 4; TILE_SOLID6 64x64 code 6.
// TILE_ODD 48x40 (no power of two): code 5, with transparent rows 0..7.
enum { TILE_STRIPES = 40, TILE_HALVES = 41, TILE_SOLID3 = 42, TILE_SOLID4 = 43, TILE_SOLID6 = 44, TILE_ODD = 45 };

inline std::vector<std::vector<uint8_t>> &tilestore()
{
    static std::vector<std::vector<uint8_t>> store;
    return store;
}

inline void settile(int n, int w, int h, std::vector<uint8_t> px)
{
    tilestore().push_back(std::move(px));
    tilesizx[n] = (int16_t)w;
    tilesizy[n] = (int16_t)h;
    auto lg = [](int v) {
        int k = 1;
        while (k < 15 && (2 << k) <= v) k++;
        return k;
    };
    picsiz[n] = (uint8_t)(lg(w) | (lg(h) << 4));
    waloff[n] = (intptr_t)tilestore().back().data();
    picanm[n] = 0;
}

// The translucency table: entry (a << 8) + b is (a * 3 + b * 5 + 1) mod 251, so swapping the
// operands gives another colour, and never the transparent 255.
inline std::vector<uint8_t> &transtable()
{
    static std::vector<uint8_t> t;
    if (t.empty()) {
        t.resize(65536);
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++) t[(size_t)a * 256 + b] = (uint8_t)((a * 3 + b * 5 + 1) % 251);
    }
    return t;
}

inline void setupsprites()
{
    rendertest::setupengine();
    tilestore().clear();
    tilestore().reserve(16);
    std::vector<uint8_t> px(64 * 64);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) px[(size_t)x * 64 + y] = ((x >> 3) & 1) ? 2 : 255;
    settile(TILE_STRIPES, 64, 64, px);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) px[(size_t)x * 64 + y] = x < 32 ? 1 : 2;
    settile(TILE_HALVES, 64, 64, px);
    settile(TILE_SOLID3, 64, 64, std::vector<uint8_t>(64 * 64, 3));
    settile(TILE_SOLID4, 64, 64, std::vector<uint8_t>(64 * 64, 4));
    settile(TILE_SOLID6, 64, 64, std::vector<uint8_t>(64 * 64, 6));
    std::vector<uint8_t> odd(48 * 40);
    for (int x = 0; x < 48; x++)
        for (int y = 0; y < 40; y++) odd[(size_t)x * 40 + y] = y < 8 ? 255 : 5;
    settile(TILE_ODD, 48, 40, odd);
    transluc = transtable().data();
    fixtransluscence(transluc);
    rendmode = 0;
    usevoxels = 1;
    for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;
}

// The colour a texel code gets at shade level 0 (visibility 0 and shade 0 keep every pixel there).
inline uint8_t colour(int code) { return (uint8_t)(rendertest::FIRSTCOLOUR + code % 7); }

// One whole frame: the world pass, then the sprites and masked walls; between the two, edit may
// change the sprite list as the game does. keepview as for draw().
inline void drawframe(Frame &f, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t sect, bool keepview = false,
                      const std::function<void()> &edit = nullptr)
{
    rendertest::draw(f, x, y, z, ang, 100, sect, keepview);
    if (edit) edit();
    frameplace = (intptr_t)f.pixels();
    drawmasks();
}

struct Box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
    int count = 0;
    bool empty() const { return count == 0; }
};

// The pixels where two frames differ.
inline Box diffbox(const Frame &a, const Frame &b)
{
    Box r;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++)
            if (a.at(x, y) != b.at(x, y)) {
                r.count++;
                if (x < r.x1) r.x1 = x;
                if (x > r.x2) r.x2 = x;
                if (y < r.y1) r.y1 = y;
                if (y > r.y2) r.y2 = y;
            }
    return r;
}

}  // namespace spritetest
