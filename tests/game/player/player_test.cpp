// The game tick and the player's set-up: start spots, the tick's order and counters, limits, the body sprite,
// sector tracking across stacked rooms, teleport pause, view kick, swings and the body's animation step.
#include "gamesim.h"

#include "build.h"
#include "mmulti.h"

#include "config.h"
#include "demo.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "inputscript.h"
#include "menus.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "playermove.h"
#include "sprite.h"
#include "text.h"
#include "cheats.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

namespace {

constexpr int16_t MARKER = 2307;
// Z grows downwards in Build, so an eye this far above the room's floor at 0 has PosZ -14848. The
// tests add EYE to PosZ to get the height of the feet: -14848 + 14848 = 0.
constexpr int32_t EYE = 14848;

// Rebuilds the linked list of connected players that the game walks from connecthead through
// connectpoint2. For n = 3 the links are 1, 2, -1, and the -1 ends the walk. Player records are
// not touched, so a test that raises the count after Start has to fill in the new players itself.
void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// A 8192-square room with its start in the middle, 32768 below the ceiling; the floor at 0.
fixtures::MapBuilder room()
{
    fixtures::MapBuilder b;
    // The last two arguments are the floor's z and then the ceiling's. The ceiling is the smaller
    // number because up is negative.
    const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
    b.setstart(4096, 4096, -EYE, 512, (int16_t)r);
    return b;
}

// Adds a start marker to the builder, which must happen before Start loads the map. The angle is
// 100 plus the lotag, so a player's Ang tells which marker it was put on: lotag 0 gives 100, lotag
// 3 gives 103.
void addmarker(fixtures::MapBuilder &b, int32_t x, int32_t y, int16_t hitag, int16_t lotag, int32_t z = 0)
{
    fixtures::MapSprite &s = b.addsprite(0, x, y, z, MARKER, 0);
    s.hitag = hitag;
    s.lotag = lotag;
    s.ang = (int16_t)(100 + lotag);
}

// Loads a map and sets the players up in one declaration. The game type is in gNet before the
// level loads, and the player list is built before the three Init calls, which set up the players
// for that list. A later Start replaces the whole world, so pointers into the earlier level must
// not be used after it.
struct Start {
    explicit Start(const fixtures::MapBuilder &b, int players = 1, int gametype = MULTI_GAME_NONE)
    {
        gNet = NetRulesRec{};
        gNet.GameType = gametype;
        ok = gamesim::loadlevel(b);
        setplayers(players);
        NewGame = 1;
        GamePaused = 0;
        ReloadPrompt = 0;
        DemoRecording = 0;
        ChopTics = 0;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
    }
    // Holds the result of loadlevel. A constructor cannot use gtest's ASSERT macros, which return
    // from the function, so each test checks this itself before it touches a player or sprite.
    bool ok;
};

// ---------------------------------------------------------------------------------------------------------------
// Start spots

TEST(PlayerStarts, TableOfGameTypesMarkersAndPlayers)
{
    // Stands for "no fixed spot, but apart from the others". The room runs from 0 to 8192, so -1,
    // -1 cannot be mistaken for a real expected position.
    const std::pair<int32_t, int32_t> SPREAD{-1, -1};
    struct Marker {
        int16_t hitag, lotag;
        int32_t x, y;
    };
    struct Case {
        const char *what;
        int gametype;
        int players;
        std::vector<Marker> markers;
        std::vector<std::pair<int32_t, int32_t>> expect;  // x, y of each player
    };
    // Hitag 42 makes a death-match start and 48 a cooperative one, and the lotag is the slot
    // number, which matches the player's number here. In the last case nobody placed a cooperative
    // marker: slot 0 gets the map's start, and player 1, finding slot 1 empty, ends up on the
    // death-match marker.
    const Case cases[] = {
        {"single player starts on the map's start despite death-match markers",
         MULTI_GAME_NONE,
         1,
         {{42, 0, 1000, 1000}, {42, 1, 2000, 1000}},
         {{4096, 4096}}},
        {"death-match players take the markers in order",
         MULTI_GAME_COMMBAT,
         3,
         {{42, 0, 1000, 1000}, {42, 1, 2000, 1000}, {42, 2, 3000, 1000}},
         {{1000, 1000}, {2000, 1000}, {3000, 1000}}},
        {"bots take the death-match markers",
         MULTI_GAME_AI_BOTS,
         2,
         {{42, 0, 1000, 1000}, {42, 1, 2000, 1000}},
         {{1000, 1000}, {2000, 1000}}},
        {"cooperative players take the cooperative markers",
         MULTI_GAME_COOPERATIVE,
         2,
         {{42, 0, 1000, 1000}, {48, 0, 5000, 5000}, {48, 1, 6000, 5000}},
         {{5000, 5000}, {6000, 5000}}},
        // A player whose slot has no marker is spread onto open floor near the first start, apart from the others
        // (SPREAD), rather than put inside the player on it.
        {"an empty slot: near the first death-match marker, apart",
         MULTI_GAME_COMMBAT,
         2,
         {{42, 0, 1000, 1000}},
         {{1000, 1000}, SPREAD}},
        {"no markers: the first on the map's start, the second apart",
         MULTI_GAME_COMMBAT,
         2,
         {},
         {{4096, 4096}, SPREAD}},
        {"bots without markers: each apart", MULTI_GAME_AI_BOTS, 4, {}, {{4096, 4096}, SPREAD, SPREAD, SPREAD}},
        {"cooperative without markers: the first on the map's start, the second on the first death-match list",
         MULTI_GAME_COOPERATIVE,
         2,
         {{42, 0, 1000, 1000}},
         {{4096, 4096}, {1000, 1000}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh room for each case, or the markers of one case would still be there in the next.
        fixtures::MapBuilder b = room();
        for (const Marker &m : c.markers) addmarker(b, m.x, m.y, m.hitag, m.lotag);
        Start lv(b, c.players, c.gametype);
        ASSERT_TRUE(lv.ok);
        for (int p = 0; p < c.players; p++) {
            if (c.expect[p] == SPREAD) {
                // Checks the distance to all the other players, including those on a fixed spot,
                // so two spread players may not share a place either.
                for (int q = 0; q < c.players; q++) {
                    if (q == p) continue;
                    EXPECT_GE(
                        std::hypot(double(Player[p].PosX - Player[q].PosX), double(Player[p].PosY - Player[q].PosY)),
                        1000.0)
                        << "players " << p << " and " << q;
                }
                EXPECT_TRUE(Player[p].PosX > 0 && Player[p].PosX < 8192 && Player[p].PosY > 0 && Player[p].PosY < 8192)
                    << "player " << p;
            } else {
                EXPECT_EQ(Player[p].PosX, c.expect[p].first) << "player " << p;
                EXPECT_EQ(Player[p].PosY, c.expect[p].second) << "player " << p;
            }
            EXPECT_EQ(Player[p].OldPosX, Player[p].PosX);
            EXPECT_EQ(Player[p].PosZ, -EYE) << "raised to eye height above the floor";
            EXPECT_EQ(Player[p].Sector, 0);
            // The room has one sector, number 0, so LastSector is 1 here. The two fields differ
            // from the first tick on, and code that compares them sees a sector change.
            EXPECT_EQ(Player[p].LastSector, Player[p].Sector + 1) << "the start sector counts as entered";
            EXPECT_EQ(Player[p].DoPlayerAction, DoPlayerBeginRun);
            const bool dm = c.gametype == MULTI_GAME_COMMBAT || c.gametype == MULTI_GAME_AI_BOTS;
            EXPECT_EQ(Player[p].HasKey[3], dm ? 0xFF : 0) << "every key in a death-match";
        }
    }
}

TEST(PlayerStarts, MarkersAreSortedAndBadLotagsLeftAlone)
{
    fixtures::MapBuilder b = room();
    addmarker(b, 1000, 1000, 42, 3);
    addmarker(b, 2000, 1000, 48, 7);
    addmarker(b, 3000, 1000, 42, 9);   // outside 0..7
    addmarker(b, 4000, 1000, 42, -1);  // outside 0..7
    addmarker(b, 5000, 1000, 17, 0);   // not a start (a marker the level set-up leaves on status 0)
    Start lv(b, 1, MULTI_GAME_COMMBAT);
    ASSERT_TRUE(lv.ok);
    // Build chains the sprites of each status number in a list: headspritestat gives the first,
    // nextspritestat the following one, and a negative number ends it.
    auto count = [](int16_t stat) {
        int n = 0;
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n++;
        return n;
    };
    // The status number of a start is its list's base plus the lotag, so the marker with lotag 3
    // has to be in STAT_MULTI_START + 3 and the cooperative one with lotag 7 in STAT_CO_OP_START +
    // 7.
    EXPECT_EQ(count(STAT_MULTI_START + 3), 1);
    EXPECT_EQ(count(STAT_CO_OP_START + 7), 1);
    EXPECT_EQ(count(STAT_DEFAULT), 3) << "lotag 9, lotag -1 and hitag 17 stay unclassified";
    // The valid markers used lotags 3 and 7, which leaves slot 0 of both kinds empty. Each of
    // these lists must still hold one sprite, made from the map's start.
    EXPECT_EQ(count(STAT_MULTI_START), 1) << "the empty first list gets the map's start";
    EXPECT_EQ(count(STAT_CO_OP_START), 1);
}

TEST(PlayerStarts, ZIsRaisedOnlyWhenBelowEyeHeight)
{
    // Two markers below eye height, one exactly at it and one above. The smaller z is the higher
    // one, hence std::min below: 0 and -4096 become -14848, -14848 stays, and -20000 is kept as it
    // is.
    for (int32_t z : {0, -4096, -EYE, -20000}) {
        fixtures::MapBuilder b = room();
        addmarker(b, 1000, 1000, 42, 0, z);
        Start lv(b, 1, MULTI_GAME_COMMBAT);
        ASSERT_TRUE(lv.ok);
        EXPECT_EQ(Player[0].PosZ, std::min(z, -EYE)) << z;
        EXPECT_EQ(Player[0].OldPosZ, Player[0].PosZ);
        EXPECT_EQ(Player[0].Ang, 100);
    }
}

TEST(PlayerStarts, AllSlotsUsedTakesTheOwnNumber)
{
    fixtures::MapBuilder b = room();
    for (int16_t n = 0; n < 8; n++) addmarker(b, 500 + n * 900, 7000, 48, n);
    Start lv(b, 1, MULTI_GAME_COOPERATIVE);
    ASSERT_TRUE(lv.ok);
    // Sets each byte to 1, which makes every entry non-zero whatever the size of its type, so no
    // slot looks free to the search that follows.
    std::memset(SpawnPositionUsed, 1, sizeof(SpawnPositionUsed));
    // Player 5 is not in the connected list, which has one player. The function works on the
    // record it is given and falls back on that record's own number, so the result is marker 5 at
    // x = 500 + 5 * 900 = 5000.
    PlayerSpawnPosition(&Player[5]);
    EXPECT_EQ(Player[5].PosX, 500 + 5 * 900);
}

// The respawn search: with every filled start occupied it stops after 16 draws and takes the farthest.
TEST(PlayerStarts, RespawnSearchIsBoundedAndPicksTheFarthestStart)
{
    fixtures::MapBuilder b = room();
    for (int16_t n = 0; n < 8; n++) addmarker(b, 500 + n * 1000, 1000, 42, n);
    Start lv(b, 2, MULTI_GAME_COMMBAT);
    ASSERT_TRUE(lv.ok);
    // Player 1 stands on start 7 (its eye a player's height above the floor the markers lie on).
    constexpr int32_t EYE = -14848;
    Player[1].PosX = 500 + 7 * 1000;
    Player[1].PosY = 1000;
    // EYE here is this test's own negative constant, which hides the positive one at the top, so
    // it is used without a minus sign.
    Player[1].PosZ = EYE;
    // A free start exists: the first draw not near player 1 wins, and the draws are the game generator's.
    const int32_t before = krandcount;
    // The result depends on random draws, so the test can just rule out slot 7 and check that
    // krandcount moved. The draws must come from the game's generator, whose sequence is shared by
    // all machines in a net game and by demos.
    const int16_t slot = SearchSpawnPosition(&Player[0]);
    EXPECT_NE(slot, 7);
    EXPECT_GT(krandcount, before);

    // Every start occupied: the other players stand between the markers, 500 from each, player 1 a little
    // farther from start 0.
    setplayers(8);
    // Markers lie at 500, 1500, up to 7500, and players 1 to 7 go to 1000, 2000, up to 7000. Each
    // start then has its nearest player exactly 500 away, so the farthest would be a tie.
    for (int p = 1; p < 8; p++) {
        Player[p].PosX = 1000 * p;
        Player[p].PosY = 1000;
        Player[p].PosZ = EYE;
    }
    // Breaks the tie. Start 0 at x = 500 is now 700 from its nearest player, start 1 at 1500 just
    // 300, and the others still 500, so slot 0 is the one right answer once the draws are used up.
    Player[1].PosX = 1200;
    const int32_t at = krandcount;
    const int16_t far = SearchSpawnPosition(&Player[0]);
    EXPECT_EQ(krandcount - at, 16) << "at most 16 draws";
    EXPECT_EQ(far, 0) << "the filled start farthest from the other players";

    // A draw of an empty list gives slot 0.
    fixtures::MapBuilder one = room();
    addmarker(one, 1000, 1000, 42, 0);
    Start lv1(one, 2, MULTI_GAME_COMMBAT);
    // Player 1 stands on the single filled start, so the answer must be 0 whichever slots are
    // drawn: as the result for an empty list, or as the farthest filled start.
    Player[1].PosX = 1000, Player[1].PosY = 1000, Player[1].PosZ = EYE;
    EXPECT_EQ(SearchSpawnPosition(&Player[0]), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The tick

InputPacketRec rec(uint32_t bits = 0, int16_t vel = 0)
{
    // The braces zero the whole record, so fields not set here count as no input.
    InputPacketRec r{};
    r.bits = bits;
    r.vel = vel;
    return r;
}

// Queues the record for every connected player at the next play position.
void queue(const InputPacketRec &r, int p = -1)
{
    // The fifo is a ring, and masking with MOVEFIFOSIZ - 1 wraps the index, which needs a size
    // that is a power of two. The next domovethings reads this slot and moves movefifoplc on, so
    // queue has to be called again before each tick that needs input. Without it the tick takes
    // whatever the slot already holds.
    for (int i = 0; i < numplayers; i++)
        if (p < 0 || p == i) Player[i].InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)] = r;
}

TEST(Tick, CountersOldPositionsAndInput)
{
    Start lv(room(), 2);
    ASSERT_TRUE(lv.ok);
    // Puts the three skip counters in step, so the values below follow from the number of ticks:
    // after one tick all are 1, and after eight they have wrapped at 2, 4 and 8 and are back at 0.
    MoveSkip2 = 0, MoveSkip4 = 0, MoveSkip8 = 0;
    const int32_t plc = movefifoplc, things = MoveThingsCount, sync = totalsynctics, play = PlayClock;
    Player[0].PosX = 1234;
    Player[1].Ang = 77;
    queue(rec(SK_JUMP, 55), 1);
    domovethings();
    EXPECT_EQ(movefifoplc, plc + 1);
    EXPECT_EQ(MoveThingsCount, things + 1);
    EXPECT_EQ(totalsynctics, sync + 3);
    EXPECT_EQ(PlayClock, play + 3);
    EXPECT_EQ(MoveSkip2, 1);
    EXPECT_EQ(MoveSkip4, 1);
    EXPECT_EQ(MoveSkip8, 1);
    EXPECT_EQ(Player[1].Input.vel, 55);
    EXPECT_EQ(Player[1].Input.bits, SK_JUMP);
    // Compared with the number set above and not with PosX, since the tick itself may move the
    // player after the copy is taken.
    EXPECT_EQ(Player[0].OldPosX, 1234) << "the old position is taken at the start of the tick";
    EXPECT_EQ(Player[1].OldAng, 77);
    // Seven more ticks make eight, the first point at which all three counters are 0 together.
    for (int i = 0; i < 7; i++) domovethings();
    EXPECT_EQ(MoveSkip8, 0);
    EXPECT_EQ(MoveSkip4, 0);
    EXPECT_EQ(MoveSkip2, 0);
    EXPECT_EQ(Player[0].Sector, 0);
}

TEST(Tick, SpritesOfTheSkipClassesSaveOldPositionsOnTheirTicks)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    // A state that lasts 1000 clock counts, has no animator and leads back to itself, so nothing
    // but the test moves these sprites.
    static const StateRec s_Still[] = {{1, 1000, nullptr, &s_Still[0]}};
    const int16_t every2 = SpawnSprite(STAT_MISSILE, 0, s_Still, 0, 100, 100, 0, 0, 0);
    const int16_t every4 = SpawnSprite(STAT_SHRAP, 0, s_Still, 0, 100, 100, 0, 0, 0);
    ASSERT_GE(every2, 0);
    ASSERT_GE(every4, 0);
    MoveSkip2 = 0, MoveSkip4 = 0, MoveSkip8 = 0;
    for (int t = 1; t <= 4; t++) {
        // A new x before each tick makes a save visible: OldX equals 100 + t just when tick t took
        // the copy. Counting from 0, the missile saves on ticks 2 and 4, when MoveSkip2 is back at
        // 0, and the shrapnel on tick 4.
        sprite[every2].x = sprite[every4].x = 100 + t;
        domovethings();
        EXPECT_EQ(User[every2]->OldX == 100 + t, MoveSkip2 == 0) << "tick " << t;
        EXPECT_EQ(User[every4]->OldX == 100 + t, MoveSkip4 == 0) << "tick " << t;
    }
}

TEST(Tick, AutoAimTogglesOncePerPress)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    CommEnabled = 0;
    const uint32_t start = Player[0].Flags & P_AUTO_AIM;
    // Held for three ticks, released, pressed again, released. The flag changes on tick 0 and goes
    // back on tick 4. Holding the key on ticks 1 and 2 and letting go on tick 3 change nothing.
    const uint32_t pattern[] = {SK_AUTO_AIM, SK_AUTO_AIM, SK_AUTO_AIM, 0, SK_AUTO_AIM, 0};
    const bool toggled[] = {true, true, true, true, false, false};
    for (size_t i = 0; i < 6; i++) {
        queue(rec(pattern[i]));
        domovethings();
        EXPECT_EQ((Player[0].Flags & P_AUTO_AIM) != start, toggled[i]) << "tick " << i;
    }
}

TEST(Tick, PauseStopsTheWorldButNotTheQueue)
{
    Start lv(room(), 2);
    ASSERT_TRUE(lv.ok);
    CommEnabled = 1;
    PredictionOn = 1;
    queue(rec(SK_PAUSE), 0);
    domovethings();
    EXPECT_TRUE(GamePaused);
    // Prediction is switched on beforehand so that the pause has something to switch off. The last
    // check of the test expects it back once the game runs again.
    EXPECT_EQ(PredictionOn, 0) << "no prediction while paused";
    const int32_t play = PlayClock, plc = movefifoplc;
    queue(rec(SK_PAUSE), 0);  // still held: no second toggle
    domovethings();
    EXPECT_TRUE(GamePaused);
    // PlayClock stands while movefifoplc moves on. If the queue stopped as well, the record that
    // ends the pause could not be read.
    EXPECT_EQ(PlayClock, play) << "the world stands";
    EXPECT_EQ(movefifoplc, plc + 1) << "input is still taken";

    // The game is still paused here, yet the clock must advance by the usual 3 counts, so the
    // prompt overrides the pause.
    ReloadPrompt = 1;
    domovethings();
    EXPECT_EQ(PlayClock, play + 3) << "the reload prompt keeps the world running";
    ReloadPrompt = 0;

    // Both players pressing on one tick toggle twice.
    queue(rec(0));
    // A tick with the key up, so that the next press counts as new. Without it SK_PAUSE would
    // still be held from before and would not toggle.
    domovethings();
    queue(rec(SK_PAUSE));
    domovethings();
    // The game was paused before this tick. Player 0's press resumes it and player 1's pauses it
    // again, so it ends as it began.
    EXPECT_TRUE(GamePaused);
    queue(rec(0));
    domovethings();
    queue(rec(SK_PAUSE), 1);
    domovethings();
    EXPECT_FALSE(GamePaused);
    EXPECT_EQ(PredictionOn, 1) << "prediction comes back";
    CommEnabled = 0;
}

TEST(Tick, DeathMatchLimitsEndTheLevel)
{
    // One row per way a level may end. A limit of 0 is off: the second row has no time left and
    // the third has 0 kills against a goal of 0, yet neither ends the level for that reason.
    struct Case {
        const char *what;
        int gametype;
        int16_t killlimit, kills;
        int32_t timelimit, timeleft;
        int16_t level;
        int ticks_to_end;  // 0: never within 5 ticks
        int16_t levelafter;
    };
    // In the timed row 6 counts are left and a tick takes 3, so the level ends on tick 2. The
    // cooperative row has more kills than the goal and a single tick of time left, and must still
    // go on.
    const Case cases[] = {
        {"kill limit reached", MULTI_GAME_COMMBAT, 5, 5, 0, 0, 4, 1, 5},
        {"kill limit not reached", MULTI_GAME_COMMBAT, 5, 4, 0, 0, 4, 0, 4},
        {"time limit runs out", MULTI_GAME_COMMBAT, 0, 0, 1200, 6, 4, 2, 5},
        {"level does not pass 23", MULTI_GAME_COMMBAT, 5, 9, 0, 0, 23, 1, 23},
        {"not a death-match", MULTI_GAME_COOPERATIVE, 5, 9, 1200, 3, 4, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Start lv(room(), 2, c.gametype);
        ASSERT_TRUE(lv.ok);
        // The limits are set after Start, because its constructor clears gNet.
        gNet.KillGoal = c.killlimit;
        gNet.TimeLimit = c.timelimit;
        gNet.TimeLeft = c.timeleft;
        Player[1].Kills = c.kills;
        Level = c.level;
        ExitLevel = FinishedLevel = 0;
        int ended = 0;
        // Stops at the first tick that ends the level, so ended is that tick's number and 0 means
        // the level was still running after five.
        for (int t = 1; t <= 5 && !ended; t++) {
            domovethings();
            if (ExitLevel) ended = t;
        }
        EXPECT_EQ(ended, c.ticks_to_end);
        EXPECT_EQ(Level, c.levelafter);
        if (ended) {
            EXPECT_TRUE(FinishedLevel);
            EXPECT_EQ(gNet.TimeLeft, c.timelimit) << "the time left starts over";
        }
        // These flags are globals that Start does not reset, so they are cleared before the next
        // case or test.
        ExitLevel = FinishedLevel = 0;
    }
}

TEST(Tick, FinishTimerCountsDownAndEndsTheLevel)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    // A start value that is no multiple of 3. It runs 7, 4, 1 and would then be -2, so the last
    // step shows that the timer stops at 0 and that the level ends on that same tick.
    FinishTimer = 7;
    domovethings();
    EXPECT_EQ(FinishTimer, 4);
    domovethings();
    EXPECT_EQ(FinishTimer, 1);
    EXPECT_FALSE(ExitLevel);
    domovethings();
    EXPECT_EQ(FinishTimer, 0);
    EXPECT_TRUE(ExitLevel);
    EXPECT_TRUE(FinishedLevel);
    ExitLevel = FinishedLevel = 0;
}

TEST(Tick, DemoBufferIsCheckedAfterEveryRecord)
{
    Start lv(room(), 3);
    ASSERT_TRUE(lv.ok);
    DemoRecording = 1;
    DemoDebugMode = 0;
    // Room for two records with three players. If the count were checked once a tick and not after
    // each record, the third player's record would go past the end of the buffer.
    DemoRecCnt = DEMO_BUFFER_MAX - 2;
    queue(rec(SK_RUN));
    domovethings();
    EXPECT_EQ(DemoRecCnt, 1) << "two records filled the buffer, it was written, the third starts it again";
    // Entry 0 now holds the third player's record, the first one after the wrap.
    EXPECT_EQ(DemoBuffer[0].bits, SK_RUN);

    DemoDebugMode = 1;
    DemoDebugBufferMax = 4;
    DemoRecCnt = 0;
    domovethings();
    EXPECT_EQ(DemoRecCnt, 3);
    domovethings();
    // Three records were in the buffer. The fourth reaches the limit and sets the count to 0, and
    // the two other players' records bring it to 2.
    EXPECT_EQ(DemoRecCnt, 2) << "the debug limit of 4 records";
    DemoRecording = DemoDebugMode = 0;
}

TEST(Tick, IdleHandsTimer)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    ChopTics = 0;
    for (int i = 0; i < 10; i++) domovethings();
    EXPECT_EQ(ChopTics, 30) << "3 clock counts a tick without input";
    queue(rec(0, 1));
    domovethings();
    EXPECT_EQ(ChopTics, 0) << "any input restarts it";
    // At 120 clock counts a second, 3600 are 30 seconds, so the next tick's 3 counts take the
    // timer past the limit. It then starts again at 0 and the weapon is locked while the idle
    // hands show.
    ChopTics = 3600;
    domovethings();
    EXPECT_EQ(ChopTics, 0) << "past 30 seconds the idle hands come up";
    EXPECT_TRUE(Player[0].Flags & P_WEAPON_LOCKED);
    Player[0].Flags &= ~P_WEAPON_LOCKED;

