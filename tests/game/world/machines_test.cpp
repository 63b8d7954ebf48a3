// The machines level loaded as the game loads it: its sector objects as the map means them, and the turret, the
// pillar, the pool and the ramp working on the real objects and the body mover.
#include "gamesim.h"

#include "enginedata.h"
#include "machineslevel.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "morph.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "sector.h"
#include "sobj.h"
#include "sobjop.h"
#include "sobjmove.h"
#include "sprite.h"
#include "track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace fixtures;

// Loads the machines map with the usual set-up calls, moves single objects by calling their
// animators, the point mover or whole game ticks, and checks the walls, sprites and slopes that
// result. Each test builds a Machines first, because its constructor refills the global tables
// that the tests then read directly. Wall numbers, radii and positions are noted before an object
// moves and compared afterwards, so a turned, scaled or wandering outline is judged against its
// own starting shape.
int64_t dist2(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Widened to 64 bits before subtracting and squaring: a difference of 65536 already squares to
    // 2^32, which no 32-bit integer holds.
    const int64_t dx = (int64_t)x1 - x0, dy = (int64_t)y1 - y0;
    return dx * dx + dy * dy;
}
double dist(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return std::sqrt((double)dist2(x0, y0, x1, y1)); }

// The level as the game's level start builds it, with the animators of this module on the objects whose presets
// ask for them.
struct Machines {
    Machines()
    {
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(machinesmap()));
        const std::vector<uint8_t> tables = buildtablesdat();  // the arctangents that turn the objects
        settablesdat(tables.data(), (int32_t)tables.size());
        numplayers = 1;
        // The players form a linked list that starts at connecthead and follows connectpoint2; the
        // -1 ends it after player 0.
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        TrackSetup();
        SectorSetup();
        PlaceSectorObjectsOnTracks();
        PostSetupSectorObject();
        Prediction = 0;
        MoveSkip2 = 0;

        // The checks on the turret, amoeba and pool come before their slots are overwritten, so a
        // preset that failed to ask for an animator is reported instead of being hidden by the
        // assignment.
        SECTOR_OBJECT &turret = SectorObject[MACHINES_TURRET];
        EXPECT_NE(turret.Animator, nullptr) << "the turret marker asks for an animator";
        turret.Animator = DoAutoTurretObject;
        SECTOR_OBJECT &amoeba = SectorObject[MACHINES_AMOEBA];
        EXPECT_NE(amoeba.PreMoveAnimator, nullptr) << "the amoeba preset asks for scaling";
        amoeba.PreMoveAnimator = ScaleSectorObject;
        SECTOR_OBJECT &pool = SectorObject[MACHINES_POOL];
        EXPECT_NE(pool.PostMoveAnimator, nullptr) << "the floor-morph preset asks for the morph";
        pool.PostMoveAnimator = MorphFloor;
        // Only the tornado's pre-move and post-move slots are set here; its main Animator stays as
        // the level set-up left it, and the tornado test asserts which function that is.
        SECTOR_OBJECT &tornado = SectorObject[MACHINES_TORNADO];
        tornado.PreMoveAnimator = ScaleSectorObject;
        tornado.PostMoveAnimator = MorphTornado;
    }
    SECTOR_OBJECT &so(int n) { return SectorObject[n]; }
    bool member(const SECTOR_OBJECT &o, int16_t s) const
    {
        // Only the first num_sectors entries are in use, so the search stops there.
        for (int i = 0; i < o.num_sectors; i++)
            if (o.sector[i] == s) return true;
        return false;
    }
    // The walls of the object's first sector.
    std::vector<int16_t> walls(const SECTOR_OBJECT &o) const
    {
        // Wall numbers are returned, not coordinates, so a caller can read the same walls again
        // after a move and see where they went.
        std::vector<int16_t> v;
        const sectorrec &sec = sector[o.sector[0]];
        for (int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) v.push_back(w);
        return v;
    }
};

