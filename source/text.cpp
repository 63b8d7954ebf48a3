// Screen text: timed strings, the info line and the message areas.
#include "text.h"

int32_t user_quote_time[MAXUSERQUOTES];
int32_t quotebot, quotebotgoal, conbot, conbotgoal;

// pending: shows a centred string for the given time
void PutStringTimer(PlayerRec *pp, int32_t x, int32_t y, const char *string, int32_t seconds)
{
    (void)pp;
    (void)x;
    (void)y;
    (void)string;
    (void)seconds;
}
// pending: shows a string on the info line
void PutStringInfoLine(PlayerRec *pp, const char *string)
{
    (void)pp;
    (void)string;
}
// pending: removes the timed string at that line
void pClearTextLine(PlayerRec *pp, int32_t y)
{
    (void)pp;
    (void)y;
}

// pending: shows a string on the info line for a few seconds
void PutStringInfo(PlayerRec *pp, const char *string)
{
    (void)pp;
    (void)string;
}

// pending: draws the text in the small font; until then nothing is drawn and the end is the start
int32_t minigametext(int32_t x, int32_t y, const char *t, int32_t s, int32_t dabits)
{
    (void)y, (void)t, (void)s, (void)dabits;
    return x;
}
