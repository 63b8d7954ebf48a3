// Drawing in the 2D editor through scripted runs: islands both ways, a triangle, a hole, an attached sector, a
// split carrying sprites, a loop join, J, Alt+S, arcs and Backspace, each followed by the world check and a save
// and load of the map; and the refusals at the ends of the tables.
#include "edit2drun.h"

#include <cmath>
#include <cstdlib>

#include "drawsector.h"
#include "geometry.h"

namespace {

using edit2d::Edit2D;
using edit2d::Script;
using edit2d::message;
using fixtures::MapBuilder;

Script square(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool clockwise)
{
    Script s;
    s.space(x0, y0);
    if (clockwise)
        s.space(x1, y0).space(x1, y1).space(x0, y1);
    else
        s.space(x0, y1).space(x1, y1).space(x1, y0);
    s.space(x0, y0);
    return s;
}

TEST_F(Edit2D, IslandDrawnEitherWayTurnsClockwise)
{
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        emptymap();
        asksave = 0;
        run(square(0, 0, 1024, 1024, clockwise));
        ASSERT_EQ(numsectors, 1);
        ASSERT_EQ(numwalls, 4);
        EXPECT_EQ(clockdir(0), 0);
        EXPECT_EQ(sector[0].ceilingz, -8192);
        EXPECT_EQ(sector[0].floorz, 8192);
        EXPECT_EQ(sector[0].floorpicnum, 1) << "the first tile with pixels after tile 0, the missing-texture one";
        EXPECT_EQ(sector[0].ceilingpicnum, 1);
        for (int32_t w = 0; w < 4; w++) {
            EXPECT_EQ(wall[w].picnum, 1);
            EXPECT_EQ(wall[w].yrepeat, 8);
            EXPECT_EQ(wall[w].xrepeat, 8) << "1024 long";
            EXPECT_EQ(wall[w].nextwall, -1);
        }
        EXPECT_EQ(asksave, 1);
        roundtrip();
    }
}

// A sector drawn apart from the others takes the tiles of the newest sector, the ones the mapper last used.
TEST_F(Edit2D, IslandTakesTheTilesOfTheNewestSector)
{
    emptymap();
    run(square(0, 0, 1024, 1024, true));
    ASSERT_EQ(numsectors, 1);
    sector[0].floorpicnum = 5;
    sector[0].ceilingpicnum = 6;
    wall[sector[0].wallptr].picnum = 7;
    run(square(2048, 0, 3072, 1024, true));
    ASSERT_EQ(numsectors, 2);
    EXPECT_EQ(sector[1].floorpicnum, 5);
    EXPECT_EQ(sector[1].ceilingpicnum, 6);
    for (int32_t w = sector[1].wallptr; w < sector[1].wallptr + sector[1].wallnum; w++) EXPECT_EQ(wall[w].picnum, 7);
    roundtrip();
}

TEST_F(Edit2D, SpaceOnTheFirstPointClosesOnlyAfterThreePoints)
{
    emptymap();
    std::vector<int32_t> seen;
    edit2d::snapshotfn = [&] { seen.push_back(pendingwallend); };
    Script s;
    s.space(0, 0).space(1024, 0).space(0, 0).snapshot().space(1024, 1024).space(0, 0);
    run(s);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 2) << "still drawing with two points placed";
    ASSERT_EQ(numsectors, 1);
    EXPECT_EQ(sector[0].wallnum, 3);
    roundtrip();
}

TEST_F(Edit2D, SquareInsideASectorBecomesAHole)
{
    MapBuilder b;
    b.addrect(-2048, -2048, 2048, 2048);
    load(b);
    wall[0].picnum = 6;
    run(square(-512, -512, 512, 512, true));
    ASSERT_EQ(numsectors, 1);
    EXPECT_EQ(sector[0].wallnum, 8);
    EXPECT_EQ(numloopsofsector(0), 2);
    // The hole comes first among the sector's walls and turns counter-clockwise.
    EXPECT_EQ(clockdir(0), 1);
    EXPECT_EQ(std::abs(wall[0].x), 512);
    EXPECT_EQ(wall[0].picnum, 6) << "the look of the sector's old first wall";
    EXPECT_EQ(clockdir(4), 0);
    EXPECT_EQ(loopinside(0, 0, 0), 0) << "the hole's middle is outside the sector";
    roundtrip();
}

