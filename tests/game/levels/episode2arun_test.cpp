// The machines of levels 5-8 as a level load sets them up: the temple's bridge whirls across the abyss and back and
// its sun wheels turn, the tank and the boats are taken and driven, the harbour's gangway rocks by itself, the villa's
// paper doors slide apart, and in the study an ink pool wobbles and a switch makes the idol's plinth grow.
#include "gamesim.h"

#include "build.h"
#include "levelgroups.h"
#include "levelplan.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "morph.h"
#include "mover.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "track.h"
#include "vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

using namespace fixtures;

// The level's map with its enemies kept for a harder skill than any, so only its machines move.
MapBuilder quietmap(int level)
{
    // The map is taken into a local of its own, so raising the extra of its enemies below leaves
    // the plan's map as it was for other tests.
    MapBuilder b = levelplan(level).map;
    for (int i = 0; i < b.numsprites(); i++) {
        MapSprite &sp = b.sprite(i);
        for (int16_t e : {NINJA, NINJA_CRAWLER, COOLIE, GHOST, HORNET, RIPPER, RIPPER_BIG, GIRL_NINJA, GORO})
            if (sp.picnum == e) sp.extra = 7;
    }
    return b;
}

// The sector of the first marker of the kind (a marker's hitag), -1 none.
int16_t markersector(int16_t kind)
{
    // The slots are read in index order, so the lowest-numbered match wins. A free slot has
    // statnum MAXSTATUS and can still hold the picture of a deleted sprite, so it must be ruled
    // out first.
    for (int16_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 2307 && sprite[i].hitag == kind)
            return sprite[i].sectnum;
    // The result indexes sector[], so a caller must check for -1 before it goes on.
    return -1;
}

// It starts inside out, so the first point sets all four sides: for a wall at x 100, min(INT_MAX,
// 100) and max(INT_MIN, 100) both give 100.
struct Box {
    int32_t x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
};
// The box is measured from the walls as they stand at the call. Tests therefore keep one from
// before a move and compare it with a later one; a kept Box doesn't follow the sector.
Box outline(int16_t sect)
{
    Box b;
    for (int w = sector[sect].wallptr; w < sector[sect].wallptr + sector[sect].wallnum; w++) {
        b.x0 = std::min(b.x0, wall[w].x), b.x1 = std::max(b.x1, wall[w].x);
        b.y0 = std::min(b.y0, wall[w].y), b.y1 = std::max(b.y1, wall[w].y);
    }
    return b;
}

TEST(Episode2aLevels, TheTemplesBridgeWhirlsAcrossTheAbyssToTheLedgeAndBack)
{
    ASSERT_TRUE(gamesim::loadlevel(quietmap(5)));
    // The marker can be looked up only once the level is loaded, since the search reads the
    // engine's sprites and not the map builder.
    const int16_t deck = markersector(143);
    ASSERT_GE(deck, 0);
    const Box home = outline(deck);
    EXPECT_LT(home.x1, 13000) << "it lies along the near edge";
    // The switches' match: a quarter turn in 64 tics, and it stays there.
    DoRotatorMatch(nullptr, sector[deck].hitag, false);
    // The wait outlasts the turn, so the box is taken from a bridge at rest. The check after 200
    // more ticks depends on that, because it asks for exactly the same x1.
    gamesim::runticks(80);
    const Box across = outline(deck);
    EXPECT_LE(across.x0, 12440 + 8) << "it starts at the hall's edge";
    EXPECT_GE(across.x1, 16384 - 160) << "and reaches the ledge";
    EXPECT_GE(across.y0, 3584) << "within the ledge's width";
    EXPECT_LE(across.y1, 5632);
    gamesim::runticks(200);
    EXPECT_EQ(outline(deck).x1, across.x1) << "it waits for the switch";
    DoRotatorMatch(nullptr, sector[deck].hitag, false);
    gamesim::runticks(80);
    const Box back = outline(deck);
    // The sides must match exactly, not nearly: a turn out and back may leave no rounding error in
    // the wall points, or the bridge would creep with every use.
    EXPECT_EQ(back.x0, home.x0);
    EXPECT_EQ(back.x1, home.x1);
    EXPECT_EQ(back.y0, home.y0);
    EXPECT_EQ(back.y1, home.y1);
}

