// The bosses, their meter, the civilians, the trash can and the pachinko machines, on built maps. The sound, song,
// match, screen-sprite and border entry points are wrapped at the link so the tests see their calls, and the
// mixer's "still playing" answer is the test's to choose.
#include "gamesim.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mmulti.h"

#include "ai.h"
#include "config.h"
#include "console.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "melee.h"
#include "miscactr.h"
#include "murgon.h"
#include "net.h"
#include "ninja.h"
#include "rooms.h"
#include "player.h"
#include "sector.h"
#include "serp.h"
#include "sprite.h"
#include "sumo.h"
#include "switch.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {
struct Drawn {
    int16_t pic;
    uint8_t pal;
    int32_t x, y;
};
std::vector<int32_t> sounds;
std::vector<std::pair<PlayerRec *, int16_t>> matches;
std::vector<int32_t> songs;
std::vector<Drawn> drawn;
int redraws;
int soundplaying;  // what the mixer answers when asked whether a voice still plays
}  // namespace

extern "C" {
int32_t __real__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags);
int32_t __wrap__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags)
{
    sounds.push_back(num);
    return __real__Z9PlaySoundiPiS_S_j(num, x, y, z, flags);
}
int __wrap__Z14FX_SoundActivei(int) { return soundplaying; }
void __real__Z17DoMatchEverythingP9PlayerRecss(PlayerRec *pp, int16_t match, int16_t state);
void __wrap__Z17DoMatchEverythingP9PlayerRecss(PlayerRec *pp, int16_t match, int16_t state)
{
    matches.push_back({pp, match});
    __real__Z17DoMatchEverythingP9PlayerRecss(pp, match, state);
}
int32_t __wrap__Z8PlaySongPKciii(const char *, int32_t track, int32_t, int32_t restart)
{
    songs.push_back(track * 2 + (restart ? 1 : 0));
    return 1;
}
void __wrap__Z12rotatespriteiiissahhiiii(int32_t sx, int32_t sy, int32_t, int16_t, int16_t pic, int8_t, uint8_t pal,
                                         uint8_t, int32_t, int32_t, int32_t, int32_t)
{
    drawn.push_back({pic, pal, sx >> 16, sy >> 16});
}
void __wrap__Z15SetRedrawScreenP9PlayerRec(PlayerRec *) { redraws++; }
}