TEST_F(Edit2D, LoopOnAnExistingPointIsAttached)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024, 1024, -9000);
    b.sector(0).floorpicnum = 3;
    b.sector(0).ceilingpicnum = 4;
    for (int w = 0; w < 4; w++) b.wall(w).picnum = 7;
    load(b);
    run(square(0, -1024, 1024, 1024, false));
    ASSERT_EQ(numsectors, 2);
    EXPECT_EQ(sector[1].floorz, 1024);
    EXPECT_EQ(sector[1].ceilingz, -9000);
    EXPECT_EQ(sector[1].floorpicnum, 3);
    EXPECT_EQ(sector[1].ceilingpicnum, 4);
    EXPECT_EQ(clockdir(sector[1].wallptr), 0);
    const int16_t shared = wallat(1, 0, 1024), other = wallat(0, 0, -1024);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(wall[shared].nextwall, other) << "linked where the walls coincide";
    EXPECT_EQ(wall[other].nextwall, shared);
    EXPECT_EQ(wall[other].nextsector, 1);
    for (int32_t w = sector[1].wallptr; w < numwalls; w++) EXPECT_EQ(wall[w].picnum, 7);
    roundtrip();
}

TEST_F(Edit2D, DiagonalSplitsASquareAndCarriesItsSprites)
{
    MapBuilder b;
    b.addrect(-1024, -1024, 1024, 1024);
    b.addsprite(0, -512, 512, 0).lotag = 1;  // below the diagonal
    b.addsprite(0, 512, -512, 0).lotag = 2;  // above it
    load(b);
    sector[0].lotag = 9;
    Script s;
    s.space(-1024, -1024).space(1024, 1024);
    run(s);
    EXPECT_EQ(message(), "Sector split.");
    ASSERT_EQ(numsectors, 2);
    EXPECT_EQ(sector[0].wallnum, 3);
    EXPECT_EQ(sector[1].wallnum, 3);
    EXPECT_EQ(sector[0].lotag, 9);
    EXPECT_EQ(sector[1].lotag, 9);
    int32_t twosided = 0;
    for (int32_t w = 0; w < numwalls; w++) twosided += wall[w].nextwall >= 0;
    EXPECT_EQ(twosided, 2) << "the diagonal, from both sides";
    const int16_t below = sprite[spritewithlotag(1)].sectnum, above = sprite[spritewithlotag(2)].sectnum;
    EXPECT_NE(below, above);
    EXPECT_EQ(inside(-512, 512, below), 1);
    EXPECT_EQ(inside(512, -512, above), 1);
    roundtrip();
}

TEST_F(Edit2D, LineFromTheOuterLoopToAHoleJoinsTheLoops)
{
    MapBuilder b;
    b.addrect(-2048, -2048, 2048, 2048);
    b.addloop({{-512, -512}, {512, -512}, {512, 512}, {-512, 512}});
    b.addsprite(0, 1024, 1024, 0);
    load(b);
    Script s;
    s.space(-2048, -2048).space(-512, -512);
    run(s);
    EXPECT_EQ(message(), "Loops joined.");
    ASSERT_EQ(numsectors, 1);
    EXPECT_EQ(numloopsofsector(0), 1);
    EXPECT_EQ(sector[0].wallnum, 10);
    // The drawn line is there twice, facing itself, one-sided.
    int32_t along = 0;
    for (int32_t w = 0; w < numwalls; w++) {
        const wallrec &a = wall[w], &e = wall[a.point2];
        if ((a.x == -2048 && e.x == -512) || (a.x == -512 && e.x == -2048)) {
            along++;
            EXPECT_EQ(a.nextwall, -1);
        }
    }
    EXPECT_EQ(along, 2);
    EXPECT_EQ(sprite[0].sectnum, 0);
    roundtrip();
}

