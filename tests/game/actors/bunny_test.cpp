// The bunny: set-up by palette, growth, mounting, mating, pregnancy and births with their cap, the breeders'
// fight, the watching player's remark, and a whole breeding cycle in the game tick with and without the lock.
#include "gamesim.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"

#include "ai.h"
#include "bunny.h"
#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The seed after which RandomRange(1000) gives at least r.
void nextrange1000(int r)
{
    for (int32_t v = 0; v < 65536; v++) {
        randomseed = v;
        if (RandomRange(1000) >= r) {
            randomseed = v;
            return;
        }
    }
}

// A big room (0) with the player, and a closed pen (1) of 700 square where bunnies are kept together.
struct Farm {
    static constexpr int32_t PX = 12000, PY = 4000;
    static constexpr int32_t PenX = 14000, PenY = 9000;
    PlayerRec *pp = nullptr;

    // small: the big room is a yard of 4000 square, so that bunnies in it never wander far apart.
    explicit Farm(const std::vector<fixtures::MapSprite> &extra = {}, int16_t penfloor = 0, bool small = false)
    {
        fixtures::MapBuilder b;
        if (small) b.addrect(PX - 2000, PY - 2000, PX + 2000, PY + 2000, 0, -32768);
        else b.addrect(0, 0, 30000, 8192, 0, -32768);
        const int pen = b.addrect(PenX, PenY, PenX + 700, PenY + 700, 0, -32768);
        b.sector(pen).floorpicnum = penfloor;
        for (const fixtures::MapSprite &m : extra) b.addsprite(m.sectnum, m.x, m.y, m.z, m.picnum) = m;
        b.setstart(PX, PY, -8192, 0, 0);
        gNet = NetRulesRec{};
        Bunny_Count = 0;
        ChopTics = 0;  // the idle player's chopsticks would come out at a different tick in a second run
        gs.ParentalLock = 0;
        Global_PLock = 0;
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        EXPECT_TRUE(gamesim::loadlevel(b));
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        myconnectindex = 0;
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        pp->Horiz = 100;
        pp->Flags &= ~(P_AUTO_AIM | P_DEAD);
        for (SECTOR_OBJECT &so : SectorObject) so = SECTOR_OBJECT{}, so.sp_child = -1, so.controller = -1;
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    }
    // A map bunny of that palette placed and set up as the level does it.
    static int16_t bunny(int16_t sect, int32_t x, int32_t y, uint8_t pal, uint8_t repeat = 64)
    {
        const int16_t s = COVERinsertsprite(sect, STAT_DEFAULT);
        spriterec *sp = &sprite[s];
        sp->x = x, sp->y = y, sp->z = sector[sect].floorz;
        sp->picnum = BUNNY_KIND, sp->pal = pal;
        sp->xrepeat = sp->yrepeat = repeat;
        sp->ang = 0;
        EXPECT_EQ(ActorSpawn(sp), 1);
        return s;
    }
    static int countbunnies()
    {
        int n = 0;
        for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == BUNNY_KIND) n++;
        return n;
    }
};

