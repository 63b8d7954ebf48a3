// The sample data set's definitions file at work in the OpenGL mode (Mesa under Xvfb): "ksv.def" loads without
// a message, and "models.map" and "voxels.map" are drawn from their three viewpoints with the MD2, MD3 and voxel
// models in place of the tiles' flat pictures. The frames are written as pictures for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../platform/capture.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "glvorlen.h"
#include "mapfile.h"
#include "mdsprite.h"
#include "picwriter.h"
#include "render.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"
#include "tessarel.h"
#include "tiles.h"

extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int W = 320, H = 200;

struct View {
    int32_t x, y, z;
    int16_t ang, sect;
    int32_t horiz = 100;
};

class ModelsShowcase : public ::testing::Test {
protected:
    static inline bool display = false, ready = false;
    static inline std::string defsout;
    static void SetUpTestSuite()
    {
        const char *d = std::getenv("DISPLAY");
        if (!d || !d[0]) return;
        display = true;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        pathsearchmode = 1;
        const int32_t grp = initgroupfile(KSV_BINARY_DIR "/ksv.grp");
        pathsearchmode = 0;
        ASSERT_GE(grp, 0) << "the build writes the sample data set";
        ASSERT_EQ(initengine(), 0) << engineerrstr;
        ASSERT_EQ(loadpics("tiles000.art", 16 << 20), 0);
        // As the game starts: its voxel list takes voxel 0, then the definitions file adds its own after it.
        ASSERT_EQ(qloadkvx(0, "house.kvx"), 0);
        nextvoxid = 1;
        capture::clear();
        ASSERT_EQ(loaddefinitionsfile("ksv.def"), 0);
        defsout = capture::startwin();
        ASSERT_EQ(setgamemode(0, W, H, 32), 0);
        ASSERT_EQ(rendmode, 3);
        setbrightness(0, palette, 0);
        pskybits = 2;
        for (int i = 0; i < 4; i++) pskyoff[i] = (int16_t)i;
        ready = true;
    }
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(ready);
        usemodels = usevoxels = 1;
    }

    static View load(const std::string &name)
    {
        std::vector<char> buf(name.begin(), name.end());
        buf.push_back(0);
        View v{};
        EXPECT_EQ(loadboard(buf.data(), 0, &v.x, &v.y, &v.z, &v.ang, &v.sect), 0) << name;
        return v;
    }
    static std::vector<View> views(const std::string &name)
    {
        const View start = load(name);
        std::vector<View> vs{start};
        for (const fixtures::SampleMap &m : fixtures::samplemaps())
            if (m.name == name)
                for (const fixtures::SampleView &sv : m.views) {
                    View v{sv.x, sv.y, sv.z, sv.ang, start.sect, sv.horiz};
                    updatesector(v.x, v.y, &v.sect);
                    vs.push_back(v);
                }
        return vs;
    }
    // One frame at the given model clock, read back as 0xRRGGBB rows top to bottom.
    static std::vector<uint32_t> frame(const View &v, int32_t clock = 0)
    {
        mdtims = clock;
        setview(0, 0, W - 1, H - 1);
        bglClearColor(0, 0, 0, 1);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawrooms(v.x, v.y, v.z, v.ang, v.horiz, v.sect);
        drawmasks();
        EXPECT_EQ(bglGetError(), (GLenum)GL_NO_ERROR);
        std::vector<uint8_t> rgba((size_t)W * H * 4);
        bglReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint32_t> px((size_t)W * H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const uint8_t *p = &rgba[((size_t)(H - 1 - y) * W + x) * 4];
                px[(size_t)y * W + x] = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            }
        return px;
    }
    static void save(const std::vector<uint32_t> &px, const std::string &name)
    {
        fixtures::PngImage png;
        png.w = W;
        png.h = H;
        png.ctype = 2;
        png.samples = px;
        ASSERT_TRUE(fixtures::writefile(fixtures::testoutputdir() + "/" + name + ".png", fixtures::pngfile(png)));
    }
    static int differing(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
        return n;
    }
    // Pixels near a colour (each channel within 40).
    static int near(const std::vector<uint32_t> &px, uint32_t rgb)
    {
        int n = 0;
        for (uint32_t c : px) {
            bool ok = true;
            for (int s = 0; s < 24; s += 8) ok = ok && std::abs((int)(c >> s & 255) - (int)(rgb >> s & 255)) <= 40;
            n += ok;
        }
        return n;
    }
};

TEST_F(ModelsShowcase, DefinitionsFileLoadsWithoutAMessage)
{
    EXPECT_EQ(defsout, "") << defsout;
    // The voxel list's voxel stays where it was; the file's house went to the next voxel.
    ASSERT_NE(voxmodels[0], nullptr);
    ASSERT_NE(voxmodels[1], nullptr);
    EXPECT_EQ(nextvoxid, 2);
    EXPECT_EQ(tiletovox[fixtures::TILE_VOXELPROXY], 1);
    for (int t : {fixtures::TILE_MODEL_FIGURE, fixtures::TILE_MODEL_WAVE, fixtures::TILE_MODEL_MD3, fixtures::TILE_MODEL_HUD})
        EXPECT_GE(md_tilehasmodel(t), 0) << t;
    EXPECT_NE(hudmem[0][fixtures::TILE_MODEL_HUD].angadd & 2048, 0);
}

TEST_F(ModelsShowcase, ModelsReplaceTheirTilesFromEveryViewpoint)
{
    // The pixels the models change: ten large figures, or three small houses.
    for (auto [map, changed] : {std::pair{"models.map", 1500}, std::pair{"voxels.map", 200}}) {
        int i = 0;
        for (const View &v : views(map)) {
            const std::vector<uint32_t> with = frame(v, 1000);
            save(with, std::string("models_gl_") + std::string(map).substr(0, std::string(map).size() - 4) + "_" +
                           std::to_string(i));
            usemodels = usevoxels = 0;
            const std::vector<uint32_t> without = frame(v, 1000);
            usemodels = usevoxels = 1;
            EXPECT_GT(differing(with, without), changed) << map << " view " << i;
            i++;
        }
    }
}

TEST_F(ModelsShowcase, FiguresFaceTheEyeAndWave)
{
    const View v = load("models.map");
    const std::vector<uint32_t> a = frame(v, 0), b = frame(v, 600);
    // The skin's front quarter (a face on a sand-yellow ground) is what faces the start.
    EXPECT_GT(near(a, 0xe0c060), 200);
    // The waving figures move between the two clocks; nothing else in the room does.
    EXPECT_GT(differing(a, b), 30);
}

}  // namespace
