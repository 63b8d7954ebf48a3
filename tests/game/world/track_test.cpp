// Tracks and actors on tracks: making the tracks from point sprites and quick markers, choosing a track for an
// actor, a ninja walking a patrol, and the level check's refusals of track faults.
#include "gamesim.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"
#include "patrollevel.h"

#include "ai.h"
#include "enemyninja.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sprite.h"
#include "track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A point sprite of track n as a map holds it.
fixtures::MapSprite &point(fixtures::MapBuilder &b, int sect, int n, int32_t x, int32_t y, int16_t lotag,
                           int16_t hitag = 0, int32_t z = 0)
{
    fixtures::MapSprite &s = b.addsprite(sect, x, y, z, (int16_t)(1900 + n));
    s.lotag = lotag;
    s.hitag = hitag;
    return s;
}

// Loads the map and makes its tracks as the level load does.
void loadtracks(fixtures::MapBuilder &b)
{
    b.setstart(1000, 1000, -8192, 0, 0);
    ASSERT_TRUE(gamesim::loadlevel(b));
    TrackSetup();
}

struct Pt {
    int32_t x, y;
    int16_t tag;
};

// ---------------------------------------------------------------------------------------------------------------
// Making the tracks

TEST(TrackSetup, ChainsNearestFirstFromTheStart)
{
    struct Case {
        const char *name;
        std::vector<Pt> sprites;   // track 0's point sprites in map order
        std::vector<Pt> expected;  // the points in track order
        uint32_t kindbits;
        int16_t starthitag;
    };
    const Case cases[] = {
        {"tags do not steer the chain",
         {{9000, 1000, 701}, {3000, 1000, 752}, {1000, 1000, 700}, {6000, 1000, 776}},
         {{1000, 1000, 700}, {3000, 1000, 752}, {6000, 1000, 776}, {9000, 1000, 701}},
         0,
         0},
        {"a kind from the start's value",
         {{1000, 1000, 700}, {2000, 2000, 0}},
         {{1000, 1000, 700}, {2000, 2000, 0}},
         1u << 5,
         5},
        {"only the low five bits of the value",
         {{1000, 1000, 700}, {2000, 2000, 0}},
         {{1000, 1000, 700}, {2000, 2000, 0}},
         1u << 5,
         37},
        {"a one-point track", {{1000, 1000, 700}}, {{1000, 1000, 700}}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 16384, 16384, 0, -16384);
        for (const Pt &p : c.sprites) point(b, 0, 0, p.x, p.y, p.tag, p.tag == 700 ? c.starthitag : 0);
        loadtracks(b);
        const TrackRec &t = Track[0];
        ASSERT_NE(t.TrackPoint, nullptr);
        ASSERT_EQ(t.NumPoints, (int16_t)c.expected.size());
        for (size_t i = 0; i < c.expected.size(); i++) {
            EXPECT_EQ(t.TrackPoint[i].x, c.expected[i].x) << i;
            EXPECT_EQ(t.TrackPoint[i].y, c.expected[i].y) << i;
            EXPECT_EQ(t.TrackPoint[i].tag_low, c.expected[i].tag) << i;
        }
        EXPECT_EQ(t.ttflags, c.kindbits);
        // The array ends with a zero point after the last one.
        const TrackPointRec &z = t.TrackPoint[t.NumPoints];
        EXPECT_EQ(z.x | z.y | z.z | z.ang | z.tag_low | z.tag_high, 0);
        EXPECT_EQ(headspritestat[200], -1) << "the point sprites are gone";
        for (int n = 1; n < MAX_TRACKS; n++) EXPECT_EQ(Track[n].NumPoints, 0);
    }
}

// Two points equally far from the start: the earlier one on the status list comes first, whichever the map held
// first.
TEST(TrackSetup, EqualDistancesInListOrder)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 16384, 16384, 0, -16384);
    point(b, 0, 3, 5000, 5000, 700);
    point(b, 0, 3, 6000, 5000, 0);
    point(b, 0, 3, 5000, 6000, 0);
    b.setstart(1000, 1000, -8192, 0, 0);
    ASSERT_TRUE(gamesim::loadlevel(b));
    std::vector<int32_t> listed;  // the two ties' x in list order
    for (int16_t i = headspritestat[203]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == 0) listed.push_back(sprite[i].x * 100000 + sprite[i].y);
    ASSERT_EQ(listed.size(), 2u);
    TrackSetup();
    ASSERT_EQ(Track[3].NumPoints, 3);
    EXPECT_EQ(Track[3].TrackPoint[1].x * 100000 + Track[3].TrackPoint[1].y, listed[0]);
    EXPECT_EQ(Track[3].TrackPoint[2].x * 100000 + Track[3].TrackPoint[2].y, listed[1]);
}

