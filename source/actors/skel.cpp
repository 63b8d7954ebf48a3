// The skeleton: blade and spell, and a short teleport that serves as its duck.
#include "skel.h"

#include "build.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "gamebase.h"
#include "launchers.h"
#include "melee.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "stategroups.h"

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK SF_QUICK_CALL
// Tile for row rr, counted from the tile of row 0: P(1367, 6, 2) is 1379. The step is the distance
// between the same frame in neighbouring rows.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// Six tiles in a row and then back to the first, with the first and fourth held for 16 tics and
// the others for 12, which makes 80 tics a cycle. The step of 6 keeps the rows from sharing tiles:
// row 0 ends at 1372 and row 1 begins at 1373.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(1367, 6, rr), 16, DoSkelMove, &s_SkelRun[rr][1]}, {P(1368, 6, rr), 12, DoSkelMove, &s_SkelRun[rr][2]},      \
            {P(1369, 6, rr), 12, DoSkelMove, &s_SkelRun[rr][3]}, {P(1370, 6, rr), 16, DoSkelMove, &s_SkelRun[rr][4]},  \
            {P(1371, 6, rr), 12, DoSkelMove, &s_SkelRun[rr][5]},                                                       \
        {                                                                                                              \
            P(1372, 6, rr), 12, DoSkelMove, &s_SkelRun[rr][0]                                                          \
        }                                                                                                              \
    }
const StateRec s_SkelRun[5][6] = ROWS5(RUN_ROW);

// The first run tile, pointing at itself. DoSkelMove still runs, so the standing skeleton can be
// moved on to another state.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(1367, 6, rr), 12, DoSkelMove, &s_SkelStand[rr][0]                                                        \
        }                                                                                                              \
    }
extern const StateRec s_SkelStand[5][1];
const StateRec s_SkelStand[5][1] = ROWS5(STAND_ROW);

// A single entry that links to itself, so the table never ends the pain on its own; DoSkelPain
// does that by counting down WaitTics. The tile is the middle one of the slash in the same row.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            P(1327, 3, rr), 38, DoSkelPain, &s_SkelPain[rr][0]                                                         \
        }                                                                                                              \
    }
extern const StateRec s_SkelPain[5][1];
const StateRec s_SkelPain[5][1] = ROWS5(PAIN_ROW);

// The blade strikes after 20 + 20 = 40 tics. Tile 1328 is then held for 40 and 1327 for 20 before
// InitActorDecide chooses the next action, and the closing entry keeps calling DoSkelMove.
#define SLASH_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {P(1326, 3, rr), 20, NullSkel, &s_SkelSlash[rr][1]}, {P(1327, 3, rr), 20, NullSkel, &s_SkelSlash[rr][2]},      \
            {P(1328, 3, rr), QUICK, InitSkelSlash, &s_SkelSlash[rr][3]},                                               \
            {P(1328, 3, rr), 40, NullSkel, &s_SkelSlash[rr][4]}, {P(1327, 3, rr), 20, NullSkel, &s_SkelSlash[rr][5]},  \
            {P(1327, 3, rr), QUICK, InitActorDecide, &s_SkelSlash[rr][6]},                                             \
        {                                                                                                              \
            P(1327, 3, rr), 20, DoSkelMove, &s_SkelSlash[rr][6]                                                        \
        }                                                                                                              \
    }
extern const StateRec s_SkelSlash[5][7];
const StateRec s_SkelSlash[5][7] = ROWS5(SLASH_ROW);

// The four tiles take 29 + 20 + 20 + 40 = 109 tics before InitSkelSpell casts. The decision
// follows directly after the cast with no timed entry between them, unlike the slash, which has a
// follow-through first.
#define SPELL_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {P(1341, 4, rr), 29, NullSkel, &s_SkelSpell[rr][1]}, {P(1342, 4, rr), 20, NullSkel, &s_SkelSpell[rr][2]},      \
            {P(1343, 4, rr), 20, NullSkel, &s_SkelSpell[rr][3]}, {P(1344, 4, rr), 40, NullSkel, &s_SkelSpell[rr][4]},  \
            {P(1344, 4, rr), QUICK, InitSkelSpell, &s_SkelSpell[rr][5]},                                               \
            {P(1344, 4, rr), QUICK, InitActorDecide, &s_SkelSpell[rr][6]},                                             \
        {                                                                                                              \
            P(1344, 4, rr), 20, DoSkelMove, &s_SkelSpell[rr][6]                                                        \
        }                                                                                                              \
    }