    // The menu bit of the record holds the timer, as a menu did when the record was taken.
    ChopTics = 90;
    queue(rec(SK_MENU_INPUT));
    domovethings();
    // Neither reset to 0, as a key would do, nor raised to 93, as an idle tick would do.
    EXPECT_EQ(ChopTics, 90);
    // Not in a game of more than one player.
    setplayers(2);
    domovethings();
    EXPECT_EQ(ChopTics, 90);
}

TEST(Tick, CrushingKillsUnlessNoClip)
{
    for (bool noclip : {false, true}) {
        Start lv(room());
        ASSERT_TRUE(lv.ok);
        PlayerRec *pp = &Player[0];
        pp->Flags |= noclip ? P_NO_CLIP : 0;
        pp->HiSector = pp->LoSector = &sector[0];
        // A gap of 5000 between ceiling and floor is far less than the eye height of 14848. The
        // four fields are set by hand and PlayerGlobal is called directly, so a full tick cannot
        // work them out again from the room.
        pp->HiZ = -5000;
        pp->LoZ = 0;
        PlayerGlobal(pp);
        EXPECT_EQ(User[pp->PlayerSprite]->Health, noclip ? 100 : 0) << noclip;
    }
}

TEST(Tick, ViewKickRisesAndEnds)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    PlayerRec *pp = &Player[0];
    DoPlayerBeginRecoil(pp, 20);
    int16_t most = 0;
    int ticks = 0;
    // The limit of 100 keeps a kick that fails to end from hanging the test. The count of 13
    // follows from the step: 12 * 80 = 960 is still inside the half circle of 1024, and 13 * 80 =
    // 1040 is past it.
    while ((pp->Flags & P_RECOIL) && ticks < 100) {
        PlayerGlobal(pp);
        most = std::max(most, pp->RecoilHorizOff);
        ticks++;
    }
    EXPECT_EQ(ticks, 13) << "80 a tick: the sine turns negative past 1024";
    // The kick steps over the exact peak at 512. It is sampled at 480 and 560, where 20 times the
    // sine is just under 20, so the whole number may be 19.
    EXPECT_GE(most, 19);
    EXPECT_LE(most, 20);
    EXPECT_EQ(pp->RecoilHorizOff, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The body sprite

TEST(Body, MadeAtLevelStartWithTheCreationValues)
{
    Start lv(room(), 2);
    ASSERT_TRUE(lv.ok);
    for (int p = 0; p < 2; p++) {
        const int16_t s = Player[p].PlayerSprite;
        ASSERT_GE(s, 0);
        EXPECT_EQ(sprite[s].statnum, STAT_PLAYER0 + p);
        EXPECT_EQ(sprite[s].clipdist, 64);
        EXPECT_EQ(sprite[s].xrepeat, 47);
        EXPECT_EQ(sprite[s].yrepeat, 33);
        // Tests both of Build's blocking bits, 1 for movement and 256 for hitscan, and leaves the
        // other bits free.
        EXPECT_EQ(sprite[s].cstat & 0x101, 0x101);
        EXPECT_EQ(User[s]->ID, 4096);
        EXPECT_EQ(User[s]->Health, 100);
        EXPECT_EQ(User[s]->WeaponNum, 13);
        // The link back from the sprite to its player; code that starts from a sprite number finds
        // the player through it.
        EXPECT_EQ(User[s]->PlayerP, &Player[p]);
        EXPECT_EQ(Player[p].WpnFlags, 0x2003u);
        EXPECT_EQ(Player[p].WpnAmmo[1], 30);
    }
}

TEST(Body, ZByMovementState)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    PlayerRec *pp = &Player[0];
    spriterec *sp = &sprite[pp->PlayerSprite];
    // Each row gives the body's height relative to the eye, or INT32_MIN for actions that put the
    // body on LoZ. With PosZ at -20000 a crawling body lies at -10784 and a jumping one at -5152.
    struct Case {
        PLAYER_ACTION act;
        int32_t dz;  // from PosZ; INT32_MIN: LoZ
    };
    const Case cases[] = {
        {DoPlayerCrawl, 9216},    {DoPlayerWade, EYE},
        {DoPlayerDive, 2560},     {DoPlayerClimb, 4352},
        {DoPlayerJump, EYE},      {DoPlayerFall, EYE},
        {DoPlayerForceJump, EYE}, {DoPlayerTeleportPause, EYE},
        {DoPlayerRun, INT32_MIN}, {DoPlayerOperateTank, INT32_MIN},
    };
    pp->PosZ = -20000;
    // Differs from the sector's floor at 0, so a body put on the floor instead of on LoZ would be
    // noticed.
    pp->LoZ = -100;
    for (const Case &c : cases) {
        SCOPED_TRACE(PlayerActionName(c.act));
        pp->DoPlayerAction = c.act;
        pp->Ang = 300;
        UpdatePlayerSprite(pp);
        EXPECT_EQ(sp->z, c.dz == INT32_MIN ? pp->LoZ : pp->PosZ + c.dz);
        EXPECT_EQ(sp->ang, 300);
        EXPECT_EQ(sp->x, pp->PosX);
    }
    // Flying bobs about the eye height.
    pp->DoPlayerAction = DoPlayerFly;
    // One update adds 24 to the index and brings it to 512, the peak of Build's sine table with
    // the value 16384. The bob is then 16384 * 3 / 32 = 1536, which puts the body at -20000 +
    // 14848 + 1536 = -3616.
    pp->BobIndex = 512 - 24;
    UpdatePlayerSprite(pp);
    EXPECT_EQ(pp->BobIndex, 512);
    EXPECT_EQ(pp->BobAmt, (16384 * 3) >> 5);
    EXPECT_EQ(sp->z, pp->PosZ + EYE + pp->BobAmt);
    // A vehicle under control: the floor.
    SECTOR_OBJECT so{};
    // The action is set to crawling as well, which alone would give PosZ + 9216, so the result
    // shows that control of a vehicle comes first.
    pp->SectObjControl = &so;
    pp->DoPlayerAction = DoPlayerCrawl;
    UpdatePlayerSprite(pp);
    EXPECT_EQ(sp->z, sector[0].floorz);
    // The vehicle is a local variable of this test and Player is global, so the pointer must not
    // outlive it.
    pp->SectObjControl = nullptr;
    // Dead: z stays.
    pp->Flags |= P_DEAD;
    sp->z = 1234;
    UpdatePlayerSprite(pp);
    EXPECT_EQ(sp->z, 1234);
}