TEST(Episode2aLevels, TheVillasPaperDoorsSlideApartAndCloseAgain)
{
    ASSERT_TRUE(gamesim::loadlevel(quietmap(8)));
    int16_t slabs[2] = {-1, -1};
    int n = 0;
    // The search stops at two so that slabs can't overflow. The slab whose marker has the lower
    // sprite index comes first, and the gap below counts on that one lying at the smaller y.
    for (int16_t i = 0; i < MAXSPRITES && n < 2; i++)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 2307 && sprite[i].hitag == 145)
            slabs[n++] = sprite[i].sectnum;
    ASSERT_EQ(n, 2);
    // The gap runs from the far edge of the first slab to the near edge of the second: edges at y
    // 1000 and 1010 give 10, and overlapping slabs would give a negative number.
    const int32_t gap0 = outline(slabs[1]).y0 - outline(slabs[0]).y1;
    EXPECT_LE(gap0, 16) << "shut, the seam between them";
    DoSlidorMatch(nullptr, sector[slabs[0]].hitag, false);
    // The doors shut again by themselves, so the wait has to be long enough for them to open to
    // 1536 units, yet short enough that they haven't begun to close far. The 400 ticks after it
    // cover the rest of the cycle.
    gamesim::runticks(50);
    EXPECT_GE(outline(slabs[1]).y0 - outline(slabs[0]).y1, 1024 + 512) << "open wide enough to pass";
    gamesim::runticks(400);
    EXPECT_EQ(outline(slabs[1]).y0 - outline(slabs[0]).y1, gap0) << "shut again after a while";
}

TEST(Episode2aLevels, TheHarboursGangwayRocksByItself)
{
    ASSERT_TRUE(gamesim::loadlevel(quietmap(7)));
    const int16_t plank = markersector(106);
    ASSERT_GE(plank, 0);
    EXPECT_EQ(sector[plank].floorheinum, 0);
    int16_t most = 0;
    bool level = false;
    // The slope is sampled after every single tick, because a longer stride could step over the
    // moment when the plank is level.
    for (int t = 0; t < 800; t++) {
        gamesim::runticks(1);
        most = std::max<int16_t>(most, (int16_t)std::abs(sector[plank].floorheinum));
        // A level floor counts only once some tilt has been seen. Without the test of most, the
        // plank's flat starting position would satisfy the check even if it never moved.
        if (most && sector[plank].floorheinum == 0) level = true;
    }
    EXPECT_GT(most, 0) << "it tips";
    EXPECT_TRUE(level) << "and comes level again";
}

// The driving levels (and the temple's wheels) with their objects set up as a level load does, and a player at the
// controls.
struct Driving : ::testing::Test {
    PlayerRec *pp = nullptr;

    // The order matters: the level must be loaded before its objects and player can be made ready.
    // The function returns void because the ASSERT macros leave it with a bare return.
    void load(int level)
    {
        // The network rules are global, so they go back to their defaults before the load, and
        // nothing an earlier test chose can affect this level.
        gNet = NetRulesRec{};
        ASSERT_TRUE(gamesim::loadlevel(quietmap(level)));
        pp = gamesim::readytodrive();
        ASSERT_NE(pp, nullptr);
    }
    // GoogleTest runs this after each test of the fixture, also when an assertion ended it early,
    // so no vehicle stays held into the next level.
    void TearDown() override { gamesim::leavevehicles(); }
    // Puts the player on foot at the object's pivot. Height z grows downward, so subtracting 14848
    // (58 * 256) lifts him above the floor. DoPlayerRun is the action that the next tick with
    // SK_OPERATE starts from when he takes the vehicle.
    void standon(const SECTOR_OBJECT &sop)
    {
        pp->PosX = sop.xmid;
        pp->PosY = sop.ymid;
        pp->Sector = pp->LastSector = sop.sector[0];
        pp->PosZ = sector[sop.sector[0]].floorz - 14848;
        pp->DoPlayerAction = DoPlayerRun;
    }
    // Runs only the player's current action, not a whole game tick, so the rest of the world
    // stands still. In the driving tests vel pushes along x and svel along y: the tank goes north
    // on svel alone, the boats east on vel alone.
    void tick(int16_t vel, int16_t svel, uint32_t bits = 0)
    {
        InputPacketRec in{};
        in.vel = vel;
        in.svel = svel;
        in.bits = bits;
        // The mask wraps the running count into the ring and needs a power-of-two size: with 256
        // slots, count 257 lands in slot 1. The record also goes straight into Input, because no
        // game tick runs here to fetch it from the queue.
        pp->InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)] = in;
        pp->Input = in;
        movefifoplc++;
        // A tick without SK_OPERATE marks the key as let go. While it is held the bit is left
        // alone, so what the action did with the press stands.
        if (!(bits & SK_OPERATE)) pp->KeyLatch |= SK_OPERATE;
        pp->DoPlayerAction(pp);
    }
};

