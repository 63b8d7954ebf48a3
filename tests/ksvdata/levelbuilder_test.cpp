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
    EXPECT_EQ(pts[4]->lotag, TRACK_STOP);
    EXPECT_EQ(pts[5]->lotag, TRACK_SPEED);
    EXPECT_EQ(pts[5]->hitag, 6);
    EXPECT_EQ(pts[5]->x, 6144);
    EXPECT_EQ(pts[5]->y, 1024);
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

TEST(LevelBuilderObjects, ABoatsMarkersStandOnItsDeckWhicheverWayItPoints)
{
    for (Side s : {Side::North, Side::East, Side::South, Side::West}) {
        SCOPED_TRACE((int)s);
        LevelBuilder L;
        L.room("quay", {0, 0, 4096, 8192}, 0, -32768, Plain);
        const int pool = L.pool("pool", {4096, 0, 12288, 8192}, 0, -32768, 48, Plain);
        L.start(2048, 4096, 0);
        const bool alongx = s == Side::East || s == Side::West;
        const Rect deck = alongx ? Rect{6144, 3584, 8448, 4608} : Rect{7680, 2944, 8704, 5248};
        const int boat = L.boat(deck, s);
        LevelPlan p = L.finish("boat.map");
        const MapBuilder &b = p.map;
        const int hull = L.objectarea(boat);
        EXPECT_EQ(objectsectors(b, boat), std::set<int>{hull});
        // Its settings, its engine's sound spot and its centre: every marker in its box but the box's corners stands
        // on the deck.
        const auto lo = spritesof(b, MARKER, (int16_t)(500 + 5 * boat));
        const auto hi = spritesof(b, MARKER, (int16_t)(501 + 5 * boat));
        ASSERT_EQ(lo.size(), 1u);
        ASSERT_EQ(hi.size(), 1u);
        int onboard = 0;
        for (int i = 0; i < b.numsprites(); i++) {
            const MapSprite &sp = b.sprite(i);
            if (sp.picnum != MARKER || sp.x <= lo[0]->x || sp.x >= hi[0]->x || sp.y <= lo[0]->y || sp.y >= hi[0]->y)
                continue;
            EXPECT_EQ(sp.sectnum, hull) << "marker kind " << sp.hitag;
            EXPECT_TRUE(b.inside(hull, sp.x, sp.y)) << "marker kind " << sp.hitag << " at " << sp.x << "," << sp.y;
            EXPECT_NE(sp.sectnum, pool);
            onboard++;
        }
        EXPECT_GE(onboard, 5); // operational, angle, clip distance, sound spot, centre
        // The pool's own markers, which stood at its middle under the hull, still lie in the pool's sector.
        for (int i = 0; i < b.numsprites(); i++)
            EXPECT_TRUE(b.inside(b.sprite(i).sectnum, b.sprite(i).x, b.sprite(i).y))
                << "sprite " << i << " (kind " << b.sprite(i).hitag << ") at " << b.sprite(i).x << "," << b.sprite(i).y;
        EXPECT_FALSE(spritesof(b, MARKER, 11).empty());
        EXPECT_EQ(spritesof(b, MARKER, 134).size(), 1u) << "one engine, one sound spot";
        EXPECT_EQ(levellimits("boat.map", b), "");
    }
}

// ---- Movers, effects and game spots --------------------------------------------------------------

// Two rooms, north and south, joined by a doorway between them, with a side room east of the north one.
struct Rooms {
    LevelBuilder L;
    int north, south, doorway, side;
    Rooms()
    {
        north = L.room("north", {0, 0, 8192, 4096}, 0, -16384, Plain);
        doorway = L.room("doorway", {3584, 4096, 4608, 4352}, 0, -16384, Plain);
        south = L.room("south", {0, 4352, 8192, 8192}, 0, -16384, Plain);
        side = L.room("side", {8192, 1024, 10240, 3072}, 0, -16384, Plain);
        L.start(6144, 6144, 1536);
    }
};

