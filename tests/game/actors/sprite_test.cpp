// Game sprite records: the state step, removal and its links, and the per-tick dispatch by status list.
#include "gamesim.h"

#include "build.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "player.h"
#include "sector.h"
#include "sprite.h"
#include "track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives sprite records through their life: spawning, stepping through state tables, being visited
// by status list each tick, and removal. The small animators append their names to one shared
// list, so a test can compare which ran and in what order; the fixture clears that list and loads
// a fresh single-room level before each test. State entries hold a picture, a duration with flags,
// an animator and the next state, and optionally a group to jump to. StateControl is called
// directly for the step rules, while the dispatch tests run whole ticks and read the effect from
// Tics, which grows by 6 a step.
std::vector<std::string> calls;
// Animators get only their own sprite's number, so the one to remove is passed through this
// global.
int16_t victim = -1;  // the sprite an animator removes

int aA(int16_t) { return calls.push_back("A"), 0; }
int aB(int16_t) { return calls.push_back("B"), 0; }
int aQ1(int16_t) { return calls.push_back("Q1"), 0; }
int aQ2(int16_t) { return calls.push_back("Q2"), 0; }
int aC(int16_t) { return calls.push_back("C"), 0; }
int aD(int16_t) { return calls.push_back("D"), 0; }
int aSkipped(int16_t) { return calls.push_back("skipped"), 0; }
int aLoop(int16_t) { return calls.push_back("loop"), 0; }

// Declared ahead of their definitions because the animators below switch to these tables, while
// other tables in turn name those animators.
extern const StateRec s_C[], s_Q[], s_Target[];
extern const StateGroup sg_Target;

int aToC(int16_t s) { return calls.push_back("toC"), ChangeState(s, s_C), 0; }
int aToQ(int16_t s) { return calls.push_back("toQ"), ChangeState(s, s_Q), 0; }
// Removes its own sprite but answers 0: the step must still stop.
int aKillSelf(int16_t s) { return calls.push_back("kill"), KillSprite(s), 0; }

// Two timed states with two quick ones between them; the quick ones take no time, so their
// animators run in the pass that leaves the first state.
const StateRec s_Chain[] = {
    {110, 10, aA, &s_Chain[1]},
    {111, SF_QUICK_CALL, aQ1, &s_Chain[2]},
    {112, SF_QUICK_CALL, aQ2, &s_Chain[3]},
    {113, 10, aB, &s_Chain[0]},
};
// The third entry is where the chain would go if the step ignored the change made by aToC; its
// animator must never show up in the list.
const StateRec s_Change[] = {
    {120, 10, nullptr, &s_Change[1]},
    {121, SF_QUICK_CALL, aToC, &s_Change[2]},
    {122, 10, aSkipped, &s_Change[0]},
};
const StateRec s_C[] = {{130, 50, aC, &s_C[0]}};
const StateRec s_ChangeQ[] = {
    {125, 10, nullptr, &s_ChangeQ[1]},
    {126, SF_QUICK_CALL, aToQ, &s_ChangeQ[0]},
};
// The first entry is quick and its animator must stay silent: when a sprite is changed to it in
// the middle of a chain, the step goes straight on to the second.
const StateRec s_Q[] = {
    {140, SF_QUICK_CALL, aSkipped, &s_Q[1]},
    {141, 50, aD, &s_Q[1]},
};
// The second entry is no state to stand in: it has no picture, duration or next state, only the
// group to enter.
const StateRec s_Jump[] = {
    {150, 10, nullptr, &s_Jump[1]},
    {0, 0, nullptr, nullptr, &sg_Target},
};
const StateRec s_Target[] = {{160, 50, aC, &s_Target[0]}};
const StateGroup sg_Target = {{s_Target}};
const StateRec s_Adj[] = {
    {170, 10 | SF_TIC_ADJUST, nullptr, &s_Adj[1]},
    {171, 100, nullptr, &s_Adj[1]},
};
// The quick state names itself as next. Without a stop in the step this would loop forever within
// one pass.
const StateRec s_Loop[] = {
    {180, 10, nullptr, &s_Loop[1]},
    {181, SF_QUICK_CALL, aLoop, &s_Loop[1]},
};
const StateRec s_Kill[] = {
    {190, 10, nullptr, &s_Kill[1]},
    {191, SF_QUICK_CALL, aKillSelf, &s_Kill[2]},
    {192, 10, aSkipped, &s_Kill[0]},
};
const StateRec s_Long[] = {{100, 30000, nullptr, &s_Long[0]}};