TEST_F(Edit2D, JoinTwoSectors)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024);
    b.addrect(0, -1024, 2048, 1024);
    b.addrect(-2048, 1024, 0, 2048); // a neighbour below the first
    b.joinportals();
    b.addsprite(0, -1024, 0, 0).lotag = 1;
    b.addsprite(1, 1024, 0, 0).lotag = 2;
    load(b);
    wall[wallat(1, 2048, -1024)].cstat = 255; // a wall whose flags are all set is still a wall
    Script s;
    // J twice on the same sector does nothing; then J on the first and J on the second.
    s.at(-1024, 0).key(0x24).key(0x24).key(0x24).at(1024, 0).key(0x24);
    run(s);
    EXPECT_EQ(message(), "Sectors joined.");
    ASSERT_EQ(numsectors, 2);
    const int16_t joined = 1; // numbered after the two removed
    EXPECT_EQ(sector[joined].wallnum, 6) << "the shared wall gone from both sides, its end points kept";
    EXPECT_EQ(sprite[spritewithlotag(1)].sectnum, joined);
    EXPECT_EQ(sprite[spritewithlotag(2)].sectnum, joined);
    const int16_t flagged = wallat(joined, 2048, -1024);
    ASSERT_GE(flagged, 0);
    EXPECT_EQ(wall[flagged].cstat, 255);
    // The border with the neighbour below is still two-sided, with the new numbers.
    const int16_t border = wallat(joined, 0, 1024);
    ASSERT_GE(border, 0);
    EXPECT_EQ(wall[border].nextsector, 0);
    roundtrip();
}

TEST_F(Edit2D, JoinOfSectorsThatOnlyFaceEachOtherChangesNothing)
{
    // Two sectors whose every wall faces the other (the second is the first's outside).
    emptymap();
    const int32_t pts[4][2] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
    for (int32_t i = 0; i < 4; i++) {
        wall[i] = wallrec{};
        wall[i].x = pts[i][0];
        wall[i].y = pts[i][1];
        wall[i].point2 = (int16_t)((i + 1) & 3);
        wall[4 + i] = wallrec{};
        wall[4 + i].x = pts[(4 - i) & 3][0];
        wall[4 + i].y = pts[(4 - i) & 3][1];
        wall[4 + i].point2 = (int16_t)(4 + ((i + 1) & 3));
    }
    for (int32_t i = 0; i < 4; i++) {
        wall[i].nextwall = (int16_t)(4 + ((4 - i - 1) & 3)), wall[i].nextsector = 1;
        wall[wall[i].nextwall].nextwall = (int16_t)i, wall[wall[i].nextwall].nextsector = 0;
    }
    sector[0] = sectorrec{};
    sector[0].wallptr = 0, sector[0].wallnum = 4;
    sector[1] = sector[0];
    sector[1].wallptr = 4;
    numsectors = 2;
    numwalls = 8;
    std::vector<wallrec> before(wall, wall + 8);
    EXPECT_EQ(joinsectorpair(0, 1), -1);
    EXPECT_EQ(message(), "Nothing to join: all their walls face each other.");
    EXPECT_EQ(numsectors, 2);
    EXPECT_EQ(numwalls, 8);
    EXPECT_EQ(std::memcmp(before.data(), wall, sizeof(wallrec) * 8), 0);
}

TEST_F(Edit2D, SectorFromTheEmptyAreaBehindALine)
{
    MapBuilder b;
    b.addrect(-2048, -2048, 2048, 2048);
    b.addloop({{-512, -512}, {512, -512}, {512, 512}, {-512, 512}});
    load(b);
    Script s;
    // Outside the outer loop nothing closes clockwise; inside the hole the hole becomes a sector.
    s.at(-2048 - 64, 0).with(0x38, 0x1F).snapshot().at(0, 496).with(0x38, 0x1F);
    std::string first;
    edit2d::snapshotfn = [&] { first = message(); };
    run(s);
    EXPECT_EQ(first, "Can't make a sector out there.");
    EXPECT_EQ(message(), "Inner loop made into new sector.");
    ASSERT_EQ(numsectors, 2);
    EXPECT_EQ(sector[1].wallnum, 4);
    for (int32_t w = sector[1].wallptr; w < numwalls; w++) {
        EXPECT_GE(wall[w].nextwall, 4);
        EXPECT_LT(wall[w].nextwall, 8);
        EXPECT_EQ(wall[wall[w].nextwall].nextsector, 1);
    }
    EXPECT_EQ(asksave, 1);
    roundtrip();
}

