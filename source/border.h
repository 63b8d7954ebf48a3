// View window, border, crosshair and frag bar.
#pragma once

#include "gamedefs.h"

struct PLAYER;

extern int32_t CrosshairX, CrosshairY;

void SetFragBar(PLAYER *pp);
void SetBorder(PLAYER *pp, int32_t value);
void SetupAspectRatio(void);
void SetCrosshair(void);
void SetRedrawScreen(PLAYER *pp);
