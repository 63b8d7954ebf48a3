// Wall movers and copied sectors on small built maps: moves, spreads, portals, pictures and shades, the blast's
// choice of mover, view points, moves in a sector object's frame, copies and their pairing, the level check's
// refusals and the sample rooms.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sampledata.h"
#include "wallmoverooms.h"

#include "copysect.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sprite.h"
#include "track.h"
#include "wallmove.h"
#include "damage.h"
#include "explosion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int16_t MARKER = 2307;

struct Mover {
    int16_t match = 0, ang = 0, dist = 256;
    uint8_t spread = 0, moves = 1;
    int16_t pic = 0, prevpic = 0;
    uint8_t shade = 0, prevshade = 0;
    int16_t extra = 0;
};

fixtures::MapSprite &addmover(fixtures::MapBuilder &b, int sect, int32_t x, int32_t y, const Mover &m)
{
    fixtures::MapSprite &s = b.addsprite(sect, x, y, 0, MARKER);
    s.hitag = 103;
    s.lotag = m.match;
    s.ang = m.ang;
    s.xoffset = (int8_t)(uint8_t)(m.dist & 0xFF);
    s.yoffset = (int8_t)(uint8_t)((uint16_t)m.dist >> 8);
    s.owner = (int16_t)(m.spread | (m.moves << 8));
    s.xvel = m.pic;
    s.yvel = m.prevpic;
    s.zvel = (int16_t)((m.shade << 8) | m.prevshade);
    s.extra = m.extra;
    return s;
}

fixtures::MapSprite &addmarker(fixtures::MapBuilder &b, int sect, int32_t x, int32_t y, int32_t z, int16_t hitag,
                               int16_t lotag, uint8_t clipdist = 32)
{
    fixtures::MapSprite &s = b.addsprite(sect, x, y, z, MARKER);
    s.hitag = hitag;
    s.lotag = lotag;
    s.clipdist = clipdist;
    return s;
}

void load(fixtures::MapBuilder &b, int16_t startsect = 0, int32_t x = 256, int32_t y = 256)
{
    b.setstart(x, y, -8192, 0, startsect);
    gNet = NetRulesRec{};
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    ASSERT_TRUE(gamesim::loadlevel(b));
}

bool live(int16_t s) { return s >= 0 && sprite[s].statnum < MAXSTATUS; }

std::vector<int16_t> onlist(int16_t stat)
{
    std::vector<int16_t> v;
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) v.push_back(i);
    return v;
}

// The marker of that kind and match (the first), or -1.
int16_t markerof(int16_t stat, int16_t lotag)
{
    for (int16_t i : onlist(stat))
        if (sprite[i].lotag == lotag) return i;
    return -1;
}

std::vector<int16_t> wallsat(int32_t x, int32_t y)
{
    std::vector<int16_t> v;
    for (int16_t w = 0; w < numwalls; w++)
        if (wall[w].x == x && wall[w].y == y) v.push_back(w);
    return v;
}

// ---------------------------------------------------------------------------------------------------------------
// Moves

TEST(WallMove, ThreeMovesThenGone)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    addmover(b, 0, 4096, 4096, {.match = 7, .ang = 0, .dist = 128, .moves = 3});
    load(b);
    const int16_t m = markerof(STAT_WALL_MOVE, 7);
    ASSERT_GE(m, 0);
    const std::vector<int16_t> walls = wallsat(4096, 4096);
    ASSERT_EQ(walls.size(), 1u);

    // Each firing of the match, through the fan-out, pushes the point 128 east; the marker follows it.
    for (int k = 1; k <= 3; k++) {
        DoMatchEverything(nullptr, 7, -1);
        EXPECT_EQ(wall[walls[0]].x, 4096 + 128 * k) << k;
        EXPECT_EQ(wall[walls[0]].y, 4096) << k;
        if (k < 3) {
            ASSERT_TRUE(live(m)) << k;
            EXPECT_EQ(sprite[m].x, 4096 + 128 * k) << k;
            EXPECT_EQ((uint16_t)sprite[m].owner >> 8, 3 - k) << k;
        }
    }
    EXPECT_FALSE(live(m));
    EXPECT_FALSE(DoWallMoveMatch(7));
    DoMatchEverything(nullptr, 7, -1);
    EXPECT_EQ(wall[walls[0]].x, 4096 + 384);
}

