// The ninja enemies: the plain ninja and its coloured variants, the sniper, the ceiling ninja, their tables and
// animators, and the action set the players' bodies borrow.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

int SetupNinja(int16_t spritenum);
int DoNinjaMove(int16_t spritenum);
int NullNinja(int16_t spritenum);
int DoNinjaPain(int16_t spritenum);
int NinjaJumpActionFunc(int16_t spritenum);
// The sniper's fire check (also the zombie's uzi): it ducks instead of firing blind.
int CheckFire(int16_t spritenum);
int DoNinjaCeiling(int16_t spritenum);
int DoNinjaSpecial(int16_t spritenum);
int DoNinjaHariKari(int16_t spritenum);
int DoNinjaGrabThroat(int16_t spritenum);

extern const StateRec s_NinjaRun[5][4], s_NinjaDuck[5][2], s_NinjaCeiling[5][1];
extern const StateRec s_NinjaDie[11], s_NinjaDieSliced[12], s_NinjaDead[5];
extern const StateGroup sg_NinjaRun, sg_NinjaStand, sg_NinjaRise, sg_NinjaCrawl, sg_NinjaKneelCrawl, sg_NinjaDuck,
    sg_NinjaSit, sg_NinjaCeiling, sg_NinjaJump, sg_NinjaFall, sg_NinjaSwim, sg_NinjaDive, sg_NinjaClimb, sg_NinjaFly,
    sg_NinjaPain, sg_NinjaStar, sg_NinjaMirv, sg_NinjaNapalm, sg_NinjaRocket, sg_NinjaGrenade, sg_NinjaFlashBomb,
    sg_NinjaUzi, sg_NinjaHariKari, sg_NinjaGrabThroat, sg_NinjaDie, sg_NinjaDieSliced, sg_NinjaDead, sg_NinjaDeathJump,
    sg_NinjaDeathFall;

extern const ActionSetRec NinjaActionSet, NinjaRedActionSet, NinjaSeekerActionSet, NinjaGrenadeActionSet,
    NinjaGreenActionSet, NinjaSniperActionSet, PlayerNinjaActionSet;
extern const AttribRec NinjaAttrib, InvisibleNinjaAttrib;
extern const PersonalityRec NinjaPersonality, NinjaSniperPersonality;

extern const saveable_module saveable_ninja;
