// The sample art's core: pictures in full colour and in the palette, tileable noise, relief light
// and the step from full colour to palette colours that every generator of the set shares.
#pragma once

#include <cstdint>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// ---- Colours and pictures ------------------------------------------------------------------

// A colour as painted, components 0..1 on the display's scale (not linear light).
struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float clamp01(float v);
float smoothstep(float e0, float e1, float v);
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// A grid of values that wraps at its edges, so that every neighbourhood of a tileable picture is
// read across the seams the way the renderer will show them.
template <class T>
struct Grid {
    int w = 0, h = 0;
    std::vector<T> v;
    Grid() = default;
    Grid(int w_, int h_, T fill = T()) : w(w_), h(h_), v((size_t)w_ * h_, fill) {}
    T &at(int x, int y) { return v[(size_t)(((y % h) + h) % h) * w + (((x % w) + w) % w)]; }
    const T &at(int x, int y) const { return v[(size_t)(((y % h) + h) % h) * w + (((x % w) + w) % w)]; }
};
using Field = Grid<float>;
using RgbImage = Grid<Rgb>;

// A picture in palette colours, stored column by column as tiles are. Colour 255 is transparent.
struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Canvas() = default;
    Canvas(int w_, int h_, uint8_t fill) : w(w_), h(h_), px((size_t)w_ * h_, fill) {}
    void set(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) px[(size_t)x * h + y] = c;
    }
    uint8_t get(int x, int y) const { return px[(size_t)x * h + y]; }
    void rect(int x0, int y0, int x1, int y1, uint8_t c)
    {
        for (int x = x0; x < x1; x++)
            for (int y = y0; y < y1; y++) set(x, y, c);
    }
    ArtTile tile(int32_t picanm = 0) const { return ArtTile{w, h, picanm, px}; }
};

// Draws the decimal number n with a 3 x 5 digit font scaled by scale, its top left at (x, y), on a
// box of the shadow colour one texel larger all round. Returns the width it took.
int drawdigits(Canvas &cv, int x, int y, int n, uint8_t colour, uint8_t shadow, int scale = 1);

// ---- Noise ---------------------------------------------------------------------------------
// Every noise here repeats with the integer periods it is given (in lattice cells), so a picture
// that uses whole periods across its width and height tiles without a seam. All of it is
// deterministic: integer hashes, no clock or random source, so every run writes the same tiles.

uint32_t hashint(int x, int y, int seed);
// A value in 0..1 from a lattice point.
float hashunit(int x, int y, int seed);
// Smooth value noise in 0..1; px, py are the periods in lattice cells.
float valuenoise(float x, float y, int px, int py, int seed);
// Octaves of value noise, each twice as fine and gain times as strong; result in 0..1. The first
// octave has periods px, py; x and y are in its lattice cells.
float fbm(float x, float y, int px, int py, int octaves, int seed, float gain = 0.5f);

// Cellular noise over a jittered lattice of feature points: the distances to the nearest and the
// second nearest point, the nearest point's cell (wrapped into the period) and its position.
struct Cell {
    float d1 = 0, d2 = 0;
    int cx = 0, cy = 0;
    float fx = 0, fy = 0;  // the nearest feature point, in lattice units
    uint32_t id = 0;       // a hash of the cell, for per-cell colour
};
// xscale stretches distances along x (2 makes cells half as wide as tall).
// With phase >= 0 every feature point circles round its place once as phase goes from 0 to 1
// (each starting at its own point of the circle), for pictures that loop.
Cell worley(float x, float y, int px, int py, int seed, float jitter = 0.8f, float xscale = 1.0f, float phase = -1.0f);

// ---- Relief light --------------------------------------------------------------------------

// Lights an albedo picture by a height field (same size, heights in texels): a key light from the
// upper left as a wall is seen, an ambient part, and cavity darkening where the surface lies below
// its neighbourhood. relief scales the slopes; cavity the darkening.
RgbImage lightrelief(const RgbImage &albedo, const Field &height, float relief = 1.0f, float cavity = 0.5f);
// A box blur of radius r that wraps at the edges.
Field blur(const Field &f, int r);

// ---- Palette colours -----------------------------------------------------------------------

// A set of palette ramps (bit r for ramp r, see sampledata.h); quantising keeps to them so that a
// material stays in its hues and figures stay in the ranges the game's remaps recolour.
using RampSet = uint32_t;
constexpr RampSet ALLRAMPS = 0xFFFFFFFFu;

// The palette colour nearest to c (in a perceptual colour space) within the ramps allowed.
uint8_t nearestpal(Rgb c, RampSet allowed = ALLRAMPS);
// The palette colour as painted.
Rgb palrgb(int index);
// A whole picture into palette colours. dither spreads an ordered 4x4 pattern of that strength (in
// colour units, 0 for none) that repeats with every power-of-two size, so tiling holds.
Canvas quantise(const RgbImage &img, RampSet allowed = ALLRAMPS, float dither = 0.0f);

// Canvas transforms, nearest sample, colour 255 transparent: cropped to the rows and a width symmetric about the
// middle column that hold anything; scaled by sx, sy (an even width); mirrored left to right; turned by a radians
// clockwise on the screen about the middle, then cropped.
Canvas trim(const Canvas &cv);
Canvas scaled(const Canvas &cv, float sx, float sy);
Canvas mirrored(const Canvas &cv);
Canvas rotated(const Canvas &cv, float a);

}  // namespace fixtures
