// The decal rings in a built room: how each ring fills, reuses or replaces, what a reset and a removal elsewhere
// leave, which walls and floors refuse marks, and how fresh blood spreads and marks the feet.
#include "gamesim.h"

#include "build.h"
#include "mmulti.h"

#include "decals.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sprite.h"
#include "damage.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tile number the bleeding actors wear. The room gives it a size of 64 x 64, so the tests don't
// depend on any artwork.
constexpr int16_t PIC = 4096;

// Each instance loads a fresh level into the engine's global arrays, so only the newest room is
// valid. Players are set up after the load, because their sprites live in the loaded level.
struct DecalRoom {
    DecalRoom()
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, 16384, 16384, 0, -32768);
        b.setstart(8192, 8192, -14848, 0, room);
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        gamesim::settile(PIC, 64, 64);
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        // The rings are globals that hold sprite numbers. Without this they could still name
        // sprites from the room before.
        QueueReset();
        // The east wall is the only one with both ends at x = 16384; the north and south walls
        // have just one end there.
        for (int16_t i = sector[room].wallptr; i < sector[room].wallptr + sector[room].wallnum; i++)
            if (wall[i].x == 16384 && wall[wall[i].point2].x == 16384) east = i;
        EXPECT_GE(east, 0);
    }
    // A bleeding actor at (x, y) on the floor.
    int16_t actor(int32_t x, int32_t y)
    {
        const int16_t s = SpawnSprite(STAT_ENEMY, 1, nullptr, room, x, y, 0, 0, 0);
        sprite[s].picnum = PIC;
        return s;
    }
    int16_t room = 0, east = -1;
};

// A freed sprite keeps its array entry but has statnum MAXSTATUS. The sign test comes first, so -1
// is never used as an index.
bool live(int16_t s) { return s >= 0 && sprite[s].statnum < MAXSTATUS; }

TEST(DecalRings, FillReuseReplaceResetAndRemoval)
{
    {
        SCOPED_TRACE("the 33rd pool replaces the first");
        DecalRoom r;
        const int16_t a = r.actor(4000, 4000);
        std::vector<int16_t> pools;
        // The ring has 32 slots: calls 1 to 32 fill slots 0 to 31, and call 33 wraps to slot 0 and
        // leaves the head at 1.
        for (int i = 0; i < 33; i++) pools.push_back((int16_t)QueueFloorBlood(a));
        int left = 0;
        for (int16_t i = headspritestat[STAT_SHRAP]; i >= 0; i = nextspritestat[i])
            left += User[i] && User[i]->ID == 389;
        EXPECT_EQ(left, 32);
        EXPECT_TRUE(live(pools[1]));
        EXPECT_EQ(FloorBloodQueue[0], pools[32]);
        EXPECT_EQ(sprite[pools[32]].xrepeat, 8) << "a fresh pool";
        EXPECT_EQ(FloorBloodQueueHead, 1);
    }
    {
        SCOPED_TRACE("the 65th hole is the first one moved");
        DecalRoom r;
        std::vector<int16_t> holes;
        for (int i = 0; i < 65; i++)
            holes.push_back((int16_t)QueueHole(0, r.room, r.east, 16384, 1000 + 200 * i, -8000));
        // Unlike a pool, a hole at a full ring is not replaced: the same sprite number comes back
        // at the new place, y = 1000 + 200 * 64 = 13800.
        EXPECT_EQ(holes[64], holes[0]);
        EXPECT_EQ(sprite[holes[0]].y, 1000 + 200 * 64);
        EXPECT_EQ(sprite[holes[0]].picnum, 2151);
        EXPECT_EQ(sprite[holes[0]].ang, 1024) << "facing out of the east wall";
        EXPECT_LT(sprite[holes[0]].x, 16384);
        EXPECT_EQ(HoleQueueHead, 1);
    }
    {
        SCOPED_TRACE("reset: empty, and the first mark goes to slot 0");
        DecalRoom r;
        QueueHole(0, r.room, r.east, 16384, 1000, -8000);
        QueueHole(0, r.room, r.east, 16384, 2000, -8000);
        QueueReset();
        for (int16_t s : HoleQueue) EXPECT_EQ(s, -1);
        EXPECT_EQ(HoleQueueHead, 0);
        const int h = QueueHole(0, r.room, r.east, 16384, 3000, -8000);
        EXPECT_EQ(HoleQueue[0], h);
    }
    {
        SCOPED_TRACE("a pool killed elsewhere leaves its slot, and the sprite that takes its number is spared");
        DecalRoom r;
        const int16_t a = r.actor(4000, 4000);
        const int16_t first = (int16_t)QueueFloorBlood(a);
        KillSprite(first);
        EXPECT_EQ(FloorBloodQueue[0], -1);
        const int16_t other = SpawnSprite(STAT_DEFAULT, 0, nullptr, r.room, 100, 100, 0, 0, 0);
        // The head stands at 1, so 32 more pools go through slots 1 to 31 and then slot 0 again. A
        // number left over in slot 0 would make that last step remove whatever sprite has it now.
        for (int i = 0; i < 32; i++) QueueFloorBlood(a);
        EXPECT_TRUE(live(other));
    }
}