TEST(WallMove, DirectionDistanceAndSpread)
{
    struct Case {
        int16_t ang, dist;
        int32_t dx, dy;
    } cases[] = {
        {0, 512, 512, 0},       // east
        {512, 256, 0, 256},     // south (y grows down the map)
        {1536, 300, 0, -300},   // north
        {0, -300, -300, 0},     // a negative distance, across both offset bytes
        {256, 1000, 707, 707},  // the diagonal, truncated
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ang * 100000 + c.dist);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 4096, 4096);
        addmover(b, 0, 4096, 0, {.match = 3, .ang = c.ang, .dist = c.dist, .moves = 2});
        load(b);
        const int16_t w = wallsat(4096, 0).at(0);
        const int32_t drawn = krandcount;
        EXPECT_TRUE(DoWallMove(markerof(STAT_WALL_MOVE, 3)));
        EXPECT_EQ(wall[w].x, 4096 + c.dx);
        EXPECT_EQ(wall[w].y, c.dy);
        EXPECT_EQ(krandcount, drawn) << "spread 0 draws no random number";
    }

    // Spread 4: every move's angle lies in -16..+15 of the marker's, and it does vary.
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    constexpr int16_t ANG = 300, DIST = 8192;
    addmover(b, 0, 4096, 0, {.match = 3, .ang = ANG, .dist = DIST, .spread = 4, .moves = 100});
    load(b);
    const int16_t w = wallsat(4096, 0).at(0);
    const int16_t m = markerof(STAT_WALL_MOVE, 3);
    std::set<int> seen;
    for (int k = 0; k < 40; k++) {
        const int32_t x0 = wall[w].x, y0 = wall[w].y;
        DoWallMove(m);
        const int32_t dx = wall[w].x - x0, dy = wall[w].y - y0;
        int found = 99;
        for (int o = -16; o <= 15; o++) {
            const int32_t a = (ANG + o) & 2047;
            if ((sintable[(a + 512) & 2047] * DIST) >> 14 == dx && (sintable[a] * DIST) >> 14 == dy) found = o;
        }
        ASSERT_NE(found, 99) << "move " << k << " went (" << dx << ", " << dy << ")";
        seen.insert(found);
        EXPECT_EQ(sprite[m].x, wall[w].x);
    }
    EXPECT_GT(seen.size(), 4u);
}

TEST(WallMove, BothWallsOfAPortalMoveAndTakeTheirPicturesAndShades)
{
    struct Case {
        int16_t pic, prevpic;
        uint8_t shade, prevshade;
    } cases[] = {{40, 41, 12, 20}, {0, 0, 0, 0}, {0, 41, 0, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pic * 1000 + c.prevpic);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 2048, 2048);
        b.addrect(2048, 0, 4096, 2048);
        ASSERT_EQ(b.joinportals(), 1);
        for (int w = 0; w < b.numwalls(); w++) {
            b.wall(w).picnum = 5;
            b.wall(w).shade = 3;
        }
        addmover(b, 0, 2048, 0,
                 {.match = 4,
                  .ang = 1536,
                  .dist = 512,
                  .pic = c.pic,
                  .prevpic = c.prevpic,
                  .shade = c.shade,
                  .prevshade = c.prevshade});
        load(b);
        const std::vector<int16_t> at = wallsat(2048, 0);
        ASSERT_EQ(at.size(), 2u);  // one wall of each room starts at the shared point
        EXPECT_TRUE(DoWallMoveMatch(4));
        EXPECT_TRUE(wallsat(2048, 0).empty());

        std::set<int16_t> starts(at.begin(), at.end()), ends;
        for (int16_t w : at) ends.insert(PrevWall(w));
        for (int16_t w = 0; w < numwalls; w++) {
            const bool start = starts.count(w), end = ends.count(w);
            if (start) {
                EXPECT_EQ(wall[w].x, 2048) << w;
                EXPECT_EQ(wall[w].y, -512) << w;
            }
            EXPECT_EQ(wall[w].picnum, start && c.pic ? c.pic : end && c.prevpic ? c.prevpic : 5) << w;
            EXPECT_EQ(wall[w].shade, start && c.shade ? c.shade : end && c.prevshade ? c.prevshade : 3) << w;
        }
        // The portal still runs between the same two points on both sides.
        for (int16_t w = 0; w < numwalls; w++) {
            const int16_t n = wall[w].nextwall;
            if (n < 0) continue;
            EXPECT_EQ(wall[w].x, wall[wall[n].point2].x);
            EXPECT_EQ(wall[w].y, wall[wall[n].point2].y);
        }
        EXPECT_FALSE(live(markerof(STAT_WALL_MOVE, 4)));  // one move only
    }
}

