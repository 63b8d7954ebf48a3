// Collision: clipmove, pushmove, getzrange over small maps from the map builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "build.h"
#include "clip.h"
#include "enginedata.h"
#include "enginemath.h"
#include "gridmap.h"
#include "mapbuilder.h"
#include "sectorgeom.h"

using fixtures::MapBuilder;

class Collision : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        settablesdat(t.data(), (int32_t)t.size());
        editstatus = 0;
        clipmoveboxtracenum = 3;
        // Sprite pictures: a 32x32 tile 1 and a 64x64 tile 2, no offsets.
        tilesizx[1] = tilesizy[1] = 32;
        tilesizx[2] = tilesizy[2] = 64;
        picanm[1] = picanm[2] = 0;
    }
    void load(const MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }
};

TEST_F(Collision, FreeMoveOfOneUnit)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    load(b);
    int32_t x = 2048, y = 2048, z = -1024;
    int16_t s = 0;
    EXPECT_EQ(clipmove(&x, &y, &z, &s, 1 << 14, 0, 128, 4 << 8, 4 << 8, CLIPMASK0), 0);
    EXPECT_EQ(x, 2049);
    EXPECT_EQ(y, 2048);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(clipmove(&x, &y, &z, &s, 0, 0, 128, 0, 0, CLIPMASK0), 0);
    s = -1;
    EXPECT_EQ(clipmove(&x, &y, &z, &s, 100 << 14, 0, 128, 0, 0, CLIPMASK0), 0);
    EXPECT_EQ(x, 2049);
}

TEST_F(Collision, StopsWalldistFromAWall)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    load(b);
    int32_t x = 2048, y = 2048, z = -1024;
    int16_t s = 0;
    int32_t hit = clipmove(&x, &y, &z, &s, 4000 << 14, 0, 128, 1024, 1024, CLIPMASK0);
    int16_t eastwall = (int16_t)b.findwall(0, 4096, 0);  // runs from (4096,0) down to (4096,4096)
    ASSERT_GE(eastwall, 0);
    EXPECT_EQ(hit, eastwall - 32768);
    EXPECT_EQ((int16_t)hit, (int16_t)(32768 + eastwall));
    EXPECT_LT(x, 4096 - 128);
    EXPECT_GE(x, 4096 - 128 - 2);
    EXPECT_EQ(y, 2048);
    EXPECT_EQ(s, 0);
}

TEST_F(Collision, SlidesAlongALongWall)
{
    MapBuilder b;
    b.addrect(0, 0, 8192, 2048);
    load(b);
    int32_t x = 1000, y = 1500, z = -1024;
    int16_t s = 0;
    // 45 degrees towards the wall at y = 2048: the y part is stopped, the x part slides on.
    int32_t hit = clipmove(&x, &y, &z, &s, 1000 << 14, 1000 << 14, 128, 1024, 1024, CLIPMASK0);
    EXPECT_NE(hit, 0);
    EXPECT_GT(x, 1000 + 500);
    EXPECT_LE(y, 2048 - 128);
    EXPECT_GE(y, 2048 - 128 - 3);
}

TEST_F(Collision, StepsAndSkyNeighbours)
{
    struct Case {
        int32_t step;
        bool sky;
        int editing;
        bool passes;
    } cases[] = {
        {256, false, 0, true}, {257, false, 0, false}, {257, true, 0, true}, {257, false, 1, true}, {2000, false, 0, false},
    };
    for (const Case &c : cases) {
        MapBuilder b;
        b.addrect(0, 0, 1024, 1024, 0, -16384);
        int n = b.addrect(1024, 0, 2048, 1024, -c.step, -16384);
        if (c.sky) b.sector(n).floorstat |= 1;
        b.joinportals();
        load(b);
        editstatus = c.editing;
        int32_t x = 900, y = 512, z = -100;  // z below the raised floor minus flordist
        int16_t s = 0;
        clipmove(&x, &y, &z, &s, 400 << 14, 0, 64, 1024, 64, CLIPMASK0);
        EXPECT_EQ(x > 1024, c.passes) << "step " << c.step << " sky " << c.sky << " edit " << c.editing;
        EXPECT_EQ(s, c.passes ? 1 : 0);
    }
}

TEST_F(Collision, CornerStopsWithoutSliding)
{
    MapBuilder b;
    b.addrect(0, 0, 2048, 2048);
    load(b);
    int32_t x = 1900, y = 1900, z = -1024;
    int16_t s = 0;
    clipmove(&x, &y, &z, &s, 600 << 14, 600 << 14, 64, 1024, 1024, CLIPMASK0);
    EXPECT_LE(x, 2048 - 64);
    EXPECT_LE(y, 2048 - 64);
    EXPECT_EQ(s, 0);
}