TEST(DecalRings, MarksNeedAWallThatTakesThem)
{
    DecalRoom r;
    EXPECT_EQ(QueueHole(0, r.room, -1, 16384, 1000, -8000), -1) << "no wall";
    wall[r.east].extra = 0x80;
    EXPECT_EQ(QueueHole(0, r.room, r.east, 16384, 1000, -8000), -1) << "a wall marked to take none";
    wall[r.east].extra = 0;
    // With no sprite free, nothing is made and the game goes on.
    std::vector<int16_t> filler;
    // Takes sprites until insertsprite answers with a negative number, so QueueHole meets an empty
    // free list.
    for (int16_t s; (s = insertsprite(r.room, STAT_DEFAULT)) >= 0;) filler.push_back(s);
    EXPECT_EQ(QueueHole(0, r.room, r.east, 16384, 1000, -8000), -1);
    for (int16_t s : filler) deletesprite(s);
}

TEST(DecalRings, WallBloodOnlyNearAndOnWallsThatTakeIt)
{
    struct Case {
        const char *what;
        int32_t x;  // the bleeder, facing east toward the east wall
        uint16_t extra;
        bool splat;
    } cases[] = {
        {"near a plain wall", 15000, 0, true},
        {"near a wall that refuses", 15000, 0x80, false},
        {"too far", 12000, 0, false},
    };
    // The wall is 1384 away from x = 15000 and 4384 away from x = 12000, so the reach of the blood
    // must lie between the two.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DecalRoom r;
        wall[r.east].extra = (int16_t)c.extra;
        const int16_t a = r.actor(c.x, 8192);
        sprite[a].z = -4096;
        int splats = 0;
        // A single call may leave no mark even near a good wall, so a case passes on at least one
        // splat in twenty tries, or on none at all where blood is refused.
        for (int i = 0; i < 20; i++) {
            const int s = QueueWallBlood(a, 0);
            if (s <= 0) continue;
            splats++;
            EXPECT_EQ(sprite[s].ang, 1024);
            // The splat keeps the number of its wall in yvel.
            EXPECT_EQ(sprite[s].yvel, r.east);
            EXPECT_EQ(sprite[s].yrepeat, 40);
            const int32_t z = sprite[s].z;
            DoWallBlood((int16_t)s);
            EXPECT_EQ(sprite[s].z, z + 128) << "it runs down";
            EXPECT_EQ(sprite[s].yrepeat, 41);
        }
        EXPECT_EQ(splats > 0, c.splat);
    }
}

TEST(DecalRings, FullPoolMarksTheFeetAndIsSpent)
{
    DecalRoom r;
    PlayerRec *pp = &Player[0];
    const int16_t a = r.actor(pp->PosX + 100, pp->PosY);
    const int16_t pool = (int16_t)QueueFloorBlood(a);
    ASSERT_GE(pool, 0);
    // Sets the size of a pool that has finished spreading, instead of stepping it there. Only
    // yrepeat is checked after the first step: 35 - 10 = 25.
    sprite[pool].xrepeat = 40, sprite[pool].yrepeat = 35;
    pp->NumFootPrints = 0;
    FootMode = 0;
    DoFloorBlood(pool);
    EXPECT_GE(pp->NumFootPrints, 3);
    EXPECT_LE(pp->NumFootPrints, 12);
    EXPECT_EQ(FootMode, 1);
    EXPECT_EQ(sprite[pool].yrepeat, 35 - 10);
    DoFloorBlood(pool);
    DoFloorBlood(pool);
    // Taking ten three times would leave yrepeat at 35 - 30 = 5, but a spent pool is expected at 4
    // by 4.
    EXPECT_EQ(sprite[pool].xrepeat, 4) << "spent";
    EXPECT_EQ(sprite[pool].yrepeat, 4);
    // A bloody footprint is red and counts the prints down.
    const int16_t n = pp->NumFootPrints;
    const int f = QueueFootPrint(pp->PlayerSprite);
    ASSERT_GE(f, 0);
    EXPECT_EQ(sprite[f].pal, 19);
    EXPECT_EQ(pp->NumFootPrints, n - 1);
    // FootMode is a global that no room resets, so it is put back for the tests that follow.
    FootMode = 0;
}

TEST(DecalRings, ShellsRestAndOtherPiecesGo)
{
    DecalRoom r;
    const int16_t shell = SpawnSprite(STAT_SHRAP, 2152, nullptr, r.room, 3000, 3000, 0, 0, 0);
    // The sprite's ID decides its end: 2152 is kept as a resting shell and entered in
    // GenericQueue, while 3840 below is removed.
    ShrapKillSprite(shell);
    ASSERT_TRUE(live(shell));
    EXPECT_GE(sprite[shell].picnum, 2152);
    EXPECT_LE(sprite[shell].picnum, 2157);
    EXPECT_EQ(GenericQueue[0], shell);
    const int16_t chip = SpawnSprite(STAT_SHRAP, 3840, nullptr, r.room, 3000, 3000, 0, 0, 0);
    ShrapKillSprite(chip);
    EXPECT_FALSE(live(chip));
}

}  // namespace