TEST_F(Edit2D, ArcOfSevenPoints)
{
    MapBuilder b;
    b.addrect(-1024, -1024, 1024, 1024);
    load(b);
    Script s;
    // The top wall as the arc wall, the pointer above it: the arc bulges out through (0, -1536).
    s.at(0, -992).key(0x2E).at(0, -1536).key(0x39);
    run(s);
    EXPECT_EQ(message(), "Circle points inserted.");
    ASSERT_EQ(numwalls, 11);
    EXPECT_EQ(arcwall, -1);
    // The points run from the wall's start to its end on the circle about (0, -256) of radius 1280.
    int32_t w = wallat(0, -1024, -1024), lastx = -1024;
    for (int32_t i = 0; i < 7; i++) {
        w = wall[w].point2;
        const int64_t dx = wall[w].x, dy = wall[w].y + 256;
        const int64_t r2 = dx * dx + dy * dy;
        EXPECT_NEAR(std::sqrt((double)r2), 1280.0, 8.0) << i;
        EXPECT_GT(wall[w].x, lastx) << i;
        EXPECT_LT(wall[w].y, -1024) << i;
        lastx = wall[w].x;
    }
    EXPECT_EQ(wall[wall[w].point2].x, 1024);
    roundtrip();
}

TEST_F(Edit2D, ArcPointCountAndAnArcOnItsOwnLine)
{
    MapBuilder b;
    b.addrect(-1024, -1024, 1024, 1024);
    load(b);
    std::string online;
    edit2d::snapshotfn = [&] { online = message(); };
    Script s;
    // With the pointer on the arc wall's own line there is no arc: Space draws (and Backspace cancels it).
    s.at(0, -992).key(0x2E).at(1536, -1024).key(0x39).snapshot().key(0x0E).key(0x2E);
    // Three points: down to 1 and not below, then up by two.
    s.at(0, -992).key(0x2E);
    for (int i = 0; i < 10; i++) s.key(0x4A);
    s.key(0x4E).key(0x4E);
    s.at(0, -1536).key(0x39);
    run(s);
    EXPECT_EQ(online, "Sector drawing started.");
    EXPECT_EQ(message(), "Circle points inserted.");
    EXPECT_EQ(numwalls, 7);
    EXPECT_EQ(arcpointcount, 3);
    roundtrip();
}

TEST_F(Edit2D, BackspaceTakesBackPointsAndCancels)
{
    emptymap();
    std::vector<int32_t> seen;
    edit2d::snapshotfn = [&] { seen.push_back(pendingwallend); };
    Script s;
    s.space(0, 0).space(1024, 0).space(1024, 1024).key(0x0E).snapshot();
    s.key(0x0E).snapshot().key(0x0E).snapshot();
    s.space(0, 0).key(0x0E).snapshot();
    run(s);
    const std::vector<int32_t> want = {2, 1, -1, -1};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(numsectors, 0);
    EXPECT_EQ(numwalls, 0);
}

// The message line says what the last action did: it said "Sector drawing started." long after the sector was
// closed and the start set.
TEST_F(Edit2D, MessageLineSaysWhatJustHappened)
{
    MapBuilder b;
    b.addrect(-2048, -2048, 2048, 2048);
    load(b);
    std::vector<std::string> seen;
    edit2d::snapshotfn = [&] { seen.push_back(message()); };
    Script s;
    auto loop = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        s.space(x0, y0).space(x1, y0).space(x1, y1).space(x0, y1).space(x0, y0).snapshot();
    };
    s.space(2560, 0).snapshot();
    s.space(3584, 0).space(3584, 1024).space(2560, 1024).space(2560, 0).snapshot();
    loop(-512, -512, 512, 512);
    loop(2048, -2048, 3072, -3072);
    s.space(-4096, 0).key(0x0E).snapshot();
    s.key(0x46).snapshot();
    run(s);
    const std::vector<std::string> want = {"Sector drawing started.", "Sector made.", "Hole made in sector 0.",
                                           "Sector made, joined to its neighbours.", "Sector drawing cancelled.",
                                           "Start position set."};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(numsectors, 3);
}

