// Sector object morphs and scaling on built maps: the scaling a match starts, the scaling steps, match events that
// restart and steer objects, wobbling points, the tornado's and the floor morph's wandering slope point, spikes that
// tilt an object's floors, and the level check's refusal of a floor morph standing over no sector.
#include "gamesim.h"

#include "enginedata.h"
#include "machineslevel.h"

#include "build.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "morph.h"
#include "mover.h"
#include "sector.h"
#include "spike.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Calls the scaling, match-event, morph and slope functions directly on sector objects put
// together by hand, and checks the record fields, walls and slopes they leave. Most tests
// construct a Pool, which loads a small map, sets the angle tables and frees the object slots,
// then fill a slot through object() and override just the fields they are about. The order
// matters, because loading and freeing both reset global state. The spike test loads its own
// variant of the map, and the level-check tests let the loader build objects from marker sprites.
constexpr int16_t MARKER = 2307;
// The middle of the pool, (6144 + 10240) / 2, which is also the middle of the 16384 wide room.
constexpr int32_t MID = 8192;

// A room (sector 0, 0..16384 square, floor 0) with a pool (sector 1, 6144..10240 square, floor 2048) in it, and a
// closed cell (sector 2) apart. Object 0 is made of the pool by hand: pivot at the pool's middle, main sector the
// room.
fixtures::MapBuilder poolmap()
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 16384, 16384, 0, -32768);
    // The hole in the room has the same four corners as the pool added next, which lets
    // joinportals pair their walls. The cell at 20000 shares no edge with either and stays closed.
    b.addloop({{6144, 6144}, {10240, 6144}, {10240, 10240}, {6144, 10240}});
    b.addrect(6144, 6144, 10240, 10240, 2048, -32768);
    b.addrect(20000, 0, 21024, 1024, 0, -16384);
    b.joinportals();
    b.setstart(2048, 2048, -14848, 0, 0);
    return b;
}

void freeall()
{
    for (SECTOR_OBJECT &so : SectorObject) {
        so = SECTOR_OBJECT{};
        // Zeroing alone would leave a pivot at 0, which counts as in use, and match number 0,
        // which an event could hit; both need their explicit "none" values.
        so.xmid = 0x7FFFFFFF;
        so.match_event = -1;
        so.match_event_sprite = -1;
    }
}

// Object n in use, holding the pool, with the record's set-up defaults for scaling and morphing.
SECTOR_OBJECT &object(int n)
{
    SECTOR_OBJECT &so = SectorObject[n];
    so = SECTOR_OBJECT{};
    // Zero is a valid sector and sprite number, so empty entries have to be -1.
    for (int16_t &s : so.sector) s = -1;
    for (int16_t &s : so.sp_num) s = -1;
    so.xmid = so.ymid = MID;
    so.sectp[0] = &sector[1];
    so.sector[0] = 1;
    so.num_sectors = 1;
    so.op_main_sector = 0;
    so.match_event = -1;
    so.match_event_sprite = -1;
    so.dir = 1;
    so.scale_speed = 20, so.scale_dist_min = -1024, so.scale_dist_max = 1024, so.scale_rand_freq = 8;
    so.scale_x_mult = so.scale_y_mult = 256;
    // Without a wall point the morphs leave the walls and slopes alone; a test that wants them
    // names a wall itself.
    so.morph_wall_point = -1;
    so.morph_speed = 32, so.morph_dist_max = 1024, so.morph_z_speed = 20;
    return so;
}

