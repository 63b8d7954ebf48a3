// The polygon drawer and the texture manager on OpenGL (Mesa under Xvfb): a gallery of polygons drawn by the
// software and OpenGL paths compared under the agreement rule, art and replacement textures, fallbacks,
// invalidation, filtering, the GL reset, and the texture cache over two runs. Each frame ends GL-error free.
#include "tessarel.h"

#include "../platform/capture.h"
#include "../render/renderhelp.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "glvorlen.h"
#include "hightile.h"
#include "hightiles.h"
#include "tiles.h"
#include "picwriter.h"
#include "renderpriv.h"
#include "tessarelhelp.h"
#include "tessareltex.h"
#include "tessareltexcache.h"

#include <GL/glext.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

using rendertest::Frame;
using namespace tessareltest;
namespace fs = std::filesystem;

namespace {

constexpr int W = 640, H = 480;

// Puts the polygon far enough from the eye for the OpenGL projection, whose near plane lies at a depth of about
// two units: every gradient is scaled alike, so the texture mapping stays as it was.
void far()
{
    for (double *g : {&gdx, &gdy, &gdo, &gux, &guy, &guo, &gvx, &gvy, &gvo}) *g *= 0.001;
}

void (*glgetteximage)(GLenum, GLint, GLenum, GLenum, GLvoid *);
void (*glgettexparameteriv)(GLenum, GLenum, GLint *);

class TessarelGL : public ::testing::Test {
protected:
    static inline bool display = false, ready = false;
    static void SetUpTestSuite()
    {
        display = opengltestwindow(W, H, ready);
        if (!display) return;
        glgetteximage = reinterpret_cast<decltype(glgetteximage)>(SDL_GL_GetProcAddress("glGetTexImage"));
        glgettexparameteriv =
            reinterpret_cast<decltype(glgettexparameteriv)>(SDL_GL_GetProcAddress("glGetTexParameteriv"));
        std::printf("GL: %s; npot %d, s3tc %d, bgra %d, anisotropy %g\n", glinfo.renderer, glinfo.texnpot,
                    std::strstr(glinfo.extensions, "GL_EXT_texture_compression_s3tc") != nullptr, glinfo.bgra,
                    (double)glinfo.maxanisotropy);
    }
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(ready);
        setuppolyengine();
        const uint8_t *pal = testpalette();
        for (int i = 0; i < 256; i++) curpalette[i] = {(uint8_t)(pal[i * 3] * 4), (uint8_t)(pal[i * 3 + 1] * 4),
                                                       (uint8_t)(pal[i * 3 + 2] * 4), 0};
        hicinit();
        PTClear();
        // Nearest texels without anisotropic filtering, so frames of the two paths can be compared pixel by pixel.
        gltexfiltermode = 0;
        glanisotropy = 1;
        glusetexcompr = 0;
        glusetexcache = 0;
        gltexmiplevel = 0;
        tessareltexverbosity = 1;
        pow2xsplit = skyclamphack = drawingskybox = 0;
        rendmode = 3;
        xdim = W;
        ydim = H;
        setview(0, 0, W - 1, H - 1);
        setpolyview(sw);
        glox1 = -1;
        while (bglGetError() != GL_NO_ERROR) {
        }
        capture::clear();
    }
    void TearDown() override
    {
        if (!display || !ready) return;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        PTClear();
        hicinit();
        PTCacheUnloadIndex();
        cachereplace = cachedisabled = 0;
        usehightile = 1;
        tessareltexfullbright = 256;
        gltexfiltermode = 5;
        glusetexcompr = glusetexcache = 1;
        rendmode = 0;
    }

    Frame sw{W, H};

    // Starts a GL frame as the frame set-up will: black, viewport and projection, no fog or depth test.
    void beginglframe()
    {
        rendmode = 3;
        xdim = W;
        ydim = H;
        setview(0, 0, W - 1, H - 1);
        bglClearColor(0, 0, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        resizeglcheck();
        bglDisable(GL_FOG);
        fog_is_on = 0;
        bglDisable(GL_DEPTH_TEST);
        bglEnable(GL_TEXTURE_2D);
    }
    // The back buffer, top row first, 3 bytes a pixel.
    static std::vector<uint8_t> readgl()
    {
        std::vector<uint8_t> px((size_t)W * H * 4), out((size_t)W * H * 3);
        bglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                for (int c = 0; c < 3; c++) out[((size_t)y * W + x) * 3 + c] = px[((size_t)(H - 1 - y) * W + x) * 4 + c];
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        return out;
    }
    static void saveppm(const std::string &name, const std::vector<uint8_t> &rgb)
    {
        fixtures::ByteWriter b;
        b.str("P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n");
        b.bytes(rgb);
        fixtures::writefile(fixtures::testoutputdir() + "/" + name + ".ppm", b.data);
    }
    std::vector<uint8_t> swrgb() const
    {
        std::vector<uint8_t> out((size_t)W * H * 3);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const palette_t &p = curpalette[sw.at(x, y)];
                const size_t o = ((size_t)y * W + x) * 3;
                out[o] = p.r;
                out[o + 1] = p.g;
                out[o + 2] = p.b;
            }
        return out;
    }

