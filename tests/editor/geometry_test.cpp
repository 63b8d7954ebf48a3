// The editor's map geometry edits on small fixture maps: linking, loop queries, moving and inserting walls,
// deleting points and sectors, copying sectors, re-filing sprites, and the table limits.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "editor.h"
#include "engine.h"
#include "enginedata.h"
#include "enginemath.h"
#include "geometry.h"
#include "mapbuilder.h"
#include "worldcheck.h"

#include <cstring>
#include <vector>

namespace {

using fixtures::MapBuilder;

class Geometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        tilesizx[0] = 64;
        tilesizy[0] = 64;
        asksave = 0;
    }
    void load(const MapBuilder &b, int version = 7)
    {
        auto r = fixtures::loadintoworld(b, version);
        ASSERT_EQ(r.result, 0);
        ASSERT_EQ(fixtures::checkloadedworld(), "");
        updatenumsprites();
    }
    // A loop of walls written straight into the table from wall `first` on (no sector).
    static void rawloop(int32_t first, const std::vector<std::pair<int32_t, int32_t>> &pts)
    {
        for (size_t i = 0; i < pts.size(); i++) {
            wallrec &w = wall[first + (int32_t)i];
            w = wallrec{};
            w.x = pts[i].first;
            w.y = pts[i].second;
            w.point2 = (int16_t)(i + 1 < pts.size() ? first + (int32_t)i + 1 : first);
            w.nextwall = w.nextsector = -1;
        }
    }
    static int16_t wallat(int16_t s, int32_t x, int32_t y)
    {
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++)
            if (wall[w].x == x && wall[w].y == y) return (int16_t)w;
        return -1;
    }
};

