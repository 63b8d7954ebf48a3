// The sector objects of levels 13-16 on the game's own set-up: each is found in its box with the sectors it was
// built from and its pivot, the mine cart rides its rail and comes back, the turrets are of the kinds a player mans
// or that fire by themselves, the dust devil roams its runway, the mud pit heaves, the gas holder's skin moves, and
// the offices' cracked panel gives only to a blast it can see; the lifts the route rides back down stay up until a
// switch on either floor sends them.
#include "gamesim.h"
#include "levelgroups.h"
#include "levelplan.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "morph.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "switch.h"
#include "track.h"
#include "damage.h"
#include "explosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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
    // One tick of every object as the game moves them: an object with an animator of its own (a tornado) runs that
    // instead of its track.
    static void tickall()
    {
        DoAnim(3);
        for (SECTOR_OBJECT &so : SectorObject) {
            if (so.xmid == 0x7FFFFFFF) continue;
            if (so.Animator) so.Animator(&so);
            else MoveSectorObjects(&so, 3);
        }
    }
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
        int32_t x, y;   // a point on its centre sector
        int16_t track;  // its track, or the kind of object (96 turret that fires by itself, 97 manned gun), -1 none
        int sectors;
        int32_t px, py;  // its pivot
    } cases[] = {
        // Levels 13 and 15 hold an object whose pivot is no sector's middle, so each of their objects is handed a
        // pivot marker: one taken by the wrong object would move both.
        {13, 0, 18432 + 256, 4352, 96, 1, 18432, 4352},
        {13, 1, 4096 + 640, -5120 + 256, -1, 8, 4096, -5120},  // the dust devil: eight triangles about its eye
        {15, 0, 7680, -640, 3, 1, 7680, -512},
        {15, 1, 22016 + 2304, -6656 + 576, -1, 8, 22016, -6656},  // the mud pit
        {16, 0, 4608 - 256, 4608, 97, 2, 4608, 4608},
        {16, 1, 19456 + 256, 4608, 96, 1, 19456, 4608},
        {14, 0, 16128, -3584, -1, 1, 16128, -3584},  // the column keeps to no track
        {14, 1, 18944, 256, -1, 1, 18944, 256},      // nor does the gas holder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        Level l(c.level);
        const SECTOR_OBJECT &so = SectorObject[c.object];
        ASSERT_NE(so.xmid, 0x7FFFFFFF) << c.object;
        EXPECT_EQ(so.mid_sector, l.sectorat(c.x, c.y));
        EXPECT_EQ(so.track, c.track);
        EXPECT_EQ(so.num_sectors, c.sectors);
        EXPECT_NEAR(so.xmid, c.px, 2);
        EXPECT_NEAR(so.ymid, c.py, 2);
        // A turret's marker asks for the animator that aims and fires it.
        if (c.track == 96) { EXPECT_NE(so.Animator, nullptr); }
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
        if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 551 && sprite[i].lotag == 208 &&
            sprite[i].hitag == 181)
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

// The wall of the object's first sector that the morph drags (lotag 550), -1 none.
int16_t morphwall(const SECTOR_OBJECT &so) { return so.morph_wall_point; }

// Each of the object's eight triangles has its slope follow the wandering point (and with it the moving-floor bit
// that keeps a player standing on it).
void expectslopesectors(const SECTOR_OBJECT &so)
{
    int triangles = 0;
    for (int k = 0; k < so.num_sectors; k++) {
        const int16_t s = so.sector[k];
        const bool slopes = SectUser[s] && (SectUser[s]->Flags & SECTFU_SO_SLOPE_CEILING_TO_POINT);
        EXPECT_EQ(slopes, sector[s].wallnum == 3) << s;
        EXPECT_EQ((sector[s].extra & 0x40) != 0, slopes) << s;
        triangles += slopes;
    }
    EXPECT_EQ(triangles, 8);
}

