// The girl ninja: crossbow bolts and sticky mines, the ninja's moves without the throat grab.
#include "girlninj.h"

#include "build.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "decals.h"
#include "launchers.h"
#include "sprite.h"
#include "track.h"
#include "stategroups.h"

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK    SF_QUICK_CALL
// The tics field holds flags as well as a count, so each running frame is 18 tics with the adjust
// flag set on top. A state that holds the quick flag alone has a count of zero: it is there for
// its call, not to show a picture for a time.
#define RUN_TICS (18 | SF_TIC_ADJUST)
// Works out the picture for view rr when each view's pictures lie step apart. P(5163, 4, 2) gives
// 5163 + 8 = 5171, the second running frame of view 2. The sum is an int, so it is cast back to
// the 16 bits of a picture number.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// Four frames make a closed loop, the last linking back to the first. Views lie four pictures
// apart: view 0 runs through 5162-5165 and view 4 through 5178-5181. A link must keep the same rr,
// or she would turn to another view's pictures in mid-stride.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(5162, 4, rr), RUN_TICS, DoGirlNinjaMove, &s_GirlNinjaRun[rr][1]},                                           \
            {P(5163, 4, rr), RUN_TICS, DoGirlNinjaMove, &s_GirlNinjaRun[rr][2]},                                       \
            {P(5164, 4, rr), RUN_TICS, DoGirlNinjaMove, &s_GirlNinjaRun[rr][3]},                                       \
        {                                                                                                              \
            P(5165, 4, rr), RUN_TICS, DoGirlNinjaMove, &s_GirlNinjaRun[rr][0]                                          \
        }                                                                                                              \
    }
const StateRec s_GirlNinjaRun[5][4] = ROWS5(RUN_ROW);

// Standing borrows the first running picture of the view and links to itself. The animator is
// still the move function, so a standing girl ninja goes on being handled by DoActorFootMove.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(5162, 4, rr), 10, DoGirlNinjaMove, &s_GirlNinjaStand[rr][0]                                              \
        }                                                                                                              \
    }
// In C++ a const table at file level is private to its file unless an earlier declaration says
// extern. This line gives the table external linkage, as do the like declarations ahead of the
// tables below; the sizes in each pair must agree.
extern const StateRec s_GirlNinjaStand[5][1];
const StateRec s_GirlNinjaStand[5][1] = ROWS5(STAND_ROW);

