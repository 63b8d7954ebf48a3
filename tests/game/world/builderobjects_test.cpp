// Sector objects laid out with the level builder, on the game's own set-up: a train rides its track carrying its
// car's walls, and the vehicles come up driveable (or aiming by themselves) from the markers the builder places.
#include "enginedata.h"
#include "gamesim.h"
#include "levelbuilder.h"
#include "sampledata.h"

#include "build.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "player.h"

#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "mover.h"
#include "sobjop.h"
#include "switch.h"
#include "sprite.h"
#include "track.h"
#include "vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace fixtures;

const Look Plain{TILE_ASHLAR, TILE_FLAGSTONES, TILE_COFFERS, 0};

// The level's set-up of tracks and objects, as the game runs it after the sprites are filed.
struct Level {
    explicit Level(const LevelPlan &p)
    {
        // The engine's own arctangents, so that objects head for their points as in the game.
        const std::vector<uint8_t> tables = buildtablesdat();
        settablesdat(tables.data(), (int32_t)tables.size());
        EXPECT_TRUE(gamesim::loadlevel(p.map));
        gamesim::setupobjects();
    }
    ~Level() { FreeAllTracks(); }
    static void tick() { gamesim::objectstick(); }
};

TEST(BuilderObjects, ATrainRidesItsTrackWithItsCarAndWaitsAtItsStop)
{
    LevelBuilder L;
    L.room("hall", {0, 0, 8192, 8192}, 0, -16384, Plain);
    L.start(6144, 6144, 1536);
    const int n = L.train({1536, 1792, 2560, 2304}, -512, Plain,
                          {{2048, 2048},
                           {2048, 1024},
                           {4096, 1024},
                           {6144, 1024, TRACK_STOP, 2},
                           {6144, 2560},
                           {6144, 4096},
                           {4096, 4096},
                           {2048, 4096}},
                          6);
    const int car = L.objectarea(n);
    const LevelPlan p = L.finish("train.map");
    Level l(p);
    SECTOR_OBJECT &so = SectorObject[n];
    ASSERT_NE(so.xmid, 0x7FFFFFFF);
    EXPECT_EQ(so.mid_sector, car);
    EXPECT_EQ(so.num_sectors, 1);
    EXPECT_EQ(so.track, 0);
    EXPECT_EQ(Track[0].NumPoints, 10);
    EXPECT_EQ(so.xmid, 2048);
    EXPECT_EQ(so.ymid, 2048);
    EXPECT_EQ(so.vel, 6 << 8);

    // Round its legs in order, standing still at the stop for its wait, and on again.
    const MapPoint legs[] = {{2048, 1024}, {4096, 1024}, {6144, 1024}, {6144, 2560}, {6144, 4096}, {4096, 4096}};
    size_t leg = 0;
    int stillticks = 0;
    for (int t = 0; t < 700; t++) {
        const int32_t x = so.xmid, y = so.ymid;
        Level::tick();
        if (leg < 6 && std::abs(so.xmid - legs[leg].x) + std::abs(so.ymid - legs[leg].y) < 128) leg++;
        if (so.xmid == x && so.ymid == y) {
            EXPECT_EQ(leg, 3u) << "standing at tick " << t;
            stillticks++;
        }
        // The car's floor goes with its pivot: the sector under the pivot stays the car.
        int16_t s = (int16_t)car;
        updatesector(so.xmid, so.ymid, &s);
        ASSERT_EQ(s, car) << "tick " << t;
    }
    EXPECT_EQ(leg, 6u);
    // A wait of 2 x 128 tics is about 85 game ticks.
    EXPECT_GE(stillticks, 80);
    EXPECT_LE(stillticks, 90);
    // The car keeps its shape as it turns about the pivot: its diagonal is still that of 1024 by 512.
    const sectorrec &sec = sector[car];
    double diagonal = 0;
    for (int v = sec.wallptr; v < sec.wallptr + sec.wallnum; v++)
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            diagonal = std::max(diagonal, std::hypot((double)(wall[v].x - wall[w].x), (double)(wall[v].y - wall[w].y)));
    EXPECT_NEAR(diagonal, std::hypot(1024.0, 512.0), 8);
}

