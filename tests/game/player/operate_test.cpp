// Vertical movers, switches and operable sprites, and the use key, on small built maps: heights tick by tick,
// matches fired, reversals, crushing, riders, the operation table, combination groups, ranges and hurting floors.
#include "gamesim.h"

#include "doorslevel.h"

#include "build.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "mover.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "sector.h"
#include "sprite.h"
#include "switch.h"
#include "use.h"
#include "vator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Picture number of the marker sprites that addvator places. The operation table also uses it as a
// picture that is no switch, where even lotag 211 must answer 0.
constexpr int16_t MARKER = 2307;
// Height of the player's eye above the floor. Build's z grows downwards, so an eye over a floor at
// 0 is at -EYE, and raising anything means making its z smaller.
constexpr int32_t EYE = 14848;
// The two pictures of one switch. AnimateSwitch swaps one for the other, so the tests read a
// switch's state from its picnum.
constexpr int16_t SWITCH_OFF = 551, SWITCH_ON = 552;

// Build gives a freed sprite the statnum MAXSTATUS, so a smaller one means the slot is in use. The
// index is checked first, so -1 from a failed search never reaches the array.
bool live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// The settings of one vertical mover under readable names; addvator packs them into sprite fields.
// The tests fill it with designated initialisers, which C++ requires in declaration order, so
// moving a field here breaks those calls.
struct Mover {
    // A speed of 20 moves 60 z units a tick, three times the value. A wait of 1 gives 15 counts,
    // which run down by 3 a tick. The extra field takes the MOVER_ flag bits.
    int16_t lotag = 0, kind = 0, speed = 20, accel = 0, yvel = 0, wait = 0, extra = 0;
    bool ceiling = false;
};

// The marker's z is the far height the mover travels to; the height it rests at is the sector's
// own floor or ceiling. The tests finish with the returned reference before they add another
// sprite, so nothing relies on it surviving a later addsprite.
fixtures::MapSprite &addvator(fixtures::MapBuilder &b, int sect, int32_t x, int32_t y, int32_t z, const Mover &m)
{
    fixtures::MapSprite &s = b.addsprite(sect, x, y, z, MARKER);
    s.hitag = SECT_VATOR;
    s.lotag = m.lotag;
    // The shade carries the kind: 0 answers the use key, 1 waits for a match, 2 runs by itself
    // from the start, 3 runs by itself once a match has started it.
    s.shade = (int8_t)m.kind;
    s.clipdist = 0;
    s.ang = m.speed;
    s.xvel = m.accel;
    s.yvel = m.yvel;
    // The wait sits in the high byte of owner, so values up to 127 keep the 16-bit field positive.
    // A wait of 20 is stored as 5120.
    s.owner = (int16_t)(m.wait << 8);
    s.extra = m.extra;
    // Bit 0x8, the vertical flip in Build, makes the marker drive the ceiling instead of the
    // floor.
    s.cstat = m.ceiling ? 0x8 : 0;
    return s;
}

// The vertical mover of the match (the first marker on its list), -1 when none.
int16_t vatorof(int16_t lotag)
{
    // Walks the status list, not the sprite array, so the result follows list order when several
    // movers share a lotag. Calling it with 0 finds a mover without a match.
    for (int16_t i = headspritestat[STAT_VATOR]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == SECT_VATOR && sprite[i].lotag == lotag) return i;
    return -1;
}

// Tests the flag for a mover that is under way. A sprite without a User record counts as not
// active, so the call also works for markers that were never set up.
bool active(int16_t s) { return User[s] && (User[s]->Flags & U_ACTIVE); }

// A room with the start in it and, east of it, a row of small sectors for the movers (1, 2, 3 ...), each 2048
// square with its floor at 0 and its ceiling at -16384.
fixtures::MapBuilder rooms(int extra)
{
    // The start room is added first and becomes sector 0, so small sector k gets index k + 1. The
    // tests use these indices as literals; adding another sector ahead of them would shift every
    // one.
    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
    for (int k = 0; k < extra; k++) b.addrect(8192 + 2048 * k, 0, 8192 + 2048 * (k + 1), 2048, 0, -16384);
    b.joinportals();
    // Angle 512 faces along +y in Build, so the use key tests put their switches at a larger y
    // than the start.
    b.setstart(4096, 4096, -EYE, 512, (int16_t)r);
    return b;
}
// Centre x of the small sector with index k + 1: midx(0) is 9216, the middle of sector 1, which
// spans 8192 to 10240.
int32_t midx(int k) { return 8192 + 2048 * k + 1024; }