TEST(MachinesLevel, EveryObjectIsMadeAsTheMapMeansIt)
{
    Machines m;
    for (int n = 0; n < MACHINES_OBJECTS; n++) {
        SCOPED_TRACE(n);
        const SECTOR_OBJECT &o = m.so(n);
        // A pivot x of 0x7FFFFFFF marks a free object slot.
        EXPECT_NE(o.xmid, 0x7FFFFFFF) << "in use";
        EXPECT_GT(o.num_sectors, 0);
        EXPECT_GE(o.op_main_sector, 0) << "a map sector lies under every pivot";
        // The main sector must lie outside the object, since a floor morph measures its height
        // from that sector's floor.
        EXPECT_FALSE(m.member(o, o.op_main_sector));
    }
    const SECTOR_OBJECT &turret = m.so(MACHINES_TURRET);
    EXPECT_EQ(turret.track, 96);
    EXPECT_EQ(turret.limit_ang_center, MACHINES_TURRET_CENTRE);
    EXPECT_EQ(turret.limit_ang_delta, MACHINES_TURRET_RANGE);
    int guns = 0;
    for (int16_t s : turret.sp_num) {
        // Unused entries of sp_num are negative and must be skipped before the number indexes the
        // sprite array.
        if (s < 0 || sprite[s].statnum != STAT_SO_SHOOT_POINT) continue;
        guns++;
        EXPECT_EQ(sprite[s].xvel, MACHINES_TURRET_DELAY);
    }
    EXPECT_EQ(guns, 2);

    const SECTOR_OBJECT &platform = m.so(MACHINES_PLATFORM);
    EXPECT_EQ(platform.track, 1) << "its track has points";
    EXPECT_EQ(platform.match_event, MACHINES_PLATFORM_MATCH);
    EXPECT_GE(platform.match_event_sprite, 0);
    EXPECT_EQ(platform.vel, 6 * 256);

    const SECTOR_OBJECT &pillar = m.so(MACHINES_PILLAR);
    EXPECT_EQ(pillar.match_event, MACHINES_PILLAR_MATCH);
    // Trigger kind 2 with scale type 1 means the pillar is held still at distance 0 until its
    // match arrives, which is the state the pillar test below starts from.
    EXPECT_EQ(pillar.scale_active_type, 2);
    EXPECT_EQ(pillar.scale_type, 1);
    EXPECT_EQ(pillar.scale_dist, 0);
    EXPECT_EQ(pillar.scale_dist_max, MACHINES_PILLAR_GROWTH);

    EXPECT_EQ(m.so(MACHINES_AMOEBA).scale_type, 5);
    const SECTOR_OBJECT &pool = m.so(MACHINES_POOL);
    ASSERT_GE(pool.morph_wall_point, 0);
    EXPECT_EQ(wall[pool.morph_wall_point].lotag, 550);
    EXPECT_EQ(m.so(MACHINES_TORNADO).xmid, 32768) << "the eye";
    for (int16_t s : {m.so(MACHINES_RAMP).sector[0], m.so(MACHINES_POOL).sector[0]}) {
        const SectUserRec *su = SectUser[s];
        ASSERT_NE(su, nullptr);
        // Without this flag the slope alignment passes a sector by, so the ramp and the pool would
        // stay flat.
        EXPECT_TRUE(su->Flags & SECTFU_SO_SLOPE_CEILING_TO_POINT) << s;
    }
}

