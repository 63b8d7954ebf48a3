// Auto-aim target picking, the player's launchers, what a missile's hit means, water layers, bouncing, the rail
// shot through actors, the sticky bomb's life and the sameness of two runs.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "decals.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int16_t ACTOR_PIC = 4096;  // a picture given a size below, so actors have a height
constexpr int16_t ACTOR_ID = 1;      // an actor kind the damage code treats plainly

void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// A square room with one player in it, facing east and looking level, auto aim off.
struct Room {
    explicit Room(int32_t size = 16384, int32_t px = 8192, int32_t py = 8192)
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, size, size, 0, -32768);
        b.setstart(px, py, -14848, 0, room);
        init(b);
    }
    explicit Room(const fixtures::MapBuilder &b, int version = 7) { init(b, version); }
    void init(const fixtures::MapBuilder &b, int version = 7)
    {
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b, version));
        gamesim::settile(ACTOR_PIC, 64, 64);
        setplayers(1);
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        pp->Horiz = 100;
        pp->Flags &= ~(P_AUTO_AIM | P_DEAD);
        for (SECTOR_OBJECT &so : SectorObject) so = SECTOR_OBJECT{}, so.sp_child = -1, so.controller = -1;
    }
    ~Room() { setplayers(1); }
    // A blocking actor with plenty of health standing at (x, y) on the floor.
    int16_t actor(int32_t x, int32_t y, int16_t stat = STAT_ENEMY, int16_t id = ACTOR_ID)
    {
        const int16_t s = SpawnSprite(stat, id, nullptr, sprite[pp->PlayerSprite].sectnum, x, y, 0, 0, 0);
        EXPECT_GE(s, 0);
        spriterec *sp = &sprite[s];
        sp->picnum = ACTOR_PIC;
        sp->cstat |= 0x101;
        sp->extra |= 0x800;
        sp->clipdist = 64;
        User[s]->Health = User[s]->MaxHealth = 1000;
        return s;
    }
    int count(int16_t stat, int16_t id) const
    {
        int n = 0;
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n += User[i] && User[i]->ID == id;
        return n;
    }
    int16_t first(int16_t stat, int16_t id) const
    {
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == id) return i;
        return -1;
    }
    PlayerRec *pp;
    int16_t room = 0;
};

bool live(int16_t s) { return s >= 0 && sprite[s].statnum < MAXSTATUS; }

// ---------------------------------------------------------------------------------------------------------------
// Target picking

// A shooter at (8192, 8192), just above the floor, facing east; the player's body is moved behind it.
int16_t shooter(Room &r)
{
    sprite[r.pp->PlayerSprite].x = 1000;
    sprite[r.pp->PlayerSprite].extra &= ~0x800;  // out of the way unless a test puts it back
    const int16_t s = SpawnSprite(STAT_DEFAULT, 0, nullptr, r.room, 8192, 8192, -8192, 0, 0);
    sprite[s].picnum = 0;
    return s;
}

