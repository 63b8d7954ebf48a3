// The ripper: a leaping beast that runs, swipes and spits fire, leaps onto walls and clings there, and tears the
// heart out of a player it kills; also the jump-speed choices the other leapers share.
#include "ripper.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "decals.h"
#include "gamebase.h"
#include "leaper.h"
#include "launchers.h"
#include "melee.h"
#include "rooms.h"
#include "sprite.h"
#include "track.h"
#include "stategroups.h"

#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK SF_QUICK_CALL
// The step is the number of pictures per rotation: 4 for running and striking, 2 for standing and
// leaping. P(1581, 4, 3) is 1593 and P(1621, 2, 4) is 1629.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// The flag shares one number with the duration, so the 16 must stay clear of the flag's bits. Of
// the tables written out here, only the run carries it.
#define RUN_TICS (16 | SF_TIC_ADJUST)
// Four pictures for each of five rotations fill 1580 to 1599, so the next set can begin at 1600.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(1580, 4, rr), RUN_TICS, DoRipperMove, &s_RipperRun[rr][1]},                                                 \
            {P(1581, 4, rr), RUN_TICS, DoRipperMove, &s_RipperRun[rr][2]},                                             \
            {P(1582, 4, rr), RUN_TICS, DoRipperMove, &s_RipperRun[rr][3]},                                             \
        {                                                                                                              \
            P(1583, 4, rr), RUN_TICS, DoRipperMove, &s_RipperRun[rr][0]                                                \
        }                                                                                                              \
    }
const StateRec s_RipperRun[5][4] = ROWS5(RUN_ROW);

// Uses the even pictures from 1620 to 1628; the odd ones between them are the flight pictures of
// the jump and fall rows. The entry repeats, and DoRipperMove has to end it.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(1620, 2, rr), 12, DoRipperMove, &s_RipperStand[rr][0]                                                    \
        }                                                                                                              \
    }
// This table is not in the header's list of plain definitions here, so the extern line comes first
// to give a const external linkage; alone it would be local to this file.
extern const StateRec s_RipperStand[5][1];
const StateRec s_RipperStand[5][1] = ROWS5(STAND_ROW);

// Two strikes of the claws, then it thinks again on the last frame.
#define SWIPE_ROW(rr) LEAPER_SWIPE_ROW(s_RipperSwipe, rr, 1600, 8, NullRipper, InitRipperSlash, DoRipperMove)
extern const StateRec s_RipperSwipe[5][8];
// Both strikes call InitRipperSlash, and the waits between them use NullRipper, so the beast does
// not think in the middle of a swipe.
const StateRec s_RipperSwipe[5][8] = ROWS5(SWIPE_ROW);

// The same wind-up, but it spits one ball of fire.
#define SPEW_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(1600, 4, rr), 8, NullRipper, &s_RipperSpew[rr][1]}, {P(1601, 4, rr), 8, NullRipper, &s_RipperSpew[rr][2]},  \
            {P(1601, 4, rr), QUICK, InitCoolgFire, &s_RipperSpew[rr][3]},                                              \
            {P(1602, 4, rr), 8, NullRipper, &s_RipperSpew[rr][4]},                                                     \
            {P(1603, 4, rr), 8, NullRipper, &s_RipperSpew[rr][5]},                                                     \
            {P(1603, 4, rr), QUICK, InitActorDecide, &s_RipperSpew[rr][6]},                                            \
        {                                                                                                              \
            P(1603, 4, rr), 8, DoRipperMove, &s_RipperSpew[rr][6]                                                      \
        }                                                                                                              \
    }
extern const StateRec s_RipperSpew[5][7];
// Two wind-up pictures of 8 tics come before the fire, and two more follow before the decision in
// entry 5. If that leaves the beast in this table, entry 6 repeats with DoRipperMove, so it goes
// on thinking without spitting again.
const StateRec s_RipperSpew[5][7] = ROWS5(SPEW_ROW);

// All five rotations show the same picture and the entry points at itself, so the scene lasts
// until DoRipperStandHeart moves the beast on.
#define HEART_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            1635, 14, DoRipperStandHeart, &s_RipperHeart[rr][0]                                                        \
        }                                                                                                              \
    }
