// The vehicles level with its objects set up as a level load does: taking the tank, boat and turret on the spot,
// driving them, the turret's limit on the map, and the tank driven from the booth.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "vehiclelevel.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "inv.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "sector.h"
#include "sobj.h"
#include "sprite.h"
#include "track.h"
#include "vehicle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace fixtures;

struct VehiclesMap : ::testing::Test {
    PlayerRec *pp = nullptr;

    void SetUp() override
    {
        gNet = NetRulesRec{};
        ASSERT_TRUE(gamesim::loadlevel(vehiclesmap()));
        pp = gamesim::readytodrive();
        ASSERT_NE(pp, nullptr);
    }
    void TearDown() override { gamesim::leavevehicles(); }
    void standon(int16_t sect, int32_t x, int32_t y)
    {
        pp->PosX = x;
        pp->PosY = y;
        pp->Sector = pp->LastSector = sect;
        pp->PosZ = sector[sect].floorz - 14848;
        pp->DoPlayerAction = DoPlayerRun;
    }
    void tick(int16_t vel, int16_t svel, int8_t angvel, uint32_t bits = 0)
    {
        InputPacketRec in{};
        in.vel = vel;
        in.svel = svel;
        in.angvel = angvel;
        in.bits = bits;
        pp->InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)] = in;
        pp->Input = in;
        movefifoplc++;
        if (!(bits & SK_OPERATE)) pp->KeyLatch |= SK_OPERATE;
        pp->DoPlayerAction(pp);
    }
};

TEST(VehiclesLevel, PassesTheLevelCheck)
{
    ASSERT_EQ(fixtures::loadintoworld(vehiclesmap()).result, 0);
    char msg[256] = "";
    EXPECT_TRUE(CheckLevelValues("vehicles.map", msg, sizeof(msg))) << msg;
}

TEST_F(VehiclesMap, ObjectsAreSetUpDrivable)
{
    const SECTOR_OBJECT &tank = SectorObject[VEH_TANK_OBJECT];
    ASSERT_NE(tank.xmid, 0x7FFFFFFF);
    EXPECT_EQ(tank.track, SO_TANK);
    EXPECT_TRUE(tank.flags & SOBJ_RECT_CLIP);
    EXPECT_EQ(tank.op_main_sector, VEH_YARD);
    int32_t qx[4], qy[4], ox[4], oy[4];
    EXPECT_EQ(VehicleCorners(&tank, qx, qy, ox, oy), 4);
    EXPECT_TRUE(VehicleOutlineUsable(&tank));
    EXPECT_EQ(SectorObject[VEH_BOAT_OBJECT].track, SO_BOAT);
    EXPECT_EQ(SectorObject[VEH_BOAT_OBJECT].op_main_sector, VEH_POOL);
    EXPECT_TRUE(VehicleOutlineUsable(&SectorObject[VEH_BOAT_OBJECT]));
    const SECTOR_OBJECT &turret = SectorObject[VEH_TURRET_OBJECT];
    EXPECT_EQ(turret.track, SO_TURRET);
    EXPECT_EQ(turret.limit_ang_center, VEH_TURRET_CENTRE);
    EXPECT_EQ(turret.limit_ang_delta, VEH_TURRET_RANGE);
}

