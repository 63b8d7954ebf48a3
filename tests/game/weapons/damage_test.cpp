// Damage: the table's amounts, the dispatch by weapon kind on actors, players and sector objects, friendly fire,
// the player's death check, actor deaths, blood drops, kill names, the save lists and the version check.
#include "gamesim.h"

#include "build.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sprite.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr int32_t X = 4096, Y = 4096;

void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// One 8192-square room with the players standing in its middle; the game's generator starts afresh.
struct Room {
    explicit Room(int players = 1, int gametype = MULTI_GAME_NONE)
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, 8192, 8192, 0, -32768);
        b.setstart(X, Y, -14848, 0, room);
        gNet = NetRulesRec{};
        gNet.GameType = gametype;
        EXPECT_TRUE(gamesim::loadlevel(b));
        setplayers(players);
        InitAllPlayers();
        InitAllPlayerSprites();
        Level = 1;
        ExitLevel = FinishedLevel = 0;
        FinishAnim = 0;
        FinishTimer = 0;
        Bunny_Count = 0;
        for (int p = 0; p < MAX_SW_PLAYERS; p++) Player[p].Kills = 0, Player[p].WpnBloodied = 0;
        for (SECTOR_OBJECT &so : SectorObject) so.max_damage = -9999, so.flags = 0, so.sp_child = -1, so.track = 0;
    }
    ~Room() { setplayers(1); }
    // An actor of that kind with plenty of health, standing at the players' spot.
    int16_t actor(int16_t id, int16_t health = 1000)
    {
        const int16_t s = SpawnSprite(STAT_ENEMY, id, nullptr, room, X, Y, 0, 0, 0);
        User[s]->Health = User[s]->MaxHealth = health;
        return s;
    }
    // A weapon of that kind at the same spot, facing east.
    int16_t weapon(int16_t id, int16_t owner = -1)
    {
        const int16_t s = SpawnSprite(STAT_MISSILE, id, nullptr, room, X, Y, 0, 0, 0);
        sprite[s].owner = owner;
        return s;
    }
    int shrapcount() const
    {
        int n = 0;
        for (int i = headspritestat[STAT_SHRAP]; i >= 0; i = nextspritestat[i]) n++;
        return n;
    }
    int16_t room;
};

int16_t health(int16_t s) { return User[s]->Health; }

// ---------------------------------------------------------------------------------------------------------------
// GetDamage

TEST(Damage, GetDamageWorkedValues)
{
    Room r;
    const int16_t v = r.actor(1);
    struct Case {
        int16_t id, row;
        int32_t dx;  // weapon's distance east of the victim
        int32_t radius;
        int lo, hi;
    } cases[] = {
        {2147, WPN_SHOTGUN, 0, 0, -4, -4},  // equal bounds: always the low bound
        {1300, DMG_SERP_SLASH, 0, 0, -75, -75},
        {3121, DMG_GRENADE_EXP, 0, 0, -105, -105},  // d = 139 at the centre: -70 - 35
        {3121, DMG_GRENADE_EXP, 6500, 0, 0, 0},     // at the radius and beyond: nothing
        {3121, DMG_GRENADE_EXP, 9000, 0, 0, 0},
        {3280, DMG_NUCLEAR_EXP, 0, 30000, -600, -600},  // d = 799
        {2049, WPN_STAR, 0, 0, -9, -5},                 // lo .. hi - 1
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 20; i++) {
            const int16_t w = r.weapon(c.id);
            sprite[w].x += c.dx;
            const int amount = GetDamage(v, w, c.row);
            EXPECT_GE(amount, c.lo) << c.id << " at " << c.dx;
            EXPECT_LE(amount, c.hi) << c.id << " at " << c.dx;
            KillSprite(w);
        }
    }
    // The victim's clip distance counts against the distance.
    sprite[v].clipdist = 100;
    const int16_t w = r.weapon(3121);
    sprite[w].x += 400;
    EXPECT_EQ(GetDamage(v, w, DMG_GRENADE_EXP), -105);
}

// ---------------------------------------------------------------------------------------------------------------
// The dispatch

struct DispatchCase {
    int16_t id;
    int lo, hi;       // the amount's range
    bool retire;      // the weapon is retired
    bool idzero;      // the weapon's kind becomes 0
    int drops;        // blood drops from an actor victim that survives
    int draws;        // game generator numbers drawn for that actor victim
    bool pool;        // a sector object's sprite takes it through the object's pool
    bool playerhurt;  // a player loses the amount
};

