// Sector and wall set-up, the per-tick sector effects, the animation table, the match fan-out and trip sectors.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "panel.h"
#include "player.h"
#include "predict.h"
#include "sector.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- The animation table --------------------------------------------------------------------------------------

struct AnimTable {
    // The animation table is global and holds pointers to the variables it drives, often locals of
    // a test. It is cleared on entry so that indices start at 0, and on exit so that no entry
    // points at a variable that has gone, even when an ASSERT leaves early.
    AnimTable() { AnimClear(); }
    ~AnimTable() { AnimClear(); }
};

TEST(Anim, ReachesItsGoalInWholeStepsClampingTheLast)
{
    AnimTable t;
    int32_t v = 1000;
    ASSERT_EQ(AnimSet(&v, 0, 10), 0);
    int ticks = 0;
    while (AnimCnt > 0 && ticks < 100) DoAnim(3), ticks++;
    EXPECT_EQ(ticks, 34);  // 30 a tick: 33 ticks reach 10, the 34th is clamped to 0
    EXPECT_EQ(v, 0);
}

TEST(Anim, VelocityAdjustGrowsTheStepByTheCounts)
{
    AnimTable t;
    int32_t v = 0;
    // AnimSet returns the entry's index, which the setters take and pass on, so the calls nest. An
    // adjust of 2 over the 3 counts of a DoAnim(3) adds 6 to the speed.
    const int16_t i = AnimSetVelAdj(AnimSet(&v, 100000, 1), 2);
    ASSERT_EQ(i, 0);
    const int32_t vel0 = Anim[i].vel;
    DoAnim(3);
    EXPECT_EQ(Anim[i].vel, vel0 + 6);
    EXPECT_EQ(v, 3);
    // Rising from 256 to 262 in 1/256 units leaves the whole-unit step at 1 until 512.
    DoAnim(3);
    EXPECT_EQ(v, 6);
}

// Calls counts the callbacks by their number and Order lists them as they ran. Both have four
// places, enough for the numbers 0 to 3 and for four calls between two resets of OrderCnt.
int Calls[4];
int Order[4], OrderCnt;
int Note(AnimRec *, void *data)
{
    // The data pointer carries a small number instead of an address, and the cast through intptr_t
    // gets it back. It serves as an index, so it must be 0 to 3.
    const int n = (int)(intptr_t)data;
    Calls[n]++;
    Order[OrderCnt++] = n;
    return 0;
}
// Starts its target again through AnimSet, which clears the entry's callback: the entry stays and runs on.
int Rearm(AnimRec *a, void *data)
{
    Note(a, data);
    AnimSet(a->ptr, *a->ptr + 3, 1);
    return 0;
}
// Sets itself again: the field still holds the callback just called, so the entry goes.
int SameAgain(AnimRec *a, void *data)
{
    Note(a, data);
    AnimSetCallback(AnimSet(a->ptr, *a->ptr + 3, 1), SameAgain, data);
    return 0;
}

TEST(Anim, CallbacksRunLaterEntryFirstAndRearmKeepsTheEntry)
{
    AnimTable t;
    std::memset(Calls, 0, sizeof(Calls));
    OrderCnt = 0;
    int32_t a = 0, b = 0, c = 0;
    AnimSetCallback(AnimSet(&a, 3, 1), Note, (void *)1);
    AnimSetCallback(AnimSet(&b, 3, 1), Note, (void *)2);
    // Speed 1 times 3 counts covers the distance of 3, so both entries end in this one call.
    // Deleting moves the last entry into the freed slot, and going through the table backwards
    // keeps that from skipping one.
    DoAnim(3);
    EXPECT_EQ(AnimCnt, 0);
    ASSERT_EQ(OrderCnt, 2);
    EXPECT_EQ(Order[0], 2);
    EXPECT_EQ(Order[1], 1);

    // A callback that starts its own target again keeps the entry, which runs to its new goal without a callback.
    AnimSetCallback(AnimSet(&c, 3, 1), Rearm, (void *)3);
    // c reaches 3, is started again by the callback and reaches 6. The second arrival calls
    // nothing, since AnimSet cleared the callback, so the count stays at 1.
    for (int i = 0; i < 10; i++) DoAnim(3);
    EXPECT_EQ(Calls[3], 1);
    EXPECT_EQ(c, 6);
    EXPECT_EQ(AnimCnt, 0);
    int32_t d = 0;
    AnimSetCallback(AnimSet(&d, 3, 1), SameAgain, (void *)0);
    for (int i = 0; i < 10; i++) DoAnim(3);
    EXPECT_EQ(Calls[0], 1);
    // The callback did set a goal of 6, but the entry was removed right after it, so d stays at 3.
    EXPECT_EQ(d, 3);
    EXPECT_EQ(AnimCnt, 0);
}

TEST(Anim, SetOnARunningTargetKeepsItsIndexAndClearsCallbackAndAdjust)
{
    AnimTable t;
    int32_t a = 0, b = 0;
    AnimSet(&a, 100, 1);
    const int16_t i = AnimSetVelAdj(AnimSetCallback(AnimSet(&b, 100, 1), Note, nullptr), 5);
    // The target's address identifies an entry, so a second AnimSet on b reuses its place. The
    // callback and adjust belonged to the earlier run and go with it.
    EXPECT_EQ(AnimSet(&b, 50, 2), i);
    EXPECT_EQ(AnimCnt, 2);
    EXPECT_EQ(Anim[i].callback, nullptr);
    EXPECT_EQ(Anim[i].vel_adj, 0);
    EXPECT_EQ(Anim[i].vel, 2 << 8);
    EXPECT_EQ(AnimGetGoal(&b), i);
    AnimDelete(&a);
    EXPECT_EQ(AnimCnt, 1);
    EXPECT_EQ(AnimGetGoal(&b), 0);  // the last entry moved into the freed slot
    EXPECT_EQ(AnimGetGoal(&a), -1);
}

TEST(Anim, AFullTableAnswersMinusOneAndWritesNothing)
{
    AnimTable t;
    static int32_t v[MAXANIM + 1];
    for (int i = 0; i < MAXANIM; i++) ASSERT_EQ(AnimSet(&v[i], 10, 1), i);
    const AnimRec last = Anim[MAXANIM - 1];
    EXPECT_EQ(AnimSet(&v[MAXANIM], 10, 1), -1);
    EXPECT_EQ(AnimCnt, MAXANIM);
    EXPECT_EQ(Anim[MAXANIM - 1].ptr, last.ptr);
    // The setters hand a -1 straight back, so a nested call on a full table passes the failure on
    // and touches no entry.
    EXPECT_EQ(AnimSetCallback(-1, Note, nullptr), -1);
    EXPECT_EQ(AnimSetVelAdj(-1, 3), -1);
    EXPECT_EQ(AnimSet(&v[5], 20, 1), 5);  // a running target still restarts
}

