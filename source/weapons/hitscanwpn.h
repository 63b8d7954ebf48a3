// Instant-hit guns: the player's uzi, riot gun and EMP shot, vehicle and turret guns, the enemies' uzis, and the
// smoke, sparks, holes and tracers their rays leave.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct spriterec;
struct StateRec;
struct SECTOR_OBJECT;

// The player's guns, called at their firing frames; always 0.
int InitUzi(PlayerRec *pp);
int InitShotgun(PlayerRec *pp);
int InitEMP(PlayerRec *pp);
// Carries a ray on from a water surface it crossed (never warps again); 0.
int ContinueHitscan(PlayerRec *pp, int16_t sectnum, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t xvect,
                    int32_t yvect, int32_t zvect);
// A bullet from the shooter struck sprite hit at (hx, hy, hz): smoke, blood and damage when the sprite is a
// player or enemy (then true); kind 0 picks the smoke kind by the shooter.
bool BulletHitSprite(spriterec *sp, int16_t hit, int16_t hitsect, int16_t hitwall, int32_t hx, int32_t hy, int32_t hz,
                     int16_t kind);
// Turns an impact sprite to face out of the wall it hit (-1: keeps its angle) and pushes it 16 units off; 1.
int HitscanSpriteAdjust(int16_t spritenum, int16_t hitwall);
// The impact effects of the riot gun, swords and fists, boat guns and turrets. The riot gun's returns its smoke,
// the boat's and turret's their spark (-1 when none could be made).
int SpawnShotgunSparks(PlayerRec *pp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang);
int SpawnSwordSparks(PlayerRec *pp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang);
int SpawnBoatSparks(PlayerRec *pp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang);
int SpawnTurretSparks(spriterec *sp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang);
// Visible tracer missiles beside the rays; always 0.
int InitTracerUzi(PlayerRec *pp);
int InitTracerTurret(int16_t gun, int16_t owner, int32_t horiz);
int InitTracerAutoTurret(int16_t gun, int16_t owner, int32_t xchange, int32_t ychange, int32_t zchange);
// Every gun of the sector object the player operates fires; sets the player's gun delay. 0.
int InitSobjGun(PlayerRec *pp);
int InitSobjMachineGun(int16_t gun, PlayerRec *pp);
// One volley of an automatic turret's guns; 0.
int InitTurretMgun(SECTOR_OBJECT *sop);
// An enemy's (or armed civilian's) uzi shot, from its uzi state; 0.
int InitEnemyUzi(int16_t spritenum);
// The animator of s_UziBullet: it flies as a tracer does.
int DoUziBullet(int16_t spritenum);

extern const StateRec s_UziSpark[6], s_UziPowerSpark[6], s_UziBullet[6];
