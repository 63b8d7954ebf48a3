// The drop-down console: scroll-back, edit line, history, completion, queued commands and the command registry.
#include "osd.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>

#include "baselayer.h"
#include "compat.h"
#include "engine.h"
#include "engine2d.h"

// ---------------------------------------------------------------------------------------------------------------
// Scan codes the console reacts to (the engine's set-1 codes, extended keys with 0x80 added)

enum {
    sc_Escape = 0x01,
    sc_Tab = 0x0f,
    sc_LeftControl = 0x1d,
    sc_LeftShift = 0x2a,
    sc_RightShift = 0x36,
    sc_CapsLock = 0x3a,
    sc_NumLock = 0x45,
    sc_Grave = 0x29,
    sc_RightControl = 0x9d,
    sc_Home = 0xc7,
    sc_UpArrow = 0xc8,
    sc_PgUp = 0xc9,
    sc_LeftArrow = 0xcb,
    sc_RightArrow = 0xcd,
    sc_End = 0xcf,
    sc_DownArrow = 0xd0,
    sc_PgDn = 0xd1,
    sc_Insert = 0xd2,
    sc_Delete = 0xd3,
};

// ---------------------------------------------------------------------------------------------------------------
// Services of other modules the console calls

// The engine's screen text draws the default console.
static void osd_printext256(int32_t x, int32_t y, int16_t col, int16_t backcol, const char *text, char fontsize)
{
    printext256(x, y, col, backcol, text, fontsize);
}

// ---------------------------------------------------------------------------------------------------------------
// State

#define TEXTSIZE 16384
#define EDITSIZE 512   // edit line and history lines: 511 characters and the terminator
#define HISTORYSIZE 16
#define EXECSIZE 16
#define MAXPARMS 512

// Row r starts at r * osdcols and has no terminator, so a reader must go by osdcols and not by
// strlen.
static char osdtext[TEXTSIZE];        // scroll-back rows of osdcols; row 0 is the line being written
// May equal osdcols: the row is then full and breaks only when the next character comes, so text
// that exactly fills a row and ends in a newline leaves no blank row behind it.
static int32_t osdpos = 0;            // column in row 0
static int32_t osdlines = 1;          // rows holding text
static int32_t osdrows = 20;          // visible text rows
static int32_t osdmaxrows = 20;
static int32_t osdcols = 60;
// Whole rows that fit the buffer: 16384 / 60 = 273, with 4 bytes left over.
static int32_t osdmaxlines = TEXTSIZE / 60;
// Stays between 0 and osdlines - 1, so OSD_Draw has at least one row to show.
static int32_t osdhead = 0;           // scroll offset; 0 shows the newest rows
// The key left of 1, where players look for a console; Num Lock is a lock key on PC keyboards.
static int32_t osdkey = sc_Grave;
static int32_t osdvisible = 0;
static int32_t osdinited = 0;

static char osdeditbuf[EDITSIZE];
static char osdedittmp[EDITSIZE];     // the word being completed
static int32_t osdeditlen = 0, osdeditcursor = 0;
static int32_t osdeditwinstart = 0, osdeditwinend = 60 - 4;
static int32_t osdovertype = 0;
static int32_t osdeditshift = 0, osdeditcontrol = 0, osdeditcaps = 0;
static int32_t keytime = 0;

static char osdhistorybuf[HISTORYSIZE][EDITSIZE]; // slot 0 the newest
static int32_t osdhistorysize = 0;
// -1 means no line is recalled; otherwise an index below osdhistorysize.
static int32_t osdhistorypos = -1;

// Entered lines waiting for OSD_DispatchQueued, oldest first. Kept apart from the history so that a
// line refused by a full queue never pushes out one that was accepted.
static char osdexecbuf[EXECSIZE][EDITSIZE];
static int32_t osdexeccount = 0;

static int32_t promptshade = 0, promptpal = 0;
static int32_t editshade = 0, editpal = 0;
static int32_t textshade = 0, textpal = 0;
static int32_t white = -1;            // palette index the default drawing uses; -1: to be found

static FILE *osdlog = nullptr;

static osdsymbolrec *symbols = nullptr;
// The symbol the last Tab put in, or null when the next Tab starts a new completion. It points
// into the symbols list.
static osdsymbolrec *lastmatch = nullptr;

// ---------------------------------------------------------------------------------------------------------------
// Default callbacks: the engine's 8x8 text

// The text colour, and the darkest entry behind the text so it stays readable over bright walls.
static int32_t black = 0;

