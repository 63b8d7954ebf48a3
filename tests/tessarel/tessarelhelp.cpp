// Test helpers for the polygon drawer: tiles, shade tables, views and texture mappings.
#include "tessarelhelp.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "renderpriv.h"
#include "tessarel.h"

#include <cmath>
#include <cstdlib>

namespace tessareltest {

// Prepares the engine globals that the polygon tests draw with. setuppolyengine fills the vectors
// here and hands the engine raw pointers into them, so the vectors must stay alive and unresized
// while anything is drawn. A test then sets the view for its frame, chooses a texture and a
// mapping, and calls quad, which passes only corners and a method, the rest being read from
// globals.
static std::vector<uint8_t> shades, shades3;
static std::vector<std::vector<uint8_t>> tiles;

static int floorlog2(int v)
{
    // For 60 the loop passes 2, 4, 8, 16 and 32 and stops at 64 with k = 5; values below 2 give 0.
    int k = 0;
    while ((2 << k) <= v) k++;
    return k;
}

template <class F>
static void maketile(int n, int w, int h, F texel)
{
    // The 64 bytes behind the texels keep GUARD, a value no test tile contains, so a read past the
    // tile's end can be told apart.
    std::vector<uint8_t> px((size_t)w * h + 64, GUARD);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) px[(size_t)x * h + y] = texel(x, y);
    tiles.push_back(std::move(px));
    tilesizx[n] = (int16_t)w;
    tilesizy[n] = (int16_t)h;
    // Both exponents round down and share a byte, the height's in the upper half: 60 x 64 gives 5
    // | 6 << 4 = 101.
    picsiz[n] = (uint8_t)(floorlog2(w) | (floorlog2(h) << 4));
    // The address is taken after the move, from the vector that now owns the buffer.
    waloff[n] = (intptr_t)tiles.back().data();
}

void setuppolyengine()
{
    rendertest::setupengine();
    shades.assign((size_t)NUMTESTSHADES * 256, 0);
    shades3.assign((size_t)NUMTESTSHADES * 256, 0);
    for (int s = 0; s < NUMTESTSHADES; s++)
        for (int c = 0; c < 256; c++) {
            shades[(size_t)s * 256 + c] = shaded((uint8_t)c, s);
            shades3[(size_t)s * 256 + c] = (uint8_t)(255 - c);
        }
    for (int i = 0; i < 256; i++) palookup[i] = nullptr;
    palookup[0] = shades.data();
    palookup[3] = shades3.data();
    numpalookups = NUMTESTSHADES;
    transluc = nullptr;
    tiles.clear();
    tiles.reserve(8);
    maketile(0, 8, 8, [](int, int) { return tile0texel(); });
    maketile(TILE_GRID64, 64, 64, gridtexel);
    maketile(TILE_WIDE60, 60, 64, [](int x, int) { return columntexel(x); });
    maketile(TILE_TALL48, 8, 48, [](int, int y) { return rowtexel(y); });
    maketile(TILE_SOLID, 16, 16, [](int, int) { return SOLIDTEXEL; });
    maketile(TILE_HOLES, 16, 16, [](int x, int y) { return (uint8_t)((x + y) % 2 ? 40 : 255); });
}

void setpolyview(const rendertest::Frame &f)
{
    frameoffset = frameplace;
    ghalfx = xdimen * 0.5;
    ghoriz = (double)(ydimen >> 1);
    grhalfxdown10 = 1.0 / (ghalfx * 1024.0);
    grhalfxdown10x = grhalfxdown10;
    gshang = gstang = 0.0;
    gchang = gctang = 1.0;
    (void)f;
}

void settexture(int32_t pic, int32_t pal, int32_t shade)
{
    globalpicnum = pic;
    globalpal = pal;
    globalshade = shade;
}

void setaffine(double x0, double y0, double d, double k)
{
    gdx = 0;
    gdy = 0;
    gdo = d;
    // Dividing by the constant depth leaves (x - x0) / k: with x0 = 10 and k = 2, pixel 14 falls
    // on texel 2.
    gux = d / k;
    guy = 0;
    guo = -x0 * d / k;
    gvx = 0;
    gvy = d / k;
    gvo = -y0 * d / k;
}

void quad(double x0, double y0, double x1, double y1, int32_t method)
{
    const double px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
    drawpoly(px, py, 4, method);
}

const uint8_t *testpalette()
{
    static uint8_t pal[768];
    for (int c = 0; c < 256; c++) {
        // Each index turns the hue by the golden ratio of a circle, so neighbouring indices differ
        // strongly; the channels below stay within 1 to 63.
        const double h = c * 0.61803398875 * 6.2831853;
        pal[c * 3 + 0] = (uint8_t)(32 + 31 * std::sin(h));
        pal[c * 3 + 1] = (uint8_t)(32 + 31 * std::sin(h + 2.094));
        pal[c * 3 + 2] = (uint8_t)(32 + 31 * std::sin(h + 4.189));
    }
    pal[0] = pal[1] = pal[2] = 0;
    return pal;
}

bool agreesat(const rendertest::Frame &f, int x, int y, uint8_t c)
{
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            const int xx = x + dx, yy = y + dy;
            if (xx >= 0 && yy >= 0 && xx < f.w && yy < f.h && f.at(xx, yy) == c) return true;
        }
    return false;
}

bool opengltestwindow(int w, int h, bool &ready)
{
    const char *d = std::getenv("DISPLAY");
    // Set before the early return, so the caller has a defined value even without a display.
    ready = false;
    if (!d || !d[0]) return false;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    buildkeytranslationtable();
    baselayer_init();
    ready = initsystem() == 0 && setvideomode(w, h, 32, 0) == 0;
    tessarel_glinit();
    return true;
}

} // namespace tessareltest
