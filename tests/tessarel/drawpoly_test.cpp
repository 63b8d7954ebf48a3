// The software paths of the polygon drawer: which polygons are drawn, texel look-up (masks, wrapping, clamping,
// never past the tile), depths, blending, the flat mode, the mirror pass, pitch, and shared edges.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "renderpriv.h"
#include "tessarelhelp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using rendertest::Frame;
using namespace tessareltest;

namespace {

class DrawPoly : public ::testing::Test {
protected:
    Frame f{160, 120};
    void SetUp() override
    {
        setuppolyengine();
        f.makecurrent();
        setpolyview(f);
        rendmode = 2;
        // One polygon makes the depth buffer, so every test can reset it.
        settexture(TILE_GRID64, 0, 0);
        setaffine(0, 0, 1.0);
        quad(0, 0, 1, 1, 0);
        f.clear(0);
    }
    void TearDown() override
    {
        rendmode = 0;
        transluc = nullptr;
        grhalfxdown10x = grhalfxdown10;
        gchang = gctang = 1.0;
        gshang = gstang = 0.0;
    }
    int count(uint8_t c) const
    {
        int n = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) n += f.at(x, y) == c;
        return n;
    }
    void resetdepth() { std::fill(zbufmem, zbufmem + (size_t)zbufysiz * zbufbpl, INT32_MAX); }
};

TEST_F(DrawPoly, OnlyClockwisePolygonsWithThreeDistinctPointsAreDrawn)
{
    struct Case {
        const char *what;
        std::vector<double> x, y;
        int32_t method;
        bool drawn;
    } cases[] = {
        {"clockwise quad", {10, 50, 50, 10}, {10, 10, 40, 40}, 0, true},
        {"clockwise triangle", {10, 50, 10}, {10, 40, 40}, 0, true},
        {"counter-clockwise quad", {10, 10, 50, 50}, {10, 40, 40, 10}, 0, false},
        {"counter-clockwise triangle", {10, 10, 50}, {10, 40, 40}, 0, false},
        {"zero area", {10, 30, 50, 70}, {10, 10, 10, 10}, 0, false},
        {"duplicates dropped, still a triangle", {10, 50, 50, 50, 10, 10}, {10, 10, 10, 40, 40, 10}, 0, true},
        {"method -1", {10, 50, 50, 10}, {10, 10, 40, 40}, -1, false},
    };
    for (int mode : {1, 2}) {
        rendmode = mode;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            f.clear(0);
            settexture(TILE_GRID64, 0, 0);
            setaffine(10, 10, 1.0);
            drawpoly(c.x.data(), c.y.data(), (int32_t)c.x.size(), c.method);
            EXPECT_EQ(count(0) < f.w * f.h, c.drawn);
            EXPECT_TRUE(f.canaryintact());
        }
    }
}

TEST_F(DrawPoly, TexelsMapLinearlyAndRowsAreHalfOpen)
{
    settexture(TILE_GRID64, 0, 0);
    setaffine(10, 20, 1.0); // texel (0,0) at pixel (10,20)
    quad(10, 20, 74, 84, 0);
    f.save("drawpoly_affine", testpalette());
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            const bool inside = x >= 10 && x < 74 && y >= 20 && y < 84;
            if (inside) EXPECT_EQ(f.at(x, y), gridtexel(x - 10, y - 20)) << x << "," << y;
            else EXPECT_EQ(f.at(x, y), 0) << x << "," << y;
        }
}

TEST_F(DrawPoly, OutOfRangeTileAndPaletteFallBackToZero)
{
    for (int32_t pic : {MAXTILES, -1, 100000}) {
        f.clear(0);
        settexture(pic, 0, 0);
        globalpal = 300;
        setaffine(0, 0, 1.0);
        quad(0, 0, 20, 20, 0);
        EXPECT_EQ(globalpicnum, 0) << pic;
        EXPECT_EQ(globalpal, 0) << pic;
        EXPECT_EQ(f.at(5, 5), tile0texel()) << pic;
    }
    // A palette without shade tables is palette 0.
    settexture(TILE_GRID64, 17, 0);
    setaffine(0, 0, 1.0);
    quad(0, 0, 20, 20, 0);
    EXPECT_EQ(globalpal, 0);
    EXPECT_EQ(f.at(3, 4), gridtexel(3, 4));
}

