// Sector-object motion on hand-filled objects: following a track, the point tags, turning, bobbing, following the
// points' heights and sinking.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "track.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// The match fan-out is watched, not run: the tests count what the track points fire.
static std::vector<int> Fired;
// With the linker's symbol wrapping, calls to DoMatchEverything(PlayerRec *, int16_t, int16_t)
// land here. The text after __wrap_ is the mangled signature: 17 is the length of the function
// name, P9PlayerRec the pointer and ss the two shorts. extern "C" keeps the name from being
// mangled a second time, so a change to that signature has to be repeated here.
extern "C" void __wrap__Z17DoMatchEverythingP9PlayerRecss(PlayerRec *, int16_t match, int16_t)
{
    Fired.push_back(match);
}

namespace {

// One track point in short form: maketrack copies tag into tag_low, which selects the action, and
// value into tag_high, its argument.
struct Pt {
    int32_t x, y, z;
    int16_t tag, value;
};

// Track 0 holds the points as the track set-up leaves them: count + 1 entries, the last one zeroed.
void maketrack(const std::vector<Pt> &pts)
{
    // Free the old tracks first, because the pointer in Track[0] is about to be overwritten.
    FreeAllTracks();
    TrackRec &t = Track[0];
    // calloc supplies the zeroed end entry by itself: four points give five entries, with
    // NumPoints still 4. Ownership passes to the track table, which ~World releases through
    // FreeAllTracks.
    t.TrackPoint = static_cast<TrackPointRec *>(std::calloc(pts.size() + 1, sizeof(TrackPointRec)));
    for (size_t i = 0; i < pts.size(); i++) {
        TrackPointRec &p = t.TrackPoint[i];
        p.x = pts[i].x, p.y = pts[i].y, p.z = pts[i].z;
        p.tag_low = pts[i].tag, p.tag_high = pts[i].value;
    }
    t.NumPoints = (int16_t)pts.size();
}

// A room with two floor sectors inside a hole that form object 0 (its centre sector the first, its pivot on the
// track's first point), set up as a level load does. The track is then laid by hand and the object starts on
// point 0 heading for point 1.
struct World {
    int room = -1, a = -1, b = -1;
    SECTOR_OBJECT *so = nullptr;

    // Needs at least two points, since the pivot goes on pts[0] and the first leg is measured to
    // pts[1]. The extra hook runs while the map is still being built, before the load. Every World
    // uses the global SectorObject[0] and Track[0], so once a second one is built, the first must
    // no longer be used.
    explicit World(const std::vector<Pt> &pts, int32_t speed = 2048,
                   const std::function<void(fixtures::MapBuilder &)> &extra = {})
    {
        fixtures::MapBuilder mb;
        room = mb.addrect(-16384, -16384, 16384, 16384, 0, -32768);
        mb.addloop({{-1024, -1024}, {1024, -1024}, {1024, 1024}, {-1024, 1024}});
        a = mb.addrect(-1024, -1024, 0, 1024, -1024, -32768);
        b = mb.addrect(0, -1024, 1024, 1024, -2048, -32768);
        mb.joinportals();
        // Mark just the object's outer walls, those whose far side is the room; the wall shared by
        // a and b stays unmarked. nextsector is read here, so the portals have to be joined before
        // this.
        for (int s : {a, b}) {
            const fixtures::MapSector &sec = mb.sector(s);
            for (int k = sec.wallptr; k < sec.wallptr + sec.wallnum; k++)
                if (mb.wall(k).nextsector == room) mb.wall(k).extra |= 0x10;
        }
        mb.sector(a).lotag = 501;
        mb.sector(a).hitag = 0;
        // The two corner sprites span a box from -1088 to 1088, 64 units beyond the sectors on
        // each side, so both sectors lie wholly inside it.
        const int16_t corner[2][3] = {{500, -1088, -1088}, {501, 1088, 1088}};
        for (const auto &c : corner) mb.addsprite(room, c[1], c[2], 0, 2307).hitag = c[0];
        mb.addsprite(a, pts[0].x, pts[0].y, 0, 2307).hitag = 27;  // the pivot
        if (extra) extra(mb);
        mb.setstart(12000, 12000, -8192, 0, room);
        EXPECT_TRUE(gamesim::loadlevel(mb));
        AnimCnt = 0;
        Fired.clear();
        TrackSetup();
        SectorSetup();
        // This has to come after TrackSetup, because it replaces whatever tracks that left, and
        // before the object is placed, because placing reads the points.
        maketrack(pts);
        PlaceSectorObjectsOnTracks();
        PostSetupSectorObject();

        so = &SectorObject[0];
        EXPECT_EQ(so->xmid, pts[0].x);
        EXPECT_EQ(so->num_sectors, 2);
        EXPECT_EQ(so->point, 1);
        so->vel = so->vel_tgt = speed;
        // The set-up leaves the distance 0, so the first move would act on point 1 at once; start the leg instead.
        so->target_dist = Distance(so->xmid, so->ymid, pts[1].x, pts[1].y);
    }
    ~World() { FreeAllTracks(); }