namespace {

void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// The seed after which krand1 gives v.
void nextdraw(int v)
{
    for (int32_t s = 0; s < 65536; s++)
        if ((((uint32_t)s * 21u + 1u) & 0xFFFFu) == (uint32_t)v) {
            randomseed = s;
            return;
        }
}

int livesprites()
{
    int n = 0;
    for (int i = 0; i < MAXSPRITES; i++) n += sprite[i].statnum < MAXSTATUS;
    return n;
}

// A lit hall (sector 0) with the players at (PX, PY) facing east, and a closed cell (sector 1) that no sight
// reaches.
struct Arena {
    static constexpr int32_t PX = 2000, PY = 4000;
    int16_t hall = 0, cell = 1;
    explicit Arena(int players = 1)
    {
        fixtures::MapBuilder b;
        hall = (int16_t)b.addrect(0, 0, 16384, 8192, 0, -65536);
        cell = (int16_t)b.addrect(30000, 0, 34000, 4000, 0, -65536);
        b.setstart(PX, PY, -14848, 0, hall);
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        setplayers(players);
        InitAllPlayers();
        InitAllPlayerSprites();
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        myconnectindex = 0;
        Skill = 2;
        Level = 1;
        NoMeters = 0;
        gs.MusicOn = 1;
        Pachinko_Win_Cheat = 0;
        ExitLevel = FinishedLevel = 0;
        FinishAnim = 0;
        FinishTimer = 0;
        soundplaying = 0;
        sounds.clear(), matches.clear(), songs.clear(), drawn.clear();
        redraws = 0;
        for (int16_t &b2 : BossSpriteNum) b2 = -1;
        serpwasseen = sumowasseen = murgonwasseen = 0;
    }
    ~Arena()
    {
        setplayers(1);
        Skill = 2;
        Level = 1;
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
    int16_t body() const { return Player[0].PlayerSprite; }
};

// ---------------------------------------------------------------------------------------------------------------
// Bosses

TEST(Bosses, SetupByKindSkillAndPalette)
{
    struct Case {
        int16_t pic;
        int16_t skill;
        uint8_t pal;
        int16_t health, maxhealth, pain;
        const ActionSetRec *set;
        uint8_t xrepeat, yrepeat;
        const StateRec *death;
    };
    const Case cases[] = {
        {1300, 0, 0, 1100, 1100, 67, &SerpActionSet, 128, 100, s_SerpDie},
        {1300, 1, 0, 2200, 2200, 136, &SerpActionSet, 128, 100, s_SerpDie},
        {1300, 2, 0, 3800, 3800, 236, &SerpActionSet, 128, 100, s_SerpDie},
        {1300, 3, 0, 3800, 3800, 236, &SerpActionSet, 128, 100, s_SerpDie},
        {1300, 2, 16, 1000, 3800, 236, &SerpActionSet, 74, 74, s_SerpDie},  // the lesser serpent
        {1300, 0, 16, 1000, 1100, 67, &SerpActionSet, 74, 74, s_SerpDie},
        {1210, 0, 0, 2000, 2000, 124, &SumoActionSet, 115, 75, s_SumoDie},
        {1210, 1, 0, 4000, 4000, 249, &SumoActionSet, 115, 75, s_SumoDie},
        {1210, 2, 0, 6000, 6000, 374, &SumoActionSet, 115, 75, s_SumoDie},
        {1210, 2, 16, 500, 6000, 374, &MiniSumoActionSet, 43, 29, s_SumoDie},  // the mini sumo
        {5426, 0, 0, 2000, 2000, 124, &MurgonActionSet, 97, 79, s_MurgonDie},
        {5426, 1, 0, 4000, 4000, 249, &MurgonActionSet, 97, 79, s_MurgonDie},
        {5426, 2, 0, 6000, 6000, 374, &MurgonActionSet, 97, 79, s_MurgonDie},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pic " << c.pic << " skill " << c.skill << " pal " << (int)c.pal);
        Arena a;
        Skill = c.skill;
        const int16_t killable = TotalKillable;
        const int16_t s = a.place(c.pic, a.hall, 10000, 4000, c.pal);
        const UserRec *u = User[s];
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->ID, c.pic);
        EXPECT_EQ(u->Health, c.health);
        EXPECT_EQ(u->MaxHealth, c.maxhealth);
        EXPECT_EQ(u->PainThreshold, c.pain);
        EXPECT_EQ(u->ActorActionSet, c.set);
        EXPECT_EQ(u->WeaponNum, c.set == &MiniSumoActionSet ? 1 : c.pic == 5426 ? 3 : c.pic == 1210 ? 3 : 4);
        EXPECT_EQ(sprite[s].xrepeat, c.xrepeat);
        EXPECT_EQ(sprite[s].yrepeat, c.yrepeat);
        EXPECT_EQ(sprite[s].clipdist, 128);
        EXPECT_EQ(u->StateEnd, c.death);
        EXPECT_EQ(sprite[s].statnum, STAT_ENEMY);
        EXPECT_EQ(sprite[s].xvel, u->Attrib->Speed[1]);
        EXPECT_EQ(u->ActorActionFunc, DoActorDecide);
        EXPECT_EQ(TotalKillable, killable + 1);
        if (c.pic == 1300) {
            EXPECT_EQ(u->Flags & (U_NO_PLASMA_PAIN | U_MIRROR_ALT), U_NO_PLASMA_PAIN | U_MIRROR_ALT);
            EXPECT_EQ(u->ZClip, 0x5000);
            EXPECT_EQ(u->StepHeight, 0x2800);
            EXPECT_EQ(u->FloorDist, 0x2800);
            EXPECT_EQ(u->CeilingDist, SpriteHeight(&sprite[s]) - 0x5000);
        }
    }
}

// The bosses' run frames last their fixed time at every speed: unlike the smaller kinds' runs they take no
// tic adjustment, though their attributes carry one.
TEST(Bosses, RunFramesTakeNoTicAdjustment)
{
    struct Case {
        const char *name;
        const StateRec *rows;
        int perrow;
        uint32_t tics;
    };
    const Case cases[] = {
        {"serpent", &s_SerpRun[0][0], 4, 24},
        {"sumo", &s_SumoRun[0][0], 4, 24},
        {"Murgon", &s_MurgonRun[0][0], 6, 48},
    };
    for (const Case &c : cases)
        for (int i = 0; i < 5 * c.perrow; i++) {
            const StateRec &st = c.rows[i];
            if (st.Tics & SF_QUICK_CALL) continue;  // Murgon's footfalls
            EXPECT_EQ(st.Tics, c.tics) << c.name << " entry " << i;
        }
}

TEST(Bosses, SerpentCastsItsRingWhenFirstHurtAndWhenTheRingIsGone)
{
    for (uint8_t pal : {0, 16}) {
        SCOPED_TRACE((int)pal);
        Arena a;
        const int16_t s = a.place(1300, a.hall, 10000, 4000, pal);
        UserRec *u = User[s];
        u->ActorActionFunc = nullptr;  // no thinking: only the ring rule moves it
        DoSerpMove(s);
        EXPECT_EQ(u->Rot, &sg_SerpRun) << "unhurt";
        u->Health = (int16_t)(u->MaxHealth - 1);
        DoSerpMove(s);
        if (pal == 16) {
            EXPECT_EQ(u->Rot, &sg_SerpRun) << "the lesser serpent never casts the ring";
            EXPECT_EQ(u->Counter2, 0);
            continue;
        }
        EXPECT_EQ(u->Rot, &sg_SerpSkullSpell);
        EXPECT_EQ(u->Counter2, 1);
        NewStateGroup(s, &sg_SerpRun);
        u->Counter = 12;  // the ring stands
        DoSerpMove(s);
        EXPECT_EQ(u->Rot, &sg_SerpRun);
        u->Counter = 0;  // its last skull died
        DoSerpMove(s);
        EXPECT_EQ(u->Rot, &sg_SerpSkullSpell);
    }
}

TEST(Bosses, LevelRulesEndTheLevel)
{
    // A serpent on level 4 hit to just below half its health ends the level with that hit; elsewhere it must die.
    for (int16_t level : {4, 5}) {
        SCOPED_TRACE(level);
        Arena a;
        Level = level;
        const int16_t s = a.place(1300, a.hall, 10000, 4000);
        ActorHealth(s, -1900);  // 1900 left: half
        EXPECT_EQ(ExitLevel, 0);
        ActorHealth(s, -1);
        EXPECT_EQ(ExitLevel, level == 4 ? 1 : 0);
        EXPECT_EQ(FinishAnim, level == 4 ? 1 : 0);
    }
    {
        Arena a;
        Level = 4;
        const int16_t s = a.place(1300, a.hall, 10000, 4000, 16);
        ActorHealth(s, -999);
        EXPECT_EQ(ExitLevel, 0) << "the lesser serpent never ends a level";
    }
    // A sumo (the mini sumo too) killed on level 11 leaves the level running for 280 ticks.
    for (uint8_t pal : {0, 16}) {
        SCOPED_TRACE((int)pal);
        Arena a;
        Level = 11;
        const int16_t s = a.place(1210, a.cell, 32000, 2000, pal);
        ActorHealth(s, (int16_t)-User[s]->Health);
        EXPECT_EQ(FinishTimer, 840);
        EXPECT_EQ(FinishAnim, 2);
        KillSprite(s);  // only the clock runs on
        gamesim::runticks(279);
        EXPECT_EQ(ExitLevel, 0);
        gamesim::tick();
        EXPECT_EQ(ExitLevel, 1);
    }
}

TEST(Bosses, DeathsMarkTheirSlotAndBringTheMusicBackOncePerRun)
{
    Arena a;
    const int16_t serp = a.place(1300, a.hall, 10000, 4000);
    const int16_t sumo = a.place(1210, a.hall, 12000, 4000);
    const int16_t murg = a.place(5426, a.hall, 14000, 4000);
    sprite[serp].lotag = 77;
    DoDeathSpecial(serp);
    DoDeathSpecial(serp);
    EXPECT_EQ(BossSpriteNum[0], -2);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].first, nullptr);
    EXPECT_EQ(matches[0].second, 77);
    DoSumoDeathMelt(sumo);
    EXPECT_EQ(BossSpriteNum[1], -2);
    EXPECT_EQ(User[sumo]->ID, 0) << "the melted sumo is no sumo any more";
    for (int k = 0; k < 3; k++) DoMurgonDeathMelt(murg);
    EXPECT_EQ(BossSpriteNum[2], -2);
    EXPECT_EQ(User[murg]->ID, 5426);
    EXPECT_EQ(sprite[murg].z, sector[a.hall].floorz);
    // One restart of the level's song for each kind's first death in this run of the program.
    EXPECT_EQ(songs.size(), 3u);
    songs.clear();
    DoDeathSpecial(serp);
    DoSumoDeathMelt(sumo);
    DoMurgonDeathMelt(murg);
    EXPECT_TRUE(songs.empty());
}

