// Explosions: radius and contact damage, the blast spawners, fire on actors and the ground, and trigger hits.
#pragma once

#include "gamedefs.h"

struct SECTOR_OBJECT;

// Settles a sprite on what lies below it (floor or a sprite), for bodies and pieces thrown through the air.
int DoFindGroundPoint(int16_t SpriteNum);

// Sets the enemy (-1: none) burning from the sprite's flames.
int SpawnFireballFlames(int16_t SpriteNum, int16_t enemy);

// Radius damage of a blast, then the breakables and wall movers around it; always 0.
int DoExpDamageTest(int16_t Weapon);
int DoFlamesDamageTest(int16_t Weapon);
int DoMineExpMine(int16_t Weapon);
// A shot that hit a trigger sprite (lotag 257) sets off its match when the trigger's class takes that weapon
// number (negative: the weapon sprite's own); true when it did.
bool MissileHitMatch(int16_t Weapon, int16_t WeaponNum, int16_t hitsprite);
// The spawners: the new blast, or -1 when nothing was spawned (a dying source, or no free sprite).
int SpawnGrenadeExp(int16_t Weapon);
int SpawnLittleExp(int16_t Weapon);
int SpawnMineExp(int16_t Weapon);
// Radius damage of a blast sprite to everything in reach (an animator of the blasts' tables).
int DoDamageTest(int16_t Weapon);
int SpawnLargeExp(int16_t Weapon);
int SpawnSectorExp(int16_t Weapon);
int SpawnCoolieExp(int16_t Weapon);
// The burst where a small fire or a burning fragment goes out.
int SpawnFireballExp(int16_t Weapon);
int SpawnBigGunFlames(int16_t Weapon, int16_t Operator, SECTOR_OBJECT *sop);
int SpawnBreakFlames(int16_t SpriteNum);
int SpawnBreakStaticFlames(int16_t SpriteNum);
int DoFireballFlames(int16_t SpriteNum);
int DoBreakFlames(int16_t SpriteNum);
int DoFindGround(int16_t SpriteNum);
int AddSpriteToSectorObject(int16_t SpriteNum, SECTOR_OBJECT *sop);
int16_t PrevWall(int16_t wallnum);
int DoSectorExp(int16_t SpriteNum);
int DoUziSmoke(int16_t SpriteNum);
int DoShotgunSmoke(int16_t SpriteNum);
int DoMeteor(int16_t SpriteNum);