// ---- Level set-up ---------------------------------------------------------------------------------------------

// Loads the map and runs the sector set-up on it.
void setup(const fixtures::MapBuilder &b)
{
    ASSERT_TRUE(gamesim::loadlevel(b));
    AnimClear();
    SectorSetup();
}

// A row of n sectors 512 wide joined by portals, lotags tag, tag+1 ...; the hitags as given.
fixtures::MapBuilder chain(int n, int16_t tag, const std::vector<int16_t> &hitags, int32_t floorz = 2048)
{
    fixtures::MapBuilder b;
    for (int k = 0; k < n; k++) {
        const int s = b.addrect(512 * k, 0, 512 * (k + 1), 2048, floorz + 64 * k, -16384);
        b.sector(s).lotag = (int16_t)(tag + k);
        if (k < (int)hitags.size()) b.sector(s).hitag = hitags[(size_t)k];
    }
    b.joinportals();
    b.setstart(256, 1024, -4096, 0, 0);
    return b;
}

TEST(SineFloor, ChainsOfEightAndNineWithTheTaper)
{
    struct Case {
        int n;
        int16_t last;
        std::vector<int32_t> ranges;
    } cases[] = {
        {8, 16, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048}},
        // 16 off entry 8, doubling back towards entry 0; never below 1024.
        {9, 16, {1024, 1024, 1024, 1536, 1792, 1920, 1984, 2016, 2032}},
        {9, 0, {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048}},
        // Entries past the ninth keep their range; the taper starts at entry 8 all the same.
        {11, 1, {1792, 1920, 1984, 2016, 2032, 2040, 2044, 2046, 2047, 2048, 2048}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<int16_t> hit((size_t)c.n, 0);
        hit[0] = 8;
        hit[(size_t)c.n - 1] = c.last;
        // The first hitag, 8, gives a range of 8 * 256 = 2048, and the last one sets the taper,
        // which chains under nine sectors do not get. For nine sectors and 16, entry 8 is 2048 -
        // 16 = 2032, entry 7 loses 32, entry 6 loses 64, and so on to entry 2, which loses 1024.
        // Entry 1 would fall to 0 and is held at 1024.
        setup(chain(c.n, 400, hit));
        const SINE_WAVE_FLOOR *g = SineWaveFloor[0];
        for (int k = 0; k < c.n; k++) {
            EXPECT_EQ(g[k].sector, k);
            EXPECT_EQ(g[k].range, c.ranges[(size_t)k]) << k;
            EXPECT_EQ(g[k].floor_origz, 2048 + 64 * k - (c.ranges[(size_t)k] >> 2)) << k;
            // With no peak given, one wave is spread over the chain in whole steps: 2048 / 9 = 227
            // for nine sectors.
            EXPECT_EQ(g[k].sintable_ndx, k * (2048 / c.n)) << k;
            EXPECT_EQ(g[k].speed_shift, 3);
        }
        if (c.n < MAX_SINE_WAVE_SECTORS) { EXPECT_EQ(g[c.n].sector, -1); }
        EXPECT_EQ(SineWaveFloor[1][0].sector, -1);
    }
}

TEST(SineFloor, RangeStepSpeedAndPeakComeFromTheSecondToFourthSector)
{
    // Range 4096; step 512 off each entry after the first; speed shift 5; peak 4.
    setup(chain(5, 440, {16, 2, 5, 4, 0}));
    const SINE_WAVE_FLOOR *g = SineWaveFloor[0];
    EXPECT_EQ(g[0].flags, SINE_FLOOR | SINE_CEILING);
    // The first hitag 16 gives 16 * 256 = 4096, and the second takes 2 off from one entry to the
    // next.
    const int32_t want[] = {4096, 4094, 4092, 4090, 4088};
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(g[k].range, want[k]) << k;
        EXPECT_EQ(g[k].speed_shift, 5);
        EXPECT_EQ(g[k].sintable_ndx, k * 512);
        // The origins take the range before the entry's own step.
        EXPECT_EQ(g[k].ceiling_origz, -16384 - ((k ? want[k - 1] : want[0]) >> 2)) << k;
    }
}

TEST(SineFloor, SlopeFlagsByTag)
{
    // Tag 400 drives floors and 420 ceilings, while 440 above drives both. The same floor slope
    // adds SINE_SLOPED just for the tag that moves the floor.
    for (int16_t tag : {400, 420}) {
        fixtures::MapBuilder b = chain(2, tag, {4});
        b.setfloorslope(0, 512);
        setup(b);
        EXPECT_EQ(SineWaveFloor[0][0].flags, tag == 400 ? SINE_FLOOR | SINE_SLOPED : SINE_CEILING) << tag;
    }
}

// An octagon room; walls from start get the given lotags and hitags.
fixtures::MapBuilder octagon(const std::vector<std::pair<int16_t, int16_t>> &tags)
{
    fixtures::MapBuilder b;
    const int s = b.addsector(
        {{0, 0}, {2048, 0}, {4096, 0}, {6144, 0}, {6144, 4096}, {4096, 4096}, {2048, 4096}, {0, 4096}}, 0, -16384);
    for (size_t i = 0; i < tags.size(); i++) {
        b.wall(b.sector(s).wallptr + (int)i).lotag = tags[i].first;
        b.wall(b.sector(s).wallptr + (int)i).hitag = tags[i].second;
    }
    b.setstart(1024, 1024, -4096, 0, 0);
    return b;
}

