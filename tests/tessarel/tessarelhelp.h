// Test helpers for the polygon drawer: test tiles and shade tables, the view of a memory frame, simple
// texture mappings and the agreement rule that compares frames of different drawing paths.
#pragma once

#include <cstdint>
#include <vector>

#include "../render/renderhelp.h"

namespace tessareltest {

constexpr int NUMTESTSHADES = 8;
// Tile 0 is 8x8 of one texel; the others sit at the end of their buffers, followed by guard texels 254.
enum {
    TILE_GRID64 = 100, // 64x64, texel gridtexel(x, y)
    TILE_WIDE60 = 101, // 60x64, texel columntexel(x)
    TILE_TALL48 = 102, // 8x48, texel rowtexel(y)
    TILE_SOLID = 103,  // 16x16 of SOLIDTEXEL
    TILE_HOLES = 104,  // 16x16 checker of 255 (at even x + y) and 40
};
constexpr uint8_t GUARD = 254;
constexpr uint8_t SOLIDTEXEL = 222; // not among the grid's texels
inline uint8_t gridtexel(int x, int y) { return (uint8_t)(1 + (x * 7 + y * 3) % 200); }
inline uint8_t columntexel(int x) { return (uint8_t)(60 + x); }
inline uint8_t rowtexel(int y) { return (uint8_t)(150 + y); }
inline uint8_t tile0texel() { return 77; }
// Shade table s of palette 0: colour c becomes shaded(c, s).
inline uint8_t shaded(uint8_t c, int s) { return s == 0 ? c : (uint8_t)((c + s * 29) & 255); }

// Engine tables for the polygon paths: palette 0 and 3 shade tables, no translucency, the test tiles.
void setuppolyengine();
// Upright view state for the frame that makecurrent made the screen.
void setpolyview(const rendertest::Frame &f);
void settexture(int32_t pic, int32_t pal, int32_t shade);
// Texture mapping of constant depth d with texel (0, 0) at pixel (x0, y0), each texel k pixels wide and high.
void setaffine(double x0, double y0, double d, double k = 1.0);
// The rectangle [x0, x1) x [y0, y1), clockwise.
void quad(double x0, double y0, double x1, double y1, int32_t method);
// A 6-bit palette for saving frames: a spread of hues so texels stay apart.
const uint8_t *testpalette();
// Opens the OpenGL test window (w x h, 32-bit) on the X display the gl tests run under, and readies the polygon
// renderer's GL state. False when there is no display (the tests then skip); ready tells whether the mode came up.
bool opengltestwindow(int w, int h, bool &ready);
// True when colour c is at (x, y) of the frame or at one of its 8 neighbours.
bool agreesat(const rendertest::Frame &f, int x, int y, uint8_t c);

} // namespace tessareltest