// Off the diagonal, the move first meets the south wall; sliding on would carry it into the east wall, whose
// direction faces the move from the other side: it stays where it first met a wall instead of sliding on.
TEST_F(Collision, CornerStopKeepsTheFirstStop)
{
    MapBuilder b;
    b.addrect(0, 0, 2048, 2048);
    load(b);
    int32_t x = 1700, y = 1900, z = -1024;
    int16_t s = 0;
    const int32_t hit = clipmove(&x, &y, &z, &s, 600 << 14, 600 << 14, 64, 1024, 1024, CLIPMASK0);
    EXPECT_NE(hit, 0);
    EXPECT_LE(y, 2048 - 64);
    EXPECT_GE(y, 2048 - 64 - 3);
    EXPECT_LE(x, 1700 + (2048 - 64 - 1900) + 2) << "slid along the south wall towards the corner";
    EXPECT_EQ(s, 0);
}

// A floor sprite blocks a mover at about its height along its square's edges, and not one far above it.
TEST_F(Collision, FloorSpritesBlockAtTheirHeight)
{
    MapBuilder b;
    b.addrect(0, 0, 8192, 8192, 0, -32768);
    auto &plat = b.addsprite(0, 4096, 4096, -2048, 2);  // 64 wide at repeat 64: a square 1024 across
    plat.cstat = 1 | 0x20;
    load(b);
    struct Case {
        const char *what;
        int32_t z;
        bool blocked;
    } const cases[] = {{"at its height", -2048 + 200, true}, {"far above", -12000, false}, {"far below", -100, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t x = 1000, y = 4096, z = c.z;
        int16_t s = 0;
        const int32_t hit = clipmove(&x, &y, &z, &s, 4000 << 14, 0, 64, 1024, 1024, CLIPMASK0);
        if (c.blocked) {
            EXPECT_EQ(hit, (int16_t)(49152 + 0));
            // Stopped short of the square's west edge by about the clearance.
            EXPECT_LT(x, 4096 - 512 - 32);
            EXPECT_GT(x, 4096 - 512 - 128);
        } else {
            EXPECT_EQ(hit, 0);
            EXPECT_EQ(x, 5000);
        }
        EXPECT_NEAR(y, 4096, 2);  // kept off the clip line by a unit at most
    }
}

// A move that ends in no sector of the gathered list (here the mover was not in its sector at all) takes the
// sector that holds the end point by height: one whose span holds z at once, else the nearest by height.
TEST_F(Collision, EndPointOutsideTheListFallsBackByHeight)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    b.addrect(8192, 0, 9216, 1024, 0, -8192);          // sector 1: the lower room
    b.addrect(8192, 0, 9216, 1024, -20000, -28192);    // sector 2: a room above it at the same x, y
    load(b);
    struct Case {
        const char *what;
        int32_t z;
        int16_t sect;
    } const cases[] = {
        {"in the lower room", -4000, 1},
        {"in the upper room", -24000, 2},
        {"nearer the lower ceiling", -9000, 1},
        {"nearer the upper floor", -19000, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t x = 8600, y = 512, z = c.z;
        int16_t s = 0;
        EXPECT_EQ(clipmove(&x, &y, &z, &s, 10 << 14, 0, 64, 256, 256, CLIPMASK0), 0);
        EXPECT_EQ(x, 8610);
        EXPECT_EQ(s, c.sect);
    }
    // Nothing holds the end point: no sector.
    int32_t x = 5000, y = 512, z = -4000;
    int16_t s = 0;
    clipmove(&x, &y, &z, &s, 10 << 14, 0, 64, 256, 256, CLIPMASK0);
    EXPECT_EQ(s, -1);
}

// Next to an open portal nothing is pushed: the neighbour joins the walk. A portal to a floor too high to
// step on pushes the mover back like a wall.
TEST_F(Collision, PushmoveLeavesAMoverAtAnOpenPortal)
{
    for (const int32_t step : {0, 2000}) {
        SCOPED_TRACE(step);
        MapBuilder b;
        b.addrect(0, 0, 1024, 1024, 0, -16384);
        b.addrect(1024, 0, 2048, 1024, -step, -16384);
        b.joinportals();
        load(b);
        int32_t x = 1024 - 20, y = 512, z = -1024;  // 20 from the portal, walldist 64
        int16_t s = 0;
        EXPECT_EQ(pushmove(&x, &y, &z, &s, 64, 1024, 1024, CLIPMASK0), 0);
        EXPECT_EQ(y, 512);
        EXPECT_EQ(s, 0);
        if (step == 0)
            EXPECT_EQ(x, 1024 - 20);
        else
            EXPECT_LE(x, 1024 - 60);
    }
}

TEST_F(Collision, SpritesBlockByKind)
{
    MapBuilder b;
    b.addrect(0, 0, 8192, 8192);
    auto &face = b.addsprite(0, 3000, 2000, 0, 1);
    face.cstat = 1;
    face.clipdist = 16;
    auto &ws = b.addsprite(0, 3000, 4000, 0, 2);
    ws.cstat = 1 | 0x10 | 0x40;  // one-sided wall sprite across the x axis (angle 0: it runs along y)
    ws.ang = 0;
    load(b);
    int32_t z = -1024;

    int32_t x = 2000, y = 2000;
    int16_t s = 0;
    int32_t hit = clipmove(&x, &y, &z, &s, 2000 << 14, 0, 64, 512, 512, CLIPMASK0);
    EXPECT_EQ(hit, (int16_t)(49152 + 0));
    EXPECT_LT(x, 3000 - 64);

    // The one-sided wall sprite blocks from one side only.
    int32_t xa = 2000, ya = 4000;
    s = 0;
    int32_t hita = clipmove(&xa, &ya, &z, &s, 2000 << 14, 0, 64, 512, 512, CLIPMASK0);
    int32_t xb = 4000, yb = 4000;
    s = 0;
    int32_t hitb = clipmove(&xb, &yb, &z, &s, -(2000 << 14), 0, 64, 512, 512, CLIPMASK0);
    EXPECT_NE((hita != 0), (hitb != 0)) << "exactly one direction is blocked";

    // Sprites whose cstat has no bit of the mask's high half never block.
    x = 2000;
    y = 2000;
    s = 0;
    EXPECT_EQ(clipmove(&x, &y, &z, &s, 2000 << 14, 0, 64, 512, 512, CLIPMASK_WALLS), 0);
    EXPECT_EQ(x, 4000);
}

TEST_F(Collision, PushmoveOutOfAWall)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    load(b);
    int32_t x = 2048, y = 4096 - 2, z = -1024;  // 2 units from the south wall, walldist 64
    int16_t s = 0;
    EXPECT_EQ(pushmove(&x, &y, &z, &s, 64, 1024, 1024, CLIPMASK0), 0);
    EXPECT_EQ(x, 2048);
    EXPECT_LE(y, 4096 - 60);
    EXPECT_EQ((4096 - 2 - y) % 8, 0);  // steps of 8 along the normal
    s = -1;
    EXPECT_EQ(pushmove(&x, &y, &z, &s, 64, 1024, 1024, CLIPMASK0), -1);
}