// Two rooms stacked over the same ground: the lower one's ceiling and the upper one's floor are a view-through plane.
fixtures::MapBuilder stacked()
{
    fixtures::MapBuilder b;
    // The lower room is added first and so becomes sector 0, the upper one sector 1. The test
    // below relies on these numbers. The two share the plane at z = -16384.
    const int lower = b.addrect(0, 0, 4096, 4096, 0, -16384);
    const int upper = b.addrect(0, 0, 4096, 4096, -16384, -40000);
    b.sector(lower).ceilingpicnum = 2356;
    b.sector(upper).floorpicnum = 2356;
    b.setstart(2048, 2048, -EYE, 0, (int16_t)lower);
    return b;
}

TEST(Body, SectorTrackingAcrossAViewPlane)
{
    Start lv(stacked());
    ASSERT_TRUE(lv.ok);
    PlayerRec *pp = &Player[0];
    ASSERT_EQ(pp->Sector, 0);
    // Above the plane at -16384 and below the upper ceiling at -40000, so the x and y stay the
    // same and z alone decides that sector 1 is the right one.
    pp->PosZ = -20000;  // moved up through the plane
    DoPlayerSectorUpdatePreMove(pp);
    EXPECT_EQ(pp->Sector, 1);
    pp->PosZ = -10000;
    DoPlayerSectorUpdatePostMove(pp);
    EXPECT_EQ(pp->Sector, 0) << "back down through the plane";
    // Out through the top of every layer: the sector stays and z is clamped into it.
    pp->Sector = 1;
    pp->PosZ = -50000;
    DoPlayerSectorUpdatePostMove(pp);
    EXPECT_EQ(pp->Sector, 1);
    EXPECT_EQ(pp->PosZ, -40000);
    // Left every sector sideways: the sector is kept.
    pp->PosX = 9000;
    DoPlayerSectorUpdatePreMove(pp);
    EXPECT_EQ(pp->Sector, 1);
    pp->PosX = 2048;
    // A sector without a plane: z bounded a pixel inside its floor.
    fixtures::MapBuilder plain = room();
    Start lv2(plain);
    // The floor is at 0 and z grows downwards, so 100 is under the floor. The move brings it back
    // to 0 - 256.
    Player[0].PosZ = 100;
    DoPlayerSectorUpdatePostMove(&Player[0]);
    EXPECT_EQ(Player[0].PosZ, -256);
}

