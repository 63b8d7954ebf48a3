// Sprites and screen pictures in the OpenGL mode (Mesa under Xvfb): the rotated-picture gallery against the
// classic drawing, see-through sprites drawn after the opaque ones, a sprite's sector fog, and the screen models'
// placements (hidden, depth cleared once a frame, no depth). Every frame ends GL-error free.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "engine2d.h"
#include "glvorlen.h"
#include "mdsprite.h"
#include "render.h"
#include "renderpriv.h"
#include "tessarelhelp.h"
#include "tessareltex.h"
#include "tiles.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

using rendertest::Frame;
using namespace tessareltest;

namespace {

constexpr int W = 320, H = 200;
constexpr int T_BLOCKS = 124, T_RED = 126, T_BLUE = 127;
constexpr uint8_t REDTEXEL = 180, BLUETEXEL = 60;

std::vector<std::vector<uint8_t>> owntiles;

void addtile(int n, int w, int h, uint8_t (*texel)(int, int))
{
    std::vector<uint8_t> px((size_t)w * h);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) px[(size_t)x * h + y] = texel(x, y);
    owntiles.push_back(std::move(px));
    tilesizx[n] = (int16_t)w;
    tilesizy[n] = (int16_t)h;
    picsiz[n] = tilesizeclass(w, h);
    picanm[n] = 0;
    waloff[n] = (intptr_t)owntiles.back().data();
}

class SpritesGL : public ::testing::Test {
protected:
    static inline bool display = false, ready = false;
    static void SetUpTestSuite() { display = opengltestwindow(W, H, ready); }
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(ready);
        setuppolyengine();
        owntiles.clear();
        owntiles.reserve(4);
        addtile(T_BLOCKS, 64, 64, [](int x, int y) { return (uint8_t)(1 + ((x / 8) * 9 + (y / 8) * 5) % 200); });
        addtile(T_RED, 16, 16, [](int, int) { return REDTEXEL; });
        addtile(T_BLUE, 16, 16, [](int, int) { return BLUETEXEL; });
        for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;
        const uint8_t *pal = testpalette();
        for (int i = 0; i < 256; i++)
            curpalette[i] = {(uint8_t)(pal[i * 3] * 4), (uint8_t)(pal[i * 3 + 1] * 4), (uint8_t)(pal[i * 3 + 2] * 4), 0};
        visibility = 0;
        gtang = 0;
        hicinit();
        mdinit();
        PTClear();
        gltexfiltermode = 0;
        glanisotropy = 1;
        glusetexcompr = glusetexcache = 0;
        usemodels = 1;
        xdim = xres = W;
        ydim = yres = H;
        setview(0, 0, W - 1, H - 1);
        glox1 = -1;
        while (bglGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        if (!display || !ready) return;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        PTClear();
        mdinit();
        glusetexcompr = glusetexcache = 1;
        gltexfiltermode = 5;
        rendmode = 0;
        spritesortcnt = maskwallcnt = 0;
        for (int n : {T_BLOCKS, T_RED, T_BLUE}) waloff[n] = 0;
    }
    static void clearscreen()
    {
        bglClearColor(0, 0, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The back buffer, top row first, 3 bytes a pixel.
    static std::vector<uint8_t> readgl()
    {
        std::vector<uint8_t> px((size_t)W * H * 4), out((size_t)W * H * 3);
        bglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                for (int c = 0; c < 3; c++) out[((size_t)y * W + x) * 3 + c] = px[((size_t)(H - 1 - y) * W + x) * 4 + c];
        return out;
    }
    static std::vector<uint8_t> rgbof(const Frame &f)
    {
        std::vector<uint8_t> out((size_t)W * H * 3);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const uint8_t c = f.at(x, y);
                const size_t o = ((size_t)y * W + x) * 3;
                out[o] = c ? curpalette[c].r : 0;
                out[o + 1] = c ? curpalette[c].g : 0;
                out[o + 2] = c ? curpalette[c].b : 0;
            }
        return out;
    }
    static void save(const std::string &name, const std::vector<uint8_t> &rgb)
    {
        fixtures::ByteWriter b;
        const std::string head = "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
        b.bytes(std::vector<uint8_t>(head.begin(), head.end()));
        b.bytes(rgb);
        fixtures::writefile(fixtures::testoutputdir() + "/" + name + ".ppm", b.data);
    }
};

// The share of a's drawn pixels whose colour b shows there or next to it (each channel within 12).
double sharein(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    auto near = [](const uint8_t *p, const uint8_t *q) {
        return std::abs(p[0] - q[0]) <= 12 && std::abs(p[1] - q[1]) <= 12 && std::abs(p[2] - q[2]) <= 12;
    };
    int n = 0, found = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const uint8_t *p = &a[((size_t)y * W + x) * 3];
            if (!(p[0] | p[1] | p[2])) continue;
            n++;
            bool ok = false;
            for (int dy = -1; dy <= 1 && !ok; dy++)
                for (int dx = -1; dx <= 1 && !ok; dx++) {
                    const int xx = x + dx, yy = y + dy;
                    ok = xx >= 0 && yy >= 0 && xx < W && yy < H && near(p, &b[((size_t)yy * W + xx) * 3]);
                }
            found += ok;
        }
    return n ? (double)found / n : 1.0;
}