    // The object stands on point i, about to act on it.
    void at(int16_t i)
    {
        // Only the pivot and the heading are set. The walls stay behind until the next move poses
        // them, and dir, zmid and the speed keep their values. A remaining distance of 0 is what
        // makes that next move act on point i.
        so->point = i;
        so->xmid = Track[0].TrackPoint[i].x, so->ymid = Track[0].TrackPoint[i].y;
        so->target_dist = 0;
    }
};

// A square of side 4096 around the origin, corners in turn.
std::vector<Pt> square(int16_t tag1 = 0, int16_t value1 = 0)
{
    // The tag under test sits on point 1, the first one a new World heads for. The leg from there
    // to point 2 runs along +y, which is angle 512.
    return {{-2048, -2048, 0, 700, 0}, {2048, -2048, 0, tag1, value1}, {2048, 2048, 0, 0, 0}, {-2048, 2048, 0, 701, 0}};
}

// ---------------------------------------------------------------------------------------------------------------
// Following the track

TEST(SectorObjectMotion, PivotReachesEveryPointOfALoopInTurn)
{
    // At speed 2048 a call of 3 tics covers (2048 >> 8) * 3 = 24 units, so a leg of 4096 takes
    // about 170 calls and nine arrivals fit well inside the 3000 allowed. The wrap from point 3 to
    // point 0 shows in the expected list.
    World w(square());
    const TrackPointRec *tp = Track[0].TrackPoint;
    std::vector<int> reached;
    for (int tick = 0; tick < 3000 && reached.size() < 9; tick++) {
        const int16_t before = w.so->point;
        MoveSectorObjects(w.so, 3);
        if (w.so->point != before) {
            // Arrived at the point it headed for: within the arrival distance plus one move.
            EXPECT_LE(Distance(w.so->xmid, w.so->ymid, tp[before].x, tp[before].y), 99 + 24) << "point " << before;
            reached.push_back(before);
        }
    }
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1}));
}

// The flag and the huge target speed are bait: if the arriving call also accelerated, the speed
// would end above the 1024 set by the tag. The last check puts ymid at -2048 + 12 = -2036, one
// step at the new speed.
TEST(SectorObjectMotion, ArrivingActsAndHeadsOnInTheSameCallWithoutAccelerating)
{
    World w(square(702, 4));
    w.at(1);
    w.so->flags |= SOBJ_SPEED_UP;
    w.so->vel_tgt = 100000;
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(w.so->point, 2);
    EXPECT_EQ(w.so->vel, 4 << 8);  // the tag's speed, no acceleration step on top
    EXPECT_EQ(w.so->ang_moving, 512);
    EXPECT_EQ(w.so->ymid, -2048 + ((4 * 3 * 16384) >> 14));  // and it moved toward point 2
}

TEST(SectorObjectMotion, StopWaitsTheValueTimes128TicsAndTheLastWaitingCallDoesNotMove)
{
    World w(square(703, 4));
    w.at(1);
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(w.so->wait_tics, 512);
    EXPECT_EQ(w.so->vel, 0);
    const int32_t x = w.so->xmid, y = w.so->ymid;
    int calls = 0;
    // The position is compared inside the loop, so the call that brings wait_tics to its end is
    // covered too. After 170 calls 510 tics are gone and 2 remain, which takes one more call. The
    // counter bounds the loop should the wait never run out.
    while (w.so->wait_tics > 0) {
        MoveSectorObjects(w.so, 3);
        EXPECT_EQ(w.so->xmid, x);
        EXPECT_EQ(w.so->ymid, y);
        ASSERT_LT(++calls, 1000);
    }
    EXPECT_EQ(calls, (512 + 2) / 3);  // 171 calls of 3 tics wait out the 512 tics
    // With no speed left it stays put until something sets one again.
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(w.so->xmid, x);
}

