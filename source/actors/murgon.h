// Murgon, the last boss: set-up, tables, thinking on the floor slope, footsteps and roars, and the melting death.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupMurgon(int16_t spritenum);
int NullMurgon(int16_t spritenum);
int DoMurgonMove(int16_t spritenum);
int DoMurgonStomp(int16_t spritenum);
// Every tick of the long melting frame: blasts at random, the level's music once a run, the meter slot dead.
int DoMurgonDeathMelt(int16_t spritenum);

extern const StateRec s_MurgonRun[5][6], s_MurgonUzi[5][17], s_MurgonDie[9], s_MurgonDead[1];
extern const StateGroup sg_MurgonRun, sg_MurgonStand, sg_MurgonPain, sg_MurgonRail, sg_MurgonRocket, sg_MurgonUzi,
    sg_MurgonDie, sg_MurgonDead;
extern const ActionSetRec MurgonActionSet;
extern const AttribRec MurgonAttrib;
extern const PersonalityRec MurgonPersonality;

extern const saveable_module saveable_murgon;
