// The player: the player record, the game tick, player set-up and start spots, the body sprite and teleports.
#include "player.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mathutil.h"
#include "mmulti.h"
#include "music.h"
#include "sectorgeom.h"

#include "border.h"
#include "bots.h"
#include "colormap.h"
#include "settings.h"
#include "demo.h"
#include "gamebase.h"
#include "interp.h"
#include "inv.h"
#include "mirrors.h"
#include "net.h"
#include "palette.h"
#include "ninja.h"
#include "playermove.h"
#include "playerdeath.h"
#include "predict.h"
#include "quake.h"
#include "rooms.h"
#include "saveable.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"
#include "use.h"
#include "vis.h"
#include "warp.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"
#include "stategroups.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Advances the game by one fixed tick and keeps the player records that the tick works on.
// domovethings takes one input packet for each connected player from its queue, steps the world,
// then carries the players one by one through weapon, sector, action and body sprite. The action
// is a function pointer in the record, so changing state means storing another function there. The
// record is the source of position, and the sprite is copied from it after the move. Level start
// must fill Player[0] first, since InitAllPlayers copies the others from it and
// InitMultiPlayerInfo then places them.
uint8_t PlayerGravity = 24;
int32_t ChopTics;

// The connection index is the array index, and PlayerSpawnPosition takes a player's default start
// slot from pp - Player, so a PlayerRec passed around here has to be an element of this array and
// not a copy.
PlayerRec Player[PLAYER_RECORDS];
int16_t screenpeek;
// movefifoplc counts the ticks taken from the input queues. It is not wrapped when it advances;
// domovethings masks it with MOVEFIFOSIZ - 1 on reading, which works as a ring index while that
// size is a power of two.
int32_t movefifoplc, predictmovefifoplc, bufferjitter;
int32_t totalsynctics, MoveThingsCount;
// Start slots handed out so far. InitMultiPlayerInfo clears the array before it places the
// players, and PlayerSpawnPosition marks a slot as it uses it, so two players placed at level
// start get different slots while free ones remain.
uint8_t SpawnPositionUsed[MAX_SW_PLAYERS + 1];
// The first status list of each family of starts. A slot's own list is found by adding the slot
// number, so slot 3 of the deathmatch starts is the list STAT_MULTI_START + 3; the lists of a
// family must therefore stay consecutive.
const int16_t MultiStatList[2] = {STAT_MULTI_START, STAT_CO_OP_START};
PlayerRec *GlobPlayerP;

// Whether the game paused with prediction on: pausing switches prediction off until the game runs again.
static int32_t SavePredictionOn;

// These heights are z units, 256 to a pixel: 9216 is 36 pixels, 2560 is 10 and 4352 is 17. z grows
// downwards, so the feet are found by adding a height to PosZ, and an eye position by subtracting
// it from a floor.
#define PLAYER_HEIGHT             14848  // eye above the feet (58 pixels)
#define PLAYER_CRAWL_HEIGHT       9216
#define PLAYER_DIVE_HEIGHT        2560
#define PLAYER_CLIMB_HEIGHT       4352
#define FAF_VIEW_PIC              2356  // the see-through surface of stacked rooms
#define START_MARKER_PIC          2307
#define SECTFX_LINKED             0x40  // sector extra: opens into a linked layer above or below
#define SECTFX_UNDERWATER_SURFACE 0x80
#define SECTFX_WATER              0x300
#define SPRX_MISSILE_TARGET       0x800
#define SND_TELEPORT              207
#define SND_SPLASH                196
// While one of these flags is set, ChopsCheck does not take missing input for idling.
#define NO_INPUT_FLAGS            (P_FALLING | P_CLIMBING | P_DIVING)

// A free sprite slot has the status MAXSTATUS, so the last test rejects sprites that were deleted
// while their number was still held. The range tests come first, which lets callers pass -1.
static bool spritelive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
static bool sectorvalid(int16_t s) { return s >= 0 && s < numsectors; }
// True when either the ceiling or the floor is a see-through surface. Such a sector has another
// layer above or below, so x and y alone do not tell which sector a point is in.
static bool hasviewplane(int16_t s)
{
    return sectorvalid(s) && (sector[s].ceilingpicnum == FAF_VIEW_PIC || sector[s].floorpicnum == FAF_VIEW_PIC);
}

// The players of the game in connection order.
#define FOR_PLAYERS(p) for (int32_t p = connecthead; p >= 0 && p < PLAYER_RECORDS; p = connectpoint2[p])

// Turns a held key into a single press. With the latch set, the first tick with the key down
// returns true and clears the latch, the following ticks return false, and a tick with the key up
// sets it again. The release is noticed only when this runs while the key is up, so callers have
// to ask on each tick, not just when they could use the key.
bool LatchedPress(PlayerRec *pp, uint32_t bit)
{
    if (!(pp->Input.bits & bit)) {
        pp->KeyLatch |= bit;
        return false;
    }
    if (!(pp->KeyLatch & bit)) return false;
    pp->KeyLatch &= ~bit;
    return true;
}

// The input sampler may run between the long steps of a tick; it only queues input.
static void SampleInput(void)
{
    // A tick lasts 3 clock units, so the handler is called here only once a whole tick of time has
    // gone by since ototalclock.
    if (totalclock >= ototalclock + 3) faketimerhandler();
}

// ---------------------------------------------------------------------------------------------------------------
// Body animation tables

#define RUN_TICS (14 | SF_TIC_ADJUST)
// PlayerStateControl gives an entry with this flag no time on screen: it calls the animator and
// goes on to the next entry in the same tick.
#define QUICK    SF_QUICK_CALL
// An entry with this flag has its animator called at the end of each PlayerStateControl tick that
// leaves the entry current, not just once on entering it.
#define PFUNC    SF_PLAYER_FUNC

// Run and crawl leave a footprint (when the player has any) after the second and the fourth frame.
extern const StateRec s_PlayerNinjaRun[5][6];
// Each rotation's row names its own successors: the macro reads r, so each row is written with its number.

#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {(int16_t)(1094 + 4 * rr), RUN_TICS, nullptr, &s_PlayerNinjaRun[rr][1]},                                       \
            {(int16_t)(1095 + 4 * rr), RUN_TICS, nullptr, &s_PlayerNinjaRun[rr][2]},                                   \
            {(int16_t)(1095 + 4 * rr), QUICK, DoFootPrints, &s_PlayerNinjaRun[rr][3]},                                 \
            {(int16_t)(1096 + 4 * rr), RUN_TICS, nullptr, &s_PlayerNinjaRun[rr][4]},                                   \
            {(int16_t)(1097 + 4 * rr), RUN_TICS, nullptr, &s_PlayerNinjaRun[rr][5]},                                   \
        {                                                                                                              \
            (int16_t)(1097 + 4 * rr), QUICK, DoFootPrints, &s_PlayerNinjaRun[rr][0]                                    \
        }                                                                                                              \
    }
// Each rotation has four tiles: row 2 shows 1102, 1103, 1104 and 1105. The two footprint entries
// repeat the tile before them, so the call does not disturb the picture, and the last one leads
// back to the first frame.
const StateRec s_PlayerNinjaRun[5][6] = ROWS5(RUN_ROW);

// A single frame that leads to itself. Its tile is the first one of the run for the same rotation,
// so standing has no tiles of its own.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            (int16_t)(1094 + 4 * rr), 10, nullptr, &s_PlayerNinjaStand[rr][0]                                          \
        }                                                                                                              \
    }
// In C++ a const at namespace scope is local to its source file unless it was declared extern
// before. The state tables here are declared first for that reason, and a new one needs the same
// pair of lines if other modules are to reach it.
extern const StateRec s_PlayerNinjaStand[5][1];
const StateRec s_PlayerNinjaStand[5][1] = ROWS5(STAND_ROW);

// The throw is known only by its rotation tiles; it runs like the sword and the punch: three frames, then a
// fourth that hands the body back to its normal group and repeats until it has.
static const int16_t ThrowTile[5] = {1069, 1071, 1072, 1073, 1070};
#define THROW_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {ThrowTile[rr], 12, nullptr, &s_PlayerNinjaThrow[rr][1]},                                                      \
            {ThrowTile[rr], 12, nullptr, &s_PlayerNinjaThrow[rr][2]},                                                  \
            {ThrowTile[rr], 12, nullptr, &s_PlayerNinjaThrow[rr][3]},                                                  \
        {                                                                                                              \
            ThrowTile[rr], 12 | PFUNC, DoPlayerSpriteReset, &s_PlayerNinjaThrow[rr][3]                                 \
        }                                                                                                              \
    }
extern const StateRec s_PlayerNinjaThrow[5][4];
const StateRec s_PlayerNinjaThrow[5][4] = ROWS5(THROW_ROW);

// Three frames of 24 clock units, which is 8 ticks each, lead to a fourth that points to itself.
// The body holds that last frame until some other group is set.
#define JUMP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {(int16_t)(1074 + 4 * rr), 24, nullptr, &s_PlayerNinjaJump[rr][1]},                                            \
            {(int16_t)(1075 + 4 * rr), 24, nullptr, &s_PlayerNinjaJump[rr][2]},                                        \
            {(int16_t)(1076 + 4 * rr), 24, nullptr, &s_PlayerNinjaJump[rr][3]},                                        \
        {                                                                                                              \
            (int16_t)(1077 + 4 * rr), 24, nullptr, &s_PlayerNinjaJump[rr][3]                                           \
        }                                                                                                              \
    }
extern const StateRec s_PlayerNinjaJump[5][4];
const StateRec s_PlayerNinjaJump[5][4] = ROWS5(JUMP_ROW);

// Borrows the second and third tiles of the jump: row 0 shows 1075 and then stays on 1076.
#define FALL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {(int16_t)(1075 + 4 * rr), 16, nullptr, &s_PlayerNinjaFall[rr][1]},                                            \
        {                                                                                                              \
            (int16_t)(1076 + 4 * rr), 16, nullptr, &s_PlayerNinjaFall[rr][1]                                           \
        }                                                                                                              \
    }
extern const StateRec s_PlayerNinjaFall[5][2];
const StateRec s_PlayerNinjaFall[5][2] = ROWS5(FALL_ROW);

// A loop of four frames, with tile number base + 4 * rotation + frame. In the climb, whose base is
// 1024, rotation 1 and frame 2 give tile 1030. The table's name is a parameter because the entries
// point into the table itself.
#define LOOP4_ROW(t, base, tics, rr)                                                                                   \
    {                                                                                                                  \
        {(int16_t)(base + 4 * rr), tics, nullptr, &t[rr][1]},                                                          \
            {(int16_t)(base + 4 * rr + 1), tics, nullptr, &t[rr][2]},                                                  \
            {(int16_t)(base + 4 * rr + 2), tics, nullptr, &t[rr][3]},                                                  \
        {                                                                                                              \
            (int16_t)(base + 4 * rr + 3), tics, nullptr, &t[rr][0]                                                     \
        }                                                                                                              \
    }
