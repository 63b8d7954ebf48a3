// Enemy decisions: target picking, the decision tables and the actions they name.
#pragma once

#include "gamedefs.h"

struct StateGroup;

// A kind's animation groups by purpose (null: the kind lacks it); the attack chances are cumulative out of 1024.
struct ActionSetRec {
    const StateGroup *Stand, *Run, *Jump, *Fall, *Crawl, *Swim, *Fly, *Rise, *Sit, *Reserved;
    const StateGroup *Climb, *Pain, *Death1, *Death2, *Dead, *DeathJump, *DeathFall;
    const StateGroup *CloseAttack[2];
    int16_t CloseAttackPercent[2];
    const StateGroup *Attack[6];
    int16_t AttackPercent[6];
    const StateGroup *Special[2];
    const StateGroup *Duck, *Dive;
};

// Points the enemy at the player it should go after now.
int DoActorPickClosePlayer(int16_t spritenum);