fixtures::MapSprite mapbunny(int16_t sect, int32_t x, int32_t y, uint8_t pal)
{
    fixtures::MapSprite m;
    m.sectnum = sect, m.x = x, m.y = y, m.z = 0, m.picnum = BUNNY_KIND, m.pal = pal;
    return m;
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

TEST(Bunny, SetupByPalette)
{
    struct Case {
        uint8_t pal, wantpal;
        const ActionSetRec *set;
        const AttribRec *attrib;
        const PersonalityRec *person;
        int16_t health, weapons;
        uint8_t xrepeat, yrepeat, clipdist;
        int32_t timer;
    };
    const Case cases[] = {
        {17, 17, &BunnyWhiteActionSet, &WhiteBunnyAttrib, &WhiteBunnyPersonality, 60, 1, 96, 90, 50, 0},
        {24, 24, &BunnyActionSet, &BunnyAttrib, &BunnyPersonality, 20, 0, 64, 64, 64, 0},
        {16, 16, &BunnyActionSet, &BunnyAttrib, &BunnyPersonality, 10, 0, 64, 64, 64, 600},
        {5, 16, &BunnyActionSet, &BunnyAttrib, &BunnyPersonality, 10, 0, 64, 64, 64, 600},
    };
    Farm f;
    const int16_t killable = TotalKillable;
    int16_t count = Bunny_Count;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pal);
        const int16_t s = Farm::bunny(0, 20000, 4000, c.pal);
        const UserRec *u = User[s];
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(++count, Bunny_Count);
        EXPECT_EQ(sprite[s].pal, c.wantpal);
        EXPECT_EQ(u->spal, c.wantpal);
        EXPECT_EQ(u->ActorActionSet, c.set);
        EXPECT_EQ(u->Attrib, c.attrib);
        EXPECT_EQ(u->Personality, c.person);
        EXPECT_EQ(u->Health, c.health);
        EXPECT_EQ(u->MaxHealth, 10);  // the health of the variants is set after the common set-up
        EXPECT_EQ(u->WeaponNum, c.weapons);
        EXPECT_EQ(sprite[s].xrepeat, c.xrepeat);
        EXPECT_EQ(sprite[s].yrepeat, c.yrepeat);
        EXPECT_EQ(sprite[s].clipdist, c.clipdist);
        EXPECT_EQ(u->KindTimer, c.timer);
        EXPECT_EQ(u->Rot, &sg_BunnyRun);
        EXPECT_EQ(u->StateEnd, s_BunnyDie);
        EXPECT_EQ(u->ZClip, 0x1000);
        EXPECT_EQ(u->FloorDist, 0x800);
        EXPECT_EQ(u->CeilingDist, 0x800);
        EXPECT_EQ(u->StepHeight, 0x1000);
        EXPECT_TRUE(u->Flags & U_MIRROR_ALT);
        EXPECT_EQ(u->Speed, 3);
    }
    EXPECT_EQ(TotalKillable, killable);  // bunnies are no enemies to count
}

// ---------------------------------------------------------------------------------------------------------------
// Growth and births

TEST(Bunny, GrowsOneStepPerTenGrowthCalls)
{
    Farm f;
    const int16_t young = Farm::bunny(0, 20000, 4000, 16, 30);
    sprite[young].yrepeat = 24;
    const int16_t white = Farm::bunny(0, 21000, 4000, 17);
    std::vector<int> steps;
    for (int call = 1; call <= 450; call++) {
        const uint8_t before = sprite[young].yrepeat;
        DoBunnyGrowUp(young);
        DoBunnyGrowUp(white);
        if (sprite[young].yrepeat != before) steps.push_back(call);
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 1);
    for (size_t i = 1; i < steps.size(); i++) EXPECT_EQ(steps[i] - steps[i - 1], 10);
    // 40 steps bring y from 24 to 64; x reached 64 earlier and stopped there.
    EXPECT_EQ(sprite[young].xrepeat, 64);
    EXPECT_EQ(sprite[young].yrepeat, 64);
    EXPECT_EQ(steps.size(), 40u);
    // A palette-16 bunny that is not pregnant bears nothing; the white one never grows.
    EXPECT_EQ(Farm::countbunnies(), 2);
    EXPECT_EQ(sprite[white].xrepeat, 96);
    EXPECT_EQ(sprite[white].yrepeat, 90);
}