TEST_F(DrawPoly, PowerOfTwoOpaqueDepthsLie16384Behind)
{
    for (int32_t pic : {TILE_GRID64, TILE_WIDE60}) {
        settexture(pic, 0, 0);
        setaffine(0, 0, 2.0); // d = 2: depth 32768
        quad(0, 0, 40, 40, 0);
        const int32_t z = zbufmem[(size_t)f.pitch * 10 + 10];
        EXPECT_EQ(z, pic == TILE_GRID64 ? 32768 + 16384 : 32768) << pic;
    }
}

TEST_F(DrawPoly, DepthTestKeepsNearerPixels)
{
    settexture(TILE_GRID64, 0, 0);
    setaffine(0, 0, 1.0);
    quad(0, 0, 64, 64, 0); // opaque at depth 65536 (+16384)
    settexture(TILE_SOLID, 0, 0);
    setaffine(0, 0, 0.5); // farther: hidden
    quad(0, 0, 64, 64, DAMETH_MASK);
    EXPECT_EQ(count(SOLIDTEXEL), 0);
    setaffine(0, 0, 4.0); // nearer: shown
    quad(0, 0, 32, 32, DAMETH_MASK);
    EXPECT_EQ(count(SOLIDTEXEL), 32 * 32);
    EXPECT_EQ(zbufmem[(size_t)f.pitch * 5 + 5], 16384);
}

TEST_F(DrawPoly, MaskedAndTranslucentBlending)
{
    // Holes (255) are left out; translucency goes through the table both ways round.
    std::vector<uint8_t> table(65536);
    for (int i = 0; i < 65536; i++) table[(size_t)i] = (uint8_t)((i >> 8) * 3 + (i & 255)); // distinguishable
    f.clear(10);
    settexture(TILE_HOLES, 0, 0);
    setaffine(0, 0, 1.0);
    resetdepth();
    quad(0, 0, 16, 16, DAMETH_MASK);
    EXPECT_EQ(f.at(0, 0), 10);   // hole
    EXPECT_EQ(f.at(1, 0), 40);   // texel 40

    transluc = table.data();
    f.clear(10);
    resetdepth();
    quad(0, 0, 16, 16, DAMETH_TRANS1);
    EXPECT_EQ(f.at(0, 0), 10);
    EXPECT_EQ(f.at(1, 0), (uint8_t)(10 * 3 + 40));
    f.clear(10);
    resetdepth();
    quad(0, 0, 16, 16, DAMETH_TRANS2);
    EXPECT_EQ(f.at(1, 0), (uint8_t)(40 * 3 + 10));

    // Without a translucency table translucent polygons are drawn masked.
    transluc = nullptr;
    for (int32_t m : {DAMETH_TRANS1, DAMETH_TRANS2}) {
        f.clear(10);
        resetdepth();
        quad(0, 0, 16, 16, m);
        EXPECT_EQ(f.at(0, 0), 10) << m;
        EXPECT_EQ(f.at(1, 0), 40) << m;
    }
}

TEST_F(DrawPoly, ShadeSelectsTheShadeTableRow)
{
    settexture(TILE_GRID64, 0, 5);
    setaffine(0, 0, 1.0);
    quad(0, 0, 8, 8, 0);
    EXPECT_EQ(f.at(2, 3), shaded(gridtexel(2, 3), 5));
    settexture(TILE_GRID64, 0, 1000); // clamped to the last row
    quad(0, 0, 8, 8, 0);
    EXPECT_EQ(f.at(2, 3), shaded(gridtexel(2, 3), NUMTESTSHADES - 1));
    settexture(TILE_GRID64, 0, -7);
    quad(0, 0, 8, 8, 0);
    EXPECT_EQ(f.at(2, 3), gridtexel(2, 3));
}

