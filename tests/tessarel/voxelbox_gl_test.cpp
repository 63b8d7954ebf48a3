// The sample house voxel drawn by OpenGL's mode 3 lands where the classic renderer draws it: for standing house
// sprites of each kind the engine draws as a voxel, the screen box of the pixels the house changes (against the
// same view without it) agrees with the classic frame's within a few pixels. Both frames have the same size, so
// they share the view's projection.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "engine.h"
#include "glvorlen.h"
#include "mapbuilder.h"
#include "mdsprite.h"
#include "render.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "tessarelhelp.h"
#include "tessareltex.h"
#include "tiles.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

using rendertest::Frame;
using namespace tessareltest;

namespace {

constexpr int W = 320, H = 200;
constexpr int T_HOUSE = 130; // the tile the voxel stands in for
constexpr int VOX = 5;

struct Box {
    int x1 = W, y1 = H, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
    void add(int x, int y)
    {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    std::string text() const
    {
        return "(" + std::to_string(x1) + ", " + std::to_string(y1) + ") - (" + std::to_string(x2) + ", " +
               std::to_string(y2) + ")";
    }
};

// The box of the pixels where two frames (RGB, top row first) differ.
Box changed(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    Box box;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const size_t o = ((size_t)y * W + x) * 3;
            if (a[o] != b[o] || a[o + 1] != b[o + 1] || a[o + 2] != b[o + 2]) box.add(x, y);
        }
    return box;
}

std::vector<uint8_t> housetile;

class VoxelBoxGL : public ::testing::Test {
protected:
    static inline bool display = false, ready = false;
    static void SetUpTestSuite() { display = opengltestwindow(W, H, ready); }
    fixtures::TempDir dir;
    int room = -1;
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(ready);
        ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0); // the classic renderer's voxel levels go into the cache
        setuppolyengine();
        // The house's flat picture: never drawn while its voxel is.
        housetile.assign(16 * 16, SOLIDTEXEL);
        tilesizx[T_HOUSE] = tilesizy[T_HOUSE] = 16;
        picsiz[T_HOUSE] = tilesizeclass(16, 16);
        picanm[T_HOUSE] = 0;
        waloff[T_HOUSE] = (intptr_t)housetile.data();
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
        usemodels = 0;
        usevoxels = 1;
        xdim = xres = W;
        ydim = yres = H;
        glox1 = -1;
        removesearchpaths();
        ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
        std::array<uint8_t, 768> palette{};
        for (int i = 0; i < 768; i++) palette[(size_t)i] = pal[i];
        ASSERT_TRUE(fixtures::writefile(dir.file("house.kvx"), fixtures::buildkvx({fixtures::samplevoxel()}, palette)));
        ASSERT_EQ(qloadkvx(VOX, "house.kvx"), 0);
        ASSERT_NE(voxmodels[VOX], nullptr);
        voxscale[VOX] = 65536; // the voxel's own size, as the engine's start sets every slot
        for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;
        tiletovox[T_HOUSE] = VOX;
        while (bglGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        if (!display || !ready) return;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        PTClear();
        mdinit();
        removesearchpaths();
        tiletovox[T_HOUSE] = -1;
        glusetexcompr = glusetexcache = 1;
        gltexfiltermode = 5;
        rendmode = 0;
        spritesortcnt = maskwallcnt = 0;
        waloff[T_HOUSE] = 0;
    }
    // The classic renderer's frame, drawn into a memory frame of the same size as the window.
    std::vector<uint8_t> classicframe(int32_t z, int16_t ang)
    {
        Frame f(W, H);
        f.clear(0);
        rendmode = 0;
        offscreenrendering = 1;
        rendertest::draw(f, 0, 0, z, ang, 100, (int16_t)room);
        frameplace = (intptr_t)f.pixels();
        drawmasks();
        offscreenrendering = 0;
        spritesortcnt = maskwallcnt = 0;
        std::vector<uint8_t> rgb((size_t)W * H * 3);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const uint8_t c = f.at(x, y);
                uint8_t *o = &rgb[((size_t)y * W + x) * 3];
                o[0] = curpalette[c].r;
                o[1] = curpalette[c].g;
                o[2] = curpalette[c].b;
            }
        return rgb;
    }
    // Mode 3's frame in the window, read back top row first.
    std::vector<uint8_t> glframe(int32_t z, int16_t ang)
    {
        rendmode = 3;
        xdim = W;
        ydim = H;
        setview(0, 0, W - 1, H - 1);
        bglClearColor(0, 0, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawrooms(0, 0, z, ang, 100, (int16_t)room);
        drawmasks();
        spritesortcnt = maskwallcnt = 0;
        rendmode = 0;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        std::vector<uint8_t> px((size_t)W * H * 4), rgb((size_t)W * H * 3);
        bglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                for (int c = 0; c < 3; c++) rgb[((size_t)y * W + x) * 3 + c] = px[((size_t)(H - 1 - y) * W + x) * 4 + c];
        return rgb;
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

struct HouseCase {
    const char *name;
    int16_t cstat;   // the sprite's kind: face 0, wall 0x10, a voxel sprite 0x30 (its tile is the voxel's slot)
    int32_t x, y;    // where it stands (the eye is at the origin)
    int16_t ang;     // the house's facing
    uint8_t repeat;  // its x and y repeat
    int32_t eyez;
    int16_t eyeang;
};

TEST_F(VoxelBoxGL, HousesScreenBoxMatchesTheClassicRenderers)
{
    const HouseCase cases[] = {
        {"face, facing the eye", 0x00, 1500, 0, 1024, 128, -4096, 0},
        {"face, turned", 0x00, 1300, 300, 1400, 112, -3000, 0},
        {"wall-aligned", 0x10, 1500, -200, 700, 128, -5000, 0},
        {"voxel sprite", 0x30, 1400, 150, 1024, 128, -4096, 0},
        {"face, seen looking west", 0x00, -1600, 100, 0, 160, -6000, 1024},
    };
    constexpr int SLACK = 4; // pixels each edge may differ
    for (const HouseCase &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        room = b.addrect(-8192, -8192, 8192, 8192, 0, -32768);
        fixtures::MapSprite &s = b.addsprite(room, c.x, c.y, 0, T_HOUSE);
        s.cstat = c.cstat & 0x10;
        s.ang = c.ang;
        s.xrepeat = s.yrepeat = c.repeat;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        // Map files cannot hold voxel sprites: the kind is set in the world, with the voxel's slot as its tile.
        if ((c.cstat & 0x30) == 0x30) {
            sprite[0].cstat = (int16_t)(sprite[0].cstat | 0x30);
            sprite[0].picnum = VOX;
        }
        const int16_t kept = sprite[0].cstat;

        const std::vector<uint8_t> classic = classicframe(c.eyez, c.eyeang), gl = glframe(c.eyez, c.eyeang);
        sprite[0].cstat = (int16_t)(kept | 0x8000); // hidden: the same view without the house
        const std::vector<uint8_t> classicempty = classicframe(c.eyez, c.eyeang), glempty = glframe(c.eyez, c.eyeang);
        sprite[0].cstat = kept;

        const int k = (int)(&c - cases);
        save("voxelbox_" + std::to_string(k) + "_classic", classic);
        save("voxelbox_" + std::to_string(k) + "_gl", gl);
        const Box a = changed(classic, classicempty), g = changed(gl, glempty);
        std::printf("%s: classic %s, mode 3 %s\n", c.name, a.text().c_str(), g.text().c_str());
        ASSERT_FALSE(a.empty()) << "the classic renderer draws the house";
        ASSERT_FALSE(g.empty()) << "mode 3 draws the house";
        EXPECT_GE(a.x2 - a.x1, 24) << a.text();
        EXPECT_GE(a.y2 - a.y1, 24) << a.text();
        EXPECT_LE(std::abs(a.x1 - g.x1), SLACK) << "classic " << a.text() << ", mode 3 " << g.text();
        EXPECT_LE(std::abs(a.x2 - g.x2), SLACK) << "classic " << a.text() << ", mode 3 " << g.text();
        EXPECT_LE(std::abs(a.y1 - g.y1), SLACK) << "classic " << a.text() << ", mode 3 " << g.text();
        EXPECT_LE(std::abs(a.y2 - g.y2), SLACK) << "classic " << a.text() << ", mode 3 " << g.text();
    }
}

} // namespace
