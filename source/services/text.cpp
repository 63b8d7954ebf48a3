// Screen text: the tile fonts, the menu string painters, timed info lines, the status-bar and frag-bar painters
// and the two quote queues.
#include "text.h"

#include "border.h"
#include "settings.h"
#include "console.h"
#include "gamebase.h"
#include "menus.h"
#include "player.h"

#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "mmulti.h"

#include <cstdio>
#include <cstring>

// Draws text in two ways: at once through rotatesprite (menu strings, mini bar, quotes), or as
// panel sprites, one per character, that stay on a player's list until a timer or a clearing call
// removes them. Both walk the text character by character and move x on by a fixed step or the
// tile's width. An info line has no record of its own: its characters are found again by tag, y
// and priority, so a new line first clears the one at its y. The quote queues keep the newest line
// in slot 0; the add functions shift them and the operate functions paint them upwards from the
// bottom line.
int16_t GlobInfoStringTime = 3;

// Each slot has one byte beyond MAX_TEXT_LINE for the terminator that copyline always writes.
char user_quote[MAXUSERQUOTES][MAX_TEXT_LINE + 1];
// A line shows while its time is 1 or more. Painting stops at the first slot below 1, so an older
// slot must not outlive a newer one.
int32_t user_quote_time[MAXUSERQUOTES];
char con_quote[MAXCONQUOTES][MAX_TEXT_LINE + 1];
// The y of the newest line in each queue and the y it should move to. The painters here draw from
// the first and set the second.
int32_t quotebot, quotebotgoal, conbot, conbotgoal;

// ---------------------------------------------------------------------------------------------------------------
// Characters and fonts

// The length of a text as every entry point takes it: at most MAX_TEXT_LINE characters, none for a null text.
static int32_t textlen(const char *s)
{
    if (!s) return 0;
    // The limit is tested before the character is read, so a buffer of MAX_TEXT_LINE characters
    // needs no terminator.
    int32_t n = 0;
    while (n < MAX_TEXT_LINE && s[n]) n++;
    return n;
}

// The menu and small fonts end a text at the first character they do not hold (32..126).
static bool inmenufont(char c) { return (uint8_t)c >= 32 && (uint8_t)c <= 126; }

// A number outside the tile arrays measures 0 instead of indexing past them.
static int16_t tilewidth(int32_t pic) { return pic >= 0 && pic < MAXTILES ? tilesizx[pic] : 0; }
static int16_t tileheight(int32_t pic) { return pic >= 0 && pic < MAXTILES ? tilesizy[pic] : 0; }

// The large font's tile of a character: letters either case, digits; -1 for anything else (a space included).
static int32_t largepic(char c)
{
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    // The letter base is added to the character code itself, while the digit base is the tile of
    // '0': '7' gives LARGE_DIGIT_PIC + 7.
    if (c >= 'A' && c <= 'Z') return c + LARGE_LETTER_BASE;
    if (c >= '0' && c <= '9') return LARGE_DIGIT_PIC + (c - '0');
    return -1;
}

#define SPACE_ADVANCE       4
#define LARGE_SPACE_ADVANCE 10

// Whole screen clip box of the immediate drawings.
static void drawchar(int32_t x, int32_t y, int32_t pic, int32_t shade, int32_t pal, int32_t orientation)
{
    // Positions are 16.16 fixed point and 65536 is a scale of one. The casts narrow the arguments,
    // so only the low eight orientation bits get through.
    rotatesprite(x << 16, y << 16, 65536, 0, (int16_t)pic, (int8_t)shade, (uint8_t)pal, (uint8_t)orientation, 0, 0,
                 xdim - 1, ydim - 1);
}

