// Shared actor physics: jumps and falls with their landings, staying on the floor and swimming, the slide, scaling,
// hurting floors and the crush, the death reaction, the corpses' drift and the firefly.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct spriterec;
struct StateRec;
struct StateGroup;
struct AttribRec;
struct UserRec;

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
// The slide, then the action (or the track the actor follows): true when that removed the actor.
bool ActorSlideAndAct(int16_t spritenum, UserRec *u);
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
// The record an enemy kind's set-up begins with: a kept one (loaded with a savegame) as it is, else a new one of the
// kind at its first state with its health; *kept (when asked) tells which.
UserRec *EnemyUser(int16_t spritenum, int16_t kind, const StateRec *first, int16_t health, bool *kept);
// As EnemyUser, then its first state, attributes, speed, dying states and rotation group.
UserRec *EnemyStart(int16_t spritenum, int16_t kind, const StateRec *first, int16_t health, const AttribRec *attrib,
                    uint8_t speed, const StateRec *die, const StateGroup *rot, bool *kept);
// A flyer starts circling (coolg, hornet): circle is its circling step, which it takes at once; it climbs or dives
// at rise plus a random part (rise_mask) away from the nearer of its ceiling and floor, for wait plus a random
// multiple of wait.
int InitFlyerCircle(int16_t spritenum, int (*circle)(int16_t), int16_t rise, int16_t rise_mask, int16_t wait);
// The circling step's climb or dive and its time, once the flyer has moved: it stops under its ceiling (headroom
// below it) or when its time is up, and repositions.
int FlyerCircleRise(int16_t spritenum, UserRec *u, int32_t headroom);
// A flyer's hover after it chose its height (SaveZ): the height kept between its floor (over water, above the
// depth) and its ceiling, with margin more room where no sprite is above or below it; then its bob (bobstep a tic,
// the sine divided by bobdiv), and never within margin of its ceiling.
void FlyerHover(int16_t spritenum, UserRec *u, int32_t margin, int16_t bobstep, int32_t bobdiv);
// Pain: the kind's standing step, then the pain wait runs down and the actor thinks again.
int DoActorPainWait(int16_t spritenum, int (*idle)(int16_t));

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
