// Test helpers for the classic renderer: an engine with a test palette and tiles, and a memory
// frame with a canary border, so frames are drawn and checked without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapbuilder.h"

namespace rendertest {

// Test shade tables: shade level s maps texel c to colour FIRSTCOLOUR + s * 7 + (c % 7), so a
// written pixel tells both its shade level and the texel code it came from; colour 0 is never
// written by a wall, colour 255 is the canary.
constexpr int NUMSHADES = 32;
constexpr int FIRSTCOLOUR = 8;
constexpr uint8_t CANARY = 255;
inline bool iswall(uint8_t c) { return c >= FIRSTCOLOUR && c < FIRSTCOLOUR + NUMSHADES * 7; }
inline int shadeof(uint8_t c) { return (c - FIRSTCOLOUR) / 7; }
inline int texof(uint8_t c) { return (c - FIRSTCOLOUR) % 7; }

// Test tiles: TILE_A/B/C/D are 64x64 filled with texel code 1/2/3/4, TILE_ROWS a 64x64 tile whose
// texel is its row (so rows tell the texture position), TILE_TALL48 a 1-wide, 48-high tile of
// code 5 followed in memory by guard texels of code 6.
enum { TILE_A = 1, TILE_B = 2, TILE_C = 3, TILE_D = 4, TILE_ROWS = 5, TILE_TALL48 = 6, TILE_WIDE48 = 7 };

// Sets up the math tables, the test palette (shade tables for palette 0 only) and the test tiles.
void setupengine();
// Loads the sample data set's tiles instead of the test tiles (for the showcase maps).
void loadsampletiles();

// A frame of w x h pixels inside a border of canary bytes.
struct Frame {
    int w, h, border = 16, pitch;
    std::vector<uint8_t> mem;
    Frame(int w_, int h_);
    uint8_t *pixels() { return mem.data() + (size_t)border * pitch + border; }
    uint8_t at(int x, int y) const { return mem[(size_t)(y + border) * pitch + x + border]; }
    void clear(uint8_t v = 0);
    bool canaryintact() const;
    // Makes this the engine's screen and its whole area the view window.
    void makecurrent();
    // Writes the frame as a PPM picture in the test output folder: through the given 6-bit
    // palette, or with the test palette's shade levels as brightness and texel codes as hue.
    void save(const std::string &name, const uint8_t *palette768 = nullptr) const;
};

// Draws one frame from the eye into f (which becomes the screen; the window is the whole frame
// unless setview was called after makecurrent by the caller).
void draw(Frame &f, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sect, bool keepview = false);

// Wall pixels' row span in column x: the first wall row and one past the last, or (-1, -1);
// runs counts the separate runs of wall pixels.
struct ColumnRuns {
    int first = -1, end = -1, runs = 0, count = 0;
};
ColumnRuns column(const Frame &f, int x);

}  // namespace rendertest