TEST(Episode2cObjects, TheDustDevilRoamsItsRunwayAndFunnelsDownToItsWanderingEye)
{
    Level l(13);
    SECTOR_OBJECT &devil = SectorObject[1];
    ASSERT_NE(devil.xmid, 0x7FFFFFFF);
    ASSERT_NE(devil.Animator, nullptr);
    ASSERT_GE(morphwall(devil), 0);
    expectslopesectors(devil);
    // Its main sector is the runway under it, the room it roams.
    EXPECT_EQ(devil.op_main_sector, l.sectorat(4096, -2048));
    const int32_t x0 = devil.xmid, y0 = devil.ymid;
    int32_t farthest = 0;
    bool sloped = false;
    for (int t = 0; t < 600; t++) {
        Level::tickall();
        farthest = std::max(farthest, (int32_t)std::hypot((double)(devil.xmid - x0), (double)(devil.ymid - y0)));
        // Every point of it stays on the runway (0..8192 by -9216..-1024), clear of its walls.
        for (int k = 0; k < devil.num_sectors; k++) {
            const sectorrec &sec = sector[devil.sector[k]];
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                ASSERT_GT(wall[w].x, 0) << "tick " << t;
                ASSERT_LT(wall[w].x, 8192) << "tick " << t;
                ASSERT_GT(wall[w].y, -9216) << "tick " << t;
                ASSERT_LT(wall[w].y, -1024) << "tick " << t;
            }
            sloped |= (sec.ceilingstat & 2) && sec.ceilingheinum != 0;
        }
        // The eye wanders within reach of the pivot: within its limit and the swell.
        const wallrec &eye = wall[morphwall(devil)];
        ASSERT_LE(std::hypot((double)(eye.x - devil.xmid), (double)(eye.y - devil.ymid)),
                  devil.morph_dist_max + devil.scale_dist + 2 * devil.morph_speed)
            << "tick " << t;
    }
    EXPECT_GT(farthest, 1024) << "the dust devil never left its place";
    EXPECT_TRUE(sloped) << "its ceiling never funnelled";
    // The funnel's ceiling passes through the eye at the height the morph has reached.
    const wallrec &eye = wall[morphwall(devil)];
    int32_t cz = 0, fz = 0;
    getzsofslope(devil.mid_sector, eye.x, eye.y, &cz, &fz);
    EXPECT_NEAR(cz, devil.morph_z, 512);
}

// The first fault of the map's walls, empty when none: every wall of the object within reach of its pivot, and the
// two sides of every portal sharing their ends (a point moved twice, or a neighbour dragged away and left there,
// splits them).
std::string wallfault(const SECTOR_OBJECT &so, double reach)
{
    for (int k = 0; k < so.num_sectors; k++) {
        const sectorrec &sec = sector[so.sector[k]];
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (std::hypot((double)wall[w].x - so.xmid, (double)wall[w].y - so.ymid) > reach)
                return "wall " + std::to_string(w) + " at " + std::to_string(wall[w].x) + ", " +
                       std::to_string(wall[w].y) + " is off its object";
    }
    for (int w = 0; w < numwalls; w++) {
        const int n = wall[w].nextwall;
        if (n < 0) continue;
        const wallrec &end = wall[wall[n].point2];
        if (end.x != wall[w].x || end.y != wall[w].y)
            return "wall " + std::to_string(w) + " and the end of its other side " + std::to_string(n) + " part";
    }
    return "";
}

TEST(Episode2cObjects, TheDustDevilsWallsStayOnItsOutlineAndKeepTheRunwaysHoleClosed)
{
    Level l(13);
    SECTOR_OBJECT &devil = SectorObject[1];
    ASSERT_NE(devil.xmid, 0x7FFFFFFF);
    ASSERT_EQ(wallfault(devil, 1e9), "");
    for (int t = 0; t < 400; t++) {
        Level::tickall();
        // The fan's radius swollen by its scaling, and a move's length.
        const std::string fault = wallfault(devil, 1280 + devil.scale_dist + 1024 + 512);
        ASSERT_EQ(fault, "") << "tick " << t;
    }
}

