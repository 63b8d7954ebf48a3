// What the two rippers share: the leap to a wall, the cling there and the leap off it, the leap's animator, the run
// step, pain and the heart. Each kind names its state groups and the few ways it differs in a LeaperKind; its own
// functions (which the state tables and save lists name) are one-line calls of these.
#pragma once

#include "gamedefs.h"

struct StateGroup;
struct UserRec;

struct LeaperKind {
    const StateGroup *JumpAttack, *HangJump, *HangFall, *Run, *Heart;
    // The start speed of the leap to a wall (the strongest jump up to it whose apex stays under the ceiling).
    int16_t (*HangJumpSpeed)(void);
    // Whether the wall the leap reached holds it (null: every wall does).
    bool (*WallHolds)(int16_t spritenum, UserRec *u);
    // The wait before it leaps off the wall it clings to.
    int16_t (*ClingWait)(void);
    // Before each run step (null: nothing).
    int (*BeforeMove)(int16_t spritenum);
    // Each tic it stands over a heart (null: nothing).
    void (*HeartCry)(int16_t spritenum);
    // The jump attack's start speed and gravity; LeapsStraight: with room it leaps straight at its target, without
    // the random turn it takes otherwise.
    int16_t (*JumpAttackSpeed)(void);
    int16_t JumpAttackGrav;
    bool LeapsStraight;
};

int LeaperInitHang(int16_t spritenum, const LeaperKind &k);
int LeaperHang(int16_t spritenum, const LeaperKind &k);
int LeaperMoveHang(int16_t spritenum, const LeaperKind &k);
// The animator of the leaps: in the air it flies on; landed it thinks again, or leaps off a head.
int LeaperStep(int16_t spritenum, const LeaperKind &k);
int LeaperBeginJumpAttack(int16_t spritenum, const LeaperKind &k);
int LeaperMove(int16_t spritenum, const LeaperKind &k);
int LeaperRipHeart(int16_t spritenum, const LeaperKind &k);
int LeaperStandHeart(int16_t spritenum, const LeaperKind &k);

// The claws' two strikes, then a new decision on the last frame: a ripper's swipe row rr of 8 states, on the view's
// pictures base + 4 * rr onward, tics a frame.
#define LEAPER_SWIPE_ROW(tbl, rr, base, tics, idle, slash, move)                                                       \
    {                                                                                                                  \
        {(int16_t)((base) + 4 * (rr)), tics, idle, &tbl[rr][1]},                                                       \
            {(int16_t)((base) + 1 + 4 * (rr)), tics, idle, &tbl[rr][2]},                                               \
            {(int16_t)((base) + 1 + 4 * (rr)), SF_QUICK_CALL, slash, &tbl[rr][3]},                                     \
            {(int16_t)((base) + 2 + 4 * (rr)), tics, idle, &tbl[rr][4]},                                               \
            {(int16_t)((base) + 3 + 4 * (rr)), tics, idle, &tbl[rr][5]},                                               \
            {(int16_t)((base) + 3 + 4 * (rr)), SF_QUICK_CALL, slash, &tbl[rr][6]},                                     \
            {(int16_t)((base) + 3 + 4 * (rr)), SF_QUICK_CALL, InitActorDecide, &tbl[rr][7]},                           \
        {                                                                                                              \
            (int16_t)((base) + 3 + 4 * (rr)), tics, move, &tbl[rr][7]                                                  \
        }                                                                                                              \
    }