TEST(TrackSetup, MissingStartIsDeletedAndItsNumberGoesToAQuickTrack)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 16384, 16384, 0, -16384);
    point(b, 0, 0, 1000, 1000, 700);
    point(b, 0, 0, 2000, 1000, 701);
    point(b, 0, 1, 3000, 3000, 752);  // no start: warned and dropped
    point(b, 0, 1, 4000, 3000, 701);
    fixtures::MapSprite &q = b.addsprite(0, 8000, 8000, 0, 2309);  // a quick jump marker
    q.ang = 512;
    q.hitag = 300;
    loadtracks(b);
    EXPECT_EQ(headspritestat[201], -1);
    ASSERT_EQ(Track[1].NumPoints, 3) << "the quick track took the emptied number";
    EXPECT_EQ(Track[1].ttflags, 1u << 2);
    EXPECT_EQ(Track[1].TrackPoint[1].tag_low, 801);
    EXPECT_EQ(Track[1].TrackPoint[1].tag_high, 300);
    EXPECT_EQ(Track[2].NumPoints, 0);
}

// Quick markers after tracks 0 to 3: their tracks are 4 and 5, laid out along the marker's angle.
TEST(TrackSetup, QuickTracksTakeTheNextFreeNumbers)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 16384, 16384, 0, -16384);
    for (int n = 0; n < 4; n++) {
        point(b, 0, n, 1000 + 2000 * n, 1000, 700);
        point(b, 0, n, 1000 + 2000 * n, 2000, 701);
    }
    fixtures::MapSprite &j1 = b.addsprite(0, 6000, 6000, -256, 2309);
    j1.ang = 0;
    fixtures::MapSprite &j2 = b.addsprite(0, 9000, 6000, -256, 2309);
    j2.ang = 512;
    loadtracks(b);
    for (int n = 0; n < 4; n++) EXPECT_EQ(Track[n].NumPoints, 2) << n;
    ASSERT_EQ(Track[4].NumPoints, 3);
    ASSERT_EQ(Track[5].NumPoints, 3);
    EXPECT_EQ(Track[6].NumPoints, 0);
    // Which marker got which number follows the status list; find each by its start.
    for (int n : {4, 5}) {
        const TrackPointRec *p = Track[n].TrackPoint;
        SCOPED_TRACE(n);
        EXPECT_EQ(Track[n].ttflags, 1u << 2);
        EXPECT_EQ(p[0].tag_low, 700);
        EXPECT_EQ(p[1].tag_low, 801);
        EXPECT_EQ(p[2].tag_low, 701);
        EXPECT_EQ(p[0].tag_high | p[2].tag_high, 0);
        EXPECT_EQ(p[0].z, -256);
        if (p[0].x == 6000) {  // facing +x
            EXPECT_EQ(p[1].x, 6064);
            EXPECT_EQ(p[1].y, 6000);
            EXPECT_EQ(p[2].x, 8048);
        } else {  // facing +y
            EXPECT_EQ(p[0].x, 9000);
            EXPECT_EQ(p[1].y, 6064);
            EXPECT_EQ(p[2].y, 8048);
            EXPECT_EQ(p[2].x, 9000);
        }
    }
    EXPECT_EQ(headspritestat[501], -1) << "the markers are used up";
}

// The other quick shapes: scan (back 64, forward 64), ladder (back 256 from the climb marker's partner, forward
// 512) and exit (no middle, forward 1024), each with its kind.
TEST(TrackSetup, QuickScanLadderAndExitShapes)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 16384, 16384, 0, -16384);
    b.addsprite(0, 2000, 2000, 0, 2312).ang = 0;  // scan
    b.addsprite(0, 6000, 2000, 0, 2313).ang = 0;  // exit
    fixtures::MapSprite &ladder = b.addsprite(0, 4000, 8000, 0, 2307);
    ladder.hitag = 30;
    ladder.ang = 1024;  // the partner stands 384 toward -x and looks toward +x
    loadtracks(b);
    const TrackRec *scan = nullptr, *exit = nullptr, *climb = nullptr;
    for (const TrackRec &t : Track) {
        if (t.ttflags == 1u << 12) scan = &t;
        if (t.ttflags == 1u << 10) exit = &t;
        if (t.ttflags == 1u << 5) climb = &t;
    }
    ASSERT_TRUE(scan && exit && climb);
    ASSERT_EQ(scan->NumPoints, 3);
    EXPECT_EQ(scan->TrackPoint[0].x, 1936);
    EXPECT_EQ(scan->TrackPoint[1].tag_low, 804);
    EXPECT_EQ(scan->TrackPoint[2].x, 2064);
    ASSERT_EQ(exit->NumPoints, 2);
    EXPECT_EQ(exit->TrackPoint[0].x, 6000);
    EXPECT_EQ(exit->TrackPoint[0].tag_low, 700);
    EXPECT_EQ(exit->TrackPoint[1].x, 7024);
    EXPECT_EQ(exit->TrackPoint[1].tag_low, 701);
    ASSERT_EQ(climb->NumPoints, 3);
    EXPECT_EQ(climb->TrackPoint[1].x, 4000 - 384);
    EXPECT_EQ(climb->TrackPoint[1].tag_low, 792);
    EXPECT_EQ(climb->TrackPoint[0].x, 4000 - 384 - 256);
    EXPECT_EQ(climb->TrackPoint[2].x, 4000 - 384 + 512);
    EXPECT_EQ(climb->TrackPoint[2].y, 8000);
}

