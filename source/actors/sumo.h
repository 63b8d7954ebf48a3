// The sumo boss and the mini sumo: set-up, tables, thinking, the clap, stomp and fart, the melting death; and the
// boss health meter that the frame drawing shows for the three bosses.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupSumo(int16_t spritenum);
int NullSumo(int16_t spritenum);
int DoSumoMove(int16_t spritenum);
int InitSumoFart(int16_t spritenum);
int InitSumoStomp(int16_t spritenum);
int InitSumoClap(int16_t spritenum);
int DoSumoDeathMelt(int16_t spritenum);

// The meter's full health of a boss kind at the current skill (0 for no boss kind).
int32_t BossFullHealth(int16_t id);
// The number of bars of a boss with that health and full health: one for any health short of a step, else the
// whole steps; 0 or less when nothing is drawn.
int32_t BossMeterBars(int32_t health, int32_t full);
// The bar palette for a count of bars.
uint8_t BossMeterPalette(int32_t bars);

extern const StateRec s_SumoRun[5][4], s_SumoDie[17], s_SumoDead[1];
extern const StateGroup sg_SumoRun, sg_SumoStand, sg_SumoPain, sg_SumoFart, sg_SumoClap, sg_SumoStomp, sg_SumoDie,
    sg_SumoDead;
extern const ActionSetRec SumoActionSet, MiniSumoActionSet;
extern const AttribRec SumoAttrib;
extern const PersonalityRec SumoPersonality;

extern const saveable_module saveable_sumo;