struct RotateCase {
    const char *name;
    int32_t sx, sy, z;
    int16_t a, picnum;
    uint8_t stat;
    int32_t cx1, cy1, cx2, cy2;
};

// The rotated-picture gallery in OpenGL against the classic drawing of the same pictures.
TEST_F(SpritesGL, RotatedPicturesAgreeWithTheClassicDrawing)
{
    const RotateCase cases[] = {
        {"centred", 160 << 16, 100 << 16, 65536, 0, TILE_GRID64, 0, 0, 0, W - 1, H - 1},
        {"top-left origin", 40 << 16, 30 << 16, 65536, 0, T_BLOCKS, 16, 0, 0, W - 1, H - 1},
        {"flipped", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, 4, 0, 0, W - 1, H - 1},
        {"turned 512", 160 << 16, 100 << 16, 65536, 512, T_BLOCKS, 0, 0, 0, W - 1, H - 1},
        {"turned 300, zoomed 1.5", 160 << 16, 100 << 16, 98304, 300, T_BLOCKS, 0, 0, 0, W - 1, H - 1},
        {"320x200 in the window", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, 2, 0, 0, W - 1, H - 1},
        {"320x200 on the whole screen", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, 2 | 8, 0, 0, W - 1, H - 1},
        {"320x200 top-left, turned", 100 << 16, 60 << 16, 65536, 200, T_BLOCKS, 2 | 16, 0, 0, W - 1, H - 1},
        {"masked holes", 160 << 16, 100 << 16, 3 * 65536, 0, TILE_HOLES, 0, 0, 0, W - 1, H - 1},
        {"opaque holes", 160 << 16, 100 << 16, 3 * 65536, 0, TILE_HOLES, 64, 0, 0, W - 1, H - 1},
        {"turned, cut to a pentagon", 160 << 16, 100 << 16, 65536, 256, T_BLOCKS, 0, 0, 0, 170, H - 1},
        {"turned, cut to a hexagon", 160 << 16, 100 << 16, 65536, 256, T_BLOCKS, 0, 140, 70, 190, 130},
    };
    for (const RotateCase &c : cases) {
        const int k = (int)(&c - cases);
        Frame classic(W, H);
        classic.makecurrent();
        classic.clear(0);
        setaspect(65536, 65536);
        rendmode = 0;
        offscreenrendering = 1;
        rotatesprite(c.sx, c.sy, c.z, c.a, c.picnum, 0, 0, c.stat, c.cx1, c.cy1, c.cx2, c.cy2);
        offscreenrendering = 0;
        std::vector<uint8_t> a = rgbof(classic);
        // A transparent texel drawn opaque shows palette colour 255 in the classic drawing and the texture's own
        // stand-in colour in OpenGL: those pixels are left out here and checked below.
        if (c.stat & 64)
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    if (classic.at(x, y) == 255) std::fill_n(&a[((size_t)y * W + x) * 3], 3, 0);

        xdim = W;
        ydim = H;
        setview(0, 0, W - 1, H - 1);
        rendmode = 3;
        clearscreen();
        rotatesprite(c.sx, c.sy, c.z, c.a, c.picnum, 0, 0, c.stat, c.cx1, c.cy1, c.cx2, c.cy2);
        rendmode = 0;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR) << c.name;
        GLint depthtest = 1;
        bglGetIntegerv(GL_DEPTH_TEST, &depthtest);
        EXPECT_EQ(depthtest, 0) << c.name << ": a screen picture leaves the depth test off";
        const std::vector<uint8_t> b = readgl();
        save("rotatedgl_" + std::to_string(k) + "_classic", a);
        save("rotatedgl_" + std::to_string(k) + "_gl", b);
        EXPECT_GE(sharein(a, b), 0.95) << c.name;
        if (!(c.stat & 64)) {
            EXPECT_GE(sharein(b, a), 0.95) << c.name;
        }
    }

    // Holes: on a green screen the masked picture lets the green through its holes, the opaque one does not.
    for (uint8_t stat : {0, 64}) {
        rendmode = 3;
        bglClearColor(0, 1, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        rotatesprite(160 << 16, 100 << 16, 3 * 65536, 0, TILE_HOLES, 0, 0, stat, 0, 0, W - 1, H - 1);
        rendmode = 0;
        const std::vector<uint8_t> f = readgl();
        int green = 0;
        for (int y = 100 - 20; y < 100 + 20; y++)
            for (int x = 160 - 20; x < 160 + 20; x++) {
                const uint8_t *q = &f[((size_t)y * W + x) * 3];
                green += q[0] == 0 && q[1] == 255 && q[2] == 0;
            }
        if (stat) {
            EXPECT_EQ(green, 0) << "opaque";
        } else {
            EXPECT_GT(green, 400) << "masked";
        }
    }
}