    // Draws a case with the software textured path and with OpenGL, writes both frames and their differences,
    // and returns the share of pixels that agree both ways: a pixel agrees when the other frame shows its
    // colour (each channel within 12) there or at one of its 8 neighbours.
    double compare(const std::string &name, const std::function<void()> &draw)
    {
        rendmode = 2;
        sw.clear(0);
        sw.makecurrent();
        setpolyview(sw);
        draw();
        if (zbufmem) std::fill(zbufmem, zbufmem + (size_t)zbufysiz * zbufbpl, INT32_MAX);
        sw.clear(0);
        draw();
        const std::vector<uint8_t> a = swrgb();
        std::vector<uint8_t> textured(sw.mem);

        // The flat mode covers the same pixels, in one colour.
        rendmode = 1;
        sw.clear(0);
        draw();
        int64_t flatagree = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                bool ok = false;
                const bool flat = sw.at(x, y) != 0;
                for (int dy = -1; dy <= 1 && !ok; dy++)
                    for (int dx = -1; dx <= 1 && !ok; dx++) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
                        ok = flat == (textured[(size_t)(yy + sw.border) * sw.pitch + xx + sw.border] != 0);
                    }
                flatagree += ok;
            }
        EXPECT_GE((double)flatagree / (W * H), 0.99) << name << ": flat and textured coverage";
        sw.mem = textured;

        setpolyview(sw);
        beginglframe();
        draw();
        const std::vector<uint8_t> b = readgl();
        saveppm("gallery_" + name + "_soft", a);
        saveppm("gallery_" + name + "_gl", b);

        auto near = [](const uint8_t *p, const uint8_t *q) {
            return std::abs(p[0] - q[0]) <= 12 && std::abs(p[1] - q[1]) <= 12 && std::abs(p[2] - q[2]) <= 12;
        };
        auto agreeat = [&](const std::vector<uint8_t> &from, const std::vector<uint8_t> &in, int x, int y) {
            const uint8_t *p = &from[((size_t)y * W + x) * 3];
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < W && yy < H && near(p, &in[((size_t)yy * W + xx) * 3])) return true;
                }
            return false;
        };
        std::vector<uint8_t> diff((size_t)W * H * 3, 0);
        int64_t agree = 0, drawn = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const bool ok = agreeat(a, b, x, y) && agreeat(b, a, x, y);
                agree += ok;
                drawn += sw.at(x, y) != 0;
                if (!ok) diff[((size_t)y * W + x) * 3] = 255;
            }
        saveppm("gallery_" + name + "_diff", diff);
        EXPECT_GT(drawn, 2000) << name; // the case drew something
        return (double)agree / (W * H);
    }
};

// ---- The gallery (the textured and flat software modes and OpenGL) ------------------------------------------------------------------------------------------

TEST_F(TessarelGL, GalleryAgreesBetweenSoftwareAndOpenGL)
{
    struct Case {
        const char *name;
        std::function<void()> draw;
    } cases[] = {
        {"affine", [] {
             settexture(TILE_GRID64, 0, 0);
             setaffine(100, 60, 1.0);
             far();
             quad(100, 60, 228, 188, 0);
         }},
        {"perspective", [] {
             settexture(TILE_GRID64, 0, 0);
             gdx = -0.6 / 400.0;
             gdy = 0;
             gdo = 1.0 + 0.6 * 100 / 400.0;
             gux = 64.0 / 400.0;
             guy = 0;
             guo = -64.0 * 100 / 400.0;
             gvx = gdx * -120.0 / 200.0 * 64.0;
             gvy = 64.0 / 200.0 * 0.7;
             gvo = 0;
             far();
             const double px[4] = {100, 500, 500, 100}, py[4] = {100, 160, 320, 380};
             drawpoly(px, py, 4, 0);
         }},
        {"nonpow2_split", [] {
             settexture(TILE_WIDE60, 0, 0);
             pow2xsplit = 1;
             setaffine(40, 100, 1.0);
             far();
             quad(40, 100, 340, 164, 0);
             pow2xsplit = 0;
         }},
        {"masked", [] {
             settexture(TILE_HOLES, 0, 0);
             setaffine(200, 200, 1.0, 4.0);
             far(); // four pixels a texel
             quad(200, 200, 264, 264, DAMETH_MASK);
         }},
        {"tall48", [] {
             settexture(TILE_TALL48, 0, 0);
             gdx = gdy = 0;
             gdo = 1;
             gux = 1.0 / 8.0;
             guo = -300.0 / 8.0;
             guy = gvx = 0;
             gvy = 1.0 / 4.0;
             gvo = -100.0 / 4.0;
             far();
             quad(300, 100, 364, 356, 0);
         }},
        {"pitch_and_roll", [] {
             settexture(TILE_GRID64, 0, 0);
             setaffine(200, 150, 1.0);
             far();
             gshang = 0.15;
             gchang = std::sqrt(1 - 0.15 * 0.15);
             gstang = 0.1;
             gctang = std::sqrt(1 - 0.01);
             quad(200, 150, 456, 342, 0);
             gshang = gstang = 0;
             gchang = gctang = 1;
         }},
        {"mirrored", [] {
             settexture(TILE_GRID64, 0, 0);
             setaffine(60, 50, 1.0);
             far();
             grhalfxdown10x = -grhalfxdown10;
             const double px[4] = {60, 250, 230, 70}, py[4] = {50, 90, 300, 260};
             drawpoly(px, py, 4, 0);
             grhalfxdown10x = grhalfxdown10;
         }},
    };
    for (const Case &c : cases) {
        const double share = compare(c.name, c.draw);
        std::printf("gallery %s: %.4f agree\n", c.name, share);
        EXPECT_GE(share, 0.99) << c.name;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR) << c.name;
    }
}

