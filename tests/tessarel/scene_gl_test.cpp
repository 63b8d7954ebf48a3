// The polygon world and mask passes on OpenGL (Mesa under Xvfb): the showcase maps drawn by the textured software
// mode and by OpenGL agree (sprites and masked walls included), every frame ends GL-error free with the depth test left for the mask pass, the world and the
// game's random state stay untouched, and the red-blue mode alternates its eye, viewport and colour mask.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "tessarelhelp.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "glvorlen.h"
#include "hightile.h"
#include "picwriter.h"
#include "render.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"
#include "skybox.h"
#include "tessareltex.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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
        drawmasks();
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
        // See-through sprites and walls blend through the palette's table in software and by alpha in OpenGL,
        // two different colours by design: here they are drawn as plain masked pictures.
        for (int i = 0; i < MAXSPRITES; i++) sprite[i].cstat &= ~(2 | 512);
        for (int i = 0; i < numwalls; i++) wall[i].cstat &= ~(128 | 512);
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
            frameplace = (intptr_t)sw.pixels();
            drawmasks();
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
            EXPECT_GE(share, 0.98) << name;
        }
    }
    rendertest::loadsampletiles();
}

// The overhead map of every showcase map, drawn by the classic fill and by OpenGL's, agree from two zooms and
// turns; every frame ends GL-error free. Zoomed out, a texel is smaller than a pixel and the two pick different
// texels of fine art, so every tile is repainted in 8-texel blocks of two colours of its own: the comparison
// measures outlines and texture placement.
TEST_F(SceneGL, OverheadMapAgreesWithTheClassic)
{
    for (int t = 0; t < MAXTILES; t++) {
        if (!waloff[t] || tilesizx[t] <= 0 || tilesizy[t] <= 0) continue;
        uint8_t *px = (uint8_t *)waloff[t];
        const uint8_t c0 = (uint8_t)(1 + (t * 37) % 254), c1 = (uint8_t)(1 + (t * 37 + 101) % 254);
        for (int x = 0; x < tilesizx[t]; x++)
            for (int y = 0; y < tilesizy[t]; y++) {
                uint8_t &c = px[(size_t)x * tilesizy[t] + y];
                if (c != 255) c = ((x >> 3) + (y >> 3)) & 1 ? c1 : c0;
            }
    }
    for (const auto &m : fixtures::samplemaps()) {
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        std::memset(show2dsector, 255, sizeof show2dsector);
        std::memset(show2dsprite, 0, sizeof show2dsprite);
        struct Look {
            int32_t zoom;
            int16_t ang;
        };
        for (const Look &k : {Look{300, 512}, Look{1200, 300}}) {
            const std::string name = m.name.substr(0, m.name.size() - 4) + "_" + std::to_string(k.zoom);
            rendmode = 0;
            sw.clear(0);
            sw.makecurrent();
            offscreenrendering = 1;
            drawmapview(l.x, l.y, k.zoom, k.ang);
            offscreenrendering = 0;
            const std::vector<uint8_t> a = swrgb();
            int64_t drawn = 0;
            for (size_t i = 0; i < a.size(); i += 3) drawn += a[i] | a[i + 1] | a[i + 2] ? 1 : 0;
            EXPECT_GE(drawn, W * H / 100) << name << ": the classic frame shows the map";

            rendmode = 3;
            xdim = W;
            ydim = H;
            setview(0, 0, W - 1, H - 1);
            bglClearColor(0, 0, 0, 1);
            bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glox1 = gloy1 = 0;
            drawmapview(l.x, l.y, k.zoom, k.ang);
            EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR) << name;
            const std::vector<uint8_t> b = readgl();
            rendmode = 0;
            saveppm("overhead_" + name + "_classic", a);
            saveppm("overhead_" + name + "_gl", b);
            const double share = agreement(a, b);
            std::printf("overhead %s: %.4f agree\n", name.c_str(), share);
            EXPECT_GE(share, 0.98) << name;
        }
    }
    rendertest::loadsampletiles();
}

