// Sector lights, quakes and visibility flashes on fixture maps, stepped headless.
#include "gamesim.h"

#include "build.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "light.h"
#include "player.h"
#include "quake.h"
#include "sector.h"
#include "sprite.h"
#include "vis.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr int16_t MARKER = 2307, LIGHTING = 108, LIGHTING_DIFFUSE = 109, QUAKE_SPOT = 133;

// A lit room (floor shade 8, ceiling shade 4, wall shades 2) and a neighbour for a diffuse light.
struct Lit {
    fixtures::MapBuilder b;
    int room, next;
    Lit()
    {
        room = b.addrect(0, 0, 4096, 4096, 0, -16384);
        next = b.addrect(4096, 0, 8192, 4096, 0, -16384);
        b.joinportals();
        for (int s : {room, next}) {
            b.sector(s).floorshade = 8;
            b.sector(s).ceilingshade = 4;
            for (int w = b.sector(s).wallptr; w < b.sector(s).wallptr + b.sector(s).wallnum; w++) b.wall(w).shade = 2;
        }
        b.setstart(1024, 2048, -8192, 0, (int16_t)room);
    }
    // The marker's fields describe the light: lotag is its match number, clipdist its kind, xvel
    // how far it brightens when on and yvel how far it darkens when off. A higher shade is darker,
    // so on subtracts xvel and off adds yvel. In extra, 0x40 makes the light start on; pal is the
    // palette its sector takes while it is on.
    fixtures::MapSprite &light(int kind, int16_t match, int16_t xvel, int16_t yvel, int16_t extra = 0)
    {
        fixtures::MapSprite &sp = b.addsprite(room, 2048, 2048, 0, MARKER);
        sp.hitag = LIGHTING;
        sp.lotag = match;
        sp.clipdist = (uint8_t)kind;
        sp.xvel = xvel;
        sp.yvel = yvel;
        sp.extra = extra;
        sp.pal = 7;
        return sp;
    }
    // ASSERT_TRUE leaves just this function, so a test goes on after a failed load, with the
    // failure recorded.
    void load() { ASSERT_TRUE(gamesim::loadlevel(b)); }
};

int16_t first(int16_t stat) { return headspritestat[stat]; }
int count(int16_t stat)
{
    int n = 0;
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n++;
    return n;
}

TEST(Lighting, SteadyLightOnAndOff)
{
    Lit l;
    l.light(0, 3, 10, 20);
    l.load();
    const sectorrec &sec = sector[l.room];
    // The second argument is 1 for on, 0 for off and -1 to switch over. Shades are worked out from
    // the map's own values, not from the last state: the floor goes to 8 - 10 = -2, then to 8 + 20
    // = 28, then to -2 again.
    DoLightingMatch(3, 1);
    EXPECT_EQ(sec.floorshade, 8 - 10);
    EXPECT_EQ(sec.ceilingshade, 4 - 10);
    EXPECT_EQ(wall[sec.wallptr].shade, 2 - 10);
    EXPECT_EQ(sec.floorpal, 7);
    DoLightingMatch(3, -1);  // over: off
    EXPECT_EQ(sec.floorshade, 8 + 20);
    EXPECT_EQ(wall[sec.wallptr + 3].shade, 2 + 20);
    EXPECT_EQ(sec.floorpal, 0);
    EXPECT_EQ(wall[sec.wallptr].pal, 0);
    DoLightingMatch(3, -1);  // and on again
    EXPECT_EQ(sec.floorshade, -2);
    EXPECT_EQ(sec.floorpal, 7);
    // The neighbour is never touched.
    EXPECT_EQ(sector[l.next].floorshade, 8);
}

