// The coolie, girl ninja, goro, skeleton and zombie: their set-ups, the coolie's charge and blast, the skeleton's
// teleport, raising and rotting zombies, the goro's spell, and all four map kinds hunting the player.
#include "gamesim.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"

#include "actor.h"
#include "ai.h"
#include "cheats.h"
#include "coolie.h"
#include "enemyninja.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "girlninj.h"
#include "goro.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "rooms.h"
#include "skel.h"
#include "sprite.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "zombie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

// A long room (0) with the player at (PX, PY) facing east, and a small closed room (1) far away.
struct Arena {
    static constexpr int32_t PX = 12000, PY = 4000;
    PlayerRec *pp = nullptr;
    int16_t body = -1;

    explicit Arena(int32_t length = 60000)
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, length, 8192, 0, -32768);
        b.addrect(100000, 100000, 100200, 100200, 0, -32768);
        b.setstart(PX, PY, -8192, 0, 0);
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        // Pictures have their sizes before the bodies are set up: the drawn sword rises by its picture's height.
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        body = pp->PlayerSprite;
        ChopTics = 0;  // the idle hands' clock is the game's, not the level's
        EXPECT_GE(body, 0);
        sprite[body].z = 0;
        const auto r = fixtures::makeradarang();
        for (int i = 0; i < 640; i++) radarang[i] = r[(size_t)i], radarang[1279 - i] = (int16_t)-r[(size_t)i];
    }
    // A map sprite of that picture set up as the level does it.
    int16_t place(int16_t pic, int16_t sect, int32_t x, int32_t y, uint8_t pal = 0)
    {
        const int16_t s = COVERinsertsprite(sect, STAT_DEFAULT);
        spriterec *sp = &sprite[s];
        sp->x = x, sp->y = y, sp->z = sector[sect].floorz;
        sp->picnum = pic, sp->pal = pal, sp->cstat = 0;
        sp->xrepeat = sp->yrepeat = 64;
        sp->ang = 1024;
        EXPECT_EQ(ActorSpawn(sp), 1);
        return s;
    }
    // A spent blood worm of the player's at (x, y) in the sector.
    int16_t worm(int16_t sect, int32_t x, int32_t y, int16_t owner)
    {
        const int16_t s = COVERinsertsprite(sect, STAT_MISSILE);
        sprite[s].x = x, sprite[s].y = y, sprite[s].z = sector[sect].floorz - 2048;
        sprite[s].picnum = 2106, sprite[s].owner = owner, sprite[s].cstat = 0;
        sprite[s].xrepeat = sprite[s].yrepeat = 32;
        return s;
    }
};

// Runs the sprite's own state machine once per enemy pass (every second tick) without the rest of the world.
void passes(int16_t s, int n)
{
    for (int i = 0; i < n && User[s]; i++) StateControl(s);
}

template <size_t N, size_t M> bool within(const StateRec *st, const StateRec (&t)[N][M])
{
    return st >= &t[0][0] && st < &t[0][0] + N * M;
}
template <size_t N> bool within(const StateRec *st, const StateRec (&t)[N]) { return st >= &t[0] && st < &t[0] + N; }

// ---------------------------------------------------------------------------------------------------------------
// Set-ups