TEST(MachinesLevel, TheTornadosWallsStayOnItsOutlineAsItWandersOutOfTheWorldAndBack)
{
    Machines m;
    SECTOR_OBJECT &t = m.so(MACHINES_TORNADO);
    ASSERT_EQ(t.Animator, DoTornadoObject);
    // One wall of a block never turns nor swells (it borders the room, so it drags the room's hole wall with it): it
    // only follows the pivot, one move late.
    const int16_t still = sector[t.sector[1]].wallptr;
    ASSERT_TRUE(wall[still].extra & WALLFX_LOOP_OUTER);
    wall[still].extra |= WALLFX_LOOP_DONT_SPIN | WALLFX_DONT_SCALE;
    // Index of the still wall in xorig and yorig, which run through the object's walls sector by
    // sector. The wall is the first of the second sector, so its index is the wall count of the
    // first.
    int32_t k = 0;
    for (int16_t j = 0; j < 1; j++) k += sector[t.sector[j]].wallnum;
    double farthest = 0;
    for (int tick = 0; tick < 300; tick++) {
        // The pivot is read before the animator moves it, because the still wall is placed from
        // the pivot of the move before.
        const int32_t px = t.xmid, py = t.ymid;
        DoAnim(3);
        t.Animator(&t);
        farthest = std::max(farthest, dist(px, py, 32768, 16384));
        // The stored offset is pivot minus wall, so the wall sits at pivot minus offset: a pivot
        // at 32768 with an offset of 512 puts it at 32256.
        ASSERT_EQ(wall[still].x, px - t.xorig[k]) << "tick " << tick;
        ASSERT_EQ(wall[still].y, py - t.yorig[k]) << "tick " << tick;
        // Every wall of it near its pivot, and every portal of the map whole.
        for (int16_t j = 0; j < t.num_sectors; j++) {
            // The bound grows with the current scaling: at scale distance 0 a wall must stay
            // within 3072 of the pivot. A wall left behind by the moving object would soon break
            // it.
            const sectorrec &sec = sector[t.sector[j]];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
                ASSERT_LT(dist(wall[w].x, wall[w].y, t.xmid, t.ymid), 1536 + 512 + t.scale_dist + 1024)
                    << "wall " << w << " tick " << tick;
        }
        for (int32_t w = 0; w < numwalls; w++) {
            const int32_t n = wall[w].nextwall;
            if (n < 0) continue;
            // The two sides of a portal run in opposite directions, so the end of the neighbouring
            // wall must coincide with the start of this one. A corner dragged on one side only
            // would tear the portal open.
            ASSERT_EQ(wall[wall[n].point2].x, wall[w].x) << "wall " << w << " tick " << tick;
            ASSERT_EQ(wall[wall[n].point2].y, wall[w].y) << "wall " << w << " tick " << tick;
        }
    }
    EXPECT_GT(farthest, 512) << "it wandered";
}

TEST(MachinesLevel, TheTurretTurnsItsPedestalAndGunsTowardsThePlayerInItsRoom)
{
    Machines m;
    SECTOR_OBJECT &t = m.so(MACHINES_TURRET);
    PlayerRec *pp = &Player[0];
    const int32_t px = 6000, py = 4000;
    // The player record and its sprite are moved to the same spot, and the sector is the room
    // round the turret, so the target is consistent however it is read.
    pp->PosX = px, pp->PosY = py, pp->Sector = t.op_main_sector;
    setspritez(pp->PlayerSprite, px, py, 0);
    const std::vector<int16_t> walls = m.walls(t);
    // Distances from the pivot before the turn; a pure rotation has to keep them.
    std::vector<double> radius;
    for (int16_t w : walls) radius.push_back(dist(t.xmid, t.ymid, wall[w].x, wall[w].y));
    const int32_t x0 = wall[walls[0]].x, y0 = wall[walls[0]].y;

    for (int i = 0; i < 120; i++) {
        DoAutoTurretObject(&t);
        // Checked after every call, so a swing past the limits that later came back would still
        // fail.
        ASSERT_GE(t.ang, MACHINES_TURRET_CENTRE - MACHINES_TURRET_RANGE);
        ASSERT_LE(t.ang, MACHINES_TURRET_CENTRE + MACHINES_TURRET_RANGE);
    }
    const int32_t want = getangle(px - t.xmid, py - t.ymid);
    // A full circle is 2048 angle units, so 8 units allow about 1.4 degrees of error.
    EXPECT_NEAR(t.ang, want, 8);
    EXPECT_NE(wall[walls[0]].x, x0) << "the pedestal turned";
    EXPECT_NE(wall[walls[0]].y, y0);
    for (size_t k = 0; k < walls.size(); k++)
        EXPECT_NEAR(dist(t.xmid, t.ymid, wall[walls[k]].x, wall[walls[k]].y), radius[k], 2.0) << "about its pivot";
    for (int16_t s : t.sp_num) {
        if (s >= 0 && sprite[s].statnum == STAT_SO_SHOOT_POINT) {
            EXPECT_EQ(sprite[s].ang, t.ang) << "the guns aim with it";
        }
    }
}