// clang-format off
const DispatchCase dispatch[] = {
    {2099, -14, -7, true, false, 0, 2, false, true},
    {1719, -14, -5, true, false, 0, 2, false, true},
    {1721, -14, -5, true, false, 0, 2, false, true},
    {1210, -37, -37, false, false, 0, 1, true, true},
    {800, -9, -5, false, false, 0, 2, false, true},
    {360, -19, -10, false, false, 1, 8, false, true},
    {5011, -6, -3, false, false, 1, 8, false, true},
    {817, -56, -56, false, false, 0, 1, true, true},
    {820, -56, -56, false, false, 0, 1, true, true},
    {1469, -19, -10, false, false, 1, 9, false, true},
    {1367, -19, -10, false, false, 1, 9, false, true},
    {4277, -19, -10, false, false, 1, 9, false, true},
    {1300, -75, -75, false, false, 12, 85, false, true},
    {1562, 0, 0, true, false, 0, 0, false, false},
    {1580, -9, -3, false, false, 1, 9, false, true},
    {2018, -59, -30, true, false, 0, 7, false, true}, // the bolt blast that follows draws its flip and more, and
                                                      // reaches the player standing there (its pain cry)
    {2016, -29, -15, true, false, 0, 7, false, true},
    {2014, -105, -105, true, false, 0, 22, false, true}, // the damage roll, then three gib sprays of one chunk each (7)
    {2010, -24, -10, true, false, 0, 2, false, true},
    {2017, -104, -65, true, true, 0, 3, true, true}, // and the rail's small blast its flip
    {2030, -19, -15, true, true, 1, 9, false, true},
    {2035, -19, -5, true, false, 0, 2, false, true},
    {2036, -19, -5, true, false, 0, 2, false, true},
    {2049, -9, -5, true, true, 1, 9, false, true},
    {2230, -9, -5, true, true, 1, 9, false, true},
    {2098, -64, -35, true, false, 0, 2, false, true},
    {3105, -86, -86, false, false, 0, 1, true, true},
    {2196, -100, -100, true, true, 1, 8, false, true},
    {2197, -25, -25, true, true, 1, 8, false, true},
    {2147, -4, -4, false, true, 0, 2, false, true},
    {2146, -6, -5, false, true, 0, 4, false, true},
    {2148, -2, -1, false, true, 0, 4, false, true},
    {2106, -99, -75, false, false, 0, 2, false, true},
    {2430, -29, -15, true, false, 0, 2, false, true},
    {2218, -29, -15, true, false, 0, 2, false, true},
    {3072, -68, -68, true, false, 0, 0, true, true},
    {3100, -120, -120, false, false, 0, 1, true, true},
    {3121, -105, -105, false, false, 0, 1, true, true},
    {3122, -86, -86, false, true, 0, 1, true, true},
    {3107, -150, -150, false, false, 0, 1, true, true},
    {3212, -2, -2, false, false, 0, 0, false, true},
    {3258, -5, -5, false, true, 0, 1, false, false},
    {3780, -9, -3, false, false, 1, 9, false, true},
    {4096, -39, -10, false, false, 4, 30, false, true},
    {4550, -9, -3, false, false, 1, 9, false, true},
    {4320, -29, -10, false, false, 1, 9, false, true},
    {1, 0, 0, false, false, 0, 0, false, false}, // an unknown kind does nothing
};
// clang-format on

TEST(Damage, DispatchOnAnActor)
{
    for (const DispatchCase &c : dispatch) {
        Room r;
        // The player beside the actor is hurt by the blasts too, but lives: its death would add its own draws.
        User[Player[0].PlayerSprite]->Health = 1000;
        const int16_t v = r.actor(1), w = r.weapon(c.id);
        const int32_t before = krandcount;
        DoDamage(v, w);
        const int lost = health(v) - 1000;
        EXPECT_GE(lost, c.lo) << c.id;
        EXPECT_LE(lost, c.hi) << c.id;
        EXPECT_EQ((User[w]->Flags & U_DYING) != 0, c.retire) << c.id;
        if (c.retire) { EXPECT_EQ(User[w]->State, s_Suicide) << c.id; }
        EXPECT_EQ(User[w]->ID == 0, c.idzero) << c.id;
        EXPECT_EQ(r.shrapcount(), c.drops) << c.id;
        EXPECT_EQ(krandcount - before, c.draws) << c.id;
    }
}

TEST(Damage, DispatchOnAPlayer)
{
    for (const DispatchCase &c : dispatch) {
        if (c.id == 3258) continue;  // radiation goes through the status bar's own encoding
        Room r;
        PlayerRec *pp = &Player[0];
        const int16_t body = pp->PlayerSprite, w = r.weapon(c.id);
        User[body]->Health = 1000;
        pp->MaxHealth = 1000;  // the health stays within the player's limit
        pp->SlideX = pp->SlideY = 0;
        // The blasts that follow some hits hurt only what blocks: this test looks at the hit alone.
        sprite[body].cstat &= ~0x101;
        DoDamage(body, w);
        const int lost = health(body) - 1000;
        if (c.playerhurt) {
            EXPECT_GE(lost, c.lo) << c.id;
            EXPECT_LE(lost, c.hi) << c.id;
        } else EXPECT_EQ(lost, 0) << c.id;
        // The weapon goes the same way whatever it hit.
        if (c.id != 1562) { EXPECT_EQ((User[w]->Flags & U_DYING) != 0, c.retire) << c.id; }
    }
}