// Shade darkens the colour; translucent blend modes mix with alpha 0.66 and 0.33.
TEST_F(TessarelGL, ShadeAndTranslucencyColour)
{
    struct Case {
        int32_t shade, method;
        double keep; // share of the texture colour expected over black
    } cases[] = {{0, 0, 1.0}, {4, 0, 0.5}, {100, 0, 0.0}, {0, DAMETH_TRANS1, 0.66}, {0, DAMETH_TRANS2, 0.33}};
    const palette_t c = curpalette[SOLIDTEXEL];
    for (auto k : cases) {
        beginglframe();
        settexture(TILE_SOLID, 0, k.shade);
        setaffine(10, 10, 1.0);
        far();
        quad(10, 10, 50, 50, k.method);
        const std::vector<uint8_t> b = readgl();
        const uint8_t *p = &b[((size_t)30 * W + 30) * 3];
        EXPECT_NEAR(p[0], c.r * k.keep, 3) << k.shade << " " << k.method;
        EXPECT_NEAR(p[1], c.g * k.keep, 3) << k.shade << " " << k.method;
        EXPECT_NEAR(p[2], c.b * k.keep, 3) << k.shade << " " << k.method;
    }
}

// ---- Art textures --------------------------------------------------------------------------------------

TEST_F(TessarelGL, ArtTexturesArePaddedOrSizedAndMarkTheirHoles)
{
    // A 5x3 tile: an 8x4 texture without non-power-of-two textures, else 5x3.
    static std::vector<uint8_t> small(15);
    for (int i = 0; i < 15; i++) small[(size_t)i] = (uint8_t)(10 + i);
    tilesizx[120] = 5;
    tilesizy[120] = 3;
    waloff[120] = (intptr_t)small.data();
    for (int clamp : {0, 1}) {
        const TextureHeadRec *pth = PT_GetHead(120, 0, clamp, 0);
        ASSERT_NE(pth, nullptr);
        const GLTextureRec *t = pth->pic[0];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tsizx, 5);
        EXPECT_EQ(t->tsizy, 3);
        EXPECT_EQ(t->sizx, glinfo.texnpot ? 5 : 8);
        EXPECT_EQ(t->sizy, glinfo.texnpot ? 3 : 4);
        // Clamped padding is transparent, so the texture has alpha then.
        EXPECT_EQ(t->flags & PTH_TEXALPHA, clamp && !glinfo.texnpot ? PTH_TEXALPHA : 0);
        EXPECT_EQ(pth->flags & (PTH_NOCOMPRESS | PTH_NOMIPLEVEL), PTH_NOCOMPRESS | PTH_NOMIPLEVEL);
        EXPECT_EQ(pth->scalex, 1.0f);
        if (glinfo.texnpot) continue;
        std::vector<uint8_t> px(8 * 4 * 4);
        bglBindTexture(GL_TEXTURE_2D, t->glpic);
        glgetteximage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // Column 6 of the texture: the tile's column 1 repeated, or transparent black when clamped.
        const uint8_t *q = &px[(1 * 8 + 6) * 4];
        const palette_t want = curpalette[small[1 * 3 + 1]];
        if (clamp) {
            EXPECT_EQ(q[3], 0);
        } else {
            EXPECT_EQ(q[0], want.r);
            EXPECT_EQ(q[1], want.g);
            EXPECT_EQ(q[2], want.b);
            EXPECT_EQ(q[3], 255);
        }
    }
    // Colour 255 is transparent and marks the texture as having alpha; the sprite order sees it.
    EXPECT_EQ(tessarel_texmayhavealpha(TILE_HOLES, 0), 1); // never drawn: no texture yet
    EXPECT_EQ(tessarel_texmayhavealpha(TILE_GRID64, 0), 1);
    ASSERT_NE(PT_GetHead(TILE_HOLES, 0, 0, 0), nullptr);
    ASSERT_NE(PT_GetHead(TILE_GRID64, 0, 0, 0), nullptr);
    EXPECT_EQ(tessarel_texmayhavealpha(TILE_HOLES, 0), 1);
    EXPECT_EQ(tessarel_texmayhavealpha(TILE_GRID64, 0), 0);
    EXPECT_NE(PT_GetHead(TILE_HOLES, 0, 0, 0)->pic[0]->flags & PTH_TEXALPHA, 0);

    // Out-of-range numbers get nothing; a palette without shade tables is palette 0.
    EXPECT_EQ(PT_GetHead(-1, 0, 0, 0), nullptr);
    EXPECT_EQ(PT_GetHead(MAXTILES, 0, 0, 0), nullptr);
    EXPECT_EQ(PT_GetHead(TILE_GRID64, 256, 0, 0), nullptr);
    EXPECT_EQ(PT_GetHead(TILE_GRID64, -1, 0, 0), nullptr);
    EXPECT_EQ(PT_GetHead(TILE_GRID64, 17, 0, 0), PT_GetHead(TILE_GRID64, 0, 0, 0));
    EXPECT_NE(PT_GetHead(TILE_GRID64, 3, 0, 0), PT_GetHead(TILE_GRID64, 0, 0, 0));
}

