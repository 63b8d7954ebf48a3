// Close attacks: the enemies' swings (reach, facing, list order), the bite, the sting, the stomp, contact fire,
// and the player's fist and sword against sprites and walls, on small maps from the map builder.
#include "gamesim.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "melee.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "sprite.h"
#include "damage.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t FX = 6000, FY = 6000;  // where the fights happen, away from the player

void oneplayer()
{
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
}

// A big room with the player at (PX, PY) facing east; with wall set, a second room joined east of the first whose
// ceiling is low, and sky when sky is set.
struct Arena {
    static constexpr int32_t PX = 2000, PY = 2000;
    explicit Arena(bool annex = false, bool sky = false)
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, 12288, 12288, 0, -32768);
        if (annex) {
            const int a = b.addrect(12288, 0, 16384, 12288, 0, -2048);
            if (sky) b.sector(a).ceilingstat |= 1;
            b.joinportals();
        }
        b.setstart(PX, PY, -14848, 0, room);
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        oneplayer();
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        for (int p = 0; p < 4000; p++) gamesim::settile(p, 32, 64);
        gamesim::settile(sprite[pp->PlayerSprite].picnum, 32, 64);  // the body's first picture, the ninja's run
        // The facing tests need the arctangent table the engine data would bring.
        const auto r = fixtures::makeradarang();
        for (int i = 0; i < 640; i++) radarang[i] = r[(size_t)i], radarang[1279 - i] = (int16_t)-r[(size_t)i];
    }
    // An enemy of that kind at (x, y) on the floor facing ang, with health to spare.
    int16_t actor(int16_t id, int32_t x, int32_t y, int16_t ang = 0, int16_t stat = STAT_ENEMY)
    {
        const int16_t s = SpawnSprite(stat, id, nullptr, room, x, y, 0, ang, 0);
        EXPECT_GE(s, 0);
        User[s]->Health = User[s]->MaxHealth = 1000;
        sprite[s].clipdist = 8;
        sprite[s].extra |= 0x800;
        sprite[s].cstat |= 0x101;
        sprite[s].picnum = 1000;
        return s;
    }
    PlayerRec *pp = nullptr;
    int16_t room = 0;
};

int16_t health(int16_t s) { return User[s]->Health; }

// A point at distance d from (x, y) along build angle a.
int32_t px(int32_t x, int d, int a) { return x + (int32_t)std::lround(d * std::cos(a * M_PI / 1024.0)); }
int32_t py(int32_t y, int d, int a) { return y + (int32_t)std::lround(d * std::sin(a * M_PI / 1024.0)); }

// ---------------------------------------------------------------------------------------------------------------
// Enemy swings

TEST(EnemySwing, ReachFacingAndListOrder)
{
    struct Victim {
        int dist, ang;  // from the attacker, which faces east
        bool before;    // spawned before the attacker: after it in the list
        int32_t dz;
        bool hit;
    };
    struct Case {
        const char *what;
        int16_t id;
        int (*attack)(int16_t);
        std::vector<Victim> victims;
    };
    // Reach is K + 4 * (8 + 8).
    const std::vector<Case> cases = {
        {"goro reach", 1469, InitGoroChop, {{760, 0, false, 0, true}, {770, 0, false, 0, false}}},
        {"skeleton reach", 1367, InitSkelSlash, {{660, 0, false, 0, true}, {670, 0, false, 0, false}}},
        {"serpent reach", 1300, InitSerpSlash, {{860, 0, false, 0, true}, {870, 0, false, 0, false}}},
        {"bunny reach", 4550, InitBunnySlash, {{650, 0, false, 0, true}, {680, 0, false, 0, false}}},
        {"facing limit",
         1469,
         InitGoroChop,
         {{400, 130, false, 0, true},
          {400, -130, false, 0, true},
          {400, 175, false, 0, false},
          {400, 1024, false, 0, false}}},
        {"stops at itself", 1469, InitGoroChop, {{300, 0, true, 0, false}, {300, 10, false, 0, true}}},
        {"ripper: within the collision radii in 3D",
         1580,
         InitRipperSlash,
         {{300, 0, false, 0, true}, {300, 20, false, 16 * 900, false}}},
    };
    for (const Case &c : cases) {
        Arena a;
        std::vector<int16_t> vs(c.victims.size(), -1);
        for (size_t i = 0; i < c.victims.size(); i++)
            if (c.victims[i].before)
                vs[i] = a.actor(1, px(FX, c.victims[i].dist, c.victims[i].ang),
                                py(FY, c.victims[i].dist, c.victims[i].ang));
        const int16_t att = a.actor(c.id, FX, FY, 0);
        User[att]->Radius = 400;
        for (size_t i = 0; i < c.victims.size(); i++)
            if (!c.victims[i].before)
                vs[i] = a.actor(1, px(FX, c.victims[i].dist, c.victims[i].ang),
                                py(FY, c.victims[i].dist, c.victims[i].ang));
        for (size_t i = 0; i < c.victims.size(); i++) {
            sprite[vs[i]].z -= c.victims[i].dz;
            User[vs[i]]->Radius = 400;
        }
        c.attack(att);
        for (size_t i = 0; i < c.victims.size(); i++)
            EXPECT_EQ(health(vs[i]) < 1000, c.victims[i].hit) << c.what << ", victim " << i;
        EXPECT_EQ(health(att), 1000) << c.what;
    }
}

