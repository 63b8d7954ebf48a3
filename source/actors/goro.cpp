// The goro: a heavy axe fighter that also casts a spell of three fireballs.
#include "goro.h"

#include "build.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "decals.h"
#include "launchers.h"
#include "melee.h"
#include "sprite.h"
#include "track.h"
#include "stategroups.h"

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK    SF_QUICK_CALL
#define RUN_TICS (18 | SF_TIC_ADJUST)
// Gives a frame's picture for one view: base is that frame in view 0 and step is how many pictures
// a view takes. P(1470, 4, 2) is 1470 + 8 = 1478.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// Each view owns four pictures in a row, so view 3 runs 1481 to 1484 and view 4 runs 1485 to 1488,
// just short of the axe art. The last link goes back to entry 0 of the same row, so the run
// repeats until something else changes the state.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(1469, 4, rr), RUN_TICS, DoGoroMove, &s_GoroRun[rr][1]},                                                     \
            {P(1470, 4, rr), RUN_TICS, DoGoroMove, &s_GoroRun[rr][2]},                                                 \
            {P(1471, 4, rr), RUN_TICS, DoGoroMove, &s_GoroRun[rr][3]},                                                 \
        {                                                                                                              \
            P(1472, 4, rr), RUN_TICS, DoGoroMove, &s_GoroRun[rr][0]                                                    \
        }                                                                                                              \
    }
const StateRec s_GoroRun[5][4] = ROWS5(RUN_ROW);

// The axe art has three views; from behind the goro shows its running frames.
static constexpr int16_t ChopBase[5] = {1489, 1492, 1495, 1481, 1485};
// The spell art likewise: two frames a view for the first three.
static constexpr int16_t SpellBase[5] = {1513, 1515, 1517, 1481, 1485};

// Standing is one entry that links to itself. Its animator is still DoGoroMove, so a standing goro
// keeps running its movement code.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            ChopBase[rr], 12, DoGoroMove, &s_GoroStand[rr][0]                                                          \
        }                                                                                                              \
    }
extern const StateRec s_GoroStand[5][1];
const StateRec s_GoroStand[5][1] = ROWS5(STAND_ROW);

// Shows the same picture as standing, but the entry links only to itself, so DoGoroPain has to end
// the state when its wait runs out.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            ChopBase[rr], 12, DoGoroPain, &s_GoroPain[rr][0]                                                           \
        }                                                                                                              \
    }
extern const StateRec s_GoroPain[5][1];
const StateRec s_GoroPain[5][1] = ROWS5(PAIN_ROW);

// The blow falls after three pictures of 14 tics, 42 in all, when the first QUICK entry calls
// InitGoroChop; 14 tics later the second calls InitActorDecide. The last entry repeats with
// DoGoroMove, so the goro goes on moving if the decision leaves this state in place. Views 3 and 4
// borrow running pictures, so base + 2 gives 1483 and 1487, still inside their own four.
#define CHOP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {ChopBase[rr], 14, NullGoro, &s_GoroChop[rr][1]},                                                              \
            {(int16_t)(ChopBase[rr] + 1), 14, NullGoro, &s_GoroChop[rr][2]},                                           \
            {(int16_t)(ChopBase[rr] + 2), 14, NullGoro, &s_GoroChop[rr][3]},                                           \
            {(int16_t)(ChopBase[rr] + 2), QUICK, InitGoroChop, &s_GoroChop[rr][4]},                                    \
            {(int16_t)(ChopBase[rr] + 2), 14, NullGoro, &s_GoroChop[rr][5]},                                           \
            {(int16_t)(ChopBase[rr] + 2), QUICK, InitActorDecide, &s_GoroChop[rr][6]},                                 \
        {                                                                                                              \
            (int16_t)(ChopBase[rr] + 2), 14, DoGoroMove, &s_GoroChop[rr][6]                                            \
        }                                                                                                              \
    }
extern const StateRec s_GoroChop[5][7];
const StateRec s_GoroChop[5][7] = ROWS5(CHOP_ROW);