TEST(SectorObjectMotion, SpeedChangesFollowTheDirectionOfTravel)
{
    struct Case {
        int16_t tag, dir;
        uint32_t flag;
        int32_t tgt_change;
    } cases[] = {
        {705, 1, SOBJ_SPEED_UP, +3 * 256},
        {705, -1, SOBJ_SLOW_DOWN, -3 * 256},
        {706, 1, SOBJ_SLOW_DOWN, -3 * 256},
        {706, -1, SOBJ_SPEED_UP, +3 * 256},
    };
    for (const Case &c : cases) {
        World w(square(c.tag, 3));
        w.at(1);
        w.so->dir = c.dir;
        // Both flags start set, so the exact comparison below also shows that the opposite one was
        // removed. With value 3 the target moves by 768: from 2048 to 2816 or to 1280.
        w.so->flags |= SOBJ_SPEED_UP | SOBJ_SLOW_DOWN;  // both cleared first
        const int32_t tgt = w.so->vel_tgt;
        MoveSectorObjects(w.so, 3);
        EXPECT_EQ(w.so->flags & (SOBJ_SPEED_UP | SOBJ_SLOW_DOWN), c.flag) << c.tag << " dir " << c.dir;
        EXPECT_EQ(w.so->vel_tgt - tgt, c.tgt_change) << c.tag << " dir " << c.dir;
        EXPECT_EQ(w.so->point, c.dir > 0 ? 2 : 0);
    }
}

// The first call only acts on the point and sets the flag, so it is left out of the count. The
// third counted step would give 2624, is cut to 2560, and drops SOBJ_SPEED_UP in that same call,
// which is why the loop ends at exactly 3.
TEST(SectorObjectMotion, AccelerationStopsAtTheTargetSpeed)
{
    World w(square(705, 2));  // target 2048 + 512
    w.at(1);
    MoveSectorObjects(w.so, 3);
    int calls = 0;
    while (w.so->flags & SOBJ_SPEED_UP) {
        MoveSectorObjects(w.so, 3);
        EXPECT_LE(w.so->vel, 2048 + 512);
        ASSERT_LT(++calls, 100);
    }
    EXPECT_EQ(w.so->vel, 2048 + 512);
    EXPECT_EQ(calls, 3);  // 3 << 6 = 192 a call: 2240, 2432, then clamped at 2560
}

TEST(SectorObjectMotion, MatchPointsFireEveryPassOrOnce)
{
    for (int16_t tag : {728, 729}) {
        World w(square(tag, 42));
        // 2500 calls at 24 units make 60000 units, over three laps of 16384, so point 1 is passed
        // several times.
        for (int tick = 0; tick < 2500; tick++) MoveSectorObjects(w.so, 3);  // well over two laps
        const size_t expect = tag == 728 ? 2u : 1u;
        EXPECT_GE(Fired.size(), expect) << tag;
        if (tag == 729) {
            EXPECT_EQ(Fired, std::vector<int>{42});
            // The one-shot tag is used up by zeroing the point itself, so the track data changes
            // during play. Each World lays fresh points, which keeps one case from affecting the
            // next.
            EXPECT_EQ(Track[0].TrackPoint[1].tag_low, 0);
            EXPECT_EQ(Track[0].TrackPoint[1].tag_high, 0);
        } else {
            for (int m : Fired) EXPECT_EQ(m, 42);
        }
    }
}

// A nonzero value replaces match_event (33 takes over from 17), while 0 leaves the 17 in place.
// Speed and spin are moved into their save fields before being zeroed, and tag_high becomes -1 to
// mark the point as used.
TEST(SectorObjectMotion, WaitForEventActsOnceAndKeepsTheMatchEventForValueZero)
{
    struct Case {
        int16_t value, event_after;
    } cases[] = {{0, 17}, {33, 33}};
    for (const Case &c : cases) {
        World w(square(726, c.value));
        w.so->match_event = 17;
        w.so->spin_speed = 5;
        w.at(1);
        MoveSectorObjects(w.so, 3);
        EXPECT_TRUE(w.so->flags & SOBJ_WAIT_FOR_EVENT);
        EXPECT_EQ(w.so->vel, 0);
        EXPECT_EQ(w.so->save_vel, 2048);
        EXPECT_EQ(w.so->spin_speed, 0);
        EXPECT_EQ(w.so->save_spin_speed, 5);
        EXPECT_EQ(w.so->match_event, c.event_after);
        EXPECT_EQ(Track[0].TrackPoint[1].tag_high, -1);

        // Passing again does nothing.
        w.so->flags &= ~SOBJ_WAIT_FOR_EVENT;
        // The first pass left the speed at 0, so a nonzero one is needed here: a repeated wait
        // would zero it again and be noticed.
        w.so->vel = 1000;
        w.at(1);
        MoveSectorObjects(w.so, 3);
        EXPECT_FALSE(w.so->flags & SOBJ_WAIT_FOR_EVENT);
        EXPECT_EQ(w.so->vel, 1000);
    }
}