TEST(EnemyKinds, SetupsByKind)
{
    struct Case {
        const char *name;
        int16_t pic;
        int16_t id;
        const ActionSetRec *set;
        const AttribRec *attrib;
        const PersonalityRec *person;
        int16_t health, pain;
        uint8_t xrepeat, yrepeat, clipdist;
        bool mirror;
        int32_t radius;
        const StateGroup *group;
        const StateRec *end;
        int pal;  // -1: the map's
    };
    const Case cases[] = {
        {"coolie", 1400, 1400, &CoolieActionSet, &CoolieAttrib, &CooliePersonality, 120, 6, 42, 42, 64, true, 400,
         &sg_CoolieRun, s_CoolieDie, -1},
        {"girl ninja", 5162, 5162, &GirlNinjaActionSet, &GirlNinjaAttrib, &GirlNinjaPersonality, 100, 5, 51, 43, 64,
         false, 280, &sg_GirlNinjaRun, s_GirlNinjaDie, 26},
        {"goro", 1469, 1469, &GoroActionSet, &GoroAttrib, &GoroPersonality, 200, 11, 64, 64, 128, true, 400,
         &sg_GoroRun, s_GoroDie, -1},
        {"skeleton", 1367, 1367, &SkelActionSet, &SkelAttrib, &SkelPersonality, 90, 4, 64, 64, 64, true, 400,
         &sg_SkelRun, s_SkelDie, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        const int16_t killable = TotalKillable;
        const int16_t s = a.place(c.pic, 0, 30000, Arena::PY, 3);
        const UserRec *u = User[s];
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->ID, c.id);
        EXPECT_EQ(u->ActorActionSet, c.set);
        EXPECT_EQ(u->Attrib, c.attrib);
        EXPECT_EQ(u->Personality, c.person);
        EXPECT_EQ(u->Health, c.health);
        EXPECT_EQ(u->MaxHealth, c.health);
        EXPECT_EQ(u->PainThreshold, c.pain);
        EXPECT_EQ(sprite[s].xrepeat, c.xrepeat);
        EXPECT_EQ(sprite[s].yrepeat, c.yrepeat);
        EXPECT_EQ(sprite[s].clipdist, c.clipdist);
        EXPECT_EQ((u->Flags & U_MIRROR_ALT) != 0, c.mirror);
        EXPECT_EQ(u->Radius, c.radius);
        EXPECT_EQ(u->Rot, c.group);
        EXPECT_EQ(u->State, c.group->Rot[0]);
        EXPECT_EQ(u->StateEnd, c.end);
        EXPECT_EQ(u->ActorActionFunc, DoActorDecide);
        EXPECT_EQ(sprite[s].xvel, c.attrib->Speed[1]);
        EXPECT_EQ(sprite[s].pal, c.pal < 0 ? 3 : c.pal);
        EXPECT_EQ(u->spal, sprite[s].pal);
        EXPECT_EQ(sprite[s].statnum, STAT_ENEMY);
        EXPECT_EQ(sprite[s].cstat & 0x101, 0x101);
        EXPECT_EQ(TotalKillable, killable + 1);
        EXPECT_FALSE(u->Flags & U_ACTIVE);
    }
}

TEST(EnemyKinds, TheirAttackGroupsAndTheSkeletonsDuck)
{
    struct Case {
        const ActionSetRec *set;
        const StateGroup *close, *ranged;
        int8_t weapons;
    };
    const Case cases[] = {
        {&CoolieActionSet, &sg_CoolieCharge, &sg_CoolieCharge, 1},
        {&GirlNinjaActionSet, &sg_GirlNinjaCrossbow, &sg_GirlNinjaCrossbow, 2},
        {&GoroActionSet, &sg_GoroChop, &sg_GoroSpell, 1},
        {&SkelActionSet, &sg_SkelSlash, &sg_SkelSpell, 1},
        {&ZombieActionSet, &sg_ZombieRail, &sg_ZombieRail, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.set->CloseAttack[0], c.close);
        EXPECT_EQ(c.set->Attack[0], c.ranged);
        int8_t n = 0;
        while (n < 6 && c.set->Attack[n]) n++;
        EXPECT_EQ(n, c.weapons);
    }
    // The girl ninja: crossbow 801 of 1024, the sticky mine the rest.
    EXPECT_EQ(GirlNinjaActionSet.Attack[1], &sg_GirlNinjaSticky);
    EXPECT_EQ(GirlNinjaActionSet.AttackPercent[0], 800);
    EXPECT_EQ(SkelActionSet.Duck, &sg_SkelTeleport);
    // The zombie's death slot and its pain-table death state are as the kind is made.
    EXPECT_EQ(ZombieActionSet.Death1, &sg_ZombieRun);
}