#define CLIMB_ROW(rr) LOOP4_ROW(s_PlayerNinjaClimb, 1024, 20, rr)
extern const StateRec s_PlayerNinjaClimb[5][4];
const StateRec s_PlayerNinjaClimb[5][4] = ROWS5(CLIMB_ROW);

// Three tiles make a cycle of four frames, there and back: row 0 shows 1044, 1045, 1046, 1045. The
// rows are still four tiles apart.
#define CRAWL_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {(int16_t)(1044 + 4 * rr), 14, nullptr, &s_PlayerNinjaCrawl[rr][1]},                                           \
            {(int16_t)(1045 + 4 * rr), 14, nullptr, &s_PlayerNinjaCrawl[rr][2]},                                       \
            {(int16_t)(1045 + 4 * rr), QUICK, DoFootPrints, &s_PlayerNinjaCrawl[rr][3]},                               \
            {(int16_t)(1046 + 4 * rr), 14, nullptr, &s_PlayerNinjaCrawl[rr][4]},                                       \
            {(int16_t)(1045 + 4 * rr), 14, nullptr, &s_PlayerNinjaCrawl[rr][5]},                                       \
        {                                                                                                              \
            (int16_t)(1045 + 4 * rr), QUICK, DoFootPrints, &s_PlayerNinjaCrawl[rr][0]                                  \
        }                                                                                                              \
    }
extern const StateRec s_PlayerNinjaCrawl[5][6];
const StateRec s_PlayerNinjaCrawl[5][6] = ROWS5(CRAWL_ROW);

#define SWIM_ROW(rr) LOOP4_ROW(s_PlayerNinjaSwim, 1114, 22, rr)
extern const StateRec s_PlayerNinjaSwim[5][4];
const StateRec s_PlayerNinjaSwim[5][4] = ROWS5(SWIM_ROW);

// A spinning head: the same frames whichever way it is seen.
extern const StateRec s_PlayerHeadFly[8];
// One turn of the head takes 8 frames of 16 clock units, 128 in all, and then starts over.
const StateRec s_PlayerHeadFly[8] = {
    {1134, 16, nullptr, &s_PlayerHeadFly[1]}, {1135, 16, nullptr, &s_PlayerHeadFly[2]},
    {1136, 16, nullptr, &s_PlayerHeadFly[3]}, {1137, 16, nullptr, &s_PlayerHeadFly[4]},
    {1138, 16, nullptr, &s_PlayerHeadFly[5]}, {1139, 16, nullptr, &s_PlayerHeadFly[6]},
    {1140, 16, nullptr, &s_PlayerHeadFly[7]}, {1141, 16, nullptr, &s_PlayerHeadFly[0]},
};

// One tile for each rotation, 1142 to 1146, held for as long as the group is set. The row below
// does the same with 1147 to 1151.
#define HEAD_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            (int16_t)(1142 + rr), 16, nullptr, &s_PlayerHead[rr][0]                                                    \
        }                                                                                                              \
    }
extern const StateRec s_PlayerHead[5][1];
const StateRec s_PlayerHead[5][1] = ROWS5(HEAD_ROW);

#define HURL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            (int16_t)(1147 + rr), 16, nullptr, &s_PlayerHeadHurl[rr][0]                                                \
        }                                                                                                              \
    }
extern const StateRec s_PlayerHeadHurl[5][1];
const StateRec s_PlayerHeadHurl[5][1] = ROWS5(HURL_ROW);

extern const StateRec s_PlayerDeath[10];
// The eight falling frames take 8 * 22 = 176 clock units. The quick entry then calls
// QueueFloorBlood, keeping tile 1159 for that moment. As the last entry leads to itself and not
// back to the quick one, one run through the table queues the blood once.
const StateRec s_PlayerDeath[10] = {
    {1152, 22, nullptr, &s_PlayerDeath[1]},
    {1153, 22, nullptr, &s_PlayerDeath[2]},
    {1154, 22, nullptr, &s_PlayerDeath[3]},
    {1155, 22, nullptr, &s_PlayerDeath[4]},
    {1156, 22, nullptr, &s_PlayerDeath[5]},
    {1157, 22, nullptr, &s_PlayerDeath[6]},
    {1158, 22, nullptr, &s_PlayerDeath[7]},
    {1159, 22, nullptr, &s_PlayerDeath[8]},
    {1159, QUICK, QueueFloorBlood, &s_PlayerDeath[9]},
    {1160, 22, nullptr, &s_PlayerDeath[9]},
};

// Three tiles a rotation: row 1 shows 1164, 1165 and 1166. After 36 clock units, or 12 ticks, the
// fourth entry becomes current, and its player function picks the body's normal group in that same
// tick.
#define SWORD_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {(int16_t)(1161 + 3 * rr), 12, nullptr, &s_PlayerNinjaSword[rr][1]},                                           \
            {(int16_t)(1162 + 3 * rr), 12, nullptr, &s_PlayerNinjaSword[rr][2]},                                       \
            {(int16_t)(1163 + 3 * rr), 12, nullptr, &s_PlayerNinjaSword[rr][3]},                                       \
        {                                                                                                              \
            (int16_t)(1163 + 3 * rr), 12 | PFUNC, DoPlayerSpriteReset, &s_PlayerNinjaSword[rr][3]                      \
        }                                                                                                              \
    }
extern const StateRec s_PlayerNinjaSword[5][4];
const StateRec s_PlayerNinjaSword[5][4] = ROWS5(SWORD_ROW);

// Two tiles a rotation. The entry with the reset is reached after 2 * 15 = 30 clock units, which
// is 10 ticks, so a punch is over a little sooner than a sword stroke.
#define PUNCH_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {(int16_t)(1176 + 2 * rr), 15, nullptr, &s_PlayerNinjaPunch[rr][1]},                                           \
            {(int16_t)(1177 + 2 * rr), 15, nullptr, &s_PlayerNinjaPunch[rr][2]},                                       \
        {                                                                                                              \
            (int16_t)(1177 + 2 * rr), 15 | PFUNC, DoPlayerSpriteReset, &s_PlayerNinjaPunch[rr][2]                      \
        }                                                                                                              \
    }
extern const StateRec s_PlayerNinjaPunch[5][3];
const StateRec s_PlayerNinjaPunch[5][3] = ROWS5(PUNCH_ROW);

extern const StateRec s_PlayerNinjaFly[1];
const StateRec s_PlayerNinjaFly[1] = {{1200, 15, nullptr, &s_PlayerNinjaFly[0]}};

// The groups join the rotation rows of a table, five for a body that looks different from each
// side and one for a body that does not. The address of a group also serves as its identity:
// DoPlayerSpriteThrow compares u->Rot with one.
const StateGroup sg_PlayerNinjaRun = GROUP5(s_PlayerNinjaRun);
const StateGroup sg_PlayerNinjaStand = GROUP5(s_PlayerNinjaStand);
const StateGroup sg_PlayerNinjaThrow = GROUP5(s_PlayerNinjaThrow);
const StateGroup sg_PlayerNinjaJump = GROUP5(s_PlayerNinjaJump);
const StateGroup sg_PlayerNinjaFall = GROUP5(s_PlayerNinjaFall);
const StateGroup sg_PlayerNinjaClimb = GROUP5(s_PlayerNinjaClimb);
const StateGroup sg_PlayerNinjaCrawl = GROUP5(s_PlayerNinjaCrawl);
const StateGroup sg_PlayerNinjaSwim = GROUP5(s_PlayerNinjaSwim);
const StateGroup sg_PlayerHeadFly = GROUP1(s_PlayerHeadFly);
const StateGroup sg_PlayerHead = GROUP5(s_PlayerHead);
const StateGroup sg_PlayerHeadHurl = GROUP5(s_PlayerHeadHurl);
const StateGroup sg_PlayerDeath = GROUP1(s_PlayerDeath);
const StateGroup sg_PlayerNinjaSword = GROUP5(s_PlayerNinjaSword);
const StateGroup sg_PlayerNinjaPunch = GROUP5(s_PlayerNinjaPunch);
const StateGroup sg_PlayerNinjaFly = GROUP1(s_PlayerNinjaFly);

// ---------------------------------------------------------------------------------------------------------------
// The game tick

// Every record of the tick goes into the demo buffer; a full buffer is written out at once, so none is lost. The
// records are those of the players in the game when the tick began: a player that quits on this tick has its
// record (with the quit bit) kept too, so a playback reads as many records for the tick as it was given.
static void RecordDemoInput(const int32_t *players, int32_t count)
{
    if (!DemoRecording) return;
    // In debug mode the buffer is written out after DemoDebugBufferMax records, held between 1 and
    // the real size of the buffer. A setting of 0 therefore writes after each record, and a
    // setting that is too large cannot run past the array.
    const int32_t limit =
        DemoDebugMode ? std::min<int32_t>(std::max<int32_t>(DemoDebugBufferMax, 1), DEMO_BUFFER_MAX) : DEMO_BUFFER_MAX;
    for (int32_t i = 0; i < count; i++) {
        // A count outside the buffer starts over at 0 before it is used as an index.
        if (DemoRecCnt < 0 || DemoRecCnt >= DEMO_BUFFER_MAX) DemoRecCnt = 0;
        DemoBuffer[DemoRecCnt++] = Player[players[i]].Input;
        if (DemoRecCnt >= limit) {
            if (DemoDebugMode) DemoDebugWrite();
            else DemoWriteBuffer();
            DemoRecCnt = 0;
        }
    }
}

