// What a missile's hit means, the small effects missiles leave, and sprites crossing a pool's water surface.
#pragma once

#include "gamedefs.h"

struct spriterec;

// Moves a sprite from a water surface sector into the under-water layer below; false when there is none.
bool SpriteWarpToUnderwater(spriterec *sp);

// What the missile's last hit (its ret) means: true when it ends the flight.
bool WeaponMoveHit(int16_t SpriteNum);
// Carries a sprite through a water surface after a move; true when it crossed (its ret is then 0).
bool MissileHitDiveArea(int16_t SpriteNum);
// Move a sprite or a point between a pool's two layers. False, with nothing changed, when the sector is in no
// pair, a marker of its pair is missing or no sector holds the new point.
bool SpriteWarpToSurface(spriterec *sp);
bool WarpToSurface(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z);
bool WarpToUnderwater(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z);
int SpawnSplash(int16_t spritenum);
int SpawnSplashXY(int32_t x, int32_t y, int32_t z, int16_t sectnum);

int DoPuff(int16_t spritenum);
int DoRailPuff(int16_t spritenum);
int SetMineStuck(int16_t spritenum);
int SpawnExtraMicroMini(int16_t spritenum);