// ---------------------------------------------------------------------------------------------------------------
// The boss meter

TEST(BossMeter, BarsAndPaletteByHealth)
{
    struct Case {
        int16_t health;
        int bars;  // 0: nothing drawn, the border redrawn
        uint8_t pal;
    };
    // Full 3800: a step of 126.
    const Case cases[] = {
        {3800, 30, 22}, {1638, 13, 22}, {1637, 12, 20}, {882, 7, 20}, {881, 6, 25},
        {126, 1, 25},   {125, 1, 25},   {1, 1, 25},     {0, 0, 0},    {-40, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.health);
        Arena a;
        Level = 4;
        const int16_t s = a.place(1300, a.hall, 10000, 4000);
        User[s]->Health = c.health;
        BossHealthMeter();
        EXPECT_EQ(BossSpriteNum[0], s);
        EXPECT_EQ(serpwasseen, 1);
        if (c.bars == 0) {
            EXPECT_TRUE(drawn.empty());
            EXPECT_EQ(redraws, 1);
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].pic, 5407);
        EXPECT_EQ(drawn[0].pal, 1);
        EXPECT_EQ(drawn[0].x, 85);
        EXPECT_EQ(drawn[0].y, 10);
        EXPECT_EQ(drawn[1].pic, 5406 - c.bars);
        EXPECT_EQ(drawn[1].pal, c.pal);
        EXPECT_EQ(drawn[1].x, 147);
        EXPECT_EQ(redraws, 0);
    }
    // The steps by skill and kind.
    const int16_t kinds[3] = {1300, 1210, 5426};
    const int32_t steps[3][3] = {{36, 73, 126}, {66, 133, 200}, {66, 133, 200}};
    for (int k = 0; k < 3; k++)
        for (int16_t skill = 0; skill < 3; skill++) {
            Skill = skill;
            const int32_t full = BossFullHealth(kinds[k]);
            EXPECT_EQ(full / 30, steps[k][skill]);
            EXPECT_EQ(BossMeterBars(steps[k][skill] * 2, full), 2);
            EXPECT_EQ(BossMeterBars(steps[k][skill] * 2 - 1, full), 1);
        }
    Skill = 2;
}