TEST(TrackSetup, StepsWrapAndTheNextLevelFreesTheOldTracks)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 16384, 16384, 0, -16384);
    point(b, 0, 0, 1000, 1000, 700);
    point(b, 0, 2, 1000, 3000, 700);
    point(b, 0, 2, 1000, 4000, 0);
    point(b, 0, 2, 1000, 5000, 701);
    loadtracks(b);
    SECTOR_OBJECT so{};
    so.track = 0, so.point = 0, so.dir = 1;
    for (int k = 0; k < 3; k++) {
        NextTrackPoint(&so);
        EXPECT_EQ(so.point, 0) << "a one-point track always gives point 0";
    }
    so.track = 2, so.point = 2, so.dir = 1;
    NextTrackPoint(&so);
    EXPECT_EQ(so.point, 0);
    so.dir = -1;
    NextTrackPoint(&so);
    EXPECT_EQ(so.point, 2);

    // A second set-up (the next level) starts from a clean table.
    Track[2].flags = TF_TRACK_OCCUPIED;
    TrackSetup();
    for (const TrackRec &t : Track) {
        EXPECT_EQ(t.NumPoints, 0);
        EXPECT_EQ(t.flags, 0);
        EXPECT_EQ(t.ttflags, 0u);
    }
    FreeAllTracks();
    for (const TrackRec &t : Track) EXPECT_EQ(t.TrackPoint, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Actors and tracks

// A room with the player in its corner and a ninja at (4000, 4000) on the floor; pictures 32 x 64.
struct Field {
    int16_t ninja = -1;
    PlayerRec *pp = nullptr;
    void load(fixtures::MapBuilder &b, int16_t lotag = 0, int16_t ang = 0, int32_t x = 4000, int32_t y = 4000)
    {
        b.addsprite(0, x, y, 0, 4096).lotag = lotag;
        b.sprite(b.numsprites() - 1).ang = ang;
        b.setstart(1000, 1000, -8192, 0, 0);
        gNet = NetRulesRec{};
        ASSERT_TRUE(gamesim::loadlevel(b));
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        ASSERT_GE(pp->PlayerSprite, 0);
        for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) ninja = i;
        ASSERT_GE(ninja, 0);
        TrackSetup();
        PlaceActorsOnTracks();
    }
};

TEST(ActorFindTrack, DistanceHeightGroupsAndSight)
{
    struct Case {
        const char *name;
        int32_t dx;  // the track's start from the ninja along x
        int32_t z;   // the start's height (the ninja stands at 0)
        uint32_t mask;
        bool noclimb;  // the actor kind lacks its climb group
        bool found;
    };
    const Case cases[] = {
        {"14999 away", 14999, 0, 1u << 9, false, true},
        {"exactly 15000 is never chosen", 15000, 0, 1u << 9, false, false},
        {"4096 higher", 2000, -4096, 1u << 9, false, true},
        {"4097 higher", 2000, -4097, 1u << 9, false, false},
        {"ladder with a climb group", 2000, 0, 1u << 5, false, true},
        {"ladder without a climb group", 2000, 0, 1u << 5, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 40000, 8192, 0, -32768);
        const int16_t kind = c.mask == (1u << 5) ? 5 : 9;
        point(b, 0, 0, 4000 + c.dx, 4000, 700, kind, c.z);
        point(b, 0, 0, 4000 + c.dx + 3000, 4000, 701, 0, c.z);
        Field f;
        f.load(b);
        UserRec *u = User[f.ninja];
        ActionSetRec noclimb = *u->ActorActionSet;
        noclimb.Climb = nullptr;
        if (c.noclimb) u->ActorActionSet = &noclimb;
        int16_t pt = -7, dir = -7;
        const int16_t t = ActorFindTrack(f.ninja, 0, c.mask, &pt, &dir);
        EXPECT_EQ(t, c.found ? 0 : -1);
        if (c.found) {
            EXPECT_EQ(pt, 0);
            EXPECT_EQ(dir, 1);
        }
        // A taken track is passed over.
        Track[0].flags |= TF_TRACK_OCCUPIED;
        EXPECT_EQ(ActorFindTrack(f.ninja, 0, c.mask, &pt, &dir), -1);
        Track[0].flags = 0;
    }
}