TEST(WallMove, MarkerOffEveryWallMovesNothingButStillCountsDown)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    addmover(b, 0, 1000, 1000, {.match = 2, .ang = 0, .dist = 64, .moves = 2});
    load(b);
    const int16_t m = markerof(STAT_WALL_MOVE, 2);
    std::vector<int32_t> before;
    for (int16_t w = 0; w < numwalls; w++) before.push_back(wall[w].x);
    EXPECT_FALSE(DoWallMove(m));
    for (int16_t w = 0; w < numwalls; w++) EXPECT_EQ(wall[w].x, before[(size_t)w]);
    EXPECT_EQ(sprite[m].x, 1064);
    EXPECT_TRUE(DoWallMoveMatch(2));  // there was a mover of the match
    EXPECT_FALSE(live(m));
    EXPECT_FALSE(DoWallMoveMatch(2));
}

// ---------------------------------------------------------------------------------------------------------------
// Sector-object walls

// A sector-object wall whose object cannot be found is moved as an ordinary wall's point.
TEST(WallMove, ObjectWallWithoutItsObjectMovesAsAnOrdinaryWall)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    addmover(b, 0, 4096, 0, {.match = 6, .ang = 512, .dist = 200, .moves = 2});
    load(b);
    const int16_t w = wallsat(4096, 0).at(0);
    wall[w].extra |= 0x40;
    const int16_t m = markerof(STAT_WALL_MOVE, 6);
    EXPECT_TRUE(DoWallMove(m));
    EXPECT_EQ(wall[w].x, 4096);
    EXPECT_EQ(wall[w].y, 200);
    EXPECT_EQ(sprite[m].y, 200);
}

// The object's wall moves in the object's frame: along the marker's angle at set-up, into the wall's home offset,
// counting the object's walls over its sectors in order.
TEST(WallMove, ObjectWallMovesItsHomeOffsetInTheObjectsFrame)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.addrect(4096, 0, 5120, 1024);
    addmover(b, 1, 2048, 0, {.match = 6, .ang = 0, .dist = 100, .moves = 2});
    load(b);
    const int16_t m = markerof(STAT_WALL_MOVE, 6);
    ASSERT_NE(SpawnUser(m, 0, nullptr), nullptr);
    User[m]->SaveAng = 512;  // the angle it had when the object was set up; it has turned since

    auto sop = std::make_unique<SECTOR_OBJECT>();
    std::memset(sop.get(), 0, sizeof(SECTOR_OBJECT));
    sop->num_sectors = 2;
    sop->sector[0] = 0;
    sop->sector[1] = 1;
    sop->sectp[0] = &sector[0];
    sop->sectp[1] = &sector[1];
    for (int k = 0; k < MAX_SO_POINTS; k++) sop->xorig[k] = sop->yorig[k] = (int16_t)k;

    int16_t target = -1;
    for (int16_t w = sector[1].wallptr; w < sector[1].wallptr + sector[1].wallnum; w++)
        if (wall[w].x == 2048 && wall[w].y == 0) target = w;
    ASSERT_GE(target, 0);
    const int k = sector[0].wallnum + (target - sector[1].wallptr);

    int32_t dx = -1, dy = -1;
    EXPECT_TRUE(SOwallmove(sop.get(), m, target, 100, &dx, &dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 100);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(sop->xorig[i], i) << i;
        EXPECT_EQ(sop->yorig[i], i == k ? i - 100 : i) << i;
    }
    EXPECT_TRUE(sop->flags & SOBJ_UPDATE_ONCE);
    EXPECT_EQ(wall[target].y, 0);  // the object places it at its next move

    // A wall of no sector of the object, and an object that carries only sprites, change nothing.
    const int16_t outside = sector[2].wallptr;
    sop->flags = 0;
    EXPECT_FALSE(SOwallmove(sop.get(), m, outside, 100, &dx, &dy));
    sop->flags = SOBJ_SPRITE_OBJ;
    EXPECT_FALSE(SOwallmove(sop.get(), m, target, 100, &dx, &dy));
    EXPECT_EQ(sop->yorig[k], k - 100);
    EXPECT_EQ(sop->flags, SOBJ_SPRITE_OBJ);
}

// A square sector object (number 0) standing in an inner loop of a room, its pivot at (4096, 4096), with no
// track; extra adds to the map before it is loaded and set up as the level load does.
struct ObjectMap {
    fixtures::MapBuilder b;
    int room, obj;
    ObjectMap()
    {
        room = b.addrect(0, 0, 8192, 8192);
        b.addloop({{3072, 3072}, {5120, 3072}, {5120, 5120}, {3072, 5120}});
        obj = b.addrect(3072, 3072, 5120, 5120);
        b.joinportals();
        for (int w = b.sector(obj).wallptr; w < b.sector(obj).wallptr + b.sector(obj).wallnum; w++)
            b.wall(w).extra = 0x10;
        b.sector(obj).lotag = 501;
        addmarker(b, room, 3000, 3000, 0, 500, 0);
        addmarker(b, room, 5200, 5200, 0, 501, 0);
    }
    SECTOR_OBJECT *load()
    {
        EXPECT_EQ(fixtures::loadintoworld(b).result, 0);
        char msg[256] = "";
        EXPECT_TRUE(CheckLevelValues("object.map", msg, sizeof(msg))) << msg;
        ::load(b);
        TrackSetup();
        SectorSetup();
        PlaceSectorObjectsOnTracks();
        PostSetupSectorObject();
        SECTOR_OBJECT *sop = &SectorObject[0];
        EXPECT_EQ(sop->xmid, 4096);
        EXPECT_EQ(sop->ymid, 4096);
        return sop;
    }
};