TEST_F(Geometry, ClockdirAndLoopinsideOfASquare)
{
    rawloop(0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    rawloop(4, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(clockdir(0), 0) << "clockwise on screen";
    EXPECT_EQ(clockdir(4), 1);
    // Points on the right edge count as inside, points on the left edge as outside.
    const int32_t cases[][3] = {{5, 5, 1}, {10, 5, 1}, {0, 5, 0}, {15, 5, 0}, {-3, 5, 0}, {5, 20, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(loopinside(c[0], c[1], 0), c[2]) << c[0] << "," << c[1];
        // A loop turning the other way is a hole: its sector lies outside it.
        EXPECT_EQ(loopinside(c[0], c[1], 4), 1 - c[2]) << c[0] << "," << c[1];
    }
    // Coordinates across the editing area, whose products need 64 bits.
    rawloop(8, {{-131072, -131072}, {131072, -131072}, {131072, 131072}, {-131072, 131072}});
    rawloop(12, {{-131072, -131072}, {-131072, 131072}, {131072, 131072}, {131072, -131072}});
    EXPECT_EQ(clockdir(8), 0);
    EXPECT_EQ(clockdir(12), 1);
    EXPECT_EQ(loopinside(100000, -120000, 8), 1);
    EXPECT_EQ(loopinside(-131000, 0, 8), 1);
}

TEST_F(Geometry, ClockdirOfAnIrregularLoop)
{
    // The leftmost corner has neighbours above and below: the direction comes from the cross product.
    rawloop(0, {{0, 0}, {100, -50}, {200, 0}, {100, 30}});
    rawloop(4, {{0, 0}, {100, 30}, {200, 0}, {100, -50}});
    EXPECT_EQ(clockdir(0), 0);
    EXPECT_EQ(clockdir(4), 1);
}

TEST_F(Geometry, FlipwallsReversesThePoints)
{
    rawloop(0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    flipwalls(0, 5);
    const int32_t want[] = {5, 4, 3, 2, 1};
    for (int32_t i = 0; i < 5; i++) EXPECT_EQ(wall[i].x, want[i]) << i;
    EXPECT_EQ(wall[2].y, 3) << "the middle point stays";
    EXPECT_EQ(wall[0].point2, 1) << "only the points move";
}

TEST_F(Geometry, CheckautoinsertFindsPointsInsideWalls)
{
    numwalls = 0;
    rawloop(0, {{0, 0}, {1000, 0}, {1000, 500}});
    rawloop(3, {{-131072, -130000}, {131072, 132144}, {131072, -131072}});
    numwalls = 6;
    struct {
        int32_t x, y, want;
    } cases[] = {
        {500, 0, 1},         // inside the first wall
        {0, 0, 0},           // at an end
        {1000, 0, 0},        // at the other end
        {1500, 0, 0},        // on the line beyond the wall
        {500, 1, 0},         // beside it
        {1000, 200, 1},      // inside the second wall
        {500, 250, 1},       // inside the diagonal back
        {100000, 101072, 1}, // inside a wall across the editing area
        {100000, 101073, 0}, // one unit off it
        {100000, 117456, 0}, // 16384 off it: 32-bit products wrap to the same value here
    };
    for (const auto &c : cases) EXPECT_EQ(checkautoinsert(c.x, c.y, -1), c.want) << c.x << "," << c.y;
    EXPECT_EQ(checkautoinsert(100000, 101072, 3), 0) << "only the walls below the count";
}

TEST_F(Geometry, ChecksectorpointerKeepsARightLinkElseTakesTheLastMatchAndLeavesNoOneWayLink)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.addrect(1024, 0, 2048, 1024); // lies on sector 1: its left wall coincides too
    load(b);
    const int16_t a = wallat(0, 1024, 0), w1 = wallat(1, 1024, 1024), w2 = wallat(2, 1024, 1024);
    ASSERT_GE(a, 0);
    ASSERT_GE(w1, 0);
    ASSERT_GE(w2, 0);

    checksectorpointer(a, 0);
    EXPECT_EQ(wall[a].nextwall, w2) << "the last match keeps the link";
    EXPECT_EQ(wall[a].nextsector, 2);
    EXPECT_EQ(wall[w1].nextwall, -1) << "an earlier match loses its link: no one-way link is left";
    EXPECT_EQ(wall[w1].nextsector, -1);
    EXPECT_EQ(wall[w2].nextwall, a);
    EXPECT_EQ(wall[w2].nextsector, 0);

    // A link that already runs the right way stays, even with another match about.
    wall[a].nextwall = w1;
    wall[a].nextsector = 1;
    checksectorpointer(a, 0);
    EXPECT_EQ(wall[a].nextwall, w1);
    EXPECT_EQ(wall[a].nextsector, 1);

    // A wrong link is dropped when nothing matches, on both sides.
    const int16_t top = wallat(0, 0, 0);
    wall[top].nextwall = w1;
    wall[top].nextsector = 1;
    wall[w1].nextwall = top;
    wall[w1].nextsector = 0;
    checksectorpointer(top, 0);
    EXPECT_EQ(wall[top].nextwall, -1);
    EXPECT_EQ(wall[top].nextsector, -1);
    EXPECT_EQ(wall[w1].nextwall, -1) << "the old partner no longer points at the wall";

    // A new partner's old link is cut on its far side too.
    wall[w2].nextwall = top;
    wall[w2].nextsector = 0;
    wall[top].nextwall = w2;
    wall[top].nextsector = 2;
    wall[a].nextwall = wall[a].nextsector = -1;
    checksectorpointer(a, 0);
    EXPECT_EQ(wall[a].nextwall, w2);
    EXPECT_EQ(wall[top].nextwall, -1) << "the wall w2 linked before lets go of it";
}

TEST_F(Geometry, InsertpointOnATwoSidedWall)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.joinportals();
    load(b);
    const int16_t w = wallat(0, 1024, 0);
    wall[w].lotag = 77;
    wall[w].picnum = 5;
    wall[w].yrepeat = 8;
    const int16_t k = wall[w].nextwall;
    wall[k].hitag = 9;
    ASSERT_EQ(insertpoint(w, 1024, 256), 0);
    EXPECT_EQ(numwalls, 10);
    EXPECT_EQ(sector[0].wallnum, 5);
    EXPECT_EQ(sector[1].wallnum, 5);
    EXPECT_EQ(sector[1].wallptr, 5);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
    // Both halves of each side keep the attributes and are linked with the halves opposite them.
    const int16_t a1 = wallat(0, 1024, 0), a2 = wallat(0, 1024, 256);
    const int16_t b1 = wallat(1, 1024, 1024), b2 = wallat(1, 1024, 256);
    ASSERT_TRUE(a1 >= 0 && a2 >= 0 && b1 >= 0 && b2 >= 0);
    EXPECT_EQ(wall[a1].nextwall, b2);
    EXPECT_EQ(wall[a2].nextwall, b1);
    EXPECT_EQ(wall[a1].lotag, 77);
    EXPECT_EQ(wall[a2].lotag, 77);
    EXPECT_EQ(wall[a2].picnum, 5);
    EXPECT_EQ(wall[b1].hitag, 9);
    EXPECT_EQ(wall[b2].hitag, 9);
    // Repeats fit the halves: 256 and 768 long at yrepeat 8.
    EXPECT_EQ(wall[a1].xrepeat, 2);
    EXPECT_EQ(wall[a2].xrepeat, 6);
}

TEST_F(Geometry, InsertpointRefusedWhenTheTableIsFull)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.joinportals();
    load(b);
    const int16_t w = wallat(0, 1024, 0);
    // The table's end as far as the insertion is concerned: one slot short of the two walls it needs.
    const int16_t keep = numwalls;
    numwalls = MAXWALLS - 1;
    const wallrec top = wall[MAXWALLS - 1], shared = wall[w];
    EXPECT_EQ(insertpoint(w, 1024, 256), -1);
    EXPECT_EQ(numwalls, MAXWALLS - 1);
    EXPECT_EQ(sector[0].wallnum, 4);
    EXPECT_EQ(sector[1].wallptr, 4);
    EXPECT_EQ(std::memcmp(&top, &wall[MAXWALLS - 1], sizeof(wallrec)), 0);
    EXPECT_EQ(std::memcmp(&shared, &wall[w], sizeof(wallrec)), 0);
    numwalls = keep;
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(Geometry, DeletepointOnTheFirstWallRelinksTheLoopsLastWall)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    // The second sector's first point lies in the middle of the shared edge.
    b.addsector({{1024, 512}, {1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}});
    load(b);
    const int16_t first = sector[1].wallptr;
    ASSERT_EQ(wall[first].x, 1024);
    ASSERT_EQ(wall[first].y, 512);
    deletepoint(first);
    EXPECT_EQ(numwalls, 8);
    EXPECT_EQ(sector[1].wallnum, 4);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
    // The loop's last wall now spans the whole shared edge and is linked with the first sector's wall there.
    const int16_t last = (int16_t)(sector[1].wallptr + 3), a = wallat(0, 1024, 0);
    EXPECT_EQ(wall[last].x, 1024);
    EXPECT_EQ(wall[last].y, 1024);
    EXPECT_EQ(wall[wall[last].point2].y, 0);
    EXPECT_EQ(wall[last].nextwall, a);
    EXPECT_EQ(wall[a].nextwall, last);
    EXPECT_EQ(wall[a].nextsector, 1);
}

TEST_F(Geometry, DeletesectorRenumbersTheRest)
{
    MapBuilder b;
    for (int32_t i = 0; i < 3; i++) b.addrect(i * 1024, 0, i * 1024 + 1024, 1024);
    b.joinportals();
    for (int32_t i = 0; i < 3; i++) b.addsprite(i, i * 1024 + 512, 512, 0).lotag = (int16_t)(100 + i);
    load(b);
    ASSERT_EQ(numsprites, 3);
    deletesector(0);
    EXPECT_EQ(numsectors, 2);
    EXPECT_EQ(numwalls, 8);
    EXPECT_EQ(numsprites, 2);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        if (sprite[i].statnum >= MAXSTATUS) continue;
        EXPECT_EQ(sprite[i].sectnum, sprite[i].lotag - 101) << "sprite " << i << " follows its sector down";
        EXPECT_NE(sprite[i].lotag, 100) << "the deleted sector's sprite is gone";
    }
    // The two left are still linked through their shared wall, with the new sector numbers.
    const int16_t w = wallat(0, 2048, 0);
    ASSERT_GE(w, 0);
    EXPECT_EQ(wall[w].nextsector, 1);
    EXPECT_EQ(wall[wall[w].nextwall].nextsector, 0);
    EXPECT_EQ(wall[wallat(0, 1024, 1024)].nextwall, -1) << "the border with the deleted sector is one-sided";
}