TEST(Bunny, BirthWhenDueUnlessTwentyLiveOrNoSpriteIsFree)
{
    Farm f;
    const int16_t mother = Farm::bunny(0, 20000, 4000, 16);
    UserRec *mu = User[mother];
    auto pregnant = [&](int32_t timer) {
        mu->KindValue = 1;
        mu->KindTimer = timer;
    };

    // The birth countdown of 600 runs out on the hundredth growth call.
    pregnant(600);
    for (int call = 1; call < 100; call++) DoBunnyGrowUp(mother);
    EXPECT_EQ(mu->KindTimer, 6);
    EXPECT_EQ(mu->KindValue, 1);
    EXPECT_EQ(Bunny_Count, 1);

    // Due: one young, small and leaping out.
    DoBunnyGrowUp(mother);
    EXPECT_EQ(mu->KindValue, 0);
    EXPECT_EQ(Bunny_Count, 2);
    int16_t young = -1;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        if (i != mother && User[i] && User[i]->ID == BUNNY_KIND) young = i;
    ASSERT_GE(young, 0);
    const UserRec *yu = User[young];
    EXPECT_EQ(sprite[young].xrepeat, 30);
    EXPECT_EQ(sprite[young].yrepeat, 24);
    EXPECT_TRUE(sprite[young].pal == 16 || sprite[young].pal == 24);
    EXPECT_EQ(yu->spal, sprite[young].pal);
    EXPECT_EQ(yu->Rot, &sg_BunnyJump);
    EXPECT_EQ(yu->ActorActionFunc, DoActorMoveJump);
    EXPECT_TRUE(yu->Flags & U_JUMPING);
    EXPECT_TRUE(yu->Flags & U_ACTIVE);
    EXPECT_LT(yu->jump_speed, 0);
    EXPECT_EQ(yu->KindValue, 0);

    // At twenty live bunnies a due birth is dropped and the pregnancy ends.
    Bunny_Count = BUNNY_MAX_COUNT;
    pregnant(6);
    const int before = Farm::countbunnies();
    DoBunnyGrowUp(mother);
    EXPECT_EQ(mu->KindValue, 0);
    EXPECT_EQ(Bunny_Count, BUNNY_MAX_COUNT);
    EXPECT_EQ(Farm::countbunnies(), before);

    // With every sprite taken there is no young, and the pregnancy still ends.
    Bunny_Count = 2;
    std::vector<int16_t> filler;
    for (int16_t k; (k = COVERinsertsprite(0, STAT_DEFAULT)) >= 0;) filler.push_back(k);
    pregnant(6);
    DoBunnyGrowUp(mother);
    EXPECT_EQ(mu->KindValue, 0);
    EXPECT_EQ(Bunny_Count, 2);
    EXPECT_EQ(BunnyHatch2(mother), -1);
    EXPECT_EQ(Bunny_Count, 2);
    for (int16_t k : filler) KillSprite(k);
}

TEST(Bunny, HatchAtASpot)
{
    Farm f;
    struct Case {
        int16_t extra;
        bool thrown;
    };
    for (const Case c : {Case{0, false}, Case{0x100, true}}) {
        SCOPED_TRACE(c.extra);
        const int16_t spot = COVERinsertsprite(0, STAT_DEFAULT);
        sprite[spot].x = 20000, sprite[spot].y = 4000, sprite[spot].z = 0, sprite[spot].extra = c.extra;
        const int16_t count = Bunny_Count;
        const int16_t b = BunnyHatch2(spot);
        ASSERT_GE(b, 0);
        const UserRec *u = User[b];
        EXPECT_EQ(Bunny_Count, count + 1);
        EXPECT_EQ(u->ActiveRange, 75000);
        EXPECT_EQ(u->KindFlag, 0);
        EXPECT_EQ(u->KindTimer, sprite[b].pal == 24 ? 0 : 600);
        if (c.thrown) {
            EXPECT_EQ(sprite[b].xrepeat, 64);
            EXPECT_EQ(sprite[b].yrepeat, 64);
            EXPECT_EQ(u->Health, 1);
            EXPECT_GE(sprite[b].xvel, 150);
            EXPECT_LT(sprite[b].xvel, 1150);
        } else {
            EXPECT_EQ(sprite[b].xrepeat, 30);
            EXPECT_EQ(sprite[b].yrepeat, 24);
            EXPECT_EQ(u->Health, 10);  // set up before its palette was chosen
        }
    }
}