TEST(SineWall, MissingEndWallTakesSixtyFourAndPeakFourSteps512)
{
    // Without an end wall the run goes on round the loop, past wall 7 to wall 0 again, until the
    // row is full. The missing values take defaults: range 250, speed shift 3 and a peak of 64,
    // which sets the phases 2048 / 64 = 32 apart.
    setup(octagon({{300, 0}}));
    const SINE_WALL *g = SineWall[0];
    for (int n = 0; n < MAX_SINE_WALL_POINTS; n++) {
        EXPECT_EQ(g[n].wall, n % 8) << n;
        EXPECT_EQ(g[n].sintable_ndx, 32 * n) << n;
        EXPECT_EQ(g[n].range, 250);
        EXPECT_EQ(g[n].speed_shift, 3);
        EXPECT_EQ(g[n].type, 0);
    }
    // Type 0 swings y, so the origin is the wall's y, here 0, less a quarter of the range: 250 >>
    // 2 = 62.
    EXPECT_EQ(g[0].orig_xy, 0 - (250 >> 2));
    EXPECT_EQ(SineWall[1][0].wall, -1);

    // Axis x, range 400, speed 2, peak 4: the end wall (303) stops the run at three walls.
    setup(octagon({{301, 400}, {0, 2}, {0, 4}, {303, 0}}));
    // The hitags of the first three walls give range 400, speed shift 2 and peak 4, in that order.
    // Type 1 swings x, so the origins are the walls' x less 100.
    EXPECT_EQ(g[0].type, 1);
    EXPECT_EQ(g[0].orig_xy, 0 - 100);
    EXPECT_EQ(g[1].orig_xy, 2048 - 100);
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(g[n].sintable_ndx, 512 * n);
        EXPECT_EQ(g[n].speed_shift, 2);
        EXPECT_EQ(g[n].range, 400);
        EXPECT_TRUE(wall[n].extra & WALLFX_DONT_STICK);
    }
    EXPECT_EQ(g[3].wall, -1);
    EXPECT_FALSE(wall[3].extra & WALLFX_DONT_STICK);
}

TEST(WallSetup, RunsBoundsAndViewTiles)
{
    // Two rooms joined: a lone 500 in the first marks its whole loop and the next walls of those.
    fixtures::MapBuilder b;
    const int a = b.addrect(0, 0, 1024, 1024, 0, -8192);
    const int c = b.addrect(1024, -512, 3072, 2048, 0, -8192);
    b.joinportals();
    b.wall(b.sector(a).wallptr).lotag = 500;
    const int w504 = b.sector(c).wallptr;
    // 504 marks the whole loop as outer and is then taken off the wall, 505 marks its own wall as
    // not to be moved, and picture 341 is replaced by 2356.
    b.wall(w504).lotag = 504;
    b.wall(w504 + 2).lotag = 505;
    b.wall(w504 + 3).picnum = 341;
    b.setstart(512, 512, -4096, 0, 0);
    setup(b);
    for (int w = sector[a].wallptr; w < sector[a].wallptr + 4; w++) {
        EXPECT_TRUE(wall[w].extra & WALLFX_LOOP_DONT_SPIN) << w;
        if (wall[w].nextwall >= 0) { EXPECT_TRUE(wall[wall[w].nextwall].extra & WALLFX_LOOP_DONT_SPIN); }
    }
    EXPECT_EQ(wall[w504].lotag, 0);  // 504 loses its tag
    for (int w = w504; w < w504 + sector[c].wallnum; w++) EXPECT_TRUE(wall[w].extra & WALLFX_LOOP_OUTER) << w;
    EXPECT_TRUE(wall[w504 + 2].extra & WALLFX_DONT_MOVE);
    EXPECT_FALSE(wall[w504 + 1].extra & WALLFX_DONT_MOVE);
    EXPECT_EQ(wall[w504 + 3].picnum, 2356);
    EXPECT_EQ(x_min_bound, 0);
    EXPECT_EQ(x_max_bound, 3072);
    EXPECT_EQ(y_min_bound, -512);
    EXPECT_EQ(y_max_bound, 2048);
}

TEST(SectorSetup, LiquidsSkySecretsAndNoDecalSectors)
{
    fixtures::MapBuilder b;
    struct Room {
        // The rows below follow this order. extra 1 is the liquid flag, and the floor picture then
        // decides which liquid it is; one without the other gives no SectUser record.
        int16_t floorpic, floorstat, ceilpic, ceilstat, extra, lotag;
    } rooms[] = {
        {175, 0, 0, 0, 1, 0},     // lava
        {301, 0, 0, 0, 1, 217},   // water, and a secret
        {40, 0, 0, 0, 1, 217},    // liquid-flagged, neither picture: no record
        {341, 1, 20, 1, 0, 115},  // view-picture sky floor does not count; the other sky ceiling does
        {300, 0, 0, 0, 0, 0},     // a water picture without the liquid flag
    };
    for (int i = 0; i < 5; i++) {
        const int s = b.addrect(2048 * i, 0, 2048 * (i + 1), 2048, 0, -8192);
        b.sector(s).floorpicnum = rooms[i].floorpic;
        b.sector(s).floorstat = rooms[i].floorstat;
        b.sector(s).ceilingpicnum = rooms[i].ceilpic;
        b.sector(s).ceilingstat = rooms[i].ceilstat;
        b.sector(s).extra = rooms[i].extra;
        b.sector(s).lotag = rooms[i].lotag;
    }
    b.joinportals();
    b.setstart(512, 512, -4096, 0, 0);
    ASSERT_TRUE(gamesim::loadlevel(b));
    // The sprite set-up clears the flags a sink marker would set; the fixture sets them on the sectors instead.
    for (int i = 0; i < 5; i++) sector[i].extra = rooms[i].extra;
    AnimClear();
    SectorSetup();
    EXPECT_EQ(sector[0].extra, 1 | SECTFX_LIQUID_LAVA);
    ASSERT_NE(SectUser[0], nullptr);
    EXPECT_EQ(SectUser[0]->Damage, 40);
    EXPECT_EQ(sector[1].extra, 1 | SECTFX_LIQUID_WATER);
    ASSERT_NE(SectUser[1], nullptr);
    EXPECT_EQ(SectUser[1]->Damage, 0);
    EXPECT_EQ(SectUser[2], nullptr);
    EXPECT_EQ(sector[2].extra, 1);
    EXPECT_EQ(sector[3].extra, SECTFX_Z_ADJUST);
    EXPECT_EQ(SectUser[4], nullptr);
    // Both rooms with lotag 217 count, also the one whose liquid flag came to nothing.
    EXPECT_EQ(LevelSecrets, 2);
    // The sky sector's walls and the walls facing them from next door are marked, so both sides of
    // a portal agree.
    for (int w = sector[3].wallptr; w < sector[3].wallptr + 4; w++) {
        EXPECT_TRUE(wall[w].extra & WALLFX_DONT_STICK);
        if (wall[w].nextwall >= 0) { EXPECT_TRUE(wall[wall[w].nextwall].extra & WALLFX_DONT_STICK); }
    }
    // This is the state of a free sector object. An xmid of 0x7FFFFFFF tells it from one in use,
    // which is why a test that borrows an object puts that value back afterwards.
    for (const SECTOR_OBJECT &so : SectorObject) {
        EXPECT_EQ(so.xmid, 0x7FFFFFFF);
        EXPECT_EQ(so.Animator, nullptr);
        EXPECT_EQ(so.match_event, -1);
        EXPECT_EQ(so.flags, 0xFFFFFFFFu);
    }
    EXPECT_EQ(SpringBoard[0].Sector, -1);
}

