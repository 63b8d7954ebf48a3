// The zombie: a dead body raised by the heart weapon's blood worm, fighting for its raiser until it rots away.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

// The zombie's kind and damage identity.
#define ZOMBIE_KIND 1095
// Calls of its move or idle animator a zombie lives through before it rots away.
#define ZOMBIE_LIFE 400

// Set-up of a zombie sprite that already has its game record.
int SetupZombie(int16_t spritenum);
// Raises a zombie where the weapon sprite struck, fighting for the weapon's owner: the zombie's sprite, or -1 when
// the weapon has no owner, struck over liquid or another excluded sector, or no sprite was free.
int SpawnZombie2(int16_t weapon);
int DoZombieMove(int16_t spritenum);
int NullZombie(int16_t spritenum);
int DoZombiePain(int16_t spritenum);

extern const StateRec s_ZombieRun[5][4], s_ZombiePain[5][2];
extern const StateGroup sg_ZombieRun, sg_ZombieStand, sg_ZombiePain, sg_ZombieNuke, sg_ZombieRocket, sg_ZombieRail,
    sg_ZombieGrenade, sg_ZombieFlashBomb, sg_ZombieUzi, sg_ZombieFall;
extern const ActionSetRec ZombieActionSet;
extern const AttribRec ZombieAttrib;
extern const PersonalityRec ZombiePersonality;

extern const saveable_module saveable_zombie;
