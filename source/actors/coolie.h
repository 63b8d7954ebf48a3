// The coolie module: the shared set-up every enemy kind's own set-up ends with, and the coolie, a walking bomb.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct ActionSetRec;
struct AttribRec;
struct PersonalityRec;

// The set-up every enemy kind shares, called by the kind's set-up once its record exists: the kill count, blocking
// and damageable, the enemy list, clip heights, health limits, the personality and action set, the sinking into
// marked liquid, and (with an action set) the run group, the thinking and the count of ranged attacks.
void EnemyDefaults(int16_t spritenum, const ActionSetRec *action, const PersonalityRec *person);
// Kinds set up as enemies that count for no kill: the townsfolk, the machines, the bin, the bunny.
bool Harmless(int16_t id);

// The coolie placed by the map (tile 1400).
int SetupCoolie(int16_t spritenum);
// Its walk: within 1200 of its target it blows itself up.
int DoCoolieMove(int16_t spritenum);
int NullCoolie(int16_t spritenum);
int CooliePain(int16_t spritenum);
// The charge: maybe a scream, the top speed and straight at the target.
int InitCoolieCharge(int16_t spritenum);
// The wait after the blast before the body may raise a ghost, and the ghost's rising.
int DoCoolieWaitBirth(int16_t spritenum);
int SpawnCoolg(int16_t spritenum);

extern const StateRec s_CoolieRun[5][4], s_CoolieCharge[5][4], s_CoolieStand[5][1], s_CooliePain[5][1];
extern const StateRec s_CoolieDie[13], s_CoolieDead[1];
extern const StateGroup sg_CoolieRun, sg_CoolieCharge, sg_CoolieStand, sg_CooliePain, sg_CoolieDie, sg_CoolieDead;
extern const ActionSetRec CoolieActionSet;
extern const AttribRec CoolieAttrib;
extern const PersonalityRec CooliePersonality;

extern const saveable_module saveable_coolie;
