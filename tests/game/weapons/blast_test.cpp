// Explosions and radius damage, the chain of sticky bombs, the spawners, and the shrapnel the bursts throw.
#include "gamesim.h"

#include "build.h"
#include "mmulti.h"
#include "rooms.h"

#include "break.h"
#include "deaths.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sprite.h"
#include "explosion.h"
#include "missilehit.h"
#include "shrapnel.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int16_t PIC = 4096;

struct Room {
    Room()
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, 32768, 32768, 0, -32768);
        b.setstart(1000, 1000, -14848, 0, room);
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        gamesim::settile(PIC, 64, 64);
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        GlobBreakInfo = nullptr;
    }
    int16_t sprite_(int16_t stat, int16_t id, int32_t x, int32_t y, int32_t z = 0)
    {
        const int16_t s = SpawnSprite(stat, id, nullptr, room, x, y, z, 0, 0);
        EXPECT_GE(s, 0);
        sprite[s].picnum = PIC;
        return s;
    }
    // A stuck sticky bomb: a blast that reaches it sets it off.
    int16_t mine(int32_t x, int32_t y)
    {
        const int16_t m = SpawnSprite(STAT_MISSILE, 2223, s_Mine, room, x, y, -2048, 0, 0);
        SetMineStuck(m);
        sprite[m].cstat |= 0x101;
        User[m]->Radius = 500;
        return m;
    }
    int count(int16_t stat) const
    {
        int n = 0;
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n++;
        return n;
    }
    int16_t room;
};

bool live(int16_t s) { return s >= 0 && sprite[s].statnum < MAXSTATUS; }

// The mushroom cloud rises through tiles 3280 to 3298, 25 counts each, and stays 100 counts on its own last
// picture, 3299, before it goes.
TEST(Blasts, MushroomCloudEndsOnItsOwnLastPicture)
{
    std::vector<int16_t> pics;
    const StateRec *st = s_NukeMushroom;
    for (int i = 0; i < 20; i++, st = st->Next) {
        pics.push_back(st->Pic);
        if (st->Next == st) break;
        EXPECT_EQ(st->Tics, 25u) << i;
    }
    std::vector<int16_t> want;
    for (int16_t p = 3280; p <= 3299; p++) want.push_back(p);
    EXPECT_EQ(pics, want);
    EXPECT_EQ(st, &s_NukeMushroom[19]);
    EXPECT_EQ(st->Tics, 100u);
    EXPECT_EQ(st->Animator, DoSuicide);
}

TEST(Blasts, RadiusReachesTheMeasureOfBothRadii)
{
    // A blast of radius 6500 and a target of radius 500: 7000 is in reach, 7001 is not.
    for (int32_t d : {7000, 7001}) {
        Room r;
        const int16_t e = r.sprite_(STAT_MISSILE, 3121, 8000, 8000, -2048);
        User[e]->Radius = 6500;
        const int16_t m = r.mine(8000 + d, 8000);
        DoExpDamageTest(e);
        EXPECT_EQ(live(m), d > 7000) << d;
    }
}

// The blast sits in a low room; the enemy stands in a tall room beyond the low room's opening, so the lintel
// hides its upper body. Seen by its feet it is hurt; with the opening lower still, not at all.
TEST(Blasts, EnemySeenOnlyByItsFeetIsStillHurt)
{
    for (int32_t lintel : {-8192, -2048}) {
        SCOPED_TRACE(lintel);
        fixtures::MapBuilder b;
        const int low = b.addrect(0, 0, 8192, 8192, 0, lintel);
        const int tall = b.addrect(8192, 0, 16384, 8192, 0, -32768);
        b.joinportals();
        b.setstart(1000, 1000, -1024, 0, (int16_t)low);
        gNet = NetRulesRec{};
        ASSERT_TRUE(gamesim::loadlevel(b));
        gamesim::settile(PIC, 64, 64);
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        const int16_t t = SpawnSprite(STAT_ENEMY, 1, nullptr, (int16_t)tall, 8700, 4000, 0, 0, 0);
        sprite[t].picnum = PIC;
        sprite[t].cstat |= 0x101;
        sprite[t].extra |= 0x800;
        User[t]->Radius = 500;
        User[t]->Health = User[t]->MaxHealth = 1000;
        // The line to the upper quarter passes above the lintel.
        const int32_t h = SpriteHeight(&sprite[t]);
        EXPECT_FALSE(
            FAFcansee(6000, 4000, -1024, (int16_t)low, 8700, 4000, SpriteTop(&sprite[t]) + h / 4, (int16_t)tall));
        const int16_t e = SpawnSprite(STAT_MISSILE, 3121, nullptr, (int16_t)low, 6000, 4000, -1024, 0, 0);
        User[e]->Radius = 6500;
        DoExpDamageTest(e);
        EXPECT_EQ(User[t]->Health < 1000, lintel == -8192);
    }
}