static void findwhite(void)
{
    const uint8_t *pal = palette;
    int32_t best = -1, darkest = 1 << 30;
    // Strict comparisons keep the lowest index among equal sums, and the starting values let entry
    // 0 win both. The result holds until OSD_ResizeDisplay sets white back to -1.
    for (int32_t i = 0; i < 256; i++) {
        int32_t sum = pal[i * 3] + pal[i * 3 + 1] + pal[i * 3 + 2];
        if (sum > best) {
            best = sum;
            white = i;
        }
        if (sum < darkest) {
            darkest = sum;
            black = i;
        }
    }
}

static void defaultdrawchar(int32_t x, int32_t y, char ch, int32_t, int32_t)
{
    char st[2] = {ch, 0};
    // Cells are 8 pixels wide and high after a 4-pixel margin: column 2, row 20 lands at 20, 164.
    // The shade and palette parameters are ignored here.
    osd_printext256(4 + (x << 3), 4 + (y << 3), (int16_t)white, (int16_t)black, st, 0);
}

static void defaultdrawstr(int32_t x, int32_t y, const char *text, int32_t len, int32_t, int32_t)
{
    char st[1024];
    if (len > 1023) len = 1023;
    if (len < 0) len = 0;
    std::memcpy(st, text, (size_t)len);
    st[len] = 0;
    osd_printext256(4 + (x << 3), 4 + (y << 3), (int16_t)white, (int16_t)black, st, 0);
}

static void defaultdrawcursor(int32_t x, int32_t y, int32_t overtype, int32_t)
{
    char st[2] = {(char)(overtype ? '#' : '_'), 0};
    osd_printext256(4 + (x << 3), 6 + (y << 3), (int16_t)white, -1, st, 0);
}

// The column given up makes room for the 4-pixel margin: 320 pixels give 39 columns, ending at 4 +
// 39 * 8 = 316.
static int32_t defaultcolumns(int32_t width) { return width / 8 - 1; }
static int32_t defaultrows(int32_t height) { return height / 8; }
static void defaultclearbg(int32_t, int32_t) {}
static int32_t defaulttime(void) { return 0; }
static void defaultshown(int32_t) {}

// These pointers are never null, since OSD_SetFunctions puts the default in place of a null
// argument; that is why they are called without a check.
static osddrawcharfn drawosdchar = defaultdrawchar;
static osddrawstrfn drawosdstr = defaultdrawstr;
static osddrawcursorfn drawosdcursor = defaultdrawcursor;
static osdcolumnsfn getcolumnwidth = defaultcolumns;
static osdrowsfn getrowheight = defaultrows;
static osdclearbgfn clearbackground = defaultclearbg;
static osdtimefn gettime = defaulttime;
static osdshownfn onshowosd = defaultshown;

// ---------------------------------------------------------------------------------------------------------------
// Set-up

// The edit line's visible width; a very narrow screen still keeps one column.
static int32_t editwidth(void) { return osdcols > 5 ? osdcols - 4 : 1; }

static int osdfunc_listsymbols(const osdparmrec *);
static int osdfunc_help(const osdparmrec *);
static int osdfunc_setrows(const osdparmrec *);

void OSD_Init(void)
{
    static int atexitset = 0;

    if (osdinited) return;
    std::memset(osdtext, ' ', sizeof(osdtext));
    osdpos = 0;
    osdhead = 0;
    osdlines = 1;
    // Set before the registrations below: OSD_RegisterFunction calls OSD_Init while this is 0, and
    // the two would recurse without end.
    osdinited = 1;

    OSD_RegisterFunction("listsymbols", "listsymbols: lists all the recognized symbols", osdfunc_listsymbols);
    OSD_RegisterFunction("help", "help: displays help on the named symbol", osdfunc_help);
    OSD_RegisterFunction("osdrows", "osdrows: sets the number of visible lines of the OSD", osdfunc_setrows);

    // The flag outlives OSD_Cleanup, so a console started again does not add a second exit
    // handler.
    if (!atexitset) {
        std::atexit(OSD_Cleanup);
        atexitset = 1;
    }
}

void OSD_Cleanup(void)
{
    // Frees the records but not the names and help texts they point to, which remain the business
    // of whoever registered them.
    while (symbols) {
        osdsymbolrec *next = symbols->next;
        delete symbols;
        symbols = next;
    }
    // It may point to a record just freed, and complete would follow its next.
    lastmatch = nullptr;
    osdinited = 0;

    // A console started again begins with an empty edit line, history and queue.
    osdeditbuf[0] = 0;
    osdeditlen = osdeditcursor = 0;
    osdeditwinstart = 0;
    osdeditwinend = editwidth();
    osdovertype = osdeditshift = osdeditcontrol = osdeditcaps = 0;
    osdhistorysize = 0;
    osdhistorypos = -1;
    osdexeccount = 0;
    osdvisible = 0;
}

