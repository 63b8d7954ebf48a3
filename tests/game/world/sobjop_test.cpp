// Operated sector objects on built maps: the object under a player, driving it to a facing and place, its smoke
// spots, removing it, and the automatic turret's arc, blind guns and volleys.
//
// The test program is linked with the turret volley and the sound-spot entry points wrapped (-Wl,--wrap), so the
// tests count the volleys and see which spots started or stopped their sounds.
#include "gamesim.h"

#include "enginedata.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "hitscanwpn.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "sector.h"
#include "sobjmove.h"
#include "sobjop.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
int volleys;
std::vector<int16_t> started, stopped;
}  // namespace

extern "C" {
int __wrap__Z14InitTurretMgunP13SECTOR_OBJECT(SECTOR_OBJECT *sop)
{
    (void)sop;
    volleys++;
    return 0;
}
void __real__Z16DoSoundSpotMatchss(int16_t match, int16_t which);
void __wrap__Z16DoSoundSpotMatchss(int16_t match, int16_t which)
{
    if (which == 1) started.push_back(match);
    __real__Z16DoSoundSpotMatchss(match, which);
}
void __real__Z20DoSoundSpotStopSounds(int16_t match);
void __wrap__Z20DoSoundSpotStopSounds(int16_t match)
{
    stopped.push_back(match);
    __real__Z20DoSoundSpotStopSounds(match);
}
}

namespace {

constexpr int32_t PIVOT = 16384;
constexpr int16_t PIC = 4096;  // given a size, so the player's body has a height to aim at

void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// A large room (sector 0) with the player in it, a closed cell (sector 1) apart from it, and object 0 as an
// automatic turret at the room's middle: track 96, its child sprite, no guns yet.
struct Turret {
    SECTOR_OBJECT &so = SectorObject[0];
    PlayerRec *pp = &Player[0];
    UserRec *u = nullptr;

    Turret()
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, 2 * PIVOT, 2 * PIVOT, 0, -32768);
        b.addrect(40000, 0, 41024, 1024, 0, -32768);
        b.setstart(PIVOT, PIVOT + 4096, -14848, 0, 0);
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        gamesim::settile(PIC, 64, 64);
        const std::vector<uint8_t> tables = fixtures::buildtablesdat();  // the arctangents that aim the turret
        settablesdat(tables.data(), (int32_t)tables.size());
        setplayers(1);
        InitAllPlayers();
        InitAllPlayerSprites();
        sprite[pp->PlayerSprite].picnum = PIC;
        for (SECTOR_OBJECT &o : SectorObject) o = SECTOR_OBJECT{}, o.xmid = 0x7FFFFFFF, o.track = -1;
        so = SECTOR_OBJECT{};
        for (int16_t &n : so.sp_num) n = -1;
        for (int16_t &n : so.sector) n = -1;
        so.xmid = so.ymid = PIVOT;
        so.zmid = 0;
        so.track = 96;
        so.max_damage = -9999;
        so.limit_ang_center = -1;
        so.ang = 512;
        so.sp_child = SpawnSprite(STAT_SO_SP_CHILD, 0, nullptr, 0, PIVOT, PIVOT, 0, 0, 0);
        u = User[so.sp_child];
        EXPECT_NE(u, nullptr);
        u->Target = &sprite[pp->PlayerSprite];
        u->WaitTics = 480;
        u->Counter = 0;
        MoveSkip2 = 0;
        Prediction = 0;
        volleys = 0;
        started.clear(), stopped.clear();
    }
    ~Turret() { setplayers(1); }

    // A gun of the object: a shoot point in the sector, carried in the sprite list.
    int16_t gun(int16_t sect, int32_t x, int32_t y, int16_t xvel)
    {
        const int16_t s = insertsprite(sect, STAT_SO_SHOOT_POINT);
        sprite[s].x = x, sprite[s].y = y, sprite[s].z = -8192;
        sprite[s].xvel = xvel;
        int i = 0;
        while (so.sp_num[i] >= 0) i++;
        so.sp_num[i] = s;
        return s;
    }
    // The player stands 6000 from the pivot in the direction given.
    void target(int16_t ang)
    {
        const int32_t x = PIVOT + (6000 * sintable[(ang + 512) & 2047] >> 14);
        const int32_t y = PIVOT + (6000 * sintable[ang & 2047] >> 14);
        pp->PosX = x, pp->PosY = y, pp->PosZ = -14848, pp->Sector = 0;
        setspritez(pp->PlayerSprite, x, y, 0);
    }
};