// A see-through sprite in front of an opaque one: the opaque one is drawn first, so the see-through one blends
// over it (the pixel is neither colour alone); an opaque sprite in front hides a see-through one behind it.
TEST_F(SpritesGL, SeeThroughSpritesAreDrawnAfterOpaqueOnes)
{
    for (bool transfront : {true, false}) {
        fixtures::MapBuilder b;
        const int room = b.addrect(-8192, -8192, 8192, 8192, 0, -32768);
        // Both centred on the eye's line of sight.
        fixtures::MapSprite &back = b.addsprite(room, 3000, 0, -8192, transfront ? T_BLUE : T_RED);
        back.cstat = transfront ? 128 : 128 | 2;
        fixtures::MapSprite &front = b.addsprite(room, 2000, 0, -8192, transfront ? T_RED : T_BLUE);
        front.cstat = transfront ? 128 | 2 : 128;
        front.xrepeat = front.yrepeat = 24;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        rendmode = 3;
        clearscreen();
        drawrooms(0, 0, -8192, 0, 100, (int16_t)room);
        drawmasks();
        rendmode = 0;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        const std::vector<uint8_t> f = readgl();
        save(transfront ? "seethrough_front" : "seethrough_behind", f);
        const uint8_t *p = &f[((size_t)(H / 2) * W + W / 2) * 3];
        const palette_t red = curpalette[REDTEXEL], blue = curpalette[BLUETEXEL];
        auto is = [&](palette_t c) { return std::abs(p[0] - c.r) <= 4 && std::abs(p[1] - c.g) <= 4 && std::abs(p[2] - c.b) <= 4; };
        if (transfront) {
            EXPECT_FALSE(is(red) || is(blue)) << "the see-through sprite blends over the opaque one";
            for (int k = 0; k < 3; k++) {
                const double r = k == 0 ? red.r : k == 1 ? red.g : red.b, bl = k == 0 ? blue.r : k == 1 ? blue.g : blue.b;
                EXPECT_NEAR(p[k], r * 0.66 + bl * 0.34, 12) << "channel " << k;
            }
        } else {
            EXPECT_TRUE(is(blue)) << "the opaque sprite in front hides the see-through one";
        }
    }
}