// One tick of the game, 3 clock units long. It returns 1 when MyCommPlayerQuit ends the tick early
// and 0 otherwise, paused ticks included. The order matters to demos and network play: input is
// taken and recorded before anything moves, so the same packets step the same world.
int32_t domovethings(void)
{
    // The players are noted before MyCommPlayerQuit runs, because that call can change the
    // connection chain which FOR_PLAYERS follows.
    int32_t tickplayers[PLAYER_RECORDS], ntickplayers = 0;
    BotsMakeInput();
    FOR_PLAYERS(p)
    {
        Player[p].Input = Player[p].InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)];
        if (ntickplayers < PLAYER_RECORDS) tickplayers[ntickplayers++] = p;
    }
    // Advanced before any of the early returns, so a tick uses up its input even when the world is
    // not stepped.
    movefifoplc++;

    if (MyCommPlayerQuit()) return 1;

    UpdateScrollingMessages();
    UpdateConMessages();
    getsyncstat();
    MoveThingsCount++;

    RecordDemoInput(tickplayers, ntickplayers);

    // Counts paused ticks as well, unlike PlayClock further down, which stands still while the
    // game is paused.
    totalsynctics += 3;
    // The old positions for drawing between ticks have to be taken before anything moves, or the
    // difference between old and new would be lost.
    updateinterpolations();
    short_updateinterpolations();
    MoveSkipSavePos();

    if (CommEnabled) PauseMultiPlay();

    // Here the auto-aim key is read from the input packet only when CommEnabled is off.
    // LatchedPress makes the flag flip once for a press, however many ticks the key is held.
    if (!CommEnabled) {
        FOR_PLAYERS(p)
        {
            PlayerRec *pp = &Player[p];
            if (LatchedPress(pp, SK_AUTO_AIM)) pp->Flags ^= P_AUTO_AIM;
        }
    }

    // A pause ends the tick here. Input, demo recording and message timers have already had their
    // turn, so the key that ends the pause still gets through while the world stands still.
    // ReloadPrompt lets the world go on in spite of the pause.
    if (GamePaused && !ReloadPrompt) return 0;

    PlayClock += 3;
    DoAnim(3);
    DoSector();
    ProcessVisOn();
    // MoveSkip4 goes round 0 to 3 in MoveSkipSavePos, so the quakes and echoes are stepped on one
    // tick in four.
    if (MoveSkip4 == 0) {
        ProcessQuakeOn();
        ProcessQuakeSpot();
        JS_ProcessEchoSpot();
    }

    SampleInput();
    SpriteControl();
    SampleInput();

    FOR_PLAYERS(p)
    {
        PlayerRec *pp = &Player[p];
        // Names the player being worked on for code that is not handed a PlayerRec. It changes
        // with each pass and keeps the last player after the loop.
        GlobPlayerP = pp;
        // The dead skip the weapon and the environment but still run their action below, because
        // dying is an action too, as are the death states in the code list at the end.
        if (!(pp->Flags & P_DEAD)) {
            WeaponOperate(pp);
            PlayerOperateEnv(pp);
        }
        SampleInput();
        // The sector is brought up to date before the action, which relies on it, and again after
        // the body was updated, since the action may have moved the player into another layer.
        DoPlayerSectorUpdatePreMove(pp);
        ChopsCheck(pp);
        if (pp->DoPlayerAction) pp->DoPlayerAction(pp);
        // Follows the action because it copies the new position into the sprite.
        // PlayerStateControl comes later still and animates whatever group the action or the
        // weapon has chosen by then.
        UpdatePlayerSprite(pp);
        pSpriteControl(pp);
        PlayerStateControl(pp->PlayerSprite);
        DoPlayerSectorUpdatePostMove(pp);
        PlayerGlobal(pp);
        PlayerShieldTick(pp);
    }

    MultiPlayLimits();
    if (MoveSkip8 == 0) DoUpdateSounds3D();
    // movefifoplc was already advanced, so the tick just played is the one before it.
    CorrectPrediction(movefifoplc - 1);

    // Counts down in clock units and ends the level as finished when it runs out. From 10 it goes
    // 7, 4, 1 and then -2, which is put back to 0 so that the test above sees a stopped timer.
    if (FinishTimer) {
        FinishTimer -= 3;
        if (FinishTimer <= 0) {
            FinishTimer = 0;
            ExitLevel = 1;
            FinishedLevel = 1;
        }
    }
    return 0;
}

// Old positions for drawing between ticks; the sprites stepped every second or fourth tick keep theirs in step
// with their own steps.
void MoveSkipSavePos(void)
{
    // These counters are stepped before the world moves, so the whole tick sees the same values.
    // MoveSkip8 goes round in 8 ticks, MoveSkip4 in 4 and MoveSkip2 in 2.
    MoveSkip8 = (MoveSkip8 + 1) & 7;
    MoveSkip4 = (MoveSkip4 + 1) & 3;
    MoveSkip2 ^= 1;

    FOR_PLAYERS(p)
    {
        PlayerRec *pp = &Player[p];
        pp->OldPosX = pp->PosX;
        pp->OldPosY = pp->PosY;
        pp->OldPosZ = pp->PosZ;
        pp->OldAng = pp->Ang;
        pp->OldHoriz = (int16_t)pp->Horiz;
    }

    auto save = [](int16_t first, int16_t last) {
        for (int16_t stat = first; stat <= last; stat++)
            for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
                // Sprites without a user record have nowhere to keep an old position and are
                // passed over.
                UserRec *u = User[i];
                if (!u) continue;
                u->OldX = sprite[i].x;
                u->OldY = sprite[i].y;
                u->OldZ = sprite[i].z;
            }
    };
    // save walks the status numbers from first to last, both included. A status list takes part by
    // its number alone, so renumbering the STAT_ values or putting a new one between them changes
    // which sprites are saved.
    if (MoveSkip4 == 0) save(STAT_SHRAP, STAT_SKIP4_RESERVED);
    if (MoveSkip2 == 0) save(STAT_ENEMY, STAT_DRIP);
}

// Lets any player in the game toggle the pause. Each press flips the state as the loop reaches it,
// so two players pressing on the same tick cancel each other out.
void PauseMultiPlay(void)
{
    FOR_PLAYERS(p)
    {
        PlayerRec *pp = &Player[p];
        if (!LatchedPress(pp, SK_PAUSE)) continue;
        GamePaused = !GamePaused;
        if (GamePaused) {
            int16_t w = 0, h = 0;
            MNU_MeasureString("Game Paused", &w, &h);
            // Centred on a screen 320 wide: a text 80 wide starts at 120. The message is shown to
            // all the players at height 100, and pClearTextLine below needs the same height to
            // find it again.
            FOR_PLAYERS(q) PutStringTimer(&Player[q], (320 - w) / 2, 100, "Game Paused", 999);
            SavePredictionOn = PredictionOn;
            PredictionOn = 0;
            MUSIC_Pause();
        } else {
            PredictionOn = SavePredictionOn;
            MUSIC_Continue();
            FOR_PLAYERS(q) pClearTextLine(&Player[q], 100);
        }
    }
}

// Ends a deathmatch level on the kill goal or the time limit, where 0 turns either one off. It
// does nothing once an exit is under way, so the level number cannot be raised twice for one
// ending.
void MultiPlayLimits(void)
{
    if (ExitLevel || gNet.GameType != MULTI_GAME_COMMBAT) return;

    bool done = false;
    if (gNet.KillGoal) {
        FOR_PLAYERS(p)
        {
            if (Player[p].Kills >= gNet.KillGoal) done = true;
        }
    }
    if (gNet.TimeLimit) {
        gNet.TimeLeft -= 3;
        // TimeLeft falls by 3, so it may step over an exact multiple of 120; accepting the
        // remainders 0 to 3 catches each one. 363 and 360 both refresh the display, 357 with
        // remainder 117 does not.
        if (gNet.TimeLeft % 120 < 4) PlayerUpdateTimeLimit(&Player[screenpeek]);
        if (gNet.TimeLeft < 1) done = true;
    }
    if (done) {
        // The time is refilled for the next level, as this is the only place here that sets it up
        // again.
        gNet.TimeLeft = gNet.TimeLimit;
        // At 23 the level number stays as it is, so the same level is played again.
        if (Level < 23) Level++;
        ExitLevel = 1;
        FinishedLevel = 1;
    }
}

// Slides the console line one pixel a tick when it is at most 12 away from its goal. Anything
// farther jumps there at once, so a distance of 12 takes 12 ticks and a distance of 13 takes one.
void UpdateConMessages(void)
{
    if (!ConInputMode) return;
    const int32_t d = conbotgoal - conbot;
    if (d == 0) return;
    if (d >= -12 && d <= 12) conbot += d > 0 ? 1 : -1;
    else conbot = conbotgoal;
}

// Runs down the message timers and moves the message line towards its goal. It is called before
// the pause test in domovethings, so messages also expire in a paused game.
void UpdateScrollingMessages(void)
{
    for (int32_t i = 0; i < MAXUSERQUOTES; i++) {
        if (user_quote_time[i] == 0) continue;
        // The screen is redrawn on the very tick a message runs out, so that it does not stay
        // visible where the view is not repainted.
        if (--user_quote_time[i] == 0) SetRedrawScreen(&Player[myconnectindex]);
    }
    const int32_t d = quotebotgoal - quotebot;
    if (d == 0) return;
    // The line slides only while BorderNum is below 4; with a larger border it jumps straight to
    // its goal.
    if (d >= -16 && d <= 16 && gs.BorderNum < 4) quotebot += d > 0 ? 1 : -1;
    else quotebot = quotebotgoal;
}

// ---------------------------------------------------------------------------------------------------------------
// Level start: records, start markers, start positions

void InitAllPlayers(void)
{
    // The first player is the pattern for all: its position, angle and sector must have been set
    // by the level before this runs. The loop passes over it as well, which copies its own values
    // onto themselves and resets the rest of its record.
    PlayerRec *pfirst = &Player[0];
    pfirst->HorizBase = pfirst->Horiz = 100;

    for (int32_t i = 0; i < MAX_SW_PLAYERS; i++) {
        PlayerRec *pp = &Player[i];
        pp->PosX = pp->OldPosX = pfirst->PosX;
        pp->PosY = pp->OldPosY = pfirst->PosY;
        pp->PosZ = pp->OldPosZ = pfirst->PosZ;
        pp->Ang = pp->OldAng = pfirst->Ang;
        pp->Horiz = pfirst->Horiz;
        pp->OldHoriz = (int16_t)pfirst->Horiz;
        pp->HorizBase = pfirst->HorizBase;
        pp->Sector = pfirst->Sector;
        pp->LastSector = (int16_t)(pfirst->Sector + 1);  // differs, so the start sector counts as entered
        pp->ClimbIndex = 10;
        pp->CeilingDist = 2560;
        pp->FloorDist = 7168;
        pp->PrevX = pp->PrevY = 0;
        pp->Kills = 0;
        pp->Killer = -1;
        pp->ViewBobIndex = 0;
        pp->UziShellLeftAlt = pp->UziShellRightAlt = 0;
        pp->WpnGotOnce = 0;
        std::memset(pp->KilledPlayer, 0, sizeof(pp->KilledPlayer));
        pp->HorizOff = 0;
        pp->FadeTics = pp->FadeAmt = 0;
        pp->StartColor = 0;
        // All keys count as released, so LatchedPress accepts the first press of the level. A key
        // that is already down on the first tick counts as such a press.
        pp->KeyLatch = 0xFFFFFFFFu;
        pp->DoPlayerAction = DoPlayerBeginRun;
        // Inventory is emptied for a new game only; from one level to the next the players keep
        // what they carry.
        if (NewGame) {
            std::memset(pp->InventoryAmount, 0, sizeof(pp->InventoryAmount));
            std::memset(pp->InventoryPercent, 0, sizeof(pp->InventoryPercent));
        }
        std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
        // An empty list is a ring whose head points to itself in both directions. Null links would
        // not be a ring; PanelListHead repairs such a head, but code that walks the list directly
        // relies on this.
        pp->PanelSpriteList.Next = pp->PanelSpriteList.Prev = &pp->PanelSpriteList;
    }
}

