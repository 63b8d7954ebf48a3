// Screen text: timed strings, the info line and the message areas.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

#define MAXUSERQUOTES 6
// Ticks each user quote line stays; 0 for an empty line.
extern int32_t user_quote_time[MAXUSERQUOTES];
extern int32_t quotebot, quotebotgoal, conbot, conbotgoal;

void PutStringInfo(PlayerRec *pp, const char *string);
void PutStringTimer(PlayerRec *pp, int32_t x, int32_t y, const char *string, int32_t seconds);
void PutStringInfoLine(PlayerRec *pp, const char *string);
void pClearTextLine(PlayerRec *pp, int32_t y);
// Small-font text at (x, y) in 320 x 200 units (x 160 centres); returns the end x.
int32_t minigametext(int32_t x, int32_t y, const char *t, int32_t s, int32_t dabits);