TEST(Body, UnderWaterCopyFollowsTheLegs)
{
    fixtures::MapBuilder b = room();
    Start lv(b);
    ASSERT_TRUE(lv.ok);
    sector[0].extra = 0x80;  // the floor is a water surface over a layer below (the level set-up clears map bits)
    PlayerRec *pp = &Player[0];
    pp->DoPlayerAction = DoPlayerWade;
    pp->PosZ = -EYE + 3000;  // the feet 3000 below the surface
    UpdatePlayerSprite(pp);
    // An assertion that stops the test, since the lines below use UnderSprite as an index and -1
    // would read outside the array.
    ASSERT_GE(pp->UnderSprite, 0);
    const spriterec *up = &sprite[pp->UnderSprite];
    EXPECT_EQ(up->statnum, STAT_PLAYER_UNDER0);
    // The wading body stands at PosZ + EYE = 3000, with the surface at 0. The same 3000 is
    // measured down from the ceiling of the copy's own sector, so the two halves line up when seen
    // through the surface.
    EXPECT_EQ(up->z, 3000 + sector[up->sectnum].ceilingz) << "the part below the surface under the layer's ceiling";
    EXPECT_EQ(User[pp->UnderSprite]->State, User[pp->PlayerSprite]->State);
    // The copy has a health of its own, set from MaxHealth and not from what the player has left.
    EXPECT_EQ(User[pp->UnderSprite]->Health, pp->MaxHealth);
    // The feet are exactly at the surface now, which already counts as out of the water. The
    // sprite number and the pointer have to be cleared together, or one would still lead to a
    // deleted sprite.
    pp->PosZ = -EYE;
    UpdatePlayerSprite(pp);
    EXPECT_EQ(pp->UnderSprite, -1) << "out of the water the copy goes";
    EXPECT_EQ(pp->UnderSpriteP, nullptr);
}

