// The lava monster: a walking heap of molten rock, drawn on one picture from every side, that throws flames and
// lava.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupLava(int16_t spritenum);
int DoLavaMove(int16_t spritenum);
int NullLava(int16_t spritenum);

extern const StateRec s_LavaRun[5][4], s_LavaDie[2];
extern const StateGroup sg_LavaStand, sg_LavaRun, sg_LavaThrow, sg_LavaFlame, sg_LavaDie, sg_LavaDead;
extern const ActionSetRec LavaActionSet;
extern const AttribRec LavaAttrib, LavaPissedAttrib;
extern const PersonalityRec LavaPersonality;

extern const saveable_module saveable_lava;
