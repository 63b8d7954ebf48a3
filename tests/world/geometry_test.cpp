// Sector geometry queries over small maps from the map builder.
#include <gtest/gtest.h>

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapbuilder.h"
#include "sectorgeom.h"

using fixtures::MapBuilder;

// The world the tests query is global: a test loads its own small map, then reads and edits
// sector[] and wall[] directly. There is no teardown, so edits stay in memory until the next load
// replaces them. Sector numbers in the tests follow the order of the addrect calls.
class Geometry : public ::testing::Test {
protected:
    // The slope and inside queries rest on engine tables, so they are built again before each test
    // from the fixture's table data rather than from a file on disk.
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        settablesdat(t.data(), (int32_t)t.size());
    }
    // An ASSERT in a helper returns only from the helper. A failed load marks the test failed, but
    // the test body still runs on with whatever the world holds.
    void load(const MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }
};

// A point on the right or bottom edge counts as inside and one on the left or top edge does not.
// Two rooms that share the line x = 1024 therefore never both claim a point on it: the left room
// owns it.
TEST_F(Geometry, InsideEdgeRule)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    load(b);
    struct Case {
        int32_t x, y, want;
    } cases[] = {
        {512, 512, 1}, {512, 1024, 1}, {1024, 512, 1}, {512, 0, 0}, {0, 512, 0}, {-1, 512, 0}, {512, 1025, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(inside(c.x, c.y, 0), c.want) << c.x << "," << c.y;
    // The map has one sector, so 1 is the first number out of range. A bad sector number gives -1,
    // which callers can tell apart from 0 for a point that is merely outside.
    EXPECT_EQ(inside(0, 0, 1), -1);
    EXPECT_EQ(inside(0, 0, -1), -1);
}

// The sector has 12 walls: 0 to 3 are the outer loop, 4 to 7 the first hole and 8 to 11 the
// second. The points step along y = 500, so the answer has to flip at each hole's edges.
TEST_F(Geometry, InsideWithInnerLoops)
{
    MapBuilder b;
    b.addrect(0, 0, 3000, 1000);
    b.addloop({{200, 200}, {800, 200}, {800, 800}, {200, 800}});
    b.addloop({{1200, 200}, {1800, 200}, {1800, 800}, {1200, 800}});
    load(b);
    EXPECT_EQ(inside(100, 500, 0), 1);
    EXPECT_EQ(inside(500, 500, 0), 0);  // in the first hole
    EXPECT_EQ(inside(1000, 500, 0), 1);
    EXPECT_EQ(inside(1500, 500, 0), 0);
    EXPECT_EQ(inside(2500, 500, 0), 1);
    EXPECT_EQ(loopnumofsector(0, sector[0].wallptr), 0);
    EXPECT_EQ(loopnumofsector(0, sector[0].wallptr + 4), 1);
    EXPECT_EQ(loopnumofsector(0, sector[0].wallptr + 8), 2);
    // Wall 1000 lies in none of the sector's loops, which gives -1 rather than the number of the
    // last loop.
    EXPECT_EQ(loopnumofsector(0, 1000), -1);
}

TEST_F(Geometry, UpdatesectorPrefersGuessNeighboursThenHighestIndex)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.addrect(500, 500, 600, 600);  // overlaps sector 0 (not joined)
    b.joinportals();
    load(b);
    // The sector variable is both the guess going in and the answer coming out. Here the guess 0
    // is wrong, but its portal leads to sector 1, which holds x = 1500.
    int16_t s = 0;
    updatesector(1500, 500, &s);
    EXPECT_EQ(s, 1);
    // A guess of -1 offers no sector and no neighbours to try, so the whole map is searched. The
    // point (550, 550) lies in both sector 0 and sector 2.
    s = -1;
    updatesector(550, 550, &s);
    EXPECT_EQ(s, 2);  // highest index wins a full scan
    s = 0;
    updatesector(550, 550, &s);
    EXPECT_EQ(s, 0);  // the guess holds it
    s = 0;
    updatesector(5000, 5000, &s);
    EXPECT_EQ(s, -1);
}