TEST(BuilderObjects, TheVehiclesComeUpDriveableAndTheAutomaticTurretAims)
{
    LevelBuilder L;
    L.room("yard", {0, 0, 16384, 8192}, 0, -32768, Plain);
    L.room("pool", {16384, 0, 24576, 8192}, 2048, -32768, Look{TILE_ASHLAR, (int16_t)300, TILE_COFFERS, 0});
    L.start(2048, 6144, 0);
    const int tank = L.tank({3000, 1000, 3640, 2024}, Side::North);
    const int boat = L.boat({19000, 3000, 21304, 4024}, Side::East);
    const int gun = L.turret(8192, 2048, 640, Side::North, 256);
    const int autogun = L.autoturret(12288, 2048, 512, Side::West, 0, 20);
    const LevelPlan p = L.finish("vehicles.map");
    Level l(p);
    struct Want {
        int object;
        int16_t track, sectors;
        bool driven;
    } wants[] = {{tank, SO_TANK, 3, true},
                 {boat, SO_BOAT, 1, true},
                 {gun, SO_TURRET, 3, true},
                 {autogun, SO_TURRET_MGUN, 3, false}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.object);
        SECTOR_OBJECT &so = SectorObject[w.object];
        ASSERT_NE(so.xmid, 0x7FFFFFFF);
        EXPECT_EQ(so.mid_sector, L.objectarea(w.object));
        EXPECT_EQ(so.track, w.track);
        EXPECT_EQ(so.num_sectors, w.sectors);
        EXPECT_NE(so.flags & SOBJ_OPERATIONAL, 0u);
        // The map sector under it is found: the yard or the pool.
        EXPECT_GE(so.op_main_sector, 0);
        EXPECT_EQ(PlayerOnObject(so.mid_sector) == &so, w.driven);
        EXPECT_TRUE(VehicleOutlineUsable(&so));
    }
    EXPECT_NE(SectorObject[tank].flags & SOBJ_RECT_CLIP, 0u);
    EXPECT_EQ(SectorObject[tank].ang, 1536);
    EXPECT_EQ(SectorObject[boat].bob_amt, 512);
    EXPECT_EQ(SectorObject[gun].limit_ang_center, 1536);
    EXPECT_EQ(SectorObject[gun].limit_ang_delta, 256);
    EXPECT_NE(SectorObject[autogun].Animator, nullptr);
}

// The movers the builder lays out, worked in the game's ticks: a sliding door shut at load opens on the use key at
// its slab and shuts again, and a turning bridge swings about its pivot on its match.
TEST(BuilderObjects, ASlidingDoorOpensFromItsSlabAndAGateTurnsOnItsMatch)
{
    LevelBuilder L;
    const int north = L.room("north", {0, 0, 8192, 4096}, 0, -16384, Plain);
    const int doorway = L.room("doorway", {3584, 4096, 4608, 4352}, 0, -16384, Plain);
    L.room("south", {0, 4352, 8192, 8192}, 0, -16384, Plain);
    L.start(6144, 6144, 1536);
    L.slidingdoor(doorway, Side::West, 21, 16, 4);
    const int gate = L.island(north, "gate", LevelBuilder::outline({1024, 1024, 2048, 1280}), 0, -16384, Plain);
    L.rotator(gate, {1024, 1152}, 512, 9, 16, 0);
    const LevelPlan p = L.finish("movers.map");
    int slab = -1;
    for (int s = 0; s < p.map.numsectors(); s++)
        if (p.map.sector(s).lotag == 220) slab = s;
    ASSERT_GE(slab, 0);
    ASSERT_TRUE(gamesim::loadlevel(p.map));

    // The doorway's west edge (the slab's east edge) runs along x; shut, it stands at the far side.
    auto edgex = [&]() {
        const sectorrec &sec = sector[doorway];
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (wall[w].nextsector == slab) return wall[w].x;
        return -1;
    };
    EXPECT_GE(edgex(), 4600);
    GlobPlayerP = &Player[0];
    EXPECT_EQ(OperateSector((int16_t)slab, true), 1);
    int32_t widest = edgex();
    for (int t = 0; t < 120; t++) {
        gamesim::tick();
        widest = std::min(widest, edgex());
    }
    EXPECT_EQ(widest, 3584);  // fully open
    gamesim::runticks(200);
    EXPECT_GE(edgex(), 4600);  // and shut again after its wait

    // The gate: a quarter turn about its west end, so its east end swings from x 2048 to about x 1024.
    auto farthest = [&]() {
        int32_t best = 0;
        const sectorrec &sec = sector[gate];
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) best = std::max(best, wall[w].x);
        return best;
    };
    EXPECT_EQ(farthest(), 2048);
    EXPECT_GE(DoRotatorMatch(nullptr, 9, false), 0);
    gamesim::runticks(60);
    EXPECT_LE(farthest(), 1024 + 160);
}

}  // namespace