TEST(Blasts, StickyBombChainSetsOffOneBombPerCall)
{
    Room r;
    std::vector<int16_t> mines;
    for (int i = 0; i < 4; i++) mines.push_back(r.mine(8000 + i * 900, 8000));
    const int16_t e = r.sprite_(STAT_MISSILE, 3122, 8000, 8000, -2048);
    User[e]->Radius = 6500;
    int left = 4;
    for (int call = 0; call < 4; call++) {
        DoMineExpMine(e);
        const int now = r.count(STAT_STICKY);  // a spent bomb's slot may hold a new blast
        EXPECT_EQ(now, left - 1) << call;
        left = now;
    }
    // Each bomb that went off made its own blast.
    int blasts = 0;
    for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        blasts += User[i] && User[i]->ID == 3122;
    EXPECT_EQ(blasts, 5);
}

// A sticky bomb's blast hurts what is in reach but leaves the other stuck bombs to its chain step (one per blast,
// so a field goes off one after another); a grenade's blast sets off every stuck bomb it reaches.
TEST(Blasts, StickyBombBlastLeavesTheOtherBombsToTheChain)
{
    for (int16_t id : {(int16_t)3122, (int16_t)3121}) {
        SCOPED_TRACE(id);
        Room r;
        for (int i = 0; i < 3; i++) r.mine(8900 + i * 900, 8000);
        const int16_t t = r.sprite_(STAT_ENEMY, 1, 8000, 9000, 0);
        sprite[t].cstat |= 0x101;
        sprite[t].extra |= 0x800;
        User[t]->Radius = 500;
        User[t]->Health = User[t]->MaxHealth = 1000;
        const int16_t e = r.sprite_(STAT_MISSILE, id, 8000, 8000, -2048);
        User[e]->Radius = 6500;
        DoExpDamageTest(e);
        EXPECT_LT(User[t]->Health, 1000) << "the blast hurts";
        EXPECT_EQ(r.count(STAT_STICKY), id == 3122 ? 3 : 0);
    }
}

TEST(Blasts, SpawnersMakeTheirBlastAndSkipADyingSource)
{
    struct Case {
        const char *what;
        int (*spawn)(int16_t);
        int16_t id;
        bool dyingskips;
    } cases[] = {
        {"grenade", SpawnGrenadeExp, 3121, true}, {"sector", SpawnSectorExp, 3121, true},
        {"large", SpawnLargeExp, 3121, false},    {"little", SpawnLittleExp, 3100, false},
        {"coolie", SpawnCoolieExp, 3100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        const int16_t src = r.sprite_(STAT_MISSILE, 2018, 8000, 8000, -8192);
        const int e = c.spawn(src);
        ASSERT_GE(e, 0);
        EXPECT_EQ(User[e]->ID, c.id);
        EXPECT_EQ(sprite[e].hitag, 9999);
        EXPECT_EQ(sprite[e].cstat & 0x101, 0);
        User[src]->Flags |= U_DYING;
        EXPECT_EQ(c.spawn(src) < 0, c.dyingskips);
    }
}

// A sprite added to a sector object keeps its height above the object's recorded centre sector, wherever the
// pivot stands (here over a lower floor beside the centre).
TEST(Blasts, SpriteOnAnObjectMeasuresFromItsCentreSector)
{
    fixtures::MapBuilder b;
    const int low = b.addrect(0, 0, 8192, 8192, 0, -32768);
    const int deck = b.addrect(8192, 0, 16384, 8192, -2048, -32768);
    b.joinportals();
    b.setstart(1000, 1000, -14848, 0, (int16_t)low);
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(b));
    SECTOR_OBJECT so{};
    for (auto &n : so.sp_num) n = -1;
    so.sp_child = -1, so.controller = -1;
    so.xmid = 4096, so.ymid = 4096;  // the pivot over the low floor
    so.mid_sector = (int16_t)deck;
    const int16_t s = SpawnSprite(STAT_DEFAULT, 0, nullptr, (int16_t)deck, 12000, 4096, -6000, 0, 0);
    ASSERT_GE(s, 0);
    AddSpriteToSectorObject(s, &so);
    EXPECT_EQ(so.sp_num[0], s);
    EXPECT_EQ(User[s]->SaveZ, -2048 - -6000);
}