TEST(Damage, DispatchOnASectorObjectSprite)
{
    for (const DispatchCase &c : dispatch) {
        Room r;
        const int16_t v = r.actor(1), w = r.weapon(c.id);
        SECTOR_OBJECT *sop = &SectorObject[0];
        sop->max_damage = 1000;
        User[v]->SectObj = sop;
        DoDamage(v, w);
        EXPECT_EQ(health(v), 1000) << c.id;
        if (c.pool) {
            EXPECT_GE(sop->max_damage - 1000, c.lo) << c.id;
            EXPECT_LE(sop->max_damage - 1000, c.hi) << c.id;
        } else {
            EXPECT_EQ(sop->max_damage, 1000) << c.id;
            EXPECT_FALSE(User[w]->Flags & U_DYING) << c.id;  // other kinds leave the weapon alone
        }
    }
}

TEST(Damage, PoolIsClosedByTheNoDamageFlagAndWrecksOnce)
{
    Room r;
    SECTOR_OBJECT *sop = &SectorObject[0];
    const int16_t v = r.actor(1);
    User[v]->SectObj = sop;
    sop->max_damage = 50;
    sop->flags = SOBJ_NO_DAMAGE;
    DoDamage(v, r.weapon(3107));
    EXPECT_EQ(sop->max_damage, 50);
    sop->flags = 0;
    const int16_t child = r.actor(1);
    sop->sp_child = child;
    DoDamage(v, r.weapon(3107));
    EXPECT_EQ(sop->max_damage, 50 - 150);
    EXPECT_EQ(User[child]->LastDamage, 150);
    EXPECT_TRUE(sop->flags & SOBJ_WRECKED);
    sop->max_damage = -9999;
    EXPECT_FALSE(SopDamage(sop, -10));
    EXPECT_EQ(sop->max_damage, -9999);
}

TEST(Damage, WhatCannotBeHurt)
{
    Room r;
    // A victim or a weapon without a game record (a map can route any sprite here): nothing, no draws.
    const int16_t v = r.actor(1), w = r.weapon(2049);
    const int16_t bare = (int16_t)insertsprite(r.room, 0);
    const int32_t before = krandcount;
    DoDamage(bare, w);
    DoDamage(v, bare);
    EXPECT_EQ(krandcount, before);
    EXPECT_EQ(health(v), 1000);
    EXPECT_FALSE(User[w]->Flags & U_DYING);
    // A dying weapon and a dying victim.
    User[w]->Flags |= U_DYING;
    DoDamage(v, w);
    EXPECT_EQ(health(v), 1000);
    const int16_t w2 = r.weapon(2049);
    User[v]->Flags |= U_DYING;
    DoDamage(v, w2);
    EXPECT_EQ(health(v), 1000);
    EXPECT_FALSE(User[w2]->Flags & U_DYING);
    // A moving corpse only bleeds.
    User[v]->Flags = U_DEAD;
    DoDamage(v, w2);
    EXPECT_EQ(health(v), 1000);
    EXPECT_EQ(r.shrapcount(), 1);
    // An owner number outside the sprite array is not read.
    const int16_t fire = r.weapon(2010, 20000);
    const int16_t v2 = r.actor(1);
    DoDamage(v2, fire);
    EXPECT_LT(health(v2), 1000);
}

TEST(Damage, StickyBombOnSomethingGoesOff)
{
    Room r;
    const int16_t bomb = r.actor(1);
    change_sprite_stat(bomb, STAT_STICKY);
    DoDamage(bomb, r.weapon(2049));
    EXPECT_EQ(sprite[bomb].statnum, MAXSTATUS);
}

TEST(Damage, ShurikenThatKillsLeavesFourBursts)
{
    Room r;
    const int16_t v = r.actor(1, 3);
    DoDamage(v, r.weapon(2049));
    EXPECT_EQ(r.shrapcount(), 4);
}

TEST(Damage, BladeBitesOnlyWhenItsTimerRunsOut)
{
    Room r;
    const int16_t v = r.actor(1);
    int bites = 0;
    for (int i = 0; i < 8; i++) {
        const int16_t before = health(v);
        DoDamage(v, r.weapon(360));
        bites += health(v) < before;
    }
    EXPECT_EQ(bites, 4);  // every other contact for an actor (-6 from 10)
    const int16_t body = Player[0].PlayerSprite;
    User[body]->Health = 1000;
    User[body]->DamageTics = 0;
    bites = 0;
    for (int i = 0; i < 8; i++) {
        const int16_t before = health(body);
        DoDamage(body, r.weapon(360));
        bites += health(body) < before;
    }
    EXPECT_EQ(bites, 2);  // every fourth for a player (-3 from 10)
}