TEST(Body, NoUnderWaterCopyWithoutAFreeSprite)
{
    fixtures::MapBuilder b = room();
    b.sector(0).extra = 0x80;
    Start lv(b);
    ASSERT_TRUE(lv.ok);
    // Takes all the free sprites. insertsprite returns a negative number when none is left, and
    // that ends the loop.
    while (insertsprite(0, STAT_DEFAULT) >= 0) {}
    PlayerRec *pp = &Player[0];
    pp->DoPlayerAction = DoPlayerWade;
    pp->PosZ = -EYE + 3000;
    UpdatePlayerSprite(pp);
    EXPECT_EQ(pp->UnderSprite, -1);
    EXPECT_EQ(sprite[pp->PlayerSprite].z, 3000) << "the body itself still follows";
}

TEST(Body, TeleportPauseHoldsTenTicks)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    PlayerRec *pp = &Player[0];
    pp->DoPlayerAction = DoPlayerTeleportPause;
    pp->Flags2 |= P2_TELEPORTED;
    pp->VelX = 5000;
    // A tick takes 3 clock counts off, so 30 counts last 10 ticks. When the wait runs out, the
    // player is back on foot with the teleport flag and the speed cleared.
    User[pp->PlayerSprite]->WaitTics = 30;
    int ticks = 0;
    while (pp->DoPlayerAction == DoPlayerTeleportPause && ticks < 50) {
        domovethings();
        ticks++;
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_FALSE(pp->Flags2 & P2_TELEPORTED);
    EXPECT_EQ(pp->VelX, 0);
}