void OSD_SetFunctions(osddrawcharfn drawchar, osddrawstrfn drawstr, osddrawcursorfn drawcursor,
                      osdcolumnsfn columns, osdrowsfn rows, osdclearbgfn clearbg, osdtimefn gettimefn,
                      osdshownfn shown)
{
    drawosdchar = drawchar ? drawchar : defaultdrawchar;
    drawosdstr = drawstr ? drawstr : defaultdrawstr;
    drawosdcursor = drawcursor ? drawcursor : defaultdrawcursor;
    getcolumnwidth = columns ? columns : defaultcolumns;
    getrowheight = rows ? rows : defaultrows;
    clearbackground = clearbg ? clearbg : defaultclearbg;
    gettime = gettimefn ? gettimefn : defaulttime;
    onshowosd = shown ? shown : defaultshown;
}

void OSD_SetParameters(int32_t pshade, int32_t ppal, int32_t eshade, int32_t epal, int32_t tshade, int32_t tpal)
{
    promptshade = pshade;
    promptpal = ppal;
    editshade = eshade;
    editpal = epal;
    textshade = tshade;
    textpal = tpal;
}

void OSD_CaptureKey(int32_t scancode) { osdkey = scancode; }

// ---------------------------------------------------------------------------------------------------------------
// Log file

void OSD_SetLogFile(const char *name)
{
    // The old log is closed first, so a null name simply stops logging. A failed open leaves no
    // log either, and its message goes to the scroll-back alone.
    if (osdlog) {
        std::fclose(osdlog);
        osdlog = nullptr;
    }
    if (!name) return;
    // Appended to, so that the log of an earlier run survives a crash of this one.
    FILE *fp = std::fopen(name, "a");
    if (!fp) {
        OSD_Printf("Console log: could not open \"%s\"; going on without a log\n", name);
        return;
    }
    std::setvbuf(fp, nullptr, _IONBF, 0);
    osdlog = fp;
}