TEST_F(TessarelGL, FullBrightColoursMakeAGlowLayer)
{
    EXPECT_EQ(PT_GetHead(TILE_TALL48, 0, 0, 0)->pic[1], nullptr);
    tessareltexfullbright = 160;
    tessarel_texinvalidateall();
    const TextureHeadRec *pth = PT_GetHead(TILE_TALL48, 0, 0, 0);
    ASSERT_NE(pth->pic[1], nullptr);
    EXPECT_NE(pth->pic[1]->glpic, pth->pic[0]->glpic);
    EXPECT_NE(pth->pic[1]->flags & PTH_TEXALPHA, 0);
    // Drawn with the glow bit: the glow goes over the picture without writing depth.
    beginglframe();
    settexture(TILE_TALL48, 0, 0);
    setaffine(10, 10, 1.0);
    far();
    quad(10, 10, 18, 58, DAMETH_GLOW);
    GLboolean mask = GL_TRUE;
    bglGetIntegerv(GL_DEPTH_WRITEMASK, (GLint *)&mask);
    EXPECT_EQ(mask & 0xff, GL_FALSE);
    const std::vector<uint8_t> b = readgl();
    const palette_t bright = curpalette[rowtexel(40)];
    EXPECT_NEAR(b[((size_t)50 * W + 12) * 3], bright.r, 2);
}

// A glow layer the picture no longer has (the full-bright colours changed) loses its texture, and a reset
// leaves no texture of the manager behind.
TEST_F(TessarelGL, DroppedGlowLayerLeavesNoTexture)
{
    tessareltexfullbright = 160;
    tessarel_texinvalidateall();
    const TextureHeadRec *pth = PT_GetHead(TILE_TALL48, 0, 0, 0);
    ASSERT_NE(pth->pic[1], nullptr);
    GLTextureRec *glow = pth->pic[1];
    const GLuint name = glow->glpic;
    ASSERT_NE(name, 0u);
    tessareltexfullbright = 256;
    tessarel_texinvalidateall();
    pth = PT_GetHead(TILE_TALL48, 0, 0, 0);
    EXPECT_EQ(pth->pic[1], nullptr);
    PTReset();
    EXPECT_EQ(glow->glpic, 0u);
    auto istexture = reinterpret_cast<GLboolean (*)(GLuint)>(SDL_GL_GetProcAddress("glIsTexture"));
    ASSERT_NE(istexture, nullptr);
    EXPECT_EQ(istexture(name), GL_FALSE) << "the glow texture is deleted";
}

TEST_F(TessarelGL, InvalidatedTilesAreMadeAgain)
{
    static std::vector<uint8_t> px(64 * 64, 5);
    tilesizx[121] = tilesizy[121] = 64;
    picsiz[121] = 6 | (6 << 4);
    waloff[121] = (intptr_t)px.data();
    auto centre = [&] {
        beginglframe();
        settexture(121, 0, 0);
        setaffine(0, 0, 1.0);
        far();
        quad(0, 0, 64, 64, 0);
        const std::vector<uint8_t> b = readgl();
        return b[((size_t)32 * W + 32) * 3];
    };
    EXPECT_EQ(centre(), curpalette[5].r);
    std::fill(px.begin(), px.end(), 9);
    EXPECT_EQ(centre(), curpalette[5].r); // still the texture made before
    tessarel_texinvalidate(121, 0, 4);     // the clamped kind only: this one stays
    EXPECT_EQ(centre(), curpalette[5].r);
    tessarel_texinvalidate(121, 0, 0);
    EXPECT_EQ(centre(), curpalette[9].r);
    std::fill(px.begin(), px.end(), 11);
    tessarel_texinvalidateall();
    EXPECT_EQ(centre(), curpalette[11].r);
}

