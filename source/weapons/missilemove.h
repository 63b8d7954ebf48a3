// Missile motion: homing, bouncing off walls and slopes, flying items and pieces, and new missiles' set-position runs.
#pragma once

#include "gamedefs.h"

struct spriterec;

// The animators of falling and bouncing pieces.
int DoShrapJumpFall(int16_t spritenum);

using ANIMATOR = int (*)(int16_t spritenum);
// One call of the new missile's animator over dist (with its own z speed, or the given one), killing held off;
// true when it hit something (the launcher then removes it).
bool MissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist);
bool TestMissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist, int32_t zvel);
// Moves a new missile dist along its current angle, through everything.
int HelpMissileLateral(int16_t Weapon, int32_t dist);

int MissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range);
int ComboMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range);
int VectorMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t turn_speed, int16_t aware_range1,
                      int16_t aware_range2);
int VectorWormSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range1, int16_t aware_range2);
// Reflects the motion off a surface whose normal points along ang.
void WallBounce(int16_t SpriteNum, int16_t ang);
// Reflects the motion off the sloped floor or ceiling of the sector hit; false when that plane is flat.
bool SlopeBounce(int16_t SpriteNum, bool *steep);
// Multiplies the sprite's change vector by scale / 65536.
void ScaleSpriteVector(int16_t spritenum, int32_t scale);
// One falling step of a bouncing thing: gravity builds in Counter (wet in water, where the motion is also slowed,
// dry elsewhere), the move is made in tics and a crossing into or out of water is handled. Leaves u->ret.
void BounceFall(int16_t SpriteNum, int16_t dry, int16_t wet, int32_t tics);
int DoItemFly(int16_t SpriteNum);
int DoShrapVelocity(int16_t SpriteNum);
bool WallSpriteInsideSprite(spriterec *wsp, spriterec *sp);