struct Pool {
    Pool()
    {
        EXPECT_TRUE(gamesim::loadlevel(poolmap()));
        const std::vector<uint8_t> tables = fixtures::buildtablesdat();  // the arctangents the morphs turn by
        settablesdat(tables.data(), (int32_t)tables.size());
        // Has to follow the load, so that the only objects in use are those the test then makes.
        freeall();
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Scaling

TEST(Scaling, AMatchSwitchesEachTriggerKind)
{
    struct Case {
        // The trigger goes into scale_active_type, before and after are values of scale_type, and
        // dist and speed are the state the match finds. The maximum of 1024 comes from object().
        int16_t trigger, before, dist, speed;
        int16_t after, speedafter;
    } cases[] = {
        {2, 1, 1024, 20, 2, -20},                          // at the maximum: shrinks
        {2, 1, 1024, -20, 2, -20}, {2, 1, 0, -20, 2, 20},  // anywhere else: grows
        {2, 0, -1024, 20, 2, 20},  {3, 1, 0, 20, 3, 20},   // held: runs
        {3, 3, 0, 20, 1, 20},                              // running: held
        {3, 0, 0, 20, 1, 20},      {4, 1, 0, 20, 4, 20},  {4, 4, 0, 20, 1, 20},
        {5, 0, 0, 20, 5, 20},                                                    // the amoeba starts from none or held
        {5, 1, 0, 20, 5, 20},      {5, 5, 0, 20, 1, 20},  {0, 3, 0, 20, 3, 20},  // no trigger kind: only made dynamic
    };
    Pool p;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.trigger) + " from " + std::to_string(c.before));
        // Each case starts from free slots, so no flag or animator set by the case before can
        // satisfy its checks.
        freeall();
        SECTOR_OBJECT &so = object(2);
        so.match_event = 7;
        so.scale_active_type = c.trigger, so.scale_type = c.before, so.scale_dist = c.dist, so.scale_speed = c.speed;
        // A control object that would start running if its match were hit; only the different
        // match number keeps it held.
        SECTOR_OBJECT &other = object(3);
        other.match_event = 8;
        other.scale_active_type = 3, other.scale_type = 1;
        EXPECT_EQ(DoSectorObjectSetScale(7), 0);
        EXPECT_EQ(so.scale_type, c.after);
        EXPECT_EQ(so.scale_speed, c.speedafter);
        // Checked for every row, including the one with trigger 0, whose type and speed stay as
        // they were.
        EXPECT_TRUE(so.flags & SOBJ_DYNAMIC);
        EXPECT_EQ(so.PreMoveAnimator, &ScaleSectorObject);
        EXPECT_EQ(other.scale_type, 1) << "another match";
        EXPECT_FALSE(other.flags & SOBJ_DYNAMIC);
    }
}

TEST(Scaling, ATriggeredShrinkTurnsToGrowOnTheSecondMatchAndHoldsAtTheEnd)
{
    Pool p;
    SECTOR_OBJECT &so = object(0);
    so.match_event = 7;
    so.scale_active_type = 2;
    so.scale_type = 1;
    so.scale_dist = 1024;
    so.scale_speed = 100;
    // The object stands at its maximum, so the match turns the speed from 100 to -100 and the five
    // steps go 924, 824, 724, 624, 524.
    DoSectorObjectSetScale(7);
    for (int i = 1; i <= 5; i++) {
        ScaleSectorObject(&so);
        EXPECT_EQ(so.scale_dist, 1024 - 100 * i);
    }
    // Sent at 524, halfway through the shrink: since that is not the maximum, the speed becomes
    // positive again.
    DoSectorObjectSetScale(7);
    EXPECT_EQ(so.scale_speed, 100);
    // Five steps of 100 from 524 land exactly on 1024. The end is noticed only when a step goes
    // beyond it, so the object still counts as running.
    for (int i = 0; i < 5; i++) ScaleSectorObject(&so);
    EXPECT_EQ(so.scale_dist, 1024);
    EXPECT_EQ(so.scale_type, 2) << "not past the maximum yet";
    // This step would reach 1124; it is cut back to 1024 and the type drops to 1.
    ScaleSectorObject(&so);
    EXPECT_EQ(so.scale_dist, 1024) << "clamped";
    EXPECT_EQ(so.scale_type, 1) << "and held";
    ScaleSectorObject(&so);
    EXPECT_EQ(so.scale_dist, 1024);
}

