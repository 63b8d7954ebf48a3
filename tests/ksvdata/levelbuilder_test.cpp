// The level builder's mechanics: free shapes and islands joined to their neighbours, tags on sectors and walls,
// markers, tracks, sector objects and vehicles, and the movers, layers and effects a level places, each checked
// in the map that finish() makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "levelbuilder.h"
#include "levelgroups.h"
#include "levelplan.h"
#include "sampledata.h"

namespace {

using namespace fixtures;

constexpr int16_t MARKER = 2307;
const Look Plain{TILE_ASHLAR, TILE_FLAGSTONES, TILE_COFFERS, 0};

// The walls of sector s whose other side is sector n.
std::vector<int> portals(const MapBuilder &b, int s, int n)
{
    std::vector<int> v;
    const MapSector &sec = b.sector(s);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
        if (b.wall(w).nextsector == n) v.push_back(w);
    return v;
}

// Every portal pairs with a wall running the other way along the same edge.
void expectportalsconsistent(const MapBuilder &b)
{
    for (int w = 0; w < b.numwalls(); w++) {
        const MapWall &a = b.wall(w);
        if (a.nextwall < 0) continue;
        const MapWall &o = b.wall(a.nextwall);
        ASSERT_EQ(o.nextwall, w);
        EXPECT_EQ(o.x, b.wall(a.point2).x);
        EXPECT_EQ(o.y, b.wall(a.point2).y);
        EXPECT_EQ(b.wall(o.point2).x, a.x);
        EXPECT_EQ(b.wall(o.point2).y, a.y);
    }
}

std::vector<const MapSprite *> spritesof(const MapBuilder &b, int16_t pic, int16_t hitag = -1)
{
    std::vector<const MapSprite *> v;
    for (int i = 0; i < b.numsprites(); i++) {
        const MapSprite &sp = b.sprite(i);
        if (sp.picnum == pic && (hitag < 0 || sp.hitag == hitag)) v.push_back(&sp);
    }
    return v;
}

// A room with the start in it, for the builder's own checks.
LevelBuilder base(int &hall)
{
    LevelBuilder L;
    hall = L.room("hall", {0, 0, 8192, 8192}, 0, -16384, Plain);
    L.start(6144, 6144, 1536);
    return L;
}

TEST(LevelBuilderShapes, AFreeShapeJoinsARectangleAlongItsEdgeAndADiagonalNeighbour)
{
    LevelBuilder L;
    // A hexagonal room, flat on its west side where a corridor meets it, and a wedge against its slanted north-east
    // edge that meets only the middle stretch of that edge (its corners split the edge).
    const int hex = L.shape("hex", {{0, -1024}, {1024, -2048}, {2048, -1024}, {2048, 1024}, {1024, 2048}, {0, 1024}},
                            0, -16384, Plain);
    const int corr = L.room("corridor", {-2048, -512, 0, 512}, 0, -16384, Plain);
    const int wedge = L.shape("wedge", {{1280, -1792}, {1792, -1280}, {2304, -2304}}, -1024, -16384, Plain);
    L.start(-1024, 0, 0);
    LevelPlan p = L.finish("shape.map");
    const MapBuilder &b = p.map;
    ASSERT_EQ(b.numsectors(), 3);
    EXPECT_EQ(portals(b, hex, corr).size(), 1u);
    EXPECT_EQ(portals(b, corr, hex).size(), 1u);
    EXPECT_EQ(portals(b, hex, wedge).size(), 1u);
    EXPECT_EQ(portals(b, wedge, hex).size(), 1u);
    // The hexagon's walls: six corners, two more where the corridor meets it and two where the wedge does.
    EXPECT_EQ(b.sector(hex).wallnum, 10);
    expectportalsconsistent(b);
    EXPECT_EQ(L.areaat(1024, 0), hex);
    EXPECT_EQ(L.areaat(1900, -1900), wedge);
    // Outside the hexagon's slanted corner, though inside its bounds: no area.
    EXPECT_EQ(L.areaat(100, -2000), -1);
}

TEST(LevelBuilderShapes, AnIslandIsAHoleInItsHostFilledByItsOwnSector)
{
    int hall;
    LevelBuilder L = base(hall);
    const std::vector<MapPoint> dais = LevelBuilder::ring(2048, 2048, 1024, 8);
    const int d = L.island(hall, "dais", dais, -2048, -16384, Plain);
    // Two areas filling one hole together: halves of a square.
    L.hole(hall, {{4096, 1024}, {6144, 1024}, {6144, 3072}, {4096, 3072}});
    const int west = L.room("west half", {4096, 1024, 5120, 3072}, -512, -16384, Plain);
    const int east = L.room("east half", {5120, 1024, 6144, 3072}, -1024, -16384, Plain);
    MapSprite &m = L.marker(2048, 2048, 27);
    EXPECT_EQ(m.z, -2048);
    EXPECT_EQ(L.areaat(2048, 2048), d);
    EXPECT_EQ(L.areaat(4500, 2000), west);
    LevelPlan p = L.finish("island.map");
    const MapBuilder &b = p.map;
    // The hall: its outline and two loops.
    EXPECT_EQ(b.sector(hall).wallnum, 4 + 8 + 6);
    EXPECT_EQ(portals(b, hall, d).size(), 8u);
    EXPECT_EQ(portals(b, d, hall).size(), 8u);
    EXPECT_EQ(portals(b, hall, west).size(), 3u);
    EXPECT_EQ(portals(b, hall, east).size(), 3u);
    EXPECT_EQ(portals(b, west, east).size(), 1u);
    expectportalsconsistent(b);
    const auto markers = spritesof(b, MARKER, 27);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->sectnum, d);
}

