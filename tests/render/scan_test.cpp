// The sector scan: sprite listing, the limits of the scan lists and the sector stack, wall order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "build.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "renderhelp.h"

using namespace rendertest;

namespace {

constexpr int W = 160, H = 120;

class Scan : public ::testing::Test {
protected:
    void SetUp() override { setupengine(); }
    static void load(const fixtures::MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }
    static bool listed(int sprnum)
    {
        for (int i = 0; i < spritesortcnt; i++)
            if (tsprite[i].owner == sprnum) return true;
        return false;
    }
};

TEST_F(Scan, SpritesListedByKindAndPlace)
{
    fixtures::MapBuilder b;
    int s = b.addrect(0, 0, 4096, 4096, 0, -16384);
    struct Case {
        const char *what;
        int32_t x, y;
        int16_t cstat;
        uint8_t xrep;
        bool listed;
    } cases[] = {
        {"face sprite ahead", 3000, 2048, 0, 64, true},
        {"face sprite behind", 1000, 2048, 0, 64, false},
        {"face sprite exactly beside", 2048, 3000, 0, 64, false},
        {"wall sprite behind", 1000, 2048, SPRSTAT_WALL, 64, true},
        {"floor sprite behind", 1000, 2000, SPRSTAT_FLOOR, 64, true},
        {"zero x repeat ahead", 3000, 2000, 0, 0, false},
        {"invisible ahead", 3000, 2100, SPRSTAT_INVISIBLE, 64, false},
    };
    for (const Case &c : cases) {
        auto &spr = b.addsprite(s, c.x, c.y, 0, TILE_A);
        spr.cstat = c.cstat;
        spr.xrepeat = c.xrep;
    }
    load(b);
    Frame f(W, H);
    draw(f, 2048, 2048, -8192, 0, 100, 0);
    for (int i = 0; i < (int)(sizeof(cases) / sizeof(cases[0])); i++) {
        EXPECT_EQ(listed(i), cases[i].listed) << cases[i].what;
    }
    for (int i = 0; i < spritesortcnt; i++) {
        const spriterec &src = sprite[tsprite[i].owner];
        EXPECT_EQ(tsprite[i].x, src.x);
        EXPECT_EQ(tsprite[i].picnum, src.picnum);
    }
    showinvisibility = 1;
    draw(f, 2048, 2048, -8192, 0, 100, 0);
    EXPECT_TRUE(listed(6)) << "invisible sprites show while showinvisibility is set";
    showinvisibility = 0;
}

TEST_F(Scan, AtMost1024SpritesAreListed)
{
    fixtures::MapBuilder b;
    int s = b.addrect(0, 0, 4096, 4096, 0, -16384);
    for (int i = 0; i < 1100; i++) b.addsprite(s, 2500 + (i % 30) * 40, 200 + (i / 30) * 100, 0, TILE_A);
    load(b);
    Frame f(W, H);
    draw(f, 2048, 2048, -8192, 0, 100, 0);
    EXPECT_EQ(spritesortcnt, MAXSPRITESONSCREEN);
}

// A hall full of small pillars, eye in a corner: more front-facing walls on screen than the scan
// list holds.
TEST_F(Scan, ScanWallListStopsAtItsLimit)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 6000, 6000, 0, -16384);
    for (int i = 0; i < 40; i++)
        for (int j = 0; j < 40; j++) {
            int32_t x = 300 + i * 140, y = 300 + j * 140;
            b.addloop({{x, y}, {x + 40, y}, {x + 40, y + 40}, {x, y + 40}});
        }
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = TILE_A;
    ASSERT_EQ(fixtures::loadintoworld(b, 8).result, 0);
    Frame f(1280, 200);
    draw(f, 100, 100, -8192, 256, 100, 0);
    EXPECT_EQ(numscans, MAXWALLSB);
    EXPECT_TRUE(f.canaryintact());
    int walls = 0;
    for (int x = 0; x < f.w; x++) walls += column(f, x).runs > 0;
    EXPECT_GT(walls, 0);
}