TEST(EnemyKinds, GirlNinjaSpecialChangesNothingOnHerPalette)
{
    Arena a;
    const int16_t s = a.place(5162, 0, 30000, Arena::PY, 21);
    EXPECT_EQ(sprite[s].pal, 26);
    sprite[s].cstat |= 0x2;
    sprite[s].shade = 5;
    DoGirlNinjaSpecial(s);
    EXPECT_TRUE(sprite[s].cstat & 0x2);
    EXPECT_EQ(sprite[s].shade, 5);
}

// ---------------------------------------------------------------------------------------------------------------
// The coolie

TEST(Coolie, ChargesBlowsUpWithin1200AtFullHealthAndCountsAKill)
{
    Arena a;
    const int16_t s = a.place(1400, 0, Arena::PX + 4000, Arena::PY);
    UserRec *u = User[s];
    u->Target = &sprite[a.body];
    u->Flags |= U_ACTIVE;
    InitCoolieCharge(s);
    EXPECT_EQ(u->Rot, &sg_CoolieCharge);
    EXPECT_EQ(sprite[s].xvel, 200);
    EXPECT_EQ(u->Speed, 3);

    const int16_t kills = a.pp->Kills;
    int32_t closest = 1 << 30;
    for (int t = 0; t < 400 && !(u->Flags & U_DEAD); t++) {
        gamesim::tick();
        closest = std::min(closest, Distance(sprite[s].x, sprite[s].y, sprite[a.body].x, sprite[a.body].y));
    }
    ASSERT_TRUE(u->Flags & U_DEAD) << "never went off; closest " << closest;
    EXPECT_LT(Distance(sprite[s].x, sprite[s].y, sprite[a.body].x, sprite[a.body].y), 1200 + 200 * 2);
    EXPECT_EQ(u->Health, 120) << "it went off by its own hand, not by damage";
    EXPECT_EQ(a.pp->Kills, kills + 1);
    EXPECT_TRUE(within(u->State, s_CoolieDie));
    EXPECT_EQ(sprite[s].statnum, STAT_DEAD_ACTOR);
}

TEST(Coolie, NoBlastWhileFarOrWithoutATarget)
{
    Arena a;
    const int16_t s = a.place(1400, 0, Arena::PX + 1300, Arena::PY);
    UserRec *u = User[s];
    u->ActorActionFunc = nullptr;
    u->Target = nullptr;
    sprite[s].x = Arena::PX + 300;
    DoCoolieMove(s);
    EXPECT_FALSE(u->Flags & U_DEAD);
    u->Target = &sprite[a.body];
    sprite[s].x = Arena::PX + 1200;
    DoCoolieMove(s);
    EXPECT_FALSE(u->Flags & U_DEAD) << "exactly 1200 away is not yet close";
    sprite[s].x = Arena::PX + 1199;
    DoCoolieMove(s);
    EXPECT_TRUE(u->Flags & U_DEAD);
}

