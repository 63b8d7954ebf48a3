// Enemy decisions: target picking, sight and aim tests, the decision tables and the behaviours they name.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateGroup;
struct spriterec;
struct UserRec;

using ANIMATOR = int (*)(int16_t spritenum);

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

// One entry of a decision table: the cumulative chance out of 1024 and the action (null: do nothing). A table
// ends with the entry whose chance is 1024.
struct DecisionRec {
    int16_t range;
    ANIMATOR action;
};

// A kind's eight decision tables by situation.
struct PersonalityRec {
    const DecisionRec *Battle, *Offense, *Broadcast, *Surprised, *Evasive, *LostTarget, *CloseRange, *TouchTarget;
};

// The table every burning actor decides by.
extern const DecisionRec GenericFlaming[3];

// Draws r in 0..1023 from the game generator and takes the first entry whose chance reaches it.
ANIMATOR ChooseAction(const DecisionRec *table);
// The same draw over n cumulative chances; the index drawn (n - 1 when none reaches r).
int ChooseActionNumber(const int16_t *chances, int n);

// Points the enemy at the player (or, for a raised zombie, the enemy) it should go after now.
int DoActorPickClosePlayer(int16_t spritenum);
bool CanSeePlayer(int16_t spritenum);
bool CanHitPlayer(int16_t spritenum);
// The player whose body the actor targets, -1 when the target is no player's body.
int GetPlayerSpriteNum(int16_t spritenum);
int CloseRangeDist(const spriterec *a, const spriterec *b);
bool ActorFlaming(int16_t spritenum);
int DoActorSetSpeed(int16_t spritenum, uint8_t speed);
int DoActorNoise(ANIMATOR action, int16_t spritenum);
// Opens doors in front of the actor: 1 when it probed.
int DoActorOperate(int16_t spritenum);
int ActorMoveHitReact(int16_t spritenum);

// The thinking step and the decision tree.
int DoActorDecide(int16_t spritenum);
int InitActorDecide(int16_t spritenum);
ANIMATOR DoActorActionDecide(int16_t spritenum);

// The behaviours the decision tables name.
int InitActorAlertNoise(int16_t spritenum);
int InitActorAmbientNoise(int16_t spritenum);
int InitActorAttackNoise(int16_t spritenum);
int InitActorMoveCloser(int16_t spritenum);
int DoActorMoveCloser(int16_t spritenum);
int DoActorCantMoveCloser(int16_t spritenum);
int InitActorAttack(int16_t spritenum);
int DoActorAttack(int16_t spritenum);
int InitActorDuck(int16_t spritenum);
int DoActorDuck(int16_t spritenum);
int InitActorPause(int16_t spritenum);
int DoActorPause(int16_t spritenum);
int InitActorReposition(int16_t spritenum);
int DoActorReposition(int16_t spritenum);
int InitActorRunToward(int16_t spritenum);
int InitActorRunAway(int16_t spritenum);
int InitActorEvade(int16_t spritenum);
int InitActorWanderAround(int16_t spritenum);
int InitActorFindPlayer(int16_t spritenum);
int DoActorMoveJump(int16_t spritenum);

// The path search of the reposition: the first free way among the candidate angles around the target's direction
// (dir 1 toward, -1 away), else the longest blocked one beyond 500; -1 when none.
int16_t FindNewAngle(int16_t spritenum, int8_t dir, int32_t distance);
// A trial move of that length along ang; the sprite is put back. The hit code of the move.
int32_t move_scan(int16_t spritenum, int16_t ang, int32_t distance, int32_t *x, int32_t *y, int32_t *z, int16_t *sect);

// Track choice: the track taken (its point and direction stored in the record, the track marked held), or -1.
int16_t FindTrackToPlayer(UserRec *u);
int16_t FindTrackAwayFromPlayer(UserRec *u);
int16_t FindWanderTrack(UserRec *u);

extern const saveable_module saveable_ai;