// ---------------------------------------------------------------------------------------------------------------
// Fires

// A dropped flame neither ages nor grows nor is put out while it falls; on the ground it grows, burns its time and
// shrinks away.
TEST(Fires, FallingFlameKeepsItsLifeForTheGround)
{
    Room r;
    const int16_t src = r.sprite_(STAT_MISSILE, 2018, 8000, 8000, -20000);
    const int16_t f = SpawnFireballFlames(src, -1);
    ASSERT_GE(f, 0);
    UserRec *fu = User[f];
    ASSERT_TRUE(fu->Flags & (U_JUMPING | U_FALLING)) << "dropped from on high";
    int ticks = 0;
    while (live(f) && (fu->Flags & (U_JUMPING | U_FALLING)) && ticks < 200) {
        EXPECT_EQ(fu->WaitTics, 0) << ticks;
        EXPECT_EQ(sprite[f].xrepeat, 16) << ticks;
        DoFireballFlames(f);
        ticks++;
    }
    ASSERT_TRUE(live(f)) << "it reached the ground burning";
    EXPECT_GT(ticks, 1);
    const int32_t z = sprite[f].z;
    EXPECT_GE(z, -1024) << "on the floor";
    int steps = 0;
    while (live(f) && steps < 400) DoFireballFlames(f), steps++;
    EXPECT_FALSE(live(f)) << "burnt out";
    // 480 / 6 steps of burning, then it shrinks by one a step from its full size.
    EXPECT_GT(steps, 80);
    EXPECT_LT(steps, 80 + 64 + 2);
}

// A flame dropped on water sinks and goes out as it lands; a breaking flame leaves a lasting fire as it stops
// growing.
TEST(Fires, WaterPutsOutAndABreakFlameLeavesAFire)
{
    {
        Room r;
        GetSectUser(r.room)->Depth = 20;
        const int16_t src = r.sprite_(STAT_MISSILE, 2018, 8000, 8000, 0);
        const int16_t f = SpawnFireballFlames(src, -1);
        ASSERT_GE(f, 0);
        int ticks = 0;
        while (live(f) && (User[f]->Flags & (U_JUMPING | U_FALLING)) && ticks < 100) {
            DoFireballFlames(f);
            ticks++;
        }
        ASSERT_LT(ticks, 100);
        EXPECT_TRUE(live(f)) << "not put out in the air";
        EXPECT_GT(sprite[f].z, 0) << "it sank below the surface";
        DoFireballFlames(f);
        EXPECT_FALSE(live(f));
    }
    {
        Room r;
        const int16_t src = r.sprite_(STAT_DEFAULT, 0, 8000, 8000, 0);
        const int16_t f = SpawnBreakFlames(src);
        ASSERT_GE(f, 0);
        int fires = 0, steps = 0;
        while (live(f) && steps < 400) {
            DoBreakFlames(f);
            steps++;
            if (r.count(STAT_STATIC_FIRE) > fires) {
                fires = r.count(STAT_STATIC_FIRE);
                EXPECT_EQ(User[f]->WaitTics, 486) << "left as the growth ends";
            }
        }
        EXPECT_EQ(fires, 1);
        EXPECT_FALSE(live(f));
    }
}

TEST(Blasts, BlastUnderALowCeilingHangsFromIt)
{
    Room r;
    const int16_t src = r.sprite_(STAT_MISSILE, 2018, 8000, 8000, -32768 + 2000);
    User[src]->HiZ = -32768, User[src]->LoZ = 0;
    const int e = SpawnGrenadeExp(src);
    ASSERT_GE(e, 0);
    EXPECT_NE(sprite[e].cstat & 0x8, 0);
    EXPECT_EQ(sprite[e].z, -32768 + 25600);
}