TEST(Coolie, TheGhostDrawComesAfterTheWaitAndThe150Tics)
{
    Arena a;
    const int16_t s = a.place(1400, 0, Arena::PX + 8000, Arena::PY);
    UserRec *u = User[s];
    DoActorDie(s, DIE_BY_SECTOR);  // the death table from its start, seen alike from every side
    // Through the blast at the second entry to the waiting frame.
    for (int i = 0; i < 60 && u->State < &s_CoolieDie[8]; i++) StateControl(s);
    ASSERT_TRUE(u->State == &s_CoolieDie[8] || u->State == &s_CoolieDie[9]);
    bool blast = false;
    for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        blast |= User[i] && User[i]->ID == 3100 && sprite[i].owner == s;
    EXPECT_TRUE(blast);
    // The blast drew the wait (0 to 119), and the frame's first call took 6 off it.
    EXPECT_GE(u->Counter, -6);
    EXPECT_LT(u->Counter, 114);
    ChangeState(s, &s_CoolieDie[8]);

    // Two waits of a different length leave the body the same number of passes longer on its frame.
    u->Counter = 13;
    DoCoolieWaitBirth(s);
    DoCoolieWaitBirth(s);
    EXPECT_EQ(u->State, &s_CoolieDie[8]) << "13 - 12 is not yet below 1";
    const int32_t seed = randomseed;
    DoCoolieWaitBirth(s);
    EXPECT_EQ(u->State, &s_CoolieDie[9]);
    EXPECT_EQ(randomseed, seed) << "the wait itself draws nothing";
    u->Tics = 0;
    // 150 tics on the tail's first frame: 24 passes stay, the 25th moves on through the ghost's draw.
    const int32_t drawn = krandcount;
    passes(s, 24);
    EXPECT_EQ(u->State, &s_CoolieDie[9]);
    EXPECT_EQ(krandcount, drawn) << "no ghost draw during the wait";
    passes(s, 1);
    EXPECT_EQ(u->State, &s_CoolieDie[12]);
    // The ghost's chance, and the pool of blood's turn when the floor took one.
    EXPECT_GE(krandcount - drawn, 1);
    EXPECT_LE(krandcount - drawn, 2);
    EXPECT_EQ(sprite[s].picnum, 1440);
}

// ---------------------------------------------------------------------------------------------------------------
// The skeleton's teleport

TEST(Skeleton, TeleportIsUntouchableUntilItsEndFrameAndLandsWithinRange)
{
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        Arena a;
        const int16_t s = a.place(1367, 0, 30000, Arena::PY);
        UserRec *u = User[s];
        const int32_t x0 = sprite[s].x, y0 = sprite[s].y;
        randomseed = 1000 + 7919 * k;
        NewStateGroup(s, &sg_SkelTeleport);
        bool moved = false;
        for (int i = 0; i < 40 && within(u->State, s_SkelTeleport); i++) {
            StateControl(s);
            const ptrdiff_t at = (u->State - &s_SkelTeleport[0][0]) % 17;
            if (!within(u->State, s_SkelTeleport)) break;
            EXPECT_EQ(sprite[s].cstat & 0x101, at >= 2 && at < 14 ? 0 : 0x101) << "entry " << at;
            if (!moved && (sprite[s].x != x0 || sprite[s].y != y0)) {
                moved = true;
                const int32_t dx = std::abs(sprite[s].x - x0), dy = std::abs(sprite[s].y - y0);
                EXPECT_GE(dx, 512);
                EXPECT_LE(dx, 1535);
                EXPECT_GE(dy, 512);
                EXPECT_LE(dy, 1535);
                EXPECT_EQ(sprite[s].sectnum, 0);
            }
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(sprite[s].cstat & 0x101, 0x101);
    }
}

TEST(Skeleton, StaysPutWhenEveryTryFallsOutsideTheMapAfterABoundedNumberOfDraws)
{
    Arena a;
    const int16_t s = a.place(1367, 1, 100100, 100100);
    const int32_t x0 = sprite[s].x, y0 = sprite[s].y, z0 = sprite[s].z;
    randomseed = 4242;
    // Four draws a try (side and distance, twice), as many tries as the bound allows.
    int32_t expected = 4242;
    {
        const int32_t keep = randomseed;
        for (int i = 0; i < 4 * SKEL_TELEPORT_TRIES; i++) krand1();
        expected = randomseed;
        randomseed = keep;
    }
    DoSkelTeleport(s);
    EXPECT_EQ(sprite[s].x, x0);
    EXPECT_EQ(sprite[s].y, y0);
    EXPECT_EQ(sprite[s].z, z0);
    EXPECT_EQ(sprite[s].sectnum, 1);
    EXPECT_EQ(randomseed, expected);
}

// ---------------------------------------------------------------------------------------------------------------
// Zombies