TEST(Episode2cObjects, TheMudPitHeavesIntoAMoundAndSinksIntoAFunnel)
{
    Level l(15);
    SECTOR_OBJECT &pit = SectorObject[1];
    ASSERT_NE(pit.xmid, 0x7FFFFFFF);
    ASSERT_EQ(pit.PostMoveAnimator, MorphFloor);
    ASSERT_GE(morphwall(pit), 0);
    expectslopesectors(pit);
    const int16_t cavern = l.sectorat(17408, -11776);
    EXPECT_EQ(pit.op_main_sector, cavern);
    const int32_t rimz = sector[cavern].floorz;
    int32_t highest = rimz, lowest = rimz;
    // The pit stands still; only its middle point wanders, within the rim (the octagon's inner radius).
    const double inner = 4608 * std::cos(M_PI / 8);
    for (int t = 0; t < 1600; t++) {
        Level::tick();
        ASSERT_EQ(pit.xmid, 22016 + 2);
        const wallrec &eye = wall[morphwall(pit)];
        const double d = std::hypot((double)(eye.x - pit.xmid), (double)(eye.y - pit.ymid));
        ASSERT_LT(d, inner) << "tick " << t;
        int32_t cz = 0, fz = 0;
        getzsofslope(pit.mid_sector, eye.x, eye.y, &cz, &fz);
        highest = std::min(highest, fz);
        lowest = std::max(lowest, fz);
    }
    // A mound well above the cavern floor and a funnel well below it.
    EXPECT_LT(highest, rimz - 64 * 256);
    EXPECT_GT(lowest, rimz + 64 * 256);
}

TEST(Episode2cObjects, TheGasHoldersSkinHeavesEachPointByItself)
{
    Level l(14);
    SECTOR_OBJECT &gas = SectorObject[1];
    ASSERT_NE(gas.xmid, 0x7FFFFFFF);
    const int16_t s = gas.sector[0];
    const int n = sector[s].wallnum;
    auto reach = [&](int k) {
        const wallrec &w = wall[sector[s].wallptr + k];
        return std::hypot((double)(w.x - gas.xmid), (double)(w.y - gas.ymid));
    };
    std::vector<double> lo(n, 1e9), hi(n, 0);
    for (int t = 0; t < 400; t++) {
        Level::tick();
        for (int k = 0; k < n; k++) {
            lo[k] = std::min(lo[k], reach(k));
            hi[k] = std::max(hi[k], reach(k));
        }
        // They swell at most 192 and shrink at most 128 from the drum's 576.
        for (int k = 0; k < n; k++) {
            ASSERT_GT(reach(k), 576 - 128 - 4) << "tick " << t << " point " << k;
            ASSERT_LT(reach(k), 576 + 192 + 4) << "tick " << t << " point " << k;
        }
    }
    int moved = 0, apart = 0;
    for (int k = 0; k < n; k++) {
        moved += hi[k] - lo[k] > 64;
        // Not all alike: the points move on their own.
        apart += std::abs(reach(k) - reach(0)) > 16;
    }
    EXPECT_EQ(moved, n);
    EXPECT_GT(apart, 0);
}