TEST(LevelBuilderShapes, ABadShapeIsRefused)
{
    LevelBuilder L;
    EXPECT_THROW(L.shape("line", {{0, 0}, {1024, 0}}, 0, -16384, Plain), std::logic_error);
    const int r = L.room("r", {0, 0, 1024, 1024}, 0, -16384, Plain);
    EXPECT_THROW(L.hole(r, {{0, 0}, {512, 512}}), std::logic_error);
}

TEST(LevelBuilderTags, SectorAndWallTagsLandOnTheirSectorsAndWalls)
{
    int hall;
    LevelBuilder L = base(hall);
    // A side room to the north whose south wall is split where a door meets it.
    const int side = L.room("side", {0, -4096, 4096, 0}, 0, -16384, Plain);
    L.secret(side);
    L.sectortags(side, 300, 7, 0x40);
    L.walltags(hall, Side::North, 0, 12, 0x80);
    L.walltags(hall, Side::West, 500, 0, 0);
    L.walltags(side, {0, -4096}, {4096, -4096}, 301, 3);
    MapSprite &t = L.tagged(1024, 1024, 551, 206, 5);
    MapSprite &mk = L.markerin(side, 2048, -2048, 134, 9);
    mk.ang = 77;
    EXPECT_THROW(L.marker(-5000, 0, 134), std::logic_error);
    LevelPlan p = L.finish("tags.map");
    const MapBuilder &b = p.map;
    // The builder's own secret tag gives way to the tags asked for.
    EXPECT_EQ(b.sector(side).lotag, 300);
    EXPECT_EQ(b.sector(side).hitag, 7);
    EXPECT_EQ(b.sector(side).extra & 0x40, 0x40);
    int north = 0, west = 0, far = 0;
    const MapSector &h = b.sector(hall);
    for (int w = h.wallptr; w < h.wallptr + h.wallnum; w++) {
        const MapWall &mw = b.wall(w), &nx = b.wall(mw.point2);
        const bool onnorth = mw.y == 0 && nx.y == 0, onwest = mw.x == 0 && nx.x == 0;
        EXPECT_EQ(mw.hitag == 12, onnorth) << w;
        EXPECT_EQ((mw.extra & 0x80) != 0, onnorth) << w;
        EXPECT_EQ(mw.lotag == 500, onwest) << w;
        north += onnorth, west += onwest;
    }
    // The north side is two walls: the portal into the side room and the solid rest.
    EXPECT_EQ(north, 2);
    EXPECT_EQ(west, 1);
    const MapSector &s = b.sector(side);
    for (int w = s.wallptr; w < s.wallptr + s.wallnum; w++) far += b.wall(w).lotag == 301 && b.wall(w).hitag == 3;
    EXPECT_EQ(far, 1);
    const auto sw = spritesof(b, 551);
    ASSERT_EQ(sw.size(), 1u);
    EXPECT_EQ(sw[0]->lotag, 206);
    EXPECT_EQ(sw[0]->hitag, 5);
    EXPECT_EQ(sw[0]->sectnum, hall);
    (void)t;
    const auto spot = spritesof(b, MARKER, 134);
    ASSERT_EQ(spot.size(), 1u);
    EXPECT_EQ(spot[0]->lotag, 9);
    EXPECT_EQ(spot[0]->ang, 77);
    EXPECT_EQ(spot[0]->sectnum, side);
}

TEST(LevelBuilderTags, WallTagsAlongNoWallAreRefusedWhenTheMapIsMade)
{
    int hall;
    LevelBuilder L = base(hall);
    L.walltags(hall, {100, 100}, {200, 200}, 5);
    EXPECT_THROW(L.finish("bad.map"), std::logic_error);
}

TEST(LevelBuilderTags, ARectangleOnlyLevelKeepsItsWallsAsBefore)
{
    // Two rooms side by side share one portal; the first room's east side is split at the second's corners.
    LevelBuilder L;
    const int a = L.room("a", {0, 0, 4096, 4096}, 0, -16384, Plain);
    const int c = L.room("c", {4096, 1024, 6144, 3072}, 0, -16384, Plain);
    L.start(1024, 2048, 0);
    LevelPlan p = L.finish("two.map");
    EXPECT_EQ(p.map.sector(a).wallnum, 6);
    EXPECT_EQ(p.map.sector(c).wallnum, 4);
    EXPECT_EQ(portals(p.map, a, c).size(), 1u);
    expectportalsconsistent(p.map);
}

}  // namespace