// Columns wrap as a true modulo on widths that are not powers of two, rows wrap into the picture, and clamped
// polygons show nothing beyond the tile; no read leaves the tile (the tiles sit at the end of their buffers).
TEST_F(DrawPoly, TexelReadsStayInsideTheTile)
{
    // Column -1 of a 60-wide tile is column 59.
    settexture(TILE_WIDE60, 0, 0);
    setaffine(1, 0, 1.0); // pixel 0 reads column -1
    quad(0, 0, 4, 4, 0);
    EXPECT_EQ(f.at(0, 0), columntexel(59));
    EXPECT_EQ(f.at(1, 0), columntexel(0));
    // Column 61 and -61 too.
    setaffine(-61, 0, 1.0);
    quad(0, 0, 4, 4, 0);
    EXPECT_EQ(f.at(0, 0), columntexel(1));
    setaffine(61, 0, 1.0);
    quad(0, 0, 4, 4, DAMETH_MASK);
    EXPECT_EQ(f.at(0, 0), columntexel(59));

    // A 48-high tile: rows 48..63 of the enlarged mask come from rows 0..15.
    f.clear(0);
    settexture(TILE_TALL48, 0, 0);
    setaffine(0, 0, 1.0);
    for (int32_t m : {0, DAMETH_MASK}) {
        resetdepth();
        quad(0, 0, 8, 80, m);
        for (int y = 0; y < 80; y++) EXPECT_EQ(f.at(3, y), rowtexel((y & 63) >= 48 ? (y & 63) - 48 : y & 63)) << y;
        EXPECT_EQ(count(GUARD), 0);
    }

    // Clamped: nothing beyond the tile's last row or column.
    f.clear(0);
    resetdepth();
    quad(0, 0, 8, 80, DAMETH_MASK | DAMETH_CLAMPED);
    EXPECT_EQ(f.at(3, 47), rowtexel(47));
    EXPECT_EQ(f.at(3, 50), 0);
    EXPECT_EQ(f.at(3, 70), rowtexel(6)); // beyond the mask rows wrap as ever
    f.clear(0);
    resetdepth();
    settexture(TILE_WIDE60, 0, 0);
    quad(0, 0, 64, 8, DAMETH_CLAMPED);
    EXPECT_EQ(f.at(59, 2), columntexel(59));
    EXPECT_EQ(f.at(61, 2), 0);
    EXPECT_EQ(count(GUARD), 0);
    EXPECT_TRUE(f.canaryintact());
}

TEST_F(DrawPoly, PerspectiveIsCorrectedEverySixteenPixels)
{
    // A wall seen at an angle: d falls from 1 to 0.25 across the polygon, U = u.d is linear on the screen.
    settexture(TILE_GRID64, 0, 0);
    gdx = -0.75 / 150.0;
    gdy = 0;
    gdo = 1.0;
    gux = 16.0 / 150.0;
    guy = 0;
    guo = 0;
    gvx = 0;
    gvy = 1.0 / 8.0;
    gvo = 0;
    quad(0, 0, 150, 8, 0);
    // The texel column drawn against the exact one at the pixel centre: exact where a run of 16 starts (the
    // division is done there), within the straight-line error in between.
    auto columnof = [](uint8_t t) {
        for (int k = 0; k < 64; k++)
            if (gridtexel(k, 0) == t) return k;
        return -100;
    };
    int worst = 0;
    for (int x = 0; x < 150; x++) {
        const double xc = x + 0.5, d = gdx * xc + gdo, u = gux * xc / d;
        int off = std::abs(columnof(f.at(x, 0)) - ((int)u & 63));
        off = std::min(off, 64 - off);
        if (x % 16 == 0) {
            EXPECT_LE(off, 1) << x;
        }
        worst = std::max(worst, off);
    }
    EXPECT_LE(worst, 3);
}