// The object's wall is pushed in the object's frame: it follows the object's next moves and turns, and a push after
// a quarter turn goes along the object's own east.
TEST(WallMove, ObjectWallMovedInItsFrameStaysThroughTheObjectsMoves)
{
    ObjectMap om;
    addmover(om.b, om.obj, 5120, 3072, {.match = 30, .ang = 0, .dist = 256, .moves = 3});
    SECTOR_OBJECT *sop = om.load();
    const int16_t m = markerof(STAT_WALL_MOVE, 30);
    ASSERT_GE(m, 0);
    ASSERT_NE(User[m], nullptr);
    ASSERT_EQ(wallsat(5120, 3072).size(), 2u);  // the object's corner and the room's side of it

    // The push changes the home offset; the walls take it at the object's next move.
    EXPECT_TRUE(DoWallMoveMatch(30));
    EXPECT_TRUE(sop->flags & SOBJ_UPDATE_ONCE);
    EXPECT_EQ(wallsat(5120, 3072).size(), 2u);
    RefreshPoints(sop, 1000, 0, false);
    EXPECT_EQ(wallsat(5120 + 256 + 1000, 3072).size(), 2u);
    EXPECT_EQ(wallsat(3072 + 1000, 3072).size(), 2u);  // the other corners only moved with the object
    EXPECT_EQ(sprite[m].x, 5120 + 256 + 1000);
    EXPECT_EQ(sprite[m].y, 3072);

    // A quarter turn: the point (1280, -1024) from the pivot turns to (1024, 1280); the marker rides with it.
    sop->ang = (int16_t)((sop->ang_orig + 512) & 2047);
    RefreshPoints(sop, 0, 0, false);
    const int32_t px = 5096, py = 4096;
    ASSERT_EQ(wallsat(px + 1024, py + 1280).size(), 2u);
    EXPECT_EQ(sprite[m].x, px + 1024);
    EXPECT_EQ(sprite[m].y, py + 1280);

    // The second push goes along the object's east, which now faces south; it lasts through the next move.
    EXPECT_TRUE(DoWallMoveMatch(30));
    RefreshPoints(sop, 0, 0, false);
    EXPECT_EQ(wallsat(px + 1024, py + 1536).size(), 2u);
    EXPECT_EQ(sprite[m].x, px + 1024);
    EXPECT_EQ(sprite[m].y, py + 1536);
    RefreshPoints(sop, -500, 0, false);
    EXPECT_EQ(wallsat(px + 524, py + 1536).size(), 2u);

    EXPECT_TRUE(DoWallMoveMatch(30));
    EXPECT_FALSE(live(m));
}

// ---------------------------------------------------------------------------------------------------------------
// View points and blasts