// Sorts the map's start markers into one status list for each slot, fills in a start where the map
// has none, and then places the players. It needs the positions that InitAllPlayers set up,
// because the substitute starts are put at the first player's position.
void InitMultiPlayerInfo(void)
{
    // The map's start markers that the sprite set-up left unclassified.
    for (int16_t i = headspritestat[STAT_DEFAULT]; i >= 0;) {
        // The next sprite is read before the change of status, which moves this one to another
        // list and would lead the walk off into it.
        const int16_t next = nextspritestat[i];
        spriterec *sp = &sprite[i];
        if (sp->picnum == START_MARKER_PIC && (sp->hitag == 42 || sp->hitag == 48)) {
            if (sp->lotag < 0 || sp->lotag >= MAX_SW_PLAYERS) {
                initprintf("Start marker %d has lotag %d (0 to 7 expected); left alone\n", i, sp->lotag);
            } else {
                // The lotag of the marker is its slot: a marker with hitag 42 and lotag 3 goes
                // into STAT_MULTI_START + 3, and with hitag 48 into STAT_CO_OP_START + 3. The
                // range was tested above, since a larger lotag would reach status lists that
                // belong to something else.
                const int16_t base = sp->hitag == 42 ? STAT_MULTI_START : STAT_CO_OP_START;
                change_sprite_stat(i, (int16_t)(base + sp->lotag));
            }
        }
        i = next;
    }

    // Every list gets the map's start position when it has no marker, and a single-player game always.
    const PlayerRec *pfirst = &Player[0];
    for (int16_t stat : MultiStatList) {
        if (gNet.GameType != MULTI_GAME_NONE && headspritestat[stat] >= 0) continue;
        const int16_t s = SpawnSprite(stat, START_MARKER_PIC, nullptr, pfirst->Sector, pfirst->PosX, pfirst->PosY,
                                      pfirst->PosZ, pfirst->Ang, 0);
        // When no sprite is free the list stays empty, and PlayerSpawnPosition has to cope with
        // the missing marker.
        if (s < 0) continue;
        FreeUser(s);
        sprite[s].picnum = START_MARKER_PIC;
    }

    // Must come before the loop below, which hands out the slots in connection order.
    std::memset(SpawnPositionUsed, 0, sizeof(SpawnPositionUsed));
    PlayerShieldReset();

    FOR_PLAYERS(p)
    {
        PlayerRec *pp = &Player[p];
        if (gNet.GameType == MULTI_GAME_COMMBAT || gNet.GameType == MULTI_GAME_AI_BOTS) {
            // Sets every byte of the key array, so each key counts as held and locked doors do not
            // matter in a deathmatch. The first record gets them too, even when it is not among
            // the connected players.
            std::memset(pp->HasKey, 0xFF, sizeof(pp->HasKey));
            std::memset(Player[0].HasKey, 0xFF, sizeof(Player[0].HasKey));
        }
        PlayerSpawnPosition(pp);
    }
}

// A map with fewer deathmatch starts than players (a map made for one player, say) would put every player whose start
// is missing on the first start, inside one another, to be killed at once. Such a player is placed instead on open
// floor near the first start, as far as can be found from the other players: a point on rings round the start, in a
// sector seen from it, on the start's floor level, with head room and no water. False when no such point is found.
static bool SpreadSpawnSpot(const PlayerRec *pp, const spriterec *base, int32_t *x, int32_t *y, int16_t *sect)
{
    // Seven rings with 16 directions each, 22.5 degrees apart, give at most 112 points to try. The
    // nearer rings come first, which decides between points that are equally far from the other
    // players.
    static const int32_t rings[] = {1024, 1536, 2048, 2560, 3072, 3584, 4096};
    // Sight is checked from eye height above the start's floor, not from the marker itself, which
    // may lie on the floor.
    const int32_t basefz = getflorzofslope(base->sectnum, base->x, base->y), basez = basefz - PLAYER_HEIGHT;
    int32_t bestdist = -1;
    for (int32_t r : rings) {
        for (int32_t a = 0; a < 2048; a += 128) {
            // An angle of 2048 is a full turn, so adding 512, a quarter, turns the sine into the
            // cosine. The table reaches about 16384, which the shift by 14 takes out again. The
            // product is 64 bits wide so that it cannot overflow.
            const int32_t cx = base->x + (int32_t)(((int64_t)r * sintable[(a + 512) & 2047]) >> 14);
            const int32_t cy = base->y + (int32_t)(((int64_t)r * sintable[a]) >> 14);
            int16_t cs = base->sectnum;
            // The search starts from the marker's sector and may leave cs negative for a point
            // outside the map, which the next line drops.
            updatesector(cx, cy, &cs);
            if (!sectorvalid(cs)) continue;
            int32_t cz, fz;
            getzsofslope(cs, cx, cy, &cz, &fz);
            const SectUserRec *su = SectUser[cs];
            // The room has to be 14848 + 2048 = 16896 z units high, that is 66 pixels, or 8 more
            // than the eye height. The floor may differ from the start's by at most 6144, or 24
            // pixels, so a player does not land on a ledge or in a pit.
            if (fz - cz < PLAYER_HEIGHT + (8 << 8) || std::abs(fz - basefz) > (24 << 8) || (su && su->Depth > 0) ||
                (sector[cs].extra & 0x2000))
                continue;
            if (!FAFcansee(base->x, base->y, basez, base->sectnum, cx, cy, fz - PLAYER_HEIGHT, cs)) continue;
            // Room around the point: no solid wall within a body's width.
            bool cramped = false;
            for (int32_t w = sector[cs].wallptr; w < sector[cs].wallptr + sector[cs].wallnum && !cramped; w++) {
                const wallrec &wa = wall[w], &wb = wall[wa.point2];
                // A wall with a sector behind it is an opening and does not count. Only the walls
                // of the sector that holds the point are looked at.
                if (wa.nextsector >= 0) continue;
                const int64_t dx = wb.x - wa.x, dy = wb.y - wa.y, len2 = dx * dx + dy * dy;
                if (len2 == 0) continue;
                // t is the place on the wall nearest to the point, in 1024ths of its length and
                // kept between its two ends. For a wall from (0, 0) to (1000, 0) and the point
                // (250, 300), t is 256, the nearest place is (250, 0) and the distance 300, which
                // is less than 384, so the point is cramped. Walls of no length were skipped above
                // because len2 divides here.
                const int64_t t =
                    std::clamp<int64_t>(((int64_t)(cx - wa.x) * dx + (int64_t)(cy - wa.y) * dy) * 1024 / len2, 0, 1024);
                const int64_t px = wa.x + dx * t / 1024 - cx, py = wa.y + dy * t / 1024 - cy;
                if (px * px + py * py < 384 * 384) cramped = true;
            }
            if (cramped) continue;
            // With no other player in the game this stays at the maximum, and the first point that
            // passes the tests is taken.
            int32_t nearest = 0x7FFFFFFF;
            FOR_PLAYERS(p)
            {
                const PlayerRec *op = &Player[p];
                if (op == pp) continue;
                // z units are 16 times finer than x and y, so the shift by 4 puts the height on
                // the same scale before the distance is taken.
                nearest = std::min(nearest,
                                   FindDistance3D(cx - op->PosX, cy - op->PosY, (fz - PLAYER_HEIGHT - op->PosZ) >> 4));
            }
            // A tie keeps the earlier point, the one nearer to the start.
            if (nearest > bestdist) {
                bestdist = nearest;
                *x = cx, *y = cy, *sect = cs;
            }
        }
    }
    // The best point must still be 1024 units away from everybody else. The outputs may have been
    // written even when the result is false, so the caller may use them only on true.
    return bestdist >= 1024;
}

// Puts a player on a start, at level start as well as on a respawn. The two are told apart by
// P_DEAD, so the caller has to leave that flag set until this returns. The old position is set
// along with the new one, so that drawing between ticks does not sweep the view across the map.
void PlayerSpawnPosition(PlayerRec *pp)
{
    int16_t slot = (int16_t)(pp - Player);
    // Takes the first slot not yet handed out. When all are used, as they can be after many
    // respawns, the player's own index remains.
    for (int16_t n = 0; n < MAX_SW_PLAYERS; n++)
        if (!SpawnPositionUsed[n]) {
            slot = n;
            break;
        }
    if (slot < 0 || slot >= MAX_SW_PLAYERS) slot = 0;

    int16_t marker = -1;
    const bool respawn = (pp->Flags & P_DEAD) != 0;
    switch (gNet.GameType) {
    case MULTI_GAME_NONE: marker = headspritestat[STAT_MULTI_START]; break;
    case MULTI_GAME_COMMBAT:
    case MULTI_GAME_AI_BOTS:
        // A respawn in a deathmatch ignores the slot chosen above and looks for a start away from
        // the other players.
        if (pp->Flags & P_DEAD) slot = SearchSpawnPosition(pp);
        marker = headspritestat[STAT_MULTI_START + slot];
        break;
    case MULTI_GAME_COOPERATIVE: marker = headspritestat[STAT_CO_OP_START + slot]; break;
    default: marker = headspritestat[STAT_MULTI_START]; break;
    }
    SpawnPositionUsed[slot] = 1;
    // Remembered before the first start is put in its place, since afterwards marker no longer
    // tells that the slot had none.
    bool nostart = marker < 0;
    if (marker < 0) marker = headspritestat[STAT_MULTI_START];
    if (marker < 0) return;  // no start at all: the player stays where the level put it
    // On a respawn, a start another player stands on counts as missing (a map with too few starts).
    FOR_PLAYERS(p)
    {
        const PlayerRec *op = &Player[p];
        if (respawn && op != pp && !(op->Flags & P_DEAD) &&
            FindDistance3D(sprite[marker].x - op->PosX, sprite[marker].y - op->PosY,
                           (sprite[marker].z - PLAYER_HEIGHT - op->PosZ) >> 4) < 1024)
            nostart = true;
    }

    const spriterec *sp = &sprite[marker];
    pp->PosX = pp->OldPosX = sp->x;
    pp->PosY = pp->OldPosY = sp->y;
    pp->PosZ = pp->OldPosZ = sp->z;
    pp->Ang = pp->OldAng = sp->ang;
    pp->Sector = sp->sectnum;
    // Only a deathmatch spreads the players out. In the other games a player without a start of
    // its own shares the first one.
    if (nostart && (gNet.GameType == MULTI_GAME_COMMBAT || gNet.GameType == MULTI_GAME_AI_BOTS)) {
        int32_t x, y;
        int16_t sect;
        if (SpreadSpawnSpot(pp, sp, &x, &y, &sect)) {
            pp->PosX = pp->OldPosX = x;
            pp->PosY = pp->OldPosY = y;
            pp->Sector = sect;
            pp->PosZ = pp->OldPosZ = getflorzofslope(sect, x, y) - PLAYER_HEIGHT;
        }
    }

    if (sectorvalid(pp->Sector)) {
        int32_t cz, fz;
        getzsofslope(pp->Sector, pp->PosX, pp->PosY, &cz, &fz);
        // PosZ is the eye, but it was taken from the marker. For a marker on the floor at z 20000
        // the eye would be down at the floor; here it is raised to 20000 - 14848 = 5152. A marker
        // that hangs higher keeps its own z.
        if (pp->PosZ > fz - PLAYER_HEIGHT) pp->PosZ = pp->OldPosZ = fz - PLAYER_HEIGHT;
    }
}