TEST_F(Geometry, UpdatesectorzPicksTheSectorWhoseHeightsHoldZ)
{
    // Two sectors over the same floor plan, one above the other, joined as a neighbour pair.
    MapBuilder b;
    // Heights grow downwards, with the floor given before the ceiling: sector 0 spans z -8192 to 0
    // and sector 2 spans -24576 to -16384. The gap between them belongs to neither.
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    b.addrect(1024, 0, 2048, 1024, 0, -8192);
    b.addrect(0, 0, 1024, 1024, -16384, -24576);
    b.joinportals();
    load(b);
    int16_t s = 0;
    updatesectorz(500, 500, -20000, &s);
    EXPECT_EQ(s, 2);
    // The guess 2 holds the point in plan but not at z -100, so a match in x and y alone must not
    // end the search.
    s = 2;
    updatesectorz(500, 500, -100, &s);
    EXPECT_EQ(s, 0);
    s = 0;
    updatesectorz(500, 500, -12000, &s);  // between the two: no sector
    EXPECT_EQ(s, -1);
    // A damaged portal number is never used to read heights.
    wall[sector[0].wallptr].nextsector = 4000;
    // Only sectors 0 to 2 are loaded, so 4000 names no sector of this map. The lookup has to pass
    // over that wall and still find sector 1 at x = 1500.
    s = 0;
    updatesectorz(1500, 500, -100, &s);
    EXPECT_EQ(s, 1);
}

// The hinge is the sector's first wall, here the line y = 0. A slope of 4096 moves z by 16 for
// each unit away from it, so 512 units give 512 * 16 = 8192.
TEST_F(Geometry, SlopeHeights)
{
    MapBuilder b;
    int s = b.addrect(0, 0, 1024, 1024, 0, -16384);
    b.setfloorslope(s, 4096);
    b.setceilingslope(s, -2048);
    load(b);
    EXPECT_EQ(getflorzofslope(0, 300, 512), 8192);  // 45 degrees: 512 units across the hinge, 8192 in z
    EXPECT_EQ(getflorzofslope(0, 300, 0), 0);
    // A slope of -2048 is half as steep and tilts the other way: 512 * 16 / 2 = 4096, taken off
    // the ceiling height because up is negative.
    EXPECT_EQ(getceilzofslope(0, 0, 512), -16384 - 4096);
    int32_t c, f;
    // Both heights in one call, at half the distance used above: 256 * 16 = 4096 for the floor and
    // half of that, upwards, for the ceiling.
    getzsofslope(0, 10, 256, &c, &f);
    EXPECT_EQ(f, 4096);
    EXPECT_EQ(c, -16384 - 2048);

    // floorheinum still holds 4096 here. With bit 2 of floorstat clear it must be ignored and the
    // plain floorz returned.
    sector[0].floorstat &= ~2;  // the flag, not the number, decides
    EXPECT_EQ(getflorzofslope(0, 300, 512), 0);
    sector[0].floorstat |= 2;
    wall[1].x = wall[0].x;  // zero-length first wall: flat
    wall[1].y = wall[0].y;
    EXPECT_EQ(getflorzofslope(0, 300, 512), 0);
}

// Aligning picks the slope that carries the plane through the given z at the given point, the
// hinge staying at floorz. On the hinge no slope can change the height, so the first call has to
// leave the sector untouched.
TEST_F(Geometry, AlignSlope)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -16384);
    load(b);
    alignflorslope(0, 500, 0, 4000);  // on the hinge line: nothing
    EXPECT_EQ(sector[0].floorheinum, 0);
    EXPECT_EQ(sector[0].floorstat & 2, 0);
    // A drop of 8192 over 512 units is 16 per unit, which is slope 4096. The flag must be set with
    // it, or the height queries would go on reading the floor as flat.
    alignflorslope(0, 500, 512, 8192);
    EXPECT_EQ(sector[0].floorheinum, 4096);
    EXPECT_EQ(sector[0].floorstat & 2, 2);
    EXPECT_NEAR(getflorzofslope(0, 700, 512), 8192, 16);
    // Asking for the hinge's own height means a flat floor: the slope returns to 0 and the flag is
    // cleared with it.
    alignflorslope(0, 500, 512, 0);
    EXPECT_EQ(sector[0].floorheinum, 0);
    EXPECT_EQ(sector[0].floorstat & 2, 0);
    // The ceiling should rise by 1024 over 1024 units. Only the direction is checked: a smaller z
    // is higher.
    alignceilslope(0, 0, 1024, -16384 - 1024);
    EXPECT_LT(getceilzofslope(0, 0, 1024), -16384);
}