// A bunny thrown out of a spot turns by two draws: the first is taken off its angle and the second added,
// whichever compiler built the game. The draws are recorded from the generator at the same seed: the
// young's angle comes first and the two turns last, right after the speed roll.
TEST(Bunny, AThrownHatchlingTurnsByTheFirstDrawBackAndTheSecondOn)
{
    Farm f;
    int differing = 0;
    for (int32_t seed = 7; seed < 6000; seed += 611) {
        SCOPED_TRACE(seed);
        const int16_t spot = COVERinsertsprite(0, STAT_DEFAULT);
        sprite[spot].x = 20000, sprite[spot].y = 4000, sprite[spot].z = 0, sprite[spot].extra = 0x100;
        randomseed = seed;
        const int32_t k0 = krandcount;
        const int16_t b = BunnyHatch2(spot);
        ASSERT_GE(b, 0);
        const int32_t draws = krandcount - k0;
        ASSERT_GE(draws, 6);

        randomseed = seed;
        const int start = krand1() & 2047;
        for (int32_t i = 1; i < draws - 3; i++) krand1();
        const int speed = RandomRange(1000);
        const int back = RandomRange(128), on = RandomRange(128);
        EXPECT_EQ(sprite[b].xvel, speed + 150) << "the speed roll is third from last";
        EXPECT_EQ(sprite[b].ang, (start - back + on) & 2047);
        differing += back != on;
        KillSprite(b);
        Bunny_Count--;
    }
    EXPECT_GT(differing, 0) << "no seed told the two turns apart";
}

// ---------------------------------------------------------------------------------------------------------------
// Breeding

TEST(Bunny, MountingThenMatingMakesThePalette16PartnerPregnant)
{
    Farm f;
    const int16_t male = Farm::bunny(1, Farm::PenX + 300, Farm::PenY + 350, 24);
    const int16_t female = Farm::bunny(1, Farm::PenX + 400, Farm::PenY + 350, 16);
    UserRec *mu = User[male], *fu = User[female];
    sprite[female].ang = 512;

    // A young partner is refused; so is every partner while the four-tick counter says not to look.
    sprite[female].xrepeat = 63;
    MoveSkip4 = 1;
    EXPECT_EQ(DoBunnyQuickJump(male), 0);
    sprite[female].xrepeat = 64;
    mu->LoSprite = nullptr;
    MoveSkip4 = 0;
    EXPECT_EQ(DoBunnyQuickJump(male), 0);
    EXPECT_EQ(mu->Rot, &sg_BunnyRun);

    MoveSkip4 = 1;
    mu->LoSprite = nullptr;
    EXPECT_EQ(DoBunnyQuickJump(male), 1);
    EXPECT_EQ(mu->Target, &sprite[f.pp->PlayerSprite]);  // it looks round for a watching player
    EXPECT_EQ(mu->Rot, &sg_BunnyScrew);
    EXPECT_EQ(fu->Rot, &sg_BunnyScrew);
    EXPECT_EQ(mu->WaitTics, 1200);
    EXPECT_EQ(fu->WaitTics, 1200);
    EXPECT_EQ(sprite[male].ang, 512);
    EXPECT_EQ(mu->PauseTics, 512);
    EXPECT_EQ(fu->PauseTics, 512);
    // Mating bunnies are never hidden in the world; the drawing hides them under the lock.
    EXPECT_FALSE(sprite[male].cstat & 0x8000);
    EXPECT_FALSE(sprite[female].cstat & 0x8000);
    EXPECT_TRUE(BunnyHiddenByLock(mu));
    EXPECT_TRUE(BunnyHiddenByLock(fu));

    // 1200 counts at 6 a call: the female stays in the act until the end, then carries.
    for (int call = 1; call <= 200; call++) {
        DoBunnyScrew(female);
        DoBunnyScrew(male);
        if (call < 200) { ASSERT_EQ(fu->Rot, &sg_BunnyScrew) << call; }
    }
    EXPECT_EQ(fu->KindValue, 1);
    EXPECT_EQ(fu->KindTimer, 600);
    EXPECT_EQ(fu->Rot, &sg_BunnyRun);
    EXPECT_EQ(mu->Rot, &sg_BunnyRun);
    EXPECT_EQ(mu->KindValue, 0);
    EXPECT_FALSE(BunnyHiddenByLock(fu));

    // A pregnant partner is refused.
    mu->LoSprite = &sprite[female];
    EXPECT_EQ(DoBunnyQuickJump(male), 0);
}