// Chooses the slot for a respawn in a deathmatch: first by chance among starts that nobody is
// near, then by distance when luck fails. It returns a slot number and not a sprite, and the
// caller looks up the marker.
int16_t SearchSpawnPosition(PlayerRec *pp)
{
    // How near the nearest other player stands to a start's marker.
    auto nearest = [pp](int16_t marker) {
        const spriterec *sp = &sprite[marker];
        // A player alone in the game keeps this maximum, so whichever start is drawn counts as
        // free.
        int32_t best = 0x7FFFFFFF;
        FOR_PLAYERS(p)
        {
            const PlayerRec *op = &Player[p];
            if (op == pp) continue;
            // From the eye of a player standing on the start to the other's eye: the marker lies on the floor, and
            // measured from there a player standing right beside the start counted as 900 units away.
            const int32_t d =
                FindDistance3D(sp->x - op->PosX, sp->y - op->PosY, (sp->z - PLAYER_HEIGHT - op->PosZ) >> 4);
            if (d < best) best = d;
        }
        return best;
    };

    for (int32_t draw = 0; draw < 16; draw++) {
        const int16_t n = (int16_t)RandomRange(MAX_SW_PLAYERS);
        const int16_t marker = headspritestat[STAT_MULTI_START + n];
        // Drawing a slot without a marker ends the search with slot 0 at once. PlayerSpawnPosition
        // then tests whether somebody stands there and looks for open floor if so.
        if (marker < 0) return 0;
        if (nearest(marker) >= 1000) return n;
    }
    // Every start drawn was occupied: the filled start farthest from the other players.
    int16_t bestslot = 0;
    int32_t bestdist = -1;
    for (int16_t n = 0; n < MAX_SW_PLAYERS; n++) {
        const int16_t marker = headspritestat[STAT_MULTI_START + n];
        // Here, unlike in the draw above, slots without a marker are merely passed over. Equal
        // distances keep the lower slot, and 0 remains when no list has a marker.
        if (marker < 0) continue;
        const int32_t d = nearest(marker);
        if (d > bestdist) {
            bestdist = d;
            bestslot = n;
        }
    }
    return bestslot;
}

// ---------------------------------------------------------------------------------------------------------------
// Per-player steps of the tick

void ChopsCheck(PlayerRec *pp)
{
    const bool menu = (pp->Input.bits & SK_MENU_INPUT) != 0;
    if (menu || (pp->Flags & P_DEAD) || pp->SectObjRiding || numplayers > 1) return;

    const InputPacketRec &in = pp->Input;
    // Any bit at all ends the idling, so holding a key that does nothing at the moment counts as
    // input too.
    const bool idle = in.vel == 0 && in.svel == 0 && in.angvel == 0 && in.aimvel == 0 && in.bits == 0;
    if (idle && !(pp->Flags & NO_INPUT_FLAGS)) {
        ChopTics += 3;
        if (!pp->Chops) {
            // The limit is passed on the 1201st idle tick, as 1200 ticks of 3 give exactly 3600
            // and the test asks for more.
            if (ChopTics > 3600) {
                ChopTics = 0;
                // This flag makes pWeaponHideKeys lower the weapon, which leaves the screen to the
                // chops. When the flag is cleared, pWeaponUnHideKeys raises the weapon again.
                pp->Flags |= P_WEAPON_LOCKED;
                InitChops(pp);
            }
        } else if (ChopTics > 3600) {
            ChopTics = 0;
            pp->Flags &= ~P_WEAPON_LOCKED;
            ChopsSetRetract(pp);
        }
        return;
    }
    if (pp->Chops) {
        // Someone who has taken control of a sector object keeps the weapon locked; the lock then
        // belongs to the controls and not to the chops.
        if (!pp->SectObjControl) pp->Flags &= ~P_WEAPON_LOCKED;
        ChopsSetRetract(pp);
    }
    ChopTics = 0;
}

// The part of a player's tick that does not depend on the action: inventory, the view kick, being
// crushed, palette fades and the outside camera. It runs after the move, so the crush test sees
// the bounds of the new position.
void PlayerGlobal(PlayerRec *pp)
{
    InventoryTimer(pp);

    // The kick follows the first half of a sine wave. With the speed of 80 set in
    // DoPlayerBeginRecoil it is strongest around the sixth tick, at index 480, still positive on
    // the twelfth at 960, and over on the thirteenth, when index 1040 gives a negative sine. At
    // the peak the offset is close to RecoilAmt.
    if (pp->Flags & P_RECOIL) {
        pp->RecoilIndex = (int16_t)(pp->RecoilIndex + pp->RecoilSpeed);
        const int32_t s = sintable[pp->RecoilIndex & 2047];
        if (s < 0) {
            pp->Flags &= ~P_RECOIL;
            pp->RecoilHorizOff = 0;
        } else {
            pp->RecoilHorizOff = (int16_t)((pp->RecoilAmt * s) >> 14);
        }
    }

    UserRec *u = LiveUser(pp->PlayerSprite);
    // Less than 5120 z units, or 20 pixels, between the bounds above and below crushes the player.
    // Taking away exactly the health that is left kills in one blow. Both sectors have to be set,
    // so a gap bounded by something other than a sector does not kill.
    if (!(pp->Flags & P_NO_CLIP) && pp->HiSector && pp->LoSector && std::abs(pp->LoZ - pp->HiZ) < 5120 && u &&
        !(pp->Flags & P_DEAD) && u->Health > 0) {
        PlayerUpdateHealth(pp, (int16_t)-u->Health);
        if (PlayerCheckDeath(pp, -1)) return;
    }

    if (pp->FadeAmt > 0 && MoveSkip4 == 0) DoPaletteFlash(pp);
    // Turns the outside camera slowly round the player, by 14 of 2048 a tick, once it is more than
    // 12000 away.
    if (pp->CircleCameraDist > 12000) pp->CircleCameraAng = (int16_t)((pp->CircleCameraAng + 14) & 2047);
    if (pp->CameraCheckTime > 0) {
        pp->CameraCheckTime = (int16_t)(pp->CameraCheckTime - 3);
        if (pp->CameraCheckTime < 0) pp->CameraCheckTime = 0;
    }
}