TEST_F(Driving, TheTemplesSunWheelsTurnInPlaceEachItsWayCarryingTheirItems)
{
    load(5);
    for (int n = 0; n < 2; n++) {
        SCOPED_TRACE(n);
        SECTOR_OBJECT *sop = &SectorObject[n];
        // An xmid of 0x7FFFFFFF marks a slot with no object placed in it, so this must hold before
        // the other fields mean anything.
        ASSERT_NE(sop->xmid, 0x7FFFFFFF);
        EXPECT_TRUE(n == 0 ? sop->spin_speed > 0 : sop->spin_speed < 0) << "one each way";
        int16_t item = -1;
        // Walks the engine's linked list of the sprites in this sector, which ends at -1. The two
        // wheels are told apart by what they carry, a MEDKIT on the first and a BATTERY on the
        // second.
        for (int16_t i = headspritesect[sop->sector[0]]; i >= 0; i = nextspritesect[i])
            if (sprite[i].picnum == (n == 0 ? MEDKIT : BATTERY)) item = i;
        ASSERT_GE(item, 0);
        const int32_t x0 = sop->xmid, y0 = sop->ymid, wx = wall[sector[sop->sector[0]].wallptr].x;
        const int32_t ix = sprite[item].x, iy = sprite[item].y;
        const double r = std::hypot(ix - x0, iy - y0);
        ASSERT_GT(r, 128.0) << "the item lies off the pivot, so its ride shows";
        // The mover is called directly for this one object, 2 tics at a time, so nothing else in
        // the level can account for the change.
        for (int t = 0; t < 60; t++) MoveSectorObjects(sop, 2);
        EXPECT_EQ(sop->xmid, x0) << "it stays where it is";
        EXPECT_EQ(sop->ymid, y0);
        EXPECT_NE(wall[sector[sop->sector[0]].wallptr].x, wx) << "and turns";
        EXPECT_TRUE(sprite[item].x != ix || sprite[item].y != iy) << "the item rides round";
        // Turning about the pivot keeps the radius; 16 units are allowed for rounding to whole
        // coordinates. An item 300 away must end between 284 and 316.
        EXPECT_NEAR(std::hypot(sprite[item].x - x0, sprite[item].y - y0), r, 16.0) << "at its distance";
    }
}

TEST_F(Driving, TheStudysInkPoolWobblesAndItsSwitchMakesTheIdolGrow)
{
    load(8);
    SECTOR_OBJECT *pool = &SectorObject[0], *idol = &SectorObject[1];
    ASSERT_NE(pool->xmid, 0x7FFFFFFF);
    ASSERT_NE(idol->xmid, 0x7FFFFFFF);
    const int16_t ps = pool->sector[0], is = idol->sector[0];
    const Box pool0 = outline(ps), idol0 = outline(is);
    for (int t = 0; t < 120; t++) gamesim::runticks(1);
    const Box pool1 = outline(ps);
    // A change on one side is enough, since a wobble may leave the other sides where they were at
    // the moment of measuring.
    EXPECT_TRUE(pool1.x0 != pool0.x0 || pool1.x1 != pool0.x1 || pool1.y0 != pool0.y0 || pool1.y1 != pool0.y1)
        << "the rim wobbles by itself";
    const Box held = outline(is);
    EXPECT_EQ(held.x1 - held.x0, idol0.x1 - idol0.x0) << "the idol waits for its switch";
    DoSectorObjectSetScale(idol->match_event);  // what the switch beside it does
    gamesim::runticks(200);
    const Box grown = outline(is);
    EXPECT_GT(grown.x1 - grown.x0, idol0.x1 - idol0.x0 + 256) << "the switch's match makes it grow";
    EXPECT_GT(grown.y1 - grown.y0, grown.x1 - grown.x0) << "deeper than wide";
    EXPECT_GT(grown.x0, 19712) << "inside the study's walls";
    EXPECT_LT(grown.y1, -1024);
}

