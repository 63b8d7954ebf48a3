// The lava monster: a walking heap of molten rock, drawn on one picture from every side, that throws flames and
// lava.
#include "lava.h"

#include "build.h"
#include "engine.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "launchers.h"
#include "sprite.h"
#include "track.h"
#include "stategroups.h"

// ---------------------------------------------------------------------------------------------------------------
// State tables: every frame is the one picture

#define QUICK SF_QUICK_CALL
// The state tables and SetupLava share this one picture number, so a change here alters both the
// first picture and what the frames show.
#define LAVA_PIC 2355

// A single state of 12 tics that names itself as its successor, so a standing monster still gets
// DoLavaMove until something else changes its state.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            LAVA_PIC, 12, DoLavaMove, &s_LavaStand[rr][0]                                                              \
        }                                                                                                              \
    }
// A const table at file level would be private to this file in C++; the extern declaration ahead
// of it gives it outside linkage. The run and die tables get the same from lava.h.
extern const StateRec s_LavaStand[5][1];
// The five rows differ only in rr, which keeps a state's successor in its own row: row 2 leads
// back to row 2.
const StateRec s_LavaStand[5][1] = ROWS5(STAND_ROW);

// Four states of 24 tics in a ring, the last leading back to the first, so one round takes 96
// tics. Since picture and animator are the same throughout, the ring shows no visible step.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {LAVA_PIC, 24, DoLavaMove, &s_LavaRun[rr][1]}, {LAVA_PIC, 24, DoLavaMove, &s_LavaRun[rr][2]},                  \
            {LAVA_PIC, 24, DoLavaMove, &s_LavaRun[rr][3]},                                                             \
        {                                                                                                              \
            LAVA_PIC, 24, DoLavaMove, &s_LavaRun[rr][0]                                                                \
        }                                                                                                              \
    }
const StateRec s_LavaRun[5][4] = ROWS5(RUN_ROW);

// The wind-up lasts 9 + 9 + 18 + 9 + 9 = 54 tics before InitLavaThrow is called, and two more
// frames of 9 follow before InitActorDecide. QUICK stands in the tics field in place of a
// duration. The last state loops on itself with DoLavaMove, so the monster keeps moving if the
// decision leaves it in this row.
#define THROW_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {LAVA_PIC, 9, NullLava, &s_LavaThrow[rr][1]}, {LAVA_PIC, 9, NullLava, &s_LavaThrow[rr][2]},                    \
            {LAVA_PIC, 18, NullLava, &s_LavaThrow[rr][3]}, {LAVA_PIC, 9, NullLava, &s_LavaThrow[rr][4]},               \
            {LAVA_PIC, 9, NullLava, &s_LavaThrow[rr][5]}, {LAVA_PIC, QUICK, InitLavaThrow, &s_LavaThrow[rr][6]},       \
            {LAVA_PIC, 9, NullLava, &s_LavaThrow[rr][7]}, {LAVA_PIC, 9, NullLava, &s_LavaThrow[rr][8]},                \
            {LAVA_PIC, QUICK, InitActorDecide, &s_LavaThrow[rr][9]},                                                   \
        {                                                                                                              \
            LAVA_PIC, 9, DoLavaMove, &s_LavaThrow[rr][9]                                                               \
        }                                                                                                              \
    }
extern const StateRec s_LavaThrow[5][10];
const StateRec s_LavaThrow[5][10] = ROWS5(THROW_ROW);

// Built like the throw but slower: 36 + 18 + 36 = 90 tics pass before InitLavaFlame, then 18 + 18
// = 36 before the new decision. Index 7 is the looping last state, so adding a frame means
// renumbering the successors and the array size.
#define FLAME_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {LAVA_PIC, 36, NullLava, &s_LavaFlame[rr][1]}, {LAVA_PIC, 18, NullLava, &s_LavaFlame[rr][2]},                  \
            {LAVA_PIC, 36, NullLava, &s_LavaFlame[rr][3]}, {LAVA_PIC, QUICK, InitLavaFlame, &s_LavaFlame[rr][4]},      \
            {LAVA_PIC, 18, NullLava, &s_LavaFlame[rr][5]}, {LAVA_PIC, 18, NullLava, &s_LavaFlame[rr][6]},              \
            {LAVA_PIC, QUICK, InitActorDecide, &s_LavaFlame[rr][7]},                                                   \
        {                                                                                                              \
            LAVA_PIC, 18, DoLavaMove, &s_LavaFlame[rr][7]                                                              \
        }                                                                                                              \
    }
extern const StateRec s_LavaFlame[5][8];
const StateRec s_LavaFlame[5][8] = ROWS5(FLAME_ROW);

// NullLava runs for the first 20 tics; the second state then repeats itself with DoActorDebris, so
// nothing in this table leads on to s_LavaDead.
const StateRec s_LavaDie[2] = {{LAVA_PIC, 20, NullLava, &s_LavaDie[1]}, {LAVA_PIC, 20, DoActorDebris, &s_LavaDie[1]}};
extern const StateRec s_LavaDead[1];
const StateRec s_LavaDead[1] = {{LAVA_PIC, 20, DoActorDebris, &s_LavaDead[0]}};

// The groups wrap the tables for the action set: GROUP5 for those with five view rows, GROUP1 for
// the two death tables, which have a single row.
const StateGroup sg_LavaStand = GROUP5(s_LavaStand);
const StateGroup sg_LavaRun = GROUP5(s_LavaRun);
const StateGroup sg_LavaThrow = GROUP5(s_LavaThrow);
const StateGroup sg_LavaFlame = GROUP5(s_LavaFlame);
const StateGroup sg_LavaDie = GROUP1(s_LavaDie);
const StateGroup sg_LavaDead = GROUP1(s_LavaDead);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

