// The eel: a swimmer that keeps a bobbing height near its target's, bites when it touches it and sinks to the
// bottom when it dies.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupEel(int16_t spritenum);
int DoEelMove(int16_t spritenum);
int NullEel(int16_t spritenum);
// The swimming height rule: follow the target's feet in steps, stay off the bottom and the surface, and bob.
int DoEelMatchPlayerZ(int16_t spritenum);
int DoEelDeath(int16_t spritenum);

extern const StateRec s_EelRun[5][4], s_EelAttack[5][7], s_EelDie[6], s_EelDead[1];
extern const StateGroup sg_EelRun, sg_EelStand, sg_EelAttack, sg_EelDie, sg_EelDead;
extern const ActionSetRec EelActionSet;
extern const AttribRec EelAttrib;
extern const PersonalityRec EelPersonality;

extern const saveable_module saveable_eel;
