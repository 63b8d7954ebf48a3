// The ripper: a leaping beast that runs, swipes and spits fire, leaps onto walls and clings there, and tears the
// heart out of a player it kills; also the jump-speed choices the other leapers share.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupRipper(int16_t spritenum);

// The smallest jump that clears a height in pixels (kept in the record with jump_grav 8); never past the
// strongest jump the record can hold.
int PickJumpSpeed(int16_t spritenum, int32_t pix_height);
// The strongest jump, up to the start speed, whose apex stays under the ceiling; jump_grav is set to 8.
int PickJumpMaxSpeed(int16_t spritenum, int16_t max_speed);

int InitRipperHang(int16_t spritenum);
int DoRipperMove(int16_t spritenum);
int NullRipper(int16_t spritenum);
int DoRipperPain(int16_t spritenum);
int DoRipperHang(int16_t spritenum);
int DoRipperMoveHang(int16_t spritenum);
int DoRipperHangZV(int16_t spritenum);
int DoRipperMoveJump(int16_t spritenum);
int DoRipperBeginJumpAttack(int16_t spritenum);
// The damage code's call when the ripper's blow killed a player: it stands over the body with the heart.
int DoRipperRipHeart(int16_t spritenum);
int DoRipperStandHeart(int16_t spritenum);

extern const StateRec s_RipperRun[5][4], s_RipperDie[5], s_RipperHang[5][1], s_RipperJumpAttack[5][3];
extern const StateGroup sg_RipperRun, sg_RipperStand, sg_RipperSwipe, sg_RipperSpew, sg_RipperHeart, sg_RipperHang,
    sg_RipperPain, sg_RipperJump, sg_RipperFall, sg_RipperJumpAttack, sg_RipperHangJump, sg_RipperHangFall,
    sg_RipperDie, sg_RipperDead, sg_RipperDeathJump, sg_RipperDeathFall;
extern const ActionSetRec RipperActionSet, RipperBrownActionSet;
extern const AttribRec RipperAttrib;
extern const PersonalityRec RipperPersonality;

extern const saveable_module saveable_ripper;
