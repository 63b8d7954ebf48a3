// Enemy decisions: target picking, the decision tables and the actions they name.
#pragma once

#include "gamedefs.h"

// Points the enemy at the player it should go after now.
int DoActorPickClosePlayer(int16_t spritenum);
