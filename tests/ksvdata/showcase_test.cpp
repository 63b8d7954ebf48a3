// The renderer showcase end to end: the generated sample data set is opened the way the programs
// open it (group file, tables, palette, tiles, voxels, maps), and every showcase map is drawn with
// the classic renderer from its start and two more viewpoints. The frames are written as pictures
// for a person to look at and checked for the properties a correct frame has.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "kplib.h"
#include "mapfile.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"
#include "tessarel.h"
#include "tiles.h"

namespace {

constexpr int W = 320, H = 200;

struct View {
    int32_t x, y, z;
    int16_t ang, sect;
    int32_t horiz = 100;
};

struct Shot {
    std::vector<uint8_t> px = std::vector<uint8_t>((size_t)W * H);
    uint8_t at(int x, int y) const { return px[(size_t)y * W + x]; }
    bool operator==(const Shot &o) const { return px == o.px; }
};

// What to leave out of a frame, so a feature can be told by its difference.
enum Without { NOTHING = 0, SPRITES = 1, MASKEDWALLS = 2, MIRRORS = 4 };

class Showcase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pathsearchmode = 1;  // the group file is named by its absolute path
        const int32_t grp = initgroupfile(KSV_BINARY_DIR "/ksv.grp");
        pathsearchmode = 0;
        ASSERT_GE(grp, 0) << "the build writes the sample data set";
        ASSERT_EQ(initengine(), 0) << engineerrstr;
        ASSERT_EQ(loadpics("tiles000.art", 16 << 20), 0);
        // The definitions file puts the house voxel in place of its stand-in tile.
        ASSERT_EQ(loaddefinitionsfile("ksv.def"), 0);
        ASSERT_GE(tiletovox[fixtures::TILE_VOXELPROXY], 0);
        // The sky's four panels laid side by side around the horizon. The game itself shows its sky
        // tile all round (its panel offsets stay 0); each panel wraps on itself and joins the others,
        // so both ways the sky has no seam.
        pskybits = 2;
        for (int i = 0; i < 4; i++) pskyoff[i] = (int16_t)i;
        ASSERT_EQ(setgamemode(0, W, H, 8), 0);
    }

    // Loads a showcase map from the group file; its start is the first view.
    static View load(const std::string &name)
    {
        std::vector<char> buf(name.begin(), name.end());
        buf.push_back(0);
        View v{};
        EXPECT_EQ(loadboard(buf.data(), 0, &v.x, &v.y, &v.z, &v.ang, &v.sect), 0) << name;
        return v;
    }

    // The start and the map's two chosen viewpoints.
    static std::vector<View> views(const View &start, const fixtures::SampleMap &m)
    {
        std::vector<View> vs{start};
        for (const fixtures::SampleView &sv : m.views) {
            View v{sv.x, sv.y, sv.z, sv.ang, start.sect, sv.horiz};
            updatesector(v.x, v.y, &v.sect);
            EXPECT_GE(v.sect, 0) << m.name << " view at " << v.x << "," << v.y;
            int32_t cz, fz;
            getzsofslope(v.sect, v.x, v.y, &cz, &fz);
            EXPECT_TRUE(v.z > cz && v.z < fz) << m.name << " view at " << v.x << "," << v.y << " z " << v.z;
            vs.push_back(v);
        }
        return vs;
    }

    // One frame into the screen, read back from the frame buffer. The window is first filled with
    // clearcol so that a pixel no drawing reached shows.
    static Shot render(const View &v, uint8_t clearcol, int without = NOTHING)
    {
        clearview(clearcol);
        drawrooms(v.x, v.y, v.z, v.ang, v.horiz, v.sect);
        if (without & SPRITES) spritesortcnt = 0;
        if (without & MASKEDWALLS) maskwallcnt = 0;
        drawmasks();
        if (!(without & MIRRORS)) drawmirrors(v);
        Shot s;
        begindrawing();
        EXPECT_NE(frameplace, 0);
        if (frameplace)
            for (int y = 0; y < H; y++)
                std::memcpy(&s.px[(size_t)y * W], (const uint8_t *)frameplace + (size_t)y * bytesperline, W);
        enddrawing();
        return s;
    }

    // Every mirror wall that faces the eye shows the room reflected: the world is drawn again from
    // the eye mirrored across the wall, starting in the space behind the mirror, and the drawn
    // opening is flipped left to right.
    static void drawmirrors(const View &v)
    {
        for (int w = 0; w < numwalls; w++) {
            const wallrec &wl = wall[w];
            if (wl.overpicnum != fixtures::TILE_MIRROR || wl.nextsector < 0) continue;
            const wallrec &w2 = wall[wl.point2];
            const int64_t side = (int64_t)(w2.x - wl.x) * (v.y - wl.y) - (int64_t)(w2.y - wl.y) * (v.x - wl.x);
            if (side <= 0) continue;  // the eye is behind the mirror
            int32_t tx, ty;
            int16_t tang;
            preparemirror(v.x, v.y, v.z, v.ang, v.horiz, (int16_t)w, v.sect, &tx, &ty, &tang);
            drawrooms(tx, ty, v.z, tang, v.horiz, (int16_t)(wl.nextsector + MAXSECTORS));
            drawmasks();
            completemirror();
        }
    }

    static void save(const Shot &s, const std::string &name)
    {
        const std::string path = fixtures::testoutputdir() + "/" + name + ".ppm";
        FILE *fp = std::fopen(path.c_str(), "wb");
        ASSERT_NE(fp, nullptr) << path;
        std::fprintf(fp, "P6\n%d %d\n255\n", W, H);
        for (uint8_t c : s.px) {
            const uint8_t rgb[3] = {(uint8_t)(palette[c * 3] * 4), (uint8_t)(palette[c * 3 + 1] * 4),
                                    (uint8_t)(palette[c * 3 + 2] * 4)};
            std::fwrite(rgb, 1, 3, fp);
        }
        std::fclose(fp);
    }

    static int differing(const Shot &a, const Shot &b)
    {
        int n = 0;
        for (size_t i = 0; i < a.px.size(); i++) n += a.px[i] != b.px[i];
        return n;
    }
};