TEST_F(VehiclesMap, TankTakenDrivenTurnedAndLeft)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_TANK_OBJECT];
    standon(VEH_TANK_HULL, VEH_TANK_X, VEH_TANK_Y);
    tick(0, 0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    EXPECT_EQ(sop->controller, pp->PlayerSprite);
    EXPECT_EQ(pp->Ang, 1536);

    // North (-y) for a while: the pivot, the hull's walls and the driver go together.
    const int32_t y0 = sop->ymid, wally0 = wall[sector[VEH_TANK_HULL].wallptr].y;
    for (int t = 0; t < 12; t++) tick(0, -1200, 0);
    const int32_t dy = sop->ymid - y0;
    EXPECT_LT(dy, -200);
    EXPECT_EQ(sop->xmid, VEH_TANK_X);
    EXPECT_EQ(pp->PosY, sop->ymid);
    EXPECT_EQ(wall[sector[VEH_TANK_HULL].wallptr].y - wally0, dy) << "the hull moved with the pivot";

    // A turn: the facing changes and the corners turn with it.
    int32_t qx[4], qy[4], ox[4], oy[4];
    VehicleCorners(sop, qx, qy, ox, oy);
    const int32_t cx0 = qx[0];
    // Every tick of the turn turns it (a tank's fixed rule, 3/8 of the turn value), not only the first: the object
    // is out of the world while its corners are tested, and its walls must turn there as they do anywhere.
    for (int t = 0; t < 6; t++) tick(0, 0, 60);
    EXPECT_EQ(pp->Ang, 1536 + 6 * ((3 * 60) >> 3));
    EXPECT_EQ(sop->ang, pp->Ang);
    VehicleCorners(sop, qx, qy, ox, oy);
    EXPECT_NE(qx[0], cx0);

    // Far north the front corners would leave the yard: the tank stops short of the wall.
    for (int t = 0; t < 200; t++) tick(0, -1200, 0);
    VehicleCorners(sop, qx, qy, ox, oy);
    for (int k = 0; k < 4; k++) {
        EXPECT_GE(qy[k], 0) << k;
        EXPECT_GE(qx[k], 0) << k;
        EXPECT_LE(qx[k], 12288) << k;
    }

    tick(0, 0, 0, SK_OPERATE);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_EQ(sop->controller, -1);
    EXPECT_EQ(pp->SectObj, nullptr);
}

// Where the object's pose puts each wall of it, checked against the map: a wall that turns stands at its home offset
// from the pivot turned by the object's rotation, one that never turns at its home offset from the pivot of the move
// before (it follows one move late). The first wall out of place, -1 none.
int32_t misplacedwall(const SECTOR_OBJECT &so, int32_t prevx, int32_t prevy)
{
    const int16_t rotation = (int16_t)((so.ang + so.spin_ang - so.ang_orig) & 2047);
    int32_t k = 0;
    for (int16_t j = 0; j < so.num_sectors; j++) {
        const sectorrec &sec = sector[so.sector[j]];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++, k++) {
            const int16_t extra = wall[w].extra;
            if (extra & (WALLFX_DONT_MOVE | WALLFX_LOOP_REVERSE_SPIN | WALLFX_LOOP_SPIN_2X | WALLFX_LOOP_SPIN_4X))
                continue;
            int32_t x, y;
            if ((extra & WALLFX_LOOP_DONT_SPIN) || (so.flags & SOBJ_DONT_ROTATE)) {
                x = prevx - so.xorig[k], y = prevy - so.yorig[k];
            } else {
                rotatepoint(so.xmid, so.ymid, so.xmid - so.xorig[k], so.ymid - so.yorig[k], rotation, &x, &y);
            }
            if (wall[w].x != x || wall[w].y != y) return w;
        }
    }
    return -1;
}

TEST_F(VehiclesMap, TheTanksWallsStayOnItsOutlineWhileItIsDriven)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_TANK_OBJECT];
    // One wall of the hull never turns: the mover leaves it to follow the pivot.
    const int16_t still = sector[VEH_TANK_HULL].wallptr;
    wall[still].extra |= WALLFX_LOOP_DONT_SPIN;
    standon(VEH_TANK_HULL, VEH_TANK_X, VEH_TANK_Y);
    tick(0, 0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    int32_t moved = 0;
    for (int t = 0; t < 300; t++) {
        const int32_t px = sop->xmid, py = sop->ymid;
        // North and turning, then south and turning the other way, so that it drives about the yard.
        const bool first = (t / 50) % 2 == 0;
        tick(0, first ? -1200 : 1200, (int8_t)(first ? 20 : -20));
        moved += std::abs(sop->xmid - px) + std::abs(sop->ymid - py);
        ASSERT_EQ(misplacedwall(*sop, px, py), -1) << "tick " << t;
        for (int32_t w = 0; w < numwalls; w++) {
            ASSERT_LT(std::abs(wall[w].x), 1 << 20) << "wall " << w << " tick " << t;
            ASSERT_LT(std::abs(wall[w].y), 1 << 20) << "wall " << w << " tick " << t;
        }
    }
    EXPECT_GT(moved, 2000) << "it was driven";
}

