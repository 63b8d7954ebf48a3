// Enemy, trap and turret launchers: the shots actors fire from their attack states, the map's traps, the guns of
// a driven sector object, the serpent's skull ring and spell, the sumo's napalm and skull, and falling drips.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct StateRec;
struct StateGroup;

// Actor launchers, named by attack states; the shooter aims at its current target. Those that read the target
// fire nothing and return 0 when the shooter has none (or it is out of range or gone). Returns: the new shot for
// the rocket, rail (0 when the rail was deleted), Murgon's rockets (the last), star, crossbow, skeleton spell, ghost
// fire and lava throw; 0 for the rest.
int InitEnemyRocket(int16_t spritenum);
int InitMurgonRocket(int16_t spritenum);
int InitEnemyStar(int16_t spritenum);
int InitEnemyCrossbow(int16_t spritenum);
int InitSkelSpell(int16_t spritenum);
int InitCoolgFire(int16_t spritenum);
int InitLavaThrow(int16_t spritenum);
int InitLavaFlame(int16_t spritenum);
int InitEnemyMirv(int16_t spritenum);
int InitEnemyNapalm(int16_t spritenum);
int InitSumoNapalm(int16_t spritenum);
int InitEnemyFireball(int16_t spritenum);
int InitEnemyNuke(int16_t spritenum);
int InitEnemyRail(int16_t spritenum);
int InitMurgonRail(int16_t spritenum);
int InitSpriteGrenade(int16_t spritenum);
int InitEnemyMine(int16_t spritenum);
// The serpent's ring of twelve orbiting skulls (its Counter becomes the number made) and its two meteors.
int InitSerpRing(int16_t spritenum);
int InitSerpSpell(int16_t spritenum);
// The sumo's hovering skull.
int InitSumoSkull(int16_t spritenum);

// The traps' shots from the trap marker along its angle; the shot, or 0 when no sprite was free.
int InitFireballTrap(int16_t spritenum);
int InitBoltTrap(int16_t spritenum);
int InitSpearTrap(int16_t spritenum);

// The guns of the sector object the player drives, from the gun marker; 0.
int InitTankShell(int16_t gun, PlayerRec *pp);
int InitTurretRocket(int16_t gun, PlayerRec *pp);
int InitTurretFireball(int16_t gun, PlayerRec *pp);
int InitTurretRail(int16_t gun, PlayerRec *pp);
int InitTurretLaser(int16_t gun, PlayerRec *pp);
int InitTurretMicro(int16_t gun, PlayerRec *pp);

// Drips: a flying ghost's drop (the drop, or 0), a drip generator's action (the drop or bubble made this tick,
// else 0) and the drop's fall.
int InitCoolgDrip(int16_t spritenum);
int GenerateDrips(int16_t spritenum);
int DoCoolgDrip(int16_t spritenum);

// The spear flies as the crossbow bolt does, on the bolt's pictures.
int DoSpear(int16_t spritenum);

extern const StateRec s_CoolgDrip[1], s_Spear[5][1];
extern const StateGroup sg_Spear;
