// The bunny: three palette variants that fight, breed and graze, their young, their tables and animators.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;
struct UserRec;

#define BUNNY_KIND       4550
#define BUNNY_FULL_GROWN 64
#define BUNNY_MAX_COUNT  20  // no more births at this many live bunnies

int SetupBunny(int16_t spritenum);
// A young one born beside the mother (the mother may die of it).
int BunnyHatch(int16_t mother);
// A bunny hatched at an item spot; the new sprite, or -1 when no sprite was free.
int16_t BunnyHatch2(int16_t spot);
int DoBunnyMove(int16_t spritenum);
int DoBunnyEat(int16_t spritenum);
int DoBunnyGrowUp(int16_t spritenum);
// Breeding on a partner below or near: 1 when it mounted or killed one, else 0.
int DoBunnyQuickJump(int16_t spritenum);
// The first bunny within reach and sight (it becomes the floor sprite and target), or -1.
int DoPickCloseBunny(int16_t spritenum);
int DoBunnyScrew(int16_t spritenum);
int DoBunnyRipHeart(int16_t spritenum);
int DoBunnyStandKill(int16_t spritenum);
int NullBunny(int16_t spritenum);
int DoBunnyPain(int16_t spritenum);
int DoBunnyMoveJump(int16_t spritenum);
int BunnySpew(int16_t spritenum);

// Whether the floor picture is one bunnies graze on.
bool BunnyFoodFloor(int16_t picnum);
// Mating bunnies are not drawn while the parental lock is on; the frame drawing asks this.
bool BunnyHiddenByLock(const UserRec *u);

extern const StateRec s_BunnyRun[5][6], s_BunnyStand[5][3], s_BunnyScrew[5][2], s_BunnyDie[6];
extern const StateGroup sg_BunnyRun, sg_BunnyStand, sg_BunnyScrew, sg_BunnySwipe, sg_BunnyHeart, sg_BunnyPain,
    sg_BunnyJump, sg_BunnyFall, sg_BunnyDie, sg_BunnyDead, sg_BunnyDeathJump, sg_BunnyDeathFall;
extern const ActionSetRec BunnyActionSet, BunnyWhiteActionSet;
extern const AttribRec BunnyAttrib, WhiteBunnyAttrib;
extern const PersonalityRec BunnyPersonality, WhiteBunnyPersonality;

extern const saveable_module saveable_bunny;