TEST(BossMeter, SearchSightAndMusic)
{
    Arena a;
    Level = 11;
    // A mini sumo is no boss to the meter, even alone.
    const int16_t mini = a.place(1210, a.hall, 10000, 4000, 16);
    BossHealthMeter();
    EXPECT_EQ(BossSpriteNum[1], -1);
    EXPECT_TRUE(drawn.empty());
    // A sumo out of sight is found but not yet shown.
    const int16_t sumo = a.place(1210, a.cell, 32000, 2000);
    BossHealthMeter();
    EXPECT_EQ(BossSpriteNum[1], sumo);
    EXPECT_EQ(sumowasseen, 0);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(songs.empty());
    // Seen: the boss song starts (restarting), then the once-per-run start without restart, and the meter shows.
    setsprite(sumo, 12000, 4000, 0);
    BossHealthMeter();
    EXPECT_EQ(sumowasseen, 1);
    EXPECT_GE(songs.size(), 1u);
    EXPECT_EQ(songs[0], 13 * 2 + 1);
    EXPECT_EQ(drawn.size(), 2u);
    const size_t songsafter = songs.size();
    BossHealthMeter();
    EXPECT_EQ(songs.size(), songsafter) << "the boss song starts once";
    (void)mini;

    // A slot whose sprite no longer holds its boss is searched again, not read.
    KillSprite(sumo);
    const int16_t other = a.place(4096, a.hall, 9000, 4000);  // may take the freed sprite number
    drawn.clear();
    BossHealthMeter();
    EXPECT_NE(BossSpriteNum[1], other);
    EXPECT_EQ(BossSpriteNum[1], -1);
    EXPECT_TRUE(drawn.empty());

    // No meters at all when they are turned off, or on other levels.
    const int16_t sumo2 = a.place(1210, a.hall, 12000, 4000);
    NoMeters = 1;
    BossHealthMeter();
    EXPECT_TRUE(drawn.empty());
    NoMeters = 0;
    Level = 3;
    BossHealthMeter();
    EXPECT_TRUE(drawn.empty());
    Level = 11;
    BossHealthMeter();
    EXPECT_EQ(BossSpriteNum[1], sumo2);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST(BossMeter, RowsByPlayerCountAndLevel20)
{
    struct Case {
        int players;
        int32_t serpy, sumoy, murgy;
    };
    const Case cases[] = {{1, 10, 10, 10}, {2, 20, 30, 40}, {5, 30, 40, 50}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.players);
        Arena a(c.players);
        Level = 20;
        a.place(1300, a.hall, 10000, 3000);
        a.place(1210, a.hall, 10000, 4000);
        a.place(5426, a.hall, 10000, 5000);
        BossHealthMeter();
        ASSERT_EQ(drawn.size(), 6u);
        EXPECT_EQ(drawn[0].y, c.serpy);
        EXPECT_EQ(drawn[2].y, c.sumoy);
        EXPECT_EQ(drawn[4].y, c.murgy);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Civilians

TEST(Civilians, UseReactsAfter480CountsInSightElseAtFirstSight)
{
    for (bool insight : {true, false}) {
        SCOPED_TRACE(insight);
        Arena a;
        const int16_t s = insight ? a.place(5023, a.hall, 6000, 4000) : a.place(5023, a.cell, 32000, 2000);
        UserRec *u = User[s];
        EXPECT_EQ(sprite[s].lotag, 5023);
        // The use action, by the player when she stands in sight, else as the map's use of her.
        GlobPlayerP = &Player[0];
        EXPECT_EQ(OperateSprite(s, insight), 1);
        EXPECT_EQ(u->KindFlag, 1);
        EXPECT_EQ(u->WaitTics, 480);
        for (int call = 1; call < 80; call++) DoToiletGirl(s);
        EXPECT_EQ(u->State, s_ToiletGirlStand + 0) << "not before 480 counts";
        EXPECT_EQ(u->KindFlag, 1);
        DoToiletGirl(s);
        if (insight) {
            EXPECT_EQ(u->State, s_ToiletGirlUzi);
            EXPECT_EQ(u->KindFlag, 0);
            EXPECT_TRUE(u->WaitTics == 120 || u->WaitTics == 240 || u->WaitTics == 360) << u->WaitTics;
            continue;
        }
        for (int call = 0; call < 20; call++) DoToiletGirl(s);
        EXPECT_EQ(u->KindFlag, 1) << "no target in sight: she keeps her anger";
        EXPECT_LT(u->WaitTics, 0);
        // Once she sees her target (the player walks into her cell) she answers at once.
        setsprite(a.body(), 31000, 2000, sector[a.cell].floorz);
        DoToiletGirl(s);
        EXPECT_EQ(u->State, s_ToiletGirlUzi);
    }
}

TEST(Civilians, AngryStatesEndAndThePruneGirlStays)
{
    struct Case {
        int16_t pic;
        const StateRec *stand, *angry;
    };
    const Case cases[] = {
        {5023, s_ToiletGirlStand, s_ToiletGirlUzi},   {5032, s_WashGirlStand, s_WashGirlUzi},
        {4594, s_CarGirlStand, s_CarGirlUzi},         {4590, s_MechanicGirlStand, s_MechanicGirlDrill},
        {4600, s_SailorGirlStand, s_SailorGirlThrow}, {4604, s_PruneGirlStand, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pic);
        Arena a;
        const int16_t s = a.place(c.pic, a.hall, 6000, 4000);
        UserRec *u = User[s];
        EXPECT_EQ(u->RotNum, 0);
        EXPECT_FALSE(u->Flags & U_MIRROR_ALT);
        EXPECT_EQ(u->Health, 60);
        EXPECT_EQ(sprite[s].lotag, c.pic);
        EXPECT_EQ((sprite[s].cstat & 0x4) != 0, c.pic == 4594) << "the car girl is drawn mirrored";
        u->KindFlag = 1;
        u->WaitTics = 6;
        ANIMATOR upkeep = u->State->Animator;
        upkeep(s);
        EXPECT_EQ(u->KindFlag, 0);
        if (!c.angry) {
            EXPECT_TRUE(u->State == c.stand || u->State == c.stand + 1);
            continue;
        }
        EXPECT_EQ(u->State, c.angry);
        const int16_t wait = u->WaitTics;
        ANIMATOR angry = u->State->Animator;
        for (int k = 6; k < wait; k += 6) angry(s);
        EXPECT_EQ(u->State, c.angry) << "until the angry time runs out";
        angry(s);
        EXPECT_EQ(u->State, c.stand);
        EXPECT_GE(u->WaitTics, 120);
        EXPECT_LT(u->WaitTics, 360);
    }
}

TEST(Civilians, SailorGirlsThrowAtMostThreeItemsWhateverTheirVoiceDoes)
{
    for (int playing : {0, 1}) {
        SCOPED_TRACE(playing);
        Arena a;
        const int16_t g1 = a.place(4600, a.hall, 6000, 3000);
        const int16_t g2 = a.place(4600, a.hall, 6000, 5000);
        soundplaying = playing;
        int items = 0;
        int highdraws = 0;
        for (int k = 0; k < 8; k++) {
            const int16_t g = k & 1 ? g2 : g1;
            User[g]->KindFlag = 1;
            User[g]->WaitTics = 6;
            nextdraw(60000);  // her reaction's draw is one of the top quarter: she means to throw
            const int before = livesprites();
            // The draw comes after the target pick; pick and sight take no draw.
            DoSailorGirl(g);
            items += livesprites() > before;
            highdraws += User[g]->State == s_SailorGirlThrow;
        }
        EXPECT_EQ(highdraws, 8);
        EXPECT_EQ(alreadythrew, 3);
        EXPECT_EQ(items, 3);
        int said559 = 0;
        for (int32_t n : sounds) said559 += n == 559;
        EXPECT_EQ(said559, playing ? 0 : 3) << "only the voice waits for the last one to end";
    }
}

// The same tick whatever the mixer says: civilians of every kind angered and calm, scrubbing and chattering.
uint32_t CivilianRun(int playing)
{
    const int16_t pics[] = {5023, 5032, 4594, 4590, 4600, 4604, 5023, 5032, 4600};
    Arena a;
    soundplaying = playing;
    std::vector<int16_t> girls;
    int32_t y = 1000;
    for (int16_t pic : pics) girls.push_back(a.place(pic, a.hall, 7000, y += 700));
    for (int t = 0; t < 1200; t++) {
        if (t % 150 == 0)
            for (int16_t g : girls) User[g]->KindFlag = 1;
        gamesim::tick();
    }
    return gamesim::worlddigest();
}

// Each run in a child process of its own, so that both start from this process's state and nothing one run leaves
// in the game's globals reaches the other.
uint32_t InChild(int playing)
{
    int fd[2];
    if (pipe(fd) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        const uint32_t d = CivilianRun(playing);
        const ssize_t n = write(fd[1], &d, sizeof(d));
        _exit(n == (ssize_t)sizeof(d) ? 0 : 1);
    }
    close(fd[1]);
    uint32_t d = 0;
    const ssize_t n = read(fd[0], &d, sizeof(d));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(n, (ssize_t)sizeof(d));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return d;
}

TEST(Civilians, TheWorldIsTheSameWhetherSoundsPlayOrNot)
{
    const uint32_t none = InChild(0), all = InChild(1);
    EXPECT_NE(none, 0u);
    EXPECT_EQ(none, all);
}

TEST(Civilians, WashGirlScrubTimer)
{
    Arena a;
    const int16_t s = a.place(5032, a.hall, 6000, 4000);
    UserRec *u = User[s];
    // A timer that reaches exactly 0 leaves her scrubbing; one that goes below 0 sends her back to standing.
    for (int32_t start : {6, 5}) {
        SCOPED_TRACE(start);
        ChangeState(s, s_WashGirlStandScrub);
        u->KindValue = start;
        nextdraw(0);  // no scrub start this call
        DoWashGirl(s);
        EXPECT_EQ(u->KindValue, 0);
        EXPECT_EQ(u->State, start == 6 ? s_WashGirlStandScrub : s_WashGirlStand);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The trash can

TEST(TrashCan, RattlesForItsTimeAndIgnoresAnotherBlowMeanwhile)
{
    Arena a;
    const int16_t s = a.place(2540, a.hall, 6000, 4000);
    UserRec *u = User[s];
    EXPECT_EQ(sprite[s].xrepeat, 46);
    EXPECT_EQ(sprite[s].extra & 0x800, 0);
    EXPECT_EQ(u->State, s_TrashCanStand);
    u->WaitTics = 240;
    ChangeState(s, s_TrashCanPain);
    for (int k = 0; k < 39; k++) TrashCanPain(s);
    EXPECT_EQ(u->WaitTics, 6);
    EXPECT_EQ(u->State, s_TrashCanPain);
    TrashCanPain(s);
    EXPECT_EQ(u->State, s_TrashCanStand);
    // A weak hit leaves it whole.
    ActorHealth(s, -74);
    EXPECT_EQ(u->Health, 60);
}

TEST(TrashCan, TheSwordStartsTheRattleOnlyWhenItIsStill)
{
    Arena a;
    const int16_t s = a.place(2540, a.hall, Arena::PX + 300, Arena::PY);
    UserRec *u = User[s];
    Player[0].PosZ = -6000;  // crouched before the can: the blow lands on it
    Player[0].Ang = 0;
    InitSwordAttack(&Player[0]);
    EXPECT_EQ(u->State, s_TrashCanPain);
    EXPECT_EQ(u->WaitTics, 240);
    // Struck again while it rattles: the rattle runs on from where it is.
    for (int k = 0; k < 5; k++) StateControl(s);
    const StateRec *at = u->State;
    u->WaitTics = 200;
    InitSwordAttack(&Player[0]);
    EXPECT_EQ(u->State, at);
    EXPECT_EQ(u->WaitTics, 200);
}

// ---------------------------------------------------------------------------------------------------------------
// Pachinko

struct Hall : Arena {
    int16_t machine = -1, mine = -1, theirs = -1;
    Hall()
    {
        const int16_t m = COVERinsertsprite(hall, STAT_DEFAULT);
        sprite[m].x = 4000, sprite[m].y = 4000, sprite[m].z = 0, sprite[m].picnum = 4768;
        sprite[m].xrepeat = sprite[m].yrepeat = 64;
        sprite[m].xvel = 3, sprite[m].hitag = 40;
        EXPECT_EQ(ActorSpawn(&sprite[m]), 1);
        machine = m;
        mine = place(623, hall, 4000, 3500);
        sprite[mine].hitag = 3;
        theirs = place(623, hall, 4000, 4500);
        sprite[theirs].hitag = 4;
    }
    // A use by that player (seen from where the players stand).
    void use(int player)
    {
        GlobPlayerP = &Player[player];
        EXPECT_EQ(OperateSprite(machine, true), 1);
    }
};

TEST(Pachinko, APlayLasts264CountsAndPaysOnceUnderTheCheat)
{
    Hall h;
    UserRec *u = User[h.machine];
    EXPECT_EQ(sprite[h.machine].lotag, 4768);
    EXPECT_EQ(sprite[h.machine].xvel, 3) << "the machine keeps its light group";
    Pachinko_Win_Cheat = 1;
    for (int play = 0; play < 2; play++) {
        SCOPED_TRACE(play);
        h.use(0);
        EXPECT_EQ(u->State, s_Pachinko1Operate);
        EXPECT_GT(u->WaitTics, 0);
        const int16_t busy = u->WaitTics;
        h.use(0);  // busy: nothing
        EXPECT_EQ(u->WaitTics, busy);
        sounds.clear();
        for (int call = 1; call < 44; call++) StateControl(h.machine);
        EXPECT_GT(u->WaitTics, 0) << "still playing after 258 counts";
        StateControl(h.machine);
        EXPECT_EQ(u->WaitTics, 0) << "the win check comes at 264 counts";
        EXPECT_EQ(u->State, s_Pachinko1Stand);
        int alarms = 0;
        for (int32_t n : sounds) alarms += n == 419;
        EXPECT_EQ(alarms, play == 0 ? 1 : 0) << "it pays once";
        EXPECT_TRUE(sprite[h.machine].extra & 0x40);
    }
}

TEST(Pachinko, OnlyItsOwnLightsFlashAndTheMatchIsTheStartingPlayers)
{
    Hall h;
    setplayers(2);
    InitAllPlayers();
    InitAllPlayerSprites();
    myconnectindex = 0;
    Pachinko_Win_Cheat = 1;
    h.use(1);
    for (int call = 0; call < 44; call++) StateControl(h.machine);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].first, &Player[1]);
    EXPECT_EQ(matches[0].second, 40);
    EXPECT_EQ(sprite[h.mine].shade, -90);
    EXPECT_EQ(User[h.mine]->State, s_PachinkoLightOperate);
    EXPECT_EQ(sprite[h.theirs].shade, -2);
    EXPECT_EQ(User[h.theirs]->State, s_PachinkoLightStand);
    // The flash lasts 360 counts of the light's own time.
    for (int k = 0; k < 59; k++) PachinkoLightOperate(h.mine);
    EXPECT_EQ(sprite[h.mine].shade, -90);
    PachinkoLightOperate(h.mine);
    EXPECT_EQ(sprite[h.mine].shade, -2);
    EXPECT_EQ(User[h.mine]->State, s_PachinkoLightStand);
}

}  // namespace