// Every pixel of the window belongs to the world: the same view over two different fills is the
// same frame, so nothing was left undrawn (walls, floors, ceilings and sky close the view), and
// drawing is repeatable.
TEST_F(Showcase, EveryViewIsDrawnWhole)
{
    for (const auto &m : fixtures::samplemaps()) {
        const View start = load(m.name);
        int i = 0;
        for (const View &v : views(start, m)) {
            const Shot a = render(v, 0), b = render(v, 254);
            const std::string what = m.name + " view " + std::to_string(i);
            EXPECT_EQ(differing(a, b), 0) << what << ": pixels left undrawn";
            save(a, "showcase_" + m.name.substr(0, m.name.size() - 4) + "_" + std::to_string(i));
            i++;
        }
    }
}

// The see-through features are really drawn: the start view of each map that shows them differs
// from the same view without them.
TEST_F(Showcase, SpritesAndMaskedWallsShow)
{
    struct Case {
        const char *map;
        int without;
        int minpixels;
    } cases[] = {
        {"sprites.map", SPRITES, 2000},
        {"voxels.map", SPRITES, 400},
        {"masked.map", MASKEDWALLS, 2000},
        {"mirror.map", SPRITES, 200},
        {"mirror.map", MIRRORS, 2000},
    };
    for (const Case &c : cases) {
        const View v = load(c.map);
        const Shot with = render(v, 0), without = render(v, 0, c.without);
        EXPECT_GE(differing(with, without), c.minpixels) << c.map;
    }
}

// The sky is at infinity: moving the eye across the yard leaves the sky rows unchanged, while
// the walls below them move.
TEST_F(Showcase, SkyStaysPutWhenTheEyeMoves)
{
    const View start = load("sky.map");
    View a = start;
    a.x = 0;
    a.y = 0;
    a.ang = 1536;
    updatesector(a.x, a.y, &a.sect);
    ASSERT_GE(a.sect, 0);
    View b = a;
    b.x += 400;
    b.y += 300;
    updatesector(b.x, b.y, &b.sect);
    ASSERT_EQ(b.sect, a.sect);
    const Shot sa = render(a, 0), sb = render(b, 0);
    save(sa, "showcase_sky_moved_a");
    save(sb, "showcase_sky_moved_b");
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < W; x++) ASSERT_EQ(sa.at(x, y), sb.at(x, y)) << "sky pixel " << x << "," << y;
    EXPECT_GT(differing(sa, sb), W * 10) << "the walls should move with the eye";
}

// Beside the group file the build leaves a picture of every tile it holds, for a person to review.
TEST(ShowcaseData, ContactSheetLiesBesideTheGroupFile)
{
    const std::vector<uint8_t> png = fixtures::readfile(KSV_BINARY_DIR "/ksv-tiles.png");
    ASSERT_FALSE(png.empty()) << "the build writes ksv-tiles.png";
    int32_t w = 0, h = 0;
    kpgetdim((const char *)png.data(), (int32_t)png.size(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_GT(h, 1000) << "every tile of the set, a few hundred of them";
    std::vector<uint32_t> px((size_t)w * h);
    EXPECT_EQ(kprender((const char *)png.data(), (int32_t)png.size(), (intptr_t)px.data(), w * 4, w, h, 0, 0), 0);
}

}  // namespace