TEST(AutoTurret, TurnsTowardsItsTargetButNeverLeavesItsArc)
{
    struct Case {
        int16_t target;
        int16_t lo, hi;  // where the facing settles
    } cases[] = {
        {0, 256, 256},     // east, beyond the arc's low end
        {1024, 768, 768},  // west, beyond the high end
        {1536, 768, 768},  // straight behind: the turn goes the positive way and stops at the end
        {600, 592, 608},   // inside the arc: it closes in on the target
        {300, 292, 308},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        Turret t;
        t.gun(0, PIVOT + 256, PIVOT, 0);
        t.so.limit_ang_center = 512;
        t.so.limit_ang_delta = 256;
        t.target(c.target);
        for (int i = 0; i < 200; i++) {
            DoAutoTurretObject(&t.so);
            ASSERT_GE(t.so.ang, 256) << i;
            ASSERT_LE(t.so.ang, 768) << i;
            EXPECT_EQ(t.so.ang_moving, t.so.ang) << "driven by its own facing";
        }
        EXPECT_GE(t.so.ang, c.lo);
        EXPECT_LE(t.so.ang, c.hi);
    }
}

TEST(AutoTurret, WithoutALimitItFacesItsTarget)
{
    Turret t;
    t.gun(0, PIVOT + 256, PIVOT, 0);
    t.target(1536);
    for (int i = 0; i < 200; i++) DoAutoTurretObject(&t.so);
    EXPECT_NEAR(t.so.ang, 1536, 8);
}

TEST(AutoTurret, ABlindGunHoldsFacingAndFireDelay)
{
    Turret t;
    t.gun(0, PIVOT + 256, PIVOT, 0);
    t.gun(1, 40512, 512, 0);  // shut in the closed cell
    t.target(0);
    t.u->Counter = 30;
    for (int i = 0; i < 20; i++) DoAutoTurretObject(&t.so);
    EXPECT_EQ(t.so.ang, 512);
    EXPECT_EQ(t.u->Counter, 30);
    EXPECT_EQ(volleys, 0);
}