// Sky panels of one tile wrap into each other; when the panels show different tiles each is clamped at its
// edges (its texture is asked for clamped), and either way the sky leaves the fog switched as it found it.
TEST_F(SceneGL, SkyPanelsOfDifferentTilesAreClamped)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(-4096, -4096, 4096, 4096, 0, -(16 << 8));
    b.sector(room).ceilingstat |= 1;
    b.sector(room).ceilingpicnum = fixtures::TILE_SKY;
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    const int16_t oldbits = pskybits;
    int16_t oldoff[MAXPSKYTILES];
    std::memcpy(oldoff, pskyoff, sizeof oldoff);
    usehightile = 0;
    pskybits = 2;
    for (const bool different : {false, true}) {
        PTClear();
        for (int i = 0; i < 4; i++) pskyoff[i] = different ? (int16_t)i : 0;
        glframe(0, 0, -(8 << 8), 0, 100, (int16_t)room);
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        const bool clamped = PT_GetHead(fixtures::TILE_SKY, 0, PTH_CLAMPED, 1) != nullptr;
        const bool wrapped = PT_GetHead(fixtures::TILE_SKY, 0, 0, 1) != nullptr;
        EXPECT_EQ(clamped, different) << (different ? "different tiles" : "one tile");
        EXPECT_EQ(wrapped, !different) << (different ? "different tiles" : "one tile");
        EXPECT_EQ(skyclamphack, 0);
        GLint fog = 0;
        bglGetIntegerv(GL_FOG, &fog);
        EXPECT_EQ(fog != 0, fog_is_on != 0);
        EXPECT_EQ(fog_is_on != 0, !glinfo.hack_nofog);
    }
    pskybits = oldbits;
    std::memcpy(pskyoff, oldoff, sizeof oldoff);
    usehightile = 1;
}

// Skyboxes: the six faces written as picture files in a folder of their own, named for the sky tile.
class SkyboxGL : public SceneGL {
protected:
    std::unique_ptr<fixtures::TempDir> dir;
    std::filesystem::path oldcwd;
    void SetUp() override
    {
        SceneGL::SetUp();
        if (IsSkipped()) return;
        dir = std::make_unique<fixtures::TempDir>();
        oldcwd = std::filesystem::current_path();
        std::filesystem::current_path(dir->path());
        usehightile = 1;
    }
    void TearDown() override
    {
        SceneGL::TearDown();
        hicinit();
        if (!dir) return;
        std::filesystem::current_path(oldcwd);
        dir.reset();
    }
    static void writepng(const std::string &name, const fixtures::Picture &p)
    {
        fixtures::PngImage s;
        s.w = p.w;
        s.h = p.h;
        s.ctype = 6;
        s.samples = p.px;
        ASSERT_TRUE(fixtures::writefile(name, fixtures::pngfile(s)));
    }
    static void setskybox(int32_t tile, const std::vector<std::string> &names)
    {
        std::vector<std::string> copies = names;
        char *faces[6];
        for (int i = 0; i < 6; i++) faces[i] = copies[i].data();
        ASSERT_EQ(hicsetskybox(tile, 0, faces), 0);
    }
    std::vector<uint8_t> rgbat(const std::vector<uint8_t> &f, int x, int y) const
    {
        const size_t o = ((size_t)y * W + x) * 3;
        return {f[o], f[o + 1], f[o + 2]};
    }
};