extern const StateRec s_RipperHeart[5][1];
const StateRec s_RipperHeart[5][1] = ROWS5(HEART_ROW);

// Clinging to a wall: the front and the first side share a picture.
static constexpr int16_t HangPic[5] = {1645, 1645, 1639, 1637, 1635};
// The picture comes from HangPic because the steps between rotations are uneven: 1645 twice, then
// 1639, 1637 and 1635. The entry repeats, so only its function can end the cling.
#define HANG_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            HangPic[rr], 14, DoRipperHang, &s_RipperHang[rr][0]                                                        \
        }                                                                                                              \
    }
const StateRec s_RipperHang[5][1] = ROWS5(HANG_ROW);

// Shows the front standing picture from every side. The table holds no decision entry, so leaving
// the pain is up to DoRipperPain.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            1620, 38, DoRipperPain, &s_RipperPain[rr][0]                                                               \
        }                                                                                                              \
    }
extern const StateRec s_RipperPain[5][1];
const StateRec s_RipperPain[5][1] = ROWS5(PAIN_ROW);

// A crouch of 25 tics with NullRipper, then the flight entry, which repeats for as long as the
// leap lasts. The crouch is outside the loop and so is not shown again in the air.
#define JUMP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(1620, 2, rr), 25, NullRipper, &s_RipperJump[rr][1]},                                                        \
        {                                                                                                              \
            P(1621, 2, rr), 25, DoRipperMoveJump, &s_RipperJump[rr][1]                                                 \
        }                                                                                                              \
    }
extern const StateRec s_RipperJump[5][2];
const StateRec s_RipperJump[5][2] = ROWS5(JUMP_ROW);

// The same as the flight entry of the jump but without the crouch, for a beast that is already in
// the air.
#define FALL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            P(1621, 2, rr), 25, DoRipperMoveJump, &s_RipperFall[rr][0]                                                 \
        }                                                                                                              \
    }
extern const StateRec s_RipperFall[5][1];
const StateRec s_RipperFall[5][1] = ROWS5(FALL_ROW);

// The begin entry stands between the 35-tic crouch and the repeating flight entry, so the attack
// is launched once per leap. Placed inside the loop it would launch again on each round.
#define JUMPATTACK_ROW(rr)                                                                                             \
    {                                                                                                                  \
        {P(1620, 2, rr), 35, NullRipper, &s_RipperJumpAttack[rr][1]},                                                  \
            {P(1620, 2, rr), QUICK, DoRipperBeginJumpAttack, &s_RipperJumpAttack[rr][2]},                              \
        {                                                                                                              \
            P(1621, 2, rr), 35, DoRipperMoveJump, &s_RipperJumpAttack[rr][2]                                           \
        }                                                                                                              \
    }
const StateRec s_RipperJumpAttack[5][3] = ROWS5(JUMPATTACK_ROW);

// Built like the plain jump, with a crouch of 20 tics and DoRipperHangZV in flight.
#define HANGJUMP_ROW(rr)                                                                                               \
    {                                                                                                                  \
        {P(1620, 2, rr), 20, NullRipper, &s_RipperHangJump[rr][1]},                                                    \
        {                                                                                                              \
            P(1621, 2, rr), 20, DoRipperHangZV, &s_RipperHangJump[rr][1]                                               \
        }                                                                                                              \
    }
extern const StateRec s_RipperHangJump[5][2];
const StateRec s_RipperHangJump[5][2] = ROWS5(HANGJUMP_ROW);

// The falling half of a wall leap: one repeating entry with the flight picture and the same step
// function as the wall jump.
#define HANGFALL_ROW(rr)                                                                                               \
    {                                                                                                                  \
        {                                                                                                              \
            P(1621, 2, rr), 25, DoRipperHangZV, &s_RipperHangFall[rr][0]                                               \
        }                                                                                                              \
    }
extern const StateRec s_RipperHangFall[5][1];
const StateRec s_RipperHangFall[5][1] = ROWS5(HANGFALL_ROW);