// A font of '!'..'~' at base + character: the text's width and tallest tile, or draws it when draw is set.
static int32_t fonttext(int32_t x, int32_t y, const char *s, int32_t base, int32_t shade, int32_t pal,
                        int32_t orientation, bool draw, int16_t *tallest)
{
    // Returns the x after the last character, which is the width when the caller starts at 0. With
    // tiles 5 and 6 wide, "A B" gives 5 + 4 + 6 = 15.
    const int32_t n = textlen(s);
    for (int32_t i = 0; i < n && inmenufont(s[i]); i++) {
        if (s[i] == ' ') {
            x += SPACE_ADVANCE;
            continue;
        }
        const int32_t pic = base + (uint8_t)s[i];
        if (draw) drawchar(x, y, pic, shade, pal, orientation);
        // The height is only ever raised, so the caller has to set it, normally to 0, before
        // measuring.
        if (tallest && tileheight(pic) > *tallest) *tallest = tileheight(pic);
        x += tilewidth(pic);
    }
    return x;
}

// The large font: characters it lacks are skipped without advancing.
static int32_t largetext(int32_t x, int32_t y, const char *s, bool draw, int16_t *tallest)
{
    const int32_t n = textlen(s);
    for (int32_t i = 0; i < n; i++) {
        if (s[i] == ' ') {
            x += LARGE_SPACE_ADVANCE;
            continue;
        }
        const int32_t pic = largepic(s[i]);
        // "A-B" therefore draws and measures exactly like "AB".
        if (pic < 0) continue;
        if (draw)
            drawchar(x, y, pic, MenuTextShade, 0, ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW | ROTATESPRITE_TOPLEFT);
        if (tallest && tileheight(pic) > *tallest) *tallest = tileheight(pic);
        // The one-pixel gap also follows the last character and counts in the width: tiles 10 and
        // 12 wide measure 11 + 13 = 24.
        x += tilewidth(pic) + 1;
    }
    return x;
}

// ---------------------------------------------------------------------------------------------------------------
// Menu strings

#define MENU_ORIENTATION (ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW)

// A leading '^' selects the large font and is not drawn itself. That font takes MenuTextShade and
// palette 0, so shade and pal have no effect on such a string.
void MNU_DrawString(int16_t x, int16_t y, const char *string, int16_t shade, int16_t pal)
{
    if (string && string[0] == '^') {
        largetext(x, y, string + 1, true, nullptr);
        return;
    }
    fonttext(x, y, string, MENU_FONT_BASE, shade, pal, MENU_ORIENTATION, true, nullptr);
}

// No '^' prefix is looked for here; the large font lacks that character and just skips it.
void MNU_DrawStringLarge(int16_t x, int16_t y, const char *string) { largetext(x, y, string, true, nullptr); }

void MNU_DrawSmallString(int16_t x, int16_t y, const char *string, int16_t shade, int16_t pal)
{
    fonttext(x, y, string, SMALL_FONT_BASE, shade, pal, MENU_ORIENTATION, true, nullptr);
}

// Makes the same '^' choice as MNU_DrawString, so that the measured width fits what is drawn. *w
// is set, but *h is only raised, so it must hold a starting value.
void MNU_MeasureString(const char *string, int16_t *w, int16_t *h)
{
    if (string && string[0] == '^') {
        MNU_MeasureStringLarge(string + 1, w, h);
        return;
    }
    *w = (int16_t)fonttext(0, 0, string, MENU_FONT_BASE, 0, 0, 0, false, h);
}

void MNU_MeasureStringLarge(const char *string, int16_t *w, int16_t *h)
{
    *w = (int16_t)largetext(0, 0, string, false, h);
}

void MNU_MeasureSmallString(const char *string, int16_t *w, int16_t *h)
{
    *w = (int16_t)fonttext(0, 0, string, SMALL_FONT_BASE, 0, 0, 0, false, h);
}

// ---------------------------------------------------------------------------------------------------------------
// Panel lists

static bool islocal(const PlayerRec *pp) { return pp && pp == &Player[myconnectindex]; }

// The player's panel sprites in priority order; an empty list when the record was never given one.
static PanelSpriteRec *listhead(PlayerRec *pp)
{
    PANEL_SPRITE_LIST *l = &pp->PanelSpriteList;
    // The list is circular and its own record is the end mark, so an empty list points at itself.
    // Null links would otherwise send the walk through a null pointer.
    if (!l->Next || !l->Prev) l->Next = l->Prev = l;
    // The cast relies on the list's links lying where a panel sprite has its own. Only the links
    // may be used through the result.
    return reinterpret_cast<PanelSpriteRec *>(l);
}