// Steps the body's animation by one tick, calls the animators that are due and sets the tile. It
// returns 0 in each case. An animator may change the state group or even remove the sprite, so the
// state is read anew after each call.
int PlayerStateControl(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || !u->State) return 0;

    u->Tics += 3;
    // The quick-call states met this tick: a chain that comes back to one of them ends, since it would never stop.
    const StateRec *met[32];
    int32_t nmet = 0;
    bool ended = false;
    // The guard ends a chain of entries without duration, which would otherwise hold the tick here
    // for good.
    for (int32_t guard = 0; !ended && u->State && u->Tics >= (int32_t)(u->State->Tics & SF_TICS_MASK) && guard < 1024;
         guard++) {
        // The rest is kept and not set to zero, so the average speed comes out right though a tick
        // is 3 units. A frame of 14 is left after 5 ticks at 15, and the 1 that is over counts
        // towards the next frame.
        u->Tics -= (int32_t)(u->State->Tics & SF_TICS_MASK);
        u->State = u->State->Next;
        while (u->State && (u->State->Tics & SF_QUICK_CALL)) {
            const StateRec *s = u->State;
            for (int32_t k = 0; k < nmet; k++)
                if (met[k] == s) ended = true;
            // A full list of 32 ends the chain in the same way as a state met twice, which also
            // keeps the next store inside the array.
            if (ended || nmet == 32) {
                ended = true;
                break;
            }
            met[nmet++] = s;
            if (s->Animator) s->Animator(spritenum);
            // When the animator removed the sprite or gave it a new user record, u points to
            // something that is gone, so nothing may be read through it.
            if (User[spritenum] != u || !spritelive(spritenum)) return 0;
            // Moves on only when the state is still a quick one. If the animator has set a group
            // that starts with a normal frame, that frame must not be skipped.
            if (u->State && (u->State->Tics & SF_QUICK_CALL)) u->State = u->State->Next;
        }
        if (!u->State) return 0;
        // An entry with tile 0 shows nothing; it is the end of a sequence and names the group to
        // go on with.
        if (!ended && u->State->Pic == 0 && u->State->NextGroup) NewStateGroup(spritenum, u->State->NextGroup);
    }
    if (!u->State) return 0;

    // With several rotations picnum takes the first tile of the group, not the current frame, so
    // code that reads picnum from such a body cannot tell which frame is showing.
    if (u->RotNum > 1 && u->Rot && u->Rot->Rot[0]) sprite[spritenum].picnum = u->Rot->Rot[0][0].Pic;
    else sprite[spritenum].picnum = u->State->Pic;

    // Runs after the tile is set, so a group chosen by this call shows up in picnum on the next
    // tick.
    if ((u->State->Tics & SF_PLAYER_FUNC) && u->State->Animator) u->State->Animator(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Small services other modules use

// Hooks the weapons call at muzzle flashes and reloads; the view's visibility is the flash module's.
int SetVisHigh(void) { return 0; }
int SetVisNorm(void) { return 0; }
void pSetVisNorm(PanelSpriteRec *psp) { (void)psp; }

// ---------------------------------------------------------------------------------------------------------------
// The body sprite

void UpdatePlayerSprite(PlayerRec *pp)
{
    if (!spritelive(pp->PlayerSprite)) return;
    const int16_t body = pp->PlayerSprite;
    spriterec *sp = &sprite[body];
    sp->x = pp->PosX;
    sp->y = pp->PosY;

    // A dead player's sprite z is left alone here; only x, y, the sector and the angle follow the
    // record.
    if (pp->Flags & P_DEAD) {
        if (sectorvalid(pp->Sector)) changespritesect(body, pp->Sector);
        sp->ang = pp->Ang;
        UpdatePlayerUnderSprite(pp);
        return;
    }

    const PLAYER_ACTION act = pp->DoPlayerAction;
    if (pp->SectObjControl) {
        if (sectorvalid(pp->Sector)) sp->z = sector[pp->Sector].floorz;
    } else if (act == DoPlayerCrawl) {
        sp->z = pp->PosZ + PLAYER_CRAWL_HEIGHT;
    } else if (act == DoPlayerWade) {
        sp->z = pp->PosZ + PLAYER_HEIGHT;
    } else if (act == DoPlayerDive) {
        sp->z = pp->PosZ + PLAYER_DIVE_HEIGHT;
    } else if (act == DoPlayerClimb) {
        sp->z = pp->PosZ + PLAYER_CLIMB_HEIGHT;
    } else if (act == DoPlayerFly) {
        // The body floats up and down: one round of 2048 in steps of 24 takes about 85 ticks, and
        // 16384 * 3 / 32 = 1536 z units make a swing of 6 pixels either way. PosZ itself is not
        // changed by it.
        pp->BobIndex = (int16_t)((pp->BobIndex + 24) & 2047);
        pp->BobAmt = (int16_t)((sintable[pp->BobIndex] * 3) >> 5);
        sp->z = pp->PosZ + PLAYER_HEIGHT + pp->BobAmt;
    } else if (act == DoPlayerJump || act == DoPlayerFall || act == DoPlayerForceJump || act == DoPlayerTeleportPause) {
        sp->z = pp->PosZ + PLAYER_HEIGHT;
    } else {
        // On foot the body stands on the lower bound found for the player, not at a fixed distance
        // from the eye, so bobbing of the view does not lift the feet.
        sp->z = pp->LoZ;
    }

    // The sector is changed before the copy under water is updated, because that call reads
    // sp->sectnum.
    if (sectorvalid(pp->Sector)) changespritesect(body, pp->Sector);
    UpdatePlayerUnderSprite(pp);
    sp->ang = pp->Ang;
}

// Keeps a second sprite in the layer under water while the body reaches through the surface, so
// that the legs can be seen from below. The copy is made when it is first needed and removed as
// soon as the body is clear. Prediction is left out, since a predicted step must not create or
// delete sprites.
void UpdatePlayerUnderSprite(PlayerRec *pp)
{
    if (Prediction || !spritelive(pp->PlayerSprite)) return;
    const int16_t body = pp->PlayerSprite;
    spriterec *sp = &sprite[body];
    UserRec *u = User[body];

    int32_t bottom = sp->z;
    // A centred sprite has its z in the middle, so half its height and the tile's own offset are
    // needed to find the lower edge.
    if (sp->cstat & SPRSTAT_CENTRED) { bottom = sp->z + (SpriteHeight(sp) >> 1) - TileYOffset(sp->picnum) * 256; }

    const int16_t sect = sp->sectnum;
    if (sectorvalid(sect) && (sector[sect].extra & SECTFX_UNDERWATER_SURFACE) && bottom > sector[sect].floorz) {
        if (!spritelive(pp->UnderSprite)) {
            pp->UnderSprite = -1;
            pp->UnderSpriteP = nullptr;
            SpawnPlayerUnderSprite(pp);
            if (!spritelive(pp->UnderSprite)) return;  // no free sprite: no copy this tick
        }
        const int16_t under = pp->UnderSprite;
        spriterec *up = &sprite[under];
        up->x = sp->x;
        up->y = sp->y;
        up->z = sp->z;
        changespritesect(under, sect);
        // The copy takes the body's position and sector first, because the warp starts from there.
        SpriteWarpToUnderwater(up);
        // Keeps the depth below the surface: with the floor at 10000 and the lower edge at 12000,
        // the copy goes 2000 below the ceiling of the lower sector, so a ceiling at 50000 gives
        // 52000.
        if (sectorvalid(up->sectnum)) up->z = (bottom - sector[sect].floorz) + sector[up->sectnum].ceilingz;
        if (UserRec *uu = User[under]) {
            if (u) {
                // The copy shares the body's state and is not stepped itself, which keeps both
                // halves on the same frame.
                uu->State = u->State;
                uu->Rot = u->Rot;
                uu->StateStart = u->StateStart;
            }
        }
        up->picnum = sp->picnum;
    } else if (pp->UnderSprite >= 0) {
        if (spritelive(pp->UnderSprite)) KillSprite(pp->UnderSprite);
        pp->UnderSprite = -1;
        pp->UnderSpriteP = nullptr;
    }
}

// A player moving along a stacked room's opening may have passed into the layer above or below.
void DoPlayerSectorUpdatePreMove(PlayerRec *pp)
{
    const int16_t before = pp->Sector;
    if (!sectorvalid(before)) return;
    if (!(sector[before].extra & SECTFX_LINKED) && !hasviewplane(before)) return;
    int16_t sect = before;
    // Works on a local copy, since updatesectorz leaves -1 when no sector holds the point at that
    // height.
    updatesectorz(pp->PosX, pp->PosY, pp->PosZ, &sect);
    if (sect < 0) {
        sect = before;
        // Tries again with x and y alone, for an eye that is above the ceiling or below the floor
        // of each layer.
        COVERupdatesector(pp->PosX, pp->PosY, &sect);
    }
    // A point outside every sector keeps the sector it had, so the player never loses its sector.
    if (sect >= 0) pp->Sector = sect;
}

// Settles the sector after the move. An ordinary sector is left to PlayerSectorBound; with a
// see-through surface the height decides which layer the player is in. The sector that is stored
// is valid in each case.
void DoPlayerSectorUpdatePostMove(PlayerRec *pp)
{
    const int16_t before = pp->Sector;
    if (!sectorvalid(before)) return;
    if (!hasviewplane(before)) {
        PlayerSectorBound(pp, 256);
        return;
    }
    int16_t sect = before;
    updatesectorz(pp->PosX, pp->PosY, pp->PosZ, &sect);
    if (sect < 0) {
        // Outside every layer: back into the sector it had, with z clamped into it.
        int32_t cz, fz;
        getzsofslope(before, pp->PosX, pp->PosY, &cz, &fz);
        if (pp->PosZ < cz) pp->PosZ = cz;
        if (pp->PosZ > fz) pp->PosZ = fz;
        sect = before;
        updatesectorz(pp->PosX, pp->PosY, pp->PosZ, &sect);
        if (sect < 0) sect = before;
    }
    pp->Sector = sect;
}

// For use after the position was changed in one jump. The bounds are found anew before the sprite
// is updated, because UpdatePlayerSprite may take the feet from LoZ, which would still belong to
// the old place.
void PlayerWarpUpdatePos(PlayerRec *pp)
{
    if (Prediction) return;
    pp->OldPosX = pp->PosX;
    pp->OldPosY = pp->PosY;
    pp->OldPosZ = pp->PosZ;
    DoPlayerZrange(pp);
    UpdatePlayerSprite(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Teleports

void DoPlayerWarpTeleporter(PlayerRec *pp)
{
    // Warp writes the new place straight into the record and returns the destination, or null when
    // there is nothing to go through.
    spriterec *dest = Warp(&pp->PosX, &pp->PosY, &pp->PosZ, &pp->Sector);
    if (!dest) return;
    const int16_t body = pp->PlayerSprite;
    UserRec *u = LiveUser(body);

    if (dest->clipdist == 1) {
        // Keep motion: only the position moves.
        pp->PrevX = pp->OldPosX = pp->PosX;
        pp->PrevY = pp->OldPosY = pp->PosY;
        COVERupdatesector(pp->PosX, pp->PosY, &pp->Sector);
        pp->Flags2 |= P2_TELEPORTED;
        UpdatePlayerSprite(pp);
    } else {
        // The old angle is set as well, so the view does not swing round between ticks. The
        // destination's z counts as floor level, hence the eye height taken from it.
        pp->Ang = pp->OldAng = dest->ang;
        pp->PosX = pp->OldPosX = pp->PrevX = dest->x;
        pp->PosY = pp->OldPosY = pp->PrevY = dest->y;
        pp->PosZ = pp->OldPosZ = dest->z - PLAYER_HEIGHT;
        COVERupdatesector(pp->PosX, pp->PosY, &pp->Sector);
        pp->Flags2 |= P2_TELEPORTED;
        PlaySound(SND_TELEPORT, &pp->PosX, &pp->PosY, &pp->PosZ, 0);
        DoPlayerResetMovement(pp);
        // 30 clock units make a pause of 10 ticks, counted down by DoPlayerTeleportPause.
        if (u) u->WaitTics = 30;
        DoPlayerBeginRun(pp);
        // Set after DoPlayerBeginRun, so that the pause is what runs on the next tick, whatever
        // action that call has chosen.
        pp->DoPlayerAction = DoPlayerTeleportPause;
        if (spritelive(body)) NewStateGroup(body, &sg_PlayerNinjaStand);
        UpdatePlayerSprite(pp);
        if (spritelive(body)) DoSpawnTeleporterEffect(&sprite[body]);

        // Whoever stood on the arrival spot dies, credited to the arriving player.
        FOR_PLAYERS(p)
        {
            PlayerRec *op = &Player[p];
            // The arrival spot is the whole sector of the destination; distance is not measured.
            // Players in any other sector are spared, however near they are.
            if (op == pp || op->Sector != pp->Sector) continue;
            UserRec *ou = LiveUser(op->PlayerSprite);
            if (!ou || (op->Flags & P_DEAD)) continue;
            PlayerUpdateHealth(op, (int16_t)-ou->Health);
            PlayerCheckDeath(op, body);
        }
    }

    if (u && spritelive(body)) {
        // The sprite's old place is moved along too, or it would be drawn sliding from one
        // teleporter to the other.
        u->OldX = sprite[body].x;
        u->OldY = sprite[body].y;
        u->OldZ = sprite[body].z;
    }
}

// The action while a player stands still after arriving. When the time is up it clears the
// teleport flag and returns the player to running; without a living body sprite it does so at
// once.
void DoPlayerTeleportPause(PlayerRec *pp)
{
    // Makes the arrival sector count as the one already entered.
    pp->LastSector = pp->Sector;
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (u) {
        u->WaitTics = (int16_t)(u->WaitTics - 3);
        if (u->WaitTics > 0) return;
    }
    pp->Flags2 &= ~P2_TELEPORTED;
    DoPlayerResetMovement(pp);
    DoPlayerBeginRun(pp);
}

static void SpawnTeleporterEffect(spriterec *sp, int32_t x, int32_t y)
{
    const int16_t s =
        SpawnSprite(STAT_MISSILE, 0, s_TeleportEffect, sp->sectnum, x, y, SpriteTop(sp) + 4096, sp->ang, 0);
    // Without a free sprite the effect is simply left out.
    if (s < 0) return;
    spriterec *ep = &sprite[s];
    setspritez(s, ep->x, ep->y, ep->z);
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = 42;
    // The effect must not stop movement or shots, so both kinds of blocking are switched off.
    ep->cstat &= ~(SPRSTAT_BLOCK | SPRSTAT_HITSCAN);
    ep->cstat |= SPRSTAT_CENTRED | SPRSTAT_WALL;
}

void DoSpawnTeleporterEffect(spriterec *sp)
{
    // Puts the effect in front of the sprite: 16384 >> 5 is about 512 units along its angle.
    // DoSpawnTeleporterEffectPlace puts it right on the spot.
    SpawnTeleporterEffect(sp, sp->x + (sintable[(sp->ang + 512) & 2047] >> 5), sp->y + (sintable[sp->ang & 2047] >> 5));
}

void DoSpawnTeleporterEffectPlace(spriterec *sp) { SpawnTeleporterEffect(sp, sp->x, sp->y); }

// ---------------------------------------------------------------------------------------------------------------
// View kick, swings, footprints and splashes

void DoPlayerBeginRecoil(PlayerRec *pp, int16_t amount)
{
    pp->Flags |= P_RECOIL;
    pp->RecoilAmt = amount;
    pp->RecoilSpeed = 80;
    pp->RecoilIndex = 0;
    pp->RecoilHorizOff = 0;
}

// Shows a stroke on the body. With the weapon of slot 13 in hand it is the sword, unless the sword
// group is already showing: then the punch is used, so quick strokes alternate. Diving, crawling
// and flying bodies keep their own animation.
void DoPlayerSpriteThrow(PlayerRec *pp)
{
    if (pp->Flags & (P_DIVING | P_CRAWLING | P_FLYING)) return;
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    if (pp->CurWpn && pp->CurWpn == pp->Wpn[13] && u->Rot != &sg_PlayerNinjaSword)
        NewStateGroup(pp->PlayerSprite, &sg_PlayerNinjaSword);
    else NewStateGroup(pp->PlayerSprite, &sg_PlayerNinjaPunch);
}

// Ends a stroke or throw by choosing the group that fits what the player is doing now. Called from
// the last entry of those tables; the new group replaces the entry that repeats.
int DoPlayerSpriteReset(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || !u->PlayerP) return 0;
    PlayerRec *pp = u->PlayerP;
    if (pp->DoPlayerAction == DoPlayerCrawl) NewStateGroup(spritenum, &sg_PlayerNinjaCrawl);
    else if (pp->Flags & P_MOVING) NewStateGroup(spritenum, &sg_PlayerNinjaRun);
    else NewStateGroup(spritenum, &sg_PlayerNinjaStand);
    return 0;
}

// Called by the quick entries of the run and the crawl. No print is left in a sector with a
// see-through surface, where it would lie on water or on an opening.
int DoFootPrints(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || !u->PlayerP) return 0;
    PlayerRec *pp = u->PlayerP;
    if (hasviewplane(pp->Sector)) return 0;
    if (pp->NumFootPrints > 0) QueueFootPrint(spritenum);
    return 0;
}

// Gives the feet 3 to 12 new prints. While some are left and FootMode is 0, the old count stays,
// so repeated calls do not keep topping it up.
void CheckFootPrints(PlayerRec *pp)
{
    if (pp->NumFootPrints <= 0 || FootMode != 0) {
        pp->NumFootPrints = (int16_t)(3 + RandomRange(10));
        FootMode = 0;
    }
}

// Looks for the sector at the feet and not at the eye, as the two can be in different layers: a
// player whose view is above the surface still splashes when the feet reach water.
void StackedWaterSplash(PlayerRec *pp)
{
    if (!hasviewplane(pp->Sector) || !spritelive(pp->PlayerSprite)) return;
    spriterec *sp = &sprite[pp->PlayerSprite];
    int16_t sect = pp->Sector;
    updatesectorz(sp->x, sp->y, SpriteBottom(sp), &sect);
    if (sectorvalid(sect) && (sector[sect].extra & SECTFX_WATER))
        PlaySound(SND_SPLASH, &pp->PosX, &pp->PosY, &pp->PosZ, 8);
}

// ---------------------------------------------------------------------------------------------------------------
// Movement states of other modules' issues (on foot is playermove.cpp; the tick calls whichever is current)

// The vehicles' states (taking the controls, driving, turning a turret) are in vehicle.cpp.

// ---------------------------------------------------------------------------------------------------------------
// The player's own screen effects

// ---------------------------------------------------------------------------------------------------------------
// Savegame registry

// ---------------------------------------------------------------------------------------------------------------
// Auto-aim target picking

// The status lists whose sprites can be hit, in the order they are searched.
const int16_t StatDamageList[STAT_DAMAGE_LIST_SIZE] = {
    STAT_SO_SP_CHILD, STAT_ENEMY, STAT_SKIP4_RESERVED, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    STAT_STICKY,
};

// The candidates of the last DoPickTarget call, best first. The buffer is shared, so the next call
// by any shooter overwrites it; TargetSortCount tells how many entries count.
TargetSortRec TargetSort[MAX_TARGET_SORT];
uint32_t TargetSortCount;

// Orders by falling weight: weights 10 and 30 give 20, which puts the second one first.
int CompareTarget(const TargetSortRec *a, const TargetSortRec *b) { return b->Weight - a->Weight; }

// The eye of a shooter: a player's eye height, else a quarter down from the top of the sprite.
static int32_t ShooterEyeZ(const spriterec *sp)
{
    const int16_t s = (int16_t)(sp - sprite);
    const UserRec *u = LiveUser(s);
    if (u && u->PlayerP) return u->PlayerP->PosZ;
    return SpriteTop(sp) + (SpriteHeight(sp) >> 2);
}

// Finds the sprite a shooter should aim at, within window to either side of its angle, and returns
// -1 when there is none. Mode 1 leaves out targets that are already aimed at. Mode 2 also accepts
// dead players and sprites without the target bit, which the other modes refuse.
int16_t DoPickTarget(spriterec *sp, uint32_t window, int mode)
{
    // window divides in the weight below, so 0 becomes the narrowest angle there is.
    if (window == 0) window = 1;
    TargetSortCount = 0;
    // Holds the answer for an empty search, as the last line reads entry 0 without looking at the
    // count.
    TargetSort[0].TargetSprite = -1;
    const int16_t self = (int16_t)(sp - sprite);
    const int32_t eyez = ShooterEyeZ(sp);

    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            if (i == self) continue;
            spriterec *ep = &sprite[i];
            const UserRec *eu = User[i];
            if (mode != 2) {
                if (mode == 1 && eu && (eu->Flags & U_AIMED_AT)) continue;
                if (eu && eu->PlayerP && (eu->PlayerP->Flags & P_DEAD)) continue;
            }
            const int32_t d = FindDistance3D(ep->x - sp->x, ep->y - sp->y, (ep->z - sp->z) >> 4);
            if (d > 40000) continue;
            if (mode != 2 && !(ep->extra & 0x800)) continue;

            const int16_t a = (int16_t)(getangle(ep->x - sp->x, ep->y - sp->y) & 2047);
            const uint32_t dang = (uint32_t)std::abs(GetDeltaAngle((int16_t)(sp->ang & 2047), a));
            if (dang > window) continue;

            const int32_t top = SpriteTop(ep), h = SpriteHeight(ep);
            // Three heights are tried, so a target half behind cover can still be picked: a
            // quarter down from the top, the middle, and a quarter up from the bottom.
            const int32_t tries[3] = {top + (h >> 2), SpriteMid(ep), SpriteBottom(ep) - (h >> 2)};
            bool seen = false;
            for (int32_t z : tries)
                if (FAFcansee(sp->x, sp->y, eyez, sp->sectnum, ep->x, ep->y, z, ep->sectnum)) {
                    seen = true;
                    break;
                }
            if (!seen) continue;

            TargetSortRec *t = nullptr;
            if (TargetSortCount < MAX_TARGET_SORT) {
                t = &TargetSort[TargetSortCount];
            } else {
                // In a full list the new candidate replaces the first one that is farther away,
                // not necessarily the farthest. If none is farther, it is dropped.
                for (TargetSortRec &c : TargetSort)
                    if (c.CandidateDist > d) {
                        t = &c;
                        break;
                    }
                if (!t) continue;
            }
            t->TargetSprite = i;
            t->AngleDiff = (int16_t)dang;
            t->CandidateDist = d;
            // 64-bit products: far candidates give a negative second term that must not wrap.
            const int64_t centred = (int64_t)((((uint64_t)(window - dang)) << 16) / window);
            const int64_t near = ((int64_t)(20000 - d / 2) * 65536) / 20000;
            // One part for being near the centre of the aim, four parts for being near. With
            // window 100, an angle of 50 gives 32768; a distance of 10000 gives 49152; the weight
            // is (32768 + 4 * 49152) / 5 = 45875. Distance therefore outweighs aim.
            t->Weight = (int32_t)((centred + near * 4) / 5);
            // Replacing an entry of a full list leaves the count alone.
            if (TargetSortCount < MAX_TARGET_SORT) TargetSortCount++;
        }
    }

    // Stable, so that candidates of equal weight keep the order they were found in on every machine.
    if (TargetSortCount > 1)
        std::stable_sort(TargetSort, TargetSort + TargetSortCount,
                         [](const TargetSortRec &a, const TargetSortRec &b) { return CompareTarget(&a, &b) < 0; });
    return TargetSort[0].TargetSprite;
}