void resetplayers()
{
    // Sets up a chain of one player: connecthead points at player 0, and the -1 after it ends the
    // walk. These are engine globals, so values left by an earlier test would otherwise carry
    // over.
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Vertical movers

TEST(Vator, DropAtSpeed20Takes69TicksCarriesItsRidersAndFiresItsMatch)
{
    fixtures::MapBuilder b = rooms(2);
    // The yvel of 6 names the match fired on arrival. The second mover has lotag 6 and serves as
    // the witness that it was fired.
    addvator(b, 1, midx(0), 1024, 4096, {.lotag = 5, .kind = 1, .speed = 20, .yvel = 6});
    addvator(b, 2, midx(1), 1024, 2048, {.lotag = 6, .kind = 1});
    fixtures::MapSprite &crate = b.addsprite(1, midx(0) + 300, 1024, 0, 20);
    crate.cstat = 0;
    ASSERT_TRUE(gamesim::loadlevel(b));
    const int16_t m = vatorof(5), watcher = vatorof(6);
    ASSERT_GE(m, 0);
    int16_t rider = -1;
    // The crate is looked up by its picture in the sector's list, so the test does not depend on
    // the index the loader gives it.
    for (int16_t i = headspritesect[1]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == 20) rider = i;
    ASSERT_GE(rider, 0);

    EXPECT_EQ(DoVatorMatch(nullptr, 5), m);
    EXPECT_TRUE(TestVatorMatchActive(5));
    // 68 ticks of 60 units reach 4080, which is 16 short. A full 69th step would give 4140, so the
    // next tick also shows that the mover stops exactly on its target.
    gamesim::runticks(68);
    EXPECT_EQ(sector[1].floorz, 68 * 60);
    EXPECT_EQ(sprite[rider].z, 68 * 60);
    EXPECT_FALSE(active(watcher));
    gamesim::runticks(1);
    EXPECT_EQ(sector[1].floorz, 4096);
    EXPECT_EQ(sprite[rider].z, 4096);
    EXPECT_FALSE(active(m));
    EXPECT_FALSE(TestVatorMatchActive(5));
    EXPECT_EQ(User[m]->ZTarget, 0) << "the next run goes home";
    EXPECT_TRUE(active(watcher)) << "the arrival fired match 6";
}

TEST(Vator, ReversedByAMatchOnItsWayOutItOnlySlowsAndStillArrives)
{
    fixtures::MapBuilder b = rooms(1);
    addvator(b, 1, midx(0), 1024, 8192, {.lotag = 7, .kind = 1, .speed = 20, .accel = 1, .extra = MOVER_NOT_COUNTED});
    ASSERT_TRUE(gamesim::loadlevel(b));
    const int16_t m = vatorof(7);
    DoMatchEverything(nullptr, 7, -1);
    gamesim::runticks(5);
    // The rate is used first and then raised by three times the acceleration, so the five steps
    // run at 20, 23, 26, 29 and 32. They add up to 130, and three times that is 390.
    EXPECT_EQ(sector[1].floorz, 3 * (20 + 23 + 26 + 29 + 32));
    EXPECT_FALSE(TestVatorMatchActive(7)) << "0x800 never counts as running";
    DoMatchEverything(nullptr, 7, -1);
    EXPECT_EQ(User[m]->ZTarget, 8192) << "leaving its rest height the target stays";
    EXPECT_EQ(User[m]->VelRate, -1);
    // The cap keeps a stuck mover from hanging the test. About 7800 units remain, and at the
    // lowest rate of 1, which is 3 units a tick, they take some 2600 ticks, well below 5000.
    int ticks = 0;
    while (sector[1].floorz != 8192 && ticks < 5000) gamesim::runticks(1), ticks++;
    EXPECT_EQ(sector[1].floorz, 8192) << "the slowed mover arrives";
    // The rate must not fall below 1 while slowing, or the mover would stop or turn round before
    // 8192.
    EXPECT_GE(User[m]->jump_speed, 1);
    EXPECT_FALSE(active(m));
}

TEST(Vator, WaitAtTheFarEndThenReturnOrStay)
{
    for (int wait : {0, 1}) {
        SCOPED_TRACE(wait);
        fixtures::MapBuilder b = rooms(1);
        // Speed 64 moves 192 units a tick, so the 1152 units take exactly six ticks.
        addvator(b, 1, midx(0), 1024, 1152, {.kind = 0, .speed = 64, .wait = (int16_t)wait});
        ASSERT_TRUE(gamesim::loadlevel(b));
        const int16_t m = vatorof(0);
        EXPECT_EQ(DoVatorOperate(nullptr, 1), m);
        gamesim::runticks(6);
        EXPECT_EQ(sector[1].floorz, 1152);
        // The counter is loaded on arrival with 15 counts for each unit of wait; a wait of 0
        // leaves it at 0, and no return is due.
        EXPECT_EQ(User[m]->Tics, wait * 15);
        // With a wait of 1 the return starts on the fifth tick and takes six steps, so it is over
        // after ten. The other thirty show that a kind 0 mover then stays at home.
        gamesim::runticks(40);
        if (wait == 0) {
            EXPECT_EQ(sector[1].floorz, 1152) << "WaitTics 0 stays until operated again";
            EXPECT_EQ(DoVatorOperate(nullptr, 1), m);
            gamesim::runticks(6);
        }
        EXPECT_EQ(sector[1].floorz, 0);
        EXPECT_FALSE(MoverRunning(User[m]));
    }
}

TEST(Vator, UseKeyOnAWaitingMoverWithoutAMatchSendsItBackAtOnce)
{
    fixtures::MapBuilder b = rooms(1);
    // A wait of 20 is 300 counts, or about 100 ticks, so the mover cannot start back by itself
    // during this test.
    addvator(b, 1, midx(0), 1024, 1152, {.kind = 0, .speed = 64, .wait = 20});
    ASSERT_TRUE(gamesim::loadlevel(b));
    const int16_t m = vatorof(0);
    DoVatorOperate(nullptr, 1);
    gamesim::runticks(6);
    // Makes sure the mover is really waiting. Without this, a zero counter after the second use
    // would prove nothing.
    ASSERT_GT(User[m]->Tics, 0);
    DoVatorOperate(nullptr, 1);
    EXPECT_EQ(User[m]->Tics, 0);
    gamesim::runticks(1);
    // One tick after the wait is cut short, the floor has moved a full step back, from 1152 to
    // 960.
    EXPECT_EQ(sector[1].floorz, 1152 - 192);
}

TEST(Vator, KindsByShade)
{
    fixtures::MapBuilder b = rooms(3);
    addvator(b, 1, midx(0), 1024, 1152, {.lotag = 3, .kind = 1, .speed = 64});
    // This kind 2 mover starts on the first tick after loading, not on a call made by the test. A
    // runticks added further up would shift every height checked for sector 2 below.
    fixtures::MapSprite &a = addvator(b, 2, midx(1), 1024, 1152, {.kind = 2, .speed = 64, .wait = 1});
    a.clipdist = 1;  // the clip distance plays no part
    addvator(b, 3, midx(2), 1024, 1152, {.lotag = 4, .kind = 3, .speed = 64, .wait = 1});
    ASSERT_TRUE(gamesim::loadlevel(b));
    EXPECT_EQ(DoVatorOperate(nullptr, 1), -1) << "kind 1 ignores the use key";
    EXPECT_FALSE(active(vatorof(3)));
    DoVatorMatch(nullptr, 3);
    EXPECT_TRUE(active(vatorof(3)));

    // Kind 3 runs by itself once its match starts it; kind 2 from the start. A wait of 15 counts runs out on the
    // fifth tick, which already moves.
    EXPECT_FALSE(active(vatorof(4)));
    DoVatorMatch(nullptr, 4);
    gamesim::runticks(6);
    EXPECT_EQ(sector[3].floorz, 1152);
    EXPECT_TRUE(active(vatorof(4)));
    EXPECT_EQ(sector[2].floorz, 1152);
    gamesim::runticks(4);
    EXPECT_EQ(sector[2].floorz, 1152);
    gamesim::runticks(1);
    EXPECT_EQ(sector[2].floorz, 960);
    // From 960 five steps of 192 reach 0, and four more ticks pass in the wait. The tick after
    // them moves again and gives 192.
    gamesim::runticks(5 + 4);
    EXPECT_EQ(sector[2].floorz, 0);
    gamesim::runticks(1);
    EXPECT_EQ(sector[2].floorz, 192) << "an automatic mover goes on";
    EXPECT_TRUE(active(vatorof(0)));
}

TEST(Vator, FloorAndCeilingMoversSplitTheSectorsSprites)
{
    fixtures::MapBuilder b = rooms(1);
    // Both markers sit in sector 1: one lowers the floor from 0 to 1024, the other lifts the
    // ceiling from -16384 to -20480. Each needs its own match so the test can run them one at a
    // time.
    addvator(b, 1, midx(0), 1024, 1024, {.lotag = 8, .kind = 1, .speed = 64});
    addvator(b, 1, midx(0), 1200, -20480, {.lotag = 9, .kind = 1, .speed = 64, .ceiling = true});
    b.addsprite(1, midx(0) - 400, 600, 0, 20);       // stands on the floor
    // The middle of the sector is at -8192, so a sprite at -14000 belongs to the ceiling half.
    b.addsprite(1, midx(0) - 400, 900, -14000, 21);  // hangs in the upper half
    ASSERT_TRUE(gamesim::loadlevel(b));
    ASSERT_TRUE(SectUser[1] && (SectUser[1]->Flags & SECTFU_VATOR_BOTH));
    int16_t low = -1, high = -1;
    // The conditional picks which variable receives the index. For any other picture it picks i
    // itself, and the assignment changes nothing.
    for (int16_t i = headspritesect[1]; i >= 0; i = nextspritesect[i])
        (sprite[i].picnum == 20 ? low : sprite[i].picnum == 21 ? high : i) = i;
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    // Bit 0x2000 marks the sprites that ride with the floor. Where a sector has both movers it
    // must be set on one group only, or a sprite would be carried by the wrong one.
    EXPECT_TRUE(sprite[low].cstat & 0x2000);
    EXPECT_FALSE(sprite[high].cstat & 0x2000);

    DoVatorMatch(nullptr, 8);
    gamesim::runticks(10);
    EXPECT_EQ(sector[1].floorz, 1024);
    EXPECT_EQ(sprite[low].z, 1024);
    EXPECT_EQ(sprite[high].z, -14000);
    DoVatorMatch(nullptr, 9);
    // The ceiling has 4096 units to go at 192 a tick, which takes 22 ticks, so 40 leave it at
    // rest. The hanging sprite must rise by the same 4096.
    gamesim::runticks(40);
    EXPECT_EQ(sector[1].ceilingz, -20480);
    EXPECT_EQ(sprite[low].z, 1024);
    EXPECT_EQ(sprite[high].z, -14000 - 4096);
}

TEST(Vator, DescendingCeilingCrushesAnEnemyTallerThanTheGap)
{
    fixtures::MapBuilder b = rooms(1);
    // The gap starts at 16384 and shrinks by 300 a step, so it first falls below the enemy's 8192
    // on step 28, at 7984.
    addvator(b, 1, midx(0), 1024, -2048, {.lotag = 10, .kind = 1, .speed = 100, .ceiling = true});
    ASSERT_TRUE(gamesim::loadlevel(b));
    gamesim::settile(1400, 32, 32);  // 8192 high at y repeat 64
    const int16_t m = vatorof(10);
    const int16_t e = SpawnSprite(STAT_ENEMY, 1400, nullptr, 1, midx(0) + 200, 1024, 0, 0, 0);
    ASSERT_GE(e, 0);
    sprite[e].picnum = 1400;
    sprite[e].yrepeat = 64;
    // Started directly, without a match, and stepped through DoVator below, so the gap can be
    // looked at after each single move.
    SetVatorActive(m);
    int steps = 0;
    // The whole run of 14336 units takes 48 steps, so 100 steps are enough for the mover to finish
    // even if nothing dies.
    while (live(e) && steps < 100) {
        DoVator(m), steps++;
        // A live enemy may be overlapped by less than one step. At step 28 the gap of 7984 still
        // passes the limit of 7892; at step 29 it is 7684, and the enemy has to be gone.
        if (live(e)) { EXPECT_GE(sector[1].floorz - sector[1].ceilingz, 8192 - 300); }
    }
    EXPECT_FALSE(live(e));
    EXPECT_LT(sector[1].floorz - sector[1].ceilingz, 8192);
}

// A door shut at rest (ceiling on the floor) that opens to 16384 and shuts after a wait; with 0x100 a blocker on
// its way down sends it up again.
TEST(Vator, ReturningDoorReversesOnABlockerOrAPlayerBelow)
{
    enum { NOBODY, BLOCKER, PLAYER };
    for (int who : {NOBODY, BLOCKER, PLAYER}) {
        SCOPED_TRACE(who);
        fixtures::MapBuilder b = rooms(1);
        // The ceiling is moved down to the floor before loading, so shut becomes the rest height
        // of this mover and open its far end.
        b.sector(1).ceilingz = 0;
        addvator(b, 1, midx(0), 1024, -16384,
                 {.lotag = 11, .kind = 1, .speed = 256, .wait = 1, .extra = MOVER_REVERSE_BLOCKED, .ceiling = true});
        ASSERT_TRUE(gamesim::loadlevel(b));
        const int16_t m = vatorof(11);
        DoVatorMatch(nullptr, 11);
        // At speed 256 the door moves 768 a tick, so the 16384 units to open take 22 ticks.
        gamesim::runticks(22 + 5 + 2);  // open, wait, two steps back down
        // A target of 0 with the ceiling still above the floor means the door is closing but not
        // yet shut. The blocker cases need it in this state.
        ASSERT_EQ(User[m]->ZTarget, 0);
        ASSERT_LT(sector[1].ceilingz, 0);
        if (who == BLOCKER) {
            const int16_t s = SpawnSprite(STAT_DEFAULT, 0, nullptr, 1, midx(0), 1024, 0, 0, 0);
            // The blocker gets both the blocking bit in cstat and the special value in extra,
            // which set it apart from ordinary scenery.
            sprite[s].cstat = 1;
            sprite[s].extra = MOVER_BLOCKER_EXTRA;
        }
        // No body is placed for the player. Pointing LoSector at the sector is enough to make the
        // door treat him as standing below.
        if (who == PLAYER) Player[0].LoSector = &sector[1];
        gamesim::runticks(1);
        if (who == NOBODY) {
            gamesim::runticks(40);
            EXPECT_EQ(sector[1].ceilingz, 0) << "shuts through whatever is below";
            continue;
        }
        EXPECT_EQ(User[m]->ZTarget, -16384) << "sent open again";
        // The flag is left on the marker by a blocking sprite but not by a player, although both
        // send the door back.
        EXPECT_EQ((sprite[m].extra & MOVER_WAS_BLOCKED) != 0, who == BLOCKER);
        // Takes the player out from under the door. Player is global, so the pointer would
        // otherwise also outlive this test.
        Player[0].LoSector = nullptr;
        for (int t = 0; t < 6 && sector[1].ceilingz != -16384; t++) gamesim::runticks(1);
        EXPECT_EQ(sector[1].ceilingz, -16384) << "back open";
    }
}

TEST(Vator, UseKeyRefusalsSinglePlayAndKeyLock)
{
    fixtures::MapBuilder b = rooms(2);
    addvator(b, 1, midx(0), 1024, 1024, {.extra = MOVER_SINGLE_PLAY | MOVER_SINGLE_PLAY_MSG});
    addvator(b, 2, midx(1), 1024, 1024, {});
    ASSERT_TRUE(gamesim::loadlevel(b));
    PlayerRec *pp = &Player[0];
    // The game type is a global, so it is set just for the refusal and put back before the lock is
    // tested.
    gNet.GameType = MULTI_GAME_COMMBAT;
    EXPECT_EQ(DoVatorOperate(pp, 1), -1);
    EXPECT_FALSE(MoverRunning(User[vatorof(0)]));
    gNet.GameType = MULTI_GAME_NONE;

    SectUserRec *su = GetSectUser(2);
    // The lock belongs to the sector's user record, not to the mover. Number is the key counted
    // from 1, so 3 stands for HasKey[2], and 0 means unlocked.
    su->Special = SECT_LOCK_DOOR;
    su->Number = 3;
    // Searched through sector 2's own sprites, because both movers on this map have lotag 0.
    int16_t second = -1;
    for (int16_t i = headspritesect[2]; i >= 0; i = nextspritesect[i])
        if (sprite[i].statnum == STAT_VATOR) second = i;
    // The two refusals answer differently: a locked door gives 0, while a mover that may not be
    // used in this game type gives -1. Neither starts the mover.
    EXPECT_EQ(DoVatorOperate(pp, 2), 0) << "locked";
    EXPECT_FALSE(MoverRunning(User[second]));
    EXPECT_EQ(DoVatorOperate(nullptr, 2), second) << "no player, no lock";
}

// ---------------------------------------------------------------------------------------------------------------
// Switches and operable sprites

TEST(Switch, AnimateSwitchTargets)
{
    fixtures::MapBuilder b = rooms(0);
    b.addsprite(0, 1000, 1000, 0, SWITCH_OFF);
    b.addsprite(0, 1100, 1000, 0, 2471);
    b.addsprite(0, 1200, 1000, 0, 555);  // no switch
    ASSERT_TRUE(gamesim::loadlevel(b));
    // A target of 999 asks for the state without changing it, 0 and 1 force off and on, and -1
    // toggles. The result is the state after the call, with 0 for a picture that is no switch.
    struct Case {
        int16_t sprite, pic, target, result, after;
    };
    const Case cases[] = {
        {0, SWITCH_OFF, 999, 0, SWITCH_OFF},
        {0, SWITCH_OFF, 0, 0, SWITCH_OFF},
        {0, SWITCH_OFF, 1, 1, SWITCH_ON},
        {0, SWITCH_OFF, -1, 1, SWITCH_ON},
        {0, SWITCH_ON, 999, 1, SWITCH_ON},
        {0, SWITCH_ON, 1, 1, SWITCH_ON},
        {0, SWITCH_ON, 0, 0, SWITCH_OFF},
        {0, SWITCH_ON, -1, 0, SWITCH_OFF},
        {1, 2471, -1, 0, 2470},
        {2, 555, -1, 0, 555},
        {2, 555, 999, 0, 555},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pic) + " target " + std::to_string(c.target));
        // Each row sets the picture it starts from, so the rows do not depend on one another's
        // results.
        sprite[c.sprite].picnum = c.pic;
        EXPECT_EQ(AnimateSwitch(c.sprite, c.target), c.result);
        EXPECT_EQ(sprite[c.sprite].picnum, c.after);
    }
}