TEST_F(Geometry, NeighboursAndWalls)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    b.addrect(1024, 0, 2048, 1024, 1024, -4096);
    b.addrect(0, 1024, 1024, 2048, -1024, -9000);
    b.addrect(5000, 5000, 6000, 6000);  // alone
    b.joinportals();
    load(b);
    // The third argument picks floors (1) or ceilings (0), and the last one the direction in z, 1
    // being downwards. From floor 0 the neighbours offer 1024 in sector 1 and -1024 in sector 2.
    EXPECT_EQ(nextsectorneighborz(0, 0, 1, 1), 1);    // next floor down
    EXPECT_EQ(nextsectorneighborz(0, 0, 1, -1), 2);   // next floor up
    // Ceilings this time: from -8192, sector 1 at -4096 lies below and sector 2 at -9000 above, so
    // the downward search gives 1.
    EXPECT_EQ(nextsectorneighborz(0, -8192, 0, 1), 1);
    EXPECT_EQ(nextsectorneighborz(3, 0, 1, 1), -1);   // no portals
    // Each wall must lie within the range of the sector reported for it, and lastwall must undo
    // point2: the wall it names has to point back at w.
    for (int w = 0; w < numwalls; w++) {
        int16_t s = sectorofwall((int16_t)w);
        EXPECT_TRUE(w >= sector[s].wallptr && w < sector[s].wallptr + sector[s].wallnum) << w;
        EXPECT_EQ(wall[lastwall((int16_t)w)].point2, w);
    }
    EXPECT_EQ(sectorofwall(-1), -1);
    EXPECT_EQ(sectorofwall((int16_t)numwalls), -1);
}

// Four rooms meet at (1024, 1024), and in each of them one wall starts there. Moving the corner
// through one wall has to reach the other three through the portals, or the rooms would come
// apart.
TEST_F(Geometry, DragpointMovesTheSharedVertex)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.addrect(0, 1024, 1024, 2048);
    b.addrect(1024, 1024, 2048, 2048);
    b.joinportals();
    load(b);
    int16_t w = (int16_t)b.findwall(0, 1024, 1024);
    dragpoint(w, 1100, 1050);
    // Counts the walls that start at the new corner. Together with the check that none kept the
    // old corner, 4 means that each room moved its own copy.
    int moved = 0;
    for (int i = 0; i < numwalls; i++) {
        EXPECT_FALSE(wall[i].x == 1024 && wall[i].y == 1024) << "wall " << i << " kept the old corner";
        moved += wall[i].x == 1100 && wall[i].y == 1050;
    }
    EXPECT_EQ(moved, 4);
}

TEST_F(Geometry, SetfirstwallKeepsEveryLoop)
{
    MapBuilder b;
    b.addrect(0, 0, 3000, 1000);
    b.addloop({{200, 200}, {800, 200}, {800, 800}, {200, 800}});
    b.addloop({{1200, 200}, {1800, 200}, {1800, 800}, {1200, 800}});
    b.addrect(3000, 0, 4000, 1000);
    b.joinportals();
    load(b);
    // Collects the start points of a sector's walls in storage order. Sorted, two such lists show
    // whether the same points survived a reordering.
    auto points = [](int s) {
        std::vector<std::pair<int32_t, int32_t>> p;
        for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) p.push_back({wall[w].x, wall[w].y});
        return p;
    };
    // Follows point2 from each wall and expects to come back to it. The limit of 100 steps ends
    // the walk when a broken chain circles without reaching its start. Portal partners must also
    // name each other.
    auto loopsound = [](int s) {
        for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
            int n = 0, j = w;
            do {
                j = wall[j].point2;
                n++;
            } while (j != w && n < 100);
            if (j != w) return false;
            if (wall[w].nextwall >= 0 && wall[wall[w].nextwall].nextwall != w) return false;
        }
        return true;
    };
    int32_t fx = wall[sector[0].wallptr + 2].x, fy = wall[sector[0].wallptr + 2].y;
    setfirstwall(0, (int16_t)(sector[0].wallptr + 2));  // first loop: only it rotates
    EXPECT_EQ(wall[sector[0].wallptr].x, fx);
    EXPECT_EQ(wall[sector[0].wallptr].y, fy);
    EXPECT_TRUE(loopsound(0));
    // Renumbering the walls of sector 0 also moves its side of the portal, so the partner wall in
    // sector 1 must have its nextwall updated.
    EXPECT_TRUE(loopsound(1));

    auto before = points(0);
    // Offset 9 is the second wall of the loop stored at offsets 8 to 11. The chosen wall has to
    // come first in the sector, which takes its whole loop to the front.
    int16_t third = (int16_t)(sector[0].wallptr + 9);  // a wall of the third loop
    int32_t tx = wall[third].x, ty = wall[third].y;
    setfirstwall(0, third);
    EXPECT_EQ(wall[sector[0].wallptr].x, tx);
    EXPECT_EQ(wall[sector[0].wallptr].y, ty);
    EXPECT_TRUE(loopsound(0));
    EXPECT_TRUE(loopsound(1));
    auto after = points(0);
    // The order is meant to change, so the points are compared as sorted lists: none may be lost,
    // doubled or moved.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    // The loop now in front was a hole, yet both queries must still work: loops are counted from
    // the new first wall, and the inside test does not depend on which loop comes first.
    EXPECT_EQ(loopnumofsector(0, sector[0].wallptr), 0);
    EXPECT_EQ(inside(500, 500, 0), 0);
    EXPECT_EQ(inside(2500, 500, 0), 1);
}