TEST(LevelBuilderMechanics, LightsSpikesTurnersAndQuakesCarryTheFieldsTheGameReads)
{
    Rooms r;
    const MapSprite &flicker = r.L.light(r.north, LightKind::Flicker, 8, 20, 0, 6);
    const int16_t flickermatch = flicker.lotag;
    const MapSprite &pulse = r.L.light(r.side, LightKind::Pulse, 4, 4, 77, 0, false);
    EXPECT_EQ(pulse.ang, 1); // a step every tic at least
    EXPECT_EQ(pulse.extra & 0x40, 0);
    const MapSprite &sp = r.L.spike(r.side, 9216, 2900, -2048, 5, true, 4, 6);
    EXPECT_EQ(sp.zvel & 0xFF00, 0x8000);
    r.L.rotator(r.doorway, {3584, 4224}, 512, 9, 16, 4);
    EXPECT_THROW(r.L.rotator(r.doorway, {3584, 4224}, 512, 0), std::logic_error);
    r.L.quake(2048, 2048, 11, 3, 8192, 10, 6);
    LevelPlan p = r.L.finish("mech.map");
    const MapBuilder &b = p.map;
    const auto lights = spritesof(b, MARKER, 108);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0]->sectnum, r.north);
    EXPECT_EQ(lights[0]->clipdist, 1);
    EXPECT_EQ(lights[0]->xvel, 8);
    EXPECT_EQ(lights[0]->yvel, 20);
    EXPECT_EQ(lights[0]->ang, 6);
    EXPECT_EQ(lights[0]->extra & 0x40, 0x40);
    EXPECT_GT(flickermatch, 0);
    EXPECT_EQ(lights[1]->lotag, 77);
    EXPECT_EQ(lights[1]->clipdist, 2);
    const auto spikes = spritesof(b, MARKER, 106);
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_EQ(spikes[0]->sectnum, r.side);
    EXPECT_EQ(spikes[0]->z, -2048);
    EXPECT_EQ(spikes[0]->shade, 2);
    EXPECT_EQ(spikes[0]->ang, 4);
    EXPECT_EQ(spikes[0]->owner, 6 << 8);
    const auto turn = spritesof(b, MARKER, 143), pivot = spritesof(b, MARKER, 144);
    ASSERT_EQ(turn.size(), 1u);
    ASSERT_EQ(pivot.size(), 1u);
    EXPECT_EQ(turn[0]->sectnum, r.doorway);
    EXPECT_EQ(turn[0]->lotag, 9);
    EXPECT_EQ(pivot[0]->lotag, 9);
    EXPECT_EQ(turn[0]->xvel, 512);
    EXPECT_EQ(turn[0]->zvel, 16 << 8);
    EXPECT_EQ(pivot[0]->x, 3584);
    const auto q = spritesof(b, MARKER, 133);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->lotag, 11);
    EXPECT_EQ(q[0]->xvel, 3);
    EXPECT_EQ(q[0]->ang, 1024);
    EXPECT_EQ(q[0]->clipdist, 10);
    EXPECT_EQ(q[0]->yvel, 6);
}

TEST(LevelBuilderMechanics, AnAreasMarkerStandsInTheAreaNotInAnIslandAtItsMiddle)
{
    int hall;
    LevelBuilder L = base(hall);
    const int dais = L.island(hall, "dais", LevelBuilder::ring(4096, 4096, 1024, 8), -1024, -16384, Plain);
    const MapSprite &m = L.light(hall, LightKind::Steady, 8, 8);
    EXPECT_EQ(L.areaat(m.x, m.y), hall);
    EXPECT_NE(L.areaat(m.x, m.y), dais);
}