// Picture 1643 appears twice on purpose: first as the last dying frame with NullRipper, then as a
// repeating entry in which DoActorDebris takes over. The four frames before that take 64 tics.
const StateRec s_RipperDie[5] = {
    {1640, 16, NullRipper, &s_RipperDie[1]},    {1641, 16, NullRipper, &s_RipperDie[2]},
    {1642, 16, NullRipper, &s_RipperDie[3]},    {1643, 16, NullRipper, &s_RipperDie[4]},
    {1643, 16, DoActorDebris, &s_RipperDie[4]},
};
extern const StateRec s_RipperDead[4];
// The blood is queued in a QUICK entry ahead of the loop, so one body leaves one pool. The last
// entry then points at itself and does not pass through the blood again.
const StateRec s_RipperDead[4] = {
    {1642, 8, nullptr, &s_RipperDead[1]},
    {1643, 8, nullptr, &s_RipperDead[2]},
    {1643, QUICK, QueueFloorBlood, &s_RipperDead[3]},
    {1643, 8, DoActorDebris, &s_RipperDead[3]},
};
extern const StateRec s_RipperDeathJump[1], s_RipperDeathFall[1];
// Thrown bodies keep one picture while rising and another while falling. Both entries repeat, so
// DoActorDeathMove has to bring the body to its next state.
const StateRec s_RipperDeathJump[1] = {{1640, 16, DoActorDeathMove, &s_RipperDeathJump[0]}};
const StateRec s_RipperDeathFall[1] = {{1641, 16, DoActorDeathMove, &s_RipperDeathFall[0]}};

const StateGroup sg_RipperRun = GROUP5(s_RipperRun);
const StateGroup sg_RipperStand = GROUP5(s_RipperStand);
const StateGroup sg_RipperSwipe = GROUP5(s_RipperSwipe);
const StateGroup sg_RipperSpew = GROUP5(s_RipperSpew);
const StateGroup sg_RipperHeart = GROUP5(s_RipperHeart);
const StateGroup sg_RipperHang = GROUP5(s_RipperHang);
const StateGroup sg_RipperPain = GROUP5(s_RipperPain);
const StateGroup sg_RipperJump = GROUP5(s_RipperJump);
const StateGroup sg_RipperFall = GROUP5(s_RipperFall);
const StateGroup sg_RipperJumpAttack = GROUP5(s_RipperJumpAttack);
const StateGroup sg_RipperHangJump = GROUP5(s_RipperHangJump);
const StateGroup sg_RipperHangFall = GROUP5(s_RipperHangFall);
// Deaths have one row of pictures for every viewing side, so they use GROUP1 where the living
// states use GROUP5.
const StateGroup sg_RipperDie = GROUP1(s_RipperDie);
const StateGroup sg_RipperDead = GROUP1(s_RipperDead);
const StateGroup sg_RipperDeathJump = GROUP1(s_RipperDeathJump);
const StateGroup sg_RipperDeathFall = GROUP1(s_RipperDeathFall);

// ---------------------------------------------------------------------------------------------------------------
// Action sets, attributes, decisions

// Stand, run, jump, fall, pain and the deaths of its own; the heart and the wall leap as its two specials.
#define RIPPER_SET(c0, c1, cp0, cp1, a0, a1, ap0, ap1)                                                                 \
    {                                                                                                                  \
        &sg_RipperStand, &sg_RipperRun, &sg_RipperJump, &sg_RipperFall, nullptr, nullptr, nullptr, nullptr, nullptr,   \
            nullptr, nullptr, &sg_RipperPain, &sg_RipperDie, nullptr, &sg_RipperDead, &sg_RipperDeathJump,             \
            &sg_RipperDeathFall, {c0, c1}, {cp0, cp1}, {a0, a1, nullptr, nullptr, nullptr, nullptr},                   \
            {ap0, ap1, 0, 0, 0, 0}, {&sg_RipperHeart, &sg_RipperHang}, nullptr, nullptr                                \
    }

// The numbers are running limits up to 1024. Close in, the swipe has 800 parts and the fire 224;
// from further off, the leap has 400 and the fire 624.
const ActionSetRec RipperActionSet =
    RIPPER_SET(&sg_RipperSwipe, &sg_RipperSpew, 800, 1024, &sg_RipperJumpAttack, &sg_RipperSpew, 400, 1024);