TEST_F(Geometry, NumberOfLoops)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    b.addloop({{1024, 1024}, {2048, 1024}, {2048, 2048}});
    b.addloop({{3000, 3000}, {3500, 3000}, {3500, 3500}, {3000, 3500}});
    b.addrect(4096, 0, 5000, 1000);
    load(b);
    EXPECT_EQ(numloopsofsector(0), 3);
    EXPECT_EQ(numloopsofsector(1), 1);
}

TEST_F(Geometry, MovewallsShiftsAndRenumbers)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.joinportals();
    load(b);
    const wallrec second = wall[4];
    ASSERT_EQ(movewalls(4, 3), 0);
    EXPECT_EQ(numwalls, 11);
    EXPECT_EQ(std::memcmp(&wall[7].x, &second.x, sizeof(int32_t) * 2), 0);
    EXPECT_EQ(wall[7].point2, second.point2 + 3);
    EXPECT_EQ(wall[wall[1].nextwall].x, 1024) << "a link above the move follows it";
    EXPECT_EQ(wall[1].nextwall, 10);
    ASSERT_EQ(movewalls(4, -3), 0);
    EXPECT_EQ(numwalls, 8);
    EXPECT_EQ(wall[1].nextwall, 7);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
    // More than the table holds: nothing moves.
    EXPECT_EQ(movewalls(4, (int16_t)(MAXWALLS - 8 + 1)), -1);
    EXPECT_EQ(numwalls, 8);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(Geometry, FixrepeatsFromTheLength)
{
    struct {
        int32_t len;
        uint8_t yrepeat, want;
    } cases[] = {
        {3, 8, 1},        // very short: at least 1
        {1024, 8, 8},
        {40000, 16, 255}, // very long: at most 255
        {200000, 1, 195}, // a length whose square needs more than 32 bits
        {262144, 1, 255},
        {250000, 1, 244},
    };
    for (const auto &c : cases) {
        rawloop(0, {{-131072, 0}, {-131072 + c.len, 0}, {0, 1000}});
        wall[0].yrepeat = c.yrepeat;
        fixrepeats(0);
        EXPECT_EQ(wall[0].xrepeat, c.want) << c.len;
    }
}