// The engine's notice that a tile changed: only in the OpenGL mode, for the palettes and texture kinds it names
// (bit 0 the plain kind, bit 4 the clamped one; a negative palette every palette).
TEST_F(TessarelGL, InvalidatetileRemakesOnlyWhatItNames)
{
    static std::vector<uint8_t> px(64 * 64, 5);
    tilesizx[122] = tilesizy[122] = 64;
    picsiz[122] = 6 | (6 << 4);
    waloff[122] = (intptr_t)px.data();
    auto centre = [&] {
        beginglframe();
        settexture(122, 0, 0);
        setaffine(0, 0, 1.0);
        far();
        quad(0, 0, 64, 64, 0);
        const std::vector<uint8_t> b = readgl();
        return b[((size_t)32 * W + 32) * 3];
    };
    EXPECT_EQ(centre(), curpalette[5].r);
    std::fill(px.begin(), px.end(), 9);
    struct Step {
        const char *what;
        int32_t mode, pal, how;
        uint8_t shown;
    } const steps[] = {
        {"outside the OpenGL mode", 0, -1, -1, 5},
        {"another palette", 3, 7, 1, 5},
        {"the clamped kind only", 3, 0, 16, 5},
        {"its palette, the plain kind", 3, 0, 1, 9},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        rendmode = st.mode;
        invalidatetile(122, st.pal, st.how);
        rendmode = 3;
        EXPECT_EQ(centre(), curpalette[st.shown].r);
    }
    std::fill(px.begin(), px.end(), 11);
    invalidatetile(122, -1, -1);  // every palette and kind
    EXPECT_EQ(centre(), curpalette[11].r);
}

// Screenshots in the OpenGL mode: 24-bit pictures of the frame buffer, the TGA bottom row first in blue, green,
// red, the PCX top row first in three planes per row, neither with a palette.
TEST_F(TessarelGL, ScreenshotsReadTheFrameBuffer)
{
    beginglframe();
    settexture(TILE_GRID64, 0, 0);
    setaffine(0, 0, 1.0);
    far();
    quad(100, 50, 400, 300, 0);
    const std::vector<uint8_t> shown = readgl();  // top row first, red, green, blue
    fixtures::TempDir dir;
    const int32_t oldqsetmode = qsetmode, oldbpp = bpp;
    qsetmode = 200;
    bpp = 32;
    capturecount = 0;
    ASSERT_EQ(screencapture_tga(dir.file("shotxxxx.tga").c_str(), 0), 0);
    ASSERT_EQ(screencapture_pcx(dir.file("shotxxxx.pcx").c_str(), 0), 0);
    qsetmode = oldqsetmode;
    bpp = oldbpp;
    auto at = [&](int x, int y, int c) { return shown[((size_t)y * W + x) * 3 + c]; };

    const std::vector<uint8_t> tga = fixtures::readfile(dir.file("shot0000.tga"));
    ASSERT_EQ(tga.size(), 18 + (size_t)W * H * 3);
    EXPECT_EQ(tga[1], 0);   // no colour map
    EXPECT_EQ(tga[2], 2);   // true colour
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(tga[12] | tga[13] << 8, W);
    EXPECT_EQ(tga[14] | tga[15] << 8, H);
    int wrong = 0;
    for (int r = 0; r < H; r++)
        for (int x = 0; x < W; x++)
            for (int c = 0; c < 3; c++)
                wrong += tga[18 + ((size_t)r * W + x) * 3 + c] != at(x, H - 1 - r, 2 - c);
    EXPECT_EQ(wrong, 0) << "TGA pixels unlike the frame";

    const std::vector<uint8_t> pcx = fixtures::readfile(dir.file("shot0001.pcx"));
    ASSERT_GT(pcx.size(), 128u);
    EXPECT_EQ(pcx[65], 3);
    const int perline = pcx[66] | pcx[67] << 8;
    EXPECT_EQ(perline, W + (W & 1));
    size_t pos = 128;
    wrong = 0;
    for (int y = 0; y < H; y++)
        for (int c = 0; c < 3; c++) {
            std::vector<uint8_t> line;
            while ((int)line.size() < perline && pos < pcx.size()) {
                const uint8_t v = pcx[pos++];
                if ((v & 0xC0) == 0xC0 && pos < pcx.size())
                    line.insert(line.end(), v & 0x3F, pcx[pos++]);
                else
                    line.push_back(v);
            }
            ASSERT_EQ((int)line.size(), perline) << "row " << y;
            for (int x = 0; x < W; x++) wrong += line[x] != at(x, y, c);
        }
    EXPECT_EQ(wrong, 0) << "PCX pixels unlike the frame";
    EXPECT_EQ(pos, pcx.size()) << "no palette after the OpenGL picture";
}