// A victim that the blow kills (and so leaves its list) neither breaks the walk nor is struck again.
TEST(EnemySwing, WalkSurvivesAVictimThatDies)
{
    Arena a;
    const int16_t far = a.actor(1, FX + 300, FY + 20);
    const int16_t att = a.actor(1469, FX, FY, 0);
    const int16_t weak = a.actor(1, FX + 300, FY);
    const int16_t strong = a.actor(1, FX + 300, FY - 20);
    User[weak]->Health = 1;
    InitGoroChop(att);
    EXPECT_LT(health(strong), 1000);
    EXPECT_LE(health(weak), 0);
    EXPECT_EQ(health(far), 1000);  // listed after the goro
}

// ---------------------------------------------------------------------------------------------------------------
// Bite, sting, stomp

TEST(CloseAttack, EelBitesOnlyItsTargetStillInPlay)
{
    Arena a;
    const int16_t eel = a.actor(3780, FX, FY, 0);
    User[eel]->Radius = 400;
    const int16_t other = a.actor(1, FX + 300, FY + 10);
    const int16_t target = a.actor(1, FX + 300, FY);
    User[other]->Radius = User[target]->Radius = 400;
    User[eel]->Target = &sprite[target];
    InitEelFire(eel);
    EXPECT_LT(health(target), 1000);
    EXPECT_EQ(health(other), 1000);

    // Beyond the 3D range: nothing.
    const int16_t before = health(target);
    sprite[target].x = FX + 3000;
    InitEelFire(eel);
    EXPECT_EQ(health(target), before);

    // A target gone from the world is not bitten (nor is whatever takes its slot).
    sprite[target].x = FX + 300;
    KillSprite(target);
    const int16_t newcomer = a.actor(1, FX + 300, FY);
    InitEelFire(eel);
    EXPECT_EQ(health(other), 1000);
    if (newcomer != target) { EXPECT_EQ(health(newcomer), 1000); }
}

TEST(CloseAttack, StingHurtsWhatTheHornetRanInto)
{
    struct Case {
        const char *what;
        int kind;  // 0 a live sprite, 1 a removed sprite, 2 a wall code with the same index
        bool hit;
    };
    const Case cases[] = {{"a sprite", 0, true}, {"a removed sprite", 1, false}, {"a wall", 2, false}};
    for (const Case &c : cases) {
        Arena a;
        const int16_t hornet = a.actor(800, FX, FY);
        const int16_t v = a.actor(1, FX + 5000, FY + 5000);  // far away and not its target: the sting hits it anyway
        User[hornet]->ret = (c.kind == 2 ? HIT_WALL : HIT_SPRITE) + v;
        if (c.kind == 1) {
            User[v]->Health = 1000;
            KillSprite(v);
            InitHornetSting(hornet);
            continue;  // nothing to look at but that it did not crash and struck nothing
        }
        InitHornetSting(hornet);
        EXPECT_EQ(health(v) < 1000, c.hit) << c.what;
    }
}