TEST(SectorQueries, MidPointAndNearestByTag)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1000, 1001, 0, -8193);
    const int t1 = b.addrect(4000, 0, 5000, 1000);
    const int t2 = b.addrect(8000, 0, 9000, 1000);
    b.sector(t1).lotag = b.sector(t2).lotag = 9;
    b.setstart(500, 500, -4096, 0, 0);
    setup(b);
    int32_t x, y, z;
    SectorMidPoint(0, &x, &y, &z);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 500);    // 2002 / 4 truncates
    // The shift rounds -4096.5 down to -4097, where a division would give -4096.
    EXPECT_EQ(z, -4097);  // (-8193 + 0) >> 1
    // 7000 is 1000 from t2's near side and 2000 from t1's; at 6000 it is the other way round.
    EXPECT_EQ(FindSectorByTag(7000, 0, 9), t2);
    EXPECT_EQ(FindSectorByTag(6000, 0, 9), t1);
    EXPECT_EQ(FindSectorByTag(0, 0, 8), -1);
    EXPECT_EQ(FindSectorMidByTag(0, 9), t1);
    EXPECT_EQ(SectorDistance(-1, 0), 9999999);
}

// ---- Per-tick effects on a fixture map through the level set-up -------------------------------------------------

int32_t swing(int16_t phase, int32_t range) { return (sintable[phase & 2047] * range) >> 14; }

TEST(DoSector, SineHeightsPanningAndAChangorOverTicks)
{
    // Tag 420 makes a ceiling chain of three sectors with range 8 * 256 = 2048. The room added to
    // its west shares the edge at x 0, so the portals are joined a second time.
    fixtures::MapBuilder b = chain(3, 420, {8}, 2048);
    // The room before the chain's first sector: its north wall swings along y, its floor, ceiling and a wall pan.
    const int room = b.addrect(-4096, 0, 0, 2048, 0, -16384);
    b.joinportals();
    const int w0 = b.findwall(room, -4096, 0);
    b.wall(w0).lotag = 300;
    b.wall(w0).hitag = 512;
    b.wall(b.findwall(room, 0, 0)).lotag = 302;
    b.addsprite(room, -2048, 1024, 0, 2307, STAT_FLOOR_PAN).xvel = 64;  // ang 0: x panning 1 a tick
    fixtures::MapSprite &cp = b.addsprite(room, -2048, 1024, 0, 2307, STAT_CEILING_PAN);
    cp.xvel = 128;
    cp.ang = 512;  // y panning 2 a tick
    fixtures::MapSprite &wp = b.addsprite(room, -2048, 1024, 0, 2307, STAT_WALL_PAN);
    wp.xvel = 64;
    wp.owner = (int16_t)w0;
    b.addsprite(room, -2048, 1024, 0, 2307, STAT_WALL_PAN).owner = 30000;  // names no wall: pans nothing
    fixtures::MapSprite &ch = b.addsprite(room, -1024, 1024, 0, 2307, STAT_CHANGOR);
    ch.lotag = 5;
    ch.ang = 77;
    // ang is the changor's new picture, xvel its height step in units of 256, here 4 * 256 = 1024,
    // and yvel its slope step.
    ch.xvel = 4;
    ch.yvel = 100;
    // Shade and palette share zvel: -3 becomes 0xFD in the high byte and 2 fills the low one,
    // giving 0xFD02. owner holds the visibility in its high byte in the same way.
    ch.zvel = (int16_t)((uint16_t)(uint8_t)-3 << 8 | 2);
    ch.owner = 7 << 8;
    ch.extra = 0x80;  // stays and applies its steps at every firing
    b.setstart(-2048, 1024, -4096, 0, (int16_t)room);
    setup(b);
    const int32_t origin_y = 0 - (512 >> 2);

    gamesim::runticks(40);
    // The ceiling chain: phase steps 24 a tick from n * 2048 / 3.
    for (int k = 0; k < 3; k++) {
        const SINE_WAVE_FLOOR &e = SineWaveFloor[0][k];
        // A tick is 3 counts and the speed shift is 3, so the phase moves 3 << 3 = 24 a tick and
        // 960 in 40. Sector 1 starts at 682 and reaches 1642; sector 2 starts at 1364 and wraps
        // from 2324 to 276.
        const int16_t phase = (int16_t)((k * (2048 / 3) + 40 * 24) & 2047);
        EXPECT_EQ(e.sintable_ndx, phase);
        EXPECT_EQ(sector[k].ceilingz, -16384 - (e.range >> 2) + swing(phase, e.range)) << k;
        EXPECT_EQ(sector[k].floorz, 2048 + 64 * k) << "flags 2 move only ceilings";
    }
    EXPECT_EQ(wall[w0].y, origin_y + swing(40 * 24, 512));
    EXPECT_EQ(wall[w0].x, -4096);
    EXPECT_EQ(sector[room].floorxpanning, 40);
    EXPECT_EQ(sector[room].floorypanning, 0);
    EXPECT_EQ(sector[room].ceilingypanning, 80);
    EXPECT_EQ(wall[w0].xpanning, 40);

    sector[room].floorheinum = 0;
    DoMatchEverything(nullptr, 5, -1);
    EXPECT_EQ(sector[room].floorpicnum, 77);
    EXPECT_EQ(sector[room].floorz, 1024);
    EXPECT_EQ(sector[room].floorheinum, 100);
    EXPECT_TRUE(sector[room].floorstat & 2);
    EXPECT_EQ(sector[room].floorshade, -3);
    EXPECT_EQ(sector[room].floorpal, 2);
    EXPECT_EQ(sector[room].visibility, 7);
    ch.extra = 0;
    DoMatchEverything(nullptr, 5, -1);
    EXPECT_EQ(sector[room].floorz, 2048);  // a kept changor lowers its floor by 1024 at every firing
    EXPECT_EQ(sector[room].floorheinum, 200);

    // With the actors frozen nothing moves.
    DebugActorFreeze = 1;
    const int32_t y = wall[w0].y, c = sector[1].ceilingz;
    gamesim::runticks(5);
    EXPECT_EQ(wall[w0].y, y);
    EXPECT_EQ(sector[1].ceilingz, c);
    EXPECT_EQ(sector[room].floorxpanning, 40);
    DebugActorFreeze = 0;
}