TEST(Bunny, TwoBreedersMateRarelyAndTheMountedOneWaitsOutItsCooldown)
{
    Farm f;
    const int16_t a = Farm::bunny(1, Farm::PenX + 300, Farm::PenY + 350, 24);
    const int16_t b = Farm::bunny(1, Farm::PenX + 400, Farm::PenY + 350, 24);
    UserRec *au = User[a], *bu = User[b];
    MoveSkip4 = 1;
    // The fight draw (> 995) fails, then the mating draw (> 994) must pass for a partner of palette 24.
    auto setdraws = [&](int fight, int mate) {
        for (int v = 0; v < 65536; v++) {
            randomseed = v;
            if ((RandomRange(1000) > 995) != fight) continue;
            if ((RandomRange(1000) > 994) != mate) continue;
            randomseed = v;
            return;
        }
        FAIL();
    };
    au->LoSprite = &sprite[b];
    setdraws(false, false);
    EXPECT_EQ(DoBunnyQuickJump(a), 0);
    EXPECT_EQ(au->Rot, &sg_BunnyRun);

    au->LoSprite = &sprite[b];
    setdraws(false, true);
    EXPECT_EQ(DoBunnyQuickJump(a), 1);
    EXPECT_EQ(bu->KindFlag, 1);
    EXPECT_EQ(bu->KindTimer, 1200);
    for (int call = 0; call < 200; call++) DoBunnyScrew(b), DoBunnyScrew(a);
    EXPECT_EQ(bu->KindFlag, 0);
    EXPECT_EQ(bu->KindValue, 0);  // a breeder never carries
    EXPECT_EQ(bu->Rot, &sg_BunnyRun);

    // Its cooldown refuses the next mating even when the draw passes; growth calls wear it down.
    au->LoSprite = &sprite[b];
    setdraws(false, true);
    EXPECT_EQ(DoBunnyQuickJump(a), 0);
    for (int i = 0; i < 200; i++) DoBunnyGrowUp(b);
    EXPECT_LE(bu->KindTimer, 0);
    au->LoSprite = &sprite[b];
    setdraws(false, true);
    EXPECT_EQ(DoBunnyQuickJump(a), 1);
}

TEST(Bunny, BreedersOnEachOtherSometimesFight)
{
    Farm f;
    const int16_t a = Farm::bunny(1, Farm::PenX + 300, Farm::PenY + 350, 24);
    const int16_t b = Farm::bunny(1, Farm::PenX + 400, Farm::PenY + 350, 24);
    const int16_t c = Farm::bunny(1, Farm::PenX + 500, Farm::PenY + 350, 16);
    User[a]->LoSprite = &sprite[b];
    nextrange1000(996);
    EXPECT_EQ(DoBunnyQuickJump(a), 1);
    EXPECT_EQ(Bunny_Count, 2);
    EXPECT_TRUE(User[b] == nullptr || User[b]->Health == 0);
    EXPECT_EQ(User[a]->LoSprite, nullptr);
    // A breeder on a palette-16 bunny never fights it.
    User[a]->LoSprite = &sprite[c];
    nextrange1000(996);
    EXPECT_EQ(DoBunnyQuickJump(a), 1);
    EXPECT_EQ(User[c]->Rot, &sg_BunnyScrew);
    EXPECT_GT(User[c]->Health, 0);
}

TEST(Bunny, TheRemarkDrawIsMadeOnEveryMachine)
{
    // The watching player may be this machine's or another's: the game draws alike.
    std::vector<int32_t> draws;
    for (int32_t me : {0, 1}) {
        Farm f;
        const int16_t male = Farm::bunny(0, Farm::PX + 600, Farm::PY, 24);
        const int16_t female = Farm::bunny(0, Farm::PX + 700, Farm::PY, 16);
        myconnectindex = me;
        MoveSkip4 = 1;
        User[male]->LoSprite = &sprite[female];
        const int32_t before = krandcount;
        EXPECT_EQ(DoBunnyQuickJump(male), 1);
        draws.push_back(krandcount - before);
        myconnectindex = 0;
    }
    EXPECT_EQ(draws[0], draws[1]);
}