TEST_F(Geometry, CopysectorWithSprites)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.joinportals();
    b.addsprite(1, 1500, 500, 0).lotag = 5;
    b.addsprite(1, 1600, 500, 0, 0, 3).lotag = 6;
    load(b);
    ASSERT_EQ(copysector(1, 2, numwalls, 1), 0);
    EXPECT_EQ(sector[2].wallptr, 8);
    EXPECT_EQ(sector[2].wallnum, 4);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(wall[8 + i].x, wall[4 + i].x);
        EXPECT_EQ(wall[8 + i].point2, wall[4 + i].point2 + 4);
    }
    const int16_t link = wallat(1, 1024, 1024);
    EXPECT_EQ(wall[link + 4].nextwall, wall[link].nextwall + 4) << "links are offset like the walls";
    EXPECT_EQ(wall[link + 4].nextsector, wall[link].nextsector + 1);
    int32_t n = 0, lotags = 0;
    for (int32_t i = headspritesect[2]; i >= 0; i = nextspritesect[i]) {
        n++;
        lotags += sprite[i].lotag;
        EXPECT_EQ(sprite[i].sectnum, 2);
        EXPECT_EQ(sprite[i].statnum, sprite[i].lotag == 6 ? 3 : 0);
    }
    EXPECT_EQ(n, 2);
    EXPECT_EQ(lotags, 11);
    EXPECT_EQ(fixtures::checkspritelists(), "");

    // A copy onto itself copies its sprites once.
    ASSERT_EQ(copysector(2, 2, 8, 1), 0);
    n = 0;
    for (int32_t i = headspritesect[2]; i >= 0; i = nextspritesect[i]) n++;
    EXPECT_EQ(n, 4);
    // Walls beyond the table: nothing copied.
    const sectorrec before = sector[3];
    EXPECT_EQ(copysector(1, 3, MAXWALLS - 3, 0), -1);
    EXPECT_EQ(std::memcmp(&before, &sector[3], sizeof(sectorrec)), 0);
}