TEST(PickTarget, WindowAndReach)
{
    struct Case {
        const char *what;
        int16_t facing;
        int32_t dx;
        uint32_t window;
        bool found;
    } cases[] = {
        {"window 0 is 1: straight ahead", 0, 4000, 0, true},
        {"window 0 is 1: one unit off", 1, 4000, 0, true},
        {"window 0 is 1: two units off", 2, 4000, 0, false},
        {"window 32: two units off", 2, 4000, 32, true},
        {"window 1: the other way round", 2047, 4000, 1, true},
        {"behind the shooter", 0, -4000, 1024, true},
        {"behind, window 1023", 0, -4000, 1023, false},
        // FindDistance3D along one axis gives d - d/16: 42666 is 40000 away, 42667 is 40001.
        {"exactly 40000 away", 0, 42666, 32, true},
        {"40001 away", 0, 42667, 32, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r(65536);
        const int16_t s = shooter(r);
        sprite[s].ang = c.facing;
        const int16_t t = r.actor(8192 + c.dx, 8192);
        sprite[t].z = sprite[s].z;  // level with the shooter: the distance is the x distance alone
        EXPECT_EQ(DoPickTarget(&sprite[s], c.window, 0), c.found ? t : -1);
        EXPECT_EQ(TargetSortCount, c.found ? 1u : 0u);
    }
}

TEST(PickTarget, CentredAtDistanceZeroWeighsFullAndModes)
{
    Room r;
    const int16_t s = shooter(r);
    const int16_t t = r.actor(8192, 8192);
    sprite[t].z = sprite[s].z;
    ASSERT_EQ(DoPickTarget(&sprite[s], 32, 0), t);
    EXPECT_EQ(TargetSort[0].Weight, 65536);
    EXPECT_EQ(TargetSort[0].AngleDiff, 0);
    EXPECT_EQ(TargetSort[0].CandidateDist, 0);

    // A prop (no damage flag) is found only in mode 2; an actor already aimed at is skipped in mode 1.
    KillSprite(t);
    const int16_t prop = r.actor(12000, 8192);
    sprite[prop].extra &= ~0x800;
    EXPECT_EQ(DoPickTarget(&sprite[s], 32, 0), -1);
    EXPECT_EQ(DoPickTarget(&sprite[s], 32, 2), prop);
    sprite[prop].extra |= 0x800;
    User[prop]->Flags |= U_AIMED_AT;
    EXPECT_EQ(DoPickTarget(&sprite[s], 32, 0), prop);
    EXPECT_EQ(DoPickTarget(&sprite[s], 32, 1), -1);

    // A dead player's body only in mode 2.
    KillSprite(prop);
    spriterec *body = &sprite[r.pp->PlayerSprite];
    body->x = 12000, body->y = 8192, body->z = 0;
    body->picnum = ACTOR_PIC;
    body->extra |= 0x800;
    EXPECT_EQ(DoPickTarget(&sprite[s], 32, 0), r.pp->PlayerSprite);
    r.pp->Flags |= P_DEAD;
    EXPECT_EQ(DoPickTarget(&sprite[s], 32, 0), -1);
    EXPECT_EQ(DoPickTarget(&sprite[s], 32, 2), r.pp->PlayerSprite);
}

TEST(PickTarget, SeventeenthNearerReplacesTheFirstFartherOne)
{
    Room r(65536);
    const int16_t s = shooter(r);
    for (int i = 0; i < 16; i++) r.actor(8192 + 3000 + i * 1000, 8192 + (i % 2 ? 300 : -300));
    const int16_t first = headspritestat[STAT_ENEMY];              // the list is searched from its head
    const int16_t near = r.actor(8192 + 1500, 8192, STAT_STICKY);  // the stuck-bomb list is searched last
    ASSERT_NE(DoPickTarget(&sprite[s], 256, 0), -1);
    ASSERT_EQ(TargetSortCount, 16u);
    bool hasnear = false, hasfirst = false;
    for (uint32_t i = 0; i < TargetSortCount; i++) {
        hasnear |= TargetSort[i].TargetSprite == near;
        hasfirst |= TargetSort[i].TargetSprite == first;
        if (i) { EXPECT_GE(TargetSort[i - 1].Weight, TargetSort[i].Weight); }
    }
    EXPECT_TRUE(hasnear);
    EXPECT_FALSE(hasfirst);
}

TEST(PickTarget, EqualWeightsKeepTheOrderTheyWereFoundIn)
{
    for (int flip = 0; flip < 2; flip++) {
        Room r;
        const int16_t s = shooter(r);
        r.actor(12192, flip ? 8692 : 7692);
        r.actor(12192, flip ? 7692 : 8692);
        ASSERT_NE(DoPickTarget(&sprite[s], 256, 0), -1);
        ASSERT_EQ(TargetSortCount, 2u);
        ASSERT_EQ(TargetSort[0].Weight, TargetSort[1].Weight);
        EXPECT_EQ(TargetSort[0].TargetSprite, headspritestat[STAT_ENEMY]);
        EXPECT_EQ(TargetSort[1].TargetSprite, nextspritestat[headspritestat[STAT_ENEMY]]);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The player's launchers

struct LaunchCase {
    const char *what;
    int (*launch)(PlayerRec *);
    int8_t weapon;  // the weapon in hand
    int16_t slot;   // the ammunition slot it spends
    int16_t before, after;
    int16_t stat, id;
    int shots;
    int16_t speed, pal;
    int16_t ang;  // the flight angle without a target (the player faces 0)
};

// clang-format off
const LaunchCase launches[] = {
    {"rocket", InitRocket, WPN_MICRO, WPN_MICRO, 10, 9, STAT_MISSILE, 2018, 1, 1350, 17, 2043},
    {"bunny rocket", InitBunnyRocket, WPN_MICRO, WPN_MICRO, 10, 9, STAT_MISSILE, 2014, 1, 1350, 17, 2043},
    {"rail", InitRail, WPN_RAIL, WPN_RAIL, 10, 9, STAT_MISSILE, 2017, 1, 1200, 0, 2044},
    {"stars", InitStar, WPN_STAR, WPN_STAR, 10, 7, STAT_MISSILE, 2049, 3, 1800, 0, 0},
    {"heart", InitHeartAttack, WPN_HEART, WPN_HEART, 5, 4, STAT_MISSILE_SKIP4, 2106, 1, 1600, 0, 0},
    {"ring", InitSpellRing, WPN_HOTHEAD, WPN_HOTHEAD, 20, 10, STAT_MISSILE_SKIP4, 2010, 16, 500, 0, -1},
    {"ring without ammo", InitSpellRing, WPN_HOTHEAD, WPN_HOTHEAD, 9, 9, STAT_MISSILE_SKIP4, 2010, 0, 0, 0, -1},
    {"napalm", InitSpellNapalm, WPN_HOTHEAD, WPN_HOTHEAD, 20, 10, STAT_MISSILE, 2010, 3, 1600, 0, 0},
    {"napalm without ammo", InitSpellNapalm, WPN_HOTHEAD, WPN_HOTHEAD, 9, 9, STAT_MISSILE, 2010, 0, 0, 0, 0},
    {"fireball", InitFireball, WPN_HOTHEAD, WPN_HOTHEAD, 20, 19, STAT_MISSILE, 2010, 1, 2000, 0, 2039},
    {"grenade", InitGrenade, WPN_GRENADE, WPN_GRENADE, 10, 9, STAT_MISSILE, 2110, 1, 900, 0, 0},
    {"mine", InitMine, WPN_MINE, WPN_MINE, 10, 9, STAT_MISSILE, 2223, 1, 520, 16, 0}, // the body's palette
};
// clang-format on

TEST(Launchers, TableInARoom)
{
    for (const LaunchCase &c : launches) {
        SCOPED_TRACE(c.what);
        Room r;
        User[r.pp->PlayerSprite]->WeaponNum = c.weapon;
        r.pp->WpnAmmo[c.slot] = c.before;
        c.launch(r.pp);
        EXPECT_EQ(r.pp->WpnAmmo[c.slot], c.after);
        EXPECT_EQ(r.count(c.stat, c.id), c.shots);
        for (int16_t i = headspritestat[c.stat]; i >= 0; i = nextspritestat[i]) {
            if (!User[i] || User[i]->ID != c.id) continue;
            EXPECT_EQ(sprite[i].xvel, c.speed);
            EXPECT_EQ(sprite[i].pal, c.pal);
            EXPECT_EQ(sprite[i].owner, r.pp->PlayerSprite);
            EXPECT_EQ(User[i]->Flags & U_NO_KILL, 0u);
            if (c.ang >= 0 && c.shots == 1) {
                EXPECT_EQ(sprite[i].ang, c.ang);
                // Looking level: no climb or fall.
                EXPECT_EQ(User[i]->zchange, 0);
            }
        }
    }
}

// The heart's worm crawls on after its launch run: its speed of 1600 along its angle, spraying, until it bursts
// on its fourth call and raises the zombie that far on. One that meets a wall turns back.
TEST(Launchers, HeartWormCrawlsOnThenRaisesItsZombieWhereItBursts)
{
    Room r(65536, 8192, 32768);
    User[r.pp->PlayerSprite]->WeaponNum = WPN_HEART;
    r.pp->WpnAmmo[WPN_HEART] = 5;
    InitHeartAttack(r.pp);
    const int16_t w = r.first(STAT_MISSILE_SKIP4, 2106);
    ASSERT_GE(w, 0);
    EXPECT_EQ(User[w]->xchange, 1600);
    EXPECT_EQ(User[w]->ychange, 0);
    const int32_t x0 = sprite[w].x, y0 = sprite[w].y;
    ASSERT_EQ(DoBloodWorm(w), 0);
    const int32_t step = sprite[w].x - x0;  // the move over the worm's tics
    EXPECT_GE(step, 400);
    for (int call = 2; call <= 3; call++) {
        SCOPED_TRACE(call);
        ASSERT_EQ(DoBloodWorm(w), 0);
        EXPECT_EQ(sprite[w].x, x0 + step * call);
        EXPECT_EQ(sprite[w].y, y0);
    }
    EXPECT_EQ(DoBloodWorm(w), 1);
    EXPECT_FALSE(live(w));
    const int16_t z = r.first(STAT_ENEMY, 1095);
    ASSERT_GE(z, 0) << "no zombie raised";
    EXPECT_EQ(sprite[z].x, x0 + step * 4);
    EXPECT_EQ(sprite[z].y, y0);

    // Launched 1000 short of the east wall: the first crawl meets it and the worm turns round.
    Room near(16384, 16384 - 1000, 8192);
    User[near.pp->PlayerSprite]->WeaponNum = WPN_HEART;
    near.pp->WpnAmmo[WPN_HEART] = 5;
    InitHeartAttack(near.pp);
    const int16_t v = near.first(STAT_MISSILE_SKIP4, 2106);
    ASSERT_GE(v, 0);
    const int16_t ang = sprite[v].ang;
    DoBloodWorm(v);
    ASSERT_TRUE(live(v));
    EXPECT_EQ(User[v]->xchange, -1600);
    EXPECT_EQ(sprite[v].ang, (ang + 1024) & 2047);
}

TEST(Launchers, StarFanSpreadsTwelveEachWay)
{
    Room r;
    User[r.pp->PlayerSprite]->WeaponNum = WPN_STAR;
    r.pp->WpnAmmo[WPN_STAR] = 10;
    InitStar(r.pp);
    std::vector<int16_t> angs;
    for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) angs.push_back(sprite[i].ang);
    std::sort(angs.begin(), angs.end());
    EXPECT_EQ(angs, (std::vector<int16_t>{0, 12, 2036}));
}

TEST(Launchers, NukeNeedsAWarheadAndSpendsIt)
{
    Room r;
    r.pp->WpnRocketNuke = 0;
    InitNuke(r.pp);
    EXPECT_EQ(r.count(STAT_MISSILE, 2018), 0);
    r.pp->WpnRocketNuke = 1;
    InitNuke(r.pp);
    EXPECT_EQ(r.pp->WpnRocketNuke, 0);
    const int16_t w = r.first(STAT_MISSILE, 2018);
    ASSERT_GE(w, 0);
    EXPECT_EQ(User[w]->Radius, 30000);
    EXPECT_EQ(sprite[w].pal, 19);
}

TEST(Launchers, HeatSeekerChargeMakesAHomingRocket)
{
    for (int heat : {0, 2}) {
        Room r;
        User[r.pp->PlayerSprite]->WeaponNum = WPN_MICRO;
        r.pp->WpnAmmo[WPN_MICRO] = 10;
        r.pp->WpnRocketType = 1;
        r.pp->WpnRocketHeat = (uint8_t)heat;
        InitRocket(r.pp);
        const int16_t w = r.first(STAT_MISSILE, 2018);
        ASSERT_GE(w, 0);
        EXPECT_EQ(sprite[w].pal, heat ? 20 : 17);
        EXPECT_EQ((User[w]->Flags & U_SEEKING) != 0, heat != 0);
        EXPECT_EQ(r.pp->WpnRocketHeat, heat ? heat - 1 : 0);
    }
}

TEST(Launchers, PointBlankIntoAWallSpendsTheShotAndLeavesNothing)
{
    // The player stands 300 from the east wall, facing it.
    Room r(16384, 16384 - 300, 8192);
    User[r.pp->PlayerSprite]->WeaponNum = WPN_MICRO;
    r.pp->WpnAmmo[WPN_MICRO] = 10;
    InitRocket(r.pp);
    EXPECT_EQ(r.pp->WpnAmmo[WPN_MICRO], 9);
    EXPECT_EQ(r.count(STAT_MISSILE, 2018), 0);
    EXPECT_EQ(sprite[r.pp->PlayerSprite].clipdist, 64);  // restored
}

TEST(Launchers, AutoAimTurnsTowardATargetAndMarksIt)
{
    Room r;
    r.pp->Flags |= P_AUTO_AIM;
    const int16_t t = r.actor(12000, 8600);
    User[r.pp->PlayerSprite]->WeaponNum = WPN_MICRO;
    r.pp->WpnAmmo[WPN_MICRO] = 10;
    InitRocket(r.pp);
    const int16_t shot = r.first(STAT_MISSILE, 2018);
    ASSERT_GE(shot, 0);
    EXPECT_EQ(User[shot]->Goal, t);
    EXPECT_NE(User[t]->Flags & (U_HUNTED | U_AIMED_AT), 0u);
    const spriterec &sp = sprite[shot];
    EXPECT_EQ(sp.ang, getangle(12000 - sp.x, 8600 - sp.y) & 2047);
}

TEST(Launchers, NoFreeSpriteSkipsTheShotButTheAmmoIsSpent)
{
    Room r;
    User[r.pp->PlayerSprite]->WeaponNum = WPN_MICRO;
    r.pp->WpnAmmo[WPN_MICRO] = 10;
    std::vector<int16_t> filler;
    for (;;) {
        const int16_t s = insertsprite(r.room, STAT_DEFAULT);
        if (s < 0) break;
        filler.push_back(s);
    }
    InitRocket(r.pp);
    EXPECT_EQ(r.pp->WpnAmmo[WPN_MICRO], 9);
    EXPECT_EQ(r.count(STAT_MISSILE, 2018), 0);
    for (int16_t s : filler) deletesprite(s);
}

// ---------------------------------------------------------------------------------------------------------------
// What a hit means

TEST(MissileHits, CodesDecodeForEveryIndexTheWorldAllows)
{
    // One round room of 9100 walls and more than 9000 sprites, so wall and sprite 9000 exist.
    fixtures::MapBuilder b;
    std::vector<fixtures::MapPoint> pts;
    for (int i = 0; i < 9100; i++) {
        const double a = 2 * 3.14159265358979 * i / 9100;
        pts.push_back({(int32_t)std::lround(60000 * std::cos(a)), (int32_t)std::lround(60000 * std::sin(a))});
    }
    const int room = b.addsector(pts, 0, -32768);
    b.setstart(0, 0, -14848, 0, room);
    Room r(b, 8);
    ASSERT_GT(numwalls, 9000);
    while (true) {
        const int16_t s = SpawnSprite(STAT_DEFAULT, 0, nullptr, r.room, 40000, 0, 0, 0, 0);
        ASSERT_GE(s, 0);
        if (s >= 9000) break;
    }
    ASSERT_TRUE(live(9000));
    KillSprite(9000);
    const int16_t victim = r.actor(30000, 0);
    ASSERT_EQ(victim, 9000);
    wall[9000].lotag = 307;  // a breakable wall: the hit clears the code

    struct Case {
        const char *what;
        int32_t ret;
        bool result;
        int dying;  // -1: the damage code may retire it or not
        int32_t retafter;
    } cases[] = {
        {"nothing", 0, false, 0, 0},
        {"sky", HIT_SKY + 5, true, 1, HIT_SKY + 5},
        {"sky with a high number", HIT_SKY + 8191, true, 1, HIT_SKY + 8191},
        {"floor of a roofed room", HIT_SECTOR + 0, true, 0, HIT_SECTOR},
        {"breakable wall 9000", HIT_WALL + 9000, true, 0, 0},
        {"actor 9000", HIT_SPRITE + 9000, true, -1, HIT_SPRITE + 9000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t m = SpawnSprite(STAT_MISSILE, 2018, s_Rocket[0], r.room, 0, 0, -8192, 0, 0);
        ASSERT_GE(m, 0);
        User[m]->HiZ = -32768, User[m]->LoZ = 0;
        User[m]->ret = c.ret;
        EXPECT_EQ(WeaponMoveHit(m), c.result);
        if (c.dying >= 0) { EXPECT_EQ((User[m]->Flags & U_DYING) != 0, c.dying == 1); }
        EXPECT_EQ(User[m]->ret, c.retafter);
        KillSprite(m);
    }
    EXPECT_LT(User[victim]->Health, 1000);
}

TEST(MissileHits, SkyCeilingRetiresOnlyWithinTheMissilesHeight)
{
    Room r;
    sector[r.room].ceilingstat |= 1;
    gamesim::settile(2206, 32, 16);
    for (int32_t below : {1000, 20000}) {
        const int16_t m = SpawnSprite(STAT_MISSILE, 2018, s_Rocket[0], r.room, 8192, 8192, -32768 + below, 0, 0);
        sprite[m].yrepeat = 64;  // 16 x 64 x 4 = 4096 tall
        User[m]->HiZ = -32768, User[m]->LoZ = 0;
        User[m]->ret = HIT_SECTOR + r.room;
        EXPECT_TRUE(WeaponMoveHit(m));
        EXPECT_EQ((User[m]->Flags & U_DYING) != 0, below < 4096) << below;
    }
}

// Sent up through a sky ceiling, a missile is retired by its hit and still explodes where it is, whatever its kind.
TEST(MissileHits, MissileIntoTheSkyExplodes)
{
    struct Case {
        const char *what;
        int16_t id;
        const StateRec *state;
        int (*animator)(int16_t);
    } cases[] = {
        {"rocket", 2016, s_Rocket[0], DoRocket},
        {"micro missile", 2018, s_Micro[0], DoMicro},
        {"micro mini", 2018, s_MicroMini[0], DoMicroMini},
        {"tank shell", 2018, s_TankShell, DoTankShell},
        {"rail", 2017, s_Rail[0], DoRail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        sector[r.room].ceilingstat |= 1;
        const int16_t m = SpawnSprite(STAT_MISSILE, c.id, c.state, r.room, 8192, 8192, -32768 + 3000, 0, 0);
        ASSERT_GE(m, 0);
        sprite[m].cstat |= 0x80;
        User[m]->xchange = User[m]->ychange = 0;
        User[m]->zchange = -8000;
        User[m]->CeilingDist = User[m]->FloorDist = 256;
        User[m]->Counter = 1;  // no smoke trail
        User[m]->WaitTics = 1000;
        EXPECT_EQ(c.animator(m), 1);
        EXPECT_FALSE(live(m));
        int blasts = 0;  // the missile list held the missile alone
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            blasts += sprite[i].picnum >= 3100 && sprite[i].picnum <= 3120;
        EXPECT_GE(blasts, 1) << "it exploded in the sky";
    }
}

// A missile retired by hitting an actor had its blast from the damage: the animator makes no second one.
TEST(MissileHits, RocketIntoAnActorMakesOneBlast)
{
    Room r;
    const int16_t a = r.actor(9000, 8192);
    const int16_t m = SpawnSprite(STAT_MISSILE, 2018, s_Rocket[0], r.room, 8192, 8192, -8192, 0, 0);
    sprite[m].cstat |= 0x80;
    User[m]->xchange = 1200 << 6, User[m]->ychange = User[m]->zchange = 0;
    User[m]->CeilingDist = User[m]->FloorDist = 256;
    User[m]->Counter = 1;
    for (int t = 0; t < 20 && live(m); t++) DoRocket(m);
    ASSERT_FALSE(live(m));
    EXPECT_LT(User[a]->Health, 1000);
    EXPECT_EQ(r.count(STAT_MISSILE, 3100), 1);
}

// The bolt's homing turns at most 32 a call toward its goal and climbs at most 4096; the heat seeker blends a
// sixteenth of the wanted motion into its own each call.
TEST(Homing, TurnLimitAndBlend)
{
    struct Case {
        int32_t goalx, goaly, z;
        int16_t wantang;
        int32_t wantz;
    } const cases[] = {
        {8192, 12192, -8192, 32, -2048},  // a quarter turn away: 32 of it; aim a quarter below the top
        {8192, 4192, -30000, -32, 4096},  // the other way, far above the aim point: the climb is held
        {12192, 8292, -12288, (int16_t)getangle(4000, 100), 0},  // nearly ahead: the whole small turn
    };
    for (const Case &c : cases) {
        Room r;
        const int16_t g = r.actor(c.goalx, c.goaly);
        const int16_t m = SpawnSprite(STAT_MISSILE, 2026, nullptr, r.room, 8192, 8192, c.z, 0, 500);
        User[m]->WaitTics = 100;
        User[m]->Goal = g;
        MissileSeek(m, 30, 512);
        EXPECT_EQ(sprite[m].ang, c.wantang) << c.goaly;
        EXPECT_EQ(User[m]->zchange, c.wantz) << c.goaly;
    }

    Room r;
    const int16_t g = r.actor(12192, 8192);
    const int32_t aim = SpriteTop(&sprite[g]) + (SpriteHeight(&sprite[g]) >> 2);
    const int16_t m = SpawnSprite(STAT_MISSILE, 2016, nullptr, r.room, 8192, 8192, aim, 512, 1000);
    User[m]->WaitTics = 100;
    User[m]->Goal = g;
    User[m]->xchange = 0, User[m]->ychange = 16000, User[m]->zchange = 1600;
    VectorMissileSeek(m, 30, 16, 128, 768);
    EXPECT_EQ(User[m]->xchange, 1000 / 16);
    EXPECT_EQ(User[m]->ychange, 15000);
    EXPECT_EQ(User[m]->zchange, 1500);
    EXPECT_EQ(sprite[m].ang, getangle(1000 / 16, 15000));
}

TEST(MissileHits, OwnMissileDoesNotHurtItsOwner)
{
    Room r;
    const int16_t a = r.actor(9000, 8192);
    const int16_t m = SpawnSprite(STAT_MISSILE, 2018, s_Rocket[0], r.room, 8192, 8192, -8192, 0, 0);
    sprite[m].owner = a;
    User[m]->ret = HIT_SPRITE + a;
    EXPECT_TRUE(WeaponMoveHit(m));
    EXPECT_EQ(User[a]->Health, 1000);
}

// ---------------------------------------------------------------------------------------------------------------
// Water layers

struct Pool {
    fixtures::MapBuilder b;
    int surf, under;
    Pool()
    {
        surf = b.addrect(0, 0, 4096, 4096, 0, -16384);
        under = b.addrect(10000, 0, 14096, 4096, 16384, 0);
        b.setstart(2048, 2048, -8192, 0, surf);
    }
    // The water bits, after the level set-up has cleared the map's own.
    void markwater() const
    {
        sector[surf].extra = 0x80;
        sector[under].extra = 0x100;
    }
};

TEST(WaterLayers, PairedPoolCarriesPointsBothWaysAndBrokenOnesRefuse)
{
    Pool p;
    Room r(p.b);
    p.markwater();
    GetSectUser((int16_t)p.surf)->Number = 1;
    GetSectUser((int16_t)p.under)->Number = 1;
    const int16_t ms = SpawnSprite(STAT_UNDERWATER, 0, nullptr, (int16_t)p.surf, 2048, 2048, 0, 0, 0);
    const int16_t mu = SpawnSprite(STAT_UNDERWATER2, 0, nullptr, (int16_t)p.under, 12048, 2048, 0, 0, 0);
    sprite[mu].lotag = 1;

    int16_t sect = (int16_t)p.surf;
    int32_t x = 1000, y = 3000, z = -100;
    ASSERT_TRUE(WarpToUnderwater(&sect, &x, &y, &z));
    EXPECT_EQ(sect, p.under);
    EXPECT_EQ(x, 11000);
    EXPECT_EQ(y, 3000);
    EXPECT_EQ(z, 256);
    ASSERT_TRUE(WarpToSurface(&sect, &x, &y, &z));
    EXPECT_EQ(sect, p.surf);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(z, -512);

    // A sprite goes under with its ceiling clearance, and comes back.
    const int16_t s = SpawnSprite(STAT_MISSILE, 2018, s_Rocket[0], (int16_t)p.surf, 500, 500, -50, 0, 0);
    User[s]->CeilingDist = 1000;
    ASSERT_TRUE(SpriteWarpToUnderwater(&sprite[s]));
    EXPECT_EQ(sprite[s].sectnum, p.under);
    EXPECT_EQ(sprite[s].z, 256 + 1000);
    EXPECT_EQ(User[s]->OldX, sprite[s].x);
    ASSERT_TRUE(SpriteWarpToSurface(&sprite[s]));
    EXPECT_EQ(sprite[s].sectnum, p.surf);

    struct Broken {
        const char *what;
        std::function<void()> harm, heal;
    } broken[] = {
        {"match number 0", [&] { SectUser[p.surf]->Number = 0; }, [&] { SectUser[p.surf]->Number = 1; }},
        {"no under-water marker", [&] { changespritestat(mu, STAT_DEFAULT); },
         [&] { changespritestat(mu, STAT_UNDERWATER2); }},
        {"no surface marker", [&] { changespritestat(ms, STAT_DEFAULT); },
         [&] { changespritestat(ms, STAT_UNDERWATER); }},
    };
    for (const Broken &c : broken) {
        SCOPED_TRACE(c.what);
        c.harm();
        int16_t bs = (int16_t)p.surf;
        int32_t bx = 1000, by = 3000, bz = -100;
        EXPECT_FALSE(WarpToUnderwater(&bs, &bx, &by, &bz));
        EXPECT_EQ(bs, p.surf);
        EXPECT_EQ(bx, 1000);
        EXPECT_EQ(bz, -100);
        const int32_t oldx = sprite[s].x;
        EXPECT_FALSE(SpriteWarpToUnderwater(&sprite[s]));
        EXPECT_EQ(sprite[s].x, oldx);
        c.heal();
    }
    // A point whose partner lies in no sector: refused, nothing changed, the game goes on.
    sprite[mu].x = 40000;
    int16_t bs = (int16_t)p.surf;
    int32_t bx = 1000, by = 3000, bz = -100;
    EXPECT_FALSE(WarpToUnderwater(&bs, &bx, &by, &bz));
    EXPECT_EQ(bx, 1000);
}

// ---------------------------------------------------------------------------------------------------------------
// Bouncing

TEST(Bouncing, WallBounceReflectsAndCounts)
{
    Room r;
    const int16_t s = SpawnSprite(STAT_MISSILE, 2049, s_Star, r.room, 8192, 8192, -8192, 256, 0);
    struct Case {
        int16_t normal;
        int32_t x, y, wantx, wanty;
    } cases[] = {
        {512, 100, 100, 100, -100},  // a wall along x: y turns back
        {0, 100, 100, -100, 100},    // a wall along y: x turns back
        {1536, 0, 300, 0, -300},     // straight into it: back the way it came
    };
    int bounces = 0;
    for (const Case &c : cases) {
        User[s]->xchange = c.x, User[s]->ychange = c.y;
        WallBounce(s, c.normal);
        EXPECT_EQ(User[s]->xchange, c.wantx) << c.normal;
        EXPECT_EQ(User[s]->ychange, c.wanty) << c.normal;
        EXPECT_EQ(sprite[s].ang, getangle(c.wantx, c.wanty));
        EXPECT_EQ(User[s]->BounceCount, ++bounces);
    }
}

TEST(Bouncing, SlopeBounceOnlyOffSlopes)
{
    fixtures::MapBuilder b;
    const int flat = b.addrect(0, 0, 4096, 4096, 0, -16384);
    const int slope = b.addrect(4096, 0, 8192, 4096, 0, -16384);
    b.sector(slope).floorstat |= 2;
    b.sector(slope).floorheinum = 2048;
    b.joinportals();
    b.setstart(2048, 2048, -8192, 0, flat);
    Room r(b);
    for (int sect : {flat, slope}) {
        const int32_t x = sect == flat ? 2048 : 6144;
        const int16_t s = SpawnSprite(STAT_MISSILE, 2049, s_Star, (int16_t)sect, x, 2048,
                                      getflorzofslope((int16_t)sect, x, 2048) - 10, 0, 0);
        User[s]->xchange = 500, User[s]->ychange = 0, User[s]->zchange = 3000;
        User[s]->ret = HIT_SECTOR + sect;
        bool steep = true;
        EXPECT_EQ(SlopeBounce(s, &steep), sect == slope);
        EXPECT_FALSE(steep);
        if (sect == slope) {
            EXPECT_LT(User[s]->zchange, 3000);  // turned away from the floor
        } else {
            EXPECT_EQ(User[s]->zchange, 3000);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Shots in flight

TEST(Flight, RailPassesThroughTwoActorsAndStopsAtTheWall)
{
    Room r(16384, 2048, 8192);
    User[r.pp->PlayerSprite]->WeaponNum = WPN_RAIL;
    r.pp->WpnAmmo[WPN_RAIL] = 5;
    InitRail(r.pp);
    const int16_t w = r.first(STAT_MISSILE, 2017);
    ASSERT_GE(w, 0);
    // Two actors on the shot's line, 3000 and 6000 ahead of it.
    auto on = [&](int32_t d) {
        const spriterec &sp = sprite[w];
        return r.actor(sp.x + (int32_t)(((int64_t)d * sintable[(sp.ang + 512) & 2047]) >> 14),
                       sp.y + (int32_t)(((int64_t)d * sintable[sp.ang & 2047]) >> 14));
    };
    const int16_t a = on(3000), b2 = on(6000);
    const int16_t cs = sprite[a].cstat;
    EXPECT_EQ(DoRail(w), 1);
    EXPECT_FALSE(live(w));
    EXPECT_LT(User[a]->Health, 1000);
    EXPECT_LT(User[b2]->Health, 1000);
    EXPECT_EQ(sprite[a].cstat, cs);
    EXPECT_EQ(sprite[b2].cstat, cs);
    EXPECT_GT(r.count(STAT_MISSILE, 1748), 0);  // its trail of rings
}

TEST(Flight, RailWithNothingToHitIsRetiredAfterItsMoves)
{
    // A rail shot sent along a room it cannot leave by a wall: a zero motion never hits anything.
    Room r;
    const int16_t w = SpawnSprite(STAT_MISSILE, 2017, s_Rail[0], r.room, 8192, 8192, -8192, 0, 0);
    User[w]->xchange = User[w]->ychange = User[w]->zchange = 0;
    User[w]->CeilingDist = User[w]->FloorDist = 256;
    EXPECT_EQ(DoRail(w), 1);
    EXPECT_FALSE(live(w));
}

// Stars thrown straight at a wall: a first wall hit sticks when the draw is under 400 of 1024, the star then hangs
// in the wall smaller, harmless and queued; the others bounce off or drop.
TEST(Flight, StarSticksInAWall)
{
    Room r;
    int stuck = 0, other = 0;
    for (int n = 0; n < 24; n++) {
        const int16_t st = SpawnSprite(STAT_MISSILE, 2049, s_Star, r.room, 14000, 8192, -8192, 0, 1800);
        ASSERT_GE(st, 0);
        sprite[st].cstat |= 0x101 | 0x80;
        sprite[st].xrepeat = sprite[st].yrepeat = 32;
        UserRec *u = User[st];
        u->xchange = 1800 << 4, u->ychange = u->zchange = 0;
        u->CeilingDist = u->FloorDist = 256;
        for (int t = 0; t < 20 && live(st) && u->State != s_StarStuck; t++) DoStar(st);
        if (live(st) && u->State == s_StarStuck) {
            stuck++;
            EXPECT_EQ(sprite[st].xrepeat, 16);
            EXPECT_EQ(sprite[st].cstat & 0x101, 0);
            EXPECT_EQ(sprite[st].clipdist, 4);
            EXPECT_EQ(u->CeilingDist, 512);
            EXPECT_GT(sprite[st].x, 16384 - 600) << "at the wall";
            EXPECT_EQ(StarQueue[(StarQueueHead + MAX_STAR_QUEUE - 1) % MAX_STAR_QUEUE], st) << "queued";
        } else {
            other++;
        }
        if (live(st)) KillSprite(st);
    }
    EXPECT_GT(stuck, 0);
    EXPECT_GT(other, 0);
}

TEST(Flight, StickyBombLife)
{
    for (int kind = 0; kind < 3; kind++) {  // 0 nobody near, 1 an enemy near, 2 a girl ninja near a girl ninja's bomb
        SCOPED_TRACE(kind);
        Room r;
        const int16_t m = SpawnSprite(STAT_MISSILE, 2223, s_Mine, r.room, 8192, 8192, -4096, 0, 0);
        if (kind == 2) {
            const int16_t layer = r.actor(1000, 1000, STAT_ENEMY, 5162);
            sprite[m].owner = layer;
        } else {
            sprite[m].owner = r.pp->PlayerSprite;
        }
        sprite[r.pp->PlayerSprite].x = 500, sprite[r.pp->PlayerSprite].y = 500;  // the thrower walks away
        SetMineStuck(m);
        EXPECT_EQ(sprite[m].statnum, STAT_STICKY);
        // Arming takes 360 counts, 12 a call.
        for (int i = 0; i < 29; i++) DoMineStuck(m);
        EXPECT_EQ(User[m]->Flags & U_ACTIVE, 0u);
        DoMineStuck(m);
        EXPECT_NE(User[m]->Flags & U_ACTIVE, 0u);
        for (int i = 0; i < 100; i++) DoMineStuck(m);
        ASSERT_TRUE(live(m));
        if (kind == 0) continue;
        r.actor(9500, 8192, STAT_ENEMY, kind == 2 ? 5162 : ACTOR_ID);
        int calls = 0;
        while (live(m) && calls < 50) DoMineStuck(m), calls++;
        if (kind == 1) {
            EXPECT_FALSE(live(m));
            EXPECT_LE(calls, 8);  // seen within two calls, then 60 counts
        } else {
            EXPECT_TRUE(live(m));
        }
    }
}

TEST(Flight, MineAttachedToAnActorFollowsIt)
{
    Room r;
    const int16_t a = r.actor(9000, 8192);
    const int16_t m = SpawnSprite(STAT_MISSILE, 2223, s_Mine, r.room, 8000, 8192, -8000, 0, 520);
    User[m]->CeilingDist = User[m]->FloorDist = 1280;
    User[m]->xchange = 2000;
    sprite[m].cstat = 0x80;
    for (int i = 0; i < 20 && sprite[m].statnum != STAT_STICKY; i++) DoMine(m);
    ASSERT_EQ(sprite[m].statnum, STAT_STICKY);
    EXPECT_EQ(User[m]->Attach, a);
    sprite[a].x += 1000;
    DoMineStuck(m);
    EXPECT_EQ(sprite[m].x, sprite[a].x);
    EXPECT_EQ(sprite[m].z, sprite[a].z - SpriteHeight(&sprite[a]) / 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Two runs of the same fight end alike

uint32_t fight()
{
    Room r;
    r.pp->Flags |= P_AUTO_AIM;
    r.actor(12000, 8000);
    r.actor(11000, 9500);
    const struct {
        int (*launch)(PlayerRec *);
        int8_t weapon;
    } shots[] = {{InitRocket, WPN_MICRO},     {InitStar, WPN_STAR}, {InitSpellNapalm, WPN_HOTHEAD},
                 {InitRail, WPN_RAIL},        {InitMine, WPN_MINE}, {InitFireball, WPN_HOTHEAD},
                 {InitSpellRing, WPN_HOTHEAD}};
    for (auto &s : shots) {
        User[r.pp->PlayerSprite]->WeaponNum = s.weapon;
        r.pp->WpnAmmo[s.weapon] = 50;
        s.launch(r.pp);
        gamesim::runticks(5);
    }
    gamesim::runticks(60);
    return gamesim::worlddigest();
}

TEST(Flight, IdenticalRunsEndAlike)
{
    const uint32_t a = fight(), b = fight();
    EXPECT_EQ(a, b);
}

}  // namespace
