// The hornet: a small fast flier that buzzes, stings on contact and can follow a swarm leader.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

#define HORNET_KIND 800
#define SWARM_HITAG 1008  // with lotag 1 a follower, with lotag 2 a leader

int SetupHornet(int16_t spritenum);
int DoHornetMove(int16_t spritenum);
int DoHornetMatchPlayerZ(int16_t spritenum);
int InitHornetCircle(int16_t spritenum);
int DoHornetCircle(int16_t spritenum);
int DoHornetDeath(int16_t spritenum);
// A swarm follower takes the nearest leader of its kind nearer than the player it targets: 1 when the search ran.
int DoCheckSwarm(int16_t spritenum);

extern const StateRec s_HornetRun[5][2], s_HornetDie[1], s_HornetDead[1];
extern const StateGroup sg_HornetRun, sg_HornetStand, sg_HornetDie, sg_HornetDead;
extern const ActionSetRec HornetActionSet;
extern const AttribRec HornetAttrib;
extern const PersonalityRec HornetPersonality;

extern const saveable_module saveable_hornet;
