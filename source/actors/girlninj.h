// The girl ninja: crossbow bolts and sticky mines, the ninja's moves without the throat grab.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

// The girl ninja placed by the map (tile 5162); always palette 26.
int SetupGirlNinja(int16_t spritenum);
int DoGirlNinjaMove(int16_t spritenum);
int NullGirlNinja(int16_t spritenum);
int DoGirlNinjaPain(int16_t spritenum);
// The death frames' check for an invisible body (palette 21) showing itself.
int DoGirlNinjaSpecial(int16_t spritenum);

extern const StateRec s_GirlNinjaRun[5][4], s_GirlNinjaDie[11], s_GirlNinjaDead[5];
extern const StateGroup sg_GirlNinjaRun, sg_GirlNinjaStand, sg_GirlNinjaRise, sg_GirlNinjaDuck, sg_GirlNinjaSit,
    sg_GirlNinjaJump, sg_GirlNinjaFall, sg_GirlNinjaPain, sg_GirlNinjaSticky, sg_GirlNinjaCrossbow, sg_GirlNinjaDie,
    sg_GirlNinjaDead, sg_GirlNinjaDeathJump, sg_GirlNinjaDeathFall;
extern const ActionSetRec GirlNinjaActionSet;
extern const AttribRec GirlNinjaAttrib;
extern const PersonalityRec GirlNinjaPersonality;

extern const saveable_module saveable_girlninj;
