// Screen text: timed strings, the info line and the message areas.
#pragma once

#include "gamedefs.h"

struct PLAYER;

extern int32_t quotebot, quotebotgoal, conbot, conbotgoal;

void PutStringInfo(PLAYER *pp, const char *string);
void PutStringTimer(PLAYER *pp, int32_t x, int32_t y, const char *string, int32_t seconds);
void PutStringInfoLine(PLAYER *pp, const char *string);
void pClearTextLine(PLAYER *pp, int32_t y);
// Small-font text at (x, y) in 320 x 200 units (x 160 centres); returns the end x.
int32_t minigametext(int32_t x, int32_t y, const char *t, int32_t s, int32_t dabits);