// Each row runs one tag on point 1 and checks the fields it leaves. Height changes are signed with
// negative z as up, so raising by value 2 is -512, and travelling backwards swaps raising and
// lowering.
TEST(SectorObjectMotion, PointTagsSetTheirFields)
{
    struct Case {
        int16_t tag, value, dir;
        std::function<bool(const SECTOR_OBJECT &)> check;
        const char *what;
    } cases[] = {
        {704, 0, 1, [](const SECTOR_OBJECT &s) { return s.dir == -1 && s.point == 0; }, "reverse"},
        {707, 3, 1, [](const SECTOR_OBJECT &s) { return s.vel_rate == 3; }, "acceleration shift"},
        {709, 2, 1, [](const SECTOR_OBJECT &s) { return (s.flags & SOBJ_ZUP) && s.zdelta == -512; }, "raise fwd"},
        {709, 2, -1, [](const SECTOR_OBJECT &s) { return (s.flags & SOBJ_ZDOWN) && s.zdelta == 512; }, "raise back"},
        {710, 2, 1, [](const SECTOR_OBJECT &s) { return (s.flags & SOBJ_ZDOWN) && s.zdelta == 512; }, "lower fwd"},
        {710, 2, -1, [](const SECTOR_OBJECT &s) { return (s.flags & SOBJ_ZUP) && s.zdelta == -512; }, "lower back"},
        {711, 3, 1, [](const SECTOR_OBJECT &s) { return s.z_rate == 768; }, "vertical speed"},
        {712, 4, 1, [](const SECTOR_OBJECT &s) { return (s.flags & SOBJ_ZDIFF_MODE) && s.z_tgt == 1024; }, "heights"},
        {715, 8, 1, [](const SECTOR_OBJECT &s) { return s.spin_speed == 8; }, "spin"},
        {717, 6, 1,
         [](const SECTOR_OBJECT &s) { return (s.flags & SOBJ_ZMID_FLOOR) && s.bob_amt == 1536 && s.bob_speed == 4; },
         "bob"},
        {718, 2, 1, [](const SECTOR_OBJECT &s) { return s.bob_speed == 2; }, "bob speed"},
        {725, 0, 1, [](const SECTOR_OBJECT &s) { return (s.flags & SOBJ_MOVE_VERTICAL) && s.point == 2; }, "vertical"},
        {700, 5, 1, [](const SECTOR_OBJECT &s) { return s.vel == 2048 && s.point == 2 && s.flags == 0; }, "start"},
        {713, 5, 1, [](const SECTOR_OBJECT &s) { return s.vel == 2048 && s.point == 2 && s.flags == 0; }, "unused"},
    };
    for (const Case &c : cases) {
        World w(square(c.tag, c.value));
        w.at(1);
        w.so->dir = c.dir;
        int32_t dx = 0, dy = 0;
        // DoTrack is called directly because a full MoveSectorObjects would go on to the height
        // step, which uses up the pending SOBJ_ZUP and SOBJ_ZDOWN flags that some rows look for.
        DoTrack(w.so, 3, &dx, &dy);
        EXPECT_TRUE(c.check(*w.so)) << c.what;
    }
}

TEST(SectorObjectMotion, SpinStartsOnlyWhenStillAndReversesOnlyForwards)
{
    World w(square(715, 8));
    w.so->spin_speed = 3;
    w.at(1);
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(w.so->spin_speed, 3);  // already spinning: unchanged

    // Starting from 6 the spin flips to -6, while a spin that is already -6 stays as it is rather
    // than flipping back. The step for the move is then -6 * 3 tics = -18.
    for (int16_t start : {6, -6}) {
        World r(square(720, 0));
        r.so->spin_speed = start;
        r.at(1);
        MoveSectorObjects(r.so, 3);
        EXPECT_EQ(r.so->spin_speed, -6) << start;
        EXPECT_EQ(GlobSpeedSO, -18) << "the spin step of this move";
    }
}

