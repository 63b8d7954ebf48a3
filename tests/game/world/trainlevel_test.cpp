// The sector-object level on the game's own set-up, tick by tick: the train's stations, the turntable, the raft,
// the lift and the sinker.
#include "gamesim.h"
#include "trainlevel.h"

#include "build.h"

#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The match fan-out is watched, not run.
static std::vector<int> Fired;
extern "C" void __wrap__Z17DoMatchEverythingP9PlayerRecss(PlayerRec *, int16_t match, int16_t)
{
    Fired.push_back(match);
}

namespace {

using namespace fixtures;

struct Level {
    Level()
    {
        MapBuilder b = trainmap();
        EXPECT_TRUE(gamesim::loadlevel(b));
        Fired.clear();
        gamesim::setupobjects();
    }
    ~Level() { FreeAllTracks(); }
    // One game tick of the objects, every one at the near rate.
    static void tick() { gamesim::objectstick(); }
};

TEST(TrainLevel, EveryRideIsSetUpOnItsTrack)
{
    Level l;
    const int centre[5] = {TRAIN_CAR, TRAIN_TURNTABLE, TRAIN_RAFT, TRAIN_LIFT, TRAIN_SINKER};
    for (int n = 0; n < 5; n++) {
        const SECTOR_OBJECT &so = SectorObject[n];
        ASSERT_NE(so.xmid, 0x7FFFFFFF) << n;
        EXPECT_EQ(so.mid_sector, centre[n]) << n;
        EXPECT_EQ(so.track, n) << n;
        EXPECT_GT(Track[n].NumPoints, 2) << n;
    }
    EXPECT_EQ(SectorObject[4].num_sectors, 2);  // the sinker and its well
    // The train's loop chains through both stations in order: lamp, then stop.
    std::vector<int16_t> tags;
    for (int i = 0; i < Track[0].NumPoints; i++)
        if (Track[0].TrackPoint[i].tag_low) tags.push_back(Track[0].TrackPoint[i].tag_low);
    EXPECT_EQ(tags, (std::vector<int16_t>{700, 728, 703, 702, 728, 703, 702, 701}));
    for (int i = 1; i < Track[0].NumPoints; i++) {
        const TrackPointRec &p = Track[0].TrackPoint[i - 1], &q = Track[0].TrackPoint[i];
        EXPECT_LE(std::abs(p.x - q.x) + std::abs(p.y - q.y), 3072) << "points " << i - 1 << " and " << i;
    }
}

TEST(TrainLevel, TheTrainSwitchesEachStationsLampAndWaitsThere)
{
    Level l;
    SECTOR_OBJECT &train = SectorObject[0];
    int stopped_at = -1, waited = 0;
    for (int tick = 0; tick < 1200; tick++) {
        Level::tick();
        if (train.wait_tics > 0 && stopped_at < 0) {
            stopped_at = tick;
            EXPECT_LE(std::abs(train.xmid - TRAIN_STATION_WEST_X), 99 + 24);
            EXPECT_EQ(Fired, std::vector<int>{TRAIN_WEST_MATCH});
        }
        if (stopped_at >= 0 && train.wait_tics > 0) waited++;
        if (std::count(Fired.begin(), Fired.end(), (int)TRAIN_EAST_MATCH)) break;
    }
    ASSERT_GE(stopped_at, 0);
    // 512 tics: the arrival tick and the 170 after it hold the train; the 171st call ends the wait.
    EXPECT_EQ(waited, 171);
    EXPECT_EQ(Fired, (std::vector<int>{TRAIN_WEST_MATCH, TRAIN_EAST_MATCH}));
}

TEST(TrainLevel, TheRidesTurnBobRiseAndSink)
{
    Level l;
    const int32_t raft_home = sector[TRAIN_RAFT].floorz, lift_home = sector[TRAIN_LIFT].floorz;
    int32_t raft_low = raft_home, raft_high = raft_home, lift_high = lift_home;
    for (int tick = 0; tick < 900; tick++) {
        Level::tick();
        raft_low = std::max(raft_low, sector[TRAIN_RAFT].floorz);
        raft_high = std::min(raft_high, sector[TRAIN_RAFT].floorz);
        lift_high = std::min(lift_high, sector[TRAIN_LIFT].floorz);
    }
    EXPECT_NE(SectorObject[1].spin_ang, 0);
    EXPECT_EQ(SectorObject[1].xmid, (5376 + 6912) / 2);  // turning on the spot
    EXPECT_EQ(raft_high, raft_home - 512);               // bob amplitude 2 x 256
    EXPECT_EQ(raft_low, raft_home + 512);
    EXPECT_EQ(lift_high, lift_home - TRAIN_LIFT_RISE);
    EXPECT_EQ(sector[TRAIN_SINKER].floorz, TRAIN_PIT_Z);
    EXPECT_EQ(sector[TRAIN_SINKER].floorpicnum, sector[TRAIN_WELL].floorpicnum);
    EXPECT_EQ(SectorObject[4].vel, 0);
}

}  // namespace