// Every pixel and depth of whole-frame polygons against a pixel-by-pixel walk written from the definition: the
// exact values at each row's first pixel and every 16 pixels, stepped by a 16th of the way in between, columns
// masked (power-of-two widths) or wrapped as a true modulo, rows masked and brought back into the tile, for every
// blend mode, on gradients that magnify, minify past the tile's width, run through negative columns, and carry
// u past the 32-bit range inside a run.
TEST_F(DrawPoly, RowsMatchAPixelByPixelWalk)
{
    std::vector<uint8_t> table(65536);
    for (int i = 0; i < 65536; i++) table[(size_t)i] = (uint8_t)((i >> 8) * 3 + (i & 255) * 5);
    transluc = table.data();
    struct Gradients {
        const char *what;
        double dx, dO, ux, uo, vx, vy, vo;
    } grads[] = {
        {"perspective", -0.75 / 160, 1.0, 16.0 / 160, 0, 0.01, 0.125, 0},
        {"minified past the width", -0.2 / 160, 1.0, 150.0, 0, 3.0, 40.0, 0},
        {"negative columns", -0.5 / 160, 1.0, 0.37, -1000.5, -0.2, 0.3, -77},
        {"u past 32 bits", 0, 1.0, 1.0, 32760.0, 0, 1.0, 0},
        {"u falling past 32 bits", 0, 1.0, -1.0, -32760.0, 0.5, 1.0, 0},
        {"u falling past 32 bits off the grid", -0.001, 1.0, -1.01, -32760.3, 0.5, 1.0, 0},
        {"u rising past 32 bits off the grid", 0.001, 1.0, 1.03, 32700.7, 0.5, 1.0, 0},
        // Five units above the lowest 16.16 value with the exact one past it: the stepping wraps round inside
        // the first run.
        {"u wrapping inside a run", 0, 1.0, -0.01, -32768.0 + 5.0 / 65536 + 0.005, 0.5, 1.0, 0},
    };
    const int32_t tiles[] = {TILE_GRID64, TILE_WIDE60, TILE_TALL48, TILE_HOLES};
    const int32_t methods[] = {0, DAMETH_MASK, DAMETH_TRANS1, DAMETH_TRANS2, DAMETH_CLAMPED, DAMETH_MASK | DAMETH_CLAMPED};
    const int W = f.w - 3;
    auto depthat = [](int x, int y) -> int32_t & { return *(int32_t *)(zbufoff + 4 * (frameoffset + ylookup[y] + x)); };
    auto sat = [](double v) -> int32_t {
        if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
        if (v > 2147483647.0) return INT32_MAX;
        return (int32_t)v;
    };
    for (const Gradients &g : grads)
        for (int32_t pic : tiles)
            for (int32_t method : methods) {
                SCOPED_TRACE(testing::Message() << g.what << ", tile " << pic << ", method " << method);
                settexture(pic, 0, 3);
                gdx = g.dx, gdy = 0, gdo = g.dO, gux = g.ux, guy = 0, guo = g.uo, gvx = g.vx, gvy = g.vy, gvo = g.vo;
                // A background to blend with, and depths that every pixel passes.
                for (int y = 0; y < f.h; y++)
                    for (int x = 0; x < f.w; x++) f.pixels()[(size_t)y * f.pitch + x] = (uint8_t)(x * 5 + y * 11);
                resetdepth();
                std::vector<uint8_t> want(f.w * f.h);
                std::vector<int32_t> wantz(f.w * f.h, INT32_MAX);
                for (int y = 0; y < f.h; y++)
                    for (int x = 0; x < f.w; x++) want[y * f.w + x] = f.at(x, y);
                // Rows of 157 pixels: nine whole runs and a short one that ends off a multiple of four.
                quad(0, 0, W, f.h, method);

                const int32_t w = tilesizx[pic], h = tilesizy[pic], lg2h = picsiz[pic] >> 4;
                const uint8_t *tile = (const uint8_t *)waloff[pic], *shade = palookup[0] + 3 * 256;
                auto mask = [](int32_t v) {
                    int32_t m = 1;
                    while (m < v) m <<= 1;
                    return m - 1;
                };
                const bool clamped = (method & DAMETH_CLAMPED) != 0, pow2w = (w & (w - 1)) == 0;
                const bool pow2h = (h & (h - 1)) == 0 && h == 1 << lg2h;
                const int32_t xmask = mask(w), ymask = mask(h), blend = method & 3;
                const bool maskcols = blend < 2 && (pow2w || clamped), behind = blend == 0 && maskcols && pow2h;
                const double ddx = g.dx, ddo = g.dO + g.dx * 0.5, dux = g.ux, duo = g.uo + g.ux * 0.5;
                const double dvx = g.vx, dvy = g.vy, dvo = g.vo + (g.vx + g.vy) * 0.5;
                for (int y = 0; y < f.h; y++) {
                    auto at = [&](int32_t x, int32_t &z, int32_t &u, int32_t &v) {
                        const double d = ddx * x + 0.0 * y + ddo, r = 65536.0 / d;
                        z = sat(r);
                        u = sat((dux * x + 0.0 * y + duo) * r);
                        v = sat((dvx * x + dvy * y + dvo) * r);
                    };
                    int32_t z, u, v;
                    at(0, z, u, v);
                    for (int32_t x = 0; x < W;) {
                        int32_t nz, nu, nv;
                        at(x + 16, nz, nu, nv);
                        const int32_t sz = (int32_t)((uint32_t)nz - (uint32_t)z) >> 4;
                        const int32_t su = (int32_t)((uint32_t)nu - (uint32_t)u) >> 4;
                        const int32_t sv = (int32_t)((uint32_t)nv - (uint32_t)v) >> 4;
                        for (const int32_t end = std::min(x + 16, W); x < end; x++) {
                            int32_t col = u >> 16, row = v >> 16, c = -1;
                            if (maskcols) {
                                col &= xmask;
                                if (col >= w) col = clamped ? -1 : col - w;
                            } else {
                                col = col >= 0 ? col % w : w - 1 + (col + 1) % w;
                            }
                            row &= ymask;
                            if (row >= h) row = clamped ? -1 : row - h;
                            if (col >= 0 && row >= 0) c = tile[col * h + row];
                            uint8_t &px = want[y * f.w + x];
                            int32_t &pz = wantz[y * f.w + x];
                            if (blend == 0) {
                                if (c >= 0) {
                                    px = shade[c];
                                    pz = behind ? (int32_t)((uint32_t)z + 16384u) : z;
                                }
                            } else if (c >= 0 && c != 255 && z <= pz) {
                                pz = z;
                                px = blend == 1 ? shade[c] : blend == 2 ? table[px * 256 + shade[c]] : table[px + shade[c] * 256];
                            }
                            z = (int32_t)((uint32_t)z + (uint32_t)sz);
                            u = (int32_t)((uint32_t)u + (uint32_t)su);
                            v = (int32_t)((uint32_t)v + (uint32_t)sv);
                        }
                    }
                }
                int wrong = 0, wrongz = 0;
                for (int y = 0; y < f.h; y++)
                    for (int x = 0; x < f.w; x++) {
                        wrong += f.at(x, y) != want[y * f.w + x];
                        wrongz += depthat(x, y) != wantz[y * f.w + x];
                        if (wrong + wrongz == 1 && (f.at(x, y) != want[y * f.w + x] || depthat(x, y) != wantz[y * f.w + x]))
                            ADD_FAILURE() << "first difference at " << x << "," << y << ": " << (int)f.at(x, y) << " depth "
                                          << depthat(x, y) << ", walk " << (int)want[y * f.w + x] << " depth "
                                          << wantz[y * f.w + x];
                    }
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(wrongz, 0);
                EXPECT_TRUE(f.canaryintact());
            }
}