// The missing group refuses at once, although a later track of another kind in the mask would do; and a point
// outside every sector is never taken.
TEST(ActorFindTrack, MissingGroupStopsTheSearchAndPointsOutsideTheMapAreRefused)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 40000, 8192, 0, -32768);
    point(b, 0, 0, 6000, 4000, 700, 5);  // ladder kind
    point(b, 0, 0, 6000, 6000, 701);
    Field f;
    f.load(b);
    UserRec *u = User[f.ninja];
    ActionSetRec noclimb = *u->ActorActionSet;
    noclimb.Climb = nullptr;
    u->ActorActionSet = &noclimb;
    int16_t pt = 0, dir = 0;
    EXPECT_EQ(ActorFindTrack(f.ninja, 0, 32, &pt, &dir), -1);
    u->ActorActionSet = &NinjaActionSet;
    EXPECT_EQ(ActorFindTrack(f.ninja, 0, 32, &pt, &dir), 0);

    // Move the start outside the room: no sector holds it.
    Track[0].TrackPoint[0].y = -3000;
    Track[0].TrackPoint[0].x = 5000;
    EXPECT_EQ(ActorFindTrack(f.ninja, 0, 32, &pt, &dir), -1);
}

TEST(PlaceActorsOnTracks, DirectionByAngleAndTheNextPoint)
{
    struct Case {
        int16_t ang;
        int16_t dir;
        int16_t point;
    };
    // Points at x 2000, 5000, 8000 (y 4000); the ninja at x 4000 is nearest to point 1.
    for (const Case &c : {Case{512, 1, 2}, Case{513, -1, 0}, Case{1535, -1, 0}, Case{1536, 1, 2}, Case{0, 1, 2}}) {
        SCOPED_TRACE(c.ang);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 40000, 8192, 0, -32768);
        point(b, 0, 7, 2000, 4000, 700);
        point(b, 0, 7, 5000, 4000, 0);
        point(b, 0, 7, 8000, 4000, 701);
        Field f;
        f.load(b, 30007, c.ang);
        const UserRec *u = User[f.ninja];
        EXPECT_EQ(u->Track, 7);
        EXPECT_EQ(u->TrackDir, c.dir);
        EXPECT_EQ(u->Point, c.point);
        EXPECT_EQ(u->VelRate, 6);
        EXPECT_EQ(u->TrackVel, sprite[f.ninja].xvel * 256);
        EXPECT_EQ(sprite[f.ninja].ang, c.dir == 1 ? 0 : 1024);
        EXPECT_EQ(Track[7].flags & TF_TRACK_OCCUPIED, 0) << "a patrol is not taken: other actors may pick it";
    }
}

// A ninja walking a line patrol: it sits at 776, stands frozen at 799 until the player comes within 2000 (who
// becomes its target), turns back at 752, and loops (the track has no kind, so the ends do nothing). A patrol the map
// gives it is never marked taken.
TEST(ActorFollowTrack, PatrolReachesEveryPointAndActsOnItsTags)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 40000, 8192, 0, -32768);
    const int32_t xs[5] = {2000, 5000, 8000, 11000, 14000};
    const int16_t tags[5] = {700, 776, 799, 752, 701};
    const int16_t values[5] = {0, 1, 2000, 0, 0};
    for (int k = 0; k < 5; k++) point(b, 0, 4, xs[k], 4000, tags[k], values[k]);
    Field f;
    f.load(b, 30004, 0, 2300, 4000);
    const int16_t s = f.ninja;
    UserRec *u = User[s];
    ASSERT_EQ(u->Track, 4);
    u->Flags |= U_ACTIVE;
    u->ActiveRange = 100000;
    u->Target = nullptr;

    std::vector<int16_t> reached;
    bool sat = false, froze = false, reversed = false;
    int32_t frozenx = 0, frozenfor = 0;
    for (int t = 0; t < 2000 && User[s]; t++) {
        const int16_t before = u->Point;
        const bool waiting = u->Flags & U_TRACK_WAIT_PLAYER;
        gamesim::tick();
        ASSERT_EQ(User[s], u);
        EXPECT_EQ(Track[4].flags & TF_TRACK_OCCUPIED, 0) << "tick " << t;
        if (u->Point != before) reached.push_back(before);
        if (u->Rot == NinjaActionSet.Sit && u->WaitTics > 0) sat = true;
        if (u->Flags & U_TRACK_WAIT_PLAYER) {
            if (!waiting) frozenx = sprite[s].x, frozenfor = 0;
            froze = true;
            EXPECT_EQ(sprite[s].x, frozenx) << "it stands while it waits, tick " << t;
            if (++frozenfor == 30) {
                // The player 2500 away is not near enough; within 2000 he is, and becomes the target at once.
                // (Enemies think every other tick.)
                f.pp->PosX = sprite[s].x + 2500, f.pp->PosY = sprite[s].y;
                gamesim::runticks(2);
                EXPECT_TRUE(u->Flags & U_TRACK_WAIT_PLAYER);
                f.pp->PosX = sprite[s].x + 1900;
                u->Target = nullptr;
                gamesim::runticks(2);
                EXPECT_FALSE(u->Flags & U_TRACK_WAIT_PLAYER);
                EXPECT_EQ(u->Target, &sprite[f.pp->PlayerSprite]) << "the player who came near is the target";
                f.pp->PosX = 1000, f.pp->PosY = 1000;
            }
        }
        if (u->TrackDir == -1) reversed = true;
        if (reversed && reached.size() >= 5) break;
    }
    // Heading for point 1 first (the nearest is 0), then 2 and 3, where it turns back to 2 and 1.
    const std::vector<int16_t> expect = {1, 2, 3, 2, 1};
    EXPECT_EQ(reached, expect);
    EXPECT_TRUE(sat) << "776 sits";
    EXPECT_TRUE(froze) << "799 waits";
    EXPECT_TRUE(reversed) << "752 turns it round";

    ActorLeaveTrack(s);
    EXPECT_EQ(u->Track, -1);
    EXPECT_EQ(Track[4].flags & TF_TRACK_OCCUPIED, 0);
}