TEST(LevelBuilderMechanics, ASlidingDoorHasItsSlabInAPocketAndItsEdgeTagged)
{
    Rooms r;
    const MapSprite &m = r.L.slidingdoor(r.doorway, Side::West, 21, 8, 4);
    EXPECT_EQ(m.xvel, 1023);
    EXPECT_EQ(m.extra & 0x400, 0x400);
    EXPECT_THROW(r.L.slidingdoor(r.doorway, Side::East, 0), std::logic_error);
    LevelPlan p = r.L.finish("slide.map");
    const MapBuilder &b = p.map;
    const int slab = b.numsectors() - 1;
    EXPECT_EQ(b.sector(slab).floorz, b.sector(slab).ceilingz);
    EXPECT_EQ(b.sector(slab).lotag, 220);
    EXPECT_EQ(b.sector(slab).hitag, 21);
    // The doorway's west edge is the slab's east edge: it carries the sliding tag and moves toward the marker.
    const auto edge = portals(b, r.doorway, slab);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(b.wall(edge[0]).lotag, 220);
    EXPECT_EQ(b.wall(edge[0]).x, 3584);
    // The slab meets both rooms: a door face on each side.
    EXPECT_EQ(portals(b, r.north, slab).size(), 1u);
    EXPECT_EQ(portals(b, r.south, slab).size(), 1u);
    EXPECT_EQ(b.wall(portals(b, r.north, slab)[0]).picnum, TILE_LV_DOOR);
    const auto marker = spritesof(b, MARKER, 145);
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_EQ(marker[0]->sectnum, r.doorway);
    EXPECT_EQ(marker[0]->lotag, 21);
    expectportalsconsistent(b);
}

TEST(LevelBuilderMechanics, TeleportersBreakableWallsMirrorsFlagsAndStarts)
{
    Rooms r;
    const int pad = r.L.island(r.north, "pad", LevelBuilder::outline({1024, 1024, 1536, 1536}), -256, -16384, Plain);
    r.L.teleporter(pad, 7000, 7000);
    r.L.breakablewall(r.side, Side::West, 7150);
    const int m = r.L.mirror(r.south, Side::South, 1024, 3072);
    EXPECT_THROW(r.L.mirror(r.north, Side::East, 1024, 3072), std::logic_error); // the side room lies behind
    r.L.flag(2048, 6144, 17);
    const std::vector<MapPoint> spots{{500, 500}, {7600, 500}, {500, 3600}, {7600, 3600},
                                      {500, 4900}, {7600, 4900}, {500, 7600}, {7600, 7600}};
    r.L.spreadstarts(spots, 512);
    LevelPlan p = r.L.finish("spots.map");
    const MapBuilder &b = p.map;
    const auto tele = spritesof(b, MARKER, 84);
    ASSERT_EQ(tele.size(), 2u);
    EXPECT_EQ(tele[0]->sectnum, pad);
    EXPECT_EQ(tele[0]->lotag, tele[1]->lotag);
    EXPECT_EQ(tele[0]->owner & 0xFF, 0);
    EXPECT_EQ(tele[1]->owner & 0xFF, 1);
    EXPECT_EQ(tele[1]->sectnum, r.south);
    // The side room's west portal into the north room, both faces: blocking, masked, hit by shots, matched.
    const auto br = spritesof(b, MARKER, 132);
    ASSERT_EQ(br.size(), 1u);
    const auto faces = portals(b, r.side, r.north);
    ASSERT_EQ(faces.size(), 1u);
    for (int w : {faces[0], (int)b.wall(faces[0]).nextwall}) {
        EXPECT_EQ(b.wall(w).cstat & 0x51, 0x51);
        EXPECT_EQ(b.wall(w).lotag, 307) << "a weapon's hit breaks only walls tagged breakable";
        EXPECT_EQ(b.wall(w).overpicnum, 7150);
        EXPECT_EQ(b.wall(w).hitag, br[0]->lotag);
    }
    EXPECT_EQ(br[0]->zvel & 0xFF, 1);
    // The mirror: a room behind the south wall, the wall into it marked.
    const auto into = portals(b, r.south, m);
    ASSERT_EQ(into.size(), 1u);
    EXPECT_EQ(b.wall(into[0]).overpicnum, 340);
    EXPECT_EQ(b.wall(into[0]).cstat & 0x21, 0x21);
    EXPECT_EQ(b.sector(m).floorz, b.sector(r.south).floorz);
    const auto flags = spritesof(b, 2520);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0]->pal, 17);
    EXPECT_EQ(flags[0]->hitag, 1003);
    // The start spots: eight of each kind, one per player number, at the places given.
    ASSERT_EQ(p.starts.size(), 8u);
    for (int16_t kind : {42, 48}) {
        const auto st = spritesof(b, MARKER, kind);
        ASSERT_EQ(st.size(), 8u);
        for (const MapSprite *s : st) {
            EXPECT_EQ(s->x, spots[(size_t)s->lotag].x);
            EXPECT_EQ(s->y, spots[(size_t)s->lotag].y);
            EXPECT_EQ(s->ang, 512);
            EXPECT_EQ(s->sectnum, s->y < 4096 ? r.north : r.south);
        }
    }
}

