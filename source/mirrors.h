// Mirrors and camera screens, and the parental lock-outs kept with them.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

extern int32_t MirrorDelay;

void JS_InitMirrors(void);
void JS_DrawMirrors(PlayerRec *pp, int32_t tx, int32_t ty, int32_t tz, int16_t tpang, int32_t tphoriz);
void JS_InitLockouts(void);
void JS_ToggleLockouts(void);
void JS_UnInitLockouts(void);
struct spriterec;
// Per view entry: the shared rotation angle, automatic sizing and the voxel that replaces the tile.
void JAnalyzeSprites(spriterec *tspr);
// The echo spots: the reverb of the viewed player's surroundings, every fourth tick.
void JS_ProcessEchoSpot(void);