// Following heights: the z speed reaches the next point's height with it (64-bit squares over long runs) and is
// 0 for a point straight above.
TEST(ActorFollowTrack, HeightFollowingZSpeed)
{
    struct Case {
        int32_t nx, ny, nz;  // the point after the one reached
    };
    for (const Case &c :
         {Case{60000, 60000, -20000}, Case{4100, 4000, -8000}, Case{4000, 4000, -8000}, Case{9000, 4000, 3000}}) {
        SCOPED_TRACE(c.nx);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 65000, 65000, 0, -32768);
        point(b, 0, 1, 1000, 4000, 700);
        point(b, 0, 1, 4100, 4000, 0);
        point(b, 0, 1, 8000, 4000, 0);
        Field f;
        f.load(b, 0, 0, 4000, 4000);
        const int16_t s = f.ninja;
        UserRec *u = User[s];
        TrackPointRec &next = Track[1].TrackPoint[2];
        next.x = c.nx, next.y = c.ny, next.z = c.nz;
        u->Track = 1, u->Point = 1, u->TrackDir = 1;
        u->Flags |= U_TRACK_ZDIFF;
        sprite[s].x = 4100, sprite[s].y = 4000;
        sprite[s].xvel = 200;
        ActorFollowTrack(s, 6);
        const double run = std::sqrt((double)(c.nx - 4100) * (c.nx - 4100) + (double)(c.ny - 4000) * (c.ny - 4000));
        const int32_t expect = run < 1 ? 0 : (int32_t)std::trunc(-(200.0 * (sprite[s].z - c.nz)) / std::floor(run));
        EXPECT_NEAR(sprite[s].zvel, expect, 1);
        EXPECT_EQ(u->Point, 2);
    }
}