TEST(Zombie, RaisedFightsForItsRaiser)
{
    Arena a;
    const int16_t ninja = a.place(4096, 0, Arena::PX + 6000, Arena::PY);
    const int16_t killable = TotalKillable;
    const int16_t z = SpawnZombie2(a.worm(0, Arena::PX + 3000, Arena::PY, a.body));
    ASSERT_GE(z, 0);
    const UserRec *u = User[z];
    EXPECT_EQ(u->ID, ZOMBIE_KIND);
    EXPECT_EQ(sprite[z].owner, a.body);
    EXPECT_EQ(u->Health, 100);
    EXPECT_EQ(u->PainThreshold, 5);
    EXPECT_EQ(sprite[z].xrepeat, 47);
    EXPECT_EQ(sprite[z].yrepeat, 33);
    EXPECT_EQ(sprite[z].clipdist, 64);
    EXPECT_EQ(u->Radius, 280);
    EXPECT_TRUE(u->Flags & U_MIRROR_ALT);
    EXPECT_TRUE(u->Flags & U_ACTIVE);
    EXPECT_TRUE(u->Flags2 & U2_NO_TARGET);
    EXPECT_TRUE(sprite[z].cstat & 0x2);
    EXPECT_EQ(sprite[z].shade, -10);
    EXPECT_EQ(sprite[z].pal, User[a.body]->spal);
    EXPECT_EQ(u->ActorActionSet, &ZombieActionSet);
    EXPECT_EQ(u->Personality, &ZombiePersonality);
    EXPECT_EQ(u->Attrib, &ZombieAttrib);
    EXPECT_EQ(u->StateEnd, s_ZombiePain[0]);
    EXPECT_EQ(u->Rot, &sg_ZombieRun);
    EXPECT_EQ(sprite[z].xvel, 140);
    EXPECT_EQ(u->Counter3, 0);
    EXPECT_EQ(TotalKillable, killable + 1);
    // Its raiser is never its target; the ninja it sees is.
    EXPECT_EQ(u->Target, &sprite[ninja]);
    User[ninja]->Health = 30000;
    for (int t = 0; t < 60; t++) {
        gamesim::tick();
        if (!User[z]) break;
        EXPECT_NE(User[z]->Target, &sprite[a.body]) << t;
    }
    ASSERT_NE(User[z], nullptr);
    EXPECT_EQ(User[z]->Target, &sprite[ninja]);
}

TEST(Zombie, PicksNoPlayerInACooperativeGame)
{
    for (int coop = 0; coop < 2; coop++) {
        SCOPED_TRACE(coop);
        Arena a;
        // Raised by someone other than the player, with an enemy in sight: outside a cooperative game the player is
        // its first choice, in one it keeps to the enemies.
        const int16_t ninja = a.place(4096, 0, Arena::PX + 6000, Arena::PY);
        const int16_t other = COVERinsertsprite(0, STAT_DEFAULT);
        sprite[other].x = 50000, sprite[other].y = Arena::PY, sprite[other].picnum = 1;
        gNet.GameType = coop ? MULTI_GAME_COOPERATIVE : 0;
        const int16_t z = SpawnZombie2(a.worm(0, Arena::PX + 3000, Arena::PY, other));
        ASSERT_GE(z, 0);
        EXPECT_EQ(User[z]->Target, coop ? &sprite[ninja] : &sprite[a.body]);
        gNet = NetRulesRec{};
    }
}