// A delete marker standing on a light takes it away: the light's sector and walls take its off shade (the low byte
// of its yvel) and lose its palette, and stay so, whatever the light's kind did before.
TEST(Lighting, ALightTakenByTheDeleteMarkerLeavesItsSectorAtItsOffShade)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        Lit l;
        l.light(kind, 3, 10, 20);
        fixtures::MapSprite &del = l.b.addsprite(l.room, 2048, 2048, 0, MARKER);
        del.hitag = 141;
        del.lotag = 9;
        l.load();
        ASSERT_NE(first(STAT_LIGHTING), -1);
        ASSERT_NE(first(STAT_DELETE_SPRITE), -1);
        DoLightingMatch(3, 1);
        gamesim::runticks(4);
        const sectorrec &sec = sector[l.room];
        DoMatchEverything(nullptr, 9, -1);
        EXPECT_EQ(first(STAT_LIGHTING), -1) << "the light is gone";
        EXPECT_EQ(first(STAT_DELETE_SPRITE), -1) << "and its marker";
        // The second round comes 40 ticks later and shows that nothing goes on stepping the shades
        // once the light is gone.
        for (int t = 0; t < 2; t++) {
            EXPECT_EQ(sec.floorshade, 8 + 20);
            EXPECT_EQ(sec.ceilingshade, 4 + 20);
            EXPECT_EQ(wall[sec.wallptr].shade, 2 + 20);
            EXPECT_EQ(sec.floorpal, 0);
            EXPECT_EQ(wall[sec.wallptr].pal, 0);
            gamesim::runticks(40);
        }
        EXPECT_EQ(sector[l.next].floorshade, 8);
    }
}

TEST(Lighting, SurfaceBitsKeepWallsAndPalettes)
{
    Lit l;
    l.light(0, 3, 10, 20, 0x200 | 0x800 | 0x100);
    l.load();
    const sectorrec &sec = sector[l.room];
    // Without the extra bits, off would darken the ceiling and walls by 20 as well. Here just the
    // floor changes, to 8 + 20 = 28.
    DoLightingMatch(3, 0);
    EXPECT_EQ(sec.floorshade, 28);
    EXPECT_EQ(sec.ceilingshade, 4);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) EXPECT_EQ(wall[w].shade, 2);
    EXPECT_EQ(sec.floorpal, 0);
    DoLightingMatch(3, 1);
    EXPECT_EQ(sec.floorshade, -2);
    EXPECT_EQ(sec.floorpal, 0);  // 0x800: palettes never change
    // Inverted and over the walls behind: the portal's far side takes the offset as well.
    Lit k;
    k.light(0, 4, 10, 20, 0x2000 | 0x400);
    k.load();
    DoLightingMatch(4, 1);
    EXPECT_EQ(sector[k.room].floorshade, 18);
    const int16_t portal = (int16_t)k.b.findwall(k.room, 4096, 0);
    EXPECT_EQ(wall[wall[portal].nextwall].shade, 12);
}

TEST(Lighting, ShadesWrapInEightBits)
{
    Lit l;
    l.light(0, 3, 10, 125);
    l.load();
    DoLightingMatch(3, 0);
    // 8 + 125 = 133 does not fit a signed byte and becomes 133 - 256 = -123.
    EXPECT_EQ(sector[l.room].floorshade, (int8_t)(8 + 125));  // no clamping
}

// A fading light with step 2, xvel 4, yvel 4 and ang 6 takes a step every second tick between -4 and +4.
TEST(Lighting, FadeStepsEverySecondTickBetweenItsBounds)
{
    Lit l;
    fixtures::MapSprite &f = l.light(2, 3, 4, 4, 0x40);
    f.ang = 6;
    // The step sits in the high byte of zvel, and ang is the wait between steps: 6 makes a step on
    // every second call.
    f.zvel = 2 << 8;
    l.load();
    InitLighting();
    const int16_t s = first(STAT_LIGHTING);
    std::vector<int> shades;
    for (int t = 0; t < 24; t++) {
        DoLighting();
        shades.push_back(sprite[s].shade);
    }
    const std::vector<int> want = {0, -2, -2, -4, -4, -2, -2, 0, 0, 2, 2, 4, 4, 2, 2, 0, 0, -2, -2, -4, -4, -2, -2, 0};
    EXPECT_EQ(shades, want);
    EXPECT_EQ(sector[l.room].floorshade, 8 + shades.back());
}