TEST(Scaling, CyclesTurnAtTheirEndsAndTheRandomOneAlsoAtRandom)
{
    Pool p;
    {
        SCOPED_TRACE("kind 4 bounces between its ends and draws nothing");
        SECTOR_OBJECT &so = object(0);
        so.scale_type = 4, so.scale_dist = 900, so.scale_speed = 100;
        // The shared random seed is noted to show that this kind leaves it alone; an extra draw
        // would shift every later random result.
        const int32_t seed = randomseed;
        // From 900 at speed 100: 1000, then 1100 cut to 1024 with the speed reversed, then 924 and
        // 824.
        const int16_t want[] = {1000, 1024, 924, 824};
        for (int16_t w : want) {
            ScaleSectorObject(&so);
            EXPECT_EQ(so.scale_dist, w);
        }
        EXPECT_EQ(so.scale_speed, -100);
        // The speed is still -100, so the step aims at -1100, is cut to -1024 and reverses again.
        so.scale_dist = -1000;
        ScaleSectorObject(&so);
        EXPECT_EQ(so.scale_dist, -1024);
        EXPECT_EQ(so.scale_speed, 100);
        EXPECT_EQ(randomseed, seed);
    }
    {
        SCOPED_TRACE("kind 3 with frequency 128 turns at every step");
        SECTOR_OBJECT &so = object(0);
        // With a turn at each step the distance only swings between 10 and 0, far from its ends,
        // so the turns can come from the random test alone.
        so.scale_type = 3, so.scale_dist = 0, so.scale_speed = 10, so.scale_rand_freq = 128;
        ScaleSectorObject(&so);
        EXPECT_EQ(so.scale_dist, 10);
        ScaleSectorObject(&so);
        EXPECT_EQ(so.scale_dist, 0);
        ScaleSectorObject(&so);
        EXPECT_EQ(so.scale_dist, 10);
    }
    {
        SCOPED_TRACE("kinds 0, 1 and 5 do not change the whole-object distance");
        for (int16_t kind : {0, 1, 5}) {
            SECTOR_OBJECT &so = object(0);
            // 300 lies inside the default range, so no clamping could account for an unchanged
            // distance.
            so.scale_type = kind, so.scale_dist = 300;
            ScaleSectorObject(&so);
            EXPECT_EQ(so.scale_dist, 300);
        }
    }
}

