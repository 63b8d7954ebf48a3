// The projectile animators: each kind of shot in flight, moved and checked once a tick.
#pragma once

#include "gamedefs.h"

int DoDefaultStat(int16_t spritenum);
int DoBlurExtend(int16_t spritenum, int16_t interval, int16_t blur_num);

// The animators return 1 when the sprite was removed or handed to a retiring state.
int DoRocket(int16_t SpriteNum);
int DoMicro(int16_t SpriteNum);
int DoMicroMini(int16_t SpriteNum);
int DoRail(int16_t SpriteNum);
int DoLaser(int16_t SpriteNum);
int DoTracer(int16_t SpriteNum);
int DoTankShell(int16_t SpriteNum);
int DoMirv(int16_t SpriteNum);
int DoMirvMissile(int16_t SpriteNum);
int DoSerpMeteor(int16_t SpriteNum);
int DoNapalm(int16_t SpriteNum);
int DoFireball(int16_t SpriteNum);
int DoLavaBoulder(int16_t SpriteNum);
int DoElectro(int16_t SpriteNum);
int DoCoolgFire(int16_t SpriteNum);
int DoCrossBolt(int16_t SpriteNum);
int DoStar(int16_t SpriteNum);
int DoShrapDamage(int16_t SpriteNum);
int DoVomit(int16_t SpriteNum);
int DoVomitSplash(int16_t SpriteNum);
int DoBloodWorm(int16_t SpriteNum);
int DoMine(int16_t SpriteNum);
int DoMineStuck(int16_t SpriteNum);
int DoMineSpark(int16_t SpriteNum);
int DoRing(int16_t SpriteNum);
int DoSerpRing(int16_t SpriteNum);
int DoBoltSeeker(int16_t SpriteNum);
// Set-position steps that launchers run through MissileSetPos.
int DoRailStart(int16_t SpriteNum);
int DoTracerStart(int16_t SpriteNum);
int DoLaserStart(int16_t SpriteNum);
int DoBoltThinMan(int16_t SpriteNum);
// Whether a player or enemy the mine could hurt is within range and in sight of it.
bool DoMineRangeTest(int16_t Weapon, int16_t range);
// A driven sector object's collision after its move: true when it hit a sector, a wall or a sprite.
bool VehicleMoveHit(int16_t SpriteNum);