// A blocked move takes a walking actor off its track, but not a jumping one.
TEST(ActorFollowTrack, BlockedMoveLeavesUnlessJumping)
{
    for (bool jumping : {false, true}) {
        SCOPED_TRACE(jumping);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 5000, 8192, 0, -32768);
        point(b, 0, 0, 4000, 4000, 700);
        point(b, 0, 0, 9000, 4000, 701);  // beyond the wall at x 5000
        Field f;
        f.load(b, 30000, 0, 4700, 4000);
        const int16_t s = f.ninja;
        UserRec *u = User[s];
        ASSERT_EQ(u->Track, 0);
        ASSERT_EQ(u->Point, 1);
        if (jumping) u->Flags |= U_JUMPING;
        for (int k = 0; k < 40 && u->Track >= 0; k++) ActorFollowTrack(s, 6);
        EXPECT_EQ(u->Track, jumping ? 0 : -1);
        EXPECT_EQ(Track[0].flags & TF_TRACK_OCCUPIED, 0) << "a patrol the map gives is never marked taken";
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

TEST(TrackLevelCheck, RefusesTrackFaults)
{
    struct Case {
        const char *name;
        void (*build)(fixtures::MapBuilder &b);
        const char *says;  // empty: accepted
    };
    const Case cases[] = {
        {"a sound patrol",
         [](fixtures::MapBuilder &b) {
             point(b, 0, 0, 1000, 1000, 700, 9);
             point(b, 0, 0, 2000, 1000, 755, 31);
             b.addsprite(0, 3000, 3000, 0, 4096).lotag = 30000;
             for (int k = 0; k < 2; k++) b.addsprite(0, 4000, 4000 + 100 * k, 0, 2309);
         },
         ""},
        {"501 points on one track",
         [](fixtures::MapBuilder &b) {
             point(b, 0, 6, 100, 100, 700);
             for (int k = 0; k < 500; k++) point(b, 0, 6, 200 + 30 * (k % 100), 200 + 30 * (k / 100), 0);
         },
         "more than 500 point sprites on one track"},
        {"500 points on one track",
         [](fixtures::MapBuilder &b) {
             point(b, 0, 6, 100, 100, 700);
             for (int k = 0; k < 499; k++) point(b, 0, 6, 200 + 30 * (k % 100), 200 + 30 * (k / 100), 0);
         },
         ""},
        {"99 tracks and two quick markers",
         [](fixtures::MapBuilder &b) {
             for (int n = 0; n < 99; n++) point(b, 0, n, 100 + 60 * n, 100, 700);
             b.addsprite(0, 4000, 4000, 0, 2309);
             fixtures::MapSprite &l = b.addsprite(0, 5000, 5000, 0, 2307);
             l.hitag = 30;
         },
         "quick track marker needs track 101"},
        {"98 tracks and two quick markers",
         [](fixtures::MapBuilder &b) {
             for (int n = 0; n < 98; n++) point(b, 0, n, 100 + 60 * n, 100, 700);
             b.addsprite(0, 4000, 4000, 0, 2309);
             b.addsprite(0, 4000, 5000, 0, 2316);
         },
         ""},
        {"picture 2000", [](fixtures::MapBuilder &b) { b.addsprite(0, 4000, 4000, 0, 2000).lotag = 700; },
         "picture 2000 belongs to no track"},
        {"an actor on a track without points",
         [](fixtures::MapBuilder &b) {
             point(b, 0, 3, 1000, 1000, 752);  // no start: the track ends up empty
             b.addsprite(0, 3000, 3000, 0, 4096).lotag = 30003;
         },
         "actor placed on track 3, which has no points"},
        {"a speed shift of 32",
         [](fixtures::MapBuilder &b) {
             point(b, 0, 0, 1000, 1000, 700);
             point(b, 0, 0, 2000, 1000, 755, 32);
         },
         "tag 755 speed shift 32 is outside 0..31"},
        {"a negative speed shift",
         [](fixtures::MapBuilder &b) {
             point(b, 0, 0, 1000, 1000, 700);
             point(b, 0, 0, 2000, 1000, 755, -1);
         },
         "tag 755 speed shift -1 is outside 0..31"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 16384, 16384, 0, -16384);
        c.build(b);
        b.setstart(1000, 1000, -8192, 0, 0);
        ASSERT_GE(fixtures::loadintoworld(b).result, 0);
        char msg[256];
        const bool ok = CheckLevelValues("patrolx.map", msg, sizeof(msg));
        if (!*c.says) {
            EXPECT_TRUE(ok) << msg;
            continue;
        }
        EXPECT_FALSE(ok);
        const std::string m = msg;
        EXPECT_NE(m.find("Map patrolx.map"), std::string::npos) << m;
        EXPECT_NE(m.find(c.says), std::string::npos) << m;
        EXPECT_TRUE(m.find("sprite ") != std::string::npos || m.find("track ") != std::string::npos) << m;
    }
}

// The point-tag table: in tag order, and the two columns as the mechanics read them.
TEST(TrackTags, TableColumns)
{
    for (size_t i = 1; i < TrackTagCount; i++) EXPECT_LT(TrackTagTable[i - 1].tag, TrackTagTable[i].tag);
    struct Case {
        int16_t tag;
        uint8_t who;
    };
    for (const Case &c : {Case{700, TRACK_TAG_SOBJ | TRACK_TAG_ACTOR}, Case{703, TRACK_TAG_SOBJ},
                          Case{729, TRACK_TAG_SOBJ}, Case{752, TRACK_TAG_ACTOR}, Case{799, TRACK_TAG_ACTOR},
                          Case{808, TRACK_TAG_ACTOR}, Case{809, 0}, Case{708, 0}, Case{790, 0}})
        EXPECT_EQ(TrackTagUsers(c.tag), c.who) << c.tag;
}

}  // namespace