TEST(Bunny, HoldsTheHeartOfThePlayerItKilledThenRunsOn)
{
    Farm f;
    const int16_t s = Farm::bunny(0, Farm::PX + 800, Farm::PY, 17);
    UserRec *u = User[s];
    const int16_t body = f.pp->PlayerSprite;
    u->Target = &sprite[body];
    sprite[body].ang = 1024;
    DoBunnyRipHeart(s);
    EXPECT_EQ(u->Rot, &sg_BunnyHeart);
    EXPECT_EQ(u->WaitTics, 720);
    EXPECT_EQ(sprite[body].ang, 0);  // the dead player faces the bunny, due east
    for (int call = 1; call <= 120; call++) {
        ASSERT_EQ(u->Rot, &sg_BunnyHeart) << call;
        DoBunnyStandKill(s);
    }
    EXPECT_EQ(u->Rot, &sg_BunnyRun);
}

// ---------------------------------------------------------------------------------------------------------------
// Grazing and hops

TEST(Bunny, GrazesOnFoodFloorsAndHopsElsewhere)
{
    for (int16_t floor : {(int16_t)0, (int16_t)2636}) {
        SCOPED_TRACE(floor);
        Farm f({}, floor);
        const int16_t s = Farm::bunny(1, Farm::PenX + 350, Farm::PenY + 350, 16);
        UserRec *u = User[s];
        u->ActorActionFunc = nullptr;
        nextrange1000(986);
        DoBunnyMove(s);
        if (BunnyFoodFloor(floor)) {
            EXPECT_EQ(u->Rot, &sg_BunnyStand);
            EXPECT_FALSE(u->Flags & U_JUMPING);
            // Off the food it stops at once.
            sector[1].floorpicnum = 0;
            DoBunnyEat(s);
            EXPECT_EQ(u->Rot, &sg_BunnyRun);
        } else {
            EXPECT_EQ(u->Rot, &sg_BunnyJump);
            EXPECT_TRUE(u->Flags & U_JUMPING);
            EXPECT_EQ(u->ActorActionFunc, DoActorMoveJump);
        }
        // On a track it neither grazes nor hops.
        const int16_t t = Farm::bunny(1, Farm::PenX + 200, Farm::PenY + 200, 16);
        User[t]->Track = 0;
        User[t]->ActorActionFunc = nullptr;
        nextrange1000(986);
        const StateGroup *before = User[t]->Rot;
        DoBunnyMove(t);
        EXPECT_EQ(User[t]->Rot, before);
        EXPECT_FALSE(User[t]->Flags & U_JUMPING);
        User[t]->Track = -1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// A whole breeding cycle in the game tick

struct CycleResult {
    uint32_t digest;
    bool mated;
    int16_t bunnies;
    int matingticks;  // how long the palette-16 bunny mated
    bool pregnant;    // it carried a young, its birth countdown at 600, when the mating ended
};

CycleResult breedingrun(bool lock)
{
    // In the player's sight, so that they move about as bunnies do.
    Farm f({mapbunny(0, Farm::PX + 1000, Farm::PY, 24), mapbunny(0, Farm::PX + 1100, Farm::PY, 16)}, 0, true);
    gs.ParentalLock = lock;
    CycleResult r{0, false, 0, 0, false};
    const int16_t female = 1;  // the map's second sprite
    EXPECT_EQ(User[female]->spal, 16);
    int start = -1;
    for (int t = 0; t < 3000; t++) {
        gamesim::tick();
        const bool screw = User[female] && User[female]->Rot == &sg_BunnyScrew;
        if (screw && start < 0) start = t;
        if (!screw && start >= 0 && !r.matingticks) {
            r.matingticks = t - start;
            r.pregnant = User[female]->KindValue == 1 && User[female]->KindTimer == 600;
        }
        for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->Rot == &sg_BunnyScrew) r.mated = true;
    }
    r.digest = gamesim::worlddigest();
    r.bunnies = Bunny_Count;
    gs.ParentalLock = 0;
    return r;
}

TEST(Bunny, ABreedingCycleInTheTickIsTheSameWithTheLockOnOrOff)
{
    const CycleResult off = breedingrun(false);
    const CycleResult on = breedingrun(true);
    EXPECT_TRUE(off.mated);
    // 1200 counts of mating at 6 a call, a call every second tick of 3 counts.
    EXPECT_NEAR(off.matingticks, 400, 2);
    EXPECT_TRUE(off.pregnant);
    EXPECT_EQ(off.digest, on.digest);
    EXPECT_EQ(off.bunnies, on.bunnies);
}

}  // namespace
