// Mirrors and camera screens, and the parental lock-outs kept with them.
#include "mirrors.h"

int32_t MirrorDelay;

// pending: finds the mirrors and camera views
void JS_InitMirrors(void) {}
// pending: renders the mirrors and camera screens in view
void JS_DrawMirrors(PlayerRec *pp, int32_t tx, int32_t ty, int32_t tz, int16_t tpang, int32_t tphoriz)
{
    (void)pp, (void)tx, (void)ty, (void)tz, (void)tpang, (void)tphoriz;
}
// pending: the parental lock-out walls and sprites
void JS_InitLockouts(void) {}
// pending: applies the parental lock setting to them
void JS_ToggleLockouts(void) {}
// pending: releases the lock-out records
void JS_UnInitLockouts(void) {}

// pending: advances the shared rotation angle, sizes the entry automatically and puts a voxel in place of its tile
// when voxels are on
void JAnalyzeSprites(spriterec *tspr) { (void)tspr; }
// pending: sets the viewed player's reverb from the nearest echo spot
void JS_ProcessEchoSpot(void) {}
