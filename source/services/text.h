// Screen text: the tile fonts, the menu string painters, timed info lines, the status-bar and frag-bar painters
// and the two quote queues.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct PanelSpriteRec;

// ---------------------------------------------------------------------------------------------------------------
// Fonts: the tile of a character

#define MENU_FONT_BASE    4575  // menu font: '!'..'~' at character + 4575
#define LARGE_LETTER_BASE 3641  // large font: upper-case letter + 3641 (3706..3731)
#define LARGE_DIGIT_PIC   3732  // large font: digits 3732..3741
#define SMALL_FONT_BASE   2897  // small font: '!'..'~' at character + 2897 (2930..3023)
#define DIGIT_FONT_BASE   3588  // digit font: '0'..'9' at character + 3588 (3636..3645)
#define SUMMARY_FONT_BASE 3601  // summary font colour 0: '/'..':' at character + base - '0'; +12 a colour
#define CONSOLE_BACK_PIC  5119  // the console panel's background

// The longest line any text entry point takes; longer texts are cut there.
#define MAX_TEXT_LINE 255

#define ID_TEXT  6    // the Tag of info-line panel sprites
#define PRI_TEXT 250  // their priority

// Seconds an info line stays; 999 keeps it until removed.
extern int16_t GlobInfoStringTime;

// ---------------------------------------------------------------------------------------------------------------
// Menu strings, drawn at once; (x, y) is the first character's top-left in 320 x 200 units

// A text starting with '^' is drawn without it in the large font (shade MenuTextShade, palette 0).
void MNU_DrawString(int16_t x, int16_t y, const char *string, int16_t shade, int16_t pal);
void MNU_DrawStringLarge(int16_t x, int16_t y, const char *string);
void MNU_DrawSmallString(int16_t x, int16_t y, const char *string, int16_t shade, int16_t pal);
// Width: the sum of the advances of the characters that would be drawn; height: the larger of the value passed in
// and the tallest character.
void MNU_MeasureString(const char *string, int16_t *w, int16_t *h);
void MNU_MeasureStringLarge(const char *string, int16_t *w, int16_t *h);
void MNU_MeasureSmallString(const char *string, int16_t *w, int16_t *h);

// ---------------------------------------------------------------------------------------------------------------
// Info lines: panel sprites of the local player (for any other player nothing happens)

void PutStringInfo(PlayerRec *pp, const char *string);        // with Messages on: console copy and the line at y 40
void PutStringInfoLine(PlayerRec *pp, const char *string);    // centred at y 40
void PutStringInfoLine2(PlayerRec *pp, const char *string);   // centred at y 50
void PutStringPlayerInfo(PlayerRec *pp, const char *string);  // with Messages on, centred at y 160
void PutStringTimer(PlayerRec *pp, int16_t x, int16_t y, const char *string, int16_t seconds);
// The timed text's per-tick function: counts its life down and removes it.
void StringTimer(PanelSpriteRec *psp);
void KillString(PlayerRec *pp, int16_t y);
void pClearTextLine(PlayerRec *pp, int16_t y);
void pMenuClearTextLine(PlayerRec *pp);
void pClearTextLineID(PlayerRec *pp, int16_t id, int16_t y, int16_t pri);
void pMenuClearTextLineID(PlayerRec *pp, int16_t id, int16_t y, int16_t pri);
void pClearSpriteXY(PlayerRec *pp, int16_t x, int16_t y);
void pClearSpriteID(PlayerRec *pp, int16_t id);

// ---------------------------------------------------------------------------------------------------------------
// Painters of the status bars and the frag bar

void DisplayMiniBarNumber(PlayerRec *pp, int16_t xs, int16_t ys, int16_t number);
void DisplayMiniBarSmString(PlayerRec *pp, int16_t xs, int16_t ys, int16_t pal, const char *buffer);
void DisplayPanelNumber(PlayerRec *pp, int16_t xs, int16_t ys, int16_t number);
void DisplaySmString(PlayerRec *pp, int16_t xs, int16_t ys, int16_t pal, const char *buffer);
void DisplaySummaryString(PlayerRec *pp, int16_t xs, int16_t ys, int16_t color, int16_t shade, const char *buffer);
void DisplayFragNames(PlayerRec *pp);
void DisplayFragNumbers(PlayerRec *pp);
void DisplayFragString(PlayerRec *pp, int16_t xs, int16_t ys, const char *buffer);

// ---------------------------------------------------------------------------------------------------------------
// Quote queues

#define MAXUSERQUOTES 6
#define MAXCONQUOTES  13
extern char user_quote[MAXUSERQUOTES][MAX_TEXT_LINE + 1];  // newest first
// Ticks each user quote line stays; 0 ends the shown part of the queue.
extern int32_t user_quote_time[MAXUSERQUOTES];
extern char con_quote[MAXCONQUOTES][MAX_TEXT_LINE + 1];  // newest first
extern int32_t quotebot, quotebotgoal, conbot, conbotgoal;

void adduserquote(const char *daquote);
void addconquote(const char *daquote);
void operatefta(void);
void operateconfta(void);
// Small-font text at (x, y) in 320 x 200 units (x 160 centres); returns the end x. The fourth argument is unused.
int32_t minigametext(int32_t x, int32_t y, const char *t, int32_t s, int32_t dabits);