TEST(Body, SwingsShowOnTheBodyAndEnd)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    PlayerRec *pp = &Player[0];
    const int16_t s = pp->PlayerSprite;
    // Static, because Player is global and Wpn[13] still holds this address when the test ends.
    static char standin;  // the sword's on-screen sprite: only its address is compared
    PanelSpriteRec *sword = reinterpret_cast<PanelSpriteRec *>(&standin);
    // The same pointer goes into slot 13 and CurWpn. That the two match is how the body knows the
    // sword is in hand and shows its swing.
    pp->Wpn[13] = sword;
    pp->CurWpn = sword;
    pp->DoPlayerAction = DoPlayerRun;
    DoPlayerSpriteThrow(pp);
    EXPECT_EQ(User[s]->Rot, &sg_PlayerNinjaSword);
    DoPlayerSpriteThrow(pp);
    EXPECT_EQ(User[s]->Rot, &sg_PlayerNinjaPunch) << "a second swing while the sword shows punches";
    pp->CurWpn = nullptr;
    NewStateGroup(s, &sg_PlayerNinjaSword);
    DoPlayerSpriteThrow(pp);
    EXPECT_EQ(User[s]->Rot, &sg_PlayerNinjaPunch) << "another weapon punches";

    // The punch runs 2 frames of 15 clock counts, then its last state hands back to the stand group.
    for (int i = 0; i < 20 && User[s]->Rot == &sg_PlayerNinjaPunch; i++) PlayerStateControl(s);
    EXPECT_EQ(User[s]->Rot, &sg_PlayerNinjaStand);
    pp->Flags |= P_DIVING;
    DoPlayerSpriteThrow(pp);
    EXPECT_EQ(User[s]->Rot, &sg_PlayerNinjaStand) << "no swing shown while diving";
}