namespace {

// The sample patrol level: the ninja walks its points in order, sits at the far corner, opens the store room's
// door at the operate point (the door's ceiling rises), and stands waiting at the 799 point while the player is
// far away.
TEST(PatrolLevel, TheNinjaWalksThePatrolAndOpensTheDoor)
{
    fixtures::MapBuilder b = fixtures::patrolmap();
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(b));
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    TrackSetup();
    PlaceActorsOnTracks();
    int16_t s = -1;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) s = i;
    ASSERT_GE(s, 0);
    UserRec *u = User[s];
    ASSERT_EQ(u->Track, 0);
    EXPECT_EQ(Track[0].NumPoints, (int16_t)(sizeof(fixtures::PatrolPoints) / sizeof(fixtures::PatrolPoints[0])));
    for (int16_t k = 0; k < Track[0].NumPoints; k++) {
        EXPECT_EQ(Track[0].TrackPoint[k].x, fixtures::PatrolPoints[k].x) << k;
        EXPECT_EQ(Track[0].TrackPoint[k].y, fixtures::PatrolPoints[k].y) << k;
    }
    EXPECT_EQ(Track[0].ttflags, 0u) << "a looping patrol has no kind";
    // The quick jump and the ladder made their tracks after it.
    EXPECT_EQ(Track[1].ttflags | Track[2].ttflags, (1u << 2) | (1u << 5));
    u->ActiveRange = 100000;

    const int32_t doorceiling = sector[fixtures::PATROL_DOOR].ceilingz;
    bool opened = false, sat = false;
    std::vector<int16_t> reached;
    for (int t = 0; t < 3000 && !(u->Flags & U_TRACK_WAIT_PLAYER); t++) {
        const int16_t before = u->Point;
        gamesim::tick();
        ASSERT_EQ(User[s], u);
        ASSERT_EQ(u->Track, 0) << "tick " << t;
        if (u->Point != before) reached.push_back(before);
        if (sector[fixtures::PATROL_DOOR].ceilingz < doorceiling - 4096) opened = true;
        if (u->Rot == NinjaActionSet.Sit) sat = true;
    }
    const std::vector<int16_t> expect = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(reached, expect);
    EXPECT_TRUE(sat);
    EXPECT_TRUE(opened) << "the operate point opens the door";
    EXPECT_TRUE(u->Flags & U_TRACK_WAIT_PLAYER) << "it waits at the 799 point";
}

}  // namespace

namespace {

// The ladder of the patrol level: a ninja put on the climb marker's quick track walks to the 792 point, stands
// before the ladder facing it, climbs (centred, rising) and jumps off the top onto the ledge, leaving the track.
TEST(PatrolLevel, TheNinjaClimbsTheLadderOntoTheLedge)
{
    fixtures::MapBuilder b = fixtures::patrolmap();
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(b));
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    TrackSetup();
    PlaceActorsOnTracks();
    int16_t s = -1;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) s = i;
    ASSERT_GE(s, 0);
    UserRec *u = User[s];
    u->ActiveRange = 100000;
    int16_t ladder = -1;
    for (int16_t t = 0; t < MAX_TRACKS; t++)
        if (Track[t].ttflags == 1u << 5) ladder = t;
    ASSERT_GE(ladder, 0);
    ActorLeaveTrack(s);
    const TrackPointRec &start = Track[ladder].TrackPoint[0];
    sprite[s].x = start.x, sprite[s].y = start.y;
    u->Track = ladder, u->Point = 1, u->TrackDir = 1;
    Track[ladder].flags |= TF_TRACK_OCCUPIED;

    bool climbed = false, centred = false;
    int32_t highest = sprite[s].z;
    for (int t = 0; t < 600 && User[s] == u; t++) {
        gamesim::tick();
        if (u->Flags & U_CLIMBING) {
            climbed = true;
            centred = centred || (sprite[s].cstat & 0x80);
            EXPECT_EQ(sprite[s].ang, 1024) << "it faces the ladder";
            EXPECT_EQ(u->ClimbZ, sector[fixtures::PATROL_LEDGE].floorz);
        }
        highest = std::min(highest, sprite[s].z);
        if (climbed && u->Track < 0 && !(u->Flags & (U_JUMPING | U_FALLING))) break;
    }
    ASSERT_EQ(User[s], u);
    EXPECT_TRUE(climbed);
    EXPECT_TRUE(centred);
    EXPECT_LE(highest, sector[fixtures::PATROL_LEDGE].floorz) << "it rose to the ledge's floor";
    EXPECT_EQ(sprite[s].z, sector[fixtures::PATROL_LEDGE].floorz) << "it stands on the ledge";
    EXPECT_EQ(u->Track, -1);
    EXPECT_EQ(Track[ladder].flags & TF_TRACK_OCCUPIED, 0);
    EXPECT_FALSE(sprite[s].cstat & 0x80);
    EXPECT_EQ(sprite[s].sectnum, fixtures::PATROL_LEDGE) << "x " << sprite[s].x << " z " << sprite[s].z;
}

}  // namespace