TEST(SectorObjectMotion, VerticalMoveOfValueZeroRunsAt256AndHoldsTheObject)
{
    std::vector<Pt> pts = square(725, 0);
    pts[2].z = -4096;
    World w(pts);
    w.at(1);
    MoveSectorObjects(w.so, 3);
    const int16_t a = AnimGetGoal(&w.so->zmid);
    // AnimGetGoal gives a negative index when nothing animates that address, so the test has to
    // stop here before indexing Anim.
    ASSERT_GE(a, 0);
    EXPECT_EQ(Anim[a].goal, -4096);
    EXPECT_EQ(Anim[a].vel, 256 << 8);
    // Horizontal motion waits for the height.
    const int32_t x = w.so->xmid, y = w.so->ymid;
    int ticks = 0;
    while (w.so->flags & SOBJ_MOVE_VERTICAL) {
        // The animation runs before the move, so the move sees the finished height in the same
        // tick and clears the flag there. Five ticks make 3840 and the sixth reaches 4096; with
        // the two calls swapped, the flag would last one tick longer.
        DoAnim(3);
        MoveSectorObjects(w.so, 3);
        // Checked only while the flag is still set, because the tick that clears it may already
        // move the object along the track.
        if (w.so->flags & SOBJ_MOVE_VERTICAL) { EXPECT_TRUE(w.so->xmid == x && w.so->ymid == y); }
        ASSERT_LT(++ticks, 100);
    }
    EXPECT_EQ(w.so->zmid, -4096);
    EXPECT_EQ(ticks, 6);  // 4096 at 768 a tick: the goal is reached in the 6th tick
}

// (x, y) turned about the pivot (px, py) by the angle, on the sine table: what a pose is made of.
void turn(int32_t px, int32_t py, int32_t x, int32_t y, int32_t ang, int32_t *rx, int32_t *ry)
{
    // The table is scaled by 1 << 14 with 2048 steps to a turn, and a quarter turn ahead of the
    // sine gives the cosine. At angle 512 the offset (dx, dy) becomes (-dy, dx). The products are
    // 64-bit, and the sum is shifted once, so each coordinate is rounded a single time.
    const int64_t dx = (int64_t)x - px, dy = (int64_t)y - py;
    const int64_t c = sintable[(ang + 512) & 2047], sn = sintable[ang & 2047];
    *rx = (int32_t)(px + ((dx * c - dy * sn) >> 14));
    *ry = (int32_t)(py + ((dy * c + dx * sn) >> 14));
}

// Every wall point of the object where its pose puts it: the pivot less its home offset, turned by the object's
// rotation; and the room's walls around the hole on the same points.
void expectposed(const SECTOR_OBJECT &so, int tick)
{
    // ang_orig is the angle at which the home offsets were taken, so only the turn since then
    // counts, heading and spin together.
    const int32_t rotation = (so.ang + so.spin_ang - so.ang_orig) & 2047;
    int k = 0;
    for (int i = 0; i < so.num_sectors; i++) {
        const sectorrec &sec = sector[so.sector[i]];
        // k is not reset between sectors: xorig and yorig are one flat list in the order of
        // so.sector, each sector's walls following in turn. The offsets are stored as pivot minus
        // wall, hence the subtraction that rebuilds the unturned position.
        for (int32_t n = sec.wallptr; n < sec.wallptr + sec.wallnum; n++, k++) {
            int32_t x, y;
            turn(so.xmid, so.ymid, so.xmid - so.xorig[k], so.ymid - so.yorig[k], rotation, &x, &y);
            ASSERT_EQ(wall[n].x, x) << "tick " << tick << " wall " << n;
            ASSERT_EQ(wall[n].y, y) << "tick " << tick << " wall " << n;
            const int16_t other = wall[n].nextwall;
            if (other >= 0) {  // the far side runs the other way: its end is this wall's start
                ASSERT_EQ(wall[wall[other].point2].x, x) << "tick " << tick << " wall " << other;
                ASSERT_EQ(wall[wall[other].point2].y, y) << "tick " << tick << " wall " << other;
            }
        }
    }
}

TEST(SectorObjectMotion, EveryWallFollowsThePoseEveryTickWithoutDriftOverManyLaps)
{
    World w(square());
    const int32_t home[2] = {w.so->xorig[0], w.so->yorig[0]};
    int laps = 0, square_on = 0;
    for (int tick = 0; tick < 8000 && laps < 5; tick++) {
        const int16_t before = w.so->point;
        MoveSectorObjects(w.so, 3);
        DoAnim(3);
        expectposed(*w.so, tick);
        // A failed ASSERT inside expectposed only returns from that helper, so the test has to
        // stop itself.
        if (HasFatalFailure()) return;
        if (before == 0 && w.so->point == 1) laps++;
        // Squared up again (facing east), the walls are back exactly on their home offsets.
        if (((w.so->ang - w.so->ang_orig) & 2047) == 0) {
            square_on++;
            EXPECT_EQ(wall[sector[w.a].wallptr].x, w.so->xmid - home[0]) << tick;
            EXPECT_EQ(wall[sector[w.a].wallptr].y, w.so->ymid - home[1]) << tick;
        }
    }
    EXPECT_EQ(laps, 5);
    // Guards against an empty pass: without it the home-offset checks above could be skipped
    // throughout and the test would still succeed.
    EXPECT_GT(square_on, 100);
}