// Shared by both animators below, so it is set to 0 before each count.
int quickcalls;
int countcall(int16_t) { return ++quickcalls, 0; }
// Two quick states that lead into each other: a chain that would never stop.
const StateRec s_Loop[] = {
    {1, 6, nullptr, &s_Loop[1]}, {1, SF_QUICK_CALL, countcall, &s_Loop[2]}, {1, SF_QUICK_CALL, countcall, &s_Loop[1]}};
// Declared ahead because s_Self needs the function's address and the function needs s_Self.
int backtoself(int16_t s);
// A quick state whose animator keeps putting the body back on it.
const StateRec s_Self[] = {{1, 3, nullptr, &s_Self[1]}, {1, SF_QUICK_CALL, backtoself, &s_Self[1]}};
int backtoself(int16_t s)
{
    ++quickcalls;
    // Sets the state from inside the animator, while PlayerStateControl is still working through
    // that state. The caller must cope with a state that was changed under it.
    ChangeState(s, &s_Self[1]);
    return 0;
}

TEST(Body, AnimationStepsByThreeAndEndsEndlessQuickChains)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    const int16_t s = Player[0].PlayerSprite;
    UserRec *u = User[s];
    ChangeState(s, s_Loop);
    u->RotNum = 0;
    quickcalls = 0;
    PlayerStateControl(s);
    EXPECT_EQ(u->State, s_Loop) << "3 counts of 6";
    EXPECT_EQ(quickcalls, 0);
    // The second step uses up the 6 counts and enters the chain. States 1 and 2 each call the
    // animator, then state 1 comes up again and the stepping has to stop, which makes 2 calls and
    // not an endless loop.
    PlayerStateControl(s);
    EXPECT_EQ(quickcalls, 2) << "each quick state once, then the chain that came back ends";
    // An animator that keeps putting the body back on its own quick state ends as well.
    ChangeState(s, s_Self);
    quickcalls = 0;
    PlayerStateControl(s);
    // The first state lasts 3 counts, so one step is enough to reach the quick state. Its animator
    // runs once and the body is left on that state.
    EXPECT_EQ(quickcalls, 1);
    EXPECT_EQ(u->State, &s_Self[1]);

    // The picture is rotation 0's first when the group has rotations.
    NewStateGroup(s, &sg_PlayerNinjaRun);
    u->RotNum = 5;
    for (int i = 0; i < 12; i++) PlayerStateControl(s);
    EXPECT_EQ(sprite[s].picnum, 1094);
}

// ---------------------------------------------------------------------------------------------------------------
// The input script

TEST(InputScript, LinesToRecords)
{
    // The first five numbers of a line are tics, vel, svel, turn and aim, and all five are
    // required. The result is 1 for a record, 0 for a line with nothing on it, and -1 for an
    // error.
    struct Case {
        const char *line;
        int32_t result, tics;
        int16_t vel, svel;
        int8_t turn, aim;
        uint32_t bits;
    };
    // Words are read in either case. The weapon goes into the lowest 4 bits and the hotkey into
    // the 4 above, so weapon 3 with hotkey 2 gives 0x23, and weapon 16 is refused because 4 bits
    // end at 15. Numbers must fit their field: 40000 is too big for the 16-bit vel and 200 for the
    // 8-bit turn.
    const Case cases[] = {
        {"40 100 -20 5 -3 RUN SHOOT", 1, 40, 100, -20, 5, -3, SK_RUN | SK_SHOOT},
        {"1 0 0 0 0 weapon=3 HOTKEY=2 jump # a comment", 1, 1, 0, 0, 0, 0, 3u | (2u << 4) | SK_JUMP},
        {"   # only a comment", 0, 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0, 0},
        {"0 0 0 0 0", -1, 0, 0, 0, 0, 0, 0},
        {"5 40000 0 0 0", -1, 0, 0, 0, 0, 0, 0},
        {"5 0 0 200 0", -1, 0, 0, 0, 0, 0, 0},
        {"5 0 0 0", -1, 0, 0, 0, 0, 0, 0},
        {"5 0 0 0 0 SOAR", -1, 0, 0, 0, 0, 0, 0},
        {"5 0 0 0 0 WEAPON=16", -1, 0, 0, 0, 0, 0, 0},
        {"5x 0 0 0 0", -1, 0, 0, 0, 0, 0, 0},
        {"4 0 0 0 0 KEY=Escape key=up RUN", 1, 4, 0, 0, 0, 0, SK_RUN},
        {"4 0 0 0 0 KEY=Nokey", -1, 0, 0, 0, 0, 0, 0},
        {"4 0 0 0 0 KEY=A KEY=B KEY=C KEY=D KEY=E", -1, 0, 0, 0, 0, 0, 0},
    };
    // The keys of a line, in order, up to four.
    uint8_t keys[SCRIPT_MAX_KEYS];
    InputPacketRec kr{};
    int32_t kt = 0;
    const char *kwhy = nullptr;
    ASSERT_EQ(InputScriptParseLine("2 0 0 0 0 KEY=Enter KEY=Down", &kr, &kt, &kwhy, keys), 1);
    // Keyboard scan codes. Down is an extended key, so its 0x50 has the high bit set as well and
    // becomes 0xd0.
    EXPECT_EQ(keys[0], 0x1c);
    EXPECT_EQ(keys[1], 0xd0);
    // The array was not initialised, so this zero has to come from the parser. It marks the end of
    // the keys when fewer than four were given.
    EXPECT_EQ(keys[2], 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        InputPacketRec r{};
        int32_t tics = 0;
        const char *why = nullptr;
        // The keys argument is left out here, and lines with KEY words must still be checked and
        // accepted without it.
        EXPECT_EQ(InputScriptParseLine(c.line, &r, &tics, &why), c.result);
        // For an empty or refused line the return value is the whole result, and what is in the
        // record is not checked.
        if (c.result != 1) continue;
        EXPECT_EQ(tics, c.tics);
        EXPECT_EQ(r.vel, c.vel);
        EXPECT_EQ(r.svel, c.svel);
        EXPECT_EQ(r.angvel, c.turn);
        EXPECT_EQ(r.aimvel, c.aim);
        EXPECT_EQ(r.bits, c.bits);
    }
}

}  // namespace

