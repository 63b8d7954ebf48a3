// The coolie module: the shared set-up every enemy kind's own set-up ends with.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct ActionSetRec;
struct PersonalityRec;

// The set-up every enemy kind shares, called by the kind's set-up once its record exists: the kill count, blocking
// and damageable, the enemy list, clip heights, health limits, the personality and action set, the sinking into
// marked liquid, and (with an action set) the run group, the thinking and the count of ranged attacks.
void EnemyDefaults(int16_t spritenum, const ActionSetRec *action, const PersonalityRec *person);

extern const saveable_module saveable_coolie;