TEST(SectorObjectMotion, ARiderIsCarriedRoundAnExactCircleAndAJumperIsLeftAlone)
{
    for (bool jumping : {false, true}) {
        World w(square());
        // No track and no speed leave the pivot where it is, so spin alone moves the rider.
        w.so->track = -1;  // turning on the spot
        w.so->vel = 0;
        w.so->spin_speed = 8;
        w.so->spin_ang_base = w.so->ang;
        PlayerRec &p = Player[0];
        p.PosX = -512, p.PosY = 256, p.PosZ = -1024 - 14848;
        p.Ang = 100;
        p.Sector = p.LastSector = (int16_t)w.a;
        p.LoSector = &sector[w.a];
        p.LoZ = -1024;
        p.Flags = jumping ? P_JUMPING : 0;
        int32_t turned = 0;
        for (int tick = 0; tick < 120; tick++) {
            const int32_t spin = w.so->spin_ang;
            DoSector();
            // Sum the change of each tick modulo 2048, so that a wrap of spin_ang does no harm.
            // The rider is then compared with one single turn of the starting point (-512, 256) by
            // the total; rounding errors building up from tick to tick would break the exact
            // match.
            turned = (turned + ((w.so->spin_ang - spin) & 2047)) & 2047;
            if (jumping) {
                ASSERT_EQ(p.PosX, -512) << tick;
                ASSERT_EQ(p.PosY, 256) << tick;
                ASSERT_EQ(p.Ang, 100) << tick;
                ASSERT_EQ(p.SectObjRiding, nullptr) << tick;
            } else {
                int32_t x, y;
                turn(w.so->xmid, w.so->ymid, -512, 256, turned, &x, &y);
                ASSERT_EQ(p.PosX, x) << tick;
                ASSERT_EQ(p.PosY, y) << tick;
                ASSERT_EQ(p.Ang, (100 + turned) & 2047) << tick;
            }
            // Put the object's floor back under the player, so that each tick starts from the same
            // footing.
            p.LoSector = &sector[w.a];
        }
        // Without any turning, the comparisons above would hold trivially.
        if (!jumping) { EXPECT_NE(turned, 0); }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Heights

TEST(SectorObjectMotion, FollowingHeightsKeepsTheFloorsApartAndArrivesWithTheObject)
{
    // Value 2 asks for 2 * 256 = 512 above the next point's height, so the centre floor heads for
    // -8192 - 512 = -8704. Sector b started 1024 higher than a and has to end at -9728.
    std::vector<Pt> pts = square(712, 2);
    pts[2].z = -8192;
    World w(pts);
    w.at(1);
    MoveSectorObjects(w.so, 3);
    // Pivot height 0 to 512 above -8192 over 4096 units at 2048: (8704 x 2048 / 4096) >> 8 = 17.
    EXPECT_EQ(w.so->z_rate, 17);
    const int16_t aa = AnimGetGoal(&sector[w.a].floorz), ab = AnimGetGoal(&sector[w.b].floorz);
    ASSERT_GE(aa, 0);
    ASSERT_GE(ab, 0);
    EXPECT_EQ(Anim[aa].goal, -8704);
    EXPECT_EQ(Anim[ab].goal, -8704 - 1024);  // the second floor stays 1024 above the centre's
}

TEST(SectorObjectMotion, FollowingHeightsWorksInSixtyFourBitsAndKeepsTheSpeedStraightAbove)
{
    // A long, steep, fast leg: (z x speed) does not fit 32 bits.
    std::vector<Pt> pts = {{0, 0, 0, 700, 0}, {0, 0, 0, 712, 0}, {100000, 0, -2000000, 0, 0}, {0, 0, 0, 701, 0}};
    // The product is 2000000 * 200000 = 4e11, far beyond 32 bits; divided by the 100000 of the leg
    // and shifted by 8 it gives a rate of 15625.
    World w(pts, 200000);
    w.so->flags |= SOBJ_SPRITE_OBJ;  // the pivot height follows
    w.at(1);
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(w.so->z_rate, (int32_t)(((int64_t)2000000 * 200000 / 100000) >> 8));

    // The next point straight above: the speed stays as it was.
    std::vector<Pt> up = {{0, 0, 0, 700, 0}, {0, 0, 0, 712, 0}, {0, 0, -4096, 0, 0}, {0, 0, 0, 701, 0}};
    // Points 1 and 2 share the same x and y, so the leg has no horizontal length to divide by and
    // the rate of 300 set below must survive.
    World v(up);
    v.so->flags |= SOBJ_SPRITE_OBJ;
    v.so->z_rate = 300;
    v.at(1);
    MoveSectorObjects(v.so, 3);
    EXPECT_EQ(v.so->z_rate, 300);
    const int16_t a = AnimGetGoal(&v.so->zmid);
    ASSERT_GE(a, 0);
    EXPECT_EQ(Anim[a].goal, -4096);
}

// The flag is set by the point and used up within the same call, leaving one animation for each
// floor. Value 4 raises both by 1024 from their original heights, so the step between them is
// kept.
TEST(SectorObjectMotion, PendingHeightChangeLastsOneMoveZ)
{
    World w(square(709, 4));
    w.at(1);
    MoveSectorObjects(w.so, 3);
    EXPECT_FALSE(w.so->flags & (SOBJ_ZUP | SOBJ_ZDOWN));
    for (int i = 0; i < 2; i++) {
        const int16_t a = AnimGetGoal(&sector[i == 0 ? w.a : w.b].floorz);
        ASSERT_GE(a, 0);
        EXPECT_EQ(Anim[a].goal, w.so->zorig_floor[i] - 1024);
        EXPECT_EQ(Anim[a].vel, 256 << 8);
    }
}

TEST(SectorObjectMotion, BobIndexUsesTheClockShiftedUnsignedAndSparesDontBobFloors)
{
    World w(square());
    GetSectUser((int16_t)w.b)->Flags |= SECTFU_SO_DONT_BOB;
    w.so->bob_amt = 512;
    w.so->bob_speed = 4;
    // The two large clocks overflow a signed 32-bit value when shifted left by 4, yet must still
    // give an index from 0 to 2047: 0x0FFFFFFF gives 2032 and 0x7FFFFFF0 gives 1792.
    for (int32_t clock : {0, 100, 0x0FFFFFFF, 0x7FFFFFF0}) {
        totalsynctics = clock;
        MoveZ(w.so);
        const uint32_t ndx = ((uint32_t)clock << 4) & 2047;
        EXPECT_EQ(w.so->bob_sine_ndx, (int16_t)ndx) << clock;
        EXPECT_EQ(w.so->bob_diff, (sintable[ndx] * 512) >> 14) << clock;
        EXPECT_EQ(sector[w.a].floorz, w.so->zorig_floor[0] + w.so->bob_diff) << clock;
        EXPECT_EQ(sector[w.b].floorz, w.so->zorig_floor[1]) << clock;
    }
    // The clock is global, so it is reset to keep the last value from reaching later tests.
    totalsynctics = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Sinking

TEST(SectorObjectMotion, SinkWithoutADestinationDoesNothing)
{
    // No sector carries the destination flag here, so the tag has nothing to sink to: the bobbing
    // is kept and the object still heads on to point 2.
    World w(square(723, 8));
    w.so->bob_amt = 512;
    w.at(1);
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(AnimCnt, 0);
    EXPECT_EQ(w.so->bob_amt, 512);
    EXPECT_EQ(w.so->point, 2);
}

TEST(SectorObjectMotion, SinkTakesTheFloorsDownAndGivesThemTheDestinationsLook)
{
    World w(square(723, 8));
    // Sector b is the destination: a deeper, darker floor of another picture.
    SectUserRec *dest = GetSectUser((int16_t)w.b);
    // The destination is found by this flag, so it is set by hand after the load and before the
    // point acts. Floor height 6144 lies below the room's 0, as positive z points down.
    dest->Flags |= SECTFU_SO_SINK_DEST;
    dest->Depth = 20;
    sector[w.b].floorz = 6144;
    sector[w.b].floorpicnum = 77;
    sector[w.b].floorshade = 12;
    sector[w.a].floorstat |= 0x40;
    for (int32_t k = sector[w.a].wallptr; k < sector[w.a].wallptr + sector[w.a].wallnum; k++) wall[k].cstat |= 1;
    w.at(1);
    MoveSectorObjects(w.so, 3);
    const int16_t a = AnimGetGoal(&sector[w.a].floorz);
    ASSERT_GE(a, 0);
    EXPECT_EQ(Anim[a].goal, 6144);
    EXPECT_EQ(Anim[a].vel_adj, 6);
    EXPECT_EQ(Anim[a].callback, &CallbackSOsink);

    // The loop stops in the very tick the floor arrives, so the checks below require the picture,
    // shade, floorstat and wall bits to have changed by then.
    for (int t = 0; t < 400 && sector[w.a].floorz != 6144; t++) DoAnim(3);
    EXPECT_EQ(sector[w.a].floorz, 6144);
    EXPECT_EQ(sector[w.a].floorpicnum, 77);
    EXPECT_EQ(sector[w.a].floorshade, 12);
    EXPECT_FALSE(sector[w.a].floorstat & 0x40);
    for (int32_t k = sector[w.a].wallptr; k < sector[w.a].wallptr + sector[w.a].wallnum; k++)
        EXPECT_FALSE(wall[k].cstat & 1) << k;
    // The liquid depth follows to the destination's, a step at a time at the floor's pace: the sector's own depth
    // passes through the values between.
    ASSERT_NE(SectUser[w.a], nullptr);
    std::vector<int16_t> depths;
    // Run until no animation is left, recording the depth after each step. The sorted check then
    // shows that it never falls back, and the count that more than half of the samples lie
    // strictly between 0 and 20.
    for (int t = 0; t < 400 && AnimCnt; t++) {
        DoAnim(3);
        depths.push_back(SectUser[w.a]->Depth);
    }
    EXPECT_EQ(SectUser[w.a]->Depth, 20);
    ASSERT_GE(depths.size(), 3u);
    EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end()));
    const auto between = std::count_if(depths.begin(), depths.end(), [](int16_t d) { return d > 0 && d < 20; });
    EXPECT_GT(between, (long)depths.size() / 2) << "the depth moves with each step, not only at the end";
}

// Only sector b is made a whirlpool, so a must get no animation. The depth of 20 counts in steps
// of 256: from -2048 the floor goes down 5120 to 3072.
TEST(SectorObjectMotion, WhirlpoolSectorsSinkByTheirOwnDepth)
{
    World w(square(724, 0));
    SectUserRec *su = GetSectUser((int16_t)w.b);
    su->Special = 37;
    su->WhirlpoolDepth = 20;
    sector[w.b].floorshade = 4;
    sector[w.b].extra |= 0x20;
    w.at(1);
    MoveSectorObjects(w.so, 3);
    EXPECT_LT(AnimGetGoal(&sector[w.a].floorz), 0);
    const int16_t a = AnimGetGoal(&sector[w.b].floorz);
    ASSERT_GE(a, 0);
    EXPECT_EQ(Anim[a].goal, -2048 + 20 * 256);
    EXPECT_EQ(Anim[a].vel, 128 << 8);
    EXPECT_EQ(sector[w.b].floorshade, 4 + 3);
    EXPECT_FALSE(sector[w.b].extra & 0x20);
}

// ---------------------------------------------------------------------------------------------------------------
// Turning

TEST(SectorObjectMotion, TurnsBySixteenthsOfTheRemainingAngleAndAQuarterTurnAddsToTheTarget)
{
    // The first step is 512 / 16 = 32. Three more quarter turns bring the target to 2048, which is
    // stored as 0, so the remaining angle becomes -32 and the object turns back by 2.
    World w(square());
    w.so->track = -1;
    w.so->vel = 0;
    w.so->ang = 0, w.so->ang_tgt = 0;
    SectorObjectTurnQuarter(0);
    EXPECT_EQ(w.so->ang_tgt, 512);
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(w.so->ang, 32);
    EXPECT_EQ(GlobSpeedSO, 32);
    SectorObjectTurnQuarter(0);
    SectorObjectTurnQuarter(0);
    SectorObjectTurnQuarter(0);
    EXPECT_EQ(w.so->ang_tgt, 0);  // wraps at a whole turn
    MoveSectorObjects(w.so, 3);
    EXPECT_EQ(w.so->ang, 30);  // (0 - 32) / 16 = -2
}

TEST(SectorObjectMotion, OperatedObjectsOnlyRefreshOncePending)
{
    World w(square());
    w.so->track = 97;
    w.so->flags |= SOBJ_UPDATE_ONCE;
    // A copy by value is needed, since w.so points at the live object. The speed is still 2048, so
    // had the object been driven along a track, xmid or the angle could have changed.
    const SECTOR_OBJECT before = *w.so;
    MoveSectorObjects(w.so, 3);
    EXPECT_FALSE(w.so->flags & SOBJ_UPDATE_ONCE);
    EXPECT_EQ(w.so->xmid, before.xmid);
    EXPECT_EQ(w.so->ang, before.ang);
    EXPECT_EQ(w.so->vel, before.vel);
}

}  // namespace