TEST(Scaling, RandomPointsBounceInTheirRangeAndFrequencyZeroNeverTurnsOrRerolls)
{
    Pool p;
    struct Case {
        int16_t freq;
        bool changes;  // whether the speed ever leaves +-10 or turns away from the ends
    } cases[] = {{0, false}, {1024, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.freq);
        SECTOR_OBJECT &so = object(0);
        so.scale_point_dist_min = -100, so.scale_point_dist_max = 100;
        so.scale_point_base_speed = 40, so.scale_point_rand_freq = c.freq;
        so.scale_point_dist[3] = 0, so.scale_point_speed[3] = 10;
        bool changed = false;
        for (int i = 0; i < 100; i++) {
            // Distance and speed are saved before the call, because the expected turn is worked
            // out from where this step would have led.
            const int16_t d = so.scale_point_dist[3], s = so.scale_point_speed[3];
            const int32_t seed = randomseed;
            int32_t x2, y2;
            ScaleRandomPoint(&so, 3, 0, 1000, 2000, &x2, &y2);
            const int16_t nd = so.scale_point_dist[3], ns = so.scale_point_speed[3];
            ASSERT_GE(nd, -100);
            ASSERT_LE(nd, 100);
            // Angle 0 points along positive x, so the distance shows up in x alone.
            EXPECT_EQ(x2, 1000 + nd) << "angle 0: pushed along x by the distance";
            EXPECT_EQ(y2, 2000);
            // An end is reached only by a step beyond it. From 90 at speed 10 the point stops at
            // 100 without turning; the next step aims at 110, so it stays at 100 and turns.
            const bool atend = d + s > 100 || d + s < -100;
            // With a fixed speed the sign must flip exactly when the step went past an end. A flip
            // elsewhere, a missing flip or a new speed value marks the run as changed.
            if (std::abs(ns) != 10 || (ns == s) == atend) changed = true;
            // Two draws of the shared random number at every point, whatever the frequency.
            if (c.freq == 0) {
                randomseed = seed;
                krand1(), krand1();
                // An empty range is legal input and yields 0.
                EXPECT_EQ(RandomRange(0), 0);
            }
        }
        EXPECT_EQ(changed, c.changes);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Match events

// A match event marker: spin change clipdist, speed change the high byte of zvel, extra bits.
int16_t eventmarker(uint8_t spin, uint8_t speed, int16_t extra)
{
    // Put in the closed cell, away from the pool and its walls.
    const int16_t s = insertsprite(2, STAT_DEFAULT);
    sprite[s].picnum = MARKER;
    sprite[s].clipdist = spin;
    // A speed change of 2 is stored as 512, with the low byte left at zero.
    sprite[s].zvel = (int16_t)(speed << 8);
    sprite[s].extra = extra;
    return s;
}

TEST(MatchEvent, AToggleTurnsEveryObjectOfTheMatchTheSameWay)
{
    Pool p;
    SECTOR_OBJECT &a = object(0), &b = object(1);
    a.match_event = b.match_event = 5;
    // The two markers differ in spin, speed and on-state, so the results show which marker decided
    // the direction and which one supplied the amounts.
    a.match_event_sprite = eventmarker(4, 2, 0);
    b.match_event_sprite = eventmarker(6, 3, 0x100);  // its own marker says "on" already
    a.spin_speed = b.spin_speed = 10;
    a.vel = b.vel = 1000;

    // The second argument is 1 for on, 0 for off and -1 for a toggle. Here the toggle resolves to
    // on, so each object adds its own marker's amounts: 10 + 4 and 10 + 6 for the spin.
    DoSOevent(5, -1);
    EXPECT_EQ(a.spin_speed, 14) << "the first object's marker was off: on";
    EXPECT_EQ(b.spin_speed, 16) << "the second follows the first, whatever its own marker says";
    EXPECT_EQ(a.vel, 1002);
    EXPECT_EQ(b.vel, 1003);
    EXPECT_TRUE(sprite[a.match_event_sprite].extra & 0x100);
    EXPECT_TRUE(sprite[b.match_event_sprite].extra & 0x100) << "only the deciding marker flips";

    // The first marker now says on, so this toggle means off for both objects and takes the same
    // amounts away again: 14 - 4 and 16 - 6.
    DoSOevent(5, -1);
    EXPECT_EQ(a.spin_speed, 10);
    EXPECT_EQ(b.spin_speed, 10);
    EXPECT_FALSE(sprite[a.match_event_sprite].extra & 0x100);

    // An explicit on adds its change each time, even when the marker is already on: 10 + 4 + 4 =
    // 18.
    DoSOevent(5, 1);
    DoSOevent(5, 1);
    EXPECT_EQ(a.spin_speed, 18) << "an on is not a toggle";
    DoSOevent(6, 0);
    EXPECT_EQ(a.spin_speed, 18) << "another match";
}

TEST(MatchEvent, AWaitingObjectRestartsAndMarkerBitsSteerIt)
{
    Pool p;
    SECTOR_OBJECT &so = object(0);
    so.match_event = 5;
    so.flags = SOBJ_WAIT_FOR_EVENT;
    // Either saved speed being non-zero is not put to the test here; the saved velocity alone is
    // enough to restart the object.
    so.save_vel = 2048, so.save_spin_speed = 0;
    DoSOevent(5, 1);
    EXPECT_FALSE(so.flags & SOBJ_WAIT_FOR_EVENT);
    EXPECT_EQ(so.vel, 2048);

    SECTOR_OBJECT &stuck = object(1);
    stuck.match_event = 5;
    stuck.flags = SOBJ_WAIT_FOR_EVENT;
    DoSOevent(5, 1);
    EXPECT_TRUE(stuck.flags & SOBJ_WAIT_FOR_EVENT) << "nothing saved to restart with";

    // Spin change 0 and speed change 4. The event is an off, so the 4 is subtracted, and bit 0x40
    // sends it to the target speed: 200 - 4 = 196.
    so.match_event_sprite = eventmarker(0, 4, 0x40 | 0x80);
    so.vel = 100, so.vel_tgt = 200;
    DoSOevent(5, 0);
    EXPECT_EQ(so.vel, 100);
    EXPECT_EQ(so.vel_tgt, 196) << "0x40: the target speed changes";
    EXPECT_EQ(so.dir, -1) << "0x80: the direction turns";
}

// ---------------------------------------------------------------------------------------------------------------
// Morphs

// The pool's third wall starts at its corner (10240, 10240).
int16_t poolcorner()
{
    // Found by its coordinates, so the tests do not depend on the wall order the map builder
    // produces. The result is -1 if no wall starts there.
    for (int32_t k = 0; k < sector[1].wallnum; k++) {
        const int16_t w = (int16_t)(sector[1].wallptr + k);
        if (wall[w].x == 10240 && wall[w].y == 10240) return w;
    }
    return -1;
}

TEST(FloorMorph, StopsAt76800AndTurnsBackWhileTheFloorFollowsItsPoint)
{
    Pool p;
    SECTOR_OBJECT &so = object(0);
    // The flag lets the pool's floor tilt; the room has none and must stay flat.
    GetSectUser(1)->Flags |= SECTFU_SO_SLOPE_CEILING_TO_POINT;
    so.morph_wall_point = poolcorner();
    ASSERT_GE(so.morph_wall_point, 0);
    // Offsets are stored as pivot minus point: 8192 - 10240 = -2048.
    so.morph_xoff = so.morph_yoff = -2048;
    so.morph_ang = 0;
    // Wide enough that three steps never reach it, so only the height turns round in this test.
    so.morph_dist_max = 4096;
    so.morph_rand_freq = 0;
    // The move subtracts the speed times 256, so -20 adds 5120. From 74240 that would give 79360,
    // which is cut to 76800 and reverses the speed; the next two moves then go down to 71680 and
    // 66560.
    so.morph_z = 76800 - 2560;
    so.morph_z_speed = -20;  // rises by 5120 a move

    const int32_t want[] = {76800, 76800 - 5120, 76800 - 10240};
    int32_t x = 10240;
    for (int32_t w : want) {
        MorphFloor(&so);
        x += 32;
        EXPECT_EQ(so.morph_z, w);
        EXPECT_EQ(wall[so.morph_wall_point].x, x) << "one step east a move";
        EXPECT_EQ(wall[so.morph_wall_point].y, 10240);
        // The offset follows the moved point, since the next move starts from it.
        EXPECT_EQ(so.morph_xoff, MID - x);
        // Sampled one unit inside the corner, so the position lies within the pool.
        EXPECT_NEAR(getflorzofslope(1, x - 1, 10239), sector[0].floorz + w, 512);
    }
    EXPECT_EQ(so.morph_z_speed, 20);
    EXPECT_EQ(sector[0].floorz, 0) << "the main sector is not sloped";
}

TEST(FloorMorph, TurnsBackAtItsDistanceLimit)
{
    Pool p;
    SECTOR_OBJECT &so = object(0);
    so.morph_wall_point = poolcorner();
    so.morph_xoff = so.morph_yoff = -2048;
    so.morph_ang = 0;
    // The quick distance measure gives 3104 after one step east and 3136 after two.
    so.morph_dist_max = 3120;
    so.morph_rand_freq = 0;
    MorphFloor(&so);
    EXPECT_EQ(so.morph_ang, 0);
    EXPECT_EQ(wall[so.morph_wall_point].x, 10272);
    // The step to 10304 breaks the limit and is dropped; the point goes from its base at 10272 one
    // step of 32 the other way, to 10240.
    MorphFloor(&so);
    EXPECT_EQ(so.morph_ang, 1024) << "past the limit: turned round";
    EXPECT_EQ(wall[so.morph_wall_point].x, 10240) << "and stepped back from the base";
}

TEST(Tornado, FarMorphPointsTurnBackTowardsThePivotAndTheHeightStaysInTheMainSector)
{
    Pool p;
    struct Case {
        // The same offset is used on both axes, so the distance is the offset times 1.414. The
        // limit is 1500 + 100 = 1600, which 1414 stays within and 2896 exceeds.
        int16_t off, ang;
        bool turns;
    } cases[] = {
        {-1000, 0, false},  // inside limit + scale distance
        {-2048, 0, true},   // 2896 away
        {-32768, 0, true},  // squares past 2^31
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.off);
        // Loaded afresh for each case, because a morph leaves its wall moved and the pool sloped.
        EXPECT_TRUE(gamesim::loadlevel(poolmap()));
        SECTOR_OBJECT &so = object(0);
        GetSectUser(1)->Flags |= SECTFU_SO_SLOPE_CEILING_TO_POINT;
        so.morph_wall_point = poolcorner();
        so.morph_xoff = so.morph_yoff = c.off;
        so.morph_ang = c.ang;
        so.morph_dist_max = 1500;
        so.scale_dist = 100;
        so.morph_rand_freq = 0;
        so.morph_z = -20000;
        so.morph_z_speed = 10;
        MorphTornado(&so);
        // The step starts from pivot minus offset, not from where the wall stands: an offset of
        // -1000 gives 9192, although the corner is at 10240.
        const int32_t bx = MID - c.off;
        if (c.turns) {
            // The point lies the same distance out on both axes, so the way back to the pivot is
            // the diagonal, 1280 in angle units. The small tolerance covers the first step along
            // x, which upsets the symmetry a little.
            EXPECT_NEAR(so.morph_ang, 1024 + 256, 4) << "back along the diagonal";
            EXPECT_LT(wall[so.morph_wall_point].x, bx) << "two steps back from the base";
        } else {
            EXPECT_EQ(so.morph_ang, 0);
            EXPECT_EQ(wall[so.morph_wall_point].x, bx + 32);
        }
        EXPECT_EQ(so.morph_xoff, MID - wall[so.morph_wall_point].x);
        // The tornado adds its speed times 256, the opposite sign to the floor morph, so 10 gives
        // +2560.
        EXPECT_EQ(so.morph_z, -20000 + 2560);
        // The tornado pulls the ceiling through its point, where the floor morph pulls the floor.
        EXPECT_NEAR(getceilzofslope(1, wall[so.morph_wall_point].x - 1, wall[so.morph_wall_point].y - 1), -17440, 512);
    }
    {
        SCOPED_TRACE("a height below the main sector's floor comes back to it");
        EXPECT_TRUE(gamesim::loadlevel(poolmap()));
        SECTOR_OBJECT &so = object(0);
        GetSectUser(1)->Flags |= SECTFU_SO_SLOPE_CEILING_TO_POINT;
        so.morph_wall_point = poolcorner();
        so.morph_xoff = so.morph_yoff = -2048;
        so.morph_dist_max = 4000;
        so.morph_rand_freq = 0;
        // The move would reach -1000 + 2560 = 1560, below the room's floor at 0, so the height is
        // cut to 0 and the speed reversed.
        so.morph_z = -1000;
        so.morph_z_speed = 10;
        MorphTornado(&so);
        EXPECT_EQ(so.morph_z, 0);
        EXPECT_EQ(so.morph_z_speed, -10);
    }
}

TEST(Tornado, WithoutAMorphWallOnlyTheHeightMoves)
{
    Pool p;
    SECTOR_OBJECT &so = object(0);
    so.morph_z = 0;
    const int32_t seed = randomseed;
    MorphTornado(&so);
    MorphFloor(&so);
    SpikeFloor(&so);
    // The default speed is 20, or 5120 a move. The tornado adds it, while the floor morph and the
    // spike floor subtract it, so the sum ends at -5120.
    EXPECT_EQ(so.morph_z, 5120 - 5120 - 5120);
    // Without a wall point the random test for a new direction is not made either, so the shared
    // sequence stays put.
    EXPECT_EQ(randomseed, seed);
    EXPECT_EQ(sector[1].floorheinum, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Slopes through a point

TEST(ObjectSlopes, OnlyTheSlopeSectorsTilt)
{
    Pool p;
    SECTOR_OBJECT &so = object(0);
    // The closed cell joins the object without the slope flag, as the sector that must not tilt.
    so.sectp[1] = &sector[2], so.sector[1] = 2;
    GetSectUser(1)->Flags |= SECTFU_SO_SLOPE_CEILING_TO_POINT;
    // The target is 4096 above the pool's floor at 2048, so the expected height at the point is
    // -2048.
    SOBJ_AlignFloorToPoint(&so, 10000, 8192, 2048 - 4096);
    EXPECT_NEAR(getflorzofslope(1, 10000, 8192), -2048, 16);
    EXPECT_EQ(sector[1].ceilingheinum, 0);
    SOBJ_AlignCeilingToPoint(&so, 10000, 8192, -30000);
    EXPECT_NEAR(getceilzofslope(1, 10000, 8192), -30000, 16);
    // One height for both surfaces, so floor and ceiling meet at this point.
    SOBJ_AlignFloorCeilingToPoint(&so, 8000, 8192, -1000);
    EXPECT_NEAR(getflorzofslope(1, 8000, 8192), -1000, 16);
    EXPECT_NEAR(getceilzofslope(1, 8000, 8192), -1000, 16);
    EXPECT_EQ(sector[2].floorheinum, 0) << "no slope flag";
    EXPECT_EQ(sector[2].ceilingheinum, 0);
}

TEST(ObjectSlopes, ASpikeNamingAnObjectTiltsItsSlopeFloors)
{
    // A match spike (kind 1, speed 16) in the pool whose zvel high byte names object 0, its marker 2048 above the
    // pool's floor.
    fixtures::MapBuilder b = poolmap();
    fixtures::MapSprite &m = b.addsprite(1, 9728, 8192, 0, MARKER);
    m.hitag = SECT_SPIKE;
    m.lotag = 9;
    m.shade = 1;
    m.ang = 16;
    m.zvel = 0;  // object 0
    ASSERT_TRUE(gamesim::loadlevel(b));
    const std::vector<uint8_t> tables = fixtures::buildtablesdat();
    settablesdat(tables.data(), (int32_t)tables.size());
    // Clears the slots after the load, so object 0, which the spike refers to, is the one made by
    // hand below.
    freeall();
    SECTOR_OBJECT &so = object(0);
    so.sectp[1] = &sector[2], so.sector[1] = 2;
    GetSectUser(1)->Flags |= SECTFU_SO_SLOPE_CEILING_TO_POINT;
    int16_t spike = -1;
    for (int16_t i = headspritestat[STAT_SPIKE]; i >= 0; i = nextspritestat[i]) spike = i;
    ASSERT_GE(spike, 0);
    ASSERT_EQ(User[spike]->ZClip, 2048) << "starts at the pool's floor";
    // The match equals the marker's lotag; until it arrives the spike rests at its starting
    // height.
    DoSpikeMatch(nullptr, 9);
    for (int t = 1; t <= 60; t++) {
        gamesim::runticks(1);
        const int32_t h = User[spike]->ZClip;
        // Checked on every tick, so the floor has to keep up with the spike throughout the climb
        // and not just at its end.
        EXPECT_NEAR(getflorzofslope(1, 9728, 8192), h, 16) << t;
    }
    EXPECT_EQ(User[spike]->ZClip, 0) << "arrived at the marker";
    // floorz is the height at the sector's hinge wall. The tilt lives in floorheinum, so a changed
    // floorz would mean the whole floor had moved.
    EXPECT_EQ(sector[1].floorz, 2048) << "the hinge stays";
    EXPECT_NE(sector[1].floorheinum, 0);
    EXPECT_EQ(sector[2].floorheinum, 0) << "the object's other sector has no slope flag";
    EXPECT_EQ(sector[0].floorheinum, 0) << "the room is no part of the object";
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

TEST(MorphCheck, AFloorMorphOverNoSectorOfTheMapIsRefused)
{
    struct Case {
        const char *what;
        bool inroom;      // the object stands in the room, not out in the void
        // Since 0 stands for no marker, a marker at height 0 is written as -1 in the table and
        // turned back when the sprite is added.
        int32_t centrez;  // the pivot marker's height, 0: no marker
        bool refused;
    } cases[] = {
        {"in the room", true, 0, false},
        {"in the room, pivot marker on the floor", true, -1, false},
        {"in the room, pivot below the room's floor", true, 4096, true},
        {"out in the void", false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b;
        int obj;
        if (c.inroom) {
            b.addrect(0, 0, 16384, 16384, 0, -32768);
            b.addloop({{6144, 6144}, {10240, 6144}, {10240, 10240}, {6144, 10240}});
            // The builder returns the sector's number, which the refusal message has to name.
            obj = b.addrect(6144, 6144, 10240, 10240, 2048, -32768);
            b.joinportals();
        } else {
            b.addrect(0, 0, 4096, 4096, 0, -32768);
            obj = b.addrect(6144, 6144, 10240, 10240, 2048, -32768);
        }
        b.setstart(2048, 2048, -14848, 0, 0);
        b.sector(obj).lotag = 501;
        for (int w = b.sector(obj).wallptr; w < b.sector(obj).wallptr + b.sector(obj).wallnum; w++)
            b.wall(w).extra |= 0x10;  // the outline the object drags with it
        b.addsprite(obj, 8192, 8192, 2048, MARKER).hitag = 74;
        // The two box corners, 6000 and 10400, enclose the pool from 6144 to 10240 but not the
        // room, so only the pool becomes part of the object.
        b.addsprite(obj, 6000, 6000, 0, MARKER).hitag = 500;
        b.addsprite(obj, 10400, 10400, 0, MARKER).hitag = 501;
        // Heights grow downwards, so 4096 puts the pivot under the room's floor at 0. The room
        // then no longer counts as lying beneath it, even though it surrounds the pool.
        if (c.centrez) b.addsprite(obj, 8000, 8000, c.centrez < 0 ? 0 : c.centrez, MARKER).hitag = 27;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        char msg[256] = "";
        EXPECT_EQ(CheckLevelValues("m.map", msg, sizeof(msg)), !c.refused) << msg;
        if (c.refused) {
            const std::string s(msg);
            // Searching backwards from position 0 can match only at the very start, so this checks
            // how the message begins.
            EXPECT_EQ(s.rfind("Map m.map: sector " + std::to_string(obj) + " (", 0), 0u) << s;
            EXPECT_NE(s.find("floor morph of sector object 0 stands over no sector of the map"), std::string::npos)
                << s;
        }
    }
}

TEST(MorphCheck, TheMachinesLevelPassesTheLevelCheck)
{
    // The full level holds a floor morph of its own, standing in a proper room, so this guards
    // against the check refusing a valid map.
    ASSERT_EQ(fixtures::loadintoworld(fixtures::machinesmap()).result, 0);
    char msg[256] = "";
    EXPECT_TRUE(CheckLevelValues("machines.map", msg, sizeof(msg))) << msg;
}

}  // namespace
