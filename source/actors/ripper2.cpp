// The big ripper: it charges, beats its chest, leaps at walls and springs off at once, hatches from teleport
// flashes and tears the heart out of a player it kills with a howl only one of its kind sounds at a time.
#include "ripper2.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "fx_man.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "decals.h"
#include "gamebase.h"
#include "hornet.h"
#include "leaper.h"
#include "melee.h"
#include "ripper.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "stategroups.h"

#include <cstdlib>

// Handle PlaySound gave for the last howl, shared by every big ripper, which is how one howl at a
// time is kept. It starts at 0, and Ripper2HeartHowl takes 0 or less to mean that no howl is held.
int32_t riphearthandle;

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK SF_QUICK_CALL
// Picture number for view rr, where step is how far apart two views' runs of pictures begin:
// P(4321, 4, 2) is 4329, the second run picture of the third view.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// Four pictures a view, 4320 to 4323 for view 0 and 4336 to 4339 for view 4, each calling
// DoRipper2Move. The last state links back to the first of the same row, so the run loops without
// changing view. The flag is ORed into the same field as the tic count, so keep both when
// retiming.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(4320, 4, rr), 16 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2Run[rr][1]},                                     \
            {P(4321, 4, rr), 16 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2Run[rr][2]},                                 \
            {P(4322, 4, rr), 16 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2Run[rr][3]},                                 \
        {                                                                                                              \
            P(4323, 4, rr), 16 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2Run[rr][0]                                    \
        }                                                                                                              \
    }
// ROWS5 lays the row down once for each view, rr going from 0 to 4. The row number also goes into
// the links, so each view stays a closed chain of its own.
const StateRec s_Ripper2Run[5][4] = ROWS5(RUN_ROW);

// The charge's run, put on by InitRipper2Charge. It is built like the plain run but holds each
// picture 14 tics instead of 16, and its pictures, 4340 to 4359, follow straight on from the plain
// run's.
#define RUNFAST_ROW(rr)                                                                                                \
    {                                                                                                                  \
        {P(4340, 4, rr), 14 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2RunFast[rr][1]},                                 \
            {P(4341, 4, rr), 14 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2RunFast[rr][2]},                             \
            {P(4342, 4, rr), 14 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2RunFast[rr][3]},                             \
        {                                                                                                              \
            P(4343, 4, rr), 14 | SF_TIC_ADJUST, DoRipper2Move, &s_Ripper2RunFast[rr][0]                                \
        }                                                                                                              \
    }
// A const table at namespace scope is private to its source file unless it has been declared
// extern first; this line, and those like it below, give the table a name other files can link to.
extern const StateRec s_Ripper2RunFast[5][4];
const StateRec s_Ripper2RunFast[5][4] = ROWS5(RUNFAST_ROW);

// One state that links to itself, so the ripper stands until something gives it another group. It
// still calls DoRipper2Move, not NullRipper2, so standing uses the same step as running. Its
// picture is the fourth of each view's block of four that starts at 4374; the jump and fall states
// use the other three.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(4377, 4, rr), 12, DoRipper2Move, &s_Ripper2Stand[rr][0]                                                  \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2Stand[5][1];
const StateRec s_Ripper2Stand[5][1] = ROWS5(STAND_ROW);

// The shared leaper macro lays down the states; this fills in the table to link within, the first
// picture, the tics, and the functions for waiting, striking and moving on. If the macro's number
// of states changes, the 8 in both lines below has to change too.
#define SWIPE_ROW(rr) LEAPER_SWIPE_ROW(s_Ripper2Swipe, rr, 4394, 14, NullRipper2, InitRipperSlash, DoRipper2Move)
extern const StateRec s_Ripper2Swipe[5][8];
const StateRec s_Ripper2Swipe[5][8] = ROWS5(SWIPE_ROW);

// The chest beat: each view's run of four pictures starts where the one before ended.
#define KONG_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4360, 3, rr), 18, NullRipper2, &s_Ripper2Kong[rr][1]}, {4360, QUICK, ChestRipper2, &s_Ripper2Kong[rr][2]},  \
            {P(4361, 3, rr), 18, NullRipper2, &s_Ripper2Kong[rr][3]},                                                  \
            {P(4362, 3, rr), 18, NullRipper2, &s_Ripper2Kong[rr][4]},                                                  \
            {P(4363, 3, rr), 18, NullRipper2, &s_Ripper2Kong[rr][5]},                                                  \
            {P(4363, 3, rr), QUICK, InitActorDecide, &s_Ripper2Kong[rr][6]},                                           \
        {                                                                                                              \
            P(4360, 3, rr), 18, DoRipper2Move, &s_Ripper2Kong[rr][6]                                                   \
        }                                                                                                              \
    }