TEST_F(Driving, TheTankOfTheKillingFieldsIsTakenAndDrivenNorth)
{
    load(6);
    SECTOR_OBJECT *sop = &SectorObject[0];
    ASSERT_NE(sop->xmid, 0x7FFFFFFF);
    EXPECT_EQ(sop->track, SO_TANK);
    EXPECT_TRUE(VehicleOutlineUsable(sop));
    standon(*sop);
    tick(0, 0, SK_OPERATE);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateTank);
    // Angles run clockwise through 2048 steps from east, so 1536 points along negative y, which is
    // north on the map.
    EXPECT_EQ(pp->Ang, 1536) << "it faces north";
    const int32_t y0 = sop->ymid;
    for (int t = 0; t < 12; t++) tick(0, -1200);
    EXPECT_LT(sop->ymid, y0 - 200);
    EXPECT_EQ(pp->PosY, sop->ymid) << "the driver rides along";
    EXPECT_EQ(sop->max_damage, 300) << "it can be wrecked";
    EXPECT_EQ(sop->ram_damage, 40);
}

TEST_F(Driving, TheHarboursBoatsAreTakenAndSteeredOnTheBasin)
{
    for (int n = 0; n < 2; n++) {
        SCOPED_TRACE(n);
        // Each round loads the level afresh, so the second boat is tried from its own mooring with
        // the player on foot again.
        load(7);
        SECTOR_OBJECT *sop = &SectorObject[n];
        ASSERT_NE(sop->xmid, 0x7FFFFFFF);
        EXPECT_EQ(sop->track, SO_BOAT);
        standon(*sop);
        tick(0, 0, SK_OPERATE);
        ASSERT_EQ(pp->DoPlayerAction, DoPlayerOperateBoat);
        const int32_t x0 = sop->xmid;
        for (int t = 0; t < 40; t++) tick(1500, 0);
        EXPECT_GT(sop->xmid, x0 + 500) << "east across the basin";
        EXPECT_LE(sop->xmid, 24576 - 700) << "the basin's wall holds it";
        // The first bobs on the swell; the second, moored steady, keeps its deck's height.
        int32_t lo = INT_MAX, hi = INT_MIN;
        for (int t = 0; t < 200; t++) {
            totalsynctics++;  // the swell follows the game clock
            tick(0, 0);
            lo = std::min(lo, sector[sop->sector[0]].floorz), hi = std::max(hi, sector[sop->sector[0]].floorz);
        }
        // A deck that bobs must cover more than 512 height units over the 200 ticks, while the
        // steady one may not change at all, so its lowest and highest readings are equal.
        if (n == 0) EXPECT_GT(hi - lo, 512);
        else EXPECT_EQ(hi, lo);
        // The first boat has to be released before the next round loads the level again. After the
        // last round the fixture calls this once more, with nothing left to release.
        TearDown();
    }
}

