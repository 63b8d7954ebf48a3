// Explosions and radius damage, the chain of sticky bombs, the spawners, and the shrapnel the bursts throw.
#include "gamesim.h"

#include "build.h"
#include "mmulti.h"
#include "rooms.h"

#include "break.h"
#include "game.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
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
        EXPECT_FALSE(FAFcansee(6000, 4000, -1024, (int16_t)low, 8700, 4000, SpriteTop(&sprite[t]) + h / 4, (int16_t)tall));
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
        const int now = r.count(STAT_STICKY); // a spent bomb's slot may hold a new blast
        EXPECT_EQ(now, left - 1) << call;
        left = now;
    }
    // Each bomb that went off made its own blast.
    int blasts = 0;
    for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) blasts += User[i] && User[i]->ID == 3122;
    EXPECT_EQ(blasts, 5);
}

TEST(Blasts, SpawnersMakeTheirBlastAndSkipADyingSource)
{
    struct Case {
        const char *what;
        int (*spawn)(int16_t);
        int16_t id;
        bool dyingskips;
    } cases[] = {
        {"grenade", SpawnGrenadeExp, 3121, true},
        {"sector", SpawnSectorExp, 3121, true},
        {"large", SpawnLargeExp, 3121, false},
        {"little", SpawnLittleExp, 3100, false},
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
        static const std::map<int, std::pair<int, int>> sizes = {{1670, {26, 30}}, {903, {20, 20}}, {918, {20, 20}},
                                                                 {933, {24, 24}}, {1550, {21, 21}}, {1689, {21, 21}},
                                                                 {2430, {21, 21}}};
        EXPECT_EQ(std::make_pair(w, h), sizes.at(id)) << id;
    }
    EXPECT_EQ(count, (std::map<int, int>{{1670, 1}, {903, 2}, {918, 1}, {933, 1}, {1550, 1}, {1689, 2}, {2430, 4}}));
}

TEST(Shrapnel, SourcesAndAmounts)
{
    struct Case {
        const char *what;
        int16_t type, amount; // a pending break record; type -1: the map sprite's tags instead
        int16_t zvel, owner;  // the map sprite's tags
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
    const int16_t p = r.sprite_(STAT_ENEMY, 1580, 8000, 8000); // a ripper: the kind's size is 32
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
    EXPECT_EQ(SpawnShrap(p, -1), 0); // no piece could fly: the caller falls back
    for (int16_t s : filler) deletesprite(s);
}

} // namespace