TEST(Lighting, FadeOnceStopsAtItsEnd)
{
    Lit l;
    fixtures::MapSprite &f = l.light(4, 3, 4, 6);
    f.ang = 3;
    f.zvel = 3 << 8;
    l.load();
    InitLighting();  // off: fade down to dark
    const int16_t s = first(STAT_LIGHTING);
    for (int t = 0; t < 10; t++) DoLighting();
    EXPECT_EQ(sprite[s].shade, 6);
    EXPECT_FALSE(sprite[s].extra & 0x40);
    EXPECT_EQ(sector[l.room].floorpal, 0);
    DoLightingMatch(3, 1);  // fade up to bright
    // The step of 3 does not meet the bright bound of 4 exactly: from 6 the shade goes to 3, 0, -3
    // and then -6, the first value past -4, and stays there. The dark bound, 6, is a multiple of
    // the step and is met exactly.
    for (int t = 0; t < 10; t++) DoLighting();
    EXPECT_EQ(sprite[s].shade, -6);
    EXPECT_EQ(sector[l.room].floorpal, 7);
}

TEST(Lighting, FlickerStaysBetweenItsBounds)
{
    Lit l;
    fixtures::MapSprite &f = l.light(1, 3, 6, 9, 0x40);
    f.ang = 3;
    l.load();
    InitLighting();
    const int16_t s = first(STAT_LIGHTING);
    std::set<int> seen;
    // The shades are random, so the test checks the bounds -6 and 9 on each call and relies on 400
    // calls to reach 9 and more than five different values. The sprite keeps palette 7 even when
    // blinked off.
    for (int t = 0; t < 400; t++) {
        DoLighting();
        seen.insert(sprite[s].shade);
        EXPECT_GE(sprite[s].shade, -6);
        EXPECT_LE(sprite[s].shade, 9);
        EXPECT_EQ(sprite[s].pal, 7);
    }
    EXPECT_TRUE(seen.count(9));  // blinked off
    EXPECT_GT(seen.size(), 5u);
}

// Diffuse rank 2 with ang 5 under a master at shade -10 gets 5; a master with yvel 3 caps it at 3.
TEST(Lighting, DiffuseFollowsTheMasterByRank)
{
    for (int16_t cap : {20, 3}) {
        Lit l;
        l.light(0, 3, 10, cap);
        fixtures::MapSprite &d = l.b.addsprite(l.next, 6000, 2048, 0, MARKER);
        d.hitag = LIGHTING_DIFFUSE;
        d.lotag = 3;
        d.clipdist = 2;
        d.ang = 5;
        l.load();
        DoLightingMatch(3, 1);
        // The diffuse light stands in the neighbour room and darkens it although its master is on:
        // 8 + 5 = 13 with a yvel of 20, and 8 + 3 = 11 when the master's yvel of 3 caps it. The
        // master's palette is passed on too.
        EXPECT_EQ(sector[l.next].floorshade, 8 + (cap == 20 ? 5 : 3)) << cap;
        EXPECT_EQ(sector[l.next].floorpal, 7) << cap;
    }
}

TEST(Lighting, InitAppliesEachLightsOwnState)
{
    Lit l;
    l.light(0, 3, 10, 20, 0x40);
    fixtures::MapSprite &off = l.b.addsprite(l.next, 6000, 2048, 0, MARKER);
    off.hitag = LIGHTING;
    off.lotag = 4;
    off.xvel = 10;
    off.yvel = 20;
    l.load();
    InitLighting();
    // The light with 0x40 starts on, at 8 - 10, and the one without it starts off, at 8 + 20. Both
    // carry 0x4000 afterwards, whichever state they are in.
    EXPECT_EQ(sector[l.room].floorshade, -2);
    EXPECT_EQ(sector[l.next].floorshade, 28);
    for (int16_t i = headspritestat[STAT_LIGHTING]; i >= 0; i = nextspritestat[i])
        EXPECT_TRUE(sprite[i].extra & 0x4000);
}