TEST_F(TessarelGL, FilteringAndAnisotropyApplyToLiveTextures)
{
    const TextureHeadRec *pth = PT_GetHead(TILE_GRID64, 0, 0, 0);
    auto param = [&](GLenum p) {
        GLint v = 0;
        bglBindTexture(GL_TEXTURE_2D, pth->pic[0]->glpic);
        glgettexparameteriv(GL_TEXTURE_2D, p, &v);
        return v;
    };
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(param(GL_TEXTURE_WRAP_S), GL_REPEAT);
    gltexfiltermode = 9; // clamped into the table
    glanisotropy = 0;
    gltexapplyprops();
    EXPECT_EQ(gltexfiltermode, 5);
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(param(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(glanisotropy, glinfo.maxanisotropy > 1.0f ? (int32_t)glinfo.maxanisotropy : 0);
    const TextureHeadRec *clamped = PT_GetHead(TILE_GRID64, 0, PTH_CLAMPED, 0);
    bglBindTexture(GL_TEXTURE_2D, clamped->pic[0]->glpic);
    GLint wrap = 0;
    glgettexparameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, glinfo.clamptoedge ? GL_CLAMP_TO_EDGE : GL_CLAMP);
}

TEST_F(TessarelGL, ResetDropsTexturesAndForcesTheViewport)
{
    const TextureHeadRec *pth = PT_GetHead(TILE_GRID64, 0, 0, 0);
    ASSERT_NE(pth->pic[0]->glpic, 0u);
    tessarel_glreset();
    EXPECT_EQ(gltexcacnum, 0);
    EXPECT_EQ(pth->pic[0]->glpic, 0u);
    EXPECT_EQ(glox1, -1.0f);
    // Used again, the head loads again.
    EXPECT_EQ(PT_GetHead(TILE_GRID64, 0, 0, 0), pth);
    EXPECT_NE(pth->pic[0]->glpic, 0u);
    resizeglcheck();
    GLint vp[4];
    bglGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], W);
    EXPECT_EQ(vp[3], H);
    EXPECT_EQ(glox1, 0.0f);
    EXPECT_EQ(glox2, (float)(W - 1));
    EXPECT_EQ(fog_is_on, glinfo.hack_nofog ? 0 : 1);
    // A smaller view window moves the viewport (bottom-up y).
    setview(100, 50, 299, 249);
    resizeglcheck();
    bglGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 100);
    EXPECT_EQ(vp[1], H - 250);
    EXPECT_EQ(vp[2], 200);
    // Turning red-blue mode off forces the viewport to be set again.
    glredbluemode = 1;
    resizeglcheck();
    EXPECT_EQ(glox1, 100.0f);
    glredbluemode = 0;
    resizeglcheck();
    EXPECT_EQ(lastglredbluemode, 0);
    bglDisable(GL_FOG);
}

TEST_F(TessarelGL, IteratorsWalkEveryChainInOrder)
{
    for (int pic : {8000, 5, 8192 + 5, 300}) ASSERT_NE(PT_GetHead(pic == 8192 + 5 ? 5 : pic, pic == 8192 + 5 ? 3 : 0, 0, 0), nullptr);
    TextureIterRec *it = PTIterNew();
    std::vector<int> order;
    while (TextureHeadRec *p = PTIterNext(it)) order.push_back(p->picnum & 8191);
    PTIterFree(it);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.size(), 4u);
    it = PTIterNewMatch(PTITER_PICNUM | PTITER_PALNUM, 5, 3, 0, 0);
    int n = 0;
    while (TextureHeadRec *p = PTIterNext(it)) {
        EXPECT_EQ(p->palnum, 3);
        n++;
    }
    PTIterFree(it);
    EXPECT_EQ(n, 1);
}

// ---- Replacement pictures --------------------------------------------------------------------------------

class TessarelGLHigh : public TessarelGL {
protected:
    std::unique_ptr<fixtures::TempDir> dir;
    std::string oldcwd;
    void SetUp() override
    {
        TessarelGL::SetUp();
        if (IsSkipped()) return;
        dir = std::make_unique<fixtures::TempDir>();
        oldcwd = fs::current_path();
        fs::current_path(dir->path());
        // The sample data set's pictures, written as files the group-file layer finds on disk.
        writepng("hibrick.png", fixtures::hibrickpicture());
        writepng("higrate.png", fixtures::higratepicture());
        tilesizx[TILE_BRICKLIKE] = tilesizy[TILE_BRICKLIKE] = 64;
        picsiz[TILE_BRICKLIKE] = 6 | (6 << 4);
        waloff[TILE_BRICKLIKE] = waloff[TILE_GRID64];
    }
    void TearDown() override
    {
        TessarelGL::TearDown();
        if (!dir) return;
        fs::current_path(oldcwd);
        dir.reset();
    }
    static constexpr int TILE_BRICKLIKE = 130;
    static void writepng(const char *name, const fixtures::Picture &p)
    {
        fixtures::PngImage s;
        s.w = p.w;
        s.h = p.h;
        s.ctype = 6;
        s.samples = p.px;
        ASSERT_TRUE(fixtures::writefile(name, fixtures::pngfile(s)));
    }
};