// Three fireballs, one a pass 6 tics apart, each launched by the frame's own animator.
#define SPELL_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {SpellBase[rr], 30, NullGoro, &s_GoroSpell[rr][1]},                                                            \
            {(int16_t)(SpellBase[rr] + 1), 30, NullGoro, &s_GoroSpell[rr][2]},                                         \
            {(int16_t)(SpellBase[rr] + 1), 6, InitEnemyFireball, &s_GoroSpell[rr][3]},                                 \
            {(int16_t)(SpellBase[rr] + 1), 6, NullGoro, &s_GoroSpell[rr][4]},                                          \
            {(int16_t)(SpellBase[rr] + 1), 6, InitEnemyFireball, &s_GoroSpell[rr][5]},                                 \
            {(int16_t)(SpellBase[rr] + 1), 6, NullGoro, &s_GoroSpell[rr][6]},                                          \
            {(int16_t)(SpellBase[rr] + 1), 6, InitEnemyFireball, &s_GoroSpell[rr][7]},                                 \
            {(int16_t)(SpellBase[rr] + 1), 30, NullGoro, &s_GoroSpell[rr][8]},                                         \
            {(int16_t)(SpellBase[rr] + 1), QUICK, InitActorDecide, &s_GoroSpell[rr][9]},                               \
        {                                                                                                              \
            (int16_t)(SpellBase[rr] + 1), 6, DoGoroMove, &s_GoroSpell[rr][9]                                           \
        }                                                                                                              \
    }
// The launch entries begin 60, 72 and 84 tics in, with a 6 tic rest between them, and the decision
// comes at 120. Each launch lasts 6 tics, the length of one pass, so its animator fires once; a
// longer count would launch more than one ball from the same entry.
const StateRec s_GoroSpell[5][10] = ROWS5(SPELL_ROW);

// Dying has one row for all views: nine pictures of 16 tics, 1504 to 1512. The blood has its own
// QUICK entry so that it is queued once; as the animator of the last entry, which links to itself,
// it would be queued again on every pass.
const StateRec s_GoroDie[11] = {
    {1504, 16, NullGoro, &s_GoroDie[1]},       {1505, 16, NullGoro, &s_GoroDie[2]},
    {1506, 16, NullGoro, &s_GoroDie[3]},       {1507, 16, NullGoro, &s_GoroDie[4]},
    {1508, 16, NullGoro, &s_GoroDie[5]},       {1509, 16, NullGoro, &s_GoroDie[6]},
    {1510, 16, NullGoro, &s_GoroDie[7]},       {1511, 16, NullGoro, &s_GoroDie[8]},
    {1512, 16, NullGoro, &s_GoroDie[9]},       {1512, QUICK, QueueFloorBlood, &s_GoroDie[10]},
    {1512, 16, DoActorDebris, &s_GoroDie[10]},
};
const StateRec s_GoroDead[1] = {{1512, 16, DoActorDebris, &s_GoroDead[0]}};

const StateGroup sg_GoroRun = GROUP5(s_GoroRun);
const StateGroup sg_GoroChop = GROUP5(s_GoroChop);
const StateGroup sg_GoroSpell = GROUP5(s_GoroSpell);
const StateGroup sg_GoroStand = GROUP5(s_GoroStand);
const StateGroup sg_GoroPain = GROUP5(s_GoroPain);
// The two death tables are flat arrays with no view index, hence GROUP1 where the others use
// GROUP5.
const StateGroup sg_GoroDie = GROUP1(s_GoroDie);
const StateGroup sg_GoroDead = GROUP1(s_GoroDead);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

