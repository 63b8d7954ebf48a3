// View window, border, crosshair and frag bar.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

extern int32_t CrosshairX, CrosshairY;

void SetFragBar(PlayerRec *pp);
void SetBorder(PlayerRec *pp, int32_t value);
void SetupAspectRatio(void);
void SetCrosshair(void);
void SetRedrawScreen(PlayerRec *pp);