TEST(DoSector, ChangorWithoutKeepIsRemovedAndItsSlopeCanClear)
{
    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.setfloorslope(r, 300);
    fixtures::MapSprite &ch = b.addsprite(r, 1024, 1024, 0, 2307, STAT_CHANGOR);
    ch.lotag = 6;
    ch.ang = 12;
    // -300 cancels the ceiling's slope of 300 exactly. At 0 the slope bit is cleared too, while
    // the floor, sloped by the same amount, must keep its own.
    ch.yvel = -300;
    ch.extra = 0x40;  // the ceiling
    b.setceilingslope(r, 300);
    b.setstart(512, 512, -4096, 0, (int16_t)r);
    setup(b);
    DoChangorMatch(6);
    EXPECT_EQ(sector[r].ceilingpicnum, 12);
    EXPECT_EQ(sector[r].ceilingheinum, 0);
    EXPECT_FALSE(sector[r].ceilingstat & 2);
    EXPECT_TRUE(sector[r].floorstat & 2);
    // Without 0x80 in extra the changor is used up by its one firing, which leaves its list empty.
    EXPECT_EQ(headspritestat[STAT_CHANGOR], -1);
}

// ---- The match fan-out ----------------------------------------------------------------------------------------

struct Room {
    // Loads and sets up one large empty room. The markers are inserted afterwards, so the level
    // set-up does not see them and a test gives their fields the values that the running game
    // reads.
    Room()
    {
        fixtures::MapBuilder b;
        room = b.addrect(0, 0, 16384, 16384, 0, -32768);
        b.setstart(1000, 1000, -8192, 0, (int16_t)room);
        setup(b);
    }
    int16_t marker(int16_t stat, int32_t x, int32_t y, int16_t lotag, int16_t hitag)
    {
        const int16_t s = (int16_t)insertsprite((int16_t)room, stat);
        EXPECT_GE(s, 0);
        // insertsprite links the slot into the sector and status lists, which are kept in arrays
        // of their own. The record is then wiped so that nothing of an earlier sprite shows, and
        // sectnum and statnum have to be written again to agree with those lists.
        sprite[s] = spriterec{};
        sprite[s].x = x, sprite[s].y = y, sprite[s].z = 0;
        sprite[s].sectnum = (int16_t)room, sprite[s].statnum = stat;
        sprite[s].picnum = 2307;
        sprite[s].lotag = lotag, sprite[s].hitag = hitag;
        sprite[s].xrepeat = sprite[s].yrepeat = 64;
        return s;
    }
    int count(int16_t stat) const
    {
        int n = 0;
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n++;
        return n;
    }
    int room;
};

// A freed slot has statnum MAXSTATUS. A new sprite may take the slot, so this tells that some
// sprite is there, not that it is the same one.
bool live(int16_t s) { return s >= 0 && sprite[s].statnum < MAXSTATUS; }

TEST(Match, SoundSpotsDrawAndMarkWhetherOrNotSoundIsOn)
{
    Room r;
    const uint8_t fx = gs.FxOn;
    // With effects off the spots must still draw and mark themselves. Draws that depended on a
    // player's sound setting would make the random sequence differ between the machines of one
    // game.
    gs.FxOn = 0;
    const int16_t once = r.marker(STAT_SOUND_SPOT, 100, 100, 3, 134);
    sprite[once].extra = 0x40 | 0x100;  // once, one of two at random
    sprite[once].xoffset = 5, sprite[once].yoffset = 0;
    sprite[once].xvel = 6;
    const int16_t half = r.marker(STAT_SOUND_SPOT, 100, 100, 4, 134);
    sprite[half].extra = 0x100;  // random with its second sound 0: nothing, no draw
    sprite[half].xoffset = 5;

    PlayerRec *const glob = GlobPlayerP;
    const int32_t seed = randomseed;
    DoMatchEverything(&Player[1], 4, -1);
    // A random spot needs a second sound to choose from; with none it stops before drawing, so the
    // seed stays as it was.
    EXPECT_EQ(randomseed, seed);
    DoMatchEverything(&Player[1], 3, -1);  // fired by another player: the state changes all the same
    EXPECT_NE(randomseed, seed);
    // 0x800 records that the once-only spot has played, which holds back the next firing below.
    EXPECT_TRUE(sprite[once].extra & 0x800);
    const int32_t seed2 = randomseed;
    DoMatchEverything(nullptr, 3, -1);
    EXPECT_EQ(randomseed, seed2);  // a once-only spot never plays again
    EXPECT_EQ(GlobPlayerP, glob);  // the firing player stands in only while the sound spots run
    gs.FxOn = fx;
}

TEST(Match, TrapsResetAndFireAtEveryMatchButOncePer40TicksAlone)
{
    Room r;
    int16_t traps[3];
    const int16_t kinds[3] = {43, 44, 63};
    for (int i = 0; i < 3; i++) traps[i] = r.marker(STAT_TRAP, 200 * i, 100, 7, kinds[i]);
    const int16_t other = r.marker(STAT_TRAP, 900, 100, 7, 45);  // not a trap kind
    // Through the fan-out each firing resets the wait and fires: the wait is 120 after each.
    for (int k = 0; k < 2; k++) {
        // A trap has no User record before its first firing, so in the first round there may be
        // nothing to set. In the second round 50 stands for a wait still running: a match that did
        // not reset it first would leave 47 and not 120.
        for (int16_t t : traps) User[t] ? (void)(User[t]->WaitTics = 50) : (void)0;
        DoMatchEverything(nullptr, 7, -1);
        for (int16_t t : traps) EXPECT_EQ(User[t]->WaitTics, 120);
    }
    EXPECT_EQ(User[other], nullptr);
    // Alone, a second firing in the same tick does not fire again; 40 ticks of firing do.
    DoTrapMatch(7);
    // A trap match during the wait takes 3 off, 120 - 3 = 117, and does not fire.
    for (int16_t t : traps) EXPECT_EQ(User[t]->WaitTics, 117);
    int fired = 0;
    for (int k = 0; k < 40; k++) {
        DoTrapMatch(7);
        // From 117 down in steps of 3 the wait runs out once within 40 calls, and that firing sets
        // it back to 120.
        fired += User[traps[0]]->WaitTics == 120;
    }
    EXPECT_EQ(fired, 1);
    DoTrapReset(7);
    for (int16_t t : traps) EXPECT_EQ(User[t]->WaitTics, 0);
}