TEST(CloseAttack, StompHurtsOnlyATargetHeadingItsList)
{
    for (int first = 0; first < 2; first++) {
        Arena a;
        const int16_t sumo = a.actor(1210, FX, FY);
        const int16_t target = a.actor(1, FX + 1000, FY);
        int16_t other = -1;
        if (!first) other = a.actor(1, FX + 5000, FY);  // spawned last: heads the list
        User[sumo]->Target = &sprite[target];
        InitSumoStompAttack(sumo);
        EXPECT_EQ(health(target) < 1000, first == 1) << first;
        if (other >= 0) { EXPECT_EQ(health(other), 1000); }
    }
}

TEST(CloseAttack, MapFireBurnsOnlyWhatOverlapsIt)
{
    for (int32_t radius : {200, 300}) {
        Arena a;
        const int16_t fire = a.actor(3212, FX, FY, 0, STAT_STATIC_FIRE);
        User[fire]->Radius = radius;
        const int16_t inside = a.actor(1, FX + 10, FY);
        const int16_t near = a.actor(1, FX + 1500, FY);
        const int16_t far = a.actor(1, FX + 2500, FY);
        DoStaticFlamesDamage(fire);
        EXPECT_LT(health(inside), 1000) << radius;
        EXPECT_EQ(health(near) < 1000, radius > 200) << radius;
        EXPECT_EQ(health(far), 1000) << radius;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The player's fist and sword

TEST(PlayerBlade, FistAndSwordReach)
{
    struct Case {
        const char *what;
        bool sword, cloak;
        int dist, ang;
        bool hit;
    };
    // Reach is K + 4 * (8 + the player's clip distance, 64).
    const Case cases[] = {
        {"fist in reach", false, false, 1200, 0, true},      {"fist out of reach", false, false, 1400, 0, false},
        {"fist facing limit", false, false, 600, 180, true}, {"fist beside", false, false, 600, 230, false},
        {"demon fist reach", false, true, 2500, 0, true},    {"demon fist limit", false, true, 600, 200, false},
        {"sword in reach", true, false, 1200, 0, true},      {"sword out of reach", true, true, 1400, 0, false},
    };
    for (const Case &c : cases) {
        Arena a;
        PlayerRec *pp = a.pp;
        ASSERT_GE(pp->PlayerSprite, 0);
        sprite[pp->PlayerSprite].clipdist = 64;
        pp->Ang = 0;
        pp->InventoryActive[2] = c.cloak;
        const int16_t v = a.actor(1, px(Arena::PX, c.dist, c.ang), py(Arena::PY, c.dist, c.ang));
        sprite[v].z = sprite[pp->PlayerSprite].z;
        if (c.sword) InitSwordAttack(pp);
        else InitFistAttack(pp);
        EXPECT_EQ(health(v) < 1000, c.hit) << c.what;
        EXPECT_EQ(User[pp->PlayerSprite]->Health, 100) << c.what;
    }
}

// A punched wall costs 0 or 1 health, the sword nothing, and a wall above an opening to the sky nothing.
TEST(PlayerBlade, PunchedWalls)
{
    struct Case {
        const char *what;
        bool annex, sky, sword;
        bool costs;
    };
    const Case cases[] = {
        {"plain wall", false, false, false, true},
        {"sword on a plain wall", false, false, true, false},
        {"above an opening to a roofed room", true, false, false, true},
        {"above an opening to the sky", true, true, false, false},
    };
    for (const Case &c : cases) {
        Arena a(c.annex, c.sky);
        PlayerRec *pp = a.pp;
        pp->PosX = 12288 - 300;
        pp->Ang = 0;
        pp->Horiz = 100;
        const int before = User[pp->PlayerSprite]->Health;
        for (int i = 0; i < 24; i++) {
            if (c.sword) InitSwordAttack(pp);
            else InitFistAttack(pp);
        }
        const int lost = before - User[pp->PlayerSprite]->Health;
        if (c.costs) {
            EXPECT_GT(lost, 0) << c.what;
            EXPECT_LE(lost, 24) << c.what;
        } else {
            EXPECT_EQ(lost, 0) << c.what;
        }
    }
}

}  // namespace