// Six faces of one colour each (the front's right half a second colour) around a room open to the sky above and
// below: level in each of the four directions the side face there fills the middle of the sky, straight up the
// top face and straight down the bottom face; the front's halves lie left and right as seen from inside.
TEST_F(SkyboxGL, FacesLieWhereTheyBelong)
{
    static const uint32_t colour[6] = {0xd02020, 0x20d020, 0x2020d0, 0xd0d020, 0x20d0d0, 0xd020d0};
    const uint32_t frontright = 0x808080;
    std::vector<std::string> names;
    for (int i = 0; i < 6; i++) {
        fixtures::Picture p(64, 64);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                const uint32_t c = i == 0 && x >= 32 ? frontright : colour[i];
                p.at(x, y) = fixtures::argb(c >> 16, (c >> 8) & 255, c & 255);
            }
        names.push_back("face" + std::to_string(i) + ".png");
        writepng(names.back(), p);
    }
    constexpr int SKYTILE = fixtures::TILE_SKY;
    setskybox(SKYTILE, names);

    fixtures::MapBuilder b;
    const int room = b.addrect(-8192, -8192, 8192, 8192, 0, -(16 << 8));
    b.sector(room).ceilingstat |= 1;
    b.sector(room).floorstat |= 1;
    b.sector(room).ceilingpicnum = b.sector(room).floorpicnum = SKYTILE;
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);

    auto expect = [&](int x, int y, uint32_t c, const std::string &what) {
        const std::vector<uint8_t> f = readgl();
        const std::vector<uint8_t> got = rgbat(f, x, y), want = {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c};
        for (int k = 0; k < 3; k++) EXPECT_NEAR(got[k], want[k], 8) << what << " channel " << k;
    };
    struct Case {
        int16_t ang;
        int32_t horiz;
        int x, y;
        uint32_t c;
        const char *what;
    };
    const Case cases[] = {
        {1536, 100, W / 2 - 40, H / 2 - 150, colour[0], "front (north), left half"},
        {1536, 100, W / 2 + 40, H / 2 - 150, frontright, "front (north), right half"},
        {0, 100, W / 2, H / 2 - 150, colour[1], "right (east)"},
        {512, 100, W / 2, H / 2 - 150, colour[2], "back (south)"},
        {1024, 100, W / 2, H / 2 - 150, colour[3], "left (west)"},
        {0, 100, W / 2, H / 2 + 150, colour[1], "right (east), below the horizon"},
        {700, 400, W / 2, H / 2, colour[4], "top"},
        {700, -200, W / 2, H / 2, colour[5], "bottom"},
    };
    for (const Case &c : cases) {
        glframe(0, 0, -(8 << 8), c.ang, c.horiz, (int16_t)room);
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR) << c.what;
        expect(c.x, c.y, c.c, c.what);
    }

    // Without replacement pictures, or on an 8-bit display, the parallax sky stands in.
    const std::vector<uint8_t> withbox = (glframe(0, 0, -(8 << 8), 0, 100, (int16_t)room), readgl());
    usehightile = 0;
    glframe(0, 0, -(8 << 8), 0, 100, (int16_t)room);
    const std::vector<uint8_t> parallax = readgl();
    usehightile = 1;
    const int32_t oldbpp = bpp;
    bpp = 8;
    glframe(0, 0, -(8 << 8), 0, 100, (int16_t)room);
    const std::vector<uint8_t> eightbit = readgl();
    bpp = oldbpp;
    EXPECT_NE(rgbat(parallax, W / 2, H / 2 - 150), rgbat(withbox, W / 2, H / 2 - 150));
    EXPECT_TRUE(eightbit == parallax);
    EXPECT_EQ(drawingskybox, 0);
    EXPECT_EQ(skyclamphack, 0);
}

