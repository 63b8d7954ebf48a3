// The goro: a heavy axe fighter that also casts a spell of three fireballs.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

// The goro placed by the map (tile 1469).
int SetupGoro(int16_t spritenum);
int DoGoroMove(int16_t spritenum);
int NullGoro(int16_t spritenum);
int DoGoroPain(int16_t spritenum);

extern const StateRec s_GoroRun[5][4], s_GoroSpell[5][10], s_GoroDie[11], s_GoroDead[1];
extern const StateGroup sg_GoroRun, sg_GoroChop, sg_GoroSpell, sg_GoroStand, sg_GoroPain, sg_GoroDie, sg_GoroDead;
extern const ActionSetRec GoroActionSet;
extern const AttribRec GoroAttrib;
extern const PersonalityRec GoroPersonality;

extern const saveable_module saveable_goro;