TEST_F(VehiclesMap, RectangularTankCrushesOrPushesAnEnemy)
{
    struct Case {
        int16_t input;
        bool killed;
    };
    // The fixed tank rule settles at 1664 x input (velocity), a driving speed of about 6.2 x input; after 14 ticks
    // it has most of it.
    const Case cases[] = {{2000, true}, {700, false}};
    for (const Case &c : cases) {
        SetUp();
        SECTOR_OBJECT *sop = &SectorObject[VEH_TANK_OBJECT];
        standon(VEH_TANK_HULL, VEH_TANK_X, VEH_TANK_Y);
        tick(0, 0, 0, SK_OPERATE);
        ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
        for (int t = 0; t < 14; t++) tick(0, c.input, 0);  // up to speed, backing south
        const int16_t e = SpawnSprite(STAT_ENEMY, 4096, nullptr, VEH_YARD, VEH_TANK_X, sop->ymid + 1500, 0, 0, 0);
        ASSERT_GE(e, 0);
        sprite[e].extra |= 0x800;
        sprite[e].clipdist = 32;
        User[e]->Health = 40;
        User[e]->StepHeight = 8192;
        User[e]->CeilingDist = 4096;
        const int32_t ey = sprite[e].y;
        bool hit = false;
        for (int t = 0; t < 40 && !hit; t++) {
            MoveSkip4 = 1 + (t % 3);
            tick(0, c.input, 0);
            hit = sprite[e].statnum != STAT_ENEMY || (User[e] && (User[e]->Flags & U_DYING)) ||
                  std::abs(sprite[e].y - ey) > 4;
        }
        ASSERT_TRUE(hit) << c.input << ": the tank reached the enemy";
        const bool dead = sprite[e].statnum != STAT_ENEMY || !User[e] || (User[e]->Flags & U_DYING);
        EXPECT_EQ(dead, c.killed) << c.input;
        TearDown();
    }
}

TEST_F(VehiclesMap, TurretHeldWithinItsLimit)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_TURRET_OBJECT];
    standon(VEH_TURRET, VEH_TURRET_X + 300, VEH_TURRET_Y);
    tick(0, 0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTurret);
    EXPECT_TRUE(pp->Flags & P_WEAPON_LOCKED) << "its gun takes the fire key";
    EXPECT_EQ(pp->PosX, sop->xmid);
    for (int t = 0; t < 30; t++) tick(0, 0, 127);
    EXPECT_EQ(pp->Ang, VEH_TURRET_CENTRE + VEH_TURRET_RANGE);
    EXPECT_EQ(sop->ang, pp->Ang);
    for (int t = 0; t < 30; t++) tick(0, 0, -127);
    EXPECT_EQ(pp->Ang, VEH_TURRET_CENTRE - VEH_TURRET_RANGE);
    EXPECT_EQ(sop->xmid, VEH_TURRET_X) << "it turns in place";
    EXPECT_EQ(sop->ymid, VEH_TURRET_Y);
}

// The turret's gun takes the fire key through the game's own tick: a shot leaves its shoot point, the hand weapon
// stays lowered, and the gun waits out its pause before the next.
TEST_F(VehiclesMap, TurretGunFiresThroughTheTick)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_TURRET_OBJECT];
    standon(VEH_TURRET, VEH_TURRET_X + 300, VEH_TURRET_Y);
    tick(0, 0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTurret);
    ASSERT_TRUE(sop->flags & 0x800) << "the turret has a gun";
    ASSERT_EQ(pp->SectObjRiding, nullptr) << "the driver does not ride it";
    auto missiles = [] {
        int n = 0;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) n++;
        return n;
    };
    const int before = missiles();
    InputPacketRec in{};
    in.bits = SK_SHOOT;
    int pauses = 0;
    for (int t = 0; t < 12; t++) {
        pp->InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)] = in;
        domovethings();
        if (pp->FirePause > 0) pauses++;
    }
    EXPECT_GT(missiles(), before) << "fire held shoots the turret's gun";
    EXPECT_GT(pauses, 0) << "and the gun pauses between shots";
    EXPECT_TRUE(pp->Flags & P_WEAPON_LOCKED);
}