// A hall with a balcony over it, an alcove off the balcony at its height and a corridor off the hall at the ground.
struct Stack {
    LevelBuilder L;
    int hall, balcony, alcove, corridor;
    Stack()
    {
        hall = L.room("hall", {0, 0, 4096, 4096}, 0, -8192, Plain);
        balcony = L.over(hall, "balcony", -24576, Plain);
        alcove = L.room("alcove", {-1024, 1024, 0, 3072}, -8192, -24576, Plain);
        corridor = L.room("corridor", {4096, 1024, 6144, 3072}, 0, -8192, Plain);
        L.start(5120, 2048, 0);
    }
};

TEST(LevelBuilderStacks, ARoomOverARoomJoinsOnlyTheRoomsOfItsOwnLevel)
{
    Stack k;
    EXPECT_EQ(k.L.areaat(2048, 2048), k.hall);
    k.L.thingin(k.balcony, 2048, 1024, PILLAR);
    EXPECT_THROW(k.L.over(k.balcony, "attic", -40000, Plain), std::logic_error);
    EXPECT_THROW(k.L.over(k.corridor, "low", 0, Plain), std::logic_error);
    LevelPlan p = k.L.finish("stack.map");
    const MapBuilder &b = p.map;
    EXPECT_EQ(portals(b, k.hall, k.corridor).size(), 1u);
    EXPECT_EQ(portals(b, k.balcony, k.alcove).size(), 1u);
    EXPECT_TRUE(portals(b, k.hall, k.alcove).empty());
    EXPECT_TRUE(portals(b, k.balcony, k.corridor).empty());
    EXPECT_TRUE(portals(b, k.hall, k.balcony).empty());
    expectportalsconsistent(b);
    EXPECT_EQ(b.sector(k.balcony).floorz, b.sector(k.hall).ceilingz);
    EXPECT_EQ(b.sector(k.hall).ceilingpicnum, 341);
    EXPECT_EQ(b.sector(k.balcony).floorpicnum, 341);
    EXPECT_EQ(b.sector(k.balcony).floorstat & 0x8000, 0x8000);
    // Each kind of view marker once, in its level, all of one match.
    std::set<int16_t> matches;
    for (int16_t kind : {110, 120, 111, 121}) {
        const auto m = spritesof(b, MARKER, kind);
        ASSERT_EQ(m.size(), 1u) << kind;
        EXPECT_EQ(m[0]->sectnum, kind == 110 || kind == 120 ? k.hall : k.balcony) << kind;
        matches.insert(m[0]->lotag);
    }
    EXPECT_EQ(matches.size(), 1u);
    const auto pillar = spritesof(b, PILLAR);
    ASSERT_EQ(pillar.size(), 1u);
    EXPECT_EQ(pillar[0]->sectnum, k.balcony);
    EXPECT_EQ(pillar[0]->z, -8192);
}

// A map with a room over a room elsewhere still joins a solid column (its floor at its ceiling) and a shut slab to
// the rooms round them, as a map of one layer does: they open up or are drawn as blocks, not walled off.
TEST(LevelBuilderStacks, SolidBlocksKeepTheirJoinsInAStackedMap)
{
    Stack k;
    const int column = k.L.island(k.hall, "column", LevelBuilder::outline({1024, 1024, 1280, 1280}), 0, 0, Plain);
    const int slab = k.L.room("slab", {6144, 1024, 6400, 3072}, 0, 0, Plain);
    LevelPlan p = k.L.finish("stack.map");
    const MapBuilder &b = p.map;
    EXPECT_EQ(portals(b, k.hall, column).size(), 4u);
    EXPECT_EQ(portals(b, k.corridor, slab).size(), 1u);
    EXPECT_TRUE(portals(b, k.balcony, column).empty());
    expectportalsconsistent(b);
}

}  // namespace