// The brown kind has no fire in either list. Close in, the swipe takes the whole 1024, which
// leaves the empty second slot no share; from further off, the leap has 800 parts and the swipe
// 224.
const ActionSetRec RipperBrownActionSet =
    RIPPER_SET(&sg_RipperSwipe, nullptr, 1024, 0, &sg_RipperJumpAttack, &sg_RipperSwipe, 800, 1024);

// Shared by both kinds, because SetupRipper hands it over before it looks at the colour.
const AttribRec RipperAttrib = {{200, 220, 240, 280}, {5, 0, -2, -4}, 3, {95, 96, 97, 98, 99, 100, 0, 0, 0, 0, 0}};

// Each share is the gap from the limit before: 748 to close in, 2 and 5 for the two noises, 269 to
// attack. The limits must keep rising and end at 1024.
static const DecisionRec RipperBattle[] = {
    {748, InitActorMoveCloser}, {750, InitActorAlertNoise}, {755, InitActorAttackNoise}, {1024, InitActorAttack}};
// Closing in has 700 parts, the noise 10 and the attack 314, so this row is a little keener to
// strike than the battle row.
static const DecisionRec RipperOffense[] = {
    {700, InitActorMoveCloser}, {710, InitActorAlertNoise}, {1024, InitActorAttack}};