TEST(Match, DeleteMarkerRemovesWhatStandsOnItsSpot)
{
    Room r;
    const int16_t light = r.marker(STAT_LIGHTING, 500, 500, 0, 0);
    sprite[light].yvel = 0x0F0A;
    const int16_t thing = r.marker(STAT_DEFAULT, 500, 500, 0, 0);
    const int16_t beside = r.marker(STAT_DEFAULT, 501, 500, 0, 0);
    const int16_t other = r.marker(STAT_ENEMY, 500, 500, 0, 0);  // a list the marker does not search
    const int16_t del = r.marker(STAT_DELETE_SPRITE, 500, 500, 8, 141);
    const int16_t del2 = r.marker(STAT_DELETE_SPRITE, 501, 500, 9, 141);
    DoMatchEverything(nullptr, 8, -1);
    EXPECT_FALSE(live(light));
    EXPECT_FALSE(live(thing));
    EXPECT_FALSE(live(del));
    EXPECT_TRUE(live(beside));
    EXPECT_TRUE(live(other));
    EXPECT_TRUE(live(del2));
}

TEST(Match, ExplodingSectorAndShootableTriggers)
{
    Room r;
    EXPECT_EQ(SearchExplodeSectorMatch(11), 0);
    const int16_t ex = r.marker(STAT_EXPLODING_CEIL_FLOOR, 8000, 8000, 11, 57);
    // ang is the ceiling's lift in units of 256, here 2048, and xvel the slope given to the floor.
    sprite[ex].ang = 8;
    sprite[ex].xvel = 256;
    // The exploding marker carries its match in lotag and the triggers carry theirs in hitag. Both
    // are 11, so blowing up the sector also fires the two triggers.
    const int16_t crack = r.marker(STAT_EXPLODE_ON_MATCH, 100, 100, 257, 11);
    const int16_t keep = r.marker(STAT_EXPLODE_ON_MATCH, 200, 100, 257, 11);
    // 0x10 in zvel keeps the trigger after it has fired.
    sprite[keep].zvel = 0x10;
    const int32_t ceil = sector[r.room].ceilingz;
    const int32_t draws = krandcount;
    EXPECT_EQ(SearchExplodeSectorMatch(11), 1);
    EXPECT_EQ(sector[r.room].ceilingz, ceil - 8 * 256);
    EXPECT_TRUE(sector[r.room].floorstat & 2);
    EXPECT_EQ(sector[r.room].floorheinum, 256);
    // The explosions may take the freed slots: the lists tell what is gone.
    EXPECT_NE(sprite[ex].statnum, STAT_EXPLODING_CEIL_FLOOR);
    EXPECT_NE(sprite[crack].statnum, STAT_EXPLODE_ON_MATCH);
    EXPECT_EQ(sprite[keep].statnum, STAT_EXPLODE_ON_MATCH);
    // Explosions every 15360 from the new ceiling down to the floor: each draws four numbers, its blast two more.
    const int n = (0 - (ceil - 2048) + 15359) / 15360;
    // After the lift the room is 34816 high, which rounds up to 3 steps of 15360, so at least 12
    // numbers are drawn. The comparison leaves room for the draws of the blasts themselves.
    EXPECT_GE(krandcount - draws, n * 4);
}

TEST(Match, ABlastReachesTheFirstTriggerItSees)
{
    Room r;
    // The changor makes the trigger's effect visible: when match 13 fires, the room's floor
    // picture becomes 99.
    const int16_t door = r.marker(STAT_CHANGOR, 3000, 3000, 13, 146);
    sprite[door].ang = 99;
    sprite[door].extra = 0x80;
    const int16_t far = r.marker(STAT_EXPLODE_ON_MATCH, 4000, 1000, 257, 13);
    sprite[far].clipdist = 10;  // reach 320 beyond the blast's half radius
    const int16_t weapon = SpawnSprite(STAT_MISSILE, 0, nullptr, (int16_t)r.room, 1000, 1000, 0, 0, 0);
    ASSERT_GE(weapon, 0);
    User[weapon]->Radius = 4000;
    User[weapon]->WeaponNum = 12;
    // Reach is half the radius plus 32 times clipdist: 4000 / 2 + 10 * 32 = 2320, short of the
    // 3000 between (1000, 1000) and (4000, 1000).
    WeaponExplodeSectorInRange(weapon);  // 3000 away; reach 2000 + 320
    EXPECT_NE(sector[r.room].floorpicnum, 99);
    sprite[far].clipdist = 40;  // 2000 + 1280: in reach (the z difference is nothing)
    WeaponExplodeSectorInRange(weapon);
    EXPECT_EQ(sector[r.room].floorpicnum, 99);
    sprite[far].clipdist = 0;  // no reach at all
    sector[r.room].floorpicnum = 0;
    WeaponExplodeSectorInRange(weapon);
    EXPECT_EQ(sector[r.room].floorpicnum, 0);
}

TEST(Match, SpawnSpotsWaitThenThrowTheirDebris)
{
    Room r;
    const int16_t kill = r.marker(STAT_SPAWN_SPOT, 300, 300, 14, 69);
    // xvel counts in steps of 15, so 2 means 30. The wait after damage comes from zvel's high byte
    // in the same steps.
    sprite[kill].xvel = 2;  // 30 counts after a kill match
    const int16_t dmg = r.marker(STAT_SPAWN_SPOT, 600, 300, 15, 69);
    sprite[dmg].zvel = (int16_t)(1 << 8);  // 15 counts after damage
    const int16_t wrongkind = r.marker(STAT_SPAWN_SPOT, 900, 300, 14, 70);
    DoSpawnSpotsForKill(-1);
    EXPECT_EQ(sprite[kill].statnum, STAT_SPAWN_SPOT);
    DoMatchEverything(nullptr, 14, -1);
    DoSpawnSpotsForDamage(15);
    // A waiting spot sits in STAT_NO_STATE, away from the list of spots ready to be fired, until
    // its wait runs out.
    EXPECT_EQ(sprite[kill].statnum, STAT_NO_STATE);
    EXPECT_EQ(sprite[dmg].statnum, STAT_NO_STATE);
    EXPECT_EQ(sprite[wrongkind].statnum, STAT_SPAWN_SPOT);
    EXPECT_EQ(User[kill]->WaitTics, 30);
    gamesim::runticks(6);  // 15 - 18 < 0: the damage spot fires and stays
    EXPECT_EQ(sprite[dmg].statnum, STAT_SPAWN_SPOT);
    EXPECT_EQ(sprite[kill].statnum, STAT_NO_STATE);
    gamesim::runticks(5);  // 30 - 33 < 0: the kill spot fires and goes
    EXPECT_FALSE(live(kill));
    EXPECT_TRUE(live(dmg));
}

