// The sector objects of levels 13-16 on the game's own set-up: each is found in its box with the sectors it was
// built from, the mine cart rides its rail and comes back, and the turrets are of the kinds a player mans or that
// fire by themselves.
#include "gamesim.h"
#include "levelplan.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "morph.h"
#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace fixtures;

struct Level {
    explicit Level(int n) : plan(levelplan(n))
    {
        EXPECT_TRUE(gamesim::loadlevel(plan.map));
        gamesim::setupobjects();
    }
    ~Level() { FreeAllTracks(); }
    static void tick() { gamesim::objectstick(); }
    // The sector of the plan whose outline holds the point, the smallest one when several do.
    int sectorat(int32_t x, int32_t y) const
    {
        int16_t s = -1;
        updatesector(x, y, &s);
        return s;
    }
    LevelPlan plan;
};

TEST(Episode2cObjects, EachObjectIsSetUpWithItsKindAndSectors)
{
    struct Case {
        int level, object;
        int32_t x, y;       // a point on its centre sector
        int16_t track;      // its track, or the kind of object (96 turret that fires by itself, 97 manned gun), -1 none
        int sectors;
    } cases[] = {
        {13, 0, 18432 + 256, 4352, 96, 1},
        {15, 0, 7680, -640, 3, 1},
        {16, 0, 4608 - 256, 4608, 97, 2},
        {16, 1, 19456 + 256, 4608, 96, 1},
        {14, 0, 16128, -3584, -1, 1}, // the column keeps to no track
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        Level l(c.level);
        const SECTOR_OBJECT &so = SectorObject[c.object];
        ASSERT_NE(so.xmid, 0x7FFFFFFF) << c.object;
        EXPECT_EQ(so.mid_sector, l.sectorat(c.x, c.y));
        EXPECT_EQ(so.track, c.track);
        EXPECT_EQ(so.num_sectors, c.sectors);
        // A turret's marker asks for the animator that aims and fires it.
        if (c.track == 96) {
            EXPECT_NE(so.Animator, nullptr);
        }
    }
}

TEST(Episode2cObjects, TheRefinerysColumnSwellsAtItsSwitchesMatchAndShrinksAtTheNext)
{
    Level l(14);
    const std::vector<uint8_t> tables = buildtablesdat();
    settablesdat(tables.data(), (int32_t)tables.size());
    SECTOR_OBJECT &p = SectorObject[0];
    ASSERT_NE(p.xmid, 0x7FFFFFFF);
    EXPECT_EQ(p.match_event, 181);
    // The switch on the control room's west wall fires that match as a scaling switch.
    bool found = false;
    for (int i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 551 && sprite[i].lotag == 208 && sprite[i].hitag == 181)
            found = true;
    EXPECT_TRUE(found);
    const int16_t w = sector[p.mid_sector].wallptr;
    auto corner = [&] { return std::hypot((double)(wall[w].x - p.xmid), (double)(wall[w].y - p.ymid)); };
    const double home = corner();
    EXPECT_NEAR(home, 256 * std::sqrt(2.0), 2.0);
    DoSectorObjectSetScale(181);
    for (int i = 0; i < 40; i++) RefreshPoints(&p, 0, 0, true);
    EXPECT_NEAR(corner(), home + 512, 3.0);
    DoSectorObjectSetScale(181);
    for (int i = 0; i < 40; i++) RefreshPoints(&p, 0, 0, true);
    EXPECT_NEAR(corner(), home, 2.0);
}

TEST(Episode2cObjects, TheMineCartRunsItsRailAndComesBack)
{
    Level l(15);
    SECTOR_OBJECT &cart = SectorObject[0];
    ASSERT_NE(cart.xmid, 0x7FFFFFFF);
    ASSERT_GT(Track[3].NumPoints, 4);
    const int32_t x0 = cart.xmid, y0 = cart.ymid;
    int32_t farthest = x0;
    bool back = false;
    for (int tick = 0; tick < 3000 && !back; tick++) {
        Level::tick();
        farthest = std::max(farthest, cart.xmid);
        // It keeps to its rail by the north wall.
        ASSERT_LE(std::abs(cart.ymid - y0), 64) << "tick " << tick;
        back = farthest > 12000 && cart.xmid < x0 + 512;
    }
    EXPECT_GT(farthest, 12000);
    EXPECT_TRUE(back) << "the cart never came back west; farthest " << farthest;
}

} // namespace