TEST_F(VehiclesMap, BoatStaysOnThePool)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_BOAT_OBJECT];
    const int32_t x0 = sop->xmid;
    standon(VEH_BOAT, x0, sop->ymid);
    tick(0, 0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateBoat);
    for (int t = 0; t < 40; t++) tick(1500, 0, 0);
    EXPECT_GT(sop->xmid, x0 + 500) << "east across the water";
    EXPECT_LE(sop->xmid, 20480 - 700) << "the pool's east wall holds it";
    for (int t = 0; t < 200; t++) tick(-1500, 0, 0);
    EXPECT_GE(sop->xmid, 12288 + 700) << "and so does the west side, above the yard's floor";
}

// A wrecked tank without a repair kit refuses the station: nothing of the take is left behind, the station marker
// included (the view turns to it whenever the player next holds a vehicle's controls).
TEST_F(VehiclesMap, RefusedRemoteTakeLeavesNoStation)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_TANK_OBJECT];
    sop->max_damage = 0;
    pp->InventoryAmount[INVENTORY_REPAIR_KIT] = 0;
    pp->RemoteSprite = nullptr;
    standon(VEH_BOOTH, VEH_STATION_X, VEH_STATION_Y + 200);
    tick(0, 0, 0, SK_OPERATE);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_EQ(pp->SectObjControl, nullptr);
    EXPECT_EQ(pp->RemoteSprite, nullptr);
}

// A round tank's turn is tested with the driver's body where it stands (only the move test sets it aside): a body
// across the sweep of an outline point holds the turn. (Driven from a station the body stands apart from the tank.)
TEST_F(VehiclesMap, RoundTankTurnMeetsTheDriversBody)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_TANK_OBJECT];
    standon(VEH_TANK_HULL, VEH_TANK_X, VEH_TANK_Y);
    tick(0, 0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    sop->flags &= ~SOBJ_RECT_CLIP;
    sop->clipbox_num = 1;
    sop->clipbox_ang[0] = 0;
    sop->clipbox_vdist[0] = 600;
    sop->clipbox_dist[0] = 64;
    const int16_t turn = (3 * 60) >> 3;
    for (bool inway : {false, true}) {
        SCOPED_TRACE(inway ? "body across the sweep" : "body at the pivot");
        const int16_t a0 = pp->Ang;
        const int16_t a = (int16_t)((a0 + turn) & 2047);
        spriterec &body = sprite[pp->PlayerSprite];
        if (inway) {
            body.x = sop->xmid + ((sintable[(a + 512) & 2047] * 400) >> 14);
            body.y = sop->ymid + ((sintable[a & 2047] * 400) >> 14);
            body.z = pp->PosZ + 8192;                      // waist high: a body of no picture has no height of its own
            changespritesect(pp->PlayerSprite, VEH_YARD);  // the hull is lifted out of the map for the tests
        }
        tick(0, 0, 60);
        EXPECT_EQ(pp->Ang, inway ? a0 : a);
        EXPECT_TRUE(body.cstat & 1) << "the blocking bit is back";
    }
}

TEST_F(VehiclesMap, BoothDrivesTheTank)
{
    SECTOR_OBJECT *sop = &SectorObject[VEH_TANK_OBJECT];
    standon(VEH_BOOTH, VEH_STATION_X, VEH_STATION_Y + 200);
    tick(0, 0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    ASSERT_EQ(pp->RemoteSectObj, sop);
    const int32_t y0 = sop->ymid;
    for (int t = 0; t < 10; t++) {
        tick(0, -1200, 0);
        EXPECT_EQ(pp->Sector, VEH_BOOTH) << t;
        EXPECT_EQ(pp->PosX, VEH_STATION_X) << t;
        EXPECT_EQ(pp->PosY, VEH_STATION_Y) << t;
    }
    EXPECT_LT(sop->ymid, y0 - 100) << "the tank went north";
    tick(0, 0, 0, SK_OPERATE);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_EQ(pp->Ang, 1536) << "facing the yard, as the station's marker says";
}

}  // namespace