TEST_F(Geometry, CopysectorStopsAtTheLastFreeSprite)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addsprite(0, 500, 500, 0);
    b.addsprite(0, 600, 500, 0);
    load(b);
    // Fill every free slot but one.
    while (headspritestat[MAXSTATUS] >= 0 && numsprites < MAXSPRITES - 1) {
        ASSERT_GE(insertsprite(0, 1), 0);
        numsprites++;
    }
    const int32_t before = numsprites;
    copysector(0, 1, numwalls, 1);
    updatenumsprites();
    EXPECT_EQ(numsprites, before + 1);
    EXPECT_EQ(fixtures::checkspritelists(), "");
}

TEST_F(Geometry, FixspritesectorsRemovesBrokenSectorsAndRefilesSprites)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -16384);
    b.addrect(1024, 0, 2048, 1024, -20000, -40000); // raised high: its floor is above the first one's ceiling
    b.addrect(2048, 0, 3072, 1024, 0, -16384);
    b.joinportals();
    b.addsprite(0, 2500, 500, -1000).lotag = 1;   // in the third room, filed in the first
    b.addsprite(0, 1500, 500, -1000).lotag = 2;   // below the second room's floor: nothing takes it
    b.addsprite(1, 1500, 500, -30000).lotag = 3;  // where it belongs
    load(b);
    // A fourth sector record with no walls.
    sector[3] = sector[2];
    sector[3].wallnum = 0;
    numsectors = 4;
    fixspritesectors();
    EXPECT_EQ(numsectors, 3);
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        if (sprite[i].statnum >= MAXSTATUS) continue;
        const int16_t want[] = {-1, 2, 0, 1};
        EXPECT_EQ(sprite[i].sectnum, want[sprite[i].lotag]) << "sprite with lotag " << sprite[i].lotag;
    }
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(Geometry, WhitelinescanOfAHoleAndOfAnIsland)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    b.addloop({{1024, 1024}, {2048, 1024}, {2048, 2048}, {1024, 2048}});
    load(b);
    const int16_t hole = wallat(0, 2048, 2048);
    const int32_t n = numwalls;
    const int32_t e = whitelinescan(hole);
    ASSERT_EQ(e, n + 4);
    EXPECT_EQ(sector[numsectors].wallnum, 4);
    EXPECT_EQ(sector[numsectors].wallptr, n);
    EXPECT_EQ(clockdir((int16_t)n), 0);
    for (int32_t i = n; i < e; i++) {
        const int16_t k = wall[i].nextwall;
        ASSERT_GE(k, 4) << "faces a wall of the hole";
        ASSERT_LT(k, 8);
        EXPECT_EQ(wall[i].x, wall[wall[k].point2].x) << "runs the other way along it";
        EXPECT_EQ(wall[wall[i].point2].x, wall[k].x);
    }
    // The outside of the outer loop cannot be closed clockwise.
    EXPECT_EQ(whitelinescan(wallat(0, 0, 0)), -1);
    EXPECT_EQ(numwalls, n) << "the map itself is unchanged";
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(Geometry, WhitelinescanStopsAtTheEndOfTheTable)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    b.addloop({{1024, 1024}, {2048, 1024}, {2048, 2048}, {1024, 2048}});
    load(b);
    const wallrec keep[2] = {wall[0], wall[4]};
    const int16_t n = numwalls;
    numwalls = MAXWALLS - 2; // two free slots for a walk of four
    EXPECT_EQ(whitelinescan(4), -1);
    numwalls = n;
    EXPECT_EQ(std::memcmp(&keep[0], &wall[0], sizeof(wallrec)), 0);
    EXPECT_EQ(std::memcmp(&keep[1], &wall[4], sizeof(wallrec)), 0);
}

} // namespace
