// The polygon world pass on OpenGL (Mesa under Xvfb): the showcase maps drawn by the textured software mode and
// by OpenGL agree, every frame ends GL-error free with the depth test left for the mask pass, the world and the
// game's random state stay untouched, and the red-blue mode alternates its eye, viewport and colour mask.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "tessarelhelp.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "enginemath.h"
#include "glvorlen.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"
#include "tessareltex.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

using rendertest::Frame;

using tessareltest::opengltestwindow;

namespace {

constexpr int W = 640, H = 480;

class SceneGL : public ::testing::Test {
protected:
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
        rendertest::setupengine();
        rendertest::loadsampletiles();
        for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;
        const auto pal = fixtures::samplepalette();
        for (int i = 0; i < 256; i++)
            curpalette[i] = {(uint8_t)(pal[i * 3] * 4), (uint8_t)(pal[i * 3 + 1] * 4), (uint8_t)(pal[i * 3 + 2] * 4), 0};
        visibility = 0; // no depth shading (and no fog density)
        gtang = 0;
        hicinit();
        PTClear();
        // Nearest texels, so the two paths can be compared pixel by pixel.
        gltexfiltermode = 0;
        glanisotropy = 1;
        glusetexcompr = 0;
        glusetexcache = 0;
        glredbluemode = 0;
        glox1 = -1;
        while (bglGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        if (!display || !ready) return;
        glredbluemode = 0;
        rendmode = 3;
        resizeglcheck();
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        PTClear();
        gltexfiltermode = 5;
        glusetexcompr = glusetexcache = 1;
        rendmode = 0;
        spritesortcnt = maskwallcnt = 0;
    }

    Frame sw{W, H};

    static void glframe(int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sect)
    {
        rendmode = 3;
        xdim = W;
        ydim = H;
        setview(0, 0, W - 1, H - 1);
        bglClearColor(0, 0, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawrooms(x, y, z, ang, horiz, sect);
        spritesortcnt = maskwallcnt = 0;
        rendmode = 0;
    }
    static std::vector<uint8_t> readgl()
    {
        std::vector<uint8_t> px((size_t)W * H * 4), out((size_t)W * H * 3);
        bglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                for (int c = 0; c < 3; c++) out[((size_t)y * W + x) * 3 + c] = px[((size_t)(H - 1 - y) * W + x) * 4 + c];
        return out;
    }
    std::vector<uint8_t> swrgb() const
    {
        std::vector<uint8_t> out((size_t)W * H * 3);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const uint8_t c = sw.at(x, y);
                const palette_t &p = curpalette[c];
                const size_t o = ((size_t)y * W + x) * 3;
                // Undrawn pixels are black in both.
                out[o] = c ? p.r : 0;
                out[o + 1] = c ? p.g : 0;
                out[o + 2] = c ? p.b : 0;
            }
        return out;
    }
    static void saveppm(const std::string &name, const std::vector<uint8_t> &rgb)
    {
        fixtures::ByteWriter b;
        const std::string head = "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
        b.bytes(std::vector<uint8_t>(head.begin(), head.end()));
        b.bytes(rgb);
        fixtures::writefile(fixtures::testoutputdir() + "/" + name + ".ppm", b.data);
    }
};

// The share of pixels that agree both ways: a pixel agrees when the other frame shows its colour (each channel
// within 12) there or at one of its 8 neighbours.
static double agreement(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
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
    int64_t ok = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) ok += agreeat(a, b, x, y) && agreeat(b, a, x, y);
    return (double)ok / ((double)W * H);
}

static std::vector<uint8_t> worldbytes()
{
    std::vector<uint8_t> v;
    auto add = [&v](const void *p, size_t n) { v.insert(v.end(), (const uint8_t *)p, (const uint8_t *)p + n); };
    add(sector, sizeof sector);
    add(wall, sizeof wall);
    add(sprite, sizeof sprite);
    add(headspritesect, sizeof headspritesect);
    add(nextspritesect, sizeof nextspritesect);
    add(&randomseed, sizeof randomseed);
    return v;
}

TEST_F(SceneGL, ShowcaseMapsAgreeBetweenSoftwareAndOpenGL)
{
    for (const auto &m : fixtures::samplemaps()) {
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        std::vector<fixtures::SampleView> views = {{l.x, l.y, l.z, l.ang, 100}};
        views.insert(views.end(), m.views.begin(), m.views.end());
        for (size_t vi = 0; vi < views.size(); vi++) {
            const auto &v = views[vi];
            const std::string name = m.name.substr(0, m.name.size() - 4) + "_" + std::to_string(vi);
            int16_t s = l.sect;
            updatesector(v.x, v.y, &s);

            // The memory frame stands in for the display's, which an OpenGL mode does not lock.
            rendmode = 2;
            sw.clear(0);
            offscreenrendering = 1;
            rendertest::draw(sw, v.x, v.y, v.z, v.ang, v.horiz, s);
            offscreenrendering = 0;
            spritesortcnt = maskwallcnt = 0;
            rendmode = 0;
            const std::vector<uint8_t> a = swrgb();

            randomseed = 0x2468ace;
            const std::vector<uint8_t> before = worldbytes();
            glframe(v.x, v.y, v.z, v.ang, v.horiz, s);
            EXPECT_TRUE(worldbytes() == before) << name << ": the frame changed the world";
            EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR) << name;
            GLint depthfunc = 0;
            bglGetIntegerv(GL_DEPTH_FUNC, &depthfunc);
            EXPECT_EQ(depthfunc, GL_LEQUAL) << name << ": the mask pass draws with GL_LEQUAL";
            const std::vector<uint8_t> b = readgl();
            saveppm("scenegl_" + name + "_soft", a);
            saveppm("scenegl_" + name + "_gl", b);
            const double share = agreement(a, b);
            std::printf("%s: %.4f agree\n", name.c_str(), share);
            EXPECT_GE(share, 0.95) << name;
        }
    }
}

TEST_F(SceneGL, RedBlueModeAlternatesEyeViewportAndColours)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    glredbluemode = 1;
    rendmode = 3;
    resizeglcheck(); // the mode switched on: the colour buffer is cleared for the next numpages frames
    EXPECT_EQ(redblueclearcnt, 0);
    const int32_t x = 2048, y = 2048;
    const int16_t ang = 300;
    const int32_t sx = sintable[ang & 2047] / 1024, cx = sintable[(ang + 512) & 2047] / 1024;
    ASSERT_NE(sx, 0);
    for (int k = 0; k < 4; k++) {
        glframe(x, y, -4096, ang, 100, 0);
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        GLint vp[4] = {}, mask[4] = {};
        bglGetIntegerv(GL_VIEWPORT, vp);
        bglGetIntegerv(GL_COLOR_WRITEMASK, mask);
        const bool odd = grbfcnt & 1;
        EXPECT_EQ(vp[0], odd ? -16 : 0) << k;
        EXPECT_EQ(vp[2], W + 16) << k;
        EXPECT_EQ(mask[0], odd ? 1 : 0) << k;
        EXPECT_EQ(mask[1], odd ? 0 : 1) << k;
        EXPECT_EQ(mask[2], odd ? 0 : 1) << k;
        // The eye stays moved for the rest of the frame (the sprites are drawn from it too).
        EXPECT_EQ(globalposx, odd ? x + sx : x - sx) << k;
        EXPECT_EQ(globalposy, odd ? y - cx : y + cx) << k;
        EXPECT_EQ(redblueclearcnt, std::min(k + 1, (int)numpages)) << k;
    }
}

} // namespace
