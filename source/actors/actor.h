// Shared actor physics: jumps and falls with their landings, staying on the floor and swimming, the slide, scaling,
// hurting floors and the crush, the death reaction, the corpses' drift and the firefly.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct spriterec;
struct StateRec;

// The killer codes of DoActorDie that are no sprite: a hurting sector and the crush.
#define DIE_BY_SECTOR (-8)
#define DIE_BY_CRUSH  (-9)

// Plain jump and fall of any sprite with a game record (pieces, shells, blood, the player's death bounce).
int DoBeginJump(int16_t spritenum);
int DoJump(int16_t spritenum);
int DoBeginFall(int16_t spritenum);
int DoFall(int16_t spritenum);

// The jump and fall of actors with an action set: their jump, fall, landing and dead groups.
int DoActorBeginJump(int16_t spritenum);
int DoActorJump(int16_t spritenum);
int DoActorBeginFall(int16_t spritenum);
int DoActorFall(int16_t spritenum);
int DoActorStopFall(int16_t spritenum);

// Keeps a walking actor on its floor; enters and leaves swimming in deep liquid.
int KeepActorOnFloor(int16_t spritenum);

int DoActorBeginSlide(int16_t spritenum, int16_t ang, int32_t vel, int16_t dec);
// 1 while the slide goes on, 0 when the move failed.
int DoActorSlide(int16_t spritenum);

int DoScaleSprite(int16_t spritenum);

// The per-tick steps the enemy kinds share (each kind's own animator names the one it takes). 1 when the action
// removed the actor.
// The step of an actor that keeps to its floor: its slide, its action or its track, the floor and its harm.
int DoActorGroundMove(int16_t spritenum);
// The standing step of an actor that keeps to its floor: its slide, the floor and its harm.
int NullActorGround(int16_t spritenum);
// The step of an actor on foot that also jumps, falls and climbs: as the ground step, with the floor kept only
// while it neither jumps, falls nor climbs.
int DoActorFootMove(int16_t spritenum);
// The standing step of an actor on foot: its wait runs down; a climber only takes the floor's harm.
int NullActorFoot(int16_t spritenum);
// The standing step of an actor that does not keep to a floor: its slide and the floor's harm.
int NullActorSlide(int16_t spritenum);

// Hurting floors and the crush: 1 when the actor died here.
int DoActorSectorDamage(int16_t spritenum);
// The death reaction to the killer's blow (a sprite, or DIE_BY_SECTOR / DIE_BY_CRUSH).
int DoActorDie(int16_t spritenum, int16_t killer);
int DoActorDeathMove(int16_t spritenum);
// Animator of bodies and loose debris: drift and bob in liquid, else lie on the floor. 1 when it removed the sprite.
int DoActorDebris(int16_t spritenum);
int DoDebrisCurrent(spriterec *sp);
int DoFireFly(int16_t spritenum);

// The map's loose debris (a looping corpse state each) and the firefly.
extern const StateRec s_DebrisNinja[1], s_DebrisRat[1], s_DebrisCrab[1], s_DebrisStarFish[1];
extern const StateRec s_FireFly[1];
#define DEBRIS_NINJA_PIC    4240
#define DEBRIS_RAT_PIC      4241
#define DEBRIS_CRAB_PIC     4242
#define DEBRIS_STARFISH_PIC 4243
#define FIREFLY_PIC         630
// The map set-up of the debris tiles (bodies on the dead list) and of the firefly: 1 when the sprite was one.
int SetupMapDebris(int16_t spritenum);

extern const saveable_module saveable_actor;