// View 0 shows 4360 to 4363 and view 1 shows 4363 to 4366. The chest sound is a quick call after
// the first picture, so it comes once a beat. InitActorDecide is also called once; the last state
// then links to itself, so if no new group is set, the ripper goes on with DoRipper2Move without
// repeating the sound or the decision.
extern const StateRec s_Ripper2Kong[5][7];
const StateRec s_Ripper2Kong[5][7] = ROWS5(KONG_ROW);

// The same two pictures serve all five views; rr is used just for the links. DoRipper2StandHeart
// is called in both states, and the pair repeats every 40 tics until that step or something else
// changes the group.
#define HEART_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {4422, 20, DoRipper2StandHeart, &s_Ripper2Heart[rr][1]},                                                       \
        {                                                                                                              \
            4423, 20, DoRipper2StandHeart, &s_Ripper2Heart[rr][0]                                                      \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2Heart[5][2];
const StateRec s_Ripper2Heart[5][2] = ROWS5(HEART_ROW);

// One picture a view, 4369 to 4373, held by a self link. Nothing in the table ends the cling;
// DoRipper2Hang has to move the ripper on.
#define HANG_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            P(4369, 1, rr), 14, DoRipper2Hang, &s_Ripper2Hang[rr][0]                                                   \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2Hang[5][1];
const StateRec s_Ripper2Hang[5][1] = ROWS5(HANG_ROW);

// A single picture for every view, the same one the death sequence opens with. The state links to
// itself, so DoRipper2Pain must end the flinch.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            4414, 38, DoRipper2Pain, &s_Ripper2Pain[rr][0]                                                             \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2Pain[5][1];
const StateRec s_Ripper2Pain[5][1] = ROWS5(PAIN_ROW);

// The first picture is shown once with NullRipper2, and the second then repeats with
// DoRipper2MoveJump. The link goes to state 1, not 0, so a long jump doesn't fall back to the
// crouch.
#define JUMP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4374, 4, rr), 25, NullRipper2, &s_Ripper2Jump[rr][1]},                                                      \
        {                                                                                                              \
            P(4375, 4, rr), 25, DoRipper2MoveJump, &s_Ripper2Jump[rr][1]                                               \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2Jump[5][2];
const StateRec s_Ripper2Jump[5][2] = ROWS5(JUMP_ROW);

// Holds the third picture of the view's block, 4376 for view 0 and 4380 for view 1, and calls the
// same step as the jump for as long as the fall lasts.
#define FALL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            P(4376, 4, rr), 25, DoRipper2MoveJump, &s_Ripper2Fall[rr][0]                                               \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2Fall[5][1];
const StateRec s_Ripper2Fall[5][1] = ROWS5(FALL_ROW);

// The leap: crouch, spring, stretched out in the air. Past the first two views every view ends on the second's
// last picture.
static constexpr int16_t JumpAttackEnd[5] = {4375, 4379, 4379, 4379, 4379};
// The crouch is held for 35 tics before the quick call to DoRipper2BeginJumpAttack, on the same
// picture, starts the leap; put earlier, that call would launch it with no warning crouch. The
// last state repeats until the leap step picks another group, so the time in the air isn't limited
// by the table.
#define JUMPATTACK_ROW(rr)                                                                                             \
    {                                                                                                                  \
        {P(4374, 4, rr), 35, NullRipper2, &s_Ripper2JumpAttack[rr][1]},                                                \
            {P(4374, 4, rr), QUICK, DoRipper2BeginJumpAttack, &s_Ripper2JumpAttack[rr][2]},                            \
            {P(4376, 4, rr), 35, DoRipper2MoveJump, &s_Ripper2JumpAttack[rr][3]},                                      \
        {                                                                                                              \
            JumpAttackEnd[rr], 35, DoRipper2MoveJump, &s_Ripper2JumpAttack[rr][3]                                      \
        }                                                                                                              \
    }
const StateRec s_Ripper2JumpAttack[5][4] = ROWS5(JUMPATTACK_ROW);

// The leap at a wall uses the plain jump's pictures but holds them 20 tics instead of 25 and calls
// DoRipper2HangZV. It is a group of its own so that Ripper2Kind can name it apart from the
// ordinary jump.
#define HANGJUMP_ROW(rr)                                                                                               \
    {                                                                                                                  \
        {P(4374, 4, rr), 20, NullRipper2, &s_Ripper2HangJump[rr][1]},                                                  \
        {                                                                                                              \
            P(4375, 4, rr), 20, DoRipper2HangZV, &s_Ripper2HangJump[rr][1]                                             \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2HangJump[5][2];
const StateRec s_Ripper2HangJump[5][2] = ROWS5(HANGJUMP_ROW);

// The falling half of the leap at a wall, named next to sg_Ripper2HangJump in Ripper2Kind. It has
// the same picture and timing as the ordinary fall.
#define HANGFALL_ROW(rr)                                                                                               \
    {                                                                                                                  \
        {                                                                                                              \
            P(4376, 4, rr), 25, DoRipper2HangZV, &s_Ripper2HangFall[rr][0]                                             \
        }                                                                                                              \
    }
extern const StateRec s_Ripper2HangFall[5][1];
const StateRec s_Ripper2HangFall[5][1] = ROWS5(HANGFALL_ROW);

// Seven pictures of 18 tics, 126 in all, lead to the last one, which links to itself and keeps
// calling DoActorDebris for as long as the body lies there.
const StateRec s_Ripper2Die[8] = {
    {4414, 18, NullRipper2, &s_Ripper2Die[1]}, {4415, 18, NullRipper2, &s_Ripper2Die[2]},
    {4416, 18, NullRipper2, &s_Ripper2Die[3]}, {4417, 18, NullRipper2, &s_Ripper2Die[4]},
    {4418, 18, NullRipper2, &s_Ripper2Die[5]}, {4419, 18, NullRipper2, &s_Ripper2Die[6]},
    {4420, 18, NullRipper2, &s_Ripper2Die[7]}, {4421, 18, DoActorDebris, &s_Ripper2Die[7]},
};
// The same fall as s_Ripper2Die with a pool of blood added. QueueFloorBlood has its own quick
// state ahead of the resting one, and the resting state links to itself, so the blood is laid once
// and not on every pass.
extern const StateRec s_Ripper2Dead[9];
const StateRec s_Ripper2Dead[9] = {
    {4414, 18, NullRipper2, &s_Ripper2Dead[1]},  {4415, 18, NullRipper2, &s_Ripper2Dead[2]},
    {4416, 18, NullRipper2, &s_Ripper2Dead[3]},  {4417, 18, NullRipper2, &s_Ripper2Dead[4]},
    {4418, 18, NullRipper2, &s_Ripper2Dead[5]},  {4419, 18, NullRipper2, &s_Ripper2Dead[6]},
    {4420, 18, NullRipper2, &s_Ripper2Dead[7]},  {4421, QUICK, QueueFloorBlood, &s_Ripper2Dead[8]},
    {4421, 8, DoActorDebris, &s_Ripper2Dead[8]},
};
// Death in the air: one picture for going up and one for coming down, each repeating with
// DoActorDeathMove, so that step decides when the body has landed.
extern const StateRec s_Ripper2DeathJump[1], s_Ripper2DeathFall[1];
const StateRec s_Ripper2DeathJump[1] = {{4414, 18, DoActorDeathMove, &s_Ripper2DeathJump[0]}};
const StateRec s_Ripper2DeathFall[1] = {{4415, 18, DoActorDeathMove, &s_Ripper2DeathFall[0]}};

// GROUP5 gathers the five view rows of a table, so it fits only tables with five rows, one for
// each view.
const StateGroup sg_Ripper2Run = GROUP5(s_Ripper2Run);
const StateGroup sg_Ripper2RunFast = GROUP5(s_Ripper2RunFast);
const StateGroup sg_Ripper2Stand = GROUP5(s_Ripper2Stand);
const StateGroup sg_Ripper2Swipe = GROUP5(s_Ripper2Swipe);
const StateGroup sg_Ripper2Kong = GROUP5(s_Ripper2Kong);
const StateGroup sg_Ripper2Heart = GROUP5(s_Ripper2Heart);
const StateGroup sg_Ripper2Hang = GROUP5(s_Ripper2Hang);
const StateGroup sg_Ripper2Pain = GROUP5(s_Ripper2Pain);
const StateGroup sg_Ripper2Jump = GROUP5(s_Ripper2Jump);
const StateGroup sg_Ripper2Fall = GROUP5(s_Ripper2Fall);
const StateGroup sg_Ripper2JumpAttack = GROUP5(s_Ripper2JumpAttack);
const StateGroup sg_Ripper2HangJump = GROUP5(s_Ripper2HangJump);
const StateGroup sg_Ripper2HangFall = GROUP5(s_Ripper2HangFall);
// The death tables have a single row and so use GROUP1: the body looks the same from every side.
const StateGroup sg_Ripper2Die = GROUP1(s_Ripper2Die);
const StateGroup sg_Ripper2Dead = GROUP1(s_Ripper2Dead);
const StateGroup sg_Ripper2DeathJump = GROUP1(s_Ripper2DeathJump);
const StateGroup sg_Ripper2DeathFall = GROUP1(s_Ripper2DeathFall);

// ---------------------------------------------------------------------------------------------------------------
// Action sets, attributes, decisions

#define RIPPER2_SET(ap0)                                                                                               \
    {                                                                                                                  \
        &sg_Ripper2Stand, &sg_Ripper2Run, &sg_Ripper2Jump, &sg_Ripper2Fall, nullptr, nullptr, nullptr, nullptr,        \
            nullptr, nullptr, nullptr, &sg_Ripper2Pain, &sg_Ripper2Die, nullptr, &sg_Ripper2Dead,                      \
            &sg_Ripper2DeathJump, &sg_Ripper2DeathFall, {&sg_Ripper2Swipe, nullptr}, {1024, 0},                        \
            {&sg_Ripper2JumpAttack, &sg_Ripper2Kong, nullptr, nullptr, nullptr, nullptr}, {ap0, 1024, 0, 0, 0, 0},     \
            {&sg_Ripper2Heart, &sg_Ripper2Hang}, nullptr, nullptr                                                      \
    }

// The two sets differ in one figure, the one paired by position with the jump attack: 500 here,
// 400 for the brown ripper. The chest beat comes next in the list, paired with 1024 in both.
const ActionSetRec Ripper2ActionSet = RIPPER2_SET(500);
const ActionSetRec Ripper2BrownActionSet = RIPPER2_SET(400);

// Both colours use this record, since SetupRipper2 passes it to EnemyStart before it looks at the
// palette.
const AttribRec Ripper2Attrib = {
    {100, 120, 300, 380}, {5, 0, -2, -4}, 3, {313, 314, 315, 316, 317, 318, 0, 0, 0, 0, 0}};

// The figures are running totals that end at 1024, so an entry's share is its figure less the one
// before. In battle that is 879 for the charge, 4 for a noise, 17 for the leap at a wall and 124
// for an attack. To change one share, shift the totals after it too, and keep them rising to 1024.
static const DecisionRec Ripper2Battle[] = {
    {879, InitRipper2Charge}, {883, InitActorAttackNoise}, {900, InitRipper2Hang}, {1024, InitActorAttack}};
// The shares here are 789 for closing in, 1 for a noise, 10 for the wall leap and 224 for an
// attack, so it walks up at the plain run where battle would have it charge.
static const DecisionRec Ripper2Offense[] = {
    {789, InitActorMoveCloser}, {790, InitActorAttackNoise}, {800, InitRipper2Hang}, {1024, InitActorAttack}};
static const DecisionRec Ripper2Broadcast[] = {{3, InitActorAmbientNoise}, {1024, InitActorDecide}};
// Shares of 40, 661 and 323: a surprised ripper mostly closes in, and sometimes leaps at a wall or
// decides afresh.
static const DecisionRec Ripper2Surprised[] = {
    {40, InitRipper2Hang}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
// Evading, for this beast, is nearly all charge: 1014 parts in 1024, with the other 10 for closing
// in at the usual run.
static const DecisionRec Ripper2Evasive[] = {{10, InitActorMoveCloser}, {1024, InitRipper2Charge}};
static const DecisionRec Ripper2LostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
// One entry that covers the whole range, so the outcome is an attack whatever is drawn.
static const DecisionRec Ripper2CloseRange[] = {{1024, InitActorAttack}};

// The tables are matched to their slots by position. Ripper2CloseRange fills both of the last two,
// so the ripper attacks in either case.
const PersonalityRec Ripper2Personality = {Ripper2Battle,  Ripper2Offense,    Ripper2Broadcast,  Ripper2Surprised,
                                           Ripper2Evasive, Ripper2LostTarget, Ripper2CloseRange, Ripper2CloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up and hatching

#define RIPPER2_KIND 4320
// The palette that makes a ripper the larger, tougher brown one. It has to be on the sprite before
// SetupRipper2 runs, because that is where it is read.
#define BROWN_PAL    7

// Starts the common record first, since everything after it writes to that record or replaces
// sizes. The plain ripper's size is set for both colours and the brown branch then overwrites it.
// EnemyStart also fills in kept, which tells whether health already in the record must be left
// alone.
int SetupRipper2(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    bool kept;
    UserRec *u = EnemyStart(spritenum, RIPPER2_KIND, s_Ripper2Run[0], 200, &Ripper2Attrib, 1, s_Ripper2Die,
                            &sg_Ripper2Run, &kept);
    sp->xrepeat = sp->yrepeat = 55;

    if (sp->pal == BROWN_PAL) {
        EnemyDefaults(spritenum, &Ripper2BrownActionSet, &Ripper2Personality);
        sp->xrepeat = sp->yrepeat = 95;
        // A kept record holds its own health, so set-up must not raise a wounded brown ripper back
        // to 500.
        if (!kept) u->Health = 500;
        sp->clipdist = 96;
    } else {
        EnemyDefaults(spritenum, &Ripper2ActionSet, &Ripper2Personality);
    }
    u->Flags |= U_MIRROR_ALT;
    return 0;
}

// Makes a new ripper where the given sprite stands and sends it up in a jump, facing a random way.
// The given sprite is read and not changed. The result is 0 whether or not a ripper was made, so a
// caller can't learn of failure from it.
int Ripper2Hatch(int16_t spritenum)
{
    const spriterec *wp = &sprite[spritenum];
    // Both draws come before the sprite is inserted, so a hatching that finds no free sprite still
    // uses up the same number of random values.
    const int a = krand1();
    (void)krand1();  // drawn and never used: the order of draws is kept
    const int16_t s = COVERinsertsprite(wp->sectnum, 0);
    // A negative index means no sprite could be had; it must be caught before it is used to index
    // the sprite array.
    if (s < 0) return 0;
    spriterec *np = &sprite[s];
    np->owner = -1;
    np->xrepeat = np->yrepeat = 64;
    np->x = wp->x, np->y = wp->y, np->z = wp->z;
    // Palette 0 makes the hatchling the plain kind, never the brown one, as SetupRipper2 picks the
    // kind from this field.
    np->pal = 0;
    np->shade = -10;
    // A full circle is 2048 steps, so the mask keeps the angle from 0 to 2047: a draw of 5000
    // gives 904.
    np->ang = (int16_t)(a & 2047);
    // Has to follow the fields above, for it reads the palette, and it must come before the jump
    // below, which needs the record and action set it provides. It also sets the size, so a
    // hatchling ends at 55.
    SetupRipper2(s);
    UserRec *nu = User[s];
    if (!nu) return 0;
    nu->Flags |= U_ACTIVE;
    // From here on the order matters: group and mover first, then the jump speed, then the flags,
    // and DoJump last, since it works from the speed and gravity just stored.
    NewStateGroup(s, nu->ActorActionSet->Jump);
    nu->ActorActionFunc = DoActorMoveJump;
    DoActorSetSpeed(s, 3);
    // Asks for a speed of up to 600 upward, cut down where the ceiling is low, so hatching in a
    // low room gives a smaller hop.
    PickJumpMaxSpeed(s, -600);
    nu->jump_grav = 8;
    // Jumping and falling are opposite phases of one leap, so setting one flag clears the other;
    // the remaining flags, U_ACTIVE among them, are kept.
    nu->Flags = (nu->Flags | U_JUMPING) & ~U_FALLING;
    DoActorZrange(s);
    DoJump(s);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Leaps, moving, pain and the heart (the steps the rippers share, leaper.cpp)

int NullRipper2(int16_t spritenum) { return NullActorSlide(spritenum); }
// NullRipper2 is handed over as the step to use while the pain lasts, so a hurt ripper can still
// slide.
int DoRipper2Pain(int16_t spritenum) { return DoActorPainWait(spritenum, NullRipper2); }

// Upward speeds are negative. A draw of 0 gives -100, the weakest leap, and a draw of 250 gives
// -350. Ripper2Kind names this function twice, for the leap at a wall and for the jump attack, and
// each call uses up a random value.
static int16_t Ripper2LeapSpeed(void) { return (int16_t)(-100 - RandomRange(400)); }
// Only a wall near its target's height holds it.
static bool Ripper2WallHolds(int16_t spritenum, UserRec *u)
{
    // With no target no wall holds. The limit counts as near: heights of -20000 and 40000 are
    // 60000 apart and hold, while -20000 and 70000 are 90000 apart and don't. The subtraction is
    // done in 64 bits so that two far-apart heights can't overflow.
    return u->Target && std::llabs((int64_t)sprite[spritenum].z - u->Target->z) <= 64000;
}
// The length of the cling, which the shared leaper code gets through Ripper2Kind. Removing the
// draw would shift every later random value in the game.
static int16_t Ripper2ClingWait(void)
{
    (void)krand1();  // drawn and never used: it springs off at once
    return 0;
}
static int Ripper2Swarm(int16_t spritenum)
{
    const spriterec *sp = &sprite[spritenum];
    // Both tags must match, so swarming is confined to rippers marked for it and the rest pass
    // straight through.
    if (sp->hitag == 1008 && sp->lotag == 1) DoCheckSwarm(spritenum);
    return 0;
}
// The first ripper to call this finds no handle and starts the howl; a second one calling while it
// sounds does nothing, and once it has ended the next call starts it again. The handle is tested
// before FX_SoundActive, so a failed start, which leaves no usable handle, leads to another try at
// the next call.
static void Ripper2HeartHowl(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // The sound device only decides whether the howl starts again; nothing the game keeps depends on it.
    if (riphearthandle <= 0 || !FX_SoundActive(riphearthandle))
        riphearthandle = PlaySound(318, &sp->x, &sp->y, &sp->z, 1);
}

// Its state groups; its leaps and cling; its run step and heart; its jump attack.
static const LeaperKind Ripper2Kind = {
    &sg_Ripper2JumpAttack, &sg_Ripper2HangJump, &sg_Ripper2HangFall, &sg_Ripper2Run, &sg_Ripper2Heart,
    Ripper2LeapSpeed, Ripper2WallHolds, Ripper2ClingWait, Ripper2Swarm, Ripper2HeartHowl,
    Ripper2LeapSpeed, 8, true};

// This and the wrappers below add nothing but Ripper2Kind to the shared leaper steps. They are
// needed because state tables and the save list hold plain functions that take a sprite number
// alone. To change how this beast leaps, change the record or the small functions it names; a
// change in the shared steps reaches the other leapers as well.
int InitRipper2Hang(int16_t spritenum) { return LeaperInitHang(spritenum, Ripper2Kind); }
int DoRipper2Hang(int16_t spritenum) { return LeaperHang(spritenum, Ripper2Kind); }
int DoRipper2MoveHang(int16_t spritenum) { return LeaperMoveHang(spritenum, Ripper2Kind); }
// Runs the same step as DoRipper2MoveJump. The two names stay apart because the state tables use
// one for wall leaps and the other for jumps and attacks, and each has its own place in the save
// list.
int DoRipper2HangZV(int16_t spritenum) { return LeaperStep(spritenum, Ripper2Kind); }
int DoRipper2MoveJump(int16_t spritenum) { return LeaperStep(spritenum, Ripper2Kind); }
int DoRipper2BeginJumpAttack(int16_t spritenum) { return LeaperBeginJumpAttack(spritenum, Ripper2Kind); }
int DoRipper2Move(int16_t spritenum) { return LeaperMove(spritenum, Ripper2Kind); }
// No state row calls this; it is the way into the heart scene, whose states then call
// DoRipper2StandHeart.
int DoRipper2RipHeart(int16_t spritenum) { return LeaperRipHeart(spritenum, Ripper2Kind); }
int DoRipper2StandHeart(int16_t spritenum) { return LeaperStandHeart(spritenum, Ripper2Kind); }

// Moving closer at the top speed setting, shown with the faster run. The fast group goes on last
// so that it replaces whatever group InitActorMoveCloser chose. The record is checked a second
// time because that call may have left the ripper without a live one.
int InitRipper2Charge(int16_t spritenum)
{
    if (!LiveUser(spritenum)) return 0;
    DoActorSetSpeed(spritenum, 3);
    InitActorMoveCloser(spritenum);
    if (LiveUser(spritenum)) NewStateGroup(spritenum, &sg_Ripper2RunFast);
    return 0;
}

// Called from the quick state of the chest beat, so the sound starts as the first picture ends. It
// is placed at the ripper's own position.
int ChestRipper2(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    PlaySound(431, &sp->x, &sp->y, &sp->z, 1);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_ripper2_code[] = {
    SAVE_CODE(SetupRipper2),      SAVE_CODE(InitRipper2Hang),
    SAVE_CODE(DoRipper2Hang),     SAVE_CODE(DoRipper2MoveHang),
    SAVE_CODE(DoRipper2HangZV),   SAVE_CODE(DoRipper2BeginJumpAttack),
    SAVE_CODE(DoRipper2MoveJump), nullptr,
    SAVE_CODE(NullRipper2),       SAVE_CODE(DoRipper2Pain),
    SAVE_CODE(DoRipper2RipHeart), SAVE_CODE(DoRipper2StandHeart),
    SAVE_CODE(Ripper2Hatch),      SAVE_CODE(DoRipper2Move),
    SAVE_CODE(InitRipper2Charge), SAVE_CODE(ChestRipper2),
};

// Joins the name to both prefixes: PAIR(Run) lists s_Ripper2Run and then sg_Ripper2Run.
#define PAIR(name) SAVE_STATES_ENTRY(s_Ripper2##name), SAVE_GROUP_ENTRY(sg_Ripper2##name)

// Data that saved pointers can refer to. A new table or group that a live ripper can point to
// needs an entry here. The Die and Dead entries are written out because both state tables come
// before both groups, an order PAIR can't give.
static const saveable_data saveable_ripper2_data[] = {
    SAVE_DATA_ENTRY(Ripper2Battle),
    SAVE_DATA_ENTRY(Ripper2Offense),
    SAVE_DATA_ENTRY(Ripper2Broadcast),
    SAVE_DATA_ENTRY(Ripper2Surprised),
    SAVE_DATA_ENTRY(Ripper2Evasive),
    SAVE_DATA_ENTRY(Ripper2LostTarget),
    SAVE_DATA_ENTRY(Ripper2CloseRange),
    SAVE_DATA_ENTRY(Ripper2Personality),
    SAVE_DATA_ENTRY(Ripper2Attrib),
    PAIR(Run),
    PAIR(RunFast),
    PAIR(Stand),
    PAIR(Swipe),
    PAIR(Kong),
    PAIR(Heart),
    PAIR(Hang),
    PAIR(Pain),
    PAIR(Jump),
    PAIR(Fall),
    PAIR(JumpAttack),
    PAIR(HangJump),
    PAIR(HangFall),
    SAVE_STATES_ENTRY(s_Ripper2Die),
    SAVE_STATES_ENTRY(s_Ripper2Dead),
    SAVE_GROUP_ENTRY(sg_Ripper2Die),
    SAVE_GROUP_ENTRY(sg_Ripper2Dead),
    SAVE_STATES_ENTRY(s_Ripper2DeathJump),
    SAVE_STATES_ENTRY(s_Ripper2DeathFall),
    SAVE_GROUP_ENTRY(sg_Ripper2DeathJump),
    SAVE_GROUP_ENTRY(sg_Ripper2DeathFall),
    SAVE_DATA_ENTRY(Ripper2ActionSet),
    SAVE_DATA_ENTRY(Ripper2BrownActionSet),
};

// The counts are worked out from the arrays, so added entries are picked up by themselves. The
// code list comes to 16, with its empty slot counted.
const saveable_module saveable_ripper2 = {
    saveable_ripper2_code, sizeof(saveable_ripper2_code) / sizeof(saveable_ripper2_code[0]), saveable_ripper2_data,
    sizeof(saveable_ripper2_data) / sizeof(saveable_ripper2_data[0])};