// ---------------------------------------------------------------------------------------------------------------
// The overlap search of stacked water layers

// Adds the sector to the found list when the point lies in it and it is not already there; at most two.
static void OverlapAdd(int32_t x, int32_t y, int16_t s, int16_t *found, int32_t *n)
{
    if (*n >= 2 || s < 0 || s >= numsectors) return;
    if (*n == 1 && found[0] == s) return;
    if (inside(x, y, s) == 1) found[(*n)++] = s;
}

// Orders the sectors found into the layer above and the layer below and returns how many there
// were. z grows downwards, so the larger floorz is the lower floor. One sector alone is taken as
// the upper layer with -1 below; with none, both values stay as the caller gave them.
static int32_t OverlapSort(int16_t *found, int32_t n, int16_t *over, int16_t *under)
{
    if (n == 2) {
        // The lower floor is the layer under water; equal floors: the second found.
        if (sector[found[0]].floorz > sector[found[1]].floorz) *under = found[0], *over = found[1];
        else *over = found[0], *under = found[1];
    } else if (n == 1) {
        *over = found[0], *under = -1;
    }
    return n;
}

// A sector without a user record counts as number 0, so it cannot reach the limit tested in
// GetOverlapSector.
static int32_t OverlapNumber(int16_t s)
{
    const SectUserRec *su = (s >= 0 && s < numsectors) ? SectUser[s] : nullptr;
    return su ? su->Number : 0;
}

