// The skeleton: blade and spell, and a short teleport that serves as its duck.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

// The skeleton placed by the map (tile 1367).
int SetupSkel(int16_t spritenum);
int DoSkelMove(int16_t spritenum);
int NullSkel(int16_t spritenum);
int DoSkelPain(int16_t spritenum);
// The teleport: it stops blocking and being hit, jumps to a random spot 512 to 1535 away on each axis (or stays
// where it is when no try lands inside the map), and is solid again at its end frame.
int DoSkelInitTeleport(int16_t spritenum);
int DoSkelTeleport(int16_t spritenum);
int DoSkelTermTeleport(int16_t spritenum);

// The most positions one teleport tries before it gives up and stays.
#define SKEL_TELEPORT_TRIES 64

extern const StateRec s_SkelRun[5][6], s_SkelTeleport[5][17], s_SkelDie[6];
extern const StateGroup sg_SkelRun, sg_SkelSlash, sg_SkelSpell, sg_SkelPain, sg_SkelTeleport, sg_SkelStand, sg_SkelDie;
extern const ActionSetRec SkelActionSet;
extern const AttribRec SkelAttrib;
extern const PersonalityRec SkelPersonality;

extern const saveable_module saveable_skel;