const ActionSetRec LavaActionSet = {
    &sg_LavaStand,
    &sg_LavaRun,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &sg_LavaDie,
    nullptr,
    &sg_LavaDead,
    nullptr,
    nullptr,
    {&sg_LavaFlame, nullptr},
    {1024, 0},
    {&sg_LavaFlame, &sg_LavaThrow, &sg_LavaThrow, &sg_LavaThrow, nullptr, nullptr},
    {256, 512, 768, 1024, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec LavaAttrib = {
    {200, 220, 240, 270}, {3, 0, -2, -3}, 3, {132, 135, 137, 139, 141, 133, 134, 136, 138, 140, 0}};
// The angry variant: the same figures; no set-up installs it.
const AttribRec LavaPissedAttrib = {
    {200, 220, 240, 270}, {3, 0, -2, -3}, 3, {132, 135, 137, 139, 141, 133, 134, 136, 138, 140, 0}};

// The numbers are rising bounds that end at 1024, so a row's share is the gap from the row before:
// 600 to move closer, 100 for noise, 10 to run away and 314 to attack. Inserting a row means
// keeping the bounds in rising order.
static const DecisionRec LavaBattle[] = {
    {600, InitActorMoveCloser}, {700, InitActorAlertNoise}, {710, InitActorRunAway}, {1024, InitActorAttack}};
// Without the run-away row the shares are 700, 100 and 224.
static const DecisionRec LavaOffense[] = {
    {700, InitActorMoveCloser}, {800, InitActorAlertNoise}, {1024, InitActorAttack}};
// Mostly a plain new decision: 21 and 30 parts go to the two noises, the other 973 to
// InitActorDecide.
static const DecisionRec LavaBroadcast[] = {
    {21, InitActorAlertNoise}, {51, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec LavaSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The last row has no function, so 1014 of the 1024 parts name no action.
static const DecisionRec LavaEvasive[] = {{10, InitActorEvade}, {1024, nullptr}};
static const DecisionRec LavaLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec LavaCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};

// LavaCloseRange fills the last two places, so a change to that table affects both.
const PersonalityRec LavaPersonality = {LavaBattle,  LavaOffense,    LavaBroadcast,  LavaSurprised,
                                        LavaEvasive, LavaLostTarget, LavaCloseRange, LavaCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up and animators

int SetupLava(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // EnemyStart has to come first, since it yields the UserRec that the lines below write to. It
    // gets row 0 of the run table as the state and the run group to match.
    UserRec *u = EnemyStart(spritenum, LAVA_PIC, s_LavaRun[0], 100, &LavaAttrib, 1, s_LavaDie, &sg_LavaRun, nullptr);
    EnemyDefaults(spritenum, &LavaActionSet, &LavaPersonality);
    // Written after both set-up calls, so these values are the ones that stand. Equal repeats keep
    // the picture's proportions; Build draws at full size at 64, so 110 is about 1.7 times that.
    sp->xrepeat = sp->yrepeat = 110;
    sp->clipdist = 128;
    // 0x10 is the mark the plasma's pain looks for.
    u->Flags |= U_MIRROR_ALT | U_NO_PLASMA_PAIN;
    u->LoZ = sp->z;
    return 0;
}

// A wrapper under the monster's own name, so that the state tables and the save list can refer to
// it; the shared ground move does the work and its result is passed on.
int DoLavaMove(int16_t spritenum) { return DoActorGroundMove(spritenum); }

// Used by the attack frames before and after the strike and by the first death frame, in place of
// DoLavaMove.
int NullLava(int16_t spritenum) { return NullActorGround(spritenum); }

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_lava_code[] = {
    SAVE_CODE(SetupLava),
    SAVE_CODE(NullLava),
    SAVE_CODE(DoLavaMove),
};

// Pastes the name into both symbols: PAIR(Run) lists s_LavaRun and then sg_LavaRun.
#define PAIR(name) SAVE_STATES_ENTRY(s_Lava##name), SAVE_GROUP_ENTRY(sg_Lava##name)

// The die and dead entries are written out with both tables ahead of both groups, an order PAIR
// would change. A table added above is not picked up by itself; it needs its own line here.
static const saveable_data saveable_lava_data[] = {
    SAVE_DATA_ENTRY(LavaBattle),
    SAVE_DATA_ENTRY(LavaOffense),
    SAVE_DATA_ENTRY(LavaBroadcast),
    SAVE_DATA_ENTRY(LavaSurprised),
    SAVE_DATA_ENTRY(LavaEvasive),
    SAVE_DATA_ENTRY(LavaLostTarget),
    SAVE_DATA_ENTRY(LavaCloseRange),
    SAVE_DATA_ENTRY(LavaPersonality),
    SAVE_DATA_ENTRY(LavaAttrib),
    SAVE_DATA_ENTRY(LavaPissedAttrib),
    PAIR(Stand),
    PAIR(Run),
    PAIR(Throw),
    PAIR(Flame),
    SAVE_STATES_ENTRY(s_LavaDie),
    SAVE_STATES_ENTRY(s_LavaDead),
    SAVE_GROUP_ENTRY(sg_LavaDie),
    SAVE_GROUP_ENTRY(sg_LavaDead),
    SAVE_DATA_ENTRY(LavaActionSet),
};

// The counts come from the array sizes, so either list can grow without a number to update here.
const saveable_module saveable_lava = {saveable_lava_code, sizeof(saveable_lava_code) / sizeof(saveable_lava_code[0]),
                                       saveable_lava_data, sizeof(saveable_lava_data) / sizeof(saveable_lava_data[0])};