// Each operable lotag on a switch, by an actor: the answer, whether its tags are cleared, whether its match (a
// vertical mover of match 40) starts.
TEST(Switch, OperateSpriteTable)
{
    // The answer and the effect are separate columns because they can disagree: 215 fires its
    // match and clears its tags yet answers 0, while 209 clears its tags and answers 1 without
    // starting the mover.
    struct Case {
        int16_t lotag, hitag, pic;
        int result;
        bool cleared, fired;
        int16_t pic_after;
    };
    const Case cases[] = {
        {211, 40, SWITCH_OFF, 1, false, true, SWITCH_ON},
        {212, 40, SWITCH_OFF, 1, true, true, SWITCH_ON},
        {215, 40, SWITCH_OFF, 0, true, true, SWITCH_ON},
        {206, 40, SWITCH_OFF, 1, false, true, SWITCH_ON},
        {209, 40, SWITCH_OFF, 1, true, false, SWITCH_ON},
        {208, 40, SWITCH_ON, 1, false, false, SWITCH_OFF},
        {210, 40, SWITCH_OFF, 1, false, false, SWITCH_ON},
        {29, 3, 1846, 1, false, false, 1846},
        // The started mover sets the switches of its match on.
        {304, 2, SWITCH_OFF, 1, false, false, SWITCH_ON},
        {4590, 0, 4590, 1, false, false, 4590},
        {17, 40, SWITCH_OFF, 0, false, false, SWITCH_OFF},
        {211, 40, MARKER, 0, false, false, MARKER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("lotag " + std::to_string(c.lotag) + " pic " + std::to_string(c.pic));
        // A new map for each row, since an operation can clear the tags, change the picture and
        // start the mover.
        fixtures::MapBuilder b = rooms(1);
        addvator(b, 1, midx(0), 1024, 1024, {.lotag = 40, .kind = 1});
        fixtures::MapSprite &sw = b.addsprite(0, 2000, 2000, 0, c.pic);
        sw.lotag = c.lotag;
        sw.hitag = c.hitag;
        ASSERT_TRUE(gamesim::loadlevel(b));
        int16_t s = -1;
        for (int16_t i = headspritesect[0]; i >= 0; i = nextspritesect[i])
            if (sprite[i].x == 2000) s = i;
        ASSERT_GE(s, 0);
        // Other tests leave this pointing at a player. It is cleared so that the operation really
        // comes from an actor.
        GlobPlayerP = nullptr;
        EXPECT_EQ(OperateSprite(s, false), c.result);
        EXPECT_EQ(sprite[s].lotag == 0 && sprite[s].hitag == 0, c.cleared);
        EXPECT_EQ(active(vatorof(40)), c.fired);
        EXPECT_EQ(sprite[s].picnum, c.pic_after);
    }
}

TEST(Switch, ExitSwitchGratingKeyLockAndPrediction)
{
    fixtures::MapBuilder b = rooms(1);
    fixtures::MapSprite &ex = b.addsprite(0, 2000, 2000, 0, SWITCH_OFF);
    ex.lotag = 116;
    ex.hitag = 0;
    fixtures::MapSprite &gr = b.addsprite(0, 2200, 2000, 0, 20);
    gr.lotag = 200;
    gr.hitag = 9;
    fixtures::MapSprite &lock = b.addsprite(0, 2400, 2000, 0, 1846);
    lock.lotag = 29;
    lock.hitag = 2;
    ASSERT_TRUE(gamesim::loadlevel(b));
    int16_t exs = -1, grs = -1, locks = -1;
    for (int16_t i = headspritesect[0]; i >= 0; i = nextspritesect[i])
        (sprite[i].x == 2000 ? exs : sprite[i].x == 2200 ? grs : sprite[i].x == 2400 ? locks : i) = i;
    GlobPlayerP = nullptr;

    // While predicting, the switch must answer 0 and leave the level running, since predicted
    // input is replayed and must not end the level.
    Prediction = 1;
    EXPECT_EQ(OperateSprite(exs, false), 0);
    Prediction = 0;
    EXPECT_EQ(ExitLevel, 0);

    Level = 4;
    // With hitag 0 the exit leads to the next level, here from 4 to 5. A hitag above 0 would name
    // the level itself.
    EXPECT_EQ(OperateSprite(exs, false), 1);
    EXPECT_EQ(Level, 5);
    EXPECT_EQ(ExitLevel, 1);
    EXPECT_EQ(FinishedLevel, 1);
    EXPECT_EQ(sprite[exs].picnum, SWITCH_ON);
    // These flags are global, and a level end left pending would reach the code that runs after
    // this.
    ExitLevel = FinishedLevel = 0;

    // Operating the grating does not finish the job. It moves the sprite to another status list
    // and hands it to DoGrating, which works on it in later ticks.
    EXPECT_EQ(OperateSprite(grs, false), 1);
    EXPECT_EQ(sprite[grs].statnum, STAT_NO_STATE);
    EXPECT_EQ(sprite[grs].lotag, 0);
    EXPECT_EQ(sprite[grs].hitag, 4);
    ASSERT_NE(User[grs], nullptr);
    EXPECT_EQ(User[grs]->ActorActionFunc, DoGrating);

    // The key lock opens the doors locked with its key only for a player holding it.
    SectUserRec *su = GetSectUser(1);
    su->Special = SECT_LOCK_DOOR;
    su->Number = 2;
    PlayerRec *pp = &Player[0];
    std::memset(pp->HasKey, 0, sizeof(pp->HasKey));
    GlobPlayerP = pp;
    // The answer is 1 with or without the key, so the caller cannot tell from it whether anything
    // was unlocked. Number shows that: it stays 2 without the key and becomes 0 with it.
    EXPECT_EQ(OperateSprite(locks, true), 1);
    EXPECT_EQ(su->Number, 2);
    // Key numbers count from 1 and the array from 0, so the lock with hitag 2 looks at entry 1.
    pp->HasKey[1] = 1;
    EXPECT_EQ(OperateSprite(locks, true), 1);
    EXPECT_EQ(su->Number, 0);
    GlobPlayerP = nullptr;
}

// Three 213 switches of match 50 wanting on, off, on, and a 214 trigger of the group.
TEST(Switch, CombinationGroupFiresWhenTheLastSwitchFallsIntoPlace)
{
    // Runs the puzzle in both orders. Used too early, the trigger is spent and the last switch
    // must start the mover; otherwise the trigger is used after the group is complete.
    for (bool trigger_first : {false, true}) {
        SCOPED_TRACE(trigger_first);
        fixtures::MapBuilder b = rooms(1);
        addvator(b, 1, midx(0), 1024, 1024, {.lotag = 50, .kind = 1, .speed = 1});
        const uint8_t want[3] = {1, 0, 1};
        for (int k = 0; k < 3; k++) {
            fixtures::MapSprite &sw = b.addsprite(0, 2000 + 200 * k, 2000, 0, SWITCH_OFF);
            sw.lotag = 213;
            sw.hitag = 50;
            // The clipdist of a 213 switch holds the state the group wants it in, 1 for on and 0
            // for off.
            sw.clipdist = want[k];
        }
        fixtures::MapSprite &tr = b.addsprite(0, 3000, 2000, 0, 553);
        tr.lotag = 214;
        tr.hitag = 50;
        ASSERT_TRUE(gamesim::loadlevel(b));
        int16_t sw[3] = {-1, -1, -1}, trig = -1;
        for (int16_t i = headspritesect[0]; i >= 0; i = nextspritesect[i]) {
            // The trigger has to be picked out by its position first; the switches then give their
            // place in the row by their x, so 2400 becomes index 2.
            if (sprite[i].x == 3000) trig = i;
            else if (sprite[i].picnum == SWITCH_OFF) sw[(sprite[i].x - 2000) / 200] = i;
        }
        GlobPlayerP = nullptr;
        const int16_t m = vatorof(50);
        // With all three off, the middle one is already right and the two outer ones are wrong, so
        // the group is not complete.
        EXPECT_EQ(ComboSwitchTest(213, 50), 0);
        if (trigger_first) {
            EXPECT_EQ(OperateSprite(trig, false), 1);
            EXPECT_FALSE(active(m));
            EXPECT_EQ(sprite[trig].lotag, 0) << "spent";
        }
        // The states now go on-off-off, on-on-off, on-on-on and finally on-off-on. Three on is not
        // enough, because the middle switch must be off.
        OperateSprite(sw[0], false);
        EXPECT_FALSE(active(m));
        OperateSprite(sw[1], false);  // on: the group is off again
        OperateSprite(sw[2], false);
        EXPECT_FALSE(active(m));
        OperateSprite(sw[1], false);  // back off: complete
        EXPECT_EQ(ComboSwitchTest(213, 50), 1);
        EXPECT_TRUE(active(m));
        if (!trigger_first) {
            // The last switch has already started the mover. Its active flag is cleared by hand so
            // that the trigger's own effect can be seen.
            User[m]->Flags &= ~U_ACTIVE;
            EXPECT_EQ(OperateSprite(trig, false), 1);
            EXPECT_TRUE(active(m)) << "the trigger of a complete group fires";
        }
    }
}

TEST(Switch, ShootableSwitchesAndActorsAtMoverSectors)
{
    fixtures::MapBuilder b = rooms(2);
    addvator(b, 1, midx(0), 1024, 1024, {.lotag = 60, .kind = 1, .speed = 1});
    addvator(b, 2, midx(1), 1024, 1024, {.extra = MOVER_NO_ACTOR});
    fixtures::MapSprite &a = b.addsprite(0, 2000, 2000, 0, 558);
    a.lotag = 211;
    a.hitag = 60;
    // Bits 0x1 and 0x100 make the sprite block movement and stop shots. The switch must lose both
    // once it has been shot, so that it cannot be shot again.
    a.cstat = 0x111;
    fixtures::MapSprite &c = b.addsprite(0, 2200, 2000, 0, 577);
    c.lotag = 17;
    ASSERT_TRUE(gamesim::loadlevel(b));
    int16_t sa = -1, sc = -1;
    for (int16_t i = headspritesect[0]; i >= 0; i = nextspritesect[i])
        (sprite[i].x == 2000 ? sa : sprite[i].x == 2200 ? sc : i) = i;
    GlobPlayerP = nullptr;
    ShootableSwitch(sa);
    EXPECT_EQ(sprite[sa].picnum, 560);
    EXPECT_EQ(sprite[sa].cstat & 0x101, 0);
    EXPECT_TRUE(active(vatorof(60)));
    // Lotag 17 is no operation, yet the picture still changes from 577 to 578: being shot alters
    // the switch whether or not it has something to fire.
    ShootableSwitch(sc);
    EXPECT_EQ(sprite[sc].picnum, 578);

    // An actor may not start a mover marked 0x10; a player may.
    EXPECT_EQ(OperateSector(2, false), 0);
    EXPECT_FALSE(MoverRunning(User[vatorof(0)]));
    // The second argument, which says whether a player asks, is all that differs from the call
    // that was refused.
    EXPECT_EQ(OperateSector(2, true), 1);
    EXPECT_TRUE(active(vatorof(0)));
    // Sector 0 holds no mover, so even a player gets 0.
    EXPECT_EQ(OperateSector(0, true), 0) << "no mover sector";
}

// ---------------------------------------------------------------------------------------------------------------
// The use key

struct Walker {
    PlayerRec *pp;
    // Loads the map and puts one initialised player into it. The order matters: the player chain
    // is set before the calls that initialise the players, and the body can be placed only once
    // its sprite exists.
    explicit Walker(const fixtures::MapBuilder &b)
    {
        gNet = NetRulesRec{};
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // load is recorded here and does not stop the test.
        EXPECT_TRUE(gamesim::loadlevel(b));
        resetplayers();
        NewGame = 1;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
        pp = &Player[0];
        GlobPlayerP = pp;
        pp->LastSector = pp->Sector;
        sprite[pp->PlayerSprite].z = sector[pp->Sector].floorz;  // the body stands on the floor
        // With bit 0x80 Build centres the picture on z. It is cleared so that z is the height of
        // the feet.
        sprite[pp->PlayerSprite].cstat &= ~0x80;
    }
    // Each call stands for one tick of player input with the use key up or down. The key has to be
    // seen up before it can act, which is why the tests call press(false) before the first
    // press(true).
    void press(bool down)
    {
        pp->Input.bits = down ? SK_OPERATE : 0;
        PlayerOperateEnv(pp);
    }
};

// Also checks for a switch picture, so another sprite at the same spot is not taken for the
// switch. Gives -1 when there is none, which the callers assert against.
int16_t switchat(int32_t x, int32_t y)
{
    for (int16_t i = 0; i < MAXSPRITES; i++)
        if (live(i) && sprite[i].x == x && sprite[i].y == y && SwitchPicture(sprite[i].picnum)) return i;
    return -1;
}

// A switch beyond a shut door: the player in front of the door cannot work it (he cannot see it), a shot can; once
// the door is open the player can too.
TEST(Switch, ASwitchBehindAShutDoorAnswersAShotButNotThePlayer)
{
    fixtures::MapBuilder b;
    // The corners at y 3072 and 5120 give the room a wall exactly as long as the door's side, so
    // joinportals can match them. The far room has the same pair, which makes the two portals
    // expected below.
    const int room = b.addsector({{0, 0}, {8192, 0}, {8192, 3072}, {8192, 5120}, {8192, 8192}, {0, 8192}}, 0, -32768);
    const int door = b.addrect(8192, 3072, 8448, 5120, 0, 0);  // shut: its ceiling on its floor
    b.addsector({{8448, 0}, {12288, 0}, {12288, 8192}, {8448, 8192}, {8448, 5120}, {8448, 3072}}, 0, -32768);
    // The mover lies away from the rooms and can be reached only through match 40, so its start
    // proves that the switch was worked.
    const int lift = b.addrect(0, 12288, 2048, 14336, 0, -16384);  // apart, the switch's mover
    ASSERT_EQ(b.joinportals(), 2);
    addvator(b, lift, 1024, 13312, 1024, {.lotag = 40, .kind = 1});
    fixtures::MapSprite &sw = b.addsprite(2, 8704, 4096, -8192, SWITCH_OFF);
    sw.lotag = 211;
    sw.hitag = 40;
    sw.cstat = 0x10;  // on the wall
    b.setstart(7700, 4096, -EYE, 0, (int16_t)room);
    Walker w(b);
    const int16_t s = switchat(8704, 4096);
    ASSERT_GE(s, 0);

    EXPECT_EQ(OperateSprite(s, true), 0) << "the player cannot see it";
    EXPECT_EQ(sprite[s].picnum, SWITCH_OFF);
    EXPECT_FALSE(active(vatorof(40)));

    GlobPlayerP = nullptr;
    EXPECT_EQ(OperateSprite(s, false), 1) << "a shot needs no sight";
    EXPECT_EQ(sprite[s].picnum, SWITCH_ON);
    EXPECT_TRUE(active(vatorof(40)));

    // The ceiling is raised by hand, so the line of sight is the one thing that changes for the
    // player.
    sector[door].ceilingz = -16384;
    GlobPlayerP = w.pp;
    EXPECT_EQ(OperateSprite(s, true), 1) << "through the open door he sees it";
    // The shot had turned the switch on, so the player's use toggles it back off.
    EXPECT_EQ(sprite[s].picnum, SWITCH_OFF);
}

TEST(UseKey, HeldKeyTogglesOnceAndAgainAfterARelease)
{
    fixtures::MapBuilder b = rooms(1);
    fixtures::MapSprite &sw = b.addsprite(0, 4096, 4096 + 1000, -EYE + 2048, SWITCH_OFF);
    // In the operation table lotag 210 toggles its picture, keeps its tags and starts no mover, so
    // the same switch can be worked again and again.
    sw.lotag = 210;
    sw.hitag = 3;
    gamesim::settile(SWITCH_OFF, 32, 32);
    gamesim::settile(SWITCH_ON, 32, 32);
    Walker w(b);
    const int16_t s = switchat(4096, 4096 + 1000);
    ASSERT_GE(s, 0);
    w.press(false);
    w.press(true);
    EXPECT_EQ(sprite[s].picnum, SWITCH_ON);
    // Acting on the key clears its latch, and a release sets it again. That is what makes one
    // press count once.
    EXPECT_FALSE(w.pp->KeyLatch & SK_OPERATE);
    w.press(true);
    w.press(true);
    EXPECT_EQ(sprite[s].picnum, SWITCH_ON) << "still held";
    w.press(false);
    w.press(true);
    EXPECT_EQ(sprite[s].picnum, SWITCH_OFF);
}

TEST(UseKey, RangeAndTheThreeHeights)
{
    struct Case {
        int32_t dist, z;
        bool operated;
    };
    // At eye height 1900 away the switch is found but out of reach; 1700 away at knee height one of the body
    // heights finds it.
    const Case cases[] = {{1900, -EYE + 2048, false}, {1700, -EYE + 2048, true}, {1700, 0, true}, {2100, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dist) + " at " + std::to_string(c.z));
        fixtures::MapBuilder b = rooms(0);
        fixtures::MapSprite &sw = b.addsprite(0, 4096, 4096 + c.dist, c.z, SWITCH_OFF);
        sw.lotag = 210;
        sw.hitag = 3;
        // A switch with its foot at -12800 spans up to -16896 and so covers the eye at -14848,
        // while one on the floor ends at -4096, far below it.
        gamesim::settile(SWITCH_OFF, 16, 16);  // 4096 high: at the floor it does not reach the eye
        Walker w(b);
        const int16_t s = switchat(4096, 4096 + c.dist);
        ASSERT_GE(s, 0);
        w.press(false);
        w.press(true);
        EXPECT_EQ(sprite[s].picnum == SWITCH_ON, c.operated);
    }
}