TEST(Episode2cObjects, TheOfficesPanelGivesOnlyToABlastItCanSee)
{
    Level l(14);
    gNet = NetRulesRec{};
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    // The office block's corner is (20992, 2048); the panel's corners stand at y 2048 + 4112.
    constexpr int32_t OX = 20992, OY = 2048, PANELY = OY + 4112;
    auto panelat = [](int32_t y) {
        int n = 0;
        for (int16_t w = 0; w < numwalls; w++)
            n += (wall[w].x == OX + 1536 || wall[w].x == OX + 2560) && wall[w].y == y;
        return n;
    };
    ASSERT_GT(panelat(PANELY), 0);
    auto blast = [&](int32_t x, int32_t y) {
        const int16_t e = SpawnSprite(STAT_MISSILE, 3121, nullptr, (int16_t)l.sectorat(x, y), x, y, -4096, 0, 0);
        ASSERT_GE(e, 0);
        User[e]->Radius = 8192;  // movers up to 2048 away
        DoExpDamageTest(e);
    };
    // In the plain room behind the blast room's solid east wall, 1700 from the panel's nearer corner: near enough,
    // but out of the panel's sight.
    blast(OX + 4300, OY + 3900);
    EXPECT_GT(panelat(PANELY), 0);
    EXPECT_EQ(panelat(PANELY + 1024), 0);
    // In the blast room before it: shoved 1024 south.
    blast(OX + 2048, OY + 3600);
    EXPECT_EQ(panelat(PANELY), 0);
    EXPECT_GT(panelat(PANELY + 1024), 0);
}

}  // namespace

namespace {

// The lifts of the mine and the pens, which the route rides up and back down: each stays where it went until one of
// its switches is worked (the one riding on it, or the call switches at its foot and at its top), and a switch is
// never refused while the lift rests at either end.
TEST(Episode2cLifts, TheMinesAndThePensLiftsStayUpUntilASwitchOnEitherFloorSendsThem)
{
    struct Case {
        int level;
        int16_t match;
    } cases[] = {{15, 161}, {16, 171}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        LevelPlan plan = levelplan(c.level);
        // No enemies: only the lift and its switches run.
        for (int i = 0; i < plan.map.numsprites(); i++)
            for (int16_t e :
                 {NINJA, NINJA_CRAWLER, COOLIE, GHOST, HORNET, SKULL, BETTY, RIPPER, RIPPER_BIG, GIRL_NINJA})
                if (plan.map.sprite(i).picnum == e) plan.map.sprite(i).extra = 7;
        ASSERT_TRUE(gamesim::loadlevel(plan.map));
        // The lift: the sector of the mover marker of the match.
        PlanLift lift;
        for (int16_t i = 0; i < MAXSPRITES; i++)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 2307 && sprite[i].hitag == 92 &&
                sprite[i].lotag == c.match)
                for (const PlanLift &l : plan.lifts)
                    if (l.sector == sprite[i].sectnum) lift = l;
        ASSERT_GE(lift.sector, 0);
        // Its switches: one on the lift, one on a wall at its foot's height and one at its top's.
        int16_t onlift = -1, foot = -1, top = -1;
        for (int16_t i = 0; i < MAXSPRITES; i++) {
            if (sprite[i].statnum >= MAXSTATUS || sprite[i].lotag != 206 || sprite[i].hitag != c.match) continue;
            if (sprite[i].sectnum == lift.sector) onlift = i;
            else if (sector[sprite[i].sectnum].floorz == lift.lowz) foot = i;
            else if (sector[sprite[i].sectnum].floorz == lift.highz) top = i;
        }
        ASSERT_GE(onlift, 0);
        ASSERT_GE(foot, 0);
        ASSERT_GE(top, 0);
        const auto ride = [&](int16_t sw, int32_t to) {
            ASSERT_EQ(OperateSprite(sw, false), 1);
            for (int t = 0; t < 400 && sector[lift.sector].floorz != to; t++) gamesim::runticks(1);
            ASSERT_EQ(sector[lift.sector].floorz, to);
        };
        ride(onlift, lift.highz);
        gamesim::runticks(2000);
        EXPECT_EQ(sector[lift.sector].floorz, lift.highz) << "it waits at the top for as long as it takes";
        ride(onlift, lift.lowz);
        ride(top, lift.highz);
        ride(foot, lift.lowz);
    }
}

}  // namespace