// Faces that join seamlessly are drawn joined: each face's picture is the colour of the direction it stands for
// on the cube (red east, green south, blue down), so a face drawn mirrored or turned shows as a jump in colour at
// its seams. This is the layout sky pictures must have: a side face as seen from inside, upright; the top face
// with its top edge against the back face's top edge and its left edge against the left face's; the bottom face
// with its top edge against the front face's bottom edge and its left edge against the left face's. Looking up
// and down in eight directions shows every seam.
TEST_F(SkyboxGL, FacesJoinAtEverySeam)
{
    constexpr int N = 64;
    // Direction of texel centre (u, v) in 0..1 of face i: x east, y south, z down.
    auto direction = [](int face, double u, double v, double d[3]) {
        const double a = 2 * u - 1, b = 2 * v - 1;
        switch (face) {
        case 0: d[0] = a; d[1] = -1; d[2] = b; break;  // front, north
        case 1: d[0] = 1; d[1] = a; d[2] = b; break;   // right, east
        case 2: d[0] = -a; d[1] = 1; d[2] = b; break;  // back, south
        case 3: d[0] = -1; d[1] = -a; d[2] = b; break; // left, west
        case 4: d[0] = a; d[1] = -b; d[2] = -1; break; // top: its top edge on the back's, its left on the left's
        default: d[0] = a; d[1] = b; d[2] = 1; break;  // bottom: its top edge on the front's, its left on the left's
        }
    };
    std::vector<std::string> names;
    for (int i = 0; i < 6; i++) {
        fixtures::Picture p(N, N);
        for (int y = 0; y < N; y++)
            for (int x = 0; x < N; x++) {
                double d[3];
                direction(i, (x + 0.5) / N, (y + 0.5) / N, d);
                p.at(x, y) = fixtures::argb((int)(128 + 120 * d[0]), (int)(128 + 120 * d[1]), (int)(128 + 120 * d[2]));
            }
        names.push_back("seam" + std::to_string(i) + ".png");
        writepng(names.back(), p);
    }
    constexpr int SKYTILE = fixtures::TILE_SKY;
    setskybox(SKYTILE, names);
    // A room so wide that its walls make no band at the horizon, which these views do not show anyway.
    fixtures::MapBuilder b;
    const int room = b.addrect(-262144, -262144, 262144, 262144, 0, -(16 << 8));
    b.sector(room).ceilingstat |= 1;
    b.sector(room).floorstat |= 1;
    b.sector(room).ceilingpicnum = b.sector(room).floorpicnum = SKYTILE;
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    for (int32_t horiz : {290, -90})
        for (int16_t ang = 0; ang < 2048; ang += 256) {
            glframe(0, 0, -(8 << 8), ang, horiz, (int16_t)room);
            ASSERT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
            const std::vector<uint8_t> f = readgl();
            int jumps = 0, worst = 0;
            for (int y = 0; y + 1 < H; y++)
                for (int x = 0; x + 1 < W; x++)
                    for (int k = 0; k < 3; k++) {
                        const int c = f[((size_t)y * W + x) * 3 + k];
                        const int right = f[((size_t)y * W + x + 1) * 3 + k], below = f[((size_t)(y + 1) * W + x) * 3 + k];
                        const int d = std::max(std::abs(c - right), std::abs(c - below));
                        worst = std::max(worst, d);
                        jumps += d > 24;
                    }
            if (jumps) saveppm("skybox_seams_" + std::to_string(horiz) + "_" + std::to_string(ang), f);
            EXPECT_EQ(jumps, 0) << "horiz " << horiz << " angle " << ang << ": largest step " << worst;
        }
}

// The sample data set's skybox on "sky.map": from its three viewpoints, looking up and down, and turned through a
// full circle, the sky is covered by the faces (nothing of the clear colour shows but a pixel at a corner of the
// box) and every frame ends
// GL-error free; the pictures are written for a person to look at the faces' orientation and seams.
TEST_F(SkyboxGL, SampleSkyboxOnTheSkyMap)
{
    const auto names = fixtures::skyboxfilenames();
    for (int i = 0; i < 6; i++) writepng(names[i], fixtures::skyboxface(i));
    setskybox(fixtures::TILE_SKY, names);
    for (const auto &m : fixtures::samplemaps()) {
        if (m.name != "sky.map") continue;
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0);
        std::vector<fixtures::SampleView> views = {{l.x, l.y, l.z, l.ang, 100}};
        views.insert(views.end(), m.views.begin(), m.views.end());
        views.push_back({0, 0, l.z, 0, 290}); // looking up
        views.push_back({0, 0, l.z, 0, -90}); // looking down
        for (int a = 0; a < 2048; a += 256) views.push_back({0, 0, l.z, (int16_t)a, 140});
        for (size_t vi = 0; vi < views.size(); vi++) {
            const auto &v = views[vi];
            int16_t s = l.sect;
            updatesector(v.x, v.y, &s);
            glframe(v.x, v.y, v.z, v.ang, v.horiz, s);
            EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR) << vi;
            const std::vector<uint8_t> f = readgl();
            saveppm("skybox_sky_" + std::to_string(vi), f);
            int64_t clear = 0;
            for (size_t k = 0; k < f.size(); k += 3) clear += f[k] == 0 && f[k + 1] == 0 && f[k + 2] == 0;
            // Where three faces meet at a corner of the box a pixel may fall between their edges.
            EXPECT_LE(clear, 4) << "view " << vi;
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