// The crouch has one picture a view (5211-5215); rising ends in the first running frame.
#define RISE_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(5211, 1, rr), 10, NullGirlNinja, &s_GirlNinjaRise[rr][1]},                                                  \
            {P(5162, 4, rr), 10, NullGirlNinja, &s_GirlNinjaRise[rr][2]},                                              \
        {                                                                                                              \
            0, 0, nullptr, &s_GirlNinjaRise[rr][2], &sg_GirlNinjaRun                                                   \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaRise[5][3];
// The third entry of each row is a hand-over, not a frame: it has no picture, tics or animator,
// and its extra last field names the run group to go on with. Its next link points at itself, so
// only that field leads out of the table. The two real frames last 10 tics each and use the null
// animator, so she does not start to move until she is up.
const StateRec s_GirlNinjaRise[5][3] = ROWS5(RISE_ROW);

// The first entry plays once, for 10 tics, with the null animator. The second shows the same
// picture but calls the move function and repeats, so the duck has no end of its own; whatever
// action is running has to change the state.
#define DUCK_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(5211, 1, rr), 10, NullGirlNinja, &s_GirlNinjaDuck[rr][1]},                                                  \
        {                                                                                                              \
            P(5211, 1, rr), 14, DoGirlNinjaMove, &s_GirlNinjaDuck[rr][1]                                               \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaDuck[5][2];
const StateRec s_GirlNinjaDuck[5][2] = ROWS5(DUCK_ROW);

// Shows the same crouch picture as the duck, but without the still lead-in: the move function is
// the animator from the first tic.
#define SIT_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {                                                                                                              \
            P(5211, 1, rr), 10, DoGirlNinjaMove, &s_GirlNinjaSit[rr][0]                                                \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaSit[5][1];
const StateRec s_GirlNinjaSit[5][1] = ROWS5(SIT_ROW);

// The take-off picture shows once for 24 tics, then the second is held for as long as the jump
// lasts. For view 2 these are 5234 and 5235.
#define JUMP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(5226, 4, rr), 24, DoGirlNinjaMove, &s_GirlNinjaJump[rr][1]},                                                \
        {                                                                                                              \
            P(5227, 4, rr), 24, DoGirlNinjaMove, &s_GirlNinjaJump[rr][1]                                               \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaJump[5][2];
const StateRec s_GirlNinjaJump[5][2] = ROWS5(JUMP_ROW);

// A fall moves as the jump does.
#define FALL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(5227, 4, rr), 16, DoGirlNinjaMove, &s_GirlNinjaFall[rr][1]},                                                \
        {                                                                                                              \
            P(5228, 4, rr), 16, DoGirlNinjaMove, &s_GirlNinjaFall[rr][1]                                               \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaFall[5][2];
// The fall opens on the picture the jump holds, 5227 for view 0, so going from one to the other at
// the top of the leap shows no break. It then holds the next picture until the state is changed
// from outside.
const StateRec s_GirlNinjaFall[5][2] = ROWS5(FALL_ROW);

// Pain looks the same from every side.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            5192, 15, DoGirlNinjaPain, &s_GirlNinjaPain[rr][0]                                                         \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaPain[5][1];
// The single state links to itself, so the table never ends the pain. DoGirlNinjaPain does that,
// by counting WaitTics down and asking for a new decision.
const StateRec s_GirlNinjaPain[5][1] = ROWS5(PAIN_ROW);

// She aims for 28 tics, fires in a quick call, holds the firing picture for 14 tics and then
// decides what to do next. The quick entries repeat the picture of the timed entry after them, so
// the picture does not flicker around the call. The last entry follows if the decision leaves her
// in this table, and keeps her moving in place of firing again.
#define CROSSBOW_ROW(rr)                                                                                               \
    {                                                                                                                  \
        {P(5182, 2, rr), 28, NullGirlNinja, &s_GirlNinjaCrossbow[rr][1]},                                              \
            {P(5183, 2, rr), QUICK, InitEnemyCrossbow, &s_GirlNinjaCrossbow[rr][2]},                                   \
            {P(5183, 2, rr), 14, NullGirlNinja, &s_GirlNinjaCrossbow[rr][3]},                                          \
            {P(5183, 2, rr), QUICK, InitActorDecide, &s_GirlNinjaCrossbow[rr][4]},                                     \
        {                                                                                                              \
            P(5183, 2, rr), 14, DoGirlNinjaMove, &s_GirlNinjaCrossbow[rr][4]                                           \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaCrossbow[5][5];
const StateRec s_GirlNinjaCrossbow[5][5] = ROWS5(CROSSBOW_ROW);

// The mine throw has three views; the back views share the third.
static constexpr int16_t StickyBase[5] = {5246, 5249, 5252, 5252, 5252};
// The first picture is held for 64 + 32 = 96 tics before the mine is thrown, and the second for 64
// after it, so a decision comes 160 tics after the start, much later than the crossbow's 42. Each
// view needs three pictures in a row from its base: view 1 uses 5249, 5250 and 5251. The last
// entry loops with the move function, as in the crossbow table.
#define STICKY_ROW(rr)                                                                                                 \
    {                                                                                                                  \
        {StickyBase[rr], 64, NullGirlNinja, &s_GirlNinjaSticky[rr][1]},                                                \
            {StickyBase[rr], 32, NullGirlNinja, &s_GirlNinjaSticky[rr][2]},                                            \
            {(int16_t)(StickyBase[rr] + 1), QUICK, InitEnemyMine, &s_GirlNinjaSticky[rr][3]},                          \
            {(int16_t)(StickyBase[rr] + 1), 64, NullGirlNinja, &s_GirlNinjaSticky[rr][4]},                             \
            {(int16_t)(StickyBase[rr] + 2), QUICK, InitActorDecide, &s_GirlNinjaSticky[rr][5]},                        \
        {                                                                                                              \
            (int16_t)(StickyBase[rr] + 2), 32, DoGirlNinjaMove, &s_GirlNinjaSticky[rr][5]                              \
        }                                                                                                              \
    }
extern const StateRec s_GirlNinjaSticky[5][6];
const StateRec s_GirlNinjaSticky[5][6] = ROWS5(STICKY_ROW);

// One table serves all views. The timed frames add up to 240 tics before DoGirlNinjaSpecial is
// called, and the floor blood follows one 30-tic frame later. The blood call sits outside the
// closing loop, so it is made once; the last entry then repeats for good with DoActorDebris.
const StateRec s_GirlNinjaDie[11] = {
    {5197, 60, NullGirlNinja, &s_GirlNinjaDie[1]},  {5198, 30, NullGirlNinja, &s_GirlNinjaDie[2]},
    {5199, 30, NullGirlNinja, &s_GirlNinjaDie[3]},  {5200, 30, NullGirlNinja, &s_GirlNinjaDie[4]},
    {5201, 30, NullGirlNinja, &s_GirlNinjaDie[5]},  {5202, 30, NullGirlNinja, &s_GirlNinjaDie[6]},
    {5203, 30, NullGirlNinja, &s_GirlNinjaDie[7]},  {5204, QUICK, DoGirlNinjaSpecial, &s_GirlNinjaDie[8]},
    {5204, 30, NullGirlNinja, &s_GirlNinjaDie[9]},  {5205, QUICK, QueueFloorBlood, &s_GirlNinjaDie[10]},
    {5205, 30, DoActorDebris, &s_GirlNinjaDie[10]},
};

// Repeats the tail of the death from 5203 on, for a body that skips the fall. It makes the same
// two quick calls in the same order, but uses DoActorDebris in every timed frame.
const StateRec s_GirlNinjaDead[5] = {
    {5203, 30, DoActorDebris, &s_GirlNinjaDead[1]}, {5204, QUICK, DoGirlNinjaSpecial, &s_GirlNinjaDead[2]},
    {5204, 30, DoActorDebris, &s_GirlNinjaDead[3]}, {5205, QUICK, QueueFloorBlood, &s_GirlNinjaDead[4]},
    {5205, 30, DoActorDebris, &s_GirlNinjaDead[4]},
};

extern const StateRec s_GirlNinjaDeathJump[3], s_GirlNinjaDeathFall[2];
// The jump and fall deaths share the pictures of the plain death: 5197-5199 on the way up, 5200
// and 5201 on the way down. Each holds its last picture and has no link out, so the change to the
// next stage must come from outside the table, with DoActorDeathMove running meanwhile.
const StateRec s_GirlNinjaDeathJump[3] = {
    {5197, 30, DoActorDeathMove, &s_GirlNinjaDeathJump[1]},
    {5198, 30, DoActorDeathMove, &s_GirlNinjaDeathJump[2]},
    {5199, 30, DoActorDeathMove, &s_GirlNinjaDeathJump[2]},
};
const StateRec s_GirlNinjaDeathFall[2] = {
    {5200, 30, DoActorDeathMove, &s_GirlNinjaDeathFall[1]},
    {5201, 30, DoActorDeathMove, &s_GirlNinjaDeathFall[1]},
};

// GROUP5 is for tables with a row for each of the five views. The groups are what the action set
// and u->Rot point at, while ChangeState is given a single row.
const StateGroup sg_GirlNinjaRun = GROUP5(s_GirlNinjaRun);
const StateGroup sg_GirlNinjaStand = GROUP5(s_GirlNinjaStand);
const StateGroup sg_GirlNinjaRise = GROUP5(s_GirlNinjaRise);
const StateGroup sg_GirlNinjaDuck = GROUP5(s_GirlNinjaDuck);
const StateGroup sg_GirlNinjaSit = GROUP5(s_GirlNinjaSit);
const StateGroup sg_GirlNinjaJump = GROUP5(s_GirlNinjaJump);
const StateGroup sg_GirlNinjaFall = GROUP5(s_GirlNinjaFall);
const StateGroup sg_GirlNinjaPain = GROUP5(s_GirlNinjaPain);
const StateGroup sg_GirlNinjaSticky = GROUP5(s_GirlNinjaSticky);
const StateGroup sg_GirlNinjaCrossbow = GROUP5(s_GirlNinjaCrossbow);
// The death tables are one flat row with no views, hence GROUP1; GROUP5 would look for rows that
// do not exist.
const StateGroup sg_GirlNinjaDie = GROUP1(s_GirlNinjaDie);
const StateGroup sg_GirlNinjaDead = GROUP1(s_GirlNinjaDead);
const StateGroup sg_GirlNinjaDeathJump = GROUP1(s_GirlNinjaDeathJump);
const StateGroup sg_GirlNinjaDeathFall = GROUP1(s_GirlNinjaDeathFall);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

const ActionSetRec GirlNinjaActionSet = {
    &sg_GirlNinjaStand,
    &sg_GirlNinjaRun,
    &sg_GirlNinjaJump,
    &sg_GirlNinjaFall,
    nullptr,
    nullptr,
    nullptr,
    &sg_GirlNinjaRise,
    &sg_GirlNinjaSit,
    nullptr,
    nullptr,
    &sg_GirlNinjaPain,
    &sg_GirlNinjaDie,
    nullptr,
    &sg_GirlNinjaDead,
    &sg_GirlNinjaDeathJump,
    &sg_GirlNinjaDeathFall,
    {&sg_GirlNinjaCrossbow, &sg_GirlNinjaSticky},
    {800, 1024},
    {&sg_GirlNinjaCrossbow, &sg_GirlNinjaSticky, nullptr, nullptr, nullptr, nullptr},
    {800, 1024, 0, 0, 0, 0},
    {nullptr, nullptr},
    &sg_GirlNinjaDuck,
    nullptr,
};

// All girl ninjas share this one record through u->Attrib, so an edit here changes every one of
// them.
const AttribRec GirlNinjaAttrib = {{120, 140, 160, 190}, {4, 0, 0, -2}, 3, {577, 577, 2, 575, 576, 0, 0, 0, 0, 0, 0}};

// Each pair is a rising limit and an action, and the limits read as cumulative shares of 1024.
// With an even roll, about 499 in 1024 move closer and the other 525 attack. Keep the limits in
// rising order and end on 1024, as the personality holds no length for the list.
static const DecisionRec GirlNinjaBattle[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
// Holds the same pairs as the battle list but is a table of its own, so a change to one does not
// reach the other.
static const DecisionRec GirlNinjaOffense[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
static const DecisionRec GirlNinjaBroadcast[] = {{6, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec GirlNinjaSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The second action is null: in about 624 cases of 1024 there is no evasive move at all. Code that
// picks from this list has to test the action before calling it.
static const DecisionRec GirlNinjaEvasive[] = {{400, InitActorDuck}, {1024, nullptr}};
static const DecisionRec GirlNinjaLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec GirlNinjaCloseRange[] = {{900, InitActorAttack}, {1024, InitActorReposition}};

// The close range list fills the last two slots, so an edit to it changes her behaviour in both.
const PersonalityRec GirlNinjaPersonality = {GirlNinjaBattle,     GirlNinjaOffense,   GirlNinjaBroadcast,
                                             GirlNinjaSurprised,  GirlNinjaEvasive,   GirlNinjaLostTarget,
                                             GirlNinjaCloseRange, GirlNinjaCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up and animators

#define GIRLNINJA_KIND 5162
#define GIRLNINJA_PAL  26

// Turns a map sprite into a girl ninja: it makes the user record, gives it her tables, and only
// then starts the first state and speed. The order matters, as the later calls work on the record
// and the tables put in place before them.
int SetupGirlNinja(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // The kind, 5162, is also the first running picture of view 0, so the record and the first
    // state agree on how she looks.
    UserRec *u = EnemyUser(spritenum, GIRLNINJA_KIND, s_GirlNinjaRun[0], 100, nullptr);
    u->StateEnd = s_GirlNinjaDie;
    u->Rot = &sg_GirlNinjaRun;
    sp->xrepeat = 51;
    sp->yrepeat = 43;
    // Sets both copies of the palette together. The sprite's is the one drawn, while
    // DoGirlNinjaSpecial tests the one in the record.
    u->spal = sp->pal = GIRLNINJA_PAL;
    // Attached ahead of EnemyDefaults and DoActorSetSpeed, so that her attributes are there if
    // either call reads them.
    u->Attrib = &GirlNinjaAttrib;
    // The action set has null slots for moves she lacks, so code that starts an action from it
    // must allow for a missing group. Its two attacks carry the limits 800 and 1024, which favours
    // the crossbow over the mine.
    EnemyDefaults(spritenum, &GirlNinjaActionSet, &GirlNinjaPersonality);
    ChangeState(spritenum, s_GirlNinjaRun[0]);
    DoActorSetSpeed(spritenum, 1);
    // Unlike the other kinds she is drawn without the five-view mirroring rule.
    u->Flags &= ~U_MIRROR_ALT;
    // Set after EnemyDefaults, so this value stands whatever radius that call may have left.
    u->Radius = 280;
    return 0;
}

// The animator for every state in which she can act. It adds nothing to DoActorFootMove, but gives
// the state tables and the save list a function of her own to point at.
int DoGirlNinjaMove(int16_t spritenum) { return DoActorFootMove(spritenum); }

// The animator for frames in which she must hold her action, such as aiming, rising or dying; it
// passes straight to NullActorFoot.
int NullGirlNinja(int16_t spritenum) { return NullActorFoot(spritenum); }

// Each call takes 6 from WaitTics and asks for a decision once it falls below 1. From 15 it goes
// to 9, 3 and -3, so the third call ends the pain. WaitTics is not reset here: if the decision
// leaves her in pain, the next call decides again.
int DoGirlNinjaPain(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    NullGirlNinja(spritenum);
    // The call above may have removed her, replaced her record or killed her. Comparing the record
    // and the dead flag again keeps the lines below from using a stale pointer or sending a dead
    // body back to making decisions.
    if (User[spritenum] != u || (u->Flags & U_DEAD)) return 0;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) InitActorDecide(spritenum);
    return 0;
}

// Called by the quick entries of both the die and the dead tables, just before the 5204 picture
// gets its timed frame.
int DoGirlNinjaSpecial(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The ninja's check for an invisible body; her fixed palette never matches it.
    if (u->spal == 21) {
        // In the Build engine this bit draws a sprite translucent. Only that bit is cleared, and
        // the negative shade makes the body brighter.
        sp->cstat &= ~0x2;
        sp->hitag = 0;
        sp->shade = -10;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_girlninj_code[] = {
    SAVE_CODE(SetupGirlNinja), SAVE_CODE(DoGirlNinjaMove), nullptr,
    SAVE_CODE(NullGirlNinja),  SAVE_CODE(DoGirlNinjaPain), SAVE_CODE(DoGirlNinjaSpecial),
};

// Pastes the name onto both prefixes, so PAIR(Run) lists s_GirlNinjaRun and sg_GirlNinjaRun. It
// works only while a table and its group share the same ending.
#define PAIR(name) SAVE_STATES_ENTRY(s_GirlNinja##name), SAVE_GROUP_ENTRY(sg_GirlNinja##name)

// Holds the tables that a user record can reach through fields such as StateEnd, Rot and Attrib.
// Add any new state table, group or decision list here as well. StickyBase is left out because its
// numbers are copied into the sticky states and nothing points at it.
static const saveable_data saveable_girlninj_data[] = {
    SAVE_DATA_ENTRY(GirlNinjaBattle),
    SAVE_DATA_ENTRY(GirlNinjaOffense),
    SAVE_DATA_ENTRY(GirlNinjaBroadcast),
    SAVE_DATA_ENTRY(GirlNinjaSurprised),
    SAVE_DATA_ENTRY(GirlNinjaEvasive),
    SAVE_DATA_ENTRY(GirlNinjaLostTarget),
    SAVE_DATA_ENTRY(GirlNinjaCloseRange),
    SAVE_DATA_ENTRY(GirlNinjaPersonality),
    SAVE_DATA_ENTRY(GirlNinjaAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Rise),
    PAIR(Duck),
    PAIR(Sit),
    PAIR(Jump),
    PAIR(Fall),
    PAIR(Pain),
    PAIR(Sticky),
    PAIR(Crossbow),
    SAVE_STATES_ENTRY(s_GirlNinjaDie),
    SAVE_STATES_ENTRY(s_GirlNinjaDead),
    SAVE_STATES_ENTRY(s_GirlNinjaDeathJump),
    SAVE_STATES_ENTRY(s_GirlNinjaDeathFall),
    SAVE_GROUP_ENTRY(sg_GirlNinjaDie),
    SAVE_GROUP_ENTRY(sg_GirlNinjaDead),
    SAVE_GROUP_ENTRY(sg_GirlNinjaDeathJump),
    SAVE_GROUP_ENTRY(sg_GirlNinjaDeathFall),
    SAVE_DATA_ENTRY(GirlNinjaActionSet),
};

// The counts come from the arrays themselves, so new entries are picked up without further edits.
// The null third entry in the code list is counted too: taking it out would move the three
// functions after it down by one place.
const saveable_module saveable_girlninj = {
    saveable_girlninj_code, sizeof(saveable_girlninj_code) / sizeof(saveable_girlninj_code[0]), saveable_girlninj_data,
    sizeof(saveable_girlninj_data) / sizeof(saveable_girlninj_data[0])};