// A sprite's sector sets the fog before it is drawn: visibility 250 gives (250 + 16) mod 256 = 10 times the
// view's visibility factor.
TEST_F(SpritesGL, SpriteSectorFog)
{
    if (glinfo.hack_nofog) GTEST_SKIP() << "fog is not usable";
    fixtures::MapBuilder b;
    const int room = b.addrect(-8192, -8192, 8192, 8192, 0, -32768);
    b.sector(room).visibility = 250;
    b.addsprite(room, 3000, 0, 0, T_RED);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    visibility = 512;
    rendmode = 3;
    clearscreen();
    drawrooms(0, 0, -8192, 0, 100, (int16_t)room);
    bglFogf(GL_FOG_DENSITY, 0.0f);
    ASSERT_EQ(spritesortcnt, 1);
    tspriteptr[0] = &tsprite[0]; // as the mask pass hands it over
    tessarel_drawsprite(0);
    GLfloat density = 0;
    bglGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_FLOAT_EQ(density, (float)(gvisibility * 10.0));
    EXPECT_GT(density, 0.0f);
    spritesortcnt = 0;
    rendmode = 0;
    EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
}

// Screen models: a tile with a placement and a model is not drawn as a picture; a hidden placement draws nothing;
// the first model of a frame clears the depth buffer and later ones of the same frame leave it; "nodepth" turns
// the depth test off. Without a placement the picture is drawn.
TEST_F(SpritesGL, ScreenModelPlacements)
{
    auto depthat = [](int x, int y) {
        GLfloat d = 0;
        bglReadPixels(x, H - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    };
    auto draw = [](int16_t tile, uint8_t stat) {
        rendmode = 3;
        rotatesprite(160 << 16, 100 << 16, 65536, 0, tile, 0, 0, stat, 0, 0, W - 1, H - 1);
        rendmode = 0;
    };
    auto drawnpixels = [&] {
        const std::vector<uint8_t> f = readgl();
        int n = 0;
        for (size_t i = 0; i < f.size(); i += 3) n += (f[i] | f[i + 1] | f[i + 2]) != 0;
        return n;
    };

    // No placement: the picture.
    clearscreen();
    draw(T_RED, 0);
    EXPECT_GT(drawnpixels(), 200);

    tile2model[T_RED] = {0, 0, 0};
    hudmem[0][T_RED] = {0.f, 0.f, 1.f, 2048 | 100, HUDFLAG_HIDE};
    clearscreen();
    draw(T_RED, 0);
    EXPECT_EQ(drawnpixels(), 0) << "hidden: not even the picture";

    // The flipped table is the other one: no placement there, so the picture.
    clearscreen();
    draw(T_RED, 4);
    EXPECT_GT(drawnpixels(), 200);

    // The world's depths, then the model: cleared once a frame.
    fixtures::MapBuilder b;
    const int room = b.addrect(-2048, -2048, 2048, 2048, 0, -16384);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    auto world = [&] {
        rendmode = 3;
        clearscreen();
        drawrooms(0, 0, -8192, 0, 100, (int16_t)room);
        spritesortcnt = maskwallcnt = 0;
        rendmode = 0;
        setview(0, 0, W - 1, H - 1);
    };
    world();
    const float walldepth = depthat(10, 100);
    ASSERT_LT(walldepth, 1.0f);
    hudmem[0][T_RED].flags = 0;
    numframes++;
    draw(T_RED, 0);
    EXPECT_FLOAT_EQ(depthat(10, 100), 1.0f) << "the first model of a frame clears the depth buffer";
    GLint on = 0;
    bglGetIntegerv(GL_DEPTH_TEST, &on);
    EXPECT_EQ(on, 1);
    world();
    draw(T_RED, 0);
    EXPECT_FLOAT_EQ(depthat(10, 100), walldepth) << "a later model of the same frame leaves it";

    hudmem[0][T_RED].flags = HUDFLAG_NODEPTH;
    world();
    numframes++;
    draw(T_RED, 0);
    bglGetIntegerv(GL_DEPTH_TEST, &on);
    EXPECT_EQ(on, 0);
    EXPECT_FLOAT_EQ(depthat(10, 100), walldepth) << "no depth: nothing cleared";

    // A tile without a model keeps its picture whatever its placement.
    tile2model[T_RED] = {-1, -1, -1};
    hudmem[0][T_RED].flags = HUDFLAG_HIDE;
    clearscreen();
    draw(T_RED, 0);
    EXPECT_GT(drawnpixels(), 200);
    EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