TEST(Damage, TrashCanAndBosses)
{
    Room r;
    const int16_t can = r.actor(2540, 100);
    EXPECT_EQ(ActorHealth(can, -74), 1);
    EXPECT_EQ(health(can), 100);
    EXPECT_EQ(User[can]->LastDamage, 100);
    ActorHealth(can, -75);
    EXPECT_EQ(health(can), 25);
    DoDamage(can, r.weapon(3122));  // a sticky bomb always destroys it
    EXPECT_EQ(health(can), -475);

    Level = 4;
    const int16_t guarded = r.actor(1300, 1000);
    sprite[guarded].pal = 16;
    ActorHealth(guarded, -600);
    EXPECT_EQ(ExitLevel, 0);
    const int16_t serp = r.actor(1300, 1000);
    ActorHealth(serp, -499);
    EXPECT_EQ(ExitLevel, 0);
    ActorHealth(serp, -2);
    EXPECT_EQ(ExitLevel, 1);
    EXPECT_EQ(FinishedLevel, 1);
    EXPECT_EQ(FinishAnim, 1);

    Level = 11;
    const int16_t sumo = r.actor(1210, 10);
    ActorHealth(sumo, -10);
    EXPECT_EQ(FinishTimer, 840);
    EXPECT_EQ(FinishAnim, 2);
    Level = 20;
    const int16_t murgon = r.actor(5426, 10);
    ActorHealth(murgon, -20);
    EXPECT_EQ(FinishTimer, 1800);
    EXPECT_EQ(FinishAnim, 3);
}

TEST(Damage, RocketsDirectHitChoosesNoDeath)
{
    Room r;
    const int16_t v = r.actor(1400, 10);
    const int16_t kills = Player[0].Kills;
    DoDamage(v, r.weapon(2018));
    EXPECT_LE(health(v), 0);
    EXPECT_EQ(Player[0].Kills, kills);  // the explosion that follows does the killing
    DoDamage(v, r.weapon(3100));
    EXPECT_EQ(Player[0].Kills, kills + 1);
}

TEST(Damage, PlayerDamageSlide)
{
    Room r;
    PlayerRec *pp = &Player[0];
    struct Case {
        int16_t amount, ang;
        bool pushed;
        int32_t x, y;
    } cases[] = {
        {-5, 0, false, 0, 0},
        {-6, 0, true, 16 << 15, 0},
        {-10, 512, true, 0, 16 << 15},
        {-20, 0, true, 64 << 15, 0},
        {-21, 0, true, (int32_t)(((int64_t)16384 * 21 * 6 >> 14) << 15), 0},
        {32767, 0, true, INT32_MAX, 0},  // a raised amount clamps instead of wrapping
        {-32767, 1024, true, INT32_MIN, 0},
    };
    for (const Case &c : cases) {
        pp->SlideX = pp->SlideY = 7;
        EXPECT_EQ(PlayerDamageSlide(pp, c.amount, c.ang), c.pushed) << c.amount;
        if (!c.pushed) continue;
        EXPECT_EQ(pp->SlideX, c.x) << c.amount;
        EXPECT_EQ(pp->SlideY, c.y) << c.amount;
    }
}