TEST_F(Collision, GetzrangeAtALedge)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -16384);
    int hi = b.addrect(1024, 0, 2048, 1024, -1024, -16384);   // a higher floor to the east
    int lo = b.addrect(0, 1024, 1024, 2048, 2048, -16384);    // a lower floor to the south
    (void)lo;
    b.joinportals();
    load(b);
    int32_t cz, ch, fz, fh;
    getzrange(1024 - 100, 512, -3000, 0, &cz, &ch, &fz, &fh, 128, CLIPMASK0);
    EXPECT_EQ(fz, -1024);
    EXPECT_EQ(fh, 16384 + hi);
    EXPECT_EQ(cz, -16384);
    getzrange(512, 1024 - 100, -3000, 0, &cz, &ch, &fz, &fh, 128, CLIPMASK0);
    EXPECT_EQ(fz, 0);  // a lower neighbour does not raise the floor
    EXPECT_EQ(fh, 16384 + 0);
    getzrange(512, 512, -3000, -1, &cz, &ch, &fz, &fh, 128, CLIPMASK0);
    EXPECT_EQ(cz, INT32_MIN);
    EXPECT_EQ(fz, INT32_MAX);
    EXPECT_EQ(ch, -1);
    EXPECT_EQ(fh, -1);
}

TEST_F(Collision, GetzrangeCountsSprites)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -32768);
    auto &plat = b.addsprite(0, 2048, 2048, -4096, 2);  // a floor sprite platform
    plat.cstat = 1 | 0x20;
    auto &box = b.addsprite(0, 1000, 1000, 0, 1);  // a face sprite standing on the floor
    box.cstat = 1;
    load(b);
    int32_t cz, ch, fz, fh;
    getzrange(2048, 2048, -8000, 0, &cz, &ch, &fz, &fh, 64, CLIPMASK0);
    EXPECT_EQ(fz, -4096);
    EXPECT_EQ(fh, 49152 + 0);
    getzrange(2048, 2048, -1000, 0, &cz, &ch, &fz, &fh, 64, CLIPMASK0);
    EXPECT_EQ(cz, -4096);
    EXPECT_EQ(ch, 49152 + 0);
    getzrange(1000, 1000, -9000, 0, &cz, &ch, &fz, &fh, 64, CLIPMASK0);
    EXPECT_EQ(fz, -(32 * 64 * 4));  // the top of a 32-high tile at yrepeat 64
    EXPECT_EQ(fh, 49152 + 1);
}

