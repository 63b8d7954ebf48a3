// 2D drawing in the OpenGL mode on Mesa under Xvfb: the overhead map's polygon fill against an even-odd
// inside test, text against the font's bits, tile thumbnails sized to their box. Each frame ends GL-error free.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "glvorlen.h"
#include "renderpriv.h"
#include "tessarelhelp.h"
#include "tessareltex.h"
#include "textfont.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Draws map polygons, text and tile thumbnails into a 640 by 480 OpenGL back buffer, reads the
// pixels back and compares them with results worked out on the CPU. The fixture opens one window
// for the whole suite, sets the renderer's global state before a test body runs and checks the GL
// error flag afterwards. The tests pass their input through engine globals as well as arguments,
// so those globals have to be set before the draw call. The frame is read straight after drawing,
// with no buffer swap in between. Leak reports are switched off for the whole program when it runs
// under AddressSanitizer.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

using namespace tessareltest;

namespace {

constexpr int W = 640, H = 480;

// A corner in screen pixels, y growing downwards. A Loop of them is closed implicitly: the last
// point joins the first, so the first is not repeated at the end.
struct Pt {
    double x, y;
};
using Loop = std::vector<Pt>;

class Tessarel2D : public ::testing::Test {
protected:
    // Static because the window outlives the single tests. Without a display the tests are
    // skipped; with a display but ready still false they fail.
    static inline bool display = false, ready = false;
    static void SetUpTestSuite()
    {
        display = opengltestwindow(W, H, ready);
        if (!display) return;
    }
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(ready);
        setuppolyengine();
        const uint8_t *pal = testpalette();
        // Scales 6-bit colour components to 8 bits: 63 becomes 252. A component above 63 would
        // wrap in the cast.
        for (int i = 0; i < 256; i++) curpalette[i] = {(uint8_t)(pal[i * 3] * 4), (uint8_t)(pal[i * 3 + 1] * 4),
                                                       (uint8_t)(pal[i * 3 + 2] * 4), 0};
        hicinit();
        PTClear();
        gltexfiltermode = 0;
        glanisotropy = 1;
        glusetexcompr = glusetexcache = 0;
        gammabrightness = 1;
        rendmode = 3;
        qsetmode = 200;
        xdim = W;
        ydim = H;
        // glGetError hands back one recorded flag per call, so it is called until none is left.
        // Otherwise an error raised during set-up would be blamed on the test.
        while (bglGetError() != GL_NO_ERROR) {
        }
        bglClearColor(0, 0, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glox1 = gloy1 = 0; // a 3D view was set: the 2D paths switch to their own
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp has skipped or failed, and then there may be
        // no GL context to query.
        if (!display || !ready) return;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        PTClear();
        glusetexcompr = glusetexcache = 1;
        gltexfiltermode = 5;
        gammabrightness = 0;
        rendmode = 0;
    }
    // The back buffer, top row first, 3 bytes a pixel.
    static std::vector<uint8_t> readgl()
    {
        std::vector<uint8_t> px((size_t)W * H * 4), out((size_t)W * H * 3);
        bglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // OpenGL returns the bottom row first, so output row 0 is taken from row 479 of the read.
        // The fourth byte, alpha, is dropped.
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                for (int c = 0; c < 3; c++) out[((size_t)y * W + x) * 3 + c] = px[((size_t)(H - 1 - y) * W + x) * 4 + c];
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        return out;
    }
    // Allows 4 steps of difference in each channel, which absorbs rounding in the GL pipeline.
    static bool near(const uint8_t *p, palette_t c)
    {
        return std::abs(p[0] - c.r) <= 4 && std::abs(p[1] - c.g) <= 4 && std::abs(p[2] - c.b) <= 4;
    }
    // Tests the sum of the channels, not each one: (4, 4, 3) adds up to 11 and passes, (4, 4, 4)
    // does not.
    static bool black(const uint8_t *p) { return p[0] + p[1] + p[2] < 12; }
};

// ---- Polygon fill ----------------------------------------------------------------------------------

// Loads the loops into the map view's point arrays, each loop's last point leading back to its first.
int32_t setpolygon(const std::vector<Loop> &loops)
{
    // Runs on across the loops, so it is both the next free index and, at the end, the total
    // number of points returned.
    int32_t n = 0;
    for (const Loop &l : loops) {
        const int32_t first = n;
        for (size_t k = 0; k < l.size(); k++, n++) {
            // Coordinates are stored in fixed point with 12 fraction bits: 100 becomes 409600.
            mapview::rx1[n] = (int64_t)std::llround(l[k].x * 4096);
            mapview::ry1[n] = (int64_t)std::llround(l[k].y * 4096);
            // Index of the point that follows this one. Two loops of four points give 1, 2, 3, 0,
            // 5, 6, 7, 4, which keeps a hole separate from its outer wall.
            mapview::xb1[n] = k + 1 < l.size() ? n + 1 : first;
        }
    }
    return n;
}

// Even-odd inside test and the distance to the nearest edge.
bool inside(const std::vector<Loop> &loops, double x, double y, double &dist)
{
    bool in = false;
    dist = 1e9;
    for (const Loop &l : loops)
        for (size_t k = 0; k < l.size(); k++) {
            const Pt a = l[k], b = l[(k + 1) % l.size()];
            // Counts the edges crossed by a ray going right from the point. Since one comparison
            // decides the side for both ends, a corner exactly at height y is not counted twice
            // where the outline passes through it. Horizontal edges fail the first test, so the
            // division never sees a zero height.
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
            const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
            // Position of the closest point along the edge, 0 at a and 1 at b, clamped so that the
            // distance is to the segment and not to its endless line. An edge of zero length uses
            // its start point.
            const double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
            dist = std::min(dist, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
        }
    return in;
}

TEST_F(Tessarel2D, FillCoversExactlyTheInsideOfEachPolygon)
{
    struct Case {
        const char *name;
        std::vector<Loop> loops;
    } cases[] = {
        {"convex quadrilateral", {{{100, 80}, {300, 120}, {280, 300}, {90, 260}}}},
        {"collinear points", {{{100, 100}, {200, 100}, {300, 100}, {300, 300}, {100, 300}}}},
        {"concave room, notch at the top",
         {{{100, 100}, {200, 100}, {200, 200}, {300, 200}, {300, 100}, {400, 100}, {400, 300}, {100, 300}}}},
        {"concave room, notch at the bottom",
         {{{100, 100}, {400, 100}, {400, 300}, {300, 300}, {300, 200}, {200, 200}, {200, 300}, {100, 300}}}},
        {"slanted concave room", {{{50, 50}, {500, 90}, {260, 180}, {480, 400}, {70, 330}, {160, 200}}}},
        {"sector with a hole",
         {{{100, 100}, {400, 100}, {400, 400}, {100, 400}}, {{180, 170}, {200, 320}, {330, 300}, {300, 200}}}},
        {"two rooms side by side", {{{40, 40}, {140, 40}, {140, 140}, {40, 140}}, {{300, 60}, {420, 200}, {260, 240}}}},
    };
    const palette_t c = curpalette[SOLIDTEXEL];
    for (const Case &k : cases) {
        bglClear(GL_COLOR_BUFFER_BIT);
        globalpicnum = TILE_SOLID;
        globalpal = globalshade = globalorientation = 0;
        asm1 = asm2 = 0;
        mapview::globalx1 = mapview::globaly2 = mapview::globalposx = mapview::globalposy = 0;
        tessarel_fillpolygon(setpolygon(k.loops));
        const std::vector<uint8_t> b = readgl();
        int32_t wrong = 0, lit = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                double d;
                // Samples at the pixel's centre, where OpenGL decides coverage too.
                const bool in = inside(k.loops, x + 0.5, y + 0.5, d);
                const uint8_t *p = &b[((size_t)y * W + x) * 3];
                if (in && near(p, c)) lit++;
                // Pixels closer than 1.5 to an edge are not judged, as rounding of the corners may
                // tip them either way.
                if (d < 1.5) continue;
                if (in ? !near(p, c) : !black(p)) wrong++;
            }
        EXPECT_EQ(wrong, 0) << k.name;
        // An empty frame would agree with an inside test that never answered yes; a minimum of
        // filled pixels rules that out.
        EXPECT_GT(lit, 1000) << k.name;
    }
}

TEST_F(Tessarel2D, FillOfCollinearPointsOnlyDrawsNothing)
{
    globalpicnum = TILE_SOLID;
    globalpal = globalshade = globalorientation = 0;
    // The points run out along one line of slope 1/2 and back again, so the outline has edges but
    // encloses no area.
    tessarel_fillpolygon(setpolygon({{{100, 100}, {200, 150}, {300, 200}, {200, 150}}}));
    const std::vector<uint8_t> b = readgl();
    for (size_t i = 0; i < b.size(); i += 3) ASSERT_TRUE(black(&b[i])) << i / 3;
}

TEST_F(Tessarel2D, FillShadeAndTranslucency)
{
    struct Case {
        int32_t shade, orientation;
        // Share of the full colour expected to remain. The background is black, so a translucent
        // fill shows simply as colour times opacity. Shade 4 halves the colour, while -5 and 100
        // check that the result stops at full brightness and at black.
        double keep;
    } cases[] = {{0, 0, 1.0}, {4, 0, 0.5}, {-5, 0, 1.0}, {100, 0, 0.0}, {0, 256, 0.66}, {0, 384, 0.33}};
    const palette_t c = curpalette[SOLIDTEXEL];
    for (auto k : cases) {
        bglClear(GL_COLOR_BUFFER_BIT);
        globalpicnum = TILE_SOLID;
        globalpal = 0;
        globalshade = k.shade;
        globalorientation = k.orientation;
        tessarel_fillpolygon(setpolygon({{{10, 10}, {50, 10}, {50, 50}, {10, 50}}}));
        const std::vector<uint8_t> b = readgl();
        // Pixel (30, 30) is the middle of the square, well away from its edges.
        const uint8_t *p = &b[((size_t)30 * W + 30) * 3];
        EXPECT_NEAR(p[0], c.r * k.keep, 3) << k.shade << " " << k.orientation;
        EXPECT_NEAR(p[1], c.g * k.keep, 3) << k.shade << " " << k.orientation;
        EXPECT_NEAR(p[2], c.b * k.keep, 3) << k.shade << " " << k.orientation;
    }
}

// ---- Text ---------------------------------------------------------------------------------------------

TEST_F(Tessarel2D, TextShowsTheFontsGlyphs)
{
    // Includes two bytes above 127 to exercise the upper half of the font. A hex escape takes in
    // as many hex digits as follow it, so the space after the second one also ends it.
    const char text[] = "Ag\xe9\x81 #";
    struct Case {
        // A negative value leaves the background unpainted, so the cleared black must still show
        // between the strokes.
        int16_t back;
        char font;
    } cases[] = {{-1, 0}, {-1, 1}, {SOLIDTEXEL, 0}, {SOLIDTEXEL, 1}};
    const palette_t fg = curpalette[15];
    for (auto k : cases) {
        bglClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(tessarel_printext256(20, 30, 15, k.back, text, k.font), 0);
        const std::vector<uint8_t> b = readgl();
        const int w = k.font ? 4 : 8, h = k.font ? 6 : 8;
        int32_t wrong = 0, set = 0;
        for (int ci = 0; text[ci]; ci++) {
            // Plain char may be signed; without the cast, byte 0xe9 would index the font tables at
            // -23.
            const uint8_t ch = (uint8_t)text[ci];
            for (int r = 0; r < h; r++)
                for (int i = 0; i < w; i++) {
                    // The leftmost pixel is the highest bit used. Large glyphs use all eight bits,
                    // 0x80 down to 0x01; small ones use four, 0x20 down to 0x04, and their rows
                    // start at the table's second byte.
                    const bool on = k.font ? (smalltextfont[ch][r + 1] & (0x20 >> i)) != 0
                                           : (textfont[ch][r] & (0x80 >> i)) != 0;
                    const uint8_t *p = &b[((size_t)(30 + r) * W + 20 + ci * w + i) * 3];
                    set += on;
                    const bool ok = on ? near(p, fg) : k.back < 0 ? black(p) : near(p, curpalette[k.back]);
                    wrong += !ok;
                }
        }
        EXPECT_EQ(wrong, 0) << "background " << k.back << " font " << (int)k.font;
        EXPECT_GT(set, 20);
        // Nothing beyond the text's box.
        const size_t right = ((size_t)(30 + 2) * W + 20 + (int)std::strlen(text) * w + 1) * 3;
        EXPECT_TRUE(black(&b[right]));
    }
}

TEST_F(Tessarel2D, TextAndThumbnailsAreLeftToSoftwareOutsideTheOpenGL3DScreen)
{
    rendmode = 2;
    // -1 tells the caller that nothing was drawn here. Both conditions are tried separately: first
    // the wrong rendmode with qsetmode at 200, then the right rendmode with qsetmode 0.
    EXPECT_EQ(tessarel_printext256(0, 0, 15, -1, "x", 0), -1);
    EXPECT_EQ(tessarel_drawtilescreen(0, 0, TILE_SOLID, 64), -1);
    rendmode = 3;
    qsetmode = 0;
    EXPECT_EQ(tessarel_printext256(0, 0, 15, -1, "x", 0), -1);
    EXPECT_EQ(tessarel_drawtilescreen(0, 0, TILE_SOLID, 64), -1);
    qsetmode = 200;
    // Tile numbers out of range count as handled, 0 and not -1, yet must leave the frame black.
    for (int32_t t : {-1, MAXTILES, 32767}) EXPECT_EQ(tessarel_drawtilescreen(0, 0, t, 64), 0) << t;
    const std::vector<uint8_t> b = readgl();
    for (size_t i = 0; i < b.size(); i += 3) ASSERT_TRUE(black(&b[i])) << i / 3;
}

// ---- Tile thumbnails ---------------------------------------------------------------------------------

// Large tiles shrink to fit; small ones grow by a whole factor so the picker shows them at a size to be seen.
TEST_F(Tessarel2D, ThumbnailsFitTheirBoxKeepingProportions)
{
    constexpr int32_t BIG = 300, TALL = 301;
    std::vector<uint8_t> big((size_t)256 * 128, SOLIDTEXEL), tall((size_t)20 * 100, SOLIDTEXEL);
    tilesizx[BIG] = 256;
    tilesizy[BIG] = 128;
    // The low four bits hold the base-2 logarithm of the width, the next four that of the height,
    // rounded down: 256 by 128 gives 8 and 7, and 20 by 100 gives 4 and 6.
    picsiz[BIG] = 8 | (7 << 4);
    waloff[BIG] = (intptr_t)big.data();
    tilesizx[TALL] = 20;
    tilesizy[TALL] = 100;
    picsiz[TALL] = 4 | (6 << 4);
    waloff[TALL] = (intptr_t)tall.data();
    struct Case {
        // Expected sizes: 256 by 128 in a box of 64 is scaled by 1/4 to 64 by 32. The 20 by 100
        // tile is halved for a box of 50, but for 250 it grows only by 2, not 2.5, giving 40 by
        // 200.
        int32_t tile, box, w, h;
    } cases[] = {{BIG, 64, 64, 32}, {TALL, 50, 10, 50}, {TILE_SOLID, 64, 64, 64}, {TALL, 250, 40, 200}};
    const palette_t c = curpalette[SOLIDTEXEL];
    for (auto k : cases) {
        bglClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(tessarel_drawtilescreen(100, 60, k.tile, k.box), 0);
        const std::vector<uint8_t> b = readgl();
        // The bounds start inside out, so a frame with nothing drawn yields a width of -640 and
        // fails the checks below.
        int32_t minx = W, maxx = -1, miny = H, maxy = -1;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (!black(&b[((size_t)y * W + x) * 3])) {
                    // Border pixels must have the full tile colour too, so an edge blended with
                    // the background fails.
                    EXPECT_TRUE(near(&b[((size_t)y * W + x) * 3], c)) << x << "," << y;
                    minx = std::min(minx, x);
                    maxx = std::max(maxx, x);
                    miny = std::min(miny, y);
                    maxy = std::max(maxy, y);
                }
        EXPECT_EQ(minx, 100) << k.tile;
        EXPECT_EQ(miny, 60) << k.tile;
        EXPECT_EQ(maxx - minx + 1, k.w) << k.tile;
        EXPECT_EQ(maxy - miny + 1, k.h) << k.tile;
    }
    // The pixel vectors are freed when this test returns, so the tile slots must not keep pointing
    // at them.
    waloff[BIG] = waloff[TALL] = 0;
    tilesizx[BIG] = tilesizy[BIG] = tilesizx[TALL] = tilesizy[TALL] = 0;
}

} // namespace