// ---------------------------------------------------------------------------------------------------------------

struct Field {
    fixtures::MapBuilder b;
    int room;
    Field()
    {
        room = b.addrect(-32768, -32768, 32768, 32768, 0, -65536);
        b.setstart(0, 0, -8192, 0, (int16_t)room);
    }
    void load()
    {
        ASSERT_TRUE(gamesim::loadlevel(b));
        // Set after loading so that the load cannot replace it. The visibility tests take their
        // numbers from 16 as the normal value.
        NormalVisibility = 16;
    }
    // A sprite to hang a quake on.
    int16_t at(int32_t x, int32_t y, int32_t z)
    {
        const int16_t s = SpawnSprite(STAT_MISSILE, 0, nullptr, (int16_t)room, x, y, z, 0, 0);
        EXPECT_GE(s, 0);
        return s;
    }
};

TEST(Quakes, ExplosionQuakeTapersWithDistance)
{
    Field f;
    f.load();
    const int16_t e = f.at(0, 0, -8192);
    ASSERT_GE(SetExpQuake(e), 0);
    PlayerRec *pp = &Player[0];
    pp->PosY = 0, pp->PosZ = -8192;
    struct Case {
        int32_t dist;
        std::set<int32_t> z;  // every z offset allowed
        int32_t angmin, angmax;
    } cases[] = {
        // Distances as FindDistance3D measures them: 10666 along x is 10000, 21333 is 20000.
        {10666, {-256, -128, 0, 128}, -8, 7},  // 10000 of the radius 20000: the shake is halved
        {0, {-512, -256, 0, 256}, -16, 15},
        {21333, {0}, 0, 0},  // at the radius
        {21334, {0}, 0, 0},  // beyond it
    };
    for (const Case &c : cases) {
        pp->PosX = c.dist;
        std::set<int32_t> zs;
        // Each call draws new random offsets. At the centre z takes four values, 256 apart from
        // -512 to 256, and at half the radius they are 128 apart; 300 draws are plenty to meet all
        // four, so the set seen can be compared as a whole. ProcessQuakeOn is not called here, so
        // the quake does not run down between draws.
        for (int k = 0; k < 300; k++) {
            int32_t dz, dx, dy;
            int16_t da;
            QuakeViewChange(pp, &dz, &dx, &dy, &da);
            EXPECT_TRUE(c.z.count(dz)) << c.dist << ": " << dz;
            EXPECT_GE(da, c.angmin) << c.dist;
            EXPECT_LE(da, c.angmax) << c.dist;
            EXPECT_EQ(dx, 0);
            EXPECT_EQ(dy, 0);
            zs.insert(dz);
        }
        EXPECT_EQ(zs, c.z) << c.dist;
    }
    GamePaused = 1;
    pp->PosX = 0;
    // Starting from 1 shows that the call writes zeros while the game is paused and does not just
    // leave the outputs alone. The OR below is 0 just when all four are.
    int32_t dz = 1, dx = 1, dy = 1;
    int16_t da = 1;
    QuakeViewChange(pp, &dz, &dx, &dy, &da);
    EXPECT_EQ(dz | dx | dy | da, 0);
    GamePaused = 0;
}