TEST(MachinesLevel, ThePillarGrowsAtTheSwitchesMatchAndShrinksAtTheNext)
{
    Machines m;
    SECTOR_OBJECT &p = m.so(MACHINES_PILLAR);
    const std::vector<int16_t> walls = m.walls(p);
    auto corner = [&] { return dist(p.xmid, p.ymid, wall[walls[0]].x, wall[walls[0]].y); };
    const double home = corner();
    // The corner lies 512 from the pivot on both axes, which gives a distance of about 724.
    EXPECT_NEAR(home, 512 * std::sqrt(2.0), 2.0);

    DoSectorObjectSetScale(MACHINES_PILLAR_MATCH);
    // A zero displacement keeps the pivot in place while each refresh still takes one scaling
    // step.
    for (int i = 0; i < 40; i++) RefreshPoints(&p, 0, 0, true);
    EXPECT_EQ(p.scale_dist, MACHINES_PILLAR_GROWTH);
    EXPECT_EQ(p.scale_type, 1) << "held at full size";
    // Scaling pushes a corner straight out from the pivot, so its distance grows by the whole
    // scale distance.
    EXPECT_NEAR(corner(), home + MACHINES_PILLAR_GROWTH, 3.0);

    // The same match number works both ways: at the maximum it starts a shrink, anywhere else a
    // growth.
    DoSectorObjectSetScale(MACHINES_PILLAR_MATCH);
    for (int i = 0; i < 40; i++) RefreshPoints(&p, 0, 0, true);
    EXPECT_EQ(p.scale_dist, 0);
    EXPECT_NEAR(corner(), home, 2.0);
}

TEST(MachinesLevel, ThePoolFloorFollowsItsWanderingPoint)
{
    Machines m;
    SECTOR_OBJECT &p = m.so(MACHINES_POOL);
    const int16_t mw = p.morph_wall_point;
    const int32_t hx = wall[mw].x, hy = wall[mw].y;
    for (int i = 0; i < 20; i++) {
        RefreshPoints(&p, 0, 0, true);
        // morph_z is relative to the main sector's floor, so the two add up to the height the
        // slope must have at the point.
        const int32_t want = sector[p.op_main_sector].floorz + p.morph_z;
        EXPECT_NEAR(getflorzofslope(p.sector[0], wall[mw].x, wall[mw].y), want, 64) << i;
        EXPECT_EQ(sector[p.sector[1]].floorheinum, 0) << "the raft is no slope sector: it stays flat";
    }
    EXPECT_GT(dist(hx, hy, wall[mw].x, wall[mw].y), 100) << "the point wandered";
    // The point turns back only once a step has taken it past its limit of 4000, hence the
    // allowance of 120.
    EXPECT_LE(Distance(p.xmid, p.ymid, wall[mw].x, wall[mw].y), 4000 + 120);
    EXPECT_NE(sector[p.sector[0]].floorheinum, 0);
}

TEST(MachinesLevel, TheSpikeTiltsTheRampObjectUpAndDown)
{
    Machines m;
    SECTOR_OBJECT &r = m.so(MACHINES_RAMP);
    int16_t spike = -1;
    for (int16_t i = headspritestat[STAT_SPIKE]; i >= 0; i = nextspritestat[i]) spike = i;
    ASSERT_GE(spike, 0);
    const spriterec &sp = sprite[spike];
    // Heights grow downwards, so the highest point is the smallest number. The low start for
    // bottom lets the first reading replace it.
    int32_t top = 0, bottom = -99999;
    for (int t = 0; t < 600; t++) {
        gamesim::runticks(1);
        const int32_t h = User[spike]->ZClip;
        // ZClip holds the spike's current height, and the ramp's floor must pass through it at the
        // spike's position on every tick, with a little room for the rounding of the slope.
        ASSERT_NEAR(getflorzofslope(r.sector[0], sp.x, sp.y), h, 24) << t;
        top = std::min(top, h), bottom = std::max(bottom, h);
    }
    EXPECT_EQ(top, -6144) << "it reached its marker";
    EXPECT_EQ(bottom, 0) << "and came back down";
}

}  // namespace
