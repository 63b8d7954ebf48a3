// The coolg: a floating ghost that fades out and back in, drips and spits fire; and its birth out of a coolie.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

#define COOLG_KIND 4277

int SetupCoolg(int16_t spritenum);
// A coolg rising from the coolie's body in its birth state; no ghost when no sprite is free. 0.
int NewCoolg(int16_t coolie);
int DoCoolgBirth(int16_t spritenum);
int DoCoolgMove(int16_t spritenum);
int NullCoolg(int16_t spritenum);
int DoCoolgPain(int16_t spritenum);
int DoCoolgMatchPlayerZ(int16_t spritenum);
int InitCoolgCircle(int16_t spritenum);
int DoCoolgCircle(int16_t spritenum);
int DoCoolgDeath(int16_t spritenum);

extern const StateRec s_CoolgRun[5][4], s_CoolgBirth[11], s_CoolgDie[6], s_CoolgDead[2];
extern const StateGroup sg_CoolgRun, sg_CoolgStand, sg_CoolgAttack, sg_CoolgPain, sg_CoolgDie, sg_CoolgDead,
    sg_CoolgBirth;
extern const ActionSetRec CoolgActionSet;
extern const AttribRec CoolgAttrib;
extern const PersonalityRec CoolgPersonality;

extern const saveable_module saveable_coolg;