// Run lock: each player's press toggles only that player's flag; only the local player's toggle changes the
// stored setting, so a remote player's key can never rewrite this machine's configuration.
TEST(PlayerRunLock, OnlyTheLocalPlayersToggleWritesTheSetting)
{
    Start s(room(), 2, MULTI_GAME_COMMBAT);
    ASSERT_TRUE(s.ok);
    myconnectindex = 0;
    gs.AutoRun = 0;
    for (int p = 0; p < 2; p++) {
        Player[p].Input = InputPacketRec{};
        // A set bit means that the key has been seen up, so the next press counts. With all bits
        // set, the first DoPlayerMove with SK_RUN_LOCK toggles.
        Player[p].KeyLatch = ~0u;
        Player[p].Flags &= ~P_RUN_LOCK;
    }

    // Written straight into Input, because DoPlayerMove is called here without the tick that would
    // copy the record out of the fifo.
    Player[1].Input.bits = SK_RUN_LOCK;
    DoPlayerMove(&Player[1]);
    EXPECT_TRUE(Player[1].Flags & P_RUN_LOCK);
    EXPECT_FALSE(Player[0].Flags & P_RUN_LOCK);
    EXPECT_EQ(gs.AutoRun, 0);

    // Held on the next tick: the latch keeps it from toggling again.
    DoPlayerMove(&Player[1]);
    EXPECT_TRUE(Player[1].Flags & P_RUN_LOCK);

    Player[0].Input.bits = SK_RUN_LOCK;
    DoPlayerMove(&Player[0]);
    EXPECT_TRUE(Player[0].Flags & P_RUN_LOCK);
    EXPECT_EQ(gs.AutoRun, 1);
    EXPECT_TRUE(Player[1].Flags & P_RUN_LOCK);
}

// ---------------------------------------------------------------------------------------------------------------
// God mode, landings, crushing and the ladder's top

// A landing at the deadly fall speed kills an ordinary player; in god mode the player lands whole and walks on.
TEST(PlayerFall, DeadlyLandingAndGodMode)
{
    for (bool god : {false, true}) {
        SCOPED_TRACE(god ? "god mode" : "mortal");
        Start lv(room());
        ASSERT_TRUE(lv.ok);
        GodMode = god;
        PlayerRec *pp = &Player[0];
        UserRec *u = User[pp->PlayerSprite];
        pp->Input = InputPacketRec{};
        pp->LoZ = 0;
        pp->HiZ = -32768;
        // 100 above the height at which the feet touch the floor. Downward speed is positive, so a
        // single DoPlayerFall at 4100 reaches the floor and lands.
        pp->PosZ = -EYE - 100;
        pp->JumpSpeed = 4100;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        if (god) {
            EXPECT_FALSE(pp->Flags & P_DEAD);
            EXPECT_EQ(u->Health, 100) << "god mode keeps the health";
            EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun) << "landed: on foot again";
            pp->Input.vel = 2000;
            const int32_t x0 = pp->PosX;
            // Calls through the action pointer, as the game does, so it is the action chosen by
            // the landing that has to move the player.
            for (int t = 0; t < 4; t++) pp->DoPlayerAction(pp);
            EXPECT_GT(pp->PosX, x0) << "and it moves";
        } else {
            EXPECT_TRUE(pp->Flags & P_DEAD);
            EXPECT_LE(u->Health, 0);
        }
        // GodMode is a global that Start does not reset, and tests that run later expect players
        // who can be hurt.
        GodMode = 0;
    }
}

// A player squeezed where no room is left dies; in god mode the move goes on to take its floor and ceiling.
TEST(PlayerMove, CrushedInGodModeFinishesTheMove)
{
    fixtures::MapBuilder b;
    // The walls are 48 units from the player on each side, too close for it to be pushed clear of
    // them. The height is that of the normal room, so the squeeze comes from the sides and not
    // from the ceiling.
    const int r = b.addrect(0, 0, 96, 96, 0, -32768);
    b.setstart(48, 48, -EYE, 0, (int16_t)r);
    for (bool god : {false, true}) {
        SCOPED_TRACE(god ? "god mode" : "mortal");
        Start lv(b);
        ASSERT_TRUE(lv.ok);
        GodMode = god;
        PlayerRec *pp = &Player[0];
        pp->Input = InputPacketRec{};
        // Neither the floor nor the ceiling of this room, so finding 0 and -32768 afterwards
        // proves that the move went on past the push and took new values.
        pp->LoZ = pp->HiZ = 12345;
        DoPlayerMove(pp);
        if (god) {
            EXPECT_FALSE(pp->Flags & P_DEAD);
            EXPECT_EQ(pp->LoZ, 0) << "the floor was taken";
            EXPECT_EQ(pp->HiZ, -32768);
        } else {
            EXPECT_TRUE(pp->Flags & P_DEAD);
        }
        GodMode = 0;
    }
}

// Over the top edge of a ladder the player hops onto the ledge, and the rest of the climbing tick still runs: the
// body follows the eye and the view recentres.
TEST(PlayerClimb, HopAtTheTopFinishesTheTick)
{
    Start lv(room());
    ASSERT_TRUE(lv.ok);
    PlayerRec *pp = &Player[0];
    pp->Input = InputPacketRec{};
    pp->KeyLatch = ~0u;
    pp->DoPlayerAction = DoPlayerClimb;
    // Three flags that the one call has to deal with: climbing must be gone after the hop, and
    // recentring must still be carried out on the same tick.
    pp->Flags |= P_CLIMBING | P_WEAPON_LOCKED | P_RECENTERING;
    pp->Ang = 0;
    pp->VelX = 200000;
    pp->VelY = 0;
    pp->LadderSector = 0;
    pp->LadderX = pp->PosX;
    pp->LadderY = pp->PosY;
    pp->PosZ = -EYE;
    pp->HorizBase = 140;
    pp->HorizOff = 0;
    DoPlayerClimb(pp);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerForceJump);
    EXPECT_FALSE(pp->Flags & P_CLIMBING);
    // One recentring step takes 10 off the 140 set above. It would still be 140 if the hop
    // returned early.
    EXPECT_EQ(pp->HorizBase, 130) << "the horizon ran";
    // This is the height of a forced jump and not the climbing one of PosZ + 4352, so the body was
    // placed after the action had changed.
    EXPECT_EQ(sprite[pp->PlayerSprite].z, pp->PosZ + EYE) << "the body followed";
}