// A player driving a tank or a boat runs an actor over with its body: the vehicle's blow first (a tank's kill bursts
// the actor), then the body's own hit as a weapon.
TEST(Damage, VehicleCrushThenTheDriversOwnHit)
{
    struct Case {
        const char *what;
        int16_t track, health;
        bool burst;      // the tank's kill: shrapnel and retirement, nothing more
        int32_t atmost;  // the health left is at most this (below it: the body's hit came too)
    } cases[] = {
        {"tank kills", 98, 150, true, 0},
        {"tank hurts", 98, 1000, false, 799},
        {"boat hurts", 99, 1000, false, 899},
        {"on foot", 0, 1000, false, 999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        PlayerRec *pp = &Player[0];
        SectorObject[0].track = c.track;
        pp->SectObj = c.track ? &SectorObject[0] : nullptr;
        const int16_t body = pp->PlayerSprite;
        ASSERT_GE(body, 0);
        const int16_t a = r.actor(1, c.health);
        const int shrap = r.shrapcount();
        DoDamage(a, body);
        if (c.burst) {
            EXPECT_GT(r.shrapcount(), shrap) << "torn apart";
            EXPECT_TRUE(User[a]->Flags & U_DYING);
        } else {
            EXPECT_LE(health(a), c.atmost);
            EXPECT_GT(health(a), 0);
        }
        pp->SectObj = nullptr;
    }
}

TEST(Damage, ActorDamageSlideSpeeds)
{
    Room r;
    struct Case {
        int16_t amount, maxhealth;
        int32_t vel;  // 0: no slide
    } cases[] = {
        {0, 100, 0},          {-10, 100, 64},     {-20, 100, 128},
        {-21, 100, 26},       {-30, 1500, -1000},  // heavy actors slide backward, no faster than 1000
        {-6000, 100, 35900},                       // a damage raised by a custom script keeps its speed
        {32767, 100, 196502},
    };
    for (const Case &c : cases) {
        const int16_t a = r.actor(1, c.maxhealth);
        EXPECT_EQ(ActorDamageSlide(a, c.amount, 512), c.vel != 0) << c.amount;
        if (c.vel != 0) {
            EXPECT_EQ(User[a]->SlideVel, c.vel) << c.amount;
            EXPECT_EQ(User[a]->SlideAng, 512) << c.amount;
        }
        KillSprite(a);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Friendly fire

TEST(Damage, PlayerTakeDamageOverGameTypesAndRelations)
{
    enum Rel {
        NO_WEAPON,
        OWN_MELEE,
        OTHER_MELEE,
        OTHER_MELEE_TEAMMATE,
        OTHER_SHOT,
        OTHER_SHOT_TEAMMATE,
        MONSTER,
        OWN_ZOMBIE
    };
    struct Case {
        int type;
        bool team, hurt;
        Rel rel;
        bool hurts;
    } cases[] = {
        {MULTI_GAME_NONE, false, false, NO_WEAPON, true},
        {MULTI_GAME_NONE, false, false, MONSTER, true},
        {MULTI_GAME_NONE, false, false, OWN_ZOMBIE, false},
        {MULTI_GAME_COOPERATIVE, false, false, OTHER_MELEE, false},
        {MULTI_GAME_COOPERATIVE, false, false, OTHER_SHOT, false},
        {MULTI_GAME_COOPERATIVE, false, false, OWN_MELEE, true},
        {MULTI_GAME_COOPERATIVE, false, true, OTHER_SHOT, true},
        {MULTI_GAME_COOPERATIVE, false, false, MONSTER, true},
        {MULTI_GAME_COMMBAT, false, false, OTHER_SHOT_TEAMMATE, true},
        {MULTI_GAME_COMMBAT, true, false, OTHER_SHOT_TEAMMATE, false},
        {MULTI_GAME_COMMBAT, true, false, OTHER_MELEE_TEAMMATE, false},
        {MULTI_GAME_COMMBAT, true, false, OTHER_SHOT, true},
        {MULTI_GAME_COMMBAT, true, true, OTHER_SHOT_TEAMMATE, true},
        {MULTI_GAME_COMMBAT, true, false, OWN_MELEE, true},
        {MULTI_GAME_AI_BOTS, false, false, OTHER_MELEE, true},
    };
    for (const Case &c : cases) {
        Room r(2, c.type);
        gNet.TeamPlay = c.team;
        gNet.HurtTeammate = c.hurt;
        PlayerRec *pp = &Player[0], *other = &Player[1];
        const bool mate = c.rel == OTHER_MELEE_TEAMMATE || c.rel == OTHER_SHOT_TEAMMATE;
        User[other->PlayerSprite]->spal =
            mate ? User[pp->PlayerSprite]->spal : (uint8_t)(User[pp->PlayerSprite]->spal + 1);
        int16_t w = -1;
        switch (c.rel) {
        case NO_WEAPON: break;
        case OWN_MELEE: w = pp->PlayerSprite; break;
        case OTHER_MELEE:
        case OTHER_MELEE_TEAMMATE: w = other->PlayerSprite; break;
        case OTHER_SHOT:
        case OTHER_SHOT_TEAMMATE: w = r.weapon(2018, other->PlayerSprite); break;
        case MONSTER: w = r.weapon(2018, r.actor(1400)); break;
        case OWN_ZOMBIE:
            w = r.actor(1095);
            sprite[w].owner = pp->PlayerSprite;
            break;
        }
        EXPECT_EQ(PlayerTakeDamage(pp, w), c.hurts)
            << c.type << " team " << c.team << " hurt " << c.hurt << " rel " << c.rel;
    }
}

TEST(Damage, TeammatesRocketPushesAndCriesButCostsNoHealth)
{
    Room r(2, MULTI_GAME_COMMBAT);
    gNet.TeamPlay = 1;
    PlayerRec *pp = &Player[0];
    User[Player[1].PlayerSprite]->spal = User[pp->PlayerSprite]->spal;
    pp->SlideX = 0;
    const int16_t before = health(pp->PlayerSprite);
    DoDamage(pp->PlayerSprite, r.weapon(2014, Player[1].PlayerSprite));
    EXPECT_EQ(health(pp->PlayerSprite), before);
    EXPECT_NE(pp->SlideX, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The player's death check

TEST(Damage, PlayerCheckDeathTypes)
{
    struct Case {
        int16_t weapon;  // kind; 0 for no weapon sprite
        int16_t lastdamage;
        int16_t type;
    } cases[] = {
        {0, 65, 2}, {0, 64, 1}, {0, 25, 1}, {0, 24, 0}, {2018, 100, 2}, {1580, 10, 3}, {4320, 100, 3}, {2218, 100, 0},
    };
    for (const Case &c : cases) {
        Room r;
        PlayerRec *pp = &Player[0];
        UserRec *u = User[pp->PlayerSprite];
        const int16_t owner = r.actor(1400);
        const int16_t w = c.weapon ? r.weapon(c.weapon, owner) : -1;
        u->Health = 0;
        u->LastDamage = c.lastdamage;
        pp->Killer = -1;
        EXPECT_TRUE(PlayerCheckDeath(pp, w)) << c.weapon;
        EXPECT_EQ(pp->DeathType, c.type) << c.weapon << " " << c.lastdamage;
        EXPECT_EQ(pp->LastWeaponSprite, w);
        EXPECT_EQ(pp->Killer, c.weapon ? owner : -1);
        if (c.weapon) { EXPECT_EQ(u->SlideVel, c.lastdamage * 5); }
    }
    // Alive: no death, the weapon is still noted.
    Room r;
    PlayerRec *pp = &Player[0];
    const int16_t w = r.weapon(2018);
    EXPECT_FALSE(PlayerCheckDeath(pp, w));
    EXPECT_EQ(pp->LastWeaponSprite, w);
    // Another player's fist: death type 0, the puncher's blood, the puncher as the killer (its body is marked).
    Room r2(2);
    pp = &Player[0];
    User[pp->PlayerSprite]->Health = 0;
    User[pp->PlayerSprite]->LastDamage = 90;
    pp->Killer = -1;
    EXPECT_TRUE(PlayerCheckDeath(pp, Player[1].PlayerSprite));
    EXPECT_EQ(pp->DeathType, 0);
    EXPECT_EQ(Player[1].WpnBloodied, 1);
    EXPECT_EQ(pp->Killer, Player[1].PlayerSprite);
}

// ---------------------------------------------------------------------------------------------------------------
// Actor deaths

TEST(Damage, ActorChooseDeathByWeaponClass)
{
    struct Case {
        int16_t victim, weapon;
        int draws;   // with the death reaction's own draws (its row in DoActorDie)
        bool burst;  // the victim bursts: its pieces draw their own numbers after the chance
    } cases[] = {
        {1400, 3121, 1, true},    // explosive: the taunt chance, then the burst
        {1300, 3100, 12, false},  // a boss dies whole even then: the chance, a gib spray of one chunk (7), then
                                  // fountain, flip, speed and jump
        {1400, 2146, 2, false},   // any other weapon: the kind's own death, flipped and hopping off the bullet
        {4096, 4096, 4, false},   // a ninja killed by a fist dies whole: its drop, then fountain, speed and jump
        {1400, 4096, 2, false},   // others draw the whole-or-burst chance, then the flip
    };
    for (const Case &c : cases) {
        Room r;
        const int16_t v = r.actor(c.victim, 0);
        User[v]->WeaponNum = 1;
        const int16_t w = r.weapon(c.weapon);
        const int32_t before = krandcount;
        EXPECT_TRUE(ActorChooseDeath(v, w)) << c.victim << " " << c.weapon;
        if (c.burst) {
            EXPECT_GT(krandcount - before, c.draws) << c.victim << " " << c.weapon;
            EXPECT_GT(r.shrapcount(), 0) << c.victim;
        } else {
            EXPECT_EQ(krandcount - before, c.draws) << c.victim << " " << c.weapon;
        }
        EXPECT_EQ(Player[0].Kills, 1) << c.victim;
    }
}

TEST(Damage, KillTallyCivilianAndBunny)
{
    Room r;
    // Alive: nothing.
    const int16_t alive = r.actor(1400, 5);
    EXPECT_FALSE(ActorChooseDeath(alive, r.weapon(2146)));
    EXPECT_EQ(Player[0].Kills, 0);
    // A kind that is not killable is not counted; a dying one neither.
    UpdateSinglePlayKills(r.actor(2540));
    const int16_t dying = r.actor(1400);
    User[dying]->Flags |= U_DYING;
    UpdateSinglePlayKills(dying);
    EXPECT_EQ(Player[0].Kills, 0);
    UpdateSinglePlayKills(r.actor(5162));
    EXPECT_EQ(Player[0].Kills, 1);
    // A civilian killed by a player's body marks that player's weapon, not while diving.
    const int16_t civ = r.actor(4590, 0);
    ActorChooseDeath(civ, Player[0].PlayerSprite);
    EXPECT_EQ(Player[0].WpnBloodied, 1);
    Player[0].WpnBloodied = 0;
    Player[0].Flags |= P_DIVING;
    ActorChooseDeath(r.actor(4590, 0), Player[0].PlayerSprite);
    EXPECT_EQ(Player[0].WpnBloodied, 0);
    Player[0].Flags &= ~P_DIVING;
    // A bunny lowers the count.
    Bunny_Count = 3;
    ActorChooseDeath(r.actor(4550, 0), r.weapon(2146));
    EXPECT_EQ(Bunny_Count, 2);
    // Death match counts nothing.
    gNet.GameType = MULTI_GAME_COMMBAT;
    const int16_t kills = Player[0].Kills;
    UpdateSinglePlayKills(r.actor(1400));
    EXPECT_EQ(Player[0].Kills, kills);
}

// ---------------------------------------------------------------------------------------------------------------
// Blood

TEST(Damage, SpawnBloodTables)
{
    struct Case {
        int16_t victim, weapon;  // weapon 0: a hitscan hit; -2: the victim itself
        bool bleeds;
        int drops;
        int16_t spread;
    } cases[] = {
        {1400, 0, true, 1, 512},   {1400, 2049, true, 1, 512}, {1400, 360, true, 1, 512},  {1400, 1300, true, 4, 512},
        {1400, 2059, true, 1, 16}, {4096, -2, true, 32, 1024}, {1400, 4096, true, 4, 512}, {4768, 2049, false, 0, 0},
        {623, 2049, false, 0, 0},  {2540, 2049, false, 0, 0},  {5426, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        Room r;
        const int16_t v = r.actor(c.victim);
        const int16_t w = c.weapon == 0 ? -1 : c.weapon == -2 ? v : r.weapon(c.weapon);
        EXPECT_EQ(SpawnBlood(v, w, 0, X, Y, -1000), c.bleeds) << c.victim << " " << c.weapon;
        EXPECT_EQ(r.shrapcount(), c.drops) << c.victim << " " << c.weapon;
        for (int i = headspritestat[STAT_SHRAP]; i >= 0; i = nextspritestat[i]) {
            EXPECT_EQ(User[i]->ID, 1562);
            EXPECT_EQ(sprite[i].xrepeat, 20);
            EXPECT_TRUE(User[i]->Flags & U_BOUNCING);
            EXPECT_LT(User[i]->jump_speed, 0);
            // Around the spray angle: backwards for most, the victim's own facing for hara-kiri.
            const int16_t base = c.weapon == -2 || c.weapon == 2059 ? 0 : 1024;
            const int off = ((sprite[i].ang - base + 1024) & 2047) - 1024;
            EXPECT_LE(std::abs(off), c.spread / 2) << c.victim << " " << c.weapon;
        }
        EXPECT_EQ((User[v]->Flags & U_BOUNCING) != 0, c.bleeds);
    }
}

TEST(Damage, DropWithoutAFreeSpriteIsSkipped)
{
    Room r;
    const int16_t v = r.actor(1400), w = r.weapon(4096);
    while (insertsprite(r.room, 0) >= 0) {}
    const int32_t before = krandcount;
    EXPECT_TRUE(SpawnBlood(v, w, 0, 0, 0, 0));
    EXPECT_EQ(krandcount, before);
    EXPECT_EQ(r.shrapcount(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Kill names

TEST(Damage, DeathStrings)
{
    Room r;
    struct Case {
        int16_t id;
        bool darts;
        const char *name;
    } cases[] = {
        {360, false, "blade"},
        {5011, false, "blade"},
        {1300, false, "Serpent god"},
        {2049, false, "shuriken"},
        {2049, true, "dart"},
        {4096, false, " "},
        {3121, false, "40mm grenade"},
        {3101, false, ""},
        {3103, false, ""},
        {2035, false, "flames"},
        {4550, false, "Killer Rabbit"},
        {822, false, "Serpent god Protector"},
    };
    for (const Case &c : cases) {
        useDarts = c.darts;
        EXPECT_STREQ(DeathString(r.weapon(c.id)), c.name) << c.id;
    }
    useDarts = false;
    EXPECT_STRNE(DeathString(r.weapon(1367)), "");
    EXPECT_STREQ(DeathString(-1), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Retiring and the save lists

TEST(Damage, SetSuicideRetiresThroughItsOneState)
{
    Room r;
    const int16_t w = r.weapon(2018);
    SetSuicide(w);
    EXPECT_TRUE(User[w]->Flags & U_DYING);
    EXPECT_EQ(User[w]->RotNum, 0);
    EXPECT_EQ(User[w]->State, s_Suicide);
    EXPECT_EQ(s_Suicide[0].Animator, DoSuicide);
    EXPECT_EQ(s_Suicide[0].Tics & SF_TICS_MASK, 100u);
    EXPECT_EQ(s_Suicide[0].Next, s_Suicide);
}

TEST(Damage, SaveableListsInTheirOrder)
{
    ASSERT_EQ(saveable_weapon.numcode, 236u);
    ASSERT_EQ(saveable_weapon.numdata, 163u);
    struct Code {
        size_t index;
        const char *name;
        const void *fn;
    } code[] = {
        {6, "DoVomit", SAVE_CODE(DoVomit)},
        {7, "DoVomit", nullptr},
        {11, "DoShrapJumpFall", SAVE_CODE(DoShrapJumpFall)},
        {13, "SpawnBlood", SAVE_CODE(SpawnBlood)},
        {21, "SetSuicide", SAVE_CODE(SetSuicide)},
        {24, "ActorChooseDeath", SAVE_CODE(ActorChooseDeath)},
        {33, "GetDamage", SAVE_CODE(GetDamage)},
        {38, "DoDamage", SAVE_CODE(DoDamage)},
        {15, "WeaponMoveHit", SAVE_CODE(WeaponMoveHit)},
        {235, "DoItemFly", SAVE_CODE(DoItemFly)},
    };
    for (const Code &c : code) {
        EXPECT_STREQ(saveable_weapon_names[c.index], c.name) << c.index;
        EXPECT_EQ(saveable_weapon.code[c.index], c.fn) << c.name;
    }
    // The uncalled entries hold their places with functions of their own.
    for (const char *name : {"UserShrapSetup", "DoShrapMove", "DoActorScale", "DoRipperGrow", "RadiusGetDamage",
                             "StarBlood", "DoHitscanDamage", "SpawnBasicExp"}) {
        bool found = false;
        for (size_t i = 0; i < saveable_weapon.numcode; i++)
            if (std::strcmp(saveable_weapon_names[i], name) == 0) found = saveable_weapon.code[i] != nullptr;
        EXPECT_TRUE(found) << name;
    }
    struct Data {
        size_t index;
        const char *name;
        const void *table;
    } data[] = {
        {0, "s_NotRestored", s_NotRestored}, {1, "s_Suicide", s_Suicide},
        {35, "s_Grenade", s_Grenade},        {36, "s_Grenade", nullptr},
        {76, "s_PlasmaDrip", s_PlasmaDrip},  {78, "s_TeleportEffect", s_TeleportEffect},
        {121, "s_GoreDrip", s_GoreDrip},     {122, "s_FastGoreDrip", s_FastGoreDrip},
        {162, "s_WallBlood4", s_WallBlood4},
    };
    for (const Data &d : data) {
        EXPECT_STREQ(saveable_weapon.data[d.index].name, d.name) << d.index;
        EXPECT_EQ(saveable_weapon.data[d.index].base, d.table) << d.name;
    }
    EXPECT_EQ(saveable_weapon.data[121].size, 4 * sizeof(StateRec));
}

// ---------------------------------------------------------------------------------------------------------------
// The damage table and the version check

TEST(Damage, TableRowsAsTabled)
{
    EXPECT_EQ(DamageData[WPN_STAR].max_ammo, 99);
    EXPECT_STREQ(DamageData[WPN_UZI].weapon_name, "UZI Submachine Gun");
    EXPECT_EQ(DamageData[WPN_ROCKET].parent_weapon, 4);
    EXPECT_EQ(DamageData[DMG_NUCLEAR_EXP].radius, 30000u);
    EXPECT_STREQ(DamageData[DMG_NUCLEAR_EXP].ammo_name, "Heat Seeker Card");
    EXPECT_EQ(DamageData[DMG_FIREBALL_EXP].damage_lo, -1);
    EXPECT_EQ(DamageData[47].damage_hi, 20);
    EXPECT_STREQ(DamageDataNames[DMG_BLADE], "DMG_BLADE");
    EXPECT_EQ(DamageDataNames[47], nullptr);
}

TEST(Damage, ChecksumFollowsEveryScriptableField)
{
    const uint32_t base = DamageDataChecksum();
    EXPECT_EQ(DamageDataChecksum(), base);
    DamageDataRec &d = DamageData[WPN_UZI];
    const DamageDataRec keep = d;
    int16_t *fields[] = {&d.damage_lo, &d.damage_hi, &d.max_ammo, &d.min_ammo, &d.weapon_pickup, &d.ammo_pickup};
    for (int16_t *f : fields) {
        *f = (int16_t)(*f + 1);
        EXPECT_NE(DamageDataChecksum(), base);
        *f = (int16_t)(*f - 1);
    }
    d.radius = 1;
    EXPECT_NE(DamageDataChecksum(), base);
    d = keep;
    d.ammo_name = "UZI Clips";
    EXPECT_NE(DamageDataChecksum(), base);
    d = keep;
    EXPECT_EQ(DamageDataChecksum(), base);
}

// Machine 1's version as it would be with its own custom script (row 3 raised).
int32_t otherscriptversion()
{
    const DamageDataRec keep = DamageData[WPN_UZI];
    DamageData[WPN_UZI].damage_hi = 70;
    const int32_t v = GameVersionWithDamage(GameVersion);
    DamageData[WPN_UZI] = keep;
    return v;
}

// Another damage table makes another version; the game warns about it and goes on (the sync check then shows
// where the machines drift apart).
TEST(Damage, DifferentCustomScriptsAreWarnedAbout)
{
    const int32_t mine = GameVersionWithDamage(GameVersion);
    ASSERT_NE(mine, otherscriptversion());
    const uint32_t v = (uint32_t)otherscriptversion();
    const uint8_t packet[5] = {PACKET_TYPE_VERSION, (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16),
                               (uint8_t)(v >> 24)};
    setplayers(2);
    myconnectindex = 0;
    SendVersion(mine);
    NetVersionPacket(1, packet, 5);
    EXPECT_EQ(Player[1].PlayerVersion, otherscriptversion());
    CommEnabled = 1;
    ::testing::internal::CaptureStdout();
    CheckVersion(mine);  // returns
    const std::string out = ::testing::internal::GetCapturedStdout();
    CommEnabled = 0;
    setplayers(1);
    EXPECT_NE(out.find("CheckVersion(): player 1 has version"), std::string::npos) << out;
}

TEST(Damage, SameVersionsPlay)
{
    const int32_t mine = GameVersionWithDamage(GameVersion);
    const uint32_t v = (uint32_t)mine;
    const uint8_t packet[5] = {PACKET_TYPE_VERSION, (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16),
                               (uint8_t)(v >> 24)};
    setplayers(2);
    myconnectindex = 0;
    SendVersion(mine);
    NetVersionPacket(1, packet, 5);
    EXPECT_EQ(Player[1].PlayerVersion, mine);
    CheckVersion(mine);  // returns
    // A short or foreign packet changes nothing.
    NetVersionPacket(1, packet, 4);
    const uint8_t other[5] = {17, 1, 2, 3, 4};
    NetVersionPacket(1, other, 5);
    EXPECT_EQ(Player[1].PlayerVersion, mine);
    setplayers(1);
}

}  // namespace
