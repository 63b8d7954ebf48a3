// The showcase maps through the renderer: a picture from each start, and many random eye
// positions and angles with a canary border around the frame (run under ASan/UBSan in CI).
#include <gtest/gtest.h>

#include <random>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "gridmap.h"
#include "renderpriv.h"
#include "renderhelp.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"
#include "tiles.h"

using namespace rendertest;

namespace {

// Puts the sample tiles and translucency table in place for each test. The order in SetUp matters,
// because setupengine would overwrite the sample tiles and shade tables if it ran last.
class SampleMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        setupengine();
        loadsampletiles();
        // The sample translucency table, for the translucent sprites and walls of the maps.
        static std::vector<uint8_t> table = fixtures::samplepalettedata().transluc;
        // The engine gets a bare pointer; the static vector keeps the bytes alive between tests,
        // and TearDown only takes the pointer away.
        transluc = table.data();
        fixtransluscence(transluc);
        for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;  // no tile drawn as a voxel
    }
    void TearDown() override { transluc = nullptr; }
};

// Everything outside the window is untouched and the border intact.
static void expectwindowonly(const Frame &f, int x1, int y1, int x2, int y2, const std::string &what)
{
    // Relies on the frame having been cleared to 0 before drawing. The window limits are
    // inclusive, and a failed ASSERT leaves this helper only, not the calling test.
    ASSERT_TRUE(f.canaryintact()) << what;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++)
            if (x < x1 || x > x2 || y < y1 || y > y2) {
                ASSERT_EQ(f.at(x, y), 0) << what << " at " << x << "," << y;
            }
}

TEST_F(SampleMaps, StartViewsDrawWalls)
{
    for (const auto &m : fixtures::samplemaps()) {
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        Frame f(320, 200);
        draw(f, l.x, l.y, l.z, l.ang, 100, l.sect);
        frameplace = (intptr_t)f.pixels();
        // Runs after draw, so that sprites and masked walls go over the finished rooms.
        drawmasks();
        expectwindowonly(f, 0, 0, 319, 199, m.name);
        int written = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) written += f.at(x, y) != 0;
        // At least a tenth of the picture, 6400 of 64000 pixels, must be exceeded, which catches a
        // view that is almost blank.
        EXPECT_GT(written, 320 * 200 / 10) << m.name;
        EXPECT_GE(numscans, 2) << m.name;
        // Drops the last four characters, the extension, so a map called grid.map would be saved
        // as render_grid.
        f.save("render_" + m.name.substr(0, m.name.size() - 4), fixtures::samplepalette().data());
    }
}

TEST_F(SampleMaps, RandomViewpointsStayInTheWindow)
{
    // The fixed seed repeats the same eyes on each run with the same standard library; the
    // distributions may give other values elsewhere.
    std::mt19937 rng(12345);
    auto maps = fixtures::samplemaps();
    maps.push_back({"grid.map", "a small grid", fixtures::buildgridmap(8), {}});
    for (const auto &m : maps) {
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        int32_t minx = INT32_MAX, maxx = INT32_MIN, miny = INT32_MAX, maxy = INT32_MIN;
        for (int w = 0; w < numwalls; w++) {
            minx = std::min(minx, wall[w].x); maxx = std::max(maxx, wall[w].x);
            miny = std::min(miny, wall[w].y); maxy = std::max(maxy, wall[w].y);
        }
        // The whole frame, an inset window with margins on all sides, and a window one column
        // wide, where x1 equals x2.
        struct Win {
            int w, h, x1, y1, x2, y2;
        } wins[] = {{320, 200, 0, 0, 319, 199}, {200, 150, 13, 7, 170, 120}, {64, 48, 31, 0, 31, 47}};
        for (const Win &win : wins) {
            Frame f(win.w, win.h);
            for (int i = 0; i < 60; i++) {
                // The 512 units added around the map's bounding box let some eyes fall outside it.
                int32_t x = std::uniform_int_distribution<int32_t>(minx - 512, maxx + 512)(rng);
                int32_t y = std::uniform_int_distribution<int32_t>(miny - 512, maxy + 512)(rng);
                // A random sector is only the starting guess; updatesector replaces it with the
                // one it finds for the position, or a negative number.
                int16_t sect = (int16_t)std::uniform_int_distribution<int>(0, numsectors - 1)(rng);
                updatesector(x, y, &sect);
                int32_t z = std::uniform_int_distribution<int32_t>(-40000, 8000)(rng);
                // Odd rounds with a valid sector move the eye between ceiling and floor, while the
                // others keep a height that may lie beyond them. z grows downwards, so the floor
                // has the larger value.
                if (sect >= 0 && (i & 1)) {
                    int32_t cz, fz;
                    getzsofslope(sect, x, y, &cz, &fz);
                    // Keeps the range valid, as the lower bound must not exceed the upper. A gap
                    // of 17 leaves two heights, cz + 8 and cz + 9.
                    if (fz - cz > 16) z = std::uniform_int_distribution<int32_t>(cz + 8, fz - 8)(rng);
                }
                // An eye outside the map is still drawn, from a sector that does not contain it.
                if (sect < 0) sect = 0;
                // Floors, ceilings and the sky in every orientation and drawing mode, the sky's
                // settings over their range and one past it.
                static const int16_t planebits[] = {0, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x100, 0x180, 0x34, 0x4C};
                for (int s = 0; s < numsectors; s++) {
                    // The low two bits of the map's own flags survive, and the others are replaced
                    // each round. The differing strides mix floor and ceiling modes: in round 0,
                    // sector 1 takes entry 1 for its floor and entry 3 for its ceiling.
                    sector[s].floorstat = (int16_t)((sector[s].floorstat & 3) | planebits[(i + s) % 11]);
                    sector[s].ceilingstat = (int16_t)((sector[s].ceilingstat & 3) | planebits[(i + 3 * s) % 11]);
                }
                // The three settings cycle at different rates to vary their combinations: round 13
                // gives type 1, pskybits 3 and scale 32768.
                parallaxtype = i % 3;
                pskybits = (int16_t)(i % 10);
                parallaxyscale = (i & 4) ? 32768 : 65536;
                int16_t ang = (int16_t)std::uniform_int_distribution<int>(0, 2047)(rng);
                int32_t horiz = std::uniform_int_distribution<int32_t>(-100, 300)(rng);
                f.clear();
                f.makecurrent();
                // Narrows the window after makecurrent has opened it fully; draw is then told to
                // keep it, or it would be reset.
                setview(win.x1, win.y1, win.x2, win.y2);
                draw(f, x, y, z, ang, horiz, sect, true);
                frameplace = (intptr_t)f.pixels();
                drawmasks();
                expectwindowonly(f, win.x1, win.y1, win.x2, win.y2,
                                 m.name + " eye " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
                                     " ang " + std::to_string(ang) + " horiz " + std::to_string(horiz));
                // These counts are read after drawing, so they check what the last frame used. The
                // first three may equal their limits, but smostcnt must stay below its own.
                ASSERT_LE(numscans, MAXWALLSB);
                ASSERT_LE(numbunches, MAXWALLSB);
                ASSERT_LE(smostwallcnt, MAXSMOSTWALLS);
                ASSERT_LT(smostcnt, MAXSMOST);
            }
        }
    }
}

}  // namespace