TEST_F(TessarelGLHigh, ReplacementsLoadScaleAndShare)
{
    ASSERT_EQ(hicsetsubsttex(TILE_BRICKLIKE, 0, "hibrick.png", -1.0f, 0), 0);
    const TextureHeadRec *pth = PT_GetHead(TILE_BRICKLIKE, 0, PTH_HIGHTILE, 0);
    ASSERT_NE(pth, nullptr);
    EXPECT_NE(pth->flags & PTH_HIGHTILE, 0);
    EXPECT_EQ(pth->scalex, 4.0f);
    EXPECT_EQ(pth->scaley, 4.0f);
    EXPECT_EQ(pth->pic[0]->tsizx, 256);
    EXPECT_EQ(pth->pic[0]->flags & PTH_TEXALPHA, 0);
    // Palette 5 without effects borrows palette 0's texture; a greyscale tint makes its own.
    const TextureHeadRec *p5 = PT_GetHead(TILE_BRICKLIKE, 3, PTH_HIGHTILE, 0);
    EXPECT_EQ(p5, pth);
    hicsetpalettetint(4, 255, 255, 255, 1);
    static std::vector<uint8_t> shades4(NUMTESTSHADES * 256);
    palookup[4] = shades4.data();
    const TextureHeadRec *grey = PT_GetHead(TILE_BRICKLIKE, 4, PTH_HIGHTILE, 0);
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(grey, pth);
    EXPECT_NE(grey->pic[0], pth->pic[0]);
    EXPECT_NE(std::memcmp(grey->pic[0]->id, pth->pic[0]->id, 16), 0);
    std::vector<uint8_t> px(256 * 256 * 4);
    bglBindTexture(GL_TEXTURE_2D, grey->pic[0]->glpic);
    glgetteximage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (size_t i = 0; i < px.size(); i += 4 * 97) EXPECT_LE(std::abs(px[i] - px[i + 2]), 1) << i; // grey
    palookup[4] = nullptr;

    // The grate has alpha: the sprite order sees it through the replacement, masked drawing uses it.
    ASSERT_EQ(hicsetsubsttex(TILE_HOLES, 0, "higrate.png", 0.5f, 0), 0);
    const TextureHeadRec *g = PT_GetHead(TILE_HOLES, 0, PTH_HIGHTILE, 0);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(g->pic[0]->flags & PTH_TEXALPHA, 0);
    EXPECT_EQ(g->scalex, 16.0f); // 256 wide over a 16-wide tile

    // Drawn: the picture's "HI" corner shows at four texels a tile texel.
    beginglframe();
    settexture(TILE_BRICKLIKE, 0, 0);
    setaffine(0, 0, 1.0, 4.0);
    far();
    quad(0, 0, 256, 256, 0);
    const std::vector<uint8_t> b = readgl();
    saveppm("gl_hibrick", b);
    const fixtures::Picture hi = fixtures::hibrickpicture();
    int same = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const uint32_t want = hi.at(x, y);
            const uint8_t *p = &b[((size_t)y * W + x) * 3];
            same += std::abs(p[0] - (int)((want >> 16) & 255)) <= 12 && std::abs(p[1] - (int)((want >> 8) & 255)) <= 12 &&
                    std::abs(p[2] - (int)(want & 255)) <= 12;
        }
    EXPECT_GE(same, 64 * 64 * 99 / 100);
}

TEST_F(TessarelGLHigh, UnusablePicturesFallBackToTheArt)
{
    std::vector<uint8_t> wide = fixtures::pngfile([] {
        fixtures::PngImage s;
        s.w = 8193;
        s.h = 1;
        s.ctype = 0;
        s.samples.assign(8193, 128);
        return s;
    }());
    ASSERT_TRUE(fixtures::writefile("wide.png", wide));
    ASSERT_TRUE(fixtures::writefile("junk.png", std::vector<uint8_t>(100, 7)));
    const std::string longname = std::string(300, 'x') + ".png";
    struct Case {
        std::string file, why;
    } cases[] = {{"nothere.png", "not found"}, {"wide.png", "picture too large"}, {"junk.png", "unrecognised format"},
                 {longname, "name too long"}};
    for (const Case &c : cases) {
        capture::clear();
        ASSERT_EQ(hicsetsubsttex(TILE_GRID64, 0, c.file.c_str(), -1.0f, 0), 0);
        PTClear();
        const TextureHeadRec *pth = PT_GetHead(TILE_GRID64, 0, PTH_HIGHTILE, 0);
        ASSERT_NE(pth, nullptr) << c.file;
        EXPECT_EQ(pth->flags & PTH_HIGHTILE, 0) << c.file;
        EXPECT_EQ(pth->scalex, 1.0f) << c.file;
        EXPECT_EQ(pth->pic[0]->tsizx, 64) << c.file;
        const std::string msg = "TessarelTex: " + c.file + " (pic " + std::to_string(TILE_GRID64) + " pal 0) " + c.why + "\n";
        EXPECT_NE(capture::startwin().find(msg), std::string::npos) << capture::startwin();
    }
    // A palette borrowing a broken palette-0 picture is drawn with its own art.
    capture::clear();
    const TextureHeadRec *p3 = PT_GetHead(TILE_GRID64, 3, PTH_HIGHTILE, 0);
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->palnum, 3);

    // A skybox with one unreadable face falls back to the sky tile's art.
    char f0[] = "hibrick.png", bad[] = "nothere.png";
    char *faces[6] = {f0, f0, f0, bad, f0, f0};
    ASSERT_EQ(hicsetskybox(TILE_SOLID, 0, faces), 0);
    const TextureHeadRec *sky = PT_GetHead(TILE_SOLID, 0, PTH_HIGHTILE | PTH_SKYBOX, 0);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->flags & PTH_HIGHTILE, 0);
    EXPECT_EQ(sky->pic[0]->tsizx, 16);
    char *good[6] = {f0, f0, f0, f0, f0, f0};
    ASSERT_EQ(hicsetskybox(TILE_SOLID, 3, good), 0);
    const TextureHeadRec *sky3 = PT_GetHead(TILE_SOLID, 3, PTH_HIGHTILE | PTH_SKYBOX, 0);
    ASSERT_NE(sky3, nullptr);
    EXPECT_NE(sky3->flags & PTH_HIGHTILE, 0);
    EXPECT_EQ(sky3->scalex, 4.0f); // 256 / 64
    for (int j = 0; j < 6; j++) EXPECT_NE(sky3->pic[j], nullptr) << j;
}