TEST(Zombie, RefusedOverLiquidExcludedSectorsWithoutOwnerOrSprites)
{
    struct Case {
        const char *name;
        int16_t extra;
        bool sectrec;
        bool watercover;  // floor tile 2356 over a sector with bits 0x100
        bool owner;
        bool refused;
    };
    const Case cases[] = {
        {"plain floor", 0, false, false, true, false},
        {"no owner", 0, false, false, false, true},
        {"extra 0x100", 0x100, false, false, true, true},
        {"extra 0x200", 0x200, false, false, true, true},
        {"extra 0x400 with a sector record", 0x400, true, false, true, true},
        {"extra 0x800 with a sector record", 0x800, true, false, true, true},
        {"extra 0x400 without a sector record", 0x400, false, false, true, false},
        {"a covered water sector below", 0, false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MapBuilder b;
        b.addrect(0, 0, 8192, 8192, 0, -16384);
        b.addrect(0, 0, 8192, 8192, 8192, 1024);  // the water under the cover
        b.setstart(4096, 4096, -8192, 0, 0);
        gNet = NetRulesRec{};
        ASSERT_TRUE(gamesim::loadlevel(b));
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        sector[0].extra = c.extra;
        if (c.sectrec) GetSectUser(0);
        if (c.watercover) {
            sector[0].floorpicnum = 2356;
            sector[1].extra = 0x100;
        }
        const int16_t owner = COVERinsertsprite(0, STAT_DEFAULT);
        const int16_t w = COVERinsertsprite(0, STAT_MISSILE);
        sprite[w].x = 2000, sprite[w].y = 2000, sprite[w].z = -512;
        sprite[w].owner = c.owner ? owner : -1;
        const int16_t z = SpawnZombie2(w);
        EXPECT_EQ(z < 0, c.refused) << z;
    }

    // No sprite free: refused like the rest, with nothing spawned.
    fixtures::MapBuilder b;
    b.addrect(0, 0, 8192, 8192, 0, -16384);
    b.setstart(4096, 4096, -8192, 0, 0);
    ASSERT_TRUE(gamesim::loadlevel(b));
    const int16_t owner = COVERinsertsprite(0, STAT_DEFAULT);
    const int16_t w = COVERinsertsprite(0, STAT_MISSILE);
    sprite[w].x = 2000, sprite[w].y = 2000, sprite[w].owner = owner;
    std::vector<int16_t> filler;
    for (int16_t f; (f = COVERinsertsprite(0, STAT_DEFAULT)) >= 0;) filler.push_back(f);
    EXPECT_EQ(SpawnZombie2(w), -1);
    for (int16_t f : filler) deletesprite(f);
}

TEST(Zombie, RotsIntoThreeSpraysOnTheCallAfterItsFourHundredth)
{
    Arena a;
    const int16_t z = SpawnZombie2(a.worm(0, Arena::PX + 3000, Arena::PY, a.body));
    ASSERT_GE(z, 0);
    UserRec *u = User[z];
    auto chunks = [] {
        int n = 0;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == 1562) n++;
        return n;
    };
    // Idle and moving calls share the count.
    for (int i = 0; i < 399; i++) EXPECT_EQ(NullZombie(z), 0);
    EXPECT_EQ(DoZombieMove(z), 0);
    EXPECT_EQ(u->Counter3, 400);
    EXPECT_FALSE(u->Flags & U_DYING);
    EXPECT_EQ(chunks(), 0);
    EXPECT_EQ(NullZombie(z), 1);
    EXPECT_TRUE(u->Flags & U_DYING);
    EXPECT_EQ(u->State, s_Suicide);
    // Three sprays of one to three chunks each.
    EXPECT_GE(chunks(), 3);
    EXPECT_LE(chunks(), 9);
}

TEST(Zombie, RetargetsOnlyWhenItsTargetHasARecordAndWasHunted)
{
    Arena a;
    const int16_t ninja = a.place(4096, 0, Arena::PX + 6000, Arena::PY);
    const int16_t z = SpawnZombie2(a.worm(0, Arena::PX + 3000, Arena::PY, a.body));
    ASSERT_GE(z, 0);
    UserRec *u = User[z];
    // A target without a game record is left alone.
    const int16_t plain = COVERinsertsprite(0, STAT_DEFAULT);
    sprite[plain].x = Arena::PX + 9000, sprite[plain].y = Arena::PY;
    u->Target = &sprite[plain];
    NullZombie(z);
    EXPECT_EQ(u->Target, &sprite[plain]);
    // A hunted target with a record: it looks again and finds the closest enemy it sees.
    const int16_t far = a.place(4096, 0, Arena::PX + 20000, Arena::PY);
    u->Target = &sprite[far];
    NullZombie(z);
    EXPECT_EQ(u->Target, &sprite[far]) << "not hunted yet";
    User[far]->Flags |= U_HUNTED;
    NullZombie(z);
    EXPECT_EQ(u->Target, &sprite[ninja]);
}