extern const StateRec s_SkelSpell[5][7];
const StateRec s_SkelSpell[5][7] = ROWS5(SPELL_ROW);

// Fading out, the jump, fading back in; solid again on the last frame of the fade.
#define TELEPORT_ROW(rr)                                                                                               \
    {                                                                                                                  \
        {1361, 1, NullAnimator, &s_SkelTeleport[rr][1]}, {1361, QUICK, DoSkelInitTeleport, &s_SkelTeleport[rr][2]},    \
            {1361, 20, NullAnimator, &s_SkelTeleport[rr][3]}, {1362, 20, NullAnimator, &s_SkelTeleport[rr][4]},        \
            {1363, 20, NullAnimator, &s_SkelTeleport[rr][5]}, {1364, 20, NullAnimator, &s_SkelTeleport[rr][6]},        \
            {1365, 20, NullAnimator, &s_SkelTeleport[rr][7]}, {1366, 20, NullAnimator, &s_SkelTeleport[rr][8]},        \
            {1366, QUICK, DoSkelTeleport, &s_SkelTeleport[rr][9]}, {1366, 20, NullAnimator, &s_SkelTeleport[rr][10]},  \
            {1365, 20, NullAnimator, &s_SkelTeleport[rr][11]}, {1364, 20, NullAnimator, &s_SkelTeleport[rr][12]},      \
            {1363, 20, NullAnimator, &s_SkelTeleport[rr][13]}, {1362, 20, NullAnimator, &s_SkelTeleport[rr][14]},      \
            {1361, 20, DoSkelTermTeleport, &s_SkelTeleport[rr][15]},                                                   \
            {1361, QUICK, InitActorDecide, &s_SkelTeleport[rr][16]},                                                   \
        {                                                                                                              \
            1361, 20, DoSkelMove, &s_SkelTeleport[rr][16]                                                              \
        }                                                                                                              \
    }
// All five rows show the same tiles, 1361 to 1366; only their links differ, each staying in its
// own row. After DoSkelInitTeleport the fade out takes 6 * 20 = 120 tics, the move happens on the
// last tile, and five tiles take another 100 before DoSkelTermTeleport. The skeleton is thus
// without its blocking bits for about 220 tics.
const StateRec s_SkelTeleport[5][17] = ROWS5(TELEPORT_ROW);

// The bones fall apart and the body removes itself.
const StateRec s_SkelDie[6] = {
    {1320, 25, NullAnimator, &s_SkelDie[1]}, {1321, 25, NullAnimator, &s_SkelDie[2]},
    {1322, 25, NullAnimator, &s_SkelDie[3]}, {1323, 25, NullAnimator, &s_SkelDie[4]},
    {1324, 25, NullAnimator, &s_SkelDie[5]}, {1325, 25, DoSuicide, &s_SkelDie[5]},
};

// The tables with five rows are wrapped by GROUP5 and the single row of dying frames by GROUP1, so
// the macro must match the shape of the table.
const StateGroup sg_SkelRun = GROUP5(s_SkelRun);
const StateGroup sg_SkelSlash = GROUP5(s_SkelSlash);
const StateGroup sg_SkelSpell = GROUP5(s_SkelSpell);
const StateGroup sg_SkelPain = GROUP5(s_SkelPain);
const StateGroup sg_SkelTeleport = GROUP5(s_SkelTeleport);
const StateGroup sg_SkelStand = GROUP5(s_SkelStand);
const StateGroup sg_SkelDie = GROUP1(s_SkelDie);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

const ActionSetRec SkelActionSet = {
    &sg_SkelStand,
    &sg_SkelRun,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &sg_SkelPain,
    &sg_SkelDie,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {&sg_SkelSlash, nullptr},
    {1024, 0},
    {&sg_SkelSpell, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1024, 0, 0, 0, 0, 0},
    {nullptr, nullptr},
    &sg_SkelTeleport,
    nullptr,
};