// Each noise has 3 parts of 1024; the other 1018 go on to a plain decision.
static const DecisionRec RipperBroadcast[] = {
    {3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
// Thirty parts of 1024 send the beast at a wall, 671 make it close in and 323 let it decide
// afresh.
static const DecisionRec RipperSurprised[] = {
    {30, InitRipperHang}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
// Six parts of 1024 start a wall leap. The rest carry a null action, so code that uses this row
// has to allow for an entry without a function.
static const DecisionRec RipperEvasive[] = {{6, InitRipperHang}, {1024, nullptr}};
// The search has 980 parts, and 44 are left for wandering.
static const DecisionRec RipperLostTarget[] = {{980, InitActorFindPlayer}, {1024, InitActorWanderAround}};
// Attacks have 900 parts; the other 124 make the beast shift its position first.
static const DecisionRec RipperCloseRange[] = {{900, InitActorAttack}, {1024, InitActorReposition}};

// The last two slots share the close-range row, so they cannot be tuned apart without a row of
// their own.
const PersonalityRec RipperPersonality = {RipperBattle,  RipperOffense,    RipperBroadcast,  RipperSurprised,
                                          RipperEvasive, RipperLostTarget, RipperCloseRange, RipperCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up

#define RIPPER_KIND 1580
// The sprite's palette number alone tells the two kinds apart.
#define BROWN_PAL   7

// The plain size is set first and the brown branch then replaces it, so a further kind needs to
// state only what differs. The result is 0 for both kinds.
int SetupRipper(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    bool kept;
    // The plain health of 35 is given for both kinds, and kept reports back whether the sprite
    // already had a record, which the brown branch needs to know.
    UserRec *u =
        EnemyStart(spritenum, RIPPER_KIND, s_RipperRun[0], 35, &RipperAttrib, 3, s_RipperDie, &sg_RipperRun, &kept);
    sp->xrepeat = sp->yrepeat = 64;

    if (sp->pal == BROWN_PAL) {
        // Bigger and far tougher; its maximum stays at the plain one's health.
        EnemyDefaults(spritenum, &RipperBrownActionSet, &RipperPersonality);
        sp->xrepeat = 106;
        sp->yrepeat = 90;
        // A record that was kept holds the health the beast had, and setting 500 again would heal
        // it.
        if (!kept) u->Health = 500;
        // Added to the value already there, not set outright, so it relies on the calls above. The
        // sum is cut to eight bits, so the value before must not be over 223.
        sp->clipdist = (uint8_t)(sp->clipdist + 32);
    } else {
        EnemyDefaults(spritenum, &RipperActionSet, &RipperPersonality);
    }
    u->Flags |= U_MIRROR_ALT;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Jump speeds

int PickJumpSpeed(int16_t spritenum, int32_t pix_height)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // Written into the record along with the speed, because the 48 used below is this gravity
    // times 6; changing one without the other would spoil the estimate.
    u->jump_grav = 8;
    // The search begins with the weakest jump it may return, so even a height of 0 gives -600.
    // Negative speeds go up.
    u->jump_speed = -600;
    for (;;) {
        const int32_t v = std::abs((int32_t)u->jump_speed);
        // Estimates the top of the jump in pixels and asks for more than 20 above the wanted
        // height. At speed 600 it is 600 / 48 = 12, 12 * 600 * 6 = 43200, and 43200 >> 9 = 84. A
        // height of 60 needs more than 80, so -600 will do; a height of 64 needs more than 84, so
        // the search goes on to 700, which reaches 114.
        if (((v / 48) * v * 6) >> 9 > pix_height + 20) break;
        // The record holds no stronger jump than this: a taller height gets the strongest there is.
        if (u->jump_speed - 100 < INT16_MIN) break;
        // The test above is made in full integers before this cast, so the stored speed cannot
        // wrap round to a positive one.
        u->jump_speed = (int16_t)(u->jump_speed - 100);
    }
    return u->jump_speed;
}

int PickJumpMaxSpeed(int16_t spritenum, int16_t max_speed)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const spriterec *sp = &sprite[spritenum];
    // Works the opposite way to PickJumpSpeed: it starts from the strongest jump allowed and
    // weakens it until the beast fits under the ceiling height in HiZ, which must therefore be up
    // to date.
    u->jump_grav = 8;
    u->jump_speed = max_speed;
    // Taken once, before the loop, since changing the speed does not move the sprite.
    const int32_t top = SpriteTop(sp);
    for (;;) {
        const int32_t v = std::abs((int32_t)u->jump_speed);
        // The same estimate as in PickJumpSpeed, with gravity times 6 written out. The division
        // comes before the multiplication and drops its remainder, so the height grows in uneven
        // steps.
        const int32_t apex = ((v / (u->jump_grav * 6)) * v * 6) >> 9;
        // Heights grow downwards, so a smaller HiZ is a higher ceiling. A pixel is 256 units and
        // 4096 leaves 16 pixels to spare. At -800 the top of the jump is 150 pixels, so the
        // ceiling must be more than 38400 + 4096 = 42496 units above the head.
        if (u->HiZ < top - apex * 256 - 4096) break;
        u->jump_speed = (int16_t)(u->jump_speed + 100);
        // Ends the search under a low ceiling. Starting from -800, the last speed measured against
        // the ceiling is -200; the next step gives -100, which is returned as the weakest jump.
        if (u->jump_speed >= -199) break;
    }
    return u->jump_speed;
}

// ---------------------------------------------------------------------------------------------------------------
// Leaps, moving, pain and the heart (the steps the rippers share, leaper.cpp)

int NullRipper(int16_t spritenum) { return NullActorSlide(spritenum); }
// Hands NullRipper on as the step to use while the pain lasts, so a hurt beast is treated as in
// its other waiting states.
int DoRipperPain(int16_t spritenum) { return DoActorPainWait(spritenum, NullRipper); }

// A fixed speed, so wall leaps are equally strong whatever the distance to the wall.
static int16_t RipperHangJumpSpeed(void) { return -800; }
// The mask gives 0 to 3, so the wait is 2, 122, 242 or 362 tics: up to three seconds, and never
// zero.
static int16_t RipperClingWait(void) { return (int16_t)((krand1() & 3) * 120 + 2); }
// Half the upward speed of the wall leap, which keeps the attack low and flat.
static int16_t RipperJumpAttackSpeed(void) { return -400; }

// Its state groups; its leaps and cling; its run step and heart; its jump attack.
static const LeaperKind RipperKind = {
    &sg_RipperJumpAttack, &sg_RipperHangJump, &sg_RipperHangFall, &sg_RipperRun, &sg_RipperHeart,
    RipperHangJumpSpeed, nullptr, RipperClingWait, nullptr, nullptr,
    RipperJumpAttackSpeed, 17, false};

// Reached from the surprised and evasive rows, not from a state table; the state groups for the
// leap and the cling come from RipperKind.
int InitRipperHang(int16_t spritenum) { return LeaperInitHang(spritenum, RipperKind); }
// Runs from the repeating cling entry, so it is called again and again for as long as the beast
// hangs.
int DoRipperHang(int16_t spritenum) { return LeaperHang(spritenum, RipperKind); }
int DoRipperMoveHang(int16_t spritenum) { return LeaperMoveHang(spritenum, RipperKind); }
// The same step as DoRipperMoveJump, under a name of its own for the wall-leap tables. Both names
// are in the save list, so a change to one flight should be weighed against the other.
int DoRipperHangZV(int16_t spritenum) { return LeaperStep(spritenum, RipperKind); }
int DoRipperMoveJump(int16_t spritenum) { return LeaperStep(spritenum, RipperKind); }
// Meant for the one QUICK entry between crouch and flight in s_RipperJumpAttack.
int DoRipperBeginJumpAttack(int16_t spritenum) { return LeaperBeginJumpAttack(spritenum, RipperKind); }
// Drives the run and stand tables and also the last entry of the spit, so the beast picks up its
// normal thinking from there.
int DoRipperMove(int16_t spritenum) { return LeaperMove(spritenum, RipperKind); }
int DoRipperRipHeart(int16_t spritenum) { return LeaperRipHeart(spritenum, RipperKind); }
// The only function in the heart table, so the end of that scene depends on it.
int DoRipperStandHeart(int16_t spritenum) { return LeaperStandHeart(spritenum, RipperKind); }

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_ripper_code[] = {
    SAVE_CODE(SetupRipper),
    nullptr,
    SAVE_CODE(PickJumpSpeed),
    SAVE_CODE(PickJumpMaxSpeed),
    SAVE_CODE(InitRipperHang),
    SAVE_CODE(DoRipperHang),
    SAVE_CODE(DoRipperMoveHang),
    SAVE_CODE(DoRipperHangZV),
    SAVE_CODE(DoRipperBeginJumpAttack),
    SAVE_CODE(DoRipperMoveJump),
    nullptr,
    SAVE_CODE(NullRipper),
    SAVE_CODE(DoRipperPain),
    SAVE_CODE(DoRipperRipHeart),
    SAVE_CODE(DoRipperStandHeart),
    nullptr,
    SAVE_CODE(DoRipperMove),
};

// PAIR(Run) lists s_RipperRun and then sg_RipperRun, so the two must share their ending.
#define PAIR(name) SAVE_STATES_ENTRY(s_Ripper##name), SAVE_GROUP_ENTRY(sg_Ripper##name)

// The death tables are written out one by one because they stand in another order than PAIR would
// give: two tables first, then their two groups. Static decision rows are listed too, since the
// personality points to them.
static const saveable_data saveable_ripper_data[] = {
    SAVE_DATA_ENTRY(RipperBattle),
    SAVE_DATA_ENTRY(RipperOffense),
    SAVE_DATA_ENTRY(RipperBroadcast),
    SAVE_DATA_ENTRY(RipperSurprised),
    SAVE_DATA_ENTRY(RipperEvasive),
    SAVE_DATA_ENTRY(RipperLostTarget),
    SAVE_DATA_ENTRY(RipperCloseRange),
    SAVE_DATA_ENTRY(RipperPersonality),
    SAVE_DATA_ENTRY(RipperAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Swipe),
    PAIR(Spew),
    PAIR(Heart),
    PAIR(Hang),
    PAIR(Pain),
    PAIR(Jump),
    PAIR(Fall),
    PAIR(JumpAttack),
    PAIR(HangJump),
    PAIR(HangFall),
    SAVE_STATES_ENTRY(s_RipperDie),
    SAVE_STATES_ENTRY(s_RipperDead),
    SAVE_GROUP_ENTRY(sg_RipperDie),
    SAVE_GROUP_ENTRY(sg_RipperDead),
    SAVE_STATES_ENTRY(s_RipperDeathJump),
    SAVE_STATES_ENTRY(s_RipperDeathFall),
    SAVE_GROUP_ENTRY(sg_RipperDeathJump),
    SAVE_GROUP_ENTRY(sg_RipperDeathFall),
    SAVE_DATA_ENTRY(RipperActionSet),
    SAVE_DATA_ENTRY(RipperBrownActionSet),
};

// The counts are taken from the array sizes, and the null entries in the code list count as well.
const saveable_module saveable_ripper = {
    saveable_ripper_code, sizeof(saveable_ripper_code) / sizeof(saveable_ripper_code[0]), saveable_ripper_data,
    sizeof(saveable_ripper_data) / sizeof(saveable_ripper_data[0])};