TEST(Match, OnlyTheFirstSectorObjectWithTheKillMatchIsTested)
{
    Room r;
    SECTOR_OBJECT &a = SectorObject[2], &c = SectorObject[5];
    for (SECTOR_OBJECT *so : {&a, &c}) {
        so->xmid = so->ymid = 100;
        so->match_event = 16;
        so->flags = 0;
    }
    const int16_t spot = r.marker(STAT_SPAWN_SPOT, 300, 300, 16, 69);
    const int16_t crack = r.marker(STAT_EXPLODE_ON_MATCH, 100, 100, 257, 16);
    c.flags = SOBJ_KILLABLE;  // the second is killable, the first is not: nothing happens
    DoMatchEverything(nullptr, 16, -1);
    EXPECT_EQ(sprite[spot].statnum, STAT_NO_STATE);  // the match's own spawn-spot step
    // The search stops at object 2, the first with match 16, and does not go on to the killable
    // one at 5.
    EXPECT_EQ(DoSectorObjectKillMatch(16), 0);
    a.flags = SOBJ_KILLABLE;
    EXPECT_EQ(DoSectorObjectKillMatch(16), 1);
    EXPECT_FALSE(live(crack));
    for (SECTOR_OBJECT &so : SectorObject) so.xmid = 0x7FFFFFFF;
}

// ---- Trip sectors ---------------------------------------------------------------------------------------------

struct Trip : Room {
    Trip()
    {
        numplayers = 2;
        connectpoint2[0] = 1;
        connectpoint2[1] = -1;
        for (int p = 0; p < 2; p++) {
            Player[p].Sector = (int16_t)room;
            Player[p].PosX = 1000, Player[p].PosY = 1000;
        }
        door = marker(STAT_CHANGOR, 3000, 3000, 21, 146);
        // A firing lowers the floor by 256 and 0x80 keeps the changor for the next one. The floor
        // starts at 0, so its height divided by 256 counts the firings.
        sprite[door].xvel = 1;
        sprite[door].extra = 0x80;
    }
    ~Trip()
    {
        numplayers = 1;
        connectpoint2[0] = -1;
    }
    // Times the changor of match 21 ran (its floor step is 256).
    int fired() const { return sector[room].floorz / 256; }
    int16_t door;
};

TEST(TripTrigger, EachLotag)
{
    struct Case {
        int16_t lotag, hitag;
        int fires;     // firings of match 21 after two entries
        bool cleared;  // the sector's tags are 0 afterwards
    } cases[] = {
        {44, 21, 2, false},  {211, 21, 2, false}, {212, 21, 1, true},  {215, 21, 1, true},
        {216, 21, 1, true},  {209, 21, 0, true},  {208, 21, 0, false}, {210, 21, 0, false},
        {206, 21, 0, false}, {43, 21, 0, false},  {99, 21, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lotag);
        Trip t;
        sector[t.room].lotag = c.lotag;
        sector[t.room].hitag = c.hitag;
        // Two players enter in turn. A tag that is cleared by the first leaves nothing for the
        // second, so a count of 1 goes with cleared tags and 2 with tags that stay. 209 is cleared
        // without firing match 21 at all.
        OperateTripTrigger(&Player[0]);
        OperateTripTrigger(&Player[1]);
        EXPECT_EQ(t.fired(), c.fires);
        EXPECT_EQ(sector[t.room].lotag == 0 && sector[t.room].hitag == 0, c.cleared);
    }
}

TEST(TripTrigger, LevelExitSecretsTrapsAndPrediction)
{
    {
        Trip t;
        sector[t.room].lotag = 116;
        // With hitag 0 the exit leads to the next level, 4 + 1; a valid number in hitag leads to
        // that level instead.
        Level = 4;
        OperateTripTrigger(&Player[0]);
        EXPECT_EQ(Level, 5);
        EXPECT_TRUE(ExitLevel && FinishedLevel);
        ExitLevel = FinishedLevel = 0;
        sector[t.room].hitag = 12;
        OperateTripTrigger(&Player[0]);
        EXPECT_EQ(Level, 12);
        sector[t.room].hitag = 40;  // refused at load; here no effect
        ExitLevel = 0;
        OperateTripTrigger(&Player[0]);
        EXPECT_EQ(Level, 12);
        EXPECT_FALSE(ExitLevel);
    }
    {
        Trip t;
        sector[t.room].lotag = 217;
        Player[0].SecretsFound = Player[1].SecretsFound = 0;
        OperateTripTrigger(&Player[1]);  // the second player finds it: the first player's count grows
        EXPECT_EQ(Player[0].SecretsFound, 1);
        EXPECT_EQ(Player[1].SecretsFound, 0);
        EXPECT_EQ(sector[t.room].lotag, 0);
        OperateTripTrigger(&Player[0]);
        EXPECT_EQ(Player[0].SecretsFound, 1);
    }
    {
        Trip t;
        const int16_t trap = t.marker(STAT_TRAP, 100, 100, 22, 43);
        // The record is made here because a trap that has not fired has none, and the test needs a
        // wait it can watch from the start.
        SpawnUser(trap, 0, nullptr)->WaitTics = 80;
        sector[t.room].lotag = 43;
        sector[t.room].hitag = 22;
        Prediction = 1;
        OperateTripTrigger(&Player[0]);
        OperateContinuousTrigger(&Player[0]);
        EXPECT_EQ(User[trap]->WaitTics, 80);
        Prediction = 0;
        OperateTripTrigger(&Player[0]);
        // Entering the sector resets the wait, and the continuous trigger then fires the trap,
        // which sets 120. So a trap answers an entry at once, even if it fired shortly before.
        EXPECT_EQ(User[trap]->WaitTics, 0);
        OperateContinuousTrigger(&Player[0]);
        EXPECT_EQ(User[trap]->WaitTics, 120);
    }
    {
        // Waiting enemies nearer than the hitag wake and take the player as their target.
        Trip t;
        Player[0].PlayerSprite = t.marker(STAT_DEFAULT, 1000, 1000, 0, 0);
        const int16_t nearby = SpawnSprite(STAT_ENEMY, 0, nullptr, (int16_t)t.room, 1500, 1000, 0, 0, 0);
        const int16_t faraway = SpawnSprite(STAT_ENEMY, 0, nullptr, (int16_t)t.room, 9000, 1000, 0, 0, 0);
        User[nearby]->Flags |= U_TRACK_WAIT_SEEN;
        User[faraway]->Flags |= U_TRACK_WAIT_SEEN;
        sector[t.room].lotag = 3;
        // The reach is 2000: the enemy 500 away wakes and the one 8000 away waits on.
        sector[t.room].hitag = 2000;
        OperateTripTrigger(&Player[0]);
        EXPECT_FALSE(User[nearby]->Flags & U_TRACK_WAIT_SEEN);
        EXPECT_EQ(User[nearby]->Target, &sprite[Player[0].PlayerSprite]);
        EXPECT_TRUE(User[faraway]->Flags & U_TRACK_WAIT_SEEN);
        Player[0].PlayerSprite = -1;
    }
}