// Visits the sprites of the list, the next one taken before the visit so that it may remove the sprite it is
// given; stops at the first sprite above maxpri.
template <typename Visit> static void walklist(PlayerRec *pp, int32_t maxpri, Visit visit)
{
    PanelSpriteRec *head = listhead(pp);
    // The test against the head comes first because the head is a bare list record with no
    // priority to read. Stopping at maxpri relies on ascending order, and INT32_MAX visits the
    // whole list. A visit may remove its own sprite but not the following one, which is already
    // held in next.
    for (PanelSpriteRec *psp = head->NextSprite, *next; psp != head && psp->Priority <= maxpri; psp = next) {
        next = psp->NextSprite;
        visit(psp);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Info lines

// The per-tick callback of a timed line's characters.
void StringTimer(PanelSpriteRec *psp)
{
    // Takes 3 counts per call, so a line of 3 seconds (360 counts) goes on its 120th call.
    psp->LifeLeft = (int16_t)(psp->LifeLeft - 3);
    if (psp->LifeLeft < 1) {
        // The owner is read from the sprite, so this has to come before the kill.
        SetRedrawScreen(psp->Owner);
        pKillSprite(psp);
    }
}

// Replaces the line at y for the local player; for other players it does nothing. A null or empty
// string just clears the old line.
void PutStringTimer(PlayerRec *pp, int16_t x, int16_t y, const char *string, int16_t seconds)
{
    if (!islocal(pp)) return;
    KillString(pp, y);

    // Life in clock counts; a time too long for the counter is the longest it holds.
    int32_t life = 0;
    // 999 means no time limit: the characters get no callback and stay until something clears
    // them.
    if (seconds != 999) {
        life = (int32_t)seconds * 120;
        // LifeLeft is 16 bits wide. 273 seconds give 32760 and fit; 274 give 32880 and are cut to
        // 32767.
        if (life > 32767) life = 32767;
    }

    int32_t cx = x;
    const int32_t n = textlen(string);
    for (int32_t i = 0; i < n && inmenufont(string[i]); i++) {
        if (string[i] == ' ') {
            cx += SPACE_ADVANCE;
            continue;
        }
        const int32_t pic = MENU_FONT_BASE + (uint8_t)string[i];
        // A character of the old line at the same place is taken over, its removal called off.
        PanelSpriteRec *psp = pSpawnFullViewSprite(pp, (int16_t)pic, PRI_TEXT, (int16_t)cx, y);
        // The spawn may hand back a character of the old line, so every field is set again, even
        // those that are 0.
        psp->Tag = ID_TEXT;
        psp->TickFunc = seconds == 999 ? nullptr : StringTimer;
        psp->LifeLeft = (int16_t)life;
        psp->Shade = 0;
        psp->Palette = 0;
        cx += tilewidth(pic);
    }
}

static void centredline(PlayerRec *pp, int16_t y, const char *string)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString(string, &w, &h);
    // A width of 100 starts at x 110. The duration is GlobInfoStringTime, in seconds.
    PutStringTimer(pp, (int16_t)((320 - w) / 2), y, string, GlobInfoStringTime);
}

// Shows the line at y 40 and also writes it to the console. The console copy is made even while
// menus are open; with messages turned off, neither happens.
void PutStringInfo(PlayerRec *pp, const char *string)
{
    if (!islocal(pp) || !gs.Messages) return;
    char line[MAX_TEXT_LINE + 1];
    std::snprintf(line, sizeof(line), "%.*s", (int)textlen(string), string ? string : "");
    // The text goes in as an argument, not as the format, so a '%' in it is printed as it stands.
    CON_ConMessage("%s", line);
    // Behind open menus (the title demo picks things up too) the line would draw through the menu's text.
    if (!UsingMenus) centredline(pp, 40, line);
}

// Unlike PutStringInfo, this ignores the message setting and open menus and writes nothing to the
// console. It shares y 40, so each replaces the other's line.
void PutStringInfoLine(PlayerRec *pp, const char *string)
{
    if (islocal(pp)) centredline(pp, 40, string);
}

// Its y of 50 lets this line stand below the one at 40 without replacing it.
void PutStringInfoLine2(PlayerRec *pp, const char *string)
{
    if (islocal(pp)) centredline(pp, 50, string);
}

void PutStringPlayerInfo(PlayerRec *pp, const char *string)
{
    if (islocal(pp) && gs.Messages && !UsingMenus) centredline(pp, 160, string);
}

// Matches only tag ID_TEXT at priority PRI_TEXT and exactly this y, so lines at other heights
// stay.
void KillString(PlayerRec *pp, int16_t y) { pClearTextLineID(pp, ID_TEXT, y, PRI_TEXT); }

void pClearTextLine(PlayerRec *pp, int16_t y)
{
    if (!islocal(pp)) return;
    SetRedrawScreen(pp);
    KillString(pp, y);
}

// Clears the two info lines at 40 and 50 with the killing variant, which removes the characters
// during the call instead of marking them.
void pMenuClearTextLine(PlayerRec *pp)
{
    pMenuClearTextLineID(pp, ID_TEXT, 40, PRI_TEXT);
    pMenuClearTextLineID(pp, ID_TEXT, 50, PRI_TEXT);
}

// Marks the matching characters with pSetSuicide instead of killing them, which is what lets
// PutStringTimer take over one at the same place. The walk ends after priority pri, and lower
// priorities are passed over by the equality test.
void pClearTextLineID(PlayerRec *pp, int16_t id, int16_t y, int16_t pri)
{
    if (!islocal(pp)) return;
    walklist(pp, pri, [&](PanelSpriteRec *psp) {
        if (psp->Tag == id && PanelY(psp) == y && psp->Priority == pri) {
            SetRedrawScreen(psp->Owner);
            pSetSuicide(psp);
        }
    });
}

void pMenuClearTextLineID(PlayerRec *pp, int16_t id, int16_t y, int16_t pri)
{
    if (!islocal(pp)) return;
    walklist(pp, pri, [&](PanelSpriteRec *psp) {
        if (psp->Tag == id && PanelY(psp) == y && psp->Priority == pri) {
            SetRedrawScreen(psp->Owner);
            // Removing the sprite in mid-walk works because walklist has already fetched its
            // successor.
            pKillSprite(psp);
        }
    });
}

// Position alone decides: sprites of any tag and any priority at exactly x, y are marked.
void pClearSpriteXY(PlayerRec *pp, int16_t x, int16_t y)
{
    if (!islocal(pp)) return;
    walklist(pp, INT32_MAX, [&](PanelSpriteRec *psp) {
        if (PanelX(psp) == x && PanelY(psp) == y) {
            SetRedrawScreen(psp->Owner);
            pSetSuicide(psp);
        }
    });
}

// Takes the tag at any place and priority, so it can clear a whole string whose characters share
// one tag.
void pClearSpriteID(PlayerRec *pp, int16_t id)
{
    if (!islocal(pp)) return;
    walklist(pp, INT32_MAX, [&](PanelSpriteRec *psp) {
        if (psp->Tag == id) {
            SetRedrawScreen(psp->Owner);
            pSetSuicide(psp);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Status-bar painters

#define MINIBAR_ORIENTATION (ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW | ROTATESPRITE_TOPLEFT)

// At least three digits; a minus sign is not a digit of the font and is passed over.
static void digits(int16_t number, char (&buf)[8]) { std::snprintf(buf, sizeof(buf), "%03d", (int)number); }

void DisplayMiniBarNumber(PlayerRec *pp, int16_t xs, int16_t ys, int16_t number)
{
    (void)pp;
    char buf[8];
    // 7 becomes "007" and -5 becomes "-05", which is drawn as "05". Even -32768 fits the eight
    // bytes with its terminator.
    digits(number, buf);
    int32_t x = xs;
    for (const char *c = buf; *c; c++) {
        if (*c < '0' || *c > '9') continue;
        const int32_t pic = DIGIT_FONT_BASE + *c;
        drawchar(x, ys, pic, 0, 0, MINIBAR_ORIENTATION);
        x += tilewidth(pic) + 1;
    }
}

void DisplayMiniBarSmString(PlayerRec *pp, int16_t xs, int16_t ys, int16_t pal, const char *buffer)
{
    (void)pp;
    int32_t x = xs;
    const int32_t n = textlen(buffer);
    // Every character, a space included, advances 4 whatever its tile's width: in "AB C" the
    // letters stand at offsets 0, 4 and 12.
    for (int32_t i = 0; i < n && inmenufont(buffer[i]); i++, x += SPACE_ADVANCE)
        if (buffer[i] != ' ') drawchar(x, ys, SMALL_FONT_BASE + (uint8_t)buffer[i], 0, pal, MINIBAR_ORIENTATION);
}

// Lays out digits like DisplayMiniBarNumber, but spawns them as panel sprites on pp's list, so
// they remain after the call.
void DisplayPanelNumber(PlayerRec *pp, int16_t xs, int16_t ys, int16_t number)
{
    char buf[8];
    digits(number, buf);
    int32_t x = xs;
    for (const char *c = buf; *c; c++) {
        if (*c < '0' || *c > '9') continue;
        const int32_t pic = DIGIT_FONT_BASE + *c;
        pSpawnFullScreenSprite(pp, (int16_t)pic, PRI_TEXT, (int16_t)x, ys);
        x += tilewidth(pic) + 1;
    }
}

void DisplaySmString(PlayerRec *pp, int16_t xs, int16_t ys, int16_t pal, const char *buffer)
{
    int32_t x = xs;
    const int32_t n = textlen(buffer);
    for (int32_t i = 0; i < n && inmenufont(buffer[i]); i++, x += SPACE_ADVANCE) {
        // The loop header still advances x, so a space leaves its gap.
        if (buffer[i] == ' ') continue;
        PanelSpriteRec *psp =
            pSpawnFullScreenSprite(pp, (int16_t)(SMALL_FONT_BASE + (uint8_t)buffer[i]), PRI_TEXT, (int16_t)x, ys);
        psp->Palette = pal;
    }
}

// The summary font holds '/', the digits and ':'; other characters (letters of another font range) are passed
// over without a picture.
void DisplaySummaryString(PlayerRec *pp, int16_t xs, int16_t ys, int16_t color, int16_t shade, const char *buffer)
{
    // Each colour has 12 tiles, from '/' at base - 1 to ':' at base + 10. A colour outside 0..2
    // falls back to 0.
    const int32_t base = SUMMARY_FONT_BASE + 12 * (color >= 0 && color <= 2 ? color : 0);
    int32_t x = xs;
    const int32_t n = textlen(buffer);
    for (int32_t i = 0; i < n; i++) {
        char c = buffer[i];
        if (c == '\\') c = '/';
        if (c == ' ') {
            x += SPACE_ADVANCE;
            continue;
        }
        // '/', the digits and ':' are consecutive character codes, so one range test covers them.
        // With colour 1, '5' becomes SUMMARY_FONT_BASE + 12 + 5.
        if (c < '/' || c > ':') continue;
        const int32_t pic = c + base - '0';
        PanelSpriteRec *psp = pSpawnFullScreenSprite(pp, (int16_t)pic, PRI_TEXT, (int16_t)x, ys);
        psp->Shade = shade;
        x += tilewidth(pic) + 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Frag bar: one cell of names and one of kill counts for each player, four to a row, on the local screen

#define FRAG_BAR_PIC    2920
#define FRAG_NAME_PIC   2375
#define FRAG_NUMBER_PIC 2376
#define PRI_FRAG_BACK   129

// Columns are 78 apart, and each kill count starts 62 to the right of its name. The two tables
// must be changed together.
static const int16_t FragNameX[4] = {7, 85, 163, 241};
static const int16_t FragNumberX[4] = {69, 147, 225, 303};

static int32_t playerindex(const PlayerRec *pp)
{
    const int32_t p = (int32_t)(pp - Player);
    // A record outside the Player array counts as player 0, which keeps the column and row lookups
    // in range.
    return p >= 0 && p < PLAYER_RECORDS ? p : 0;
}

// The first row lies at y 2 and each further row is the bar's height less 2 below it. For player 5
// (second row) y equals the bar's height.
static int16_t fragrowy(int32_t p) { return (int16_t)((tileheight(FRAG_BAR_PIC) - 2) * (p / 4) + 2); }

void DisplayFragNames(PlayerRec *pp)
{
    const int32_t p = playerindex(pp);
    const int16_t x = FragNameX[p & 3], y = fragrowy(p);
    // The cell goes on the local player's list, whoever pp is, because the bar shows all players
    // on this screen.
    pSpawnFullScreenSprite(&Player[myconnectindex], FRAG_NAME_PIC, PRI_FRAG_BACK, (int16_t)(x - 1), y);
    char name[sizeof(pp->PlayerName) + 1];
    std::memcpy(name, pp->PlayerName, sizeof(pp->PlayerName));
    // The extra byte ends a name that fills the whole field without a terminator.
    name[sizeof(pp->PlayerName)] = 0;
    DisplayFragString(pp, x, y, name);
}

void DisplayFragNumbers(PlayerRec *pp)
{
    const int32_t p = playerindex(pp);
    const int16_t x = FragNumberX[p & 3], y = fragrowy(p);
    pSpawnFullScreenSprite(&Player[myconnectindex], FRAG_NUMBER_PIC, PRI_FRAG_BACK, (int16_t)(x - 1), y);
    char buf[8];
    digits(pp->Kills, buf);
    DisplayFragString(pp, x, y, buf);
}

void DisplayFragString(PlayerRec *pp, int16_t xs, int16_t ys, const char *buffer)
{
    const int32_t p = playerindex(pp);
    const int32_t body = pp->PlayerSprite;
    // A player without a valid sprite gets palette 0, and the sprite array is not indexed.
    const uint8_t pal = body >= 0 && body < MAXSPRITES ? sprite[body].pal : 0;
    int32_t x = xs;
    const int32_t n = textlen(buffer);
    for (int32_t i = 0; i < n && inmenufont(buffer[i]); i++, x += SPACE_ADVANCE) {
        if (buffer[i] == ' ') continue;
        PanelSpriteRec *psp = pSpawnFullScreenSprite(
            &Player[myconnectindex], (int16_t)(SMALL_FONT_BASE + (uint8_t)buffer[i]), PRI_TEXT, (int16_t)x, ys);
        // The tag tells the columns apart, not the players: players 2 and 6 share one. Column 0
        // carries plain ID_TEXT, so clearing that tag takes its characters too.
        psp->Tag = (int16_t)(ID_TEXT + (p & 3));
        psp->Palette = pal;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Quote queues

// Copies at most MAX_TEXT_LINE characters and always ends the line.
static void copyline(char (&to)[MAX_TEXT_LINE + 1], const char *from)
{
    const int32_t n = textlen(from);
    // The length is 0 for a null text, so the copy is skipped and the line is simply emptied.
    if (n) std::memcpy(to, from, (size_t)n);
    to[n] = 0;
}

void adduserquote(const char *daquote)
{
    SetRedrawScreen(&Player[myconnectindex]);
    // Runs from the oldest slot down, so each line is copied before it is overwritten; the last
    // slot's old text drops out.
    for (int32_t i = MAXUSERQUOTES - 1; i > 0; i--) {
        std::memcpy(user_quote[i], user_quote[i - 1], sizeof(user_quote[i]));
        user_quote_time[i] = user_quote_time[i - 1];
    }
    // A null or empty quote still takes a slot for its full time and shows as a blank line.
    copyline(user_quote[0], daquote);
    user_quote_time[0] = 180;
}

void addconquote(const char *daquote)
{
    for (int32_t i = MAXCONQUOTES - 1; i > 0; i--) std::memcpy(con_quote[i], con_quote[i - 1], sizeof(con_quote[i]));
    copyline(con_quote[0], daquote);
}

#define MINI_FONT_FIRST 33
#define MINI_FONT_LAST  126

// Draws in the small font with fixed shade and palette (s has no effect) and returns the x after
// the text. An x of exactly 160 asks for centring; other values are the left edge.
int32_t minigametext(int32_t x, int32_t y, const char *t, int32_t s, int32_t dabits)
{
    (void)s;
    const int32_t n = textlen(t);
    if (x == 160) {
        int32_t width = 0;
        // This pass has to stop at the same characters as the drawing loop below, or the text
        // would sit off centre.
        for (int32_t i = 0; i < n; i++) {
            const uint8_t c = (uint8_t)t[i];
            if (c == ' ') width += SPACE_ADVANCE;
            else if (c < MINI_FONT_FIRST || c > MINI_FONT_LAST) break;
            else width += tilewidth(SMALL_FONT_BASE + c);
        }
        // A width of 50 starts at x 135.
        x = 160 - width / 2;
    }
    for (int32_t i = 0; i < n; i++) {
        const uint8_t c = (uint8_t)t[i];
        if (c == ' ') {
            x += SPACE_ADVANCE;
            continue;
        }
        if (c < MINI_FONT_FIRST || c > MINI_FONT_LAST) return x;
        drawchar(x, y, SMALL_FONT_BASE + c, -128, 17, dabits & 255);
        x += tilewidth(SMALL_FONT_BASE + c);
    }
    return x;
}

#define QUOTE_BOTTOM        142
#define QUOTE_BOTTOM_TYPING 136
#define CON_BOTTOM          99
#define CON_BOTTOM_TYPING   93

void operatefta(void)
{
    if (quotebot > QUOTE_BOTTOM) quotebot = QUOTE_BOTTOM;
    if (quotebotgoal > QUOTE_BOTTOM) quotebotgoal = QUOTE_BOTTOM;
    quotebotgoal = MessageInputMode ? QUOTE_BOTTOM_TYPING : QUOTE_BOTTOM;

    int32_t y = quotebot;
    // The newest line is at the bottom and older ones go up by 6: from 142 they stand at 142, 136,
    // 130 and so on.
    for (int32_t i = 0; i < MAXUSERQUOTES && user_quote_time[i] >= 1; i++, y -= 6) {
        // With BorderNum below 4, times 4 and 3 are drawn translucent, and 2 and 1 translucent
        // with the reversed blend as well. From 5 up the line is solid.
        int32_t orientation = ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW;
        // Fading out over the last ticks, when the view is not framed by the status bar.
        if (gs.BorderNum < 4 && user_quote_time[i] < 5)
            orientation = user_quote_time[i] > 2
                              ? ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW | ROTATESPRITE_TRANS
                              : ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW | ROTATESPRITE_TRANS | ROTATESPRITE_TRANSREV;
        minigametext(160, y, user_quote[i], 0, orientation);
    }
}

void operateconfta(void)
{
    if (!ConPanel) return;
    // The background has to be drawn before the lines, or it would cover them.
    rotatesprite(0, 0, 65536, 0, CONSOLE_BACK_PIC, 0, 0,
                 ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW | ROTATESPRITE_TOPLEFT | ROTATESPRITE_OPAQUE, 0, 0, xdim - 1,
                 ydim - 1);
    if (conbot > CON_BOTTOM) conbot = CON_BOTTOM;
    if (conbotgoal > CON_BOTTOM) conbotgoal = CON_BOTTOM;
    conbotgoal = ConInputMode ? CON_BOTTOM_TYPING : CON_BOTTOM;

    int32_t y = conbot;
    // Console lines have no time: every slot is painted on each call, and an empty one draws
    // nothing but keeps its 6 pixels.
    for (int32_t i = 0; i < MAXCONQUOTES; i++, y -= 6) MNU_DrawSmallString(27, (int16_t)y, con_quote[i], 0, 17);
}
