// The player's launchers and auto aim: the shots the weapons in hand fire at their firing frames.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct spriterec;

// Turns the missile toward the best target in the window and sets its z speed; the target or -1 (also when the
// shooting player has auto aim off). The Zvel form writes the z speed to *zvel instead.
int16_t WeaponAutoAim(spriterec *sp, int16_t Missile, int16_t ang, int mode);
int16_t WeaponAutoAimZvel(spriterec *sp, int16_t Missile, int32_t *zvel, int16_t ang, int mode);
// For rays: in, *z the start z and *ang the window; out, the ray's z slope and angle.
int16_t WeaponAutoAimHitscan(spriterec *sp, int32_t *z, int16_t *ang, int mode);
// Aims an actor's ray at its Target; -1 when it has none or the slope per distance passes z_ratio.
int16_t AimHitscanToTarget(spriterec *sp, int32_t *z, int16_t *ang, int32_t z_ratio);
int WeaponHitscanShootFeet(spriterec *sp, spriterec *hp, int32_t *zvect);

// The player's launchers, called at the firing frames of the weapons in hand; always 0.
int InitRocket(PlayerRec *pp);
int InitBunnyRocket(PlayerRec *pp);
int InitNuke(PlayerRec *pp);
int InitRail(PlayerRec *pp);
int InitStar(PlayerRec *pp);
int InitHeartAttack(PlayerRec *pp);
int InitSpellRing(PlayerRec *pp);
int InitSpellNapalm(PlayerRec *pp);
int InitFireball(PlayerRec *pp);
int InitGrenade(PlayerRec *pp);
int InitMine(PlayerRec *pp);