const ActionSetRec GoroActionSet = {
    &sg_GoroStand,
    &sg_GoroRun,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &sg_GoroPain,
    &sg_GoroDie,
    nullptr,
    &sg_GoroDead,
    nullptr,
    nullptr,
    {&sg_GoroChop, nullptr},
    {1024, 0},
    {&sg_GoroSpell, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1024, 0, 0, 0, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec GoroAttrib = {{160, 180, 200, 230}, {3, 0, -2, -3}, 3, {101, 102, 0, 103, 104, 106, 105, 0, 0, 0, 0}};

// The numbers are rising upper bounds on a scale of 1024, so an entry's share is its number less
// the one before: 697 for moving closer, 3 for noise and 324 for attacking. The last bound must
// stay 1024 so that no roll falls past the end.
static const DecisionRec GoroBattle[] = {
    {697, InitActorMoveCloser}, {700, InitActorAmbientNoise}, {1024, InitActorAttack}};
static const DecisionRec GoroOffense[] = {
    {797, InitActorMoveCloser}, {800, InitActorAttackNoise}, {1024, InitActorAttack}};
static const DecisionRec GoroBroadcast[] = {{3, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec GoroSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
static const DecisionRec GoroEvasive[] = {{10, InitActorEvade}, {1024, InitActorMoveCloser}};
static const DecisionRec GoroLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec GoroCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};

// Filled by position, so the order matters. The last slot is for touching the target, where the
// hornet puts its sting table; the goro gives the close range table again, so contact leads to an
// attack or a reposition.
const PersonalityRec GoroPersonality = {GoroBattle,  GoroOffense,    GoroBroadcast,  GoroSurprised,
                                        GoroEvasive, GoroLostTarget, GoroCloseRange, GoroCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up and animators

#define GORO_KIND 1469

// The start state, StateEnd, Rot and the action set must all come from the goro's own tables, or a
// later state change would show another actor's pictures and run its animators.
int SetupGoro(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = EnemyUser(spritenum, GORO_KIND, s_GoroRun[0], 200, nullptr);
    ChangeState(spritenum, s_GoroRun[0]);
    u->Attrib = &GoroAttrib;
    u->StateEnd = s_GoroDie;
    u->Rot = &sg_GoroRun;
    EnemyDefaults(spritenum, &GoroActionSet, &GoroPersonality);
    DoActorSetSpeed(spritenum, 1);
    sp->clipdist = 128;  // a broad body
    u->Flags |= U_MIRROR_ALT;
    return 0;
}

int DoGoroMove(int16_t spritenum) { return DoActorGroundMove(spritenum); }

// Animator of the entries that only pass time, such as the wind-up of an attack and the dying
// pictures; DoGoroPain also calls it before counting down.
int NullGoro(int16_t spritenum) { return NullActorGround(spritenum); }

// Takes 6 off WaitTics a call and decides anew once it is below 1. From 15 it goes 9, 3, -3 and
// decides on the third call; from 12 it reaches 0 and decides on the second.
int DoGoroPain(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    NullGoro(spritenum);
    // The ground step may have killed the goro or removed its record, so u is compared with the
    // table before it is read, and a dead goro must not be sent back to decide.
    if (User[spritenum] != u || (u->Flags & U_DEAD)) return 0;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) InitActorDecide(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_goro_code[] = {
    SAVE_CODE(SetupGoro),
    SAVE_CODE(NullGoro),
    SAVE_CODE(DoGoroPain),
    SAVE_CODE(DoGoroMove),
};

// Pastes one suffix into both names, so PAIR(Run) lists s_GoroRun and sg_GoroRun.
#define PAIR(name) SAVE_STATES_ENTRY(s_Goro##name), SAVE_GROUP_ENTRY(sg_Goro##name)

// Lists the tables that live records point to, such as those in Attrib, StateEnd and Rot, so a new
// state table or group belongs here too. ChopBase and SpellBase only feed the initialisers above
// and need no entry.
static const saveable_data saveable_goro_data[] = {
    SAVE_DATA_ENTRY(GoroBattle),
    SAVE_DATA_ENTRY(GoroOffense),
    SAVE_DATA_ENTRY(GoroBroadcast),
    SAVE_DATA_ENTRY(GoroSurprised),
    SAVE_DATA_ENTRY(GoroEvasive),
    SAVE_DATA_ENTRY(GoroLostTarget),
    SAVE_DATA_ENTRY(GoroCloseRange),
    SAVE_DATA_ENTRY(GoroPersonality),
    SAVE_DATA_ENTRY(GoroAttrib),
    PAIR(Run),
    PAIR(Chop),
    PAIR(Spell),
    PAIR(Stand),
    PAIR(Pain),
    SAVE_STATES_ENTRY(s_GoroDie),
    SAVE_STATES_ENTRY(s_GoroDead),
    SAVE_GROUP_ENTRY(sg_GoroDie),
    SAVE_GROUP_ENTRY(sg_GoroDead),
    SAVE_DATA_ENTRY(GoroActionSet),
};

const saveable_module saveable_goro = {saveable_goro_code, sizeof(saveable_goro_code) / sizeof(saveable_goro_code[0]),
                                       saveable_goro_data, sizeof(saveable_goro_data) / sizeof(saveable_goro_data[0])};