TEST_F(DrawPoly, FlatModeFillsWithTheFirstTexelsColour)
{
    rendmode = 1;
    settexture(TILE_GRID64, 3, 2); // palette 3 is not used by the flat mode
    setaffine(0, 0, 1.0);
    quad(10, 10, 30, 20, 0);
    const uint8_t c = shaded(gridtexel(0, 0), 2);
    EXPECT_EQ(count(c), 20 * 10);
    EXPECT_EQ(count(31), 0);
    // See-through polygons get their outline in colour 31, clipped to the view.
    f.clear(0);
    quad(-20, 10, 30, 200, DAMETH_MASK);
    EXPECT_EQ(f.at(30, 60), 31);  // right edge, on the line x = 30
    EXPECT_EQ(f.at(10, 10), 31);  // top edge
    EXPECT_EQ(f.at(10, 50), c);
    EXPECT_TRUE(f.canaryintact());
}

TEST_F(DrawPoly, MirrorPassFlipsThePolygonAndItsTexture)
{
    const double xs[4] = {12, 70, 60, 20}, ys[4] = {8, 30, 90, 100};
    settexture(TILE_GRID64, 0, 0);
    setaffine(12, 8, 1.0);
    drawpoly(xs, ys, 4, 0);
    std::vector<uint8_t> plain(f.w * f.h);
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) plain[(size_t)y * f.w + x] = f.at(x, y);
    f.clear(0);
    grhalfxdown10x = -grhalfxdown10;
    drawpoly(xs, ys, 4, 0);
    f.save("drawpoly_mirrored", testpalette());
    int agree = 0, drawn = 0;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            const uint8_t want = plain[(size_t)y * f.w + (f.w - 1 - x)];
            if (!want) continue;
            drawn++;
            agree += agreesat(f, x, y, want);
        }
    EXPECT_GT(drawn, 3000);
    EXPECT_GE(agree * 100, drawn * 99);
}