TEST_F(Edit2D, PointsCannotGoInsideWallsNorOverRedLines)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024);
    b.addrect(0, -1024, 2048, 1024);
    b.joinportals();
    load(b);
    std::vector<std::string> seen;
    edit2d::snapshotfn = [&] { seen.push_back(message()); };
    Script s;
    s.space(0, 0).snapshot();                  // in the middle of the shared wall
    s.space(0, -1024).space(0, 1024).snapshot(); // along the shared wall
    s.key(0x0E).key(0x0E);
    run(s);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "You must insert a point there first.");
    EXPECT_EQ(seen[1], "You can't draw new lines over red lines.");
    EXPECT_EQ(numsectors, 2);
    roundtrip();
}

TEST_F(Edit2D, InsertingAPointWhileDrawingKeepsTheLoop)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024);
    load(b);
    Script s;
    // A loop drawn out from the room's corner meets the middle of the room's right wall: a point goes there
    // first, and the loop is closed through it.
    s.space(0, -1024).space(1024, -1024).space(1024, 0);
    s.at(0, 0).key(0xD2).key(0x39).space(0, -1024);
    run(s);
    ASSERT_EQ(numsectors, 2);
    EXPECT_EQ(sector[0].wallnum, 5);
    EXPECT_EQ(sector[1].wallnum, 4);
    EXPECT_GE(wall[wallat(1, 0, 0)].nextwall, 0) << "the new sector meets the room along the inserted point";
    roundtrip();
}

// A map `spare` walls short of the table: two rooms sharing a wall and a large sector of the other walls.
MapBuilder fullmap(int32_t spare = 1)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024);
    b.addrect(0, -1024, 2048, 1024);
    b.joinportals();
    std::vector<fixtures::MapPoint> pts;
    const int32_t n = MAXWALLS - spare - 8 - 2;
    for (int32_t i = 0; i < n; i++) pts.push_back({-131072 + 16 * i, 8192});
    pts.push_back({-131072 + 16 * (n - 1), 16384});
    pts.push_back({-131072, 16384});
    b.addsector(pts);
    return b;
}

TEST_F(Edit2D, AtTheEndOfTheWallTableDrawingArcsAndPointsAreRefused)
{
    load(fullmap(), 8);
    ASSERT_EQ(numwalls, MAXWALLS - 1);
    std::vector<wallrec> before(wall, wall + numwalls);
    std::vector<std::string> seen;
    edit2d::snapshotfn = [&] { seen.push_back(message()); };
    Script s;
    s.space(-1024, 0).snapshot();              // drawing
    s.at(0, 512).key(0xD2).snapshot();         // a point on the two-sided wall needs two
    s.at(-1024, -992).key(0x2E).at(-1024, -1536).key(0x39).snapshot(); // an arc of 7
    run(s);
    const std::string full = "No room for more walls: the map holds 16384.";
    const std::vector<std::string> want = {full, full, full};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(numwalls, MAXWALLS - 1);
    EXPECT_EQ(std::memcmp(before.data(), wall, sizeof(wallrec) * before.size()), 0) << "the tables are intact";
    roundtrip();
}

TEST_F(Edit2D, SplitAndJoinRefusedWhenTheirWallsWouldNotFit)
{
    load(fullmap(4), 8);
    ASSERT_EQ(numwalls, MAXWALLS - 4);
    std::vector<wallrec> before(wall, wall + numwalls);
    std::vector<std::string> seen;
    edit2d::snapshotfn = [&] { seen.push_back(message()); };
    Script s;
    // The left room's diagonal: two points fit beyond the map, the two triangles do not.
    s.space(-2048, -1024).space(0, 1024).snapshot().key(0x0E).key(0x0E);
    s.at(-1024, 0).key(0x24).at(1024, 0).key(0x24).snapshot();
    run(s);
    const std::string full = "No room for more walls: the map holds 16384.";
    const std::vector<std::string> want = {full, full};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(numsectors, 3);
    EXPECT_EQ(numwalls, MAXWALLS - 4);
    EXPECT_EQ(std::memcmp(before.data(), wall, sizeof(wallrec) * before.size()), 0) << "the tables are intact";
    roundtrip();
}

} // namespace
