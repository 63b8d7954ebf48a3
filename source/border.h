// View window, border, crosshair and frag bar.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

extern int32_t CrosshairX, CrosshairY;
// Screen-size changes are allowed (off on the title screen): without it SetBorder and SetRedrawScreen do nothing.
extern int32_t BorderAdjust;

void SetFragBar(PlayerRec *pp);
void SetBorder(PlayerRec *pp, int32_t value);
void SetupAspectRatio(void);
void SetCrosshair(void);
void SetRedrawScreen(PlayerRec *pp);
