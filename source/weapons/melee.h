// Close attacks: the enemies' swings and bites, the hornet's sting, the sumo's clap and stomp, contact damage from
// fire and blades, and the player's fist and sword.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

// Enemy attacks, each run at the strike frame of the kind's attack states; all return 0.
int InitGoroChop(int16_t SpriteNum);
int InitSkelSlash(int16_t SpriteNum);
int InitSerpSlash(int16_t SpriteNum);
int InitBunnySlash(int16_t SpriteNum);
int InitRipperSlash(int16_t SpriteNum);
int InitEelFire(int16_t SpriteNum);
int InitHornetSting(int16_t SpriteNum);
int InitMiniSumoClap(int16_t SpriteNum);
int InitSumoStompAttack(int16_t SpriteNum);
// The damage a blade carried by a sector object does to what its plane cuts through.
int DoBladeDamage(int16_t SpriteNum);

// The player's punch and sword stroke at their strike frames.
int InitFistAttack(PlayerRec *pp);
int InitSwordAttack(PlayerRec *pp);

// The damage a static flame does to what stands in it.
int DoStaticFlamesDamage(int16_t spritenum);