TEST_F(TessarelGLHigh, MipLevelsAreSkippedButTheCacheKeepsThemAll)
{
    const bool compression = glinfo.texcompr && bglCompressedTexImage2DARB &&
                             std::strstr(glinfo.extensions, "GL_EXT_texture_compression_s3tc");
    glusetexcompr = glusetexcache = 1;
    gltexmiplevel = 2;
    PTCacheLoadIndex();
    ASSERT_EQ(hicsetsubsttex(TILE_BRICKLIKE, 0, "hibrick.png", -1.0f, 0), 0);
    const TextureHeadRec *pth = PT_GetHead(TILE_BRICKLIKE, 0, PTH_HIGHTILE, 0);
    ASSERT_NE(pth, nullptr);
    EXPECT_EQ(pth->pic[0]->sizx, 256); // the full size is recorded
    GLint w = 0;
    bglBindTexture(GL_TEXTURE_2D, pth->pic[0]->glpic);
    bglGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 64);
    if (!compression) {
        EXPECT_FALSE(fs::exists("texture.cache")); // nothing to keep without DXT
        return;
    }
    GLint internal = 0;
    bglGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(internal, GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    CacheTileRec *t = PTCacheLoadTile("hibrick.png", 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->nummips, 9);
    EXPECT_EQ(t->mipmap[0].width, 256);
    EXPECT_EQ(t->mipmap[8].width, 1);
    EXPECT_EQ(t->format, GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    PTCacheFreeTile(t);
}

// Two runs: the first decodes, compresses and writes the cache, the second reads it back (and keeps it even
// when the picture changed under the same name, until a rebuild is forced).
TEST_F(TessarelGLHigh, TheSecondRunLoadsFromTheCache)
{
    if (!(glinfo.texcompr && bglCompressedTexImage2DARB && std::strstr(glinfo.extensions, "GL_EXT_texture_compression_s3tc")))
        GTEST_SKIP() << "no DXT compression: no cache";
    glusetexcompr = glusetexcache = 1;
    tessareltexverbosity = 2;
    PTCacheLoadIndex();
    ASSERT_EQ(hicsetsubsttex(TILE_HOLES, 0, "higrate.png", -1.0f, 0), 0);
    int32_t texflags = 0;
    auto levelzero = [&] {
        const TextureHeadRec *pth = PT_GetHead(TILE_HOLES, 0, PTH_HIGHTILE, 0);
        EXPECT_NE(pth, nullptr);
        texflags = pth->pic[0]->flags;
        GLint size = 0;
        bglBindTexture(GL_TEXTURE_2D, pth->pic[0]->glpic);
        bglGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        std::vector<uint8_t> data((size_t)size);
        bglGetCompressedTexImageARB(GL_TEXTURE_2D, 0, data.data());
        return data;
    };
    const std::vector<uint8_t> first = levelzero();
    EXPECT_NE(texflags & PTH_TEXALPHA, 0);
    EXPECT_EQ(first.size(), 256u * 256u); // DXT5: a byte a pixel
    EXPECT_NE(capture::startwin().find("TessarelTex: writing higrate.png (effects 0, flags 8) to cache\n"),
              std::string::npos)
        << capture::startwin();
    EXPECT_TRUE(fs::exists("texture.cache"));

    // The next run: a fresh texture manager and index; the picture now differs but keeps its name.
    PTClear();
    PTCacheUnloadIndex();
    writepng("higrate.png", fixtures::hibrickpicture());
    capture::clear();
    PTCacheLoadIndex();
    EXPECT_NE(capture::startwin().find("cache index loaded (1 entries, 0 old entries skipped)"), std::string::npos);
    EXPECT_EQ(levelzero(), first);
    EXPECT_NE(texflags & PTH_TEXALPHA, 0); // the grate's alpha, although the file now holds the brick
    EXPECT_NE(capture::startwin().find("TessarelTex: loaded higrate.png (effects 0, flags 8) from cache\n"),
              std::string::npos)
        << capture::startwin();
    EXPECT_EQ(capture::startwin().find("squish_CompressImage"), std::string::npos);

    // After a forced rebuild the picture is decoded again.
    PTCacheForceRebuild();
    PTClear();
    capture::clear();
    const std::vector<uint8_t> rebuilt = levelzero();
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(texflags & PTH_TEXALPHA, 0);
    EXPECT_NE(capture::startwin().find("squish_CompressImage"), std::string::npos);
}

} // namespace