// ---------------------------------------------------------------------------------------------------------------
// Shrapnel

std::vector<int16_t> pieces()
{
    std::vector<int16_t> v;
    for (int16_t i = headspritestat[STAT_SHRAP]; i >= 0; i = nextspritestat[i]) v.push_back(i);
    return v;
}

TEST(Shrapnel, SkeletonSizesCarryOver)
{
    Room r;
    const int16_t p = r.sprite_(STAT_ENEMY, 1367, 8000, 8000);
    ASSERT_EQ(SpawnShrap(p, -1), 1);
    std::map<int, int> count;
    for (int16_t s : pieces()) {
        count[User[s]->ID]++;
        EXPECT_EQ(sprite[s].pal, 10);
        const int id = User[s]->ID;
        const int w = sprite[s].xrepeat, h = sprite[s].yrepeat;
        static const std::map<int, std::pair<int, int>> sizes = {{1670, {26, 30}}, {903, {20, 20}},  {918, {20, 20}},
                                                                 {933, {24, 24}},  {1550, {21, 21}}, {1689, {21, 21}},
                                                                 {2430, {21, 21}}};
        EXPECT_EQ(std::make_pair(w, h), sizes.at(id)) << id;
    }
    EXPECT_EQ(count, (std::map<int, int>{{1670, 1}, {903, 2}, {918, 1}, {933, 1}, {1550, 1}, {1689, 2}, {2430, 4}}));
}

TEST(Shrapnel, SourcesAndAmounts)
{
    struct Case {
        const char *what;
        int16_t type, amount;  // a pending break record; type -1: the map sprite's tags instead
        int16_t zvel, owner;   // the map sprite's tags
        size_t pieces;
        int size;
    } cases[] = {
        {"glass, amount 6", 1, 6, 0, 0, 8, 16},
        {"glass, amount 0", 1, 0, 0, 0, 3, 16},
        {"type 3 throws nothing", 3, 4, 0, 0, 0, 0},
        {"tags: metal, 8 counts as 5", -1, 0, 8, 0, 7, 16},
        {"tags: wood, 2, owner -4", -1, 0, 2, (int16_t)0x00FC, 4, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        const int16_t p = SpawnSprite(STAT_DEFAULT, 0, nullptr, r.room, 8000, 8000, 0, 0, 0);
        BreakInfoRec info{0, 0, c.type, 0, c.amount};
        if (c.type >= 0) {
            GlobBreakInfo = &info;
        } else {
            FreeUser(p);
            sprite[p].extra |= 0x2000;
            sprite[p].zvel = c.zvel;
            sprite[p].owner = c.owner;
        }
        EXPECT_EQ(SpawnShrap(p, -1), c.pieces ? 1 : 0);
        EXPECT_EQ(GlobBreakInfo, nullptr);
        const std::vector<int16_t> v = pieces();
        EXPECT_EQ(v.size(), c.pieces);
        for (int16_t s : v) EXPECT_EQ(sprite[s].xrepeat, c.size);
    }
}

TEST(Shrapnel, StdShrapDropsTakeTheSkullCapsSize)
{
    Room r;
    const int16_t p = r.sprite_(STAT_ENEMY, 1580, 8000, 8000);  // a ripper: the kind's size is 32
    ASSERT_EQ(SpawnShrap(p, -1), 1);
    int drops = 0;
    for (int16_t s : pieces())
        if (User[s]->ID == 1562) {
            drops++;
            EXPECT_EQ(sprite[s].xrepeat, 24);
        }
    EXPECT_EQ(drops, 8);
}

TEST(Shrapnel, ExplosionsAndFullTablesThrowNothing)
{
    Room r;
    const int16_t e = r.sprite_(STAT_MISSILE, 3100, 8000, 8000);
    EXPECT_EQ(SpawnShrap(e, -1), 0);
    const int16_t p = r.sprite_(STAT_ENEMY, 1367, 8000, 8000);
    std::vector<int16_t> filler;
    for (;;) {
        const int16_t s = insertsprite(r.room, STAT_DEFAULT);
        if (s < 0) break;
        filler.push_back(s);
    }
    EXPECT_EQ(SpawnShrap(p, -1), 0);  // no piece could fly: the caller falls back
    for (int16_t s : filler) deletesprite(s);
}

}  // namespace
