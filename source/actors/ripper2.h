// The big ripper: it charges, beats its chest, leaps at walls and springs off at once, hatches from teleport
// flashes and tears the heart out of a player it kills with a howl only one of its kind sounds at a time.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupRipper2(int16_t spritenum);
// A new ripper 2 leaping out at the sprite's place (a teleport flash); none when no sprite is free.
int Ripper2Hatch(int16_t spritenum);
int InitRipper2Hang(int16_t spritenum);
int InitRipper2Charge(int16_t spritenum);
int DoRipper2Move(int16_t spritenum);
int NullRipper2(int16_t spritenum);
int DoRipper2Pain(int16_t spritenum);
int DoRipper2Hang(int16_t spritenum);
int DoRipper2MoveHang(int16_t spritenum);
int DoRipper2HangZV(int16_t spritenum);
int DoRipper2MoveJump(int16_t spritenum);
int DoRipper2BeginJumpAttack(int16_t spritenum);
int DoRipper2RipHeart(int16_t spritenum);
int DoRipper2StandHeart(int16_t spritenum);
int ChestRipper2(int16_t spritenum);

// The voice of the last heart howl, so that only one plays at a time.
extern int32_t riphearthandle;

extern const StateRec s_Ripper2Run[5][4], s_Ripper2Die[8], s_Ripper2JumpAttack[5][4];
extern const StateGroup sg_Ripper2Run, sg_Ripper2RunFast, sg_Ripper2Stand, sg_Ripper2Swipe, sg_Ripper2Kong,
    sg_Ripper2Heart, sg_Ripper2Hang, sg_Ripper2Pain, sg_Ripper2Jump, sg_Ripper2Fall, sg_Ripper2JumpAttack,
    sg_Ripper2HangJump, sg_Ripper2HangFall, sg_Ripper2Die, sg_Ripper2Dead, sg_Ripper2DeathJump, sg_Ripper2DeathFall;
extern const ActionSetRec Ripper2ActionSet, Ripper2BrownActionSet;
extern const AttribRec Ripper2Attrib;
extern const PersonalityRec Ripper2Personality;

extern const saveable_module saveable_ripper2;