TEST(AutoTurret, EveryShootPointFiresAVolleyWhenTheDelayRunsOut)
{
    struct Case {
        const char *what;
        std::vector<int16_t> xvels;
        int calls;
        int volleys;
        int16_t counter;
    } cases[] = {
        {"one point, delay 12: a volley, then two counts of 6", {0}, 3, 2, 12},
        {"two points: two volleys each time, the last point's delay", {30, 0}, 3, 4, 12},
        {"two points, the last delay 18: the second firing waits a count longer", {0, 18}, 3, 2, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Turret t;
        for (size_t i = 0; i < c.xvels.size(); i++) t.gun(0, PIVOT + 256, PIVOT + 64 * (int32_t)i, c.xvels[i]);
        t.target(512);
        for (int i = 0; i < c.calls; i++) DoAutoTurretObject(&t.so);
        EXPECT_EQ(volleys, c.volleys);
        EXPECT_EQ(t.u->Counter, c.counter);
    }
}

TEST(AutoTurret, OddTicksWreckedTurretsAndLostTargets)
{
    {
        SCOPED_TRACE("on skipped ticks only the wait counts down");
        Turret t;
        t.gun(0, PIVOT + 256, PIVOT, 0);
        t.target(0);
        MoveSkip2 = 1;
        DoAutoTurretObject(&t.so);
        EXPECT_EQ(t.u->WaitTics, 477);
        EXPECT_EQ(t.so.ang, 512);
        EXPECT_EQ(volleys, 0);
        MoveSkip2 = 0;
    }
    {
        SCOPED_TRACE("a wrecked turret does nothing");
        Turret t;
        t.gun(0, PIVOT + 256, PIVOT, 0);
        t.target(0);
        t.so.max_damage = 0;
        DoAutoTurretObject(&t.so);
        EXPECT_EQ(t.u->WaitTics, 480);
        EXPECT_EQ(t.so.ang, 512);
        EXPECT_EQ(volleys, 0);
    }
    {
        SCOPED_TRACE("without a target it picks the nearest player and waits 480 again");
        Turret t;
        t.gun(0, PIVOT + 256, PIVOT, 0);
        t.target(0);
        t.u->Target = nullptr;
        DoAutoTurretObject(&t.so);
        EXPECT_EQ(t.u->Target, &sprite[t.pp->PlayerSprite]);
        EXPECT_EQ(t.u->WaitTics, 480);
        EXPECT_EQ(volleys, 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Finding, driving and removing

TEST(OperatedObject, TheObjectUnderAPlayerIsTheFirstOperatedOneOfAnOperationalSector)
{
    Turret t;
    SECTOR_OBJECT &a = SectorObject[0], &b = SectorObject[1];
    auto holds = [](SECTOR_OBJECT &so, int16_t track) {
        so.track = track;
        so.num_sectors = 1;
        so.sector[0] = 1;
        so.sectp[0] = &sector[1];
    };
    holds(a, 96);
    holds(b, 98);
    b.xmid = 0;
    sector[1].extra = 0x2;
    EXPECT_EQ(PlayerOnObject(1), &a) << "the first in array order";
    a.track = 50;
    EXPECT_EQ(PlayerOnObject(1), &b) << "a track-driven object is not operated";
    sector[1].extra = 0x4;
    EXPECT_EQ(PlayerOnObject(1), nullptr) << "the sector is not operational";
    sector[1].extra = 0x2;
    EXPECT_EQ(PlayerOnObject(0), nullptr) << "no object holds the room";
    EXPECT_EQ(PlayerOnObject(-1), nullptr);
    EXPECT_EQ(PlayerOnObject((int16_t)numsectors), nullptr);
}

TEST(OperatedObject, DrivingSetsTheFacingAndBobsTheFloorsButNotDuringPrediction)
{
    Turret t;
    SECTOR_OBJECT &so = t.so;
    so.sectp[0] = &sector[0], so.sector[0] = 0;
    so.sectp[1] = &sector[1], so.sector[1] = 1;
    so.zorig_floor[0] = so.zorig_floor[1] = 1000;
    GetSectUser(1)->Flags |= SECTFU_SO_DONT_BOB;
    so.bob_amt = 200 * 256;  // sine x amplitude passes 32 bits
    so.bob_speed = 4;
    so.spin_ang = 100;
    totalsynctics = 32;  // bob index 512: the full amplitude

    Prediction = 1;
    OperateSectorObject(&so, 1000, PIVOT, PIVOT);
    EXPECT_EQ(so.ang, 512) << "prediction changes nothing";
    EXPECT_EQ(so.spin_ang, 100);
    EXPECT_EQ(sector[0].floorz, 0);
    Prediction = 0;

    so.track = 50;
    OperateSectorObject(&so, 1000, PIVOT, PIVOT);
    EXPECT_EQ(so.ang, 512) << "a track-driven object is not driven";
    so.track = 98;

    OperateSectorObject(&so, 1000, PIVOT, PIVOT);
    EXPECT_EQ(so.ang, 1000);
    EXPECT_EQ(so.ang_moving, 1000);
    EXPECT_EQ(so.xmid, PIVOT);
    OperateSectorObject(&so, 1000, PIVOT + 300, PIVOT - 200);
    EXPECT_EQ(so.xmid, PIVOT + 300) << "the pivot goes where the driver puts it";
    EXPECT_EQ(so.ymid, PIVOT - 200);
    EXPECT_EQ(so.spin_ang, 0);
    EXPECT_EQ(so.bob_sine_ndx, 512);
    EXPECT_EQ(so.bob_diff, 200 * 256);
    EXPECT_EQ(sector[0].floorz, 1000 + 200 * 256);
    EXPECT_EQ(sector[1].floorz, 0) << "a sector that does not bob";
    totalsynctics = 0;
}

TEST(OperatedObject, ADrivenObjectBobsAsATrackedOneForEveryClockAndShift)
{
    Turret t;
    SECTOR_OBJECT &so = t.so;
    so.sectp[0] = &sector[0], so.sector[0] = 0;
    so.zorig_floor[0] = 1000;
    so.bob_amt = 512;
    // A long game's clock past the sign bit of its shifted value, and shift counts out of a word's range from a map.
    for (int32_t clock : {0, 100, 0x0FFFFFFF, 0x7FFFFFF0}) {
        for (int16_t shift : {4, 31, 36, -1}) {
            SCOPED_TRACE(testing::Message() << clock << " << " << shift);
            totalsynctics = clock;
            so.bob_speed = shift;
            SECTOR_OBJECT tracked = so;
            MoveZ(&tracked);
            OperateSectorObject(&so, 0, PIVOT, PIVOT);
            EXPECT_EQ(so.bob_sine_ndx, tracked.bob_sine_ndx);
            EXPECT_EQ(so.bob_sine_ndx, (int16_t)(((uint32_t)clock << (shift & 31)) & 2047));
            EXPECT_EQ(so.bob_diff, tracked.bob_diff);
        }
    }
    totalsynctics = 0;
}

TEST(OperatedObject, KillingMovesOnlyAnOperatedObjectOutOfTheWorldFacingZero)
{
    Turret t;
    t.so.ang_tgt = t.so.ang_moving = t.so.spin_ang = 300;
    t.so.track = 10;
    KillSectorObject(&t.so);
    EXPECT_EQ(t.so.ang, 512) << "track-driven: left alone";
    t.so.track = 98;
    t.so.xmid = -5;  // the move out of the world must not overflow on the way
    KillSectorObject(&t.so);
    EXPECT_EQ(t.so.ang, 0);
    EXPECT_EQ(t.so.ang_moving, 0);
    EXPECT_EQ(t.so.ang_tgt, 0);
    EXPECT_EQ(t.so.spin_ang, 0);
    EXPECT_EQ(t.so.xmid, 0x7FFFFFFF) << "out of the world";
    EXPECT_EQ(t.so.ymid, 0x7FFFFFFF);
}

// ---------------------------------------------------------------------------------------------------------------
// Smoke spots

int SmokeA(int16_t) { return 0; }

TEST(VehicleSmoke, SpotsStartOnceAndStopAgain)
{
    Turret t;
    t.so.sectp[0] = &sector[1], t.so.sector[0] = 1;
    auto spot = [](int16_t stat, int16_t lotag, uint8_t clipdist) {
        const int16_t s = SpawnSprite(stat, 0, nullptr, 1, 40512, 512, 0, 0, 0);
        sprite[s].hitag = 69;
        sprite[s].lotag = lotag;
        sprite[s].clipdist = clipdist;
        return s;
    };
    const int16_t off = spot(STAT_SPAWN_SPOT, 7, 3);
    const int16_t on = spot(STAT_NO_STATE, 8, 3);
    const int16_t other = spot(STAT_SPAWN_SPOT, 9, 2);  // not a smoke spot
    ANIMATOR mine = SmokeA;
    User[on]->ActorActionFunc = nullptr;

    VehicleSetSmoke(&t.so, mine);
    EXPECT_EQ(sprite[off].statnum, STAT_NO_STATE);
    EXPECT_EQ(User[off]->ActorActionFunc, mine);
    EXPECT_EQ(User[on]->ActorActionFunc, nullptr) << "already smoking: untouched";
    EXPECT_EQ(sprite[other].statnum, STAT_SPAWN_SPOT);
    EXPECT_EQ(started, std::vector<int16_t>{7}) << "one sound start, for the spot that was off";

    VehicleSetSmoke(&t.so, mine);
    EXPECT_EQ(started, std::vector<int16_t>{7}) << "a second switch-on starts nothing";

    VehicleSetSmoke(&t.so, nullptr);
    EXPECT_EQ(sprite[off].statnum, STAT_SPAWN_SPOT);
    EXPECT_EQ(sprite[on].statnum, STAT_SPAWN_SPOT);
    EXPECT_EQ(User[off]->ActorActionFunc, nullptr);
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(stopped, (std::vector<int16_t>{7, 8}));
    EXPECT_EQ(sprite[other].statnum, STAT_SPAWN_SPOT);
}

}  // namespace