TEST(Quakes, RadiusZeroShakesNothingAndQuakesRunOut)
{
    Field f;
    f.load();
    const int16_t q = SpawnQuake((int16_t)f.room, 0, 0, -8192, 40, 8, 7);  // radius 7 / 8 = 0
    ASSERT_GE(q, 0);
    EXPECT_EQ(sprite[q].ang, 0);
    Player[0].PosX = Player[0].PosY = 0;
    Player[0].PosZ = -8192;
    int32_t dz, dx, dy;
    int16_t da;
    for (int k = 0; k < 50; k++) {
        QuakeViewChange(&Player[0], &dz, &dx, &dy, &da);
        EXPECT_EQ(dz | dx | dy | da, 0);
    }
    // 40 clock counts, 12 off each fourth tick: gone on the fourth step.
    for (int k = 0; k < 3; k++) ProcessQuakeOn();
    EXPECT_EQ(count(STAT_QUAKE_ON), 1);
    ProcessQuakeOn();
    EXPECT_EQ(count(STAT_QUAKE_ON), 0);
}

// Call this before Field::load(), since it adds to the map being built. xvel is the length in
// seconds, yvel the interval in units of ten seconds and ang the radius divided by 8. In extra,
// 0x100 makes the spot wait for its match and 0x80 removes it after firing.
fixtures::MapSprite &spot(Field &f, int16_t match, int16_t seconds, int16_t interval, int16_t extra)
{
    fixtures::MapSprite &sp = f.b.addsprite(f.room, 1000, 1000, 0, MARKER);
    sp.hitag = QUAKE_SPOT;
    sp.lotag = match;
    sp.xvel = seconds;
    sp.yvel = interval;
    sp.extra = extra;
    sp.clipdist = 4;
    sp.ang = 2500;
    sp.owner = 0;  // always fires
    return sp;
}

TEST(Quakes, SpotWithoutIntervalFiresOnlyOnItsMatch)
{
    Field f;
    spot(f, 7, 2, 0, 0);
    f.load();
    for (int k = 0; k < 500; k++) ProcessQuakeSpot();
    EXPECT_EQ(count(STAT_QUAKE_ON), 0);
    DoQuakeMatch(8);
    EXPECT_EQ(count(STAT_QUAKE_ON), 0);
    DoQuakeMatch(7);
    ASSERT_EQ(count(STAT_QUAKE_ON), 1);
    const spriterec &q = sprite[first(STAT_QUAKE_ON)];
    EXPECT_EQ(q.xvel, 240);
    EXPECT_EQ(q.ang, 2500);
    EXPECT_EQ(q.owner, -1);
    EXPECT_EQ(count(STAT_QUAKE_SPOT), 1);
}

TEST(Quakes, SpotWaitingForItsMatchCountsOnlyAfterIt)
{
    Field f;
    spot(f, 7, 1, 1, 0x100 | 0x80);  // every 10 seconds once started; removed after firing
    f.load();
    // 300 steps of 12 make 3600 clock counts, three times the wait of 1200, so a spot that was
    // already counting would have fired by now.
    for (int k = 0; k < 300; k++) ProcessQuakeSpot();
    EXPECT_EQ(count(STAT_QUAKE_ON), 0);
    DoQuakeMatch(7);  // the wait (1200) is above 0: the countdown starts, nothing fires
    EXPECT_EQ(count(STAT_QUAKE_ON), 0);
    for (int k = 0; k < 100; k++) ProcessQuakeSpot();  // 1200 down to 0
    EXPECT_EQ(count(STAT_QUAKE_ON), 0);
    ProcessQuakeSpot();  // below 0: fires, and the spot goes
    EXPECT_EQ(count(STAT_QUAKE_ON), 1);
    EXPECT_EQ(count(STAT_QUAKE_SPOT), 0);
}

TEST(Quakes, RepeatingSpotReloadsItsWait)
{
    Field f;
    spot(f, 7, 2, 1, 0);
    f.load();
    int fired = 0;
    // Fires after 1200 + 12, then every (2 + 10) x 120 = 1440 clock counts: 121 steps.
    for (int k = 0; k < 101 + 121 * 2; k++) {
        ProcessQuakeSpot();
        fired = count(STAT_QUAKE_ON);
        if (k == 100 || k == 220) { EXPECT_EQ(fired, 1) << k; }
        if (k == 221) { EXPECT_EQ(fired, 2); }
    }
    EXPECT_EQ(fired, 3);
}