// ---- The level check ------------------------------------------------------------------------------------------

TEST(LevelCheck, RefusesValuesTheTablesCannotHold)
{
    struct Case {
        const char *what;
        std::function<void(fixtures::MapBuilder &)> spoil;
        const char *msg;  // empty: accepted
    };
    // Several limits are tested in pairs, the last accepted value and the first refused one, so a
    // check that is off by one fails here.
    const Case cases[] = {
        {"clean", [](fixtures::MapBuilder &) {}, ""},
        {"sector object 21", [](fixtures::MapBuilder &b) { b.sector(1).lotag = 600; },
         "Map t.map: sector 1 (x 3072, y 1024): lotag 600 names no sector object"},
        {"599 is the last object", [](fixtures::MapBuilder &b) { b.sector(1).lotag = 599; }, ""},
        {"level exit 30", [](fixtures::MapBuilder &b) { b.sector(2).lotag = 116, b.sector(2).hitag = 30; },
         "Map t.map: sector 2 (x 5120, y 1024): level exit hitag 30 names no level (0..29)"},
        {"level exit 29", [](fixtures::MapBuilder &b) { b.sector(2).lotag = 116, b.sector(2).hitag = 29; }, ""},
        {"level exit -1", [](fixtures::MapBuilder &b) { b.sector(2).lotag = 116, b.sector(2).hitag = -1; },
         "level exit hitag -1 names no level"},
        {"seven sine floor groups",
         [](fixtures::MapBuilder &b) {
             // A sector tagged 400 starts a group by itself. None is followed by a 401, so these
             // are seven groups of one sector.
             for (int s = 0; s < 7; s++) b.sector(s).lotag = 400;
         },
         "Map t.map: sector 6 (x 13312, y 1024): lotag 400 starts sine floor group 7 (the level holds 6)"},
        {"six sine floor groups",
         [](fixtures::MapBuilder &b) {
             for (int s = 0; s < 6; s++) b.sector(s).lotag = 420;
         },
         ""},
        {"a chain of 22",
         [](fixtures::MapBuilder &b) {
             for (int s = 0; s < 22; s++) b.sector(s).lotag = (int16_t)(440 + s);
         },
         "sector 0 (x 1024, y 1024): lotag 440 starts a sine floor chain longer than 21 sectors"},
        {"a chain of 21",
         [](fixtures::MapBuilder &b) {
             for (int s = 0; s < 21; s++) b.sector(s).lotag = (int16_t)(440 + s);
         },
         ""},
        {"sine floor speed 32",
         [](fixtures::MapBuilder &b) {
             for (int s = 0; s < 3; s++) b.sector(s).lotag = (int16_t)(400 + s);
             // The speed shift is read from the third sector of the chain, so the refusal names
             // sector 2 and not the chain's start.
             b.sector(2).hitag = 32;
         },
         "sector 2 (x 5120, y 1024): hitag 32 is no sine speed shift (0..31)"},
        {"sine floor speed 31",
         [](fixtures::MapBuilder &b) {
             for (int s = 0; s < 3; s++) b.sector(s).lotag = (int16_t)(400 + s);
             b.sector(2).hitag = 31;
         },
         ""},
        {"eleven sine walls",
         [](fixtures::MapBuilder &b) {
             for (int s = 0; s < 11; s++) b.wall(b.sector(s).wallptr).lotag = 300;
         },
         "Map t.map: wall 40 (x 20480, y 0): lotag 300 starts sine wall group 11 (the level holds 10)"},
        {"sine wall speed -1",
         [](fixtures::MapBuilder &b) {
             b.wall(b.sector(3).wallptr).lotag = 301;
             // The wall after the tagged one carries the speed shift. With four walls to a room
             // that is wall 3 * 4 + 1 = 13.
             b.wall(b.sector(3).wallptr + 1).hitag = -1;
         },
         "Map t.map: wall 13 (x 8192, y 0): hitag -1 is no sine speed shift (0..31)"},
        {"sound spot 626",
         [](fixtures::MapBuilder &b) {
             fixtures::MapSprite &s = b.addsprite(0, 100, 200, 0, 2307);
             s.hitag = 134;
             // hitag 134 makes the sprite a sound spot with its sound number in ang. xvel holds
             // the second sound, which the next case sets too high while ang stays at the last
             // valid 625.
             s.ang = 626;
         },
         "Map t.map: sprite 0 (x 100, y 200): sound spot names sound 626 (the sound table holds 0..625)"},
        {"second sound 700",
         [](fixtures::MapBuilder &b) {
             fixtures::MapSprite &s = b.addsprite(0, 100, 200, 0, 2307);
             s.hitag = 134;
             s.ang = 625;
             s.xvel = 700;
         },
         "sound spot names sound 700"},
        {"changor picture 9216",
         [](fixtures::MapBuilder &b) {
             fixtures::MapSprite &s = b.addsprite(1, 3000, 300, 0, 2307);
             s.hitag = 146;
             s.ang = 9216;
         },
         "Map t.map: sprite 0 (x 3000, y 300): changor picture 9216 is no tile (0..9215)"},
        {"changor picture 9215",
         [](fixtures::MapBuilder &b) {
             fixtures::MapSprite &s = b.addsprite(1, 3000, 300, 0, 2307);
             s.hitag = 146;
             s.ang = 9215;
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b;
        // A row of 24 rooms, two more than the longest chain tried. The middle of room s is at x
        // 2048 * s + 1024, the figure the messages quote; for sector 6 that is 13312.
        for (int s = 0; s < 24; s++) b.addrect(2048 * s, 0, 2048 * (s + 1), 2048, 0, -16384);
        b.joinportals();
        b.setstart(1024, 1024, -4096, 0, 0);
        c.spoil(b);
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        // Neither outcome leaves this text behind, so the empty string expected for an accepted
        // map shows that the check wrote the buffer.
        char msg[256] = "unset";
        const bool ok = CheckLevelValues("t.map", msg, sizeof(msg));
        EXPECT_EQ(ok, c.msg[0] == 0) << msg;
        if (c.msg[0]) {
            EXPECT_NE(std::string(msg).find(c.msg), std::string::npos) << msg;
            // rfind with position 0 can match just at the start, which makes this a test for the
            // prefix.
            EXPECT_EQ(std::string(msg).rfind("Map t.map: ", 0), 0u) << msg;
        } else {
            EXPECT_STREQ(msg, "");
            // Set-up of an accepted map stays inside the tables.
            SectorSetup();
        }
    }
}

}  // namespace