TEST_F(Driving, TheFarSunWheelTurnsAboutAStillHubThatCarriesNoOne)
{
    load(5);
    SECTOR_OBJECT *sop = &SectorObject[1];
    ASSERT_NE(sop->xmid, 0x7FFFFFFF);
    ASSERT_EQ(sop->num_sectors, 2) << "the wheel and its hub";
    // The object may list its two sectors in either order; mid_sector names the wheel, so the hub
    // is the other one.
    const int16_t wheel = sop->mid_sector, hub = sop->sector[0] == wheel ? sop->sector[1] : sop->sector[0];
    // The hub's walls and the wheel's edge round it (the walls facing the hub) keep their places; the rim turns.
    auto stillwalls = [&]() {
        // A wall between two sectors is stored once on each side, so both copies have to be
        // gathered: if only the hub's were held still, the seam would tear open.
        std::vector<int32_t> v;
        for (int16_t s : {hub, wheel})
            for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++)
                if (s == hub || wall[w].nextsector == hub) v.push_back(wall[w].x), v.push_back(wall[w].y);
        return v;
    };
    const std::vector<int32_t> still = stillwalls();
    // Each wall gives an x and a y, so 32 numbers stand for 16 walls. The count shows that the
    // later comparison isn't made between empty lists.
    ASSERT_EQ(still.size(), 32u);
    const int32_t rimx = wall[sector[wheel].wallptr].x, rimy = wall[sector[wheel].wallptr].y;
    // A player on the hub, off its middle, stays where he stands; on the rim he would ride round.
    pp->PosX = sop->xmid + 96, pp->PosY = sop->ymid;
    // LoSector decides whether he is carried: the hub here, the wheel further down, with the same
    // object moving both times.
    pp->LoSector = &sector[hub];
    for (int t = 0; t < 60; t++) MoveSectorObjects(sop, 2);
    EXPECT_EQ(pp->PosX, sop->xmid + 96) << "no ride on the hub";
    EXPECT_EQ(pp->PosY, sop->ymid);
    EXPECT_EQ(stillwalls(), still) << "the hub stands still";
    EXPECT_TRUE(wall[sector[wheel].wallptr].x != rimx || wall[sector[wheel].wallptr].y != rimy) << "the rim turns";
    EXPECT_NEAR(std::hypot(wall[sector[wheel].wallptr].x - sop->xmid, wall[sector[wheel].wallptr].y - sop->ymid),
                std::hypot(rimx - sop->xmid, rimy - sop->ymid), 4.0)
        << "about the hub";
    const int32_t ax = sop->xmid + 400, ay = sop->ymid;
    pp->PosX = ax, pp->PosY = ay;
    pp->LoSector = &sector[wheel];
    for (int t = 0; t < 20; t++) MoveSectorObjects(sop, 2);
    EXPECT_TRUE(pp->PosX != ax || pp->PosY != ay) << "the rim carries whoever stands on it";
    // The record outlives this test's use of it, so he isn't left standing on the wheel.
    pp->LoSector = nullptr;
}