TEST(UseKey, HurtingFloorEvery41Ticks)
{
    // The three flags are the conditions that decide whether a damaging sector hurts; hurt is the
    // outcome expected from them.
    struct Case {
        const char *what;
        bool any_height, in_air, diving;
        bool hurt;
    };
    const Case cases[] = {
        {"standing on lava", false, false, false, true},
        {"jumping over lava", false, true, false, false},
        {"jumping over a floor that hurts at any height", true, true, false, true},
        {"diving", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b = rooms(0);
        Walker w(b);
        SectUserRec *su = GetSectUser(0);
        su->Damage = 40;
        if (c.any_height) su->Flags |= SECTFU_DAMAGE;
        if (c.diving) w.pp->Flags |= P_DIVING;
        spriterec &body = sprite[w.pp->PlayerSprite];
        UserRec *u = User[w.pp->PlayerSprite];
        u->Health = 100;
        // The first call hurts at once, taking 100 to 60. The next damage comes 41 calls later, on
        // call 42, and leaves 20, so a spacing one tick too short or too long fails.
        for (int tick = 1; tick <= 42; tick++) {
            // The body is put back before each call, so its distance from the floor is the same on
            // all 42.
            body.cstat &= ~0x80;
            body.z = c.in_air ? -4096 : 0;
            w.press(false);
            const int expect = !c.hurt ? 100 : tick < 42 ? 60 : 20;
            ASSERT_EQ(u->Health, expect) << "tick " << tick;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

TEST(OperableLevelCheck, RefusesIndicesOutOfRange)
{
    // A lock and a door hold the key in swapped fields: the lock has lotag 29 and the key in
    // hitag, the door has hitag 29 and the key in lotag. The rows stand on both sides of each
    // limit.
    struct Case {
        const char *what;
        int16_t pic, lotag, hitag, shade;
        const char *msg;  // empty: accepted
    };
    const Case cases[] = {
        {"key lock 9", 1846, 29, 9, 0, "key lock hitag 9 names no key (1..8)"},
        {"key lock 0", 1846, 29, 0, 0, "key lock hitag 0"},
        {"key lock 8", 1846, 29, 8, 0, ""},
        {"locked door key 9", MARKER, 9, 29, 0, "locked door needs key 9"},
        {"locked door key -1", MARKER, -1, 29, 0, "locked door needs key -1"},
        {"locked door key 8", MARKER, 8, 29, 0, ""},
        {"exit switch 30", SWITCH_OFF, 116, 30, 0, "exit switch hitag 30 names no level (0..29)"},
        {"exit switch 29", SWITCH_OFF, 116, 29, 0, ""},
        {"turner 20", SWITCH_OFF, 304, 20, 0, "sector object turner hitag 20 names no sector object (0..19)"},
        {"turner -1", SWITCH_OFF, 304, -1, 0, "hitag -1 names no sector object"},
        {"hint sound 626", 20, 626, 900, 0, "hint names sound 626 (the sound table holds 0..625)"},
        {"hint sound 625", 20, 625, 900, 0, ""},
        {"mover kind 4", MARKER, 0, SECT_VATOR, 4, "vertical mover kind (shade) 4 is none of 0..3"},
        {"mover kind -1", MARKER, 0, SECT_VATOR, -1, "kind (shade) -1"},
        {"mover kind 3", MARKER, 0, SECT_VATOR, 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b = rooms(1);
        // The position lies inside sector 1 and comes back in the message prefix checked below, so
        // the two must be changed together.
        fixtures::MapSprite &s = b.addsprite(1, 9000, 1000, 0, c.pic);
        s.lotag = c.lotag;
        s.hitag = c.hitag;
        s.shade = (int8_t)c.shade;
        // Only the map is loaded, without starting the level, so the check can be called on values
        // that are out of range.
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        char msg[256] = "unset";
        const bool ok = CheckLevelValues("t.map", msg, sizeof(msg));
        EXPECT_EQ(ok, c.msg[0] == 0) << msg;
        if (c.msg[0]) {
            // The text may appear anywhere in the message, so a row can quote just the part that
            // matters to it.
            EXPECT_NE(std::string(msg).find(c.msg), std::string::npos) << msg;
            // An rfind limited to position 0 succeeds only when the message starts with this text.
            EXPECT_EQ(std::string(msg).rfind("Map t.map: sprite 0 (x 9000, y 1000): ", 0), 0u) << msg;
        }
    }
    // Hints on sectors and walls too.
    fixtures::MapBuilder b = rooms(1);
    // Hitag 900 marks a hint and lotag names its sound. The sector uses 700, above the last sound
    // 625, and the wall uses -5, so both ends of the range are covered.
    b.sector(1).hitag = 900;
    b.sector(1).lotag = 700;
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    char msg[256];
    EXPECT_FALSE(CheckLevelValues("t.map", msg, sizeof(msg)));
    EXPECT_NE(std::string(msg).find("sector 1 "), std::string::npos) << msg;
    fixtures::MapBuilder b2 = rooms(1);
    b2.wall(2).hitag = 900;
    b2.wall(2).lotag = -5;
    ASSERT_EQ(fixtures::loadintoworld(b2).result, 0);
    EXPECT_FALSE(CheckLevelValues("t.map", msg, sizeof(msg)));
    EXPECT_NE(std::string(msg).find("wall 2 "), std::string::npos) << msg;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The sample data set's doors level

namespace doors {

// The player stands at (x, y) facing ang, the body on the floor, and presses the use key once.
void useat(Walker &w, int32_t x, int32_t y, int16_t ang)
{
    // Position is kept in the player record and again in the body sprite, and both are moved so
    // that reach and floor tests agree. The closing release leaves the key ready for the next
    // call. No game tick runs in here.
    PlayerRec *pp = w.pp;
    pp->PosX = x, pp->PosY = y, pp->Ang = ang;
    pp->Sector = fixtures::DOORS_HALL;
    pp->PosZ = sector[pp->Sector].floorz - EYE;
    pp->LastSector = pp->Sector;
    sprite[pp->PlayerSprite].x = x, sprite[pp->PlayerSprite].y = y;
    sprite[pp->PlayerSprite].z = sector[pp->Sector].floorz;
    w.press(false);
    w.press(true);
    w.press(false);
}

}  // namespace doors

TEST(DoorsLevel, PassesTheLevelCheckAndItsMechanismsWork)
{
    const fixtures::MapBuilder b = fixtures::doorsmap();
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    char msg[256];
    EXPECT_TRUE(CheckLevelValues("doors.map", msg, sizeof(msg))) << msg;

    // The use key finds a switch by its picture's size, so the pictures used on this map get one
    // before the player arrives.
    for (int pic : {551, 553, 2470, 1846}) gamesim::settile(pic, 32, 48);
    Walker w(b);
    using namespace fixtures;

    // The use-key door opens from the hall and shuts after its wait.
    doors::useat(w, 7400, 1536, 0);
    EXPECT_TRUE(MoverRunning(User[vatorof(0)])) << "the use door started";
    gamesim::runticks(43);
    EXPECT_EQ(sector[DOORS_USE_DOOR].ceilingz, -16384);
    // 40 ticks cover the wait at the open end and 43 the way back, which is as long as the way up.
    gamesim::runticks(40 + 43);
    EXPECT_EQ(sector[DOORS_USE_DOOR].ceilingz, 0);

    // The red-key door answers only once its lock was used with the red key.
    doors::useat(w, 7400, 6656, 0);
    // Five ticks are too few for a full run but enough to show whether the door has begun to move.
    gamesim::runticks(5);
    EXPECT_EQ(sector[DOORS_LOCKED_DOOR].ceilingz, 0);
    // Entry 0 is key number 1. Holding it does not open the door; the lock has to be used first,
    // which sets the sector's Number to 0.
    w.pp->HasKey[0] = 1;
    doors::useat(w, 7400, 5888, 0);
    EXPECT_EQ(SectUser[DOORS_LOCKED_DOOR]->Number, 0);
    doors::useat(w, 7400, 6656, 0);
    gamesim::runticks(5);
    EXPECT_LT(sector[DOORS_LOCKED_DOOR].ceilingz, 0);

    // The wall switch calls the lift up to the landing.
    doors::useat(w, 1800, 1200, 1536);
    // The landing is above the hall, so the lift's floor ends at a negative z.
    gamesim::runticks(43);
    EXPECT_EQ(sector[DOORS_LIFT].floorz, -8192);

    // The gate: the first and the third switch on (the middle stays off) open it.
    for (int32_t x : {1536, 2560}) doors::useat(w, x, 7000, 512);
    gamesim::runticks(43);
    EXPECT_EQ(sector[DOORS_GATE].ceilingz, -16384);

    // The automatic lift and the crusher run by themselves.
    EXPECT_NE(sector[DOORS_AUTO_LIFT].floorz, 0);
    EXPECT_NE(sector[DOORS_PIT].ceilingz, -16384);
}
