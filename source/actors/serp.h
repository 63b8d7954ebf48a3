// The serpent boss and its lesser kin: set-up, tables, thinking, the skull ring and the death that brings the level's
// music back.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupSerp(int16_t spritenum);
int NullSerp(int16_t spritenum);
int DoSerpMove(int16_t spritenum);
// The serpent's death frame: fires its match, restores the level's music once a run, marks its meter slot dead.
int DoDeathSpecial(int16_t spritenum);

extern const StateRec s_SerpRun[5][4], s_SerpDie[11], s_SerpDead[1];
extern const StateGroup sg_SerpRun, sg_SerpStand, sg_SerpSlash, sg_SerpSkullSpell, sg_SerpSpell, sg_SerpRapidSpell,
    sg_SerpDie, sg_SerpDead;
extern const ActionSetRec SerpActionSet;
extern const AttribRec SerpAttrib;
extern const PersonalityRec SerpPersonality;

extern const saveable_module saveable_serp;