TEST_F(DrawPoly, PitchTurnsVerticesAndDropsPolygonsBehindTheEye)
{
    settexture(TILE_GRID64, 0, 0);
    setaffine(0, 0, 1.0);
    const double xs[4] = {40, 120, 120, 40}, ys[4] = {30, 30, 90, 90};
    // Exactly upright: the vertices reach the screen as given.
    drawpoly(xs, ys, 4, 0);
    EXPECT_EQ(count(0), f.w * f.h - 80 * 60);
    // Looking down a little: the outline moves and changes shape but is drawn.
    f.clear(0);
    gshang = 0.2;
    gchang = std::sqrt(1 - 0.04);
    drawpoly(xs, ys, 4, 0);
    const int pitched = f.w * f.h - count(0);
    EXPECT_GT(pitched, 1000);
    EXPECT_NE(pitched, 80 * 60);
    // A vertex behind the near plane (depth below 1 after the pitch) drops the whole polygon in software.
    f.clear(0);
    gshang = 1.0;
    gchang = 0.0;
    const double low[4] = {40, 120, 120, 40}, lowy[4] = {30, 30, 0.5 + ghoriz - ghalfx, 90};
    drawpoly(low, lowy, 4, 0);
    EXPECT_EQ(count(0), f.w * f.h);
}

// Two triangles sharing a diagonal cover a square exactly once: translucency that counts how often a pixel is
// drawn shows every pixel at 1.
TEST_F(DrawPoly, SharedEdgesNeitherOverlapNorLeaveGaps)
{
    std::vector<uint8_t> counting(65536);
    for (int i = 0; i < 65536; i++) counting[(size_t)i] = (uint8_t)((i >> 8) + 1);
    transluc = counting.data();
    settexture(TILE_SOLID, 0, 0);
    setaffine(0, 0, 1.0);
    f.clear(0);
    resetdepth();
    const double ax[3] = {10.3, 90.7, 13.1}, ay[3] = {5.2, 17.9, 99.6};
    const double bx[3] = {90.7, 101.2, 13.1}, by[3] = {17.9, 88.4, 99.6};
    drawpoly(ax, ay, 3, DAMETH_TRANS1);
    drawpoly(bx, by, 3, DAMETH_TRANS1);
    EXPECT_EQ(count(2), 0);
    EXPECT_GT(count(1), 5000);
}

TEST_F(DrawPoly, TheDepthBufferFollowsTheFrame)
{
    settexture(TILE_GRID64, 0, 0);
    setaffine(0, 0, 1.0);
    quad(0, 0, 10, 10, 0);
    EXPECT_EQ(zbufbpl, f.pitch);
    EXPECT_EQ(zbufysiz, f.h);
    EXPECT_EQ(zbufoff, (intptr_t)zbufmem - 4 * frameplace);
    Frame g(200, 150);
    g.makecurrent();
    setpolyview(g);
    quad(0, 0, 10, 10, 0);
    EXPECT_EQ(zbufbpl, g.pitch);
    EXPECT_EQ(zbufysiz, g.h);
    EXPECT_EQ(zbufmem[(size_t)g.pitch * 5 + 5], 65536 + 16384);
}

} // namespace