TEST(ClipGeometry, InsideBoxLineAndRintersect)
{
    // A segment running +x has its front (sector) side towards +y.
    EXPECT_EQ(clipinsideboxline(0, 0, 100, 10, -100, 10, 20), 1);   // centre on the front side
    EXPECT_EQ(clipinsideboxline(0, 0, -100, 10, 100, 10, 20), 2);   // from behind
    EXPECT_EQ(clipinsideboxline(0, 0, -100, 30, 100, 30, 20), 0);   // out of reach
    int32_t ix, iy, iz;
    EXPECT_EQ(rintersect(0, 0, 0, 100, 0, 50, 50, -10, 50, 10, &ix, &iy, &iz), 1);
    EXPECT_EQ(ix, 50);
    EXPECT_EQ(iy, 0);
    EXPECT_EQ(iz, 25);
    EXPECT_EQ(rintersect(0, 0, 0, -100, 0, 0, 50, -10, 50, 10, &ix, &iy, &iz), 0);  // behind the ray
    EXPECT_EQ(rintersect(0, 10, 0, 100, 0, 0, 50, -10, 50, 10, &ix, &iy, &iz), 0);  // the far end is excluded
    EXPECT_EQ(rintersect(0, 0, 0, 100, 0, 0, 50, 0, 60, 0, &ix, &iy, &iz), 0);      // parallel
}

// Many random moves over a large grid: the mover always ends in the sector the query reports and
// never passes through a room's pillar.
TEST_F(Collision, RandomMovesStayInTheWorld)
{
    load(fixtures::buildgridmap(12));
    uint32_t seed = 12345;
    auto rnd = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (int32_t)((seed >> 8) % (uint32_t)n);
    };
    int32_t x = 512, y = 512, z = -4096;
    int16_t s = 0;
    for (int i = 0; i < 3000; i++) {
        int32_t ang = rnd(2048), len = rnd(900);
        int32_t vx = (int32_t)(((int64_t)sintable[(ang + 512) & 2047] * len) << 0);
        int32_t vy = (int32_t)(((int64_t)sintable[ang] * len) << 0);
        int16_t before = s;
        clipmove(&x, &y, &z, &s, vx, vy, 128, 4 << 8, 4 << 8, CLIPMASK0);
        ASSERT_GE(s, 0) << "move " << i << " from sector " << before;
        ASSERT_EQ(inside(x, y, s), 1) << "move " << i;
        int32_t cz, ch, fz, fh;
        getzrange(x, y, z, s, &cz, &ch, &fz, &fh, 128, CLIPMASK0);
        ASSERT_LE(cz, fz);
        z = fz - (32 << 8);
        ASSERT_EQ(pushmove(&x, &y, &z, &s, 128, 4 << 8, 4 << 8, CLIPMASK0), 0);
    }
}

// The gathered sector list holds each sector once per walk, in the order found, whatever the walks before it held;
// a full list takes no more. Checked against a plain list searched from the start.
TEST(ClipSectorList, EachSectorOncePerWalkInOrder)
{
    uint32_t seed = 99;
    auto rnd = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (int32_t)((seed >> 8) % (uint32_t)n);
    };
    for (int walk = 0; walk < 200; walk++) {
        // Small walks over few sectors repeat sectors often; every tenth walk fills the list past its end.
        const int32_t span = walk % 10 == 9 ? MAXSECTORS : 40, adds = walk % 10 == 9 ? 3000 : rnd(60);
        const int16_t first = (int16_t)rnd(span);
        std::vector<int16_t> model{first};
        clipsectorlist_start(first);
        for (int32_t i = 0; i < adds; i++) {
            const int16_t s = (int16_t)rnd(span);
            clipsectorlist_add(s);
            if (std::find(model.begin(), model.end(), s) == model.end() && model.size() < MAXCLIPSECTORS)
                model.push_back(s);
        }
        ASSERT_EQ(clipsectnum, (int16_t)model.size()) << "walk " << walk;
        for (size_t k = 0; k < model.size(); k++) ASSERT_EQ(clipsectorlist[k], model[k]) << "walk " << walk << " entry " << k;
    }
}