// With NormalVisibility 16 and strength 2: 8, 4, 2 (the turn), 5, 11, then 16 and the flash is gone.
TEST(VisFlashes, DipAndReturn)
{
    Field f;
    f.load();
    const int16_t v = SpawnVis(-1, (int16_t)f.room, 2000, 0, -4096, 2);
    ASSERT_GE(v, 0);
    EXPECT_EQ(sprite[v].z, -4096 - 5120);
    EXPECT_EQ(sprite[v].lotag, 16);
    std::vector<int> seen;
    // Once the flash ends its sprite is gone, so 16 is noted in place of its lotag. Each value of
    // the climb is twice the last plus one, 2, 5, 11, and the next, 23, would pass the normal 16.
    // The limit of 20 makes a flash that does not end fail the test instead of hanging it.
    while (count(STAT_VIS_ON) && seen.size() < 20) {
        ProcessVisOn();
        seen.push_back(count(STAT_VIS_ON) ? sprite[v].lotag : 16);
    }
    EXPECT_EQ(seen, (std::vector<int>{8, 4, 2, 5, 11, 16}));
}

TEST(VisFlashes, ViewTakesTheLowestFlashInSight)
{
    Field f;
    f.load();
    PlayerRec *pp = &Player[0];
    pp->PosX = pp->PosY = 0;
    pp->PosZ = -8192;
    pp->Sector = (int16_t)f.room;
    const int16_t a = SpawnVis(-1, (int16_t)f.room, 2000, 0, -4096, 4);
    ProcessVisOn();
    int32_t vis = 99;
    VisViewChange(pp, &vis);
    EXPECT_EQ(vis, 8);
    ProcessVisOn();
    VisViewChange(pp, &vis);
    EXPECT_EQ(vis, 4);
    KillSprite(a);
    VisViewChange(pp, &vis);
    EXPECT_EQ(vis, 16);
}

TEST(VisFlashes, OwnerKeepsOneFlashAndPaletteOneRefuses)
{
    Field f;
    f.load();
    const int16_t gun = f.at(3000, 0, -4096);
    const int16_t a = SpawnVis(gun, -1, -1, -1, -1, 32);
    ASSERT_GE(a, 0);
    EXPECT_TRUE(User[gun]->Flags2 & U2_VIS_ON);
    // The new flash takes the place of the first one, so U2_VIS_ON on the owner stands for a
    // single flash and can be cleared when that one ends.
    const int16_t b = SpawnVis(gun, -1, -1, -1, -1, 8);
    ASSERT_GE(b, 0);
    EXPECT_EQ(count(STAT_VIS_ON), 1);
    EXPECT_EQ(sprite[b].owner, gun);
    for (int k = 0; k < 10 && count(STAT_VIS_ON); k++) ProcessVisOn();
    EXPECT_EQ(count(STAT_VIS_ON), 0);
    EXPECT_FALSE(User[gun]->Flags2 & U2_VIS_ON);

    sector[f.room].floorpal = 1;
    EXPECT_EQ(SpawnVis(gun, -1, -1, -1, -1, 32), -1);
    EXPECT_EQ(SpawnVis(-1, (int16_t)f.room, 0, 0, 0, 32), -1);
    // Palette 1 refused flashes with and without an owner. Palette 5 refuses the one with an
    // owner, while one placed by sector and position is still let through.
    sector[f.room].floorpal = 5;
    EXPECT_EQ(SpawnVis(gun, -1, -1, -1, -1, 32), -1);
    EXPECT_GE(SpawnVis(-1, (int16_t)f.room, 0, 0, 0, 32), 0);
    EXPECT_EQ(SpawnVis(-1, -1, -1, -1, -1, 32), -1);  // a player without a body sprite
}

}  // namespace
