// MD2 and MD3 models drawn in the OpenGL mode (Mesa under Xvfb): a model sprite shows its skin instead of its
// picture, a model without a usable skin falls back to the flat sprite, MD3 surfaces are drawn with their own
// skins, and every frame ends GL-error free.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "glvorlen.h"
#include "hightile.h"
#include "mapbuilder.h"
#include "mdsprite.h"
#include "modelwriter.h"
#include "picwriter.h"
#include "render.h"
#include "renderpriv.h"
#include "tessarelhelp.h"
#include "tessareltex.h"
#include "tiles.h"
#include "worldcheck.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The AddressSanitizer runtime calls this hook at startup for its default options, so it needs C
// linkage and a place outside the anonymous namespace. Turning leak detection off leaves the other
// memory checks running.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

using namespace tessareltest;

namespace {

constexpr int W = 320, H = 200;
constexpr int T_FIG = 126;
// A palette index, not a colour: every texel of the figure's picture holds it, and tilecolour()
// looks up the RGB value that the pixel counts compare against.
constexpr uint8_t REDTEXEL = 180;

// Owns the texels that waloff[T_FIG] points to as a plain integer. The vector must outlive every
// frame drawn, and waloff has to be set again after each assign because that may move the storage.
std::vector<uint8_t> tiledata;

// Each test writes its model and skin files into dir, registers them, builds a map with world()
// and draws it with frame(), then judges the picture by counting pixels of known flat colours. The
// window is shared by the whole suite, so SetUp and TearDown put the engine's globals into a known
// state around each test.
class ModelsGL : public ::testing::Test {
protected:
    // Shared by the suite's tests: display false means they are skipped, while display true with
    // ready false makes them fail in SetUp.
    static inline bool display = false, ready = false;
    static void SetUpTestSuite() { display = opengltestwindow(W, H, ready); }
    fixtures::TempDir dir;
    // The sector number frame() passes to drawrooms; world() has to fill it in first.
    int room = -1;
    void SetUp() override
    {
        // The skip leaves SetUp here, but googletest still runs TearDown, which is why TearDown
        // repeats the check before it touches GL.
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(ready);
        setuppolyengine();
        tiledata.assign(16 * 16, REDTEXEL);
        tilesizx[T_FIG] = tilesizy[T_FIG] = 16;
        picsiz[T_FIG] = tilesizeclass(16, 16);
        picanm[T_FIG] = 0;
        waloff[T_FIG] = (intptr_t)tiledata.data();
        for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;
        const uint8_t *pal = testpalette();
        // Multiplying by 4 fits a byte for components up to 63, which becomes 252; a larger one
        // would wrap in the cast.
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
        glox1 = -1;
        removesearchpaths();
        ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
        // glGetError hands out one recorded flag per call, so it is called until none is left;
        // otherwise an error from earlier work would be blamed on this test.
        while (bglGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        if (!display || !ready) return;
        // Checked before the cleanup calls, so an error reported here comes from the test itself.
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        PTClear();
        mdinit();
        removesearchpaths();
        glusetexcompr = glusetexcache = 1;
        gltexfiltermode = 5;
        rendmode = 0;
        spritesortcnt = maskwallcnt = 0;
        waloff[T_FIG] = 0;
    }
    void put(const std::string &name, const std::vector<uint8_t> &b) { ASSERT_TRUE(fixtures::writefile(dir.file(name), b)); }
    void putskin(const std::string &name, uint32_t rgb)
    {
        // An 8 by 8 truecolour PNG (colour type 2) with 64 equal samples: whatever texture
        // coordinates a model uses, it shows this one colour.
        fixtures::PngImage p;
        p.w = p.h = 8;
        p.ctype = 2;
        p.samples.assign(64, rgb);
        put(name, fixtures::pngfile(p));
    }
    // A room with the figure sprite standing 2048 units east of the eye, facing it.
    void world(int16_t cstat = 0)
    {
        fixtures::MapBuilder b;
        // With z growing downwards, the floor is at 0 and the ceiling at -32768, so the eye height
        // of -6000 used by frame() lies between them.
        room = b.addrect(-4096, -4096, 4096, 4096, 0, -32768);
        fixtures::MapSprite &s = b.addsprite(room, 2048, 0, 0, T_FIG);
        // A full turn is 2048, so 1024 looks west, back at the eye in the origin.
        s.ang = 1024;
        s.cstat = cstat;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    }
    std::vector<uint8_t> frame()
    {
        // Mode 3 is set just for the drawing and put back to 0 afterwards, so map loading and
        // setup between frames run in mode 0.
        rendmode = 3;
        setview(0, 0, W - 1, H - 1);
        bglClearColor(0, 0, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawrooms(0, 0, -6000, 0, 100, (int16_t)room);
        // Must follow drawrooms, which collects the sprites that this call then draws.
        drawmasks();
        spritesortcnt = maskwallcnt = 0;
        rendmode = 0;
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        std::vector<uint8_t> px((size_t)W * H * 4);
        bglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // Pixels of a colour (each channel within 24).
    static int count(const std::vector<uint8_t> &px, uint32_t rgb)
    {
        int n = 0;
        // Four bytes per pixel, alpha ignored. For GREEN a pixel counts when red and blue are at
        // most 24 and green is at least 231, so slight shading is tolerated.
        for (size_t i = 0; i < px.size(); i += 4)
            n += std::abs(px[i] - (int)(rgb >> 16 & 255)) <= 24 && std::abs(px[i + 1] - (int)(rgb >> 8 & 255)) <= 24 &&
                 std::abs(px[i + 2] - (int)(rgb & 255)) <= 24;
        return n;
    }
    static uint32_t tilecolour()
    {
        return (uint32_t)curpalette[REDTEXEL].r << 16 | (uint32_t)curpalette[REDTEXEL].g << 8 | curpalette[REDTEXEL].b;
    }
};

constexpr uint32_t GREEN = 0x00ff00, BLUE = 0x0000ff;

TEST_F(ModelsGL, Md2SpriteShowsItsSkinInsteadOfItsPicture)
{
    putskin("skin.png", GREEN);
    fixtures::Md2Desc d;
    put("fig.md2", fixtures::md2file(d));
    const int32_t id = md_loadmodel("fig.md2");
    ASSERT_GE(id, 0);
    ASSERT_EQ(md_setmisc(id, 4.0f, 0, 0.0f), 0);
    world();
    // Taken before the frame definition below: the model is loaded, but nothing ties it to the
    // tile yet. This also proves that the sprite is in view, so the later count of zero means
    // something.
    const int flat = count(frame(), tilecolour());
    EXPECT_GT(flat, 20) << "without a frame definition the picture is drawn";
    ASSERT_EQ(md_defineframe(id, "stand", T_FIG, 0), 0);
    std::vector<uint8_t> px = frame();
    EXPECT_GT(count(px, GREEN), 50) << "the skin named in the file, from the model's folder";
    EXPECT_EQ(count(px, tilecolour()), 0);
    // x-flipped: still drawn (the winding follows the flip, so culling keeps the front faces).
    world(4);
    EXPECT_GT(count(frame(), GREEN), 50);
}

TEST_F(ModelsGL, DefinedSkinWinsAndAMissingSkinDrawsFlat)
{
    putskin("skin.png", GREEN);
    putskin("blue.png", BLUE);
    put("fig.md2", fixtures::md2file(fixtures::Md2Desc{}));
    const int32_t id = md_loadmodel("fig.md2");
    ASSERT_GE(id, 0);
    md_setmisc(id, 4.0f, 0, 0.0f);
    ASSERT_EQ(md_defineframe(id, "stand", T_FIG, 0), 0);
    // The model file's own skin exists on disk as well, so blue pixels without green ones show
    // that the definition takes precedence over the embedded name.
    ASSERT_EQ(md_defineskin(id, "blue.png", 0, 0, 0), 0);
    world();
    std::vector<uint8_t> px = frame();
    EXPECT_GT(count(px, BLUE), 50);
    EXPECT_EQ(count(px, GREEN), 0);

    fixtures::Md2Desc none;
    none.skins = {"gone.png"};
    put("bare.md2", fixtures::md2file(none));
    const int32_t bare = md_loadmodel("bare.md2");
    ASSERT_GE(bare, 0);
    // Redirects the tile from the first model to this one, so the same map can be drawn again
    // without calling world().
    ASSERT_EQ(md_defineframe(bare, "stand", T_FIG, 0), 0);
    EXPECT_GT(count(frame(), tilecolour()), 20) << "no skin: the flat sprite";
}

TEST_F(ModelsGL, Md3SurfacesUseTheirOwnSkins)
{
    putskin("a.png", GREEN);
    putskin("b.png", BLUE);
    fixtures::Md3Desc d;
    d.surfaces = {"body", "head"};
    put("fig.md3", fixtures::md3file(d));
    const int32_t id = md_loadmodel("fig.md3");
    ASSERT_GE(id, 0);
    md_setmisc(id, 80.0f, 0, 0.0f);
    ASSERT_EQ(md_defineframe(id, "stand", T_FIG, 0), 0);
    world();
    EXPECT_EQ(count(frame(), tilecolour()), 0) << "an MD3 without skins draws nothing, not the picture";
    // The last argument is the surface number: body is 0 and gets green, head is 1 and gets blue.
    ASSERT_EQ(md_defineskin(id, "a.png", 0, 0, 0), 0);
    ASSERT_EQ(md_defineskin(id, "b.png", 0, 0, 1), 0);
    std::vector<uint8_t> px = frame();
    EXPECT_GT(count(px, GREEN), 10);
    EXPECT_GT(count(px, BLUE), 10);
}

// ---- Voxel models ------------------------------------------------------------------------------

constexpr uint32_t MAGENTA = 0xff00ff, CYAN = 0x00ffff;

// Three voxels in a row along the grid's y: magenta, cyan, green. Drawn for the figure's tile through voxel 5.
class VoxelsGL : public ModelsGL {
protected:
    void SetUp() override
    {
        ModelsGL::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested here
        // before more work is done.
        if (IsSkipped()) return;
        fixtures::VoxGrid g(1, 3, 1);
        g.at(0, 0, 0) = 1;
        g.at(0, 1, 0) = 2;
        g.at(0, 2, 0) = 3;
        std::vector<uint8_t> kv6 = fixtures::kv6file(g);
        // The writer colours cell c as 0x010203 × c; give the three cells pure colours instead.
        const uint32_t cols[3] = {MAGENTA, CYAN, GREEN};
        // The voxel records start at byte 32 and take 8 bytes each, colour first with the low byte
        // leading. Cyan (i = 1) thus writes ff, ff, 00 to bytes 40 to 42.
        for (int i = 0; i < 3; i++)
            for (int b = 0; b < 3; b++) kv6[32 + i * 8 + b] = (uint8_t)(cols[i] >> (8 * b));
        put("row.kv6", kv6);
        voxmodels[5] = voxload("row.kv6");
        ASSERT_NE(voxmodels[5], nullptr);
        // 65536 stands for a scale of one, so the tiny grid is drawn 32 times larger and covers
        // enough pixels to count.
        voxscale[5] = 65536 * 32;
        tiletovox[T_FIG] = 5;
        usevoxels = 1;
    }
    void TearDown() override
    {
        // The slot is still null when SetUp stopped early. The tile's entry in tiletovox is not
        // undone here; the base SetUp sets the whole table to -1 before the next test.
        if (voxmodels[5]) {
            voxfree(voxmodels[5]);
            voxmodels[5] = nullptr;
        }
        voxscale[5] = 65536;
        ModelsGL::TearDown();
    }
};

TEST_F(VoxelsGL, NearFacesHideTheFarOnes)
{
    // Facing the eye, the grid's +y end (green) is nearest; turned round, the magenta end is.
    world();
    std::vector<uint8_t> px = frame();
    EXPECT_GT(count(px, GREEN), 50);
    EXPECT_EQ(count(px, MAGENTA), 0);
    EXPECT_EQ(count(px, tilecolour()), 0) << "the voxel replaces the picture";
    // Still in the first view: drawing has created a texture for the voxel model, which
    // SkinsAreRemadeAfterClearing relies on too.
    EXPECT_NE(voxmodels[5]->texid[0], 0u);
    fixtures::MapBuilder b;
    room = b.addrect(-4096, -4096, 4096, 4096, 0, -32768);
    b.addsprite(room, 2048, 0, 0, T_FIG).ang = 0;
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    px = frame();
    EXPECT_GT(count(px, MAGENTA), 50);
    EXPECT_EQ(count(px, GREEN), 0);
}

TEST_F(VoxelsGL, SkinsAreRemadeAfterClearing)
{
    world();
    EXPECT_GT(count(frame(), GREEN), 50);
    clearskins();
    // An id of 0 marks the texture as absent, and the next frame then has to build it anew from
    // the voxels kept in memory.
    EXPECT_EQ(voxmodels[5]->texid[0], 0u);
    EXPECT_GT(count(frame(), GREEN), 50);
    EXPECT_NE(voxmodels[5]->texid[0], 0u);
}

TEST_F(VoxelsGL, FloorAlignedVoxelSpriteIsDrawnFlat)
{
    // Flag 32 lays the sprite on the floor; this case drops back to the tile's picture although
    // tiletovox names a voxel.
    world(32);
    std::vector<uint8_t> px = frame();
    EXPECT_EQ(count(px, GREEN) + count(px, CYAN) + count(px, MAGENTA), 0);
    EXPECT_GT(count(px, tilecolour()), 20);
}

TEST_F(VoxelsGL, VoxelModelStatementDrawsThroughTheModelPath)
{
    put("row2.kv6", [&] {
        fixtures::VoxGrid g(1, 3, 1);
        g.at(0, 0, 0) = g.at(0, 1, 0) = g.at(0, 2, 0) = 200;
        return fixtures::kv6file(g);
    }());
    // Removes the direct voxel link made by SetUp, so what appears must come through
    // md_defineframe.
    tiletovox[T_FIG] = -1;
    const int32_t id = md_loadmodel("row2.kv6");
    ASSERT_GE(id, 0);
    ASSERT_EQ(md_setmisc(id, 32.0f, 0, 0.0f), 0);
    ASSERT_EQ(md_defineframe(id, "any", T_FIG, 0), 0);
    world();
    std::vector<uint8_t> px = frame();
    EXPECT_EQ(count(px, tilecolour()), 0);
    // For cell value 200 the product is 0xc99258, that is red 201, green 146, blue 88.
    EXPECT_GT(count(px, 0xc8 * 0x010203u & 0xffffff), 50) << "the voxels' own colour";
}

} // namespace