fixtures::MapBuilder bigroom()
{
    fixtures::MapBuilder b;
    // A single room 65536 wide, so sprites can stand far apart with no wall between them.
    const int r = b.addrect(0, 0, 65536, 65536, 0, -32768);
    b.setstart(1024, 1024, -8192, 0, (int16_t)r);
    return b;
}

class Sprites : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gamesim::loadlevel(bigroom()));
        calls.clear();
        victim = -1;
    }
    int16_t spawn(int16_t stat, const StateRec *st, int32_t x = 2048, int32_t y = 2048)
    {
        const int16_t s = SpawnSprite(stat, 0, st, 0, x, y, 0, 0, 0);
        // A fatal assertion needs a function returning void, so this helper can only note the
        // failure and go on.
        EXPECT_GE(s, 0);
        return s;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The state step

TEST_F(Sprites, StateStepCases)
{
    // The first number of the second group is added to the duration of states marked
    // SF_TIC_ADJUST.
    static const AttribRec slower = {{0, 0, 0, 0}, {4, 0, 0, 0}, 0, {}};
    static const AttribRec quicker = {{0, 0, 0, 0}, {-4, 0, 0, 0}, 0, {}};
    struct Case {
        const char *what;
        const StateRec *start;
        const AttribRec *attrib;
        int passes;
        std::vector<std::string> calls;
        const StateRec *state;  // where the sprite stands afterwards
        int16_t pic;
        int32_t tics;
    };
    // A pass adds 6. The first state lasts 10, so it holds after one pass at 6 and ends in the
    // second at 12, carrying 2 over. Changing state or jumping to a group drops the carry to 0. An
    // adjustment alters only what is subtracted, not the wait: with -4 the state still needs 10,
    // then 12 - 6 leaves 6; with 4 it leaves 12 - 14 = -2.
    const Case cases[] = {
        {"a state waits for its duration", s_Chain, nullptr, 1, {"A"}, &s_Chain[0], 110, 6},
        {"a quick-call chain runs in one pass", s_Chain, nullptr, 2, {"A", "Q1", "Q2", "B"}, &s_Chain[3], 113, 2},
        {"changed to a plain state mid-chain: go on from it", s_Change, nullptr, 2, {"toC", "C"}, &s_C[0], 130, 0},
        {"changed to a quick state mid-chain: its next, no call", s_ChangeQ, nullptr, 2, {"toQ", "D"}, &s_Q[1], 141, 0},
        {"a jump enters the group", s_Jump, nullptr, 2, {"C"}, &s_Target[0], 160, 0},
        {"negative adjustment: full duration still needed", s_Adj, &quicker, 1, {}, &s_Adj[0], 170, 6},
        {"negative adjustment: the carry grows", s_Adj, &quicker, 2, {}, &s_Adj[1], 171, 6},
        {"positive adjustment: the carry shrinks", s_Adj, &slower, 2, {}, &s_Adj[1], 171, -2},
        {"a quick state on itself waits a pass", s_Loop, nullptr, 4, {"loop", "loop", "loop"}, &s_Loop[1], 181, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        const int16_t s = spawn(STAT_FAST_STEP, c.start);
        User[s]->Attrib = c.attrib;
        for (int i = 0; i < c.passes; i++) EXPECT_EQ(StateControl(s), 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(User[s]->State, c.state);
        EXPECT_EQ(sprite[s].picnum, c.pic);
        // The self-looping state is checked by its calls alone: one in each of passes 2 to 4.
        if (c.state != &s_Loop[1]) { EXPECT_EQ(User[s]->Tics, c.tics); }
        KillSprite(s);
    }
}

// The return value 1 tells the caller that the sprite is gone. The step has to notice this from
// the sprite itself, since the animator answered 0, and must not touch the freed record or go on
// to the next state.
TEST_F(Sprites, TheStepStopsWhenAnAnimatorRemovedItsSprite)
{
    const int16_t s = spawn(STAT_FAST_STEP, s_Kill);
    StateControl(s);
    EXPECT_EQ(StateControl(s), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
    EXPECT_EQ(sprite[s].statnum, MAXSTATUS);
    EXPECT_EQ(User[s], nullptr);
}

// The group is refused while the sprite shows picture 6145 and taken once it shows 110; only then
// do State and Rot follow it.
TEST_F(Sprites, NewStateGroupIsIgnoredOnHighPictures)
{
    static const StateRec s_High[] = {{6145, 50, nullptr, &s_High[0]}};
    const int16_t s = spawn(STAT_FAST_STEP, s_High);
    NewStateGroup(s, &sg_Target);
    EXPECT_EQ(User[s]->State, s_High);
    ChangeState(s, s_Chain);
    NewStateGroup(s, &sg_Target);
    EXPECT_EQ(User[s]->State, s_Target);
    EXPECT_EQ(User[s]->Rot, &sg_Target);
}

TEST_F(Sprites, SpawnDefaultsAndStatusFlags)
{
    sprite[0].picnum = 0;
    const int16_t s = SpawnSprite(STAT_ENEMY, 77, s_Chain, 0, 100, 200, -300, 4000, 55);
    ASSERT_GE(s, 0);
    const UserRec *u = User[s];
    EXPECT_EQ(u->ID, 77);
    EXPECT_EQ(u->Health, 100);
    EXPECT_EQ(u->Goal, -1);
    EXPECT_EQ(u->Attach, -1);
    EXPECT_EQ(u->Radius, 220);
    EXPECT_EQ(u->FloorDist, 5120);
    // The height range is taken from the sector at spawning: the room's floor and ceiling.
    EXPECT_EQ(u->LoZ, 0);
    EXPECT_EQ(u->HiZ, -32768);
    // Angles are wrapped into 0 to 2047, so 4000 becomes 1952.
    EXPECT_EQ(sprite[s].ang, 4000 & 2047);
    EXPECT_EQ(sprite[s].xvel, 55);
    EXPECT_EQ(sprite[s].picnum, 110);
    EXPECT_TRUE(u->Flags & U_SKIP2);
    EXPECT_TRUE(u->Flags & U_FLOOR_SILHOUETTE);
    EXPECT_EQ(u->ActiveCheckTics, 18);
    // Moving to another list swaps the skip flag for the new list's one and doubles the check
    // interval from 18 to 36, in line with the sprite being visited half as often.
    change_sprite_stat(s, STAT_SKIP4_RESERVED);
    EXPECT_TRUE(User[s]->Flags & U_SKIP4);
    EXPECT_FALSE(User[s]->Flags & U_SKIP2);
    EXPECT_EQ(User[s]->ActiveCheckTics, 36);  // staggered like an enemy

    // Sector numbers outside the map's range give -1 and no sprite, so callers have to test the
    // result before using it as an index.
    EXPECT_EQ(SpawnSprite(STAT_MISSILE, 0, s_Chain, -1, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(SpawnSprite(STAT_MISSILE, 0, s_Chain, 4096, 0, 0, 0, 0, 0), -1);
}

// The record is made on the first request and the same pointer is returned afterwards. Freeing
// them all makes old pointers invalid; the next request starts from a zeroed one.
TEST_F(Sprites, SectUserIsMadeOnceAndCleared)
{
    SectUserRec *su = GetSectUser(0);
    ASSERT_NE(su, nullptr);
    su->Depth = 12;
    EXPECT_EQ(GetSectUser(0), su);
    EXPECT_EQ(GetSectUser(0)->Depth, 12);
    FreeAllSectUsers();
    EXPECT_EQ(SectUser[0], nullptr);
    EXPECT_EQ(GetSectUser(0)->Depth, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Removal

TEST_F(Sprites, KillSpriteClearsEveryLinkToIt)
{
    // The player's sprite has to exist, because enemies that lose their target are turned to it.
    const int16_t body = spawn(STAT_PLAYER0, s_Long, 5000, 5000);
    Player[0].PlayerSprite = body;
    const int16_t o = spawn(STAT_ENEMY, s_Long);
    sprite[o].extra |= 0x800;
    Player[0].Killer = o;

    // One sprite for each kind of link: owner in a low and in a high status list, and attachment.
    const int16_t low = spawn(STAT_MISSILE, s_Long), high = spawn(STAT_FAF, s_Long), att = spawn(STAT_ITEM, s_Long);
    SetOwner(o, low);
    SetOwner(o, high);
    SetAttach(o, att);
    const int16_t m4 = spawn(STAT_MISSILE, s_Long), m7 = spawn(STAT_MISSILE_SKIP4, s_Long),
                  m5 = spawn(STAT_DRIP, s_Long);
    // Goals are cleared only in certain lists: missiles in both missile lists lose theirs, while
    // the one in the drip list keeps the old number.
    User[m4]->Goal = User[m7]->Goal = User[m5]->Goal = o;
    const int16_t enemy = spawn(STAT_ENEMY, s_Long, 3000, 3000);
    User[enemy]->Target = &sprite[o];
    EXPECT_TRUE(User[o]->Flags2 & U2_HAS_CHILDREN);

    KillSprite(o);
    EXPECT_EQ(User[o], nullptr);
    EXPECT_EQ(sprite[o].statnum, MAXSTATUS);
    // The freed sprite is filled with 0xCC bytes, so a stale read gives an absurd position instead
    // of a believable one.
    EXPECT_EQ((uint32_t)sprite[o].x, 0xCCCCCCCCu);
    EXPECT_EQ(sprite[low].owner, -1);
    EXPECT_EQ(sprite[high].owner, o);  // above the statuses that are searched
    EXPECT_EQ(User[att]->Attach, -1);
    EXPECT_EQ(User[m4]->Goal, -1);
    EXPECT_EQ(User[m7]->Goal, -1);
    EXPECT_EQ(User[m5]->Goal, o);
    EXPECT_EQ(User[enemy]->Target, &sprite[body]);
    EXPECT_EQ(Player[0].Killer, -1);

    KillSprite(o);  // a second removal changes nothing
    EXPECT_EQ(sprite[o].statnum, MAXSTATUS);
}

TEST_F(Sprites, AnimationsIntoARemovedSpritesRecordEndWithIt)
{
    const int16_t carried = spawn(STAT_ENEMY, s_Long), other = spawn(STAT_ENEMY, s_Long);
    // Emptied first so that the count of 3 below is exact.
    AnimCnt = 0;
    int32_t floorz = 0;
    AnimSet(&User[carried]->SaveZ, 4096, 8);
    AnimSet(&floorz, 4096, 8);
    AnimSet(&User[other]->SaveZ, 4096, 8);
    ASSERT_EQ(AnimCnt, 3);

    // Animations hold the address of the value they change. One left running into the freed record
    // would write to released memory, so it goes with the sprite, and the other two have to
    // survive.
    KillSprite(carried);
    EXPECT_EQ(AnimCnt, 2);
    EXPECT_GE(AnimGetGoal(&floorz), 0);
    EXPECT_GE(AnimGetGoal(&User[other]->SaveZ), 0);
    // The slot taken again starts with no animation running into it.
    const int16_t again = spawn(STAT_ENEMY, s_Long);
    // The number just freed is the next one handed out, which is what makes this check meaningful.
    ASSERT_EQ(again, carried);
    EXPECT_LT(AnimGetGoal(&User[again]->SaveZ), 0);
    // One entry still points at the local floorz, which ends with this test.
    AnimCnt = 0;
}

TEST_F(Sprites, KillSpriteLeavesItsObjectListAndFreesItsTrack)
{
    const int16_t a = spawn(STAT_ENEMY, s_Long), b = spawn(STAT_DEFAULT, s_Long), c = spawn(STAT_DEFAULT, s_Long);
    // The lists end at -1, so this empties every object's list.
    for (SECTOR_OBJECT &so : SectorObject) so.sp_num[0] = -1;
    SectorObject[3].sp_num[0] = b;
    SectorObject[3].sp_num[1] = a;
    SectorObject[3].sp_num[2] = c;
    SectorObject[3].sp_num[3] = -1;
    User[a]->Flags |= U_ON_OBJECT;
    User[a]->Track = 7;
    Track[7].flags = TF_TRACK_OCCUPIED;
    KillSprite(a);
    EXPECT_EQ(SectorObject[3].sp_num[0], b);
    EXPECT_EQ(SectorObject[3].sp_num[1], c);  // the last entry took its place
    EXPECT_EQ(SectorObject[3].sp_num[2], -1);
    // The removed sprite was on track 7, which must become free for others.
    EXPECT_EQ(Track[7].flags & TF_TRACK_OCCUPIED, 0);
}

TEST_F(Sprites, NoKillKeepsTheSprite)
{
    const int16_t s = spawn(STAT_MISSILE, s_Long);
    User[s]->Flags |= U_NO_KILL;
    // KillSprite takes over this buffer, so the test does not release it. It goes even when
    // U_NO_KILL keeps the sprite and its record.
    User[s]->WallShade = (uint8_t *)std::malloc(4);
    KillSprite(s);
    ASSERT_NE(User[s], nullptr);
    EXPECT_EQ(User[s]->WallShade, nullptr);
    EXPECT_EQ(sprite[s].statnum, STAT_MISSILE);
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

TEST_F(Sprites, StatusClassesRunOnTheirPhases)
{
    const int16_t s1 = spawn(STAT_FAST_STEP, s_Long), s4 = spawn(STAT_MISSILE, s_Long), s6 = spawn(STAT_SHRAP, s_Long),
                  s39 = spawn(STAT_WALLBLOOD_QUEUE, s_Long), s0 = spawn(STAT_DEFAULT, s_Long);
    // Eight ticks are a whole number of rounds for all these lists, so the phase a list starts on
    // does not matter. At 6 a step, 48 is a step every tick, 24 every second tick, 12 every
    // fourth, and list 0 is not stepped at all.
    gamesim::runticks(8);
    EXPECT_EQ(User[s1]->Tics, 48);
    EXPECT_EQ(User[s4]->Tics, 24);
    EXPECT_EQ(User[s6]->Tics, 24);
    EXPECT_EQ(User[s39]->Tics, 12);
    EXPECT_EQ(User[s0]->Tics, 0);
}

TEST_F(Sprites, EnemiesAreSteppedBelowTheirActiveRange)
{
    Player[0].PosX = 0, Player[0].PosY = 0;
    // The range is exclusive: an enemy at exactly 20000 from the player is left alone and loses
    // its hunted and moved flags, one at 19999 gets its single step in two ticks.
    const int16_t at = spawn(STAT_ENEMY, s_Long, 20000, 0), below = spawn(STAT_ENEMY, s_Long, 19999, 0);
    User[at]->Flags |= U_HUNTED | U_MOVED;
    gamesim::runticks(2);
    EXPECT_EQ(User[at]->Tics, 0);
    EXPECT_FALSE(User[at]->Flags & (U_HUNTED | U_MOVED));
    EXPECT_EQ(User[below]->Tics, 6);
}

TEST_F(Sprites, SightWakesEnemiesWithin42000Only)
{
    gamesim::settile(100, 32, 32);
    const int16_t body = spawn(STAT_PLAYER0, s_Long, 1024, 1024);
    sprite[body].picnum = 100;
    Player[0].PlayerSprite = body;
    Player[0].PosX = 1024, Player[0].PosY = 1024;
    // The distances to the player are 10000 and 42076, the second just beyond the limit.
    const int16_t near = spawn(STAT_ENEMY, s_Long, 11024, 1024), far = spawn(STAT_ENEMY, s_Long, 43100, 1024);
    sprite[near].picnum = sprite[far].picnum = 100;
    User[far]->ActiveRange = User[near]->ActiveRange = 100000;  // stepped all the time
    gamesim::runticks(130);
    EXPECT_TRUE(User[near]->Flags & U_ACTIVE);
    // Waking replaces the range set above with 75000.
    EXPECT_EQ(User[near]->ActiveRange, 75000);
    gamesim::runticks(400);
    EXPECT_FALSE(User[far]->Flags & U_ACTIVE);
}

TEST_F(Sprites, FreezeStopsEverythingEvenTheKillList)
{
    const int16_t s = spawn(STAT_SUICIDE, s_Long), f = spawn(STAT_FAST_STEP, s_Long);
    DebugActorFreeze = 1;
    gamesim::runticks(3);
    EXPECT_EQ(sprite[s].statnum, STAT_SUICIDE);
    EXPECT_EQ(User[f]->Tics, 0);
    // The checks above do not end the test when they fail, so the global freeze is lifted in
    // either case.
    DebugActorFreeze = 0;
    gamesim::tick();
    EXPECT_EQ(sprite[s].statnum, MAXSTATUS);
}

int aToKillList(int16_t s) { return change_sprite_stat(s, STAT_SUICIDE), 0; }
const StateRec s_ToKill[] = {{100, 30000, aToKillList, &s_ToKill[0]}};

// The sprite puts itself on the kill list during its own step, so that list has to be emptied
// after the stepping for it to be gone by the end of the tick.
TEST_F(Sprites, KillListIsEmptiedTheSameTick)
{
    const int16_t s = spawn(STAT_FAST_STEP, s_ToKill);
    gamesim::tick();
    EXPECT_EQ(sprite[s].statnum, MAXSTATUS);
}

int moverruns;
int aMover(int16_t) { return moverruns++, 0; }

TEST_F(Sprites, MoverStartsWhenItsCountRunsOut)
{
    moverruns = 0;
    const int16_t s = spawn(STAT_VATOR, nullptr);
    // Here Tics counts down, by 3 a tick: 5, 2, then below zero, and only then does the action
    // run.
    User[s]->Tics = 5;
    User[s]->Flags |= U_ACTIVE;
    User[s]->ActorActionFunc = aMover;
    gamesim::tick();
    EXPECT_EQ(moverruns, 0);
    EXPECT_EQ(User[s]->Tics, 2);
    gamesim::tick();
    EXPECT_EQ(moverruns, 1);
}

int aRemoveVictim(int16_t)
{
    calls.push_back("first");
    KillSprite(victim);
    // The freed number is handed out again at once: the new sprite must not be stepped in this walk.
    SpawnSprite(STAT_FAST_STEP, 0, s_Long, 0, 0, 0, 0, 0, 0);
    return 0;
}
const StateRec s_First[] = {{100, 30000, aRemoveVictim, &s_First[0]}};
const StateRec s_Victim[] = {{100, 30000, aSkipped, &s_Victim[0]}};
const StateRec s_Last[] = {{100, 30000, aB, &s_Last[0]}};

TEST_F(Sprites, AWalkSkipsSpritesRemovedByAnEarlierStep)
{
    // New sprites go to the head of their list, so they are spawned in reverse to be walked as
    // first, victim, last. The asserts below make sure of that order.
    const int16_t last = spawn(STAT_FAST_STEP, s_Last);
    victim = spawn(STAT_FAST_STEP, s_Victim);
    const int16_t first = spawn(STAT_FAST_STEP, s_First);
    ASSERT_EQ(headspritestat[STAT_FAST_STEP], first);
    ASSERT_EQ(nextspritestat[first], victim);
    gamesim::tick();
    // The walk must neither step the victim nor lose its way behind it: the last sprite still gets
    // its one step.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "B"}));
    EXPECT_EQ(User[last]->Tics, 6);
}

int aBreed(int16_t s)
{
    // The offspring stand in a state without an animator, so they do not breed themselves and
    // growth stays at one per breeder and step.
    SpawnSprite(STAT_FAST_STEP, 0, s_Long, sprite[s].sectnum, sprite[s].x + 16, sprite[s].y, 0, 0, 0);
    return 0;
}
const StateRec s_Breed[] = {{100, 30000, aBreed, &s_Breed[0]}};

uint32_t nearlyfullrun()
{
    EXPECT_TRUE(gamesim::loadlevel(bigroom()));
    // Leaves 40 slots; the 8 breeders take 8 and then fill the other 32 at 8 a tick, so the table
    // is full after 4 of the 12 ticks and the rest run with spawning refused.
    int32_t used = 0;
    while (used < MAXSPRITES - 40 && insertsprite(0, STAT_DEFAULT) >= 0) used++;
    for (int i = 0; i < 8; i++) SpawnSprite(STAT_FAST_STEP, 0, s_Breed, 0, 4096 + i * 64, 4096, 0, 0, 0);
    gamesim::runticks(12);  // the table fills up after a few ticks; spawning then gives -1
    int32_t free = 0;
    // A slot is free when its statnum is MAXSTATUS.
    for (int32_t i = 0; i < MAXSPRITES; i++) free += sprite[i].statnum == MAXSTATUS;
    EXPECT_EQ(free, 0);
    EXPECT_EQ(SpawnSprite(STAT_FAST_STEP, 0, s_Long, 0, 0, 0, 0, 0, 0), -1);
    return gamesim::worlddigest();
}

// Both runs load the level anew and have to end in the same digest, so nothing may leak from the
// first run into the second, nor may failed spawns change the outcome from run to run.
TEST_F(Sprites, NearlyFullSpriteTableTwiceSameResult)
{
    const uint32_t a = nearlyfullrun();
    const uint32_t b = nearlyfullrun();
    EXPECT_EQ(a, b);
}

}  // namespace