// No sector holds a warped point: the caller refuses the warp. The log names it once for each pair of sectors in
// turn, not on every tick the same warp is tried again.
static void OverlapNotFound(int32_t x, int32_t y, int16_t over, int16_t under)
{
    static int32_t lastpair = -1;
    // Packs both numbers into one: over 5 and under 9 give 5 * 65536 + 9 = 327689. The casts to 16
    // bits keep the sign of a negative under from spilling into the upper half.
    const int32_t pair = ((int32_t)(uint16_t)over << 16) | (uint16_t)under;
    if (pair == lastpair) return;
    lastpair = pair;
    initprintf("GetOverlapSector x = %ld, y = %ld, over %d, under %d: no sector holds the point\n", (long)x, (long)y,
               over, under);
}

// Finds which sectors hold the point, trying first the two the caller already has and then only
// the sectors marked by sprites on the underwater lists. Markers on the second and third lists
// count when their lotag is not 0. The result is 0 to 2, and 0 means that over and under were not
// changed.
int32_t GetOverlapSector2(int32_t x, int32_t y, int16_t *over, int16_t *under)
{
    int16_t found[2];
    int32_t n = 0;
    OverlapAdd(x, y, *over, found, &n);
    OverlapAdd(x, y, *under, found, &n);
    if (n == 0) {
        for (int16_t i = headspritestat[STAT_UNDERWATER]; i >= 0; i = nextspritestat[i])
            OverlapAdd(x, y, sprite[i].sectnum, found, &n);
        for (int16_t stat : {STAT_UNDERWATER2, STAT_UNDERWATER3})
            for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
                if (sprite[i].lotag != 0) OverlapAdd(x, y, sprite[i].sectnum, found, &n);
    }
    if (n == 0) OverlapNotFound(x, y, *over, *under);
    return OverlapSort(found, n, over, under);
}

int32_t GetOverlapSector(int32_t x, int32_t y, int16_t *over, int16_t *under)
{
    // Sectors numbered 30000 or more are looked up through their marker sprites instead of by the
    // scan below.
    if (OverlapNumber(*over) >= 30000 || OverlapNumber(*under) >= 30000) return GetOverlapSector2(x, y, over, under);
    int16_t found[2];
    int32_t n = 0;
    OverlapAdd(x, y, *over, found, &n);
    OverlapAdd(x, y, *under, found, &n);
    if (n == 0)
        for (int16_t s = 0; s < numsectors && n < 2; s++) OverlapAdd(x, y, s, found, &n);
    if (n == 0) OverlapNotFound(x, y, *over, *under);
    return OverlapSort(found, n, over, under);
}

// The player functions listed for the savegame code. DoPlayerAction holds one of these pointers,
// so a new action belongs here, with its name at the same place in the list below.
static const saveable_code saveable_player_code[] = {
    SAVE_CODE(DoPlayerSlide),
    SAVE_CODE(DoPlayerWade),
    SAVE_CODE(DoPlayerBeginWade),
    SAVE_CODE(DoPlayerBeginCrawl),
    SAVE_CODE(DoPlayerCrawl),
    SAVE_CODE(DoPlayerRun),
    SAVE_CODE(DoPlayerBeginRun),
    SAVE_CODE(DoPlayerFall),
    SAVE_CODE(DoPlayerBeginFall),
    SAVE_CODE(DoPlayerJump),
    SAVE_CODE(DoPlayerBeginJump),
    SAVE_CODE(DoPlayerForceJump),
    SAVE_CODE(DoPlayerBeginFly),
    SAVE_CODE(DoPlayerFly),
    SAVE_CODE(DoPlayerBeginClimb),
    SAVE_CODE(DoPlayerClimb),
    SAVE_CODE(DoPlayerBeginDie),
    SAVE_CODE(DoPlayerBeginOperateBoat),
    SAVE_CODE(DoPlayerBeginOperateTank),
    SAVE_CODE(DoPlayerBeginOperate),
    SAVE_CODE(DoPlayerOperateBoat),
    SAVE_CODE(DoPlayerOperateTank),
    SAVE_CODE(DoPlayerOperateTurret),
    SAVE_CODE(DoPlayerBeginDive),
    SAVE_CODE(DoPlayerDive),
    SAVE_CODE(DoPlayerTeleportPause),
    SAVE_CODE(DoPlayerTestCrawl),
    SAVE_CODE(DoPlayerDeathFlip),
    SAVE_CODE(DoPlayerDeathCrumble),
    SAVE_CODE(DoPlayerDeathExplode),
    SAVE_CODE(DoPlayerDeathFall),
    SAVE_CODE(DoPlayerBeginDiveNoWarp),
    SAVE_CODE(DoPlayerCurrent),
    SAVE_CODE(DoPlayerDeathDrown),
};
// The fixed count makes a change of the list fail to compile until the number is changed with it.
static_assert(sizeof(saveable_player_code) / sizeof(saveable_player_code[0]) == 34,
              "the player's code list has 34 entries");

// The names of the code list, in its order, for traces.
static const char *const saveable_player_names[] = {
    "DoPlayerSlide",
    "DoPlayerWade",
    "DoPlayerBeginWade",
    "DoPlayerBeginCrawl",
    "DoPlayerCrawl",
    "DoPlayerRun",
    "DoPlayerBeginRun",
    "DoPlayerFall",
    "DoPlayerBeginFall",
    "DoPlayerJump",
    "DoPlayerBeginJump",
    "DoPlayerForceJump",
    "DoPlayerBeginFly",
    "DoPlayerFly",
    "DoPlayerBeginClimb",
    "DoPlayerClimb",
    "DoPlayerBeginDie",
    "DoPlayerBeginOperateBoat",
    "DoPlayerBeginOperateTank",
    "DoPlayerBeginOperate",
    "DoPlayerOperateBoat",
    "DoPlayerOperateTank",
    "DoPlayerOperateTurret",
    "DoPlayerBeginDive",
    "DoPlayerDive",
    "DoPlayerTeleportPause",
    "DoPlayerTestCrawl",
    "DoPlayerDeathFlip",
    "DoPlayerDeathCrumble",
    "DoPlayerDeathExplode",
    "DoPlayerDeathFall",
    "DoPlayerBeginDiveNoWarp",
    "DoPlayerCurrent",
    "DoPlayerDeathDrown",
};
// This compares lengths only. Two names in the wrong order would compile, and PlayerActionName
// would then report the wrong function.
static_assert(sizeof(saveable_player_names) / sizeof(saveable_player_names[0]) ==
                  sizeof(saveable_player_code) / sizeof(saveable_player_code[0]),
              "a name for every listed function");

// Searches the code list for the pointer and returns the name at the same index. Null gives
// "none", and a function that is not listed gives "?", so the result can be printed without a
// test.
const char *PlayerActionName(PLAYER_ACTION action)
{
    if (!action) return "none";
    for (size_t i = 0; i < sizeof(saveable_player_code) / sizeof(saveable_player_code[0]); i++)
        if (saveable_player_code[i].fn == reinterpret_cast<const void *>(action)) return saveable_player_names[i];
    return "?";
}

// The records themselves and the animation data their sprites point to. Each table is listed
// together with its group, because a user record holds pointers to both: State into the table, Rot
// to the group.
static const saveable_data saveable_player_data[] = {
    SAVE_DATA_ENTRY(Player),
    SAVE_STATES_ENTRY(s_PlayerNinjaRun),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaRun),
    SAVE_STATES_ENTRY(s_PlayerNinjaStand),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaStand),
    SAVE_STATES_ENTRY(s_PlayerNinjaThrow),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaThrow),
    SAVE_STATES_ENTRY(s_PlayerNinjaJump),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaJump),
    SAVE_STATES_ENTRY(s_PlayerNinjaFall),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaFall),
    SAVE_STATES_ENTRY(s_PlayerNinjaClimb),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaClimb),
    SAVE_STATES_ENTRY(s_PlayerNinjaCrawl),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaCrawl),
    SAVE_STATES_ENTRY(s_PlayerNinjaSwim),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaSwim),
    SAVE_STATES_ENTRY(s_PlayerHeadFly),
    SAVE_GROUP_ENTRY(sg_PlayerHeadFly),
    SAVE_STATES_ENTRY(s_PlayerHead),
    SAVE_GROUP_ENTRY(sg_PlayerHead),
    SAVE_STATES_ENTRY(s_PlayerHeadHurl),
    SAVE_GROUP_ENTRY(sg_PlayerHeadHurl),
    SAVE_STATES_ENTRY(s_PlayerDeath),
    SAVE_GROUP_ENTRY(sg_PlayerDeath),
    SAVE_STATES_ENTRY(s_PlayerNinjaSword),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaSword),
    SAVE_STATES_ENTRY(s_PlayerNinjaPunch),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaPunch),
    SAVE_STATES_ENTRY(s_PlayerNinjaFly),
    SAVE_GROUP_ENTRY(sg_PlayerNinjaFly),
};
// The player array and 15 pairs of table and group make 1 + 2 * 15 = 31 entries, so a new
// animation adds two.
static_assert(sizeof(saveable_player_data) / sizeof(saveable_player_data[0]) == 31,
              "the player's data list has 31 entries");

// Hands both lists to the savegame code, each with its length taken from the array, so these lines
// need no change when a list grows.
const saveable_module saveable_player = {
    saveable_player_code,
    sizeof(saveable_player_code) / sizeof(saveable_player_code[0]),
    saveable_player_data,
    sizeof(saveable_player_data) / sizeof(saveable_player_data[0]),
};
