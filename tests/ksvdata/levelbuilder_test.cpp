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

// ---- Tracks and sector objects ----------------------------------------------------------------

std::vector<const MapSprite *> trackpoints(const MapBuilder &b, int t)
{
    return spritesof(b, (int16_t)(1900 + t));
}

// The walls of sector s carrying the outer-loop bit.
int outerwalls(const MapBuilder &b, int s)
{
    int n = 0;
    const MapSector &sec = b.sector(s);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) n += (b.wall(w).extra & 0x10) != 0;
    return n;
}

// The sectors all of whose points lie strictly inside object n's box, as the game gathers them.
std::set<int> objectsectors(const MapBuilder &b, int n)
{
    const auto lo = spritesof(b, MARKER, (int16_t)(500 + 5 * n)), hi = spritesof(b, MARKER, (int16_t)(501 + 5 * n));
    EXPECT_EQ(lo.size(), 1u);
    EXPECT_EQ(hi.size(), 1u);
    std::set<int> v;
    if (lo.empty() || hi.empty()) return v;
    for (int s = 0; s < b.numsectors(); s++) {
        const MapSector &sec = b.sector(s);
        bool in = true;
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            const MapWall &mw = b.wall(w);
            in = in && mw.x > lo[0]->x && mw.x < hi[0]->x && mw.y > lo[0]->y && mw.y < hi[0]->y;
        }
        if (in) v.insert(s);
    }
    return v;
}

TEST(LevelBuilderTracks, ATracksPointsGoDownInOrderWithItsStartAndEnd)
{
    int hall;
    LevelBuilder L = base(hall);
    const int t0 = L.track({{1024, 1024}, {2048, 1024, TRACK_SPEED, 4}, {3072, 1024, TRACK_STOP, 2}, {3072, 2048}}, 5);
    const int t1 = L.track({{1024, 3072}, {1024, 3072, TRACK_SPEED, 6}, {2048, 3072, TRACK_REVERSE}});
    EXPECT_EQ(t0, 0);
    EXPECT_EQ(t1, 1);
    LevelPlan p = L.finish("track.map");
    const auto a = trackpoints(p.map, t0), b = trackpoints(p.map, t1);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 3u);
    const int16_t tags[4][2] = {{700, 5}, {702, 4}, {703, 2}, {701, 0}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(a[i]->lotag, tags[i][0]) << i;
        EXPECT_EQ(a[i]->hitag, tags[i][1]) << i;
    }
    // A reverse at the end keeps its own tag.
    EXPECT_EQ(b[0]->lotag, 700);
    EXPECT_EQ(b[1]->lotag, 702);
    EXPECT_EQ(b[2]->lotag, 704);
}

TEST(LevelBuilderTracks, AnOrderTheGameWouldNotFollowIsRefused)
{
    struct Case {
        const char *what;
        std::vector<TrackPoint> pts;
    } cases[] = {
        // The third point lies nearer the start than the second.
        {"a nearer later point", {{1024, 1024}, {4096, 1024}, {1536, 1024}}},
        {"a tag on the start", {{1024, 1024, TRACK_SPEED, 4}, {2048, 1024}}},
        {"one point", {{1024, 1024}}},
        {"a point outside the map", {{1024, 1024}, {-3000, 1024}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int hall;
        LevelBuilder L = base(hall);
        EXPECT_THROW(L.track(c.pts), std::logic_error);
    }
}

TEST(LevelBuilderObjects, ATrainIsAnObjectOnItsTrackWithItsBoxAndOuterLoop)
{
    int hall;
    LevelBuilder L = base(hall);
    // A cart lying east-west on a round of the hall, setting off north.
    const int n = L.train({1536, 1792, 2560, 2304}, -512, Plain,
                          {{2048, 2048}, {2048, 1024}, {4096, 1024}, {6144, 1024, TRACK_STOP, 2}, {6144, 2560},
                           {6144, 4096}, {4096, 4096}, {2048, 4096}},
                          6);
    const int car = L.objectarea(n);
    LevelPlan p = L.finish("train.map");
    const MapBuilder &b = p.map;
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b.sector(car).lotag, 501);
    EXPECT_EQ(b.sector(car).hitag, 0);
    // The route's eight, a second on the start (an object takes the point after its nearest as reached) and one
    // giving the speed back on the stop.
    const auto pts = trackpoints(b, 0);
    ASSERT_EQ(pts.size(), 10u);
    EXPECT_EQ(pts[1]->x, 2048);
    EXPECT_EQ(pts[1]->y, 2048);
    EXPECT_EQ(pts[1]->lotag, 0);
    EXPECT_EQ(pts[5]->lotag, TRACK_STOP);
    EXPECT_EQ(pts[6]->lotag, TRACK_SPEED);
    EXPECT_EQ(pts[6]->hitag, 6);
    EXPECT_EQ(pts[6]->x, 6144);
    EXPECT_EQ(pts[6]->y, 1024);
    EXPECT_EQ(objectsectors(b, 0), std::set<int>{car});
    EXPECT_EQ(outerwalls(b, car), 4);
    EXPECT_EQ(outerwalls(b, hall), 0);
    const auto centre = spritesof(b, MARKER, 27);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0]->x, 2048);
    EXPECT_EQ(centre[0]->y, 2048);
    const auto speed = spritesof(b, MARKER, 49), angle = spritesof(b, MARKER, 16);
    ASSERT_EQ(speed.size(), 1u);
    ASSERT_EQ(angle.size(), 1u);
    EXPECT_EQ(speed[0]->lotag, 6);
    EXPECT_EQ(speed[0]->sectnum, car);
    EXPECT_EQ(angle[0]->sectnum, car);
    // The first leg runs north (angle 1536), the body lies east-west: it faces east or west, 512 off either way.
    EXPECT_TRUE(angle[0]->ang == 0 || angle[0]->ang == 1024) << angle[0]->ang;
    EXPECT_EQ(b.sector(car).floorz, -512);
}