// ---------------------------------------------------------------------------------------------------------------
// The goro's spell

TEST(Goro, SpellLaunchesThreeTimesSixTicsApart)
{
    Arena a;
    const int16_t s = a.place(1469, 0, Arena::PX + 20000, Arena::PY);
    UserRec *u = User[s];
    u->Target = &sprite[a.body];
    NewStateGroup(s, &sg_GoroSpell);
    std::set<int16_t> seen;
    std::vector<int> when;
    for (int pass = 0; pass < 40 && within(u->State, s_GoroSpell); pass++) {
        StateControl(s);
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == 2036 && seen.insert(i).second) when.push_back(pass);
    }
    // Each launch throws a pair of fireballs.
    ASSERT_EQ(when.size(), 6u);
    EXPECT_EQ(when[0], when[1]);
    EXPECT_EQ(when[2], when[3]);
    EXPECT_EQ(when[4], when[5]);
    // A pass is 6 tics; a launch, a pause, a launch.
    EXPECT_EQ(when[2] - when[0], 2);
    EXPECT_EQ(when[4] - when[2], 2);
}

// ---------------------------------------------------------------------------------------------------------------
// All four map kinds hunting the player

struct HuntLog {
    bool active[4] = {};
    bool attacked[4] = {};
    int32_t start[4] = {}, closest[4] = {};
    uint32_t digest = 0;
};

// The player cannot be hurt: every kind keeps its target for the whole run.
HuntLog hunt()
{
    Arena a;
    GodMode = 1;
    const int16_t pics[4] = {1400, 5162, 1469, 1367};
    int16_t s[4];
    for (int k = 0; k < 4; k++) s[k] = a.place(pics[k], 0, Arena::PX + 9000 + 1500 * k, 1500 + 1800 * k);
    HuntLog log;
    auto dist = [&](int k) { return Distance(sprite[s[k]].x, sprite[s[k]].y, sprite[a.body].x, sprite[a.body].y); };
    for (int k = 0; k < 4; k++) log.start[k] = log.closest[k] = dist(k);
    auto attacking = [&](int k) {
        const UserRec *u = User[s[k]];
        const ActionSetRec *set = u->ActorActionSet;
        for (int i = 0; i < 2; i++)
            if (set->CloseAttack[i] && u->Rot == set->CloseAttack[i]) return true;
        for (int i = 0; i < 6; i++)
            if (set->Attack[i] && u->Rot == set->Attack[i]) return true;
        return false;
    };
    bool gone[4] = {};
    for (int t = 0; t < 900; t++) {
        gamesim::tick();
        for (int k = 0; k < 4; k++) {
            // Once dead (the coolie blows itself up) its sprite number may serve something else.
            const UserRec *u = User[s[k]];
            if (!u || (u->Flags & U_DEAD) || u->ID != pics[k]) gone[k] = true;
            if (gone[k]) continue;
            if (u->Flags & U_ACTIVE) log.active[k] = true;
            log.closest[k] = std::min(log.closest[k], dist(k));
            if (attacking(k)) log.attacked[k] = true;
        }
    }
    log.digest = gamesim::worlddigest();
    GodMode = 0;
    return log;
}

TEST(EnemyKinds, EachWakesOnSightClosesInAndAttacksTheSameEveryRun)
{
    const HuntLog one = hunt();
    const char *names[4] = {"coolie", "girl ninja", "goro", "skeleton"};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(names[k]);
        EXPECT_TRUE(one.active[k]);
        EXPECT_LT(one.closest[k], one.start[k] - 500);
        EXPECT_TRUE(one.attacked[k]);
    }
    const HuntLog two = hunt();
    EXPECT_EQ(one.digest, two.digest);
}

}  // namespace