// A log that stops taking writes (full disk, removed medium) is closed; the console goes on.
static void writelog(const char *text, size_t len)
{
    if (!osdlog || !len) return;
    if (std::fwrite(text, 1, len, osdlog) != len || std::ferror(osdlog)) {
        // Closed and cleared before the message, because OSD_Printf comes back through puttext to
        // writelog, which must then find no log.
        std::fclose(osdlog);
        osdlog = nullptr;
        OSD_Printf("Console log: writing failed; the log is closed\n");
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Printing into the scroll-back

static void linefeed(void)
{
    // Shifts the rows one place older and drops the last; the regions overlap, hence memmove. The
    // caller sets osdpos. osdhead is left alone, so a scrolled-back view moves on with new text.
    std::memmove(osdtext + osdcols, osdtext, (size_t)osdcols * (size_t)(osdmaxlines - 1));
    std::memset(osdtext, ' ', (size_t)osdcols);
    if (osdlines < osdmaxlines) osdlines++;
}

static void puttext(const char *text, size_t len)
{
    for (size_t i = 0; i < len; i++) {
        char ch = text[i];
        if (ch == '\r') {
            // A row filled exactly has already ended: the return starts the next row instead of
            // overwriting the full one.
            if (osdpos >= osdcols) linefeed();
            osdpos = 0;
        } else if (ch == '\n') {
            osdpos = 0;
            linefeed();
        } else {
            if (osdpos >= osdcols) {
                // The row is full: the word running over its end moves to the next row whole, unless it is the
                // row's only word; a space at the break is dropped.
                int32_t sp = osdcols - 1;
                while (sp > 0 && osdtext[sp] != ' ') sp--;
                // With only blanks before the break there is no earlier word to part from: moving
                // the word would leave an empty row, so it is split at the row's end. The same
                // holds when the search stops at column 0 without finding a space.
                bool wordsbefore = false;
                for (int32_t k = 0; k < sp; k++) wordsbefore |= osdtext[k] != ' ';
                std::string carry;
                // With 10 columns, a row "go to home" and then "s": the space is at column 5, the
                // carry is the 4 letters of "home", and "s" goes to column 4 of the new row,
                // giving "homes".
                if (ch != ' ' && wordsbefore) {
                    carry.assign(osdtext + sp + 1, (size_t)(osdcols - 1 - sp));
                    std::memset(osdtext + sp + 1, ' ', carry.size());
                }
                linefeed();
                std::memcpy(osdtext, carry.data(), carry.size());
                osdpos = (int32_t)carry.size();
                if (ch == ' ') continue;
            }
            osdtext[osdpos++] = ch;
        }
    }
    // The log gets the text as it was passed, without the row breaks made above. Coming last, this
    // also lets a failure message from writelog land after the text.
    writelog(text, len);
}

void OSD_Printf(const char *fmt, ...)
{
    char buf[1024];
    va_list va;

    if (!osdinited) OSD_Init();

    va_start(va, fmt);
    int n = std::vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    if (n < 0) return;
    // vsnprintf returns the length the text would have had, so the stored length is measured
    // instead; output past 1023 characters is cut.
    puttext(buf, std::strlen(buf));
}

void OSD_Puts(const char *text)
{
    if (!text) return;
    if (!osdinited) OSD_Init();
    puttext(text, std::strlen(text));
}

// ---------------------------------------------------------------------------------------------------------------
// Geometry

void OSD_ResizeDisplay(int32_t width, int32_t height)
{
    // A screen too small (or too large) for the column callback must not leave zero columns to divide by.
    int32_t newcols = getcolumnwidth(width);
    if (newcols < 1) newcols = 1;
    if (newcols > TEXTSIZE) newcols = TEXTSIZE;
    int32_t newmaxlines = TEXTSIZE / newcols;

    // A new width moves the row starts (row 2 goes from 120 to 160 when 60 columns become 80), so
    // the rows are rebuilt in a second buffer. They are cut or padded, not wrapped again.
    static char newtext[TEXTSIZE];
    std::memset(newtext, ' ', sizeof(newtext));
    int32_t copylines = osdmaxlines < newmaxlines ? osdmaxlines : newmaxlines;
    int32_t copycols = osdcols < newcols ? osdcols : newcols;
    for (int32_t r = 0; r < copylines; r++)
        std::memcpy(newtext + r * newcols, osdtext + r * osdcols, (size_t)copycols);
    std::memcpy(osdtext, newtext, sizeof(osdtext));

    osdcols = newcols;
    osdmaxlines = newmaxlines;
    if (osdlines > osdmaxlines) osdlines = osdmaxlines;

    // OSD_Draw needs one row under the text for the edit line, and one more stays free: 200 pixels
    // give 25 rows by default, so 23 at most.
    osdmaxrows = getrowheight(height) - 2;
    if (osdmaxrows < 1) osdmaxrows = 1;
    if (osdrows > osdmaxrows) osdrows = osdmaxrows;

    osdpos = 0;
    osdhead = 0;
    osdeditwinstart = 0;
    osdeditwinend = editwidth();
    // Keep the cursor inside the new window: it is drawn at its column without clipping.
    if (osdeditcursor > osdeditwinend) {
        osdeditwinend = osdeditcursor;
        osdeditwinstart = osdeditwinend - editwidth();
    }
    white = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Showing, hiding and drawing

void OSD_ShowDisplay(int32_t shown)
{
    osdvisible = shown ? 1 : 0;
    // Releases that come while the console is hidden do not reach these flags, so a modifier held
    // at closing would otherwise still be set at the next opening.
    osdeditshift = 0;
    osdeditcontrol = 0;
    grabmouse((uint8_t)(osdvisible ? 0 : 1));
    onshowosd(osdvisible);
    // Once shown, OSD_HandleKey returns 0 for key releases, so buttons held at this moment are let
    // go here.
    if (osdvisible) releaseallbuttons();
}

void OSD_Draw(void)
{
    if (!osdvisible || !osdinited) return;

    if (white < 0) findwhite();

    begindrawing();

    clearbackground(osdcols, osdrows + 1);

    // osdhead skips the newest rows, and drawing goes upward from just above the edit line: with
    // 20 visible rows, 5 lines and osdhead 2, text rows 2, 3, 4 go to screen rows 19, 18, 17.
    int32_t n = osdlines - osdhead;
    if (n > osdrows) n = osdrows;
    for (int32_t i = 0; i < n; i++)
        drawosdstr(0, osdrows - 1 - i, osdtext + (osdhead + i) * osdcols, osdcols, textshade, textpal);

    // The edit row has fixed columns: 0 for Caps Lock, 1 for Shift, 2 for the prompt, text from 3.
    // With one more for a cursor after the text, these are the 4 taken off in editwidth.
    drawosdchar(2, osdrows, '>', promptshade, promptpal);
    if (osdeditcaps) drawosdchar(0, osdrows, 'C', promptshade, promptpal);
    if (osdeditshift) drawosdchar(1, osdrows, 'H', promptshade, promptpal);

    int32_t len = osdeditlen - osdeditwinstart;
    if (len > editwidth()) len = editwidth();
    if (len > 0) drawosdstr(3, osdrows, osdeditbuf + osdeditwinstart, len, editshade, editpal);

    drawosdcursor(3 + osdeditcursor - osdeditwinstart, osdrows, osdovertype, keytime);

    enddrawing();
}

// ---------------------------------------------------------------------------------------------------------------
// Key editing

// Moves the window just enough to hold the cursor.
static void followcursor(void)
{
    // The cursor may stand at osdeditwinend itself: with a width of 56, cursor 56 leaves the
    // window 0 to 56 alone and cursor 57 moves it to 1 to 57.
    if (osdeditcursor < osdeditwinstart) {
        osdeditwinstart = osdeditcursor;
        osdeditwinend = osdeditwinstart + editwidth();
    } else if (osdeditcursor > osdeditwinend) {
        osdeditwinend = osdeditcursor;
        osdeditwinstart = osdeditwinend - editwidth();
    }
}

// Cursor to the end of the line, the window ending there (or starting at 0 for a short line).
static void cursortoend(void)
{
    osdeditcursor = osdeditlen;
    osdeditwinend = osdeditlen;
    // With a width of 56, a line of 70 gives the window 14 to 70; a line of 10 would start at -46
    // and is put back to 0 to 56.
    osdeditwinstart = osdeditwinend - editwidth();
    if (osdeditwinstart < 0) {
        osdeditwinstart = 0;
        osdeditwinend = editwidth();
    }
}

static void cursortostart(void)
{
    osdeditcursor = 0;
    osdeditwinstart = 0;
    osdeditwinend = editwidth();
}

static void seteditline(const char *text)
{
    size_t len = std::strlen(text);
    // Longer text is cut to 511 characters. Cursor and window still refer to the old line, so the
    // caller must set them next, as loadhistory does.
    if (len > EDITSIZE - 1) len = EDITSIZE - 1;
    std::memcpy(osdeditbuf, text, len);
    osdeditbuf[len] = 0;
    osdeditlen = (int32_t)len;
}

static void removechars(int32_t at, int32_t count)
{
    // The + 1 brings the terminator along: taking 2 at index 1 from "abcdef" moves 4 bytes and
    // leaves "adef". at + count must not pass osdeditlen, and the cursor is the caller's to
    // adjust.
    std::memmove(osdeditbuf + at, osdeditbuf + at + count, (size_t)(osdeditlen - at - count + 1));
    osdeditlen -= count;
}

static int32_t isblankchar(char c) { return c == ' '; }

static void complete(void)
{
    int32_t wordstart = osdeditcursor;
    while (wordstart > 0 && !isblankchar(osdeditbuf[wordstart - 1])) wordstart--;

    // The first Tab saves the whole word around the cursor. Later ones keep that text as the
    // search prefix although the line now shows a full name, so repeated Tabs step through the
    // matches.
    if (!lastmatch) {
        int32_t wordend = osdeditcursor;
        while (wordend < osdeditlen && !isblankchar(osdeditbuf[wordend])) wordend++;
        int32_t n = wordend - wordstart;
        std::memcpy(osdedittmp, osdeditbuf + wordstart, (size_t)n);
        osdedittmp[n] = 0;
    }
    size_t tmplen = std::strlen(osdedittmp);
    if (!tmplen) return;

    osdsymbolrec *found = nullptr;
    // Goes on after the last match, then from the head of the list in the loop below, so the first
    // match comes round again; a sole match finds itself.
    if (lastmatch) {
        for (osdsymbolrec *s = lastmatch->next; s && !found; s = s->next)
            if (!Bstrncasecmp(s->name, osdedittmp, tmplen)) found = s;
    }
    for (osdsymbolrec *s = symbols; s && !found; s = s->next)
        if (!Bstrncasecmp(s->name, osdedittmp, tmplen)) found = s;
    if (!found) return;

    // The line is cut at the word's start, so the completed name ends it and cursortoend puts the
    // cursor right after the name.
    osdeditbuf[wordstart] = 0;
    osdeditlen = wordstart;
    size_t room = (size_t)(EDITSIZE - 1 - osdeditlen);
    size_t namelen = std::strlen(found->name);
    if (namelen > room) namelen = room;
    std::memcpy(osdeditbuf + osdeditlen, found->name, namelen);
    osdeditlen += (int32_t)namelen;
    osdeditbuf[osdeditlen] = 0;
    cursortoend();
    lastmatch = found;
}

static void enterline(void)
{
    if (osdeditlen > 0) {
        // Goes from the oldest slot down, so a line is copied on before its slot is overwritten;
        // with all 16 taken, the oldest line falls out.
        for (int32_t i = HISTORYSIZE - 1; i > 0; i--) std::memcpy(osdhistorybuf[i], osdhistorybuf[i - 1], EDITSIZE);
        std::memcpy(osdhistorybuf[0], osdeditbuf, EDITSIZE);
        if (osdhistorysize < HISTORYSIZE) osdhistorysize++;
        // Nothing runs here: the line waits for OSD_DispatchQueued. With 16 already waiting it is
        // refused, though it stays in the history and can be recalled.
        if (osdexeccount < EXECSIZE) {
            std::memcpy(osdexecbuf[osdexeccount], osdeditbuf, EDITSIZE);
            osdexeccount++;
        } else {
            OSD_Printf("Command Buffer Warning: Failed queueing command for execution. Buffer full.\n");
        }
    }
    osdhistorypos = -1;
    osdeditbuf[0] = 0;
    osdeditlen = 0;
    cursortostart();
}

// Edits one typed character in; 0 when the key handling must stop here (the rest stays waiting).
static int32_t editchar(char ch)
{
    unsigned char c = (unsigned char)ch;
    if (c == 8 || c == 127) {
        if (osdeditcursor == 0 || osdeditlen == 0) return 0;
        if (!osdovertype) removechars(osdeditcursor - 1, 1);
        osdeditcursor--;
        followcursor();
    } else if (c == 9) {
        complete();
    } else if (c == 13) {
        enterline();
    } else if (c == 21) {
        removechars(0, osdeditcursor);
        cursortostart();
    } else if (c == 23) {
        // Code 23 is Ctrl+W: with the cursor at the end of "map two" plus two blanks (9
        // characters), the blanks take i to 7 and the word to 4, so 5 characters go.
        int32_t i = osdeditcursor;
        while (i > 0 && isblankchar(osdeditbuf[i - 1])) i--;
        while (i > 0 && !isblankchar(osdeditbuf[i - 1])) i--;
        removechars(i, osdeditcursor - i);
        osdeditcursor = i;
        followcursor();
    } else if (c >= 32) {
        if (!osdovertype) {
            if (osdeditlen >= EDITSIZE - 1) return 0;
            std::memmove(osdeditbuf + osdeditcursor + 1, osdeditbuf + osdeditcursor,
                         (size_t)(osdeditlen - osdeditcursor + 1));
            osdeditbuf[osdeditcursor] = ch;
            osdeditlen++;
        } else if (osdeditcursor < osdeditlen) {
            osdeditbuf[osdeditcursor] = ch;
        } else if (osdeditlen < EDITSIZE - 1) {
            osdeditbuf[osdeditlen++] = ch;
            osdeditbuf[osdeditlen] = 0;
        } else {
            return 1;  // a full line at the cursor's end takes nothing
        }
        osdeditcursor++;
        followcursor();
    }
    return 1;
}

static void loadhistory(void)
{
    // osdhistorypos must be a filled slot here. The edit line gets a copy, so changing it leaves
    // the history as it was.
    seteditline(osdhistorybuf[osdhistorypos]);
    cursortoend();
}

static void editkey(int32_t scancode)
{
    switch (scancode) {
    case sc_Escape:
        OSD_ShowDisplay(0);
        break;
    case sc_PgUp:
        if (osdhead < osdlines - 1) osdhead++;
        break;
    case sc_PgDn:
        if (osdhead > 0) osdhead--;
        break;
    case sc_Home:
        if (osdeditcontrol) osdhead = osdlines - 1;
        else cursortostart();
        break;
    case sc_End:
        if (osdeditcontrol) osdhead = 0;
        else cursortoend();
        break;
    case sc_Insert:
        osdovertype ^= 1;
        break;
    case sc_LeftArrow:
        // With Control the cursor passes blanks and then a word, ending at the word's start. The
        // right arrow takes the word first and then the blanks, so it stops at the next word or
        // the line's end.
        if (osdeditcontrol) {
            while (osdeditcursor > 0 && isblankchar(osdeditbuf[osdeditcursor - 1])) osdeditcursor--;
            while (osdeditcursor > 0 && !isblankchar(osdeditbuf[osdeditcursor - 1])) osdeditcursor--;
        } else if (osdeditcursor > 0) {
            osdeditcursor--;
        }
        followcursor();
        break;
    case sc_RightArrow:
        if (osdeditcontrol) {
            while (osdeditcursor < osdeditlen && !isblankchar(osdeditbuf[osdeditcursor])) osdeditcursor++;
            while (osdeditcursor < osdeditlen && isblankchar(osdeditbuf[osdeditcursor])) osdeditcursor++;
        } else if (osdeditcursor < osdeditlen) {
            osdeditcursor++;
        }
        followcursor();
        break;
    case sc_UpArrow:
        if (osdhistorypos < osdhistorysize - 1) {
            osdhistorypos++;
            loadhistory();
        }
        break;
    case sc_DownArrow:
        if (osdhistorypos > 0) {
            osdhistorypos--;
            loadhistory();
        } else if (osdhistorypos == 0) {
            osdhistorypos = -1;
            osdeditbuf[0] = 0;
            osdeditlen = 0;
            cursortostart();
        }
        break;
    case sc_LeftShift:
    case sc_RightShift:
        osdeditshift = 1;
        break;
    case sc_LeftControl:
    case sc_RightControl:
        osdeditcontrol = 1;
        break;
    case sc_CapsLock:
        osdeditcaps ^= 1;
        break;
    case sc_Delete:
        if (osdeditcursor < osdeditlen) removechars(osdeditcursor, 1);
        break;
    default:
        break;
    }
}

int32_t OSD_HandleKey(int32_t scancode, int32_t pressed)
{
    // A returned scancode means the console did not use the key; 0 means it took it.
    if (!osdinited) return scancode;

    if (scancode == osdkey) {
        if (pressed) {
            OSD_ShowDisplay(!osdvisible);
            bflushchars();
        }
        return 0;
    }

    if (!osdvisible) return scancode;

    if (!pressed) {
        if (scancode == sc_LeftShift || scancode == sc_RightShift) osdeditshift = 0;
        if (scancode == sc_LeftControl || scancode == sc_RightControl) osdeditcontrol = 0;
        return 0;
    }

    keytime = gettime();
    // Any key but Tab ends the completion cycle, so the next Tab takes its prefix from the line
    // afresh.
    if (scancode != sc_Tab) lastmatch = nullptr;

    // Typed characters come first, then the scancode: Tab and Enter act through their characters,
    // the arrows and other movement keys through editkey. A 0 from editchar skips editkey as well.
    for (char ch; (ch = bgetchar()) != 0;)
        if (!editchar(ch)) return 0;

    editkey(scancode);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Command registry

static osdsymbolrec *findsymbol(const char *name, size_t len)
{
    // The equal length keeps a prefix from matching: "hel" does not find "help". Case is ignored.
    for (osdsymbolrec *s = symbols; s; s = s->next)
        if (std::strlen(s->name) == len && !Bstrncasecmp(s->name, name, len)) return s;
    return nullptr;
}

int32_t OSD_RegisterFunction(const char *name, const char *help, osdfunc func)
{
    if (!osdinited) OSD_Init();

    if (!name) {
        std::printf("OSD_RegisterFunction(): may not register a function with a null name\n");
        return -1;
    }
    if (!name[0]) {
        std::printf("OSD_RegisterFunction(): may not register a function with no name\n");
        return -1;
    }
    if (std::isdigit((unsigned char)name[0])) {
        std::printf("OSD_RegisterFunction(): first character of function name \"%s\" must not be a numeral\n", name);
        return -1;
    }
    // Blanks and semicolons separate words and statements in OSD_Dispatch and quotes group them,
    // so a name may hold none of these.
    for (const char *p = name; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (!(std::isalnum(c) || c == '_')) {
            std::printf("OSD_RegisterFunction(): illegal character in function name \"%s\"\n", name);
            return -1;
        }
    }
    if (!func) {
        std::printf("OSD_RegisterFunction(): may not register a null function\n");
        return -1;
    }
    if (findsymbol(name, std::strlen(name))) {
        std::printf("OSD_RegisterFunction(): \"%s\" is already defined\n", name);
        return -1;
    }

    osdsymbolrec *sym = new (std::nothrow) osdsymbolrec;
    if (!sym) {
        std::printf("OSD_RegisterFunction(): Failed registering function \"%s\"\n", name);
        return -1;
    }
    // The record keeps only the pointers, so name and help must stay valid until OSD_Cleanup.
    sym->name = name;
    sym->help = help ? help : "(no description for this function)";
    sym->func = func;

    // Inserted by name without regard to case, the order that the listings and Tab completion
    // follow. A name that goes before the head has its own branch because there is no earlier
    // record to link from.
    if (!symbols || Bstrcasecmp(name, symbols->name) <= 0) {
        sym->next = symbols;
        symbols = sym;
    } else {
        osdsymbolrec *prev = symbols;
        while (prev->next && Bstrcasecmp(name, prev->next->name) > 0) prev = prev->next;
        sym->next = prev->next;
        prev->next = sym;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

static int32_t isblankin(char c) { return c == ' ' || c == '\t'; }

int32_t OSD_Dispatch(const char *cmd)
{
    if (!cmd) return 0;
    size_t cmdlen = std::strlen(cmd);
    // Words are unpacked into their own buffer: each takes no more bytes than it used on the line plus
    // its terminator, which the separator or the line's own end pays for.
    char *words = (char *)std::malloc(cmdlen + 2);
    if (!words) return -1;

    // These point into words, which the next statement overwrites and the end of the call frees: a
    // command that needs a parameter later must copy it.
    const char *parms[MAXPARMS];
    const char *p = cmd;
    char *w = words;

    // One pass handles one statement: for "osdrows 10; help osdrows" the first calls osdrows with
    // the parameter "10" and leaves p after the semicolon, the second calls help.
    while (*p) {
        const char *name = nullptr;
        int32_t numparms = 0;

        // One statement: words up to an unquoted ";" or the end.
        for (;;) {
            while (isblankin(*p)) p++;
            if (!*p) break;
            if (*p == ';') {
                p++;
                break;
            }
            char *word = w;
            if (*p == '"') {
                p++;
                // Inside quotes, blanks and semicolons are plain characters. A backslash takes the
                // next character as it is, except that n and r become line feed and carriage
                // return. Without a closing quote the word runs to the line's end.
                while (*p && *p != '"') {
                    if (*p == '\\' && p[1]) {
                        p++;
                        *w++ = *p == 'n' ? '\n' : *p == 'r' ? '\r' : *p;
                        p++;
                    } else if (*p == '\\') {
                        p++;
                    } else {
                        *w++ = *p++;
                    }
                }
                if (*p == '"') p++;
            } else {
                while (*p && !isblankin(*p) && *p != ';') *w++ = *p++;
            }
            *w++ = 0;
            if (!name) name = word;
            else if (numparms < MAXPARMS) parms[numparms++] = word;
        }

        if (!name) continue;  // empty statement

        osdsymbolrec *sym = findsymbol(name, std::strlen(name));
        if (!sym) {
            // An unknown name drops the rest of the line; the statements before it have already
            // run.
            OSD_Printf("Error: \"%s\" is not defined\n", name);
            std::free(words);
            return -1;
        }

        osdparmrec parm;
        parm.numparms = numparms;
        parm.name = sym->name;
        parm.parms = parms;
        parm.raw = cmd;
        // A command returns 1 to have its help text printed, as osdfunc_help does when given more
        // than one parameter.
        if (sym->func(&parm) == 1) OSD_Printf("%s\n", sym->help);

        w = words;  // the next statement reuses the buffer
    }

    std::free(words);
    return 0;
}

int32_t OSD_DispatchQueued(void)
{
    if (!osdexeccount) return 0;

    // Copied out first: a command may enter new lines while it runs.
    char lines[EXECSIZE][EDITSIZE];
    int32_t count = osdexeccount;
    std::memcpy(lines, osdexecbuf, sizeof(lines[0]) * (size_t)count);
    // Cleared before the commands run, so lines they enter are queued from slot 0 for the next
    // call and not wiped afterwards.
    osdexeccount = 0;

    int32_t result = 0;
    // A failing line does not stop those after it, and the result is that of the last line alone.
    for (int32_t i = 0; i < count; i++) result = OSD_Dispatch(lines[i]);
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Built-in commands

static int osdfunc_listsymbols(const osdparmrec *)
{
    OSD_Printf("Symbol listing:\n");
    for (osdsymbolrec *s = symbols; s; s = s->next) OSD_Printf("     %s\n", s->name);
    return 0;
}

static int osdfunc_help(const osdparmrec *parm)
{
    if (parm->numparms == 0) {
        // Alone, it lists what can be typed.
        OSD_Printf("Type help and a name to learn about one of these:\n");
        for (osdsymbolrec *s = symbols; s; s = s->next) OSD_Printf("     %s\n", s->name);
        return 0;
    }
    if (parm->numparms != 1) return 1;
    osdsymbolrec *s = findsymbol(parm->parms[0], std::strlen(parm->parms[0]));
    if (!s) OSD_Printf("Help Error: \"%s\" is not a defined variable or function\n", parm->parms[0]);
    else OSD_Printf("%s\n", s->help);
    return 0;
}

static int osdfunc_setrows(const osdparmrec *parm)
{
    if (parm->numparms == 0) {
        OSD_Printf("osdrows is %d\n", osdrows);
        return 0;
    }
    // Text that is not a number gives 0 and so ends as 1. The limits apply to the long before it
    // is narrowed: 99 becomes 23 where osdmaxrows is 23.
    long v = std::strtol(parm->parms[0], nullptr, 10);
    if (v < 1) v = 1;
    if (v > osdmaxrows) v = osdmaxrows;
    osdrows = (int32_t)v;
    return 0;
}