TEST(LevelBuilderObjects, ABodyThatWouldLeaveItsRoomOrHoldAStrangerIsRefused)
{
    {
        int hall;
        LevelBuilder L = base(hall);
        EXPECT_THROW(L.train({1536, 1792, 2560, 2304}, -512, Plain, {{2048, 2048}, {8000, 2048}}), std::logic_error);
        EXPECT_THROW(L.train({1536, 1792, 2560, 2304}, -512, Plain, {{100, 100}, {2048, 4000}}), std::logic_error);
    }
    {
        // A pillar standing beside the cart inside its box: the game would carry it off.
        int hall;
        LevelBuilder L = base(hall);
        L.train({1536, 1792, 2560, 2304}, -512, Plain, {{2048, 2048}, {2048, 5000}});
        L.island(hall, "pillar", LevelBuilder::outline({2570, 1800, 2610, 1900}), -4096, -16384, Plain);
        EXPECT_THROW(L.finish("bad.map"), std::logic_error);
    }
}

TEST(LevelBuilderObjects, TheVehiclesCarryTheMarkersTheirDrivingReads)
{
    LevelBuilder L;
    const int yard = L.room("yard", {0, 0, 16384, 8192}, 0, -32768, Plain);
    const int pool = L.room("pool", {16384, 0, 24576, 8192}, 2048, -32768, Plain);
    L.start(2048, 6144, 0);
    const int tank = L.tank({3000, 1000, 3640, 2024}, Side::North);
    const int boat = L.boat({19000, 3000, 21304, 4024}, Side::East);
    const int gun = L.turret(8192, 2048, 640, Side::North, 256);
    const int autogun = L.autoturret(12288, 2048, 512, Side::West, 0, 20);
    L.remotestation(1024, 7168, tank, 1536);
    LevelPlan p = L.finish("vehicles.map");
    const MapBuilder &b = p.map;
    struct Want {
        int object;
        int16_t track;
        size_t sectors;
    } wants[] = {{tank, 98, 3}, {boat, 99, 1}, {gun, 97, 3}, {autogun, 96, 3}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.object);
        const int c = L.objectarea(w.object);
        EXPECT_EQ(b.sector(c).lotag, 501 + 5 * w.object);
        EXPECT_EQ(b.sector(c).hitag, w.track);
        const std::set<int> in = objectsectors(b, w.object);
        EXPECT_EQ(in.size(), w.sectors);
        EXPECT_TRUE(in.count(c));
        EXPECT_FALSE(in.count(yard));
        EXPECT_FALSE(in.count(pool));
    }
    // The tank is clipped by its four corners: exactly four outer walls, and its drive marker asks for that.
    EXPECT_EQ(outerwalls(b, L.objectarea(tank)), 4);
    const auto drive = spritesof(b, MARKER, 147);
    ASSERT_EQ(drive.size(), 1u);
    EXPECT_EQ(drive[0]->extra & 0x200, 0x200);
    EXPECT_EQ(drive[0]->sectnum, L.objectarea(tank));
    // Those a player works are marked operational in their centre sector; the automatic one is not, and aims itself.
    int operational = 0;
    for (const MapSprite *m : spritesof(b, MARKER, 1)) {
        EXPECT_NE(m->sectnum, L.objectarea(autogun));
        operational++;
    }
    EXPECT_EQ(operational, 3);
    ASSERT_EQ(spritesof(b, MARKER, 81).size(), 1u);
    EXPECT_EQ(spritesof(b, MARKER, 81)[0]->sectnum, L.objectarea(autogun));
    // A gun at each turret's tip, in the gun block, shooting the way it faces.
    const auto shoot = spritesof(b, MARKER, 62);
    ASSERT_EQ(shoot.size(), 2u);
    for (const MapSprite *s : shoot) EXPECT_TRUE(objectsectors(b, gun).count(s->sectnum) || objectsectors(b, autogun).count(s->sectnum));
    EXPECT_EQ(shoot[1]->xvel, 20);
    // The manned turret turns within 256 of north.
    const auto limit = spritesof(b, MARKER, 68);
    ASSERT_EQ(limit.size(), 1u);
    EXPECT_EQ(limit[0]->lotag, 256);
    EXPECT_EQ(limit[0]->ang, 1536);
    // The station drives the tank.
    const auto station = spritesof(b, MARKER, 140);
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(station[0]->zvel, tank << 8);
    // Each engine hums on its own sound spot, riding with it.
    std::set<int16_t> matches;
    for (const MapSprite *m : spritesof(b, MARKER, 134)) {
        matches.insert(m->lotag);
        EXPECT_EQ(m->extra & 0x80, 0x80);
    }
    EXPECT_EQ(matches.size(), 3u);
    EXPECT_EQ(levellimits("vehicles.map", b), "");
}

}  // namespace