// A long room whose side on y = 0 is split into many portals to small rooms; the eye stands on
// that line, so every one of them is pushed on the sector stack at once.
TEST_F(Scan, SectorStackStopsAtItsLimit)
{
    fixtures::MapBuilder b;
    const int n = 400, step = 64;
    std::vector<fixtures::MapPoint> pts;
    pts.push_back({0, -256});
    pts.push_back({n * step, -256});
    for (int i = n; i >= 0; i--) pts.push_back({i * step, 0});
    int big = b.addsector(pts, 0, -16384);
    for (int i = 0; i < n; i++) b.addrect(i * step, 0, (i + 1) * step, 256, 0, -16384);
    b.joinportals();
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = TILE_B;
    load(b);
    Frame f(W, H);
    draw(f, 100, -1, -8192, 0, 100, (int16_t)big);
    EXPECT_TRUE(f.canaryintact());
    EXPECT_TRUE(gotsector[0] & 1);
    int scanned = 0;
    for (int i = 1; i <= n; i++) scanned += (gotsector[i >> 3] >> (i & 7)) & 1;
    EXPECT_GE(scanned, MAXSECTORBORDER - 1) << "the stack was used to its limit";
}

TEST_F(Scan, WallfrontOrdersWalls)
{
    // Eye at the origin; walls given by their end points.
    struct Case {
        int32_t a[4], b[4];
        int32_t result;
    } cases[] = {
        {{100, 50, 100, -50}, {200, 50, 200, -50}, 0},     // a nearer
        {{200, 50, 200, -50}, {100, 50, 100, -50}, 1},     // b nearer
        {{100, 50, 100, -50}, {100, 150, 100, 100}, -1},   // on one line
        {{100, 100, 300, -100}, {100, -100, 300, 100}, -2} // crossing
    };
    globalposx = globalposy = 0;
    for (const Case &c : cases) {
        wall[0] = wallrec{};
        wall[1] = wallrec{};
        wall[2] = wallrec{};
        wall[3] = wallrec{};
        wall[0].x = c.a[0]; wall[0].y = c.a[1]; wall[0].point2 = 1;
        wall[1].x = c.a[2]; wall[1].y = c.a[3]; wall[1].point2 = 0;
        wall[2].x = c.b[0]; wall[2].y = c.b[1]; wall[2].point2 = 3;
        wall[3].x = c.b[2]; wall[3].y = c.b[3]; wall[3].point2 = 2;
        thewall[0] = 0;
        thewall[1] = 2;
        EXPECT_EQ(wallfront(0, 1), c.result);
    }
}

TEST_F(Scan, EyeSectorNumbersAndAutomapMarks)
{
    fixtures::MapBuilder b;
    int a = b.addrect(0, 0, 2048, 2048, 0, -16384);
    int c = b.addrect(2048, 0, 4096, 2048, 0, -16384);
    b.joinportals();
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = TILE_A;
    load(b);
    Frame f(W, H);
    // A sector of 4096 or more is taken as given: the eye in room a, but the scan starts in c.
    draw(f, 1024, 1024, -8192, 0, 100, (int16_t)(MAXSECTORS + c));
    EXPECT_EQ(globalcursectnum, c);
    EXPECT_FALSE(gotsector[0] & 1) << "room a lies behind the eye from room c's point of view";
    // Otherwise the eye is looked up; an eye outside every sector keeps the sector passed in.
    draw(f, 1024, 1024, -8192, 0, 100, (int16_t)c);
    EXPECT_EQ(globalcursectnum, a);
    draw(f, -5000, -5000, -8192, 0, 100, (int16_t)c);
    EXPECT_EQ(globalcursectnum, c);
    // A negative sector with the eye outside every sector draws nothing.
    f.clear();
    draw(f, -5000, 1024, -8192, 0, 100, -1);
    int written = 0;
    for (int x = 0; x < W; x++) written += column(f, x).count;
    EXPECT_EQ(written, 0);

    automapping = 1;
    for (auto &v : show2dsector) v = 0;
    for (auto &v : show2dwall) v = 0;
    draw(f, 1024, 1024, -8192, 0, 100, (int16_t)a);
    EXPECT_TRUE(show2dsector[0] & 1);
    EXPECT_TRUE(show2dsector[0] & 2);
    int marked = 0;
    for (int w = 0; w < b.numwalls(); w++) marked += (show2dwall[w >> 3] >> (w & 7)) & 1;
    EXPECT_GT(marked, 2);
    automapping = 0;
}

}  // namespace