const AttribRec SkelAttrib = {{60, 80, 100, 130}, {3, 0, -2, -3}, 3, {108, 109, 0, 110, 111, 112, 113, 114, 0, 0, 0}};

// Limits are cumulative up to 1024, so the shares here are 600 for closing in, 2 for the alert
// noise, 98 for running away and 324 for attacking. Raising one limit takes from the entry below
// it.
static const DecisionRec SkelBattle[] = {
    {600, InitActorMoveCloser}, {602, InitActorAlertNoise}, {700, InitActorRunAway}, {1024, InitActorAttack}};
static const DecisionRec SkelOffense[] = {
    {700, InitActorMoveCloser}, {702, InitActorAlertNoise}, {1024, InitActorAttack}};
static const DecisionRec SkelBroadcast[] = {
    {3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec SkelSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// InitActorDuck gets 22 parts in 1024 and is the way into the teleport, which no decision table
// names directly. Evading gets the next 8, and the other 994 carry no action.
static const DecisionRec SkelEvasive[] = {{22, InitActorDuck}, {30, InitActorEvade}, {1024, nullptr}};
static const DecisionRec SkelLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec SkelCloseRange[] = {{800, InitActorAttack}, {1024, InitActorReposition}};

// Both of the last two slots use the close range table, where attacking has 800 parts and
// repositioning 224.
const PersonalityRec SkelPersonality = {SkelBattle,  SkelOffense,    SkelBroadcast,  SkelSurprised,
                                        SkelEvasive, SkelLostTarget, SkelCloseRange, SkelCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up and animators

#define SKEL_KIND 1367

// EnemyUser comes first because everything after it is written through the record it returns.
// Attributes, dying state and group are set one by one here, where SetupSerp passes them to
// EnemyStart. The 90 given to EnemyUser doesn't depend on the skill.
int SetupSkel(int16_t spritenum)
{
    UserRec *u = EnemyUser(spritenum, SKEL_KIND, s_SkelRun[0], 90, nullptr);
    ChangeState(spritenum, s_SkelRun[0]);
    u->Attrib = &SkelAttrib;
    u->StateEnd = s_SkelDie;
    u->Rot = &sg_SkelRun;
    EnemyDefaults(spritenum, &SkelActionSet, &SkelPersonality);
    DoActorSetSpeed(spritenum, 1);
    u->Flags |= U_MIRROR_ALT;
    return 0;
}

// Run and stand frames use this, and so do the closing entries of the slash, spell and teleport
// tables, so that after InitActorDecide the skeleton is back under normal ground movement.
int DoSkelMove(int16_t spritenum) { return DoActorGroundMove(spritenum); }

// Stands in for DoSkelMove during the slash and spell wind-ups, and is the first step of
// DoSkelPain.
int NullSkel(int16_t spritenum) { return NullActorGround(spritenum); }

// Each call takes 6 off WaitTics and the skeleton decides anew once less than 1 is left. Starting
// from 38, the sixth call leaves 2 and the seventh -4, which ends the pain.
int DoSkelPain(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    NullSkel(spritenum);
    // NullSkel may have cost the skeleton its record or its life, so both are checked before
    // WaitTics is touched; a dead skeleton must not be given a new action.
    if (User[spritenum] != u || (u->Flags & U_DEAD)) return 0;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) InitActorDecide(spritenum);
    return 0;
}

// Runs before the fade begins.
int DoSkelInitTeleport(int16_t spritenum)
{
    if (!LiveUser(spritenum)) return 0;
    // In the Build engine, bit 0x1 makes a sprite block movement and 0x100 makes it block
    // hitscans. With both cleared, walkers and shots pass through the fading skeleton.
    sprite[spritenum].cstat &= ~0x101;
    PlaySpriteSound(spritenum, 7, 1);
    return 0;
}

// One axis of a teleport: 512 to 1535 to one side or the other of the start.
static int32_t TeleportAxis(int32_t start)
{
    // The first draw picks the side and the second the distance. From 10000, draws of 300 and 700
    // give 10000 + 512 + 700 = 11212, while 800 and 700 give 10000 - 700 - 512 = 8788. Either
    // branch uses exactly two random numbers, so a try always uses four.
    if ((krand1() & 1023) < 512) return start + 512 + (krand1() & 1023);
    return start - (krand1() & 1023) - 512;
}

int DoSkelTeleport(int16_t spritenum)
{
    if (!LiveUser(spritenum)) return 0;
    spriterec *sp = &sprite[spritenum];
    // The start is kept because a failed setspritez may already have changed the coordinates. Each
    // try is measured from here, so failures don't add up and carry the skeleton further away.
    const int32_t x0 = sp->x, y0 = sp->y, z0 = sp->z;
    // Every machine draws the same numbers, so every machine gives up at the same try.
    for (int tries = 0; tries < SKEL_TELEPORT_TRIES; tries++) {
        // Separate statements fix the order, x before y; as two arguments of one call the draws
        // could happen in either order. Since both axes shift by at least 512, the new spot lies
        // roughly 724 to 2171 units from the start.
        const int32_t x = TeleportAxis(x0);
        const int32_t y = TeleportAxis(y0);
        // A negative result means no sector was found at the spot, and the next try draws a new
        // one. The height is passed on unchanged.
        if (setspritez(spritenum, x, y, z0) >= 0) return 0;
    }
    // No spot inside the map: it stays where it started (a failed move leaves it in its own sector).
    sp->x = x0, sp->y = y0, sp->z = z0;
    // Success and failure return the same value, so the fade back in plays either way, at the new
    // spot or at the old one.
    return 0;
}

// Sets both blocking bits whatever they were before the teleport. Setting them again changes
// nothing, so it doesn't matter if this is called more than once during its 20 tics.
int DoSkelTermTeleport(int16_t spritenum)
{
    if (!LiveUser(spritenum)) return 0;
    sprite[spritenum].cstat |= 0x101;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_skel_code[] = {
    SAVE_CODE(SetupSkel), SAVE_CODE(DoSkelInitTeleport), SAVE_CODE(DoSkelTeleport), SAVE_CODE(DoSkelTermTeleport),
    SAVE_CODE(NullSkel),  SAVE_CODE(DoSkelPain),         SAVE_CODE(DoSkelMove),
};

// Joins the name to both prefixes: PAIR(Teleport) lists s_SkelTeleport and sg_SkelTeleport. It
// works only while a table and its group share the same ending.
#define PAIR(name) SAVE_STATES_ENTRY(s_Skel##name), SAVE_GROUP_ENTRY(sg_Skel##name)

// The decision tables are static, yet listed one by one beside the personality that points to
// them. A new table or group that a skeleton can use belongs here as well, and a new animator in
// the code list above.
static const saveable_data saveable_skel_data[] = {
    SAVE_DATA_ENTRY(SkelBattle),
    SAVE_DATA_ENTRY(SkelOffense),
    SAVE_DATA_ENTRY(SkelBroadcast),
    SAVE_DATA_ENTRY(SkelSurprised),
    SAVE_DATA_ENTRY(SkelEvasive),
    SAVE_DATA_ENTRY(SkelLostTarget),
    SAVE_DATA_ENTRY(SkelCloseRange),
    SAVE_DATA_ENTRY(SkelPersonality),
    SAVE_DATA_ENTRY(SkelAttrib),
    PAIR(Run),
    PAIR(Slash),
    PAIR(Spell),
    PAIR(Pain),
    PAIR(Teleport),
    PAIR(Stand),
    PAIR(Die),
    SAVE_DATA_ENTRY(SkelActionSet),
};

// Both counts are taken with sizeof, which needs the real arrays in view, so this has to stay
// below them in the same source file.
const saveable_module saveable_skel = {saveable_skel_code, sizeof(saveable_skel_code) / sizeof(saveable_skel_code[0]),
                                       saveable_skel_data, sizeof(saveable_skel_data) / sizeof(saveable_skel_data[0])};