TEST_F(Driving, TheHarbourLeverCastsTheJunkOffIntoAWhirlpoolThatSwallowsItButNotItsBuoy)
{
    load(7);
    SECTOR_OBJECT *sop = &SectorObject[2];
    ASSERT_NE(sop->xmid, 0x7FFFFFFF);
    ASSERT_EQ(sop->num_sectors, 3);
    const int16_t hull = sop->mid_sector;
    int16_t eddy = -1, buoy = -1;
    // Sorts the object's sectors by their records, not by their order: the hull is mid_sector,
    // Special 37 marks the eddy and the don't-sink flag the buoy. A sector without a record is
    // passed over.
    for (int i = 0; i < sop->num_sectors; i++) {
        const int16_t s = sop->sector[i];
        const SectUserRec *su = SectUser[s];
        if (s == hull || !su) continue;
        if (su->Special == 37) eddy = s;
        else if (su->Flags & SECTFU_SO_DONT_SINK) buoy = s;
    }
    ASSERT_GE(eddy, 0);
    ASSERT_GE(buoy, 0);
    EXPECT_TRUE(SectUser[eddy]->Flags & SECTFU_SO_SINK_DEST) << "the hull goes down into the eddy";
    EXPECT_FALSE(SectUser[hull] && (SectUser[hull]->Flags & SECTFU_SO_DONT_SINK));
    int16_t crate = -1;
    for (int16_t i = headspritesect[hull]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == CRATE) crate = i;
    ASSERT_GE(crate, 0);
    const int32_t x0 = sop->xmid, y0 = sop->ymid, eddy0 = sector[eddy].floorz, buoy0 = sector[buoy].floorz;
    // WhirlpoolDepth is in units of 256 height steps, so a depth of 20 would lower the floor by
    // 5120.
    const int32_t depth = SectUser[eddy]->WhirlpoolDepth * 256;
    ASSERT_GT(depth, 0);
    gamesim::runticks(300);
    EXPECT_EQ(sop->xmid, x0) << "moored until the lever";
    EXPECT_EQ(sop->ymid, y0);
    DoMatchEverything(nullptr, sop->match_event, -1);  // what the lever on the quay does
    // Under way it swings to each new heading slowly: a turn speed shift of 6 takes a 64th of what is left each tic.
    int32_t fastest = 0, sunk = -1;
    int16_t ang = sop->ang;
    // The loop ends on the first tick that finds the hull's floor level with the eddy's; 4000
    // ticks is the limit, after which sunk is still -1 and the test fails.
    for (int t = 0; t < 4000 && sunk < 0; t++) {
        gamesim::runticks(1);
        fastest = std::max<int32_t>(fastest, std::abs(GetDeltaAngle(sop->ang, ang)));
        ang = sop->ang;
        if (sector[hull].floorz == sector[eddy].floorz) sunk = t;
    }
    ASSERT_GE(sunk, 0) << "the hull goes under";
    EXPECT_GT(fastest, 0) << "it turns on its way";
    // A heading can be off by half a circle at most, 1024, and a 64th of that is 16. One more is
    // allowed for rounding, so no step may exceed 17.
    EXPECT_LE(fastest, (1024 >> 6) + 1);
    EXPECT_LT(sop->xmid, x0 - 1200) << "out west of its mooring";
    EXPECT_GT(sop->ymid, y0 + 2800) << "and south";
    EXPECT_EQ(sector[eddy].floorz, eddy0 + depth) << "the eddy deepened into a whirlpool and stayed so";
    EXPECT_EQ(sector[hull].floorpicnum, sector[eddy].floorpicnum) << "water over the sunk deck";
    EXPECT_LT(std::abs(sector[buoy].floorz - buoy0), 1024) << "the buoy stays afloat";
    gamesim::runticks(200);
    // Larger z is lower, so the crate has to lie beneath the floor that now shows water.
    EXPECT_GT(sprite[crate].z, sector[hull].floorz) << "its cargo went down with it";
    EXPECT_LT(std::hypot(sprite[crate].x - sop->xmid, sprite[crate].y - sop->ymid), 512.0) << "where it sank";
}

TEST_F(Driving, TheVillasLanternsDriftRoundTheGardenAtTheirHeightAndTheirDaisStaysPut)
{
    load(8);
    SECTOR_OBJECT *sop = &SectorObject[2];
    ASSERT_NE(sop->xmid, 0x7FFFFFFF);
    EXPECT_TRUE(sop->flags & SOBJ_SPRITE_OBJ);
    const int16_t dais = sop->mid_sector;
    std::vector<int16_t> lamps;
    // Unused entries of sp_num are negative and must be skipped before the number is used as a
    // sprite index.
    for (int16_t s : sop->sp_num)
        if (s >= 0 && sprite[s].picnum == LAMP) lamps.push_back(s);
    ASSERT_EQ(lamps.size(), 3u) << "the flight rides the object";
    std::vector<int32_t> x0, y0, z0;
    for (int16_t s : lamps) x0.push_back(sprite[s].x), y0.push_back(sprite[s].y), z0.push_back(sprite[s].z);
    const Box dais0 = outline(dais);
    int32_t farthest = 0;
    for (int t = 0; t < 1500; t++) {
        gamesim::runticks(1);
        const double d = std::hypot(sprite[lamps[0]].x - x0[0], sprite[lamps[0]].y - y0[0]);
        // The greatest distance is kept, not the last one, because a path round the garden can
        // bring the lamp back near its start by the final tick.
        farthest = std::max<int32_t>(farthest, (int32_t)d);
        for (size_t k = 0; k < lamps.size(); k++) ASSERT_EQ(sprite[lamps[k]].z, z0[k]) << "at their height, tic " << t;
    }
    EXPECT_GT(farthest, 2048) << "they drift off round the garden";
    const Box dais1 = outline(dais);
    EXPECT_EQ(dais1.x0, dais0.x0) << "the dais stays put";
    EXPECT_EQ(dais1.y0, dais0.y0);
    EXPECT_EQ(dais1.x1, dais0.x1);
    EXPECT_EQ(dais1.y1, dais0.y1);
}

}  // namespace