namespace {

// Gap jumps on a patrol: 797 jumps when the actor travels forwards, 798 when it travels backwards, each at the
// point's value (384 when 0); the actor stays on its track and its action is unchanged.
TEST(ActorTrackDecide, GapJumpsOnlyInTheirDirection)
{
    struct Case {
        int16_t tag, value, dir;
        bool jumps;
        int16_t speed;
    };
    const Case cases[] = {
        {797, 0, 1, true, -384},  {797, 500, 1, true, -500},  {797, 500, -1, false, 0},
        {798, 0, -1, true, -384}, {798, 250, -1, true, -250}, {798, 250, 1, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " value " << c.value << " dir " << c.dir);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 40000, 8192, 0, -32768);
        point(b, 0, 0, 1000, 4000, 700);
        point(b, 0, 0, 5000, 4000, c.tag, c.value);
        point(b, 0, 0, 9000, 4000, 701);
        Field f;
        f.load(b, 30000, 0, 4900, 4000);
        const int16_t s = f.ninja;
        UserRec *u = User[s];
        ASSERT_EQ(u->Track, 0);
        u->TrackDir = c.dir;
        u->jump_speed = 0;
        const ANIMATOR before = u->ActorActionFunc;
        EXPECT_TRUE(ActorTrackDecide(&Track[0].TrackPoint[1], s));
        EXPECT_EQ(u->Track, 0) << "it stays on its patrol";
        EXPECT_EQ((u->Flags & U_JUMPING) != 0, c.jumps);
        if (c.jumps) { EXPECT_EQ(u->jump_speed, c.speed); }
        EXPECT_EQ(u->ActorActionFunc, before);
    }
}

// A ninja patrolling across a pit jumps it at the gap point and walks on along its track on the far side.
TEST(ActorFollowTrack, APatrolJumpsTheGapAndWalksOn)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 6000, 8192, 0, -32768);
    b.addrect(6000, 0, 6600, 8192, 65536, -32768);  // the pit
    b.addrect(6600, 0, 20000, 8192, 0, -32768);
    b.joinportals();
    point(b, 0, 0, 1000, 4000, 700);
    point(b, 0, 0, 5800, 4000, 797, 400);
    point(b, 2, 0, 12000, 4000, 0);
    point(b, 2, 0, 16000, 4000, 701);
    Field f;
    f.load(b, 30000, 0, 3000, 4000);
    const int16_t s = f.ninja;
    UserRec *u = User[s];
    ASSERT_EQ(u->Track, 0);
    u->Flags |= U_ACTIVE;
    u->ActiveRange = 100000;
    bool jumped = false;
    int32_t farthest = 0;
    for (int t = 0; t < 600 && User[s] == u && u->Track == 0; t++) {
        gamesim::tick();
        jumped |= (u->Flags & U_JUMPING) != 0;
        farthest = std::max(farthest, sprite[s].x);
        ASSERT_LT(sprite[s].z, 32768) << "it fell into the pit, tick " << t;
        if (u->Point == 3) break;
    }
    EXPECT_TRUE(jumped);
    EXPECT_GT(farthest, 6600) << "it crossed the pit";
    EXPECT_EQ(u->Track, 0) << "and walks on along its patrol";
    EXPECT_EQ(u->Point, 3);
}

// Leap points: with value 0 the jump clears the floor behind the wall ahead (a step 16384 up needs -700); a wall
// with nothing behind it gives no jump; a value sets the speed. Every leap takes the actor off its track.
TEST(ActorTrackDecide, LeapSpeedFromTheFloorBehindTheWall)
{
    struct Case {
        const char *name;
        bool solid;  // the wall ahead has no sector behind it
        int16_t value;
        bool jumps;
        int16_t speed;
    };
    const Case cases[] = {
        {"step up 16384", false, 0, true, -700},
        {"solid wall", true, 0, false, 0},
        {"set speed", false, 300, true, -300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 4096, 8192, 0, -32768);
        if (!c.solid) {
            b.addrect(4096, 0, 8192, 8192, -16384, -32768);
            b.joinportals();
        }
        point(b, 0, 0, 1000, 4000, 700, 2);
        point(b, 0, 0, 3800, 4000, 801, c.value);
        Field f;
        f.load(b, 30000, 0, 3700, 4000);
        const int16_t s = f.ninja;
        UserRec *u = User[s];
        ASSERT_EQ(u->Track, 0);
        u->jump_speed = 0;
        EXPECT_FALSE(ActorTrackDecide(&Track[0].TrackPoint[1], s));
        EXPECT_EQ(u->Track, -1);
        EXPECT_EQ(Track[0].flags & TF_TRACK_OCCUPIED, 0);
        EXPECT_EQ((u->Flags & U_JUMPING) != 0, c.jumps);
        if (c.jumps) {
            EXPECT_EQ(u->jump_speed, c.speed);
            EXPECT_EQ(u->ActorActionFunc, &DoActorMoveJump);
        }
    }
}

}  // namespace