TEST(WallMove, ViewPointsDecideWhoSeesTheMover)
{
    struct View {
        int16_t lotag;
        bool sealed;  // in the room apart, which sees nothing of the main room
    };
    struct Case {
        const char *name;
        std::vector<View> views;
        bool sees;
    } cases[] = {
        {"no view point", {}, true},
        {"one that sees", {{5, false}}, true},
        {"one that cannot see", {{5, true}}, false},
        {"one blind, one seeing", {{5, true}, {5, false}}, true},
        {"only another match's", {{6, true}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        const int room = b.addrect(0, 0, 4096, 4096);
        const int apart = b.addrect(8192, 0, 12288, 4096);
        b.addsprite(room, 1024, 1024, -1024, 4096);
        for (const View &v : c.views)
            addmarker(b, v.sealed ? apart : room, v.sealed ? 10000 : 3000, 3000, -1024, 104, v.lotag);
        load(b);
        int16_t s = -1;
        for (int16_t i = 0; i < MAXSPRITES; i++)
            if (live(i) && sprite[i].picnum == 4096) s = i;
        ASSERT_GE(s, 0);
        EXPECT_EQ(CanSeeWallMove(s, 5), c.sees);
    }
}

// A blast moves only the nearest mover within a quarter of its radius that its view points allow: alone for
// match 0, with all its match's movers otherwise.
TEST(WallMove, BlastMovesTheNearestAllowedMover)
{
    struct Pillar {
        int32_t x;       // its north-west corner, at y 2000, holds a mover
        int16_t match;   // the mover's match
        int16_t extra;   // the mover's extra
        bool blindview;  // a view point of its match that cannot see the blast
    };
    struct Case {
        const char *name;
        std::vector<Pillar> pillars;
        std::vector<bool> moved;
    } cases[] = {
        {"nearest of two", {{2600, 0, 0, false}, {2900, 0, 0, false}}, {true, false}},
        {"nearest hidden from its view point", {{2600, 9, 0, true}, {2900, 0, 0, false}}, {false, true}},
        {"nearest flagged 0x40", {{2600, 0, 0x40, false}, {2900, 0, 0, false}}, {false, true}},
        {"a match fires every mover of it",
         {{2600, 9, 0, false}, {2900, 0, 0, false}, {6000, 9, 0, false}},
         {true, false, true}},
        {"beyond a quarter of the radius", {{3200, 0, 0, false}}, {false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        const int room = b.addrect(0, 0, 8192, 8192, 0, -16384);
        for (const Pillar &p : c.pillars) b.addloop({{p.x, 2000}, {p.x + 128, 2000}, {p.x + 128, 2128}, {p.x, 2128}});
        const int apart = b.addrect(16384, 0, 20480, 4096);
        for (const Pillar &p : c.pillars) {
            addmover(b, room, p.x, 2000, {.match = p.match, .ang = 512, .dist = 64, .moves = 1, .extra = p.extra});
            if (p.blindview) addmarker(b, apart, 18000, 2000, -1024, 104, p.match);
        }
        load(b, (int16_t)room);
        InitAllPlayers();
        InitAllPlayerSprites();
        const int16_t e = SpawnSprite(STAT_MISSILE, 3121, nullptr, (int16_t)room, 2000, 2000, -1024, 0, 0);
        ASSERT_GE(e, 0);
        User[e]->Radius = 4000;  // movers up to 1000 away
        DoExpDamageTest(e);
        for (size_t i = 0; i < c.pillars.size(); i++) {
            const bool moved = wallsat(c.pillars[i].x, 2000).empty();
            EXPECT_EQ(moved, c.moved[i]) << "pillar " << i;
            if (moved) { EXPECT_EQ(wallsat(c.pillars[i].x, 2064).size(), 1u) << "pillar " << i; }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

TEST(WallMove, LevelCheckRefusesPicturesThatAreNoTile)
{
    struct Case {
        int16_t pic, prevpic;
        bool ok;
    } cases[] = {
        {0, 0, true}, {MAXTILES - 1, 1, true}, {-1, 0, false}, {0, MAXTILES, false}, {0, -300, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pic * 100000 + c.prevpic);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 4096, 4096);
        addmover(b, 0, 4096, 0, {.match = 1, .pic = c.pic, .prevpic = c.prevpic});
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        char msg[256] = "";
        EXPECT_EQ(CheckLevelValues("walls.map", msg, sizeof(msg)), c.ok) << msg;
        if (!c.ok) {
            EXPECT_NE(std::strstr(msg, "walls.map"), nullptr) << msg;
            EXPECT_NE(std::strstr(msg, "wall mover"), nullptr) << msg;
            EXPECT_NE(std::strstr(msg, "x 4096, y 0"), nullptr) << msg;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Copied sectors

struct WallLinks {
    int32_t x, y;
    int16_t point2, nextwall, nextsector;
};

std::vector<WallLinks> links()
{
    std::vector<WallLinks> v;
    for (int16_t w = 0; w < numwalls; w++)
        v.push_back({wall[w].x, wall[w].y, wall[w].point2, wall[w].nextwall, wall[w].nextsector});
    return v;
}

// Two rooms with a doorway, the east one the destination; sources apart, each of its own look.
struct CopyMap {
    fixtures::MapBuilder b;
    int west, dest;
    std::vector<int> sources;
    CopyMap(const std::vector<uint8_t> &sourceclips, uint8_t destclip)
    {
        west = b.addrect(0, 0, 2048, 2048, 0, -16384);
        dest = b.addrect(2048, 0, 4096, 2048, 0, -16384);
        int n = 0;
        for (uint8_t clip : sourceclips) {
            const int32_t x0 = 8192 + 4096 * n;
            const int s = b.addrect(x0, 0, x0 + 2048, 2048, 512 * (n + 1), -8192 - 512 * n);
            fixtures::MapSector &sec = b.sector(s);
            sec.floorpicnum = (int16_t)(100 + n);
            sec.ceilingpicnum = (int16_t)(110 + n);
            sec.floorshade = (int8_t)(4 + n);
            sec.visibility = (uint8_t)(30 + n);
            sec.lotag = (int16_t)(40 + n);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                b.wall(w).picnum = (int16_t)(200 + 10 * n + (w - sec.wallptr));
                b.wall(w).shade = (int8_t)(7 + n);
                b.wall(w).xrepeat = 16;
            }
            addmarker(b, s, x0 + 512, 512, 0, 59, 5, clip);
            b.addsprite(s, x0 + 1024, 1536, -300, (int16_t)(4096 + n));  // a sprite to carry over
            sources.push_back(s);
            n++;
        }
        addmarker(b, dest, 3072, 512, 0, 58, 5, destclip);
        b.joinportals();
        for (int w = b.sector(dest).wallptr; w < b.sector(dest).wallptr + b.sector(dest).wallnum; w++)
            b.wall(w).picnum = 9;
    }
};

int16_t spriteofpic(int16_t pic)
{
    for (int16_t i = 0; i < MAXSPRITES; i++)
        if (live(i) && sprite[i].picnum == pic) return i;
    return -1;
}

TEST(CopySector, PairsBySameMatchAndClipDistance)
{
    // Two sources of match 5: clip distances 1 and 2; the destination's is 2.
    CopyMap cm({1, 2}, 2);
    load(cm.b);
    const std::vector<WallLinks> before = links();
    const int16_t carried = spriteofpic(4097), left = spriteofpic(4096);
    ASSERT_GE(carried, 0);

    DoMatchEverything(nullptr, 5, -1);
    const sectorrec &d = sector[cm.dest];
    EXPECT_EQ(d.floorpicnum, 101);
    EXPECT_EQ(d.ceilingpicnum, 111);
    EXPECT_EQ(d.floorz, 1024);
    EXPECT_EQ(d.ceilingz, -8704);
    EXPECT_EQ(d.floorshade, 5);
    EXPECT_EQ(d.visibility, 31);
    EXPECT_EQ(d.lotag, 41);
    // The source of the other clip distance kept its sprite.
    EXPECT_EQ(sprite[left].sectnum, cm.sources[0]);
    EXPECT_EQ(sprite[carried].sectnum, cm.dest);
    // Every marker of the match is gone, paired or not.
    EXPECT_EQ(markerof(STAT_COPY_DEST, 5), -1);
    EXPECT_EQ(markerof(STAT_COPY_SOURCE, 5), -1);
    // Positions and links are never copied.
    const std::vector<WallLinks> after = links();
    for (size_t w = 0; w < before.size(); w++) {
        EXPECT_EQ(after[w].x, before[w].x) << w;
        EXPECT_EQ(after[w].y, before[w].y) << w;
        EXPECT_EQ(after[w].point2, before[w].point2) << w;
        EXPECT_EQ(after[w].nextwall, before[w].nextwall) << w;
        EXPECT_EQ(after[w].nextsector, before[w].nextsector) << w;
    }
}

TEST(CopySector, WallsSpritesAndRecordsTravel)
{
    CopyMap cm({1}, 1);
    cm.b.addsprite(cm.dest, 3500, 1500, 0, 4102);                          // loose: removed
    cm.b.addsprite(cm.dest, 3600, 1500, 0, 4103).cstat = (int16_t)0x8000;  // hidden: stays
    load(cm.b);
    const int16_t loose = spriteofpic(4102), hidden = spriteofpic(4103), carried = spriteofpic(4096);
    const int16_t kept = SpawnSprite(STAT_DEFAULT, 0, nullptr, (int16_t)cm.dest, 3700, 1500, 0, 0, 0);  // has a record
    ASSERT_GE(kept, 0);
    ASSERT_EQ(SectUser[cm.dest], nullptr);
    GetSectUser((int16_t)cm.sources[0])->Damage = 33;
    sector[cm.sources[0]].extra = 0x800;  // the level load clears it in the map

    // The doorway's two walls and the destination's own walls, in loop order from the first.
    const int16_t d0 = sector[cm.dest].wallptr, s0 = sector[cm.sources[0]].wallptr;
    std::vector<std::pair<int16_t, int16_t>> pairs;
    for (int16_t dw = d0, sw = s0;;) {
        pairs.push_back({dw, sw});
        dw = wall[dw].point2;
        sw = wall[sw].point2;
        if (dw == d0) break;
    }
    ASSERT_EQ(pairs.size(), 4u);
    int16_t door = -1, doorback = -1;
    for (auto [dw, sw] : pairs)
        if (wall[dw].nextwall >= 0) door = dw, doorback = wall[dw].nextwall;
    ASSERT_GE(door, 0);
    const int16_t doorbackpic = wall[doorback].picnum;

    CopySectorMatch(5);
    for (auto [dw, sw] : pairs) {
        EXPECT_EQ(wall[dw].picnum, wall[sw].picnum) << dw;
        EXPECT_EQ(wall[dw].shade, 7) << dw;
        EXPECT_EQ(wall[dw].xrepeat, 16) << dw;
    }
    // The source walls have no other side, so the doorway's far face keeps its picture.
    EXPECT_EQ(wall[doorback].picnum, doorbackpic);

    EXPECT_FALSE(live(loose));
    EXPECT_TRUE(live(hidden));
    EXPECT_TRUE(live(kept));
    // Shifted by the difference of the midpoints, height kept.
    EXPECT_EQ(sprite[carried].x, 8192 + 1024 - (9216 - 3072));
    EXPECT_EQ(sprite[carried].y, 1536);
    EXPECT_EQ(sprite[carried].z, -300);
    EXPECT_EQ(sprite[carried].sectnum, cm.dest);
    ASSERT_NE(SectUser[cm.dest], nullptr);
    EXPECT_EQ(SectUser[cm.dest]->Damage, 33);
    EXPECT_EQ(sector[cm.dest].extra, 0x800);
}

TEST(CopySector, OtherSidesCopyWhenBothWallsHaveOne)
{
    // Destination and source each open onto a neighbour through their first wall.
    fixtures::MapBuilder b;
    const int dest = b.addrect(0, 2048, 2048, 4096);
    b.addrect(0, 0, 2048, 2048);
    const int src = b.addrect(8192, 2048, 10240, 4096);
    const int srcnb = b.addrect(8192, 0, 10240, 2048);
    b.joinportals();
    for (int w = b.sector(srcnb).wallptr; w < b.sector(srcnb).wallptr + b.sector(srcnb).wallnum; w++) {
        b.wall(w).picnum = 77;
        b.wall(w).lotag = 12;
    }
    addmarker(b, dest, 1024, 3072, 0, 58, 8, 3);
    addmarker(b, src, 9216, 3072, 0, 59, 8, 3);
    load(b, 1);
    int16_t destdoor = -1;
    for (int16_t w = sector[dest].wallptr; w < sector[dest].wallptr + sector[dest].wallnum; w++)
        if (wall[w].nextwall >= 0) destdoor = w;
    ASSERT_GE(destdoor, 0);
    CopySectorMatch(8);
    EXPECT_EQ(wall[wall[destdoor].nextwall].picnum, 77);
    EXPECT_EQ(wall[wall[destdoor].nextwall].lotag, 12);
}

TEST(CopySector, IntoAnObjectSectorAttachesTheSprites)
{
    ObjectMap om;
    const int src = om.b.addrect(10240, 3072, 12288, 5120);
    om.b.sector(src).floorpicnum = 120;
    addmarker(om.b, om.obj, 3500, 3500, 0, 58, 40, 1);
    addmarker(om.b, src, 11000, 4000, 0, 59, 40, 1);
    om.b.addsprite(src, 11500, 4200, -512, 4096);
    SECTOR_OBJECT *sop = om.load();
    const int16_t s = spriteofpic(4096);
    ASSERT_GE(s, 0);

    CopySectorMatch(40);
    EXPECT_EQ(sector[om.obj].floorpicnum, 120);
    EXPECT_EQ(sprite[s].sectnum, om.obj);
    EXPECT_EQ(sprite[s].x, 11500 - (11264 - 4096));
    EXPECT_EQ(sprite[s].y, 4200);
    bool carried = false;
    for (int16_t n : sop->sp_num) {
        if (n < 0) break;
        carried |= n == s;
    }
    EXPECT_TRUE(carried);
    ASSERT_NE(User[s], nullptr);
    EXPECT_TRUE(User[s]->Flags & U_ON_OBJECT);

    // It rides the object's next move.
    RefreshPoints(sop, 500, 0, false);
    EXPECT_EQ(sprite[s].x, 4332 + 500);
    EXPECT_EQ(sprite[s].y, 4200);
}

// The object is placed again for each sprite it takes on: its animators run once per copied sprite.
int placings = 0;
int CountPlacing(SECTOR_OBJECT *)
{
    placings++;
    return 0;
}

TEST(CopySector, IntoAnObjectSectorPlacesTheObjectOncePerSprite)
{
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        ObjectMap om;
        const int src = om.b.addrect(10240, 3072, 12288, 5120);
        addmarker(om.b, om.obj, 3500, 3500, 0, 58, 40, 1);
        addmarker(om.b, src, 11000, 4000, 0, 59, 40, 1);
        for (int k = 0; k < n; k++) om.b.addsprite(src, 11200 + 300 * k, 4200, -512, (int16_t)(4096 + k));
        SECTOR_OBJECT *sop = om.load();
        sop->PreMoveAnimator = CountPlacing;
        placings = 0;
        CopySectorMatch(40);
        EXPECT_EQ(placings, n);
        sop->PreMoveAnimator = nullptr;
    }
    // No object of this map moves on into the next test's.
    for (SECTOR_OBJECT &so : SectorObject) so.xmid = 0x7FFFFFFF;
}

// ---------------------------------------------------------------------------------------------------------------
// The sample rooms

TEST(WallMoveRooms, PlatePushedThreeTimesPanelBlownAndRoomRedone)
{
    using namespace fixtures;
    constexpr int32_t OX = 2048, OY = 1024;
    constexpr int16_t M = 20;
    MapBuilder b;
    addwallmoverooms(b, OX, OY, M);
    const int entrance = b.addrect(0, OY, OX, OY + 2048);
    EXPECT_GE(b.joinportals(), 1);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    char msg[256] = "";
    EXPECT_TRUE(CheckLevelValues("rooms.map", msg, sizeof(msg))) << msg;
    load(b, (int16_t)entrance, 1024, OY + 1024);
    InitAllPlayers();
    InitAllPlayerSprites();

    // The rooms open onto each other but for the wall between the blast room and the plain room; the paper room
    // stands apart.
    auto opens = [](int s, int t) {
        for (int16_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++)
            if (wall[w].nextsector == t) return true;
        return false;
    };
    EXPECT_TRUE(opens(entrance, 0));
    EXPECT_TRUE(opens(0, 1));
    EXPECT_TRUE(opens(0, 2));
    EXPECT_TRUE(opens(1, 2));
    EXPECT_TRUE(opens(1, 3));
    EXPECT_FALSE(opens(2, 3));
    for (int16_t w = sector[4].wallptr; w < sector[4].wallptr + sector[4].wallnum; w++)
        EXPECT_LT(wall[w].nextsector, 0);

    // The plate: both its corners go back 256 at each firing, three times; then the movers are gone.
    ASSERT_EQ(wallsat(OX + WALLMOVE_PLATE_X0, OY + WALLMOVE_PLATE_Y).size(), 1u);
    for (int k = 1; k <= 4; k++) {
        DoMatchEverything(nullptr, M, -1);
        const int32_t y = OY + WALLMOVE_PLATE_Y - WALLMOVE_PUSH * std::min(k, (int)WALLMOVE_PUSHES);
        for (int32_t x : {WALLMOVE_PLATE_X0, WALLMOVE_PLATE_X1}) {
            const std::vector<int16_t> at = wallsat(OX + x, y);
            ASSERT_EQ(at.size(), 1u) << k;
            EXPECT_EQ(wall[at[0]].picnum, TILE_METAL_RUST);
        }
    }
    EXPECT_EQ(markerof(STAT_WALL_MOVE, M), -1);

    // The panel: a blast by it shoves it out 1024.
    const int16_t e = SpawnSprite(STAT_MISSILE, 3121, nullptr, 2, OX + 2048, OY + 3800, -2048, 0, 0);
    ASSERT_GE(e, 0);
    User[e]->Radius = 4096;
    DoExpDamageTest(e);
    for (int32_t x : {WALLMOVE_PANEL_X0, WALLMOVE_PANEL_X1})
        EXPECT_EQ(wallsat(OX + x, OY + WALLMOVE_PANEL_Y + WALLMOVE_SHOVE).size(), 1u) << x;

    // The plain room becomes the paper room, lantern and all.
    const int16_t lantern = spriteofpic(TILE_LAMP);
    ASSERT_GE(lantern, 0);
    DoMatchEverything(nullptr, (int16_t)(M + 2), -1);
    EXPECT_EQ(sector[3].floorpicnum, TILE_TATAMI);
    EXPECT_EQ(sector[3].ceilingz, -12288);
    EXPECT_EQ(wall[sector[3].wallptr].picnum, TILE_SHOJI);
    EXPECT_EQ(sprite[lantern].sectnum, 3);
    EXPECT_EQ(sprite[lantern].x, OX + 5120);

    // The game runs on over the changed rooms, and nothing fires again by itself.
    gamesim::runticks(60);
    EXPECT_EQ(sector[3].floorpicnum, TILE_TATAMI);
    for (int32_t x : {WALLMOVE_PLATE_X0, WALLMOVE_PLATE_X1})
        EXPECT_EQ(wallsat(OX + x, OY + WALLMOVE_PLATE_Y - WALLMOVE_PUSH * WALLMOVE_PUSHES).size(), 1u);
}

}  // namespace
