// The tile picker of the 3D mode and the tile names read from "NAMES.H".
#include "editor.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "render.h"
#include "tessarel.h"
#include "tiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

// Reads tile names from a text header and runs a full-screen tile picker. loadnames fills names,
// which drawtilescreen prints for the tile under the cursor. gettile counts how often the map uses
// each tile, sorts localartlookup by that count, then loops over drawing, events and cursor moves
// until a tile is picked or the picker is left. Cursor and page start are positions in
// localartlookup, not tile numbers; the two agree only while the list is in number order. The page
// layout is worked out afresh from the screen size, gettilezoom and localartlookupnum, so a change
// to one of these changes the row length.
char names[MAXTILES_EDITOR][25];
// Maps a list position to a tile number. Positions from localartlookupnum on still hold valid tile
// numbers, so the cursor may stand there.
int16_t localartlookup[MAXTILES_EDITOR];
// Number of positions that are drawn. The value MAXTILES_EDITOR also tells drawtilescreen that the
// full list is shown and use counts are left out.
int32_t localartlookupnum = MAXTILES_EDITOR;
// Runs from 0 to 2 and is used as a shift: cells are 64, 32 or 16 pixels before pagescale enlarges
// them. It keeps its value between picker calls.
int32_t gettilezoom = 1;

// ---------------------------------------------------------------------------------------------------------------
// Tile names

// Reports one problem of the names file; the line counter starts at 0.
int32_t loadnames(void)
{
    FILE *fp = fopenfrompath("NAMES.H", "r");
    if (!fp) fp = fopenfrompath("names.h", "r");
    if (!fp) {
        std::printf("Failed to open NAMES.H\n");
        return -1;
    }
    // Cleared only once a file is open, so a failed open leaves the names of an earlier load in
    // place.
    std::memset(names, 0, sizeof(names));
    std::printf("Loading NAMES.H\n");

    char buffer[1024];
    int32_t line = 0, count = 0;
    for (; std::fgets(buffer, sizeof(buffer), fp); line++) {
        size_t len = std::strlen(buffer);
        // Both line endings are cut off, "\n" first and then "\r". A "\r" left behind would fail
        // the check that nothing follows the number.
        if (len && buffer[len - 1] == '\n') {
            buffer[--len] = 0;
            if (len && buffer[len - 1] == '\r') buffer[--len] = 0;
        }
        char *p = buffer;
        while (*p == ' ') p++;
        if (!*p) continue;
        if (p[0] == '/' && p[1] == '/') continue;
        const int32_t first = (int32_t)(p - buffer);
        if (*p != '#') {
            std::printf("Error: Invalid statement found at character %d on line %d\n", first, line);
            continue;
        }
        p++;
        while (*p == ' ') p++;
        if (!*p) continue;
        // The space is part of the match, so "defined" or a bare "define" is refused as well.
        if (std::strncmp(p, "define ", 7) != 0) {
            std::printf("Error: Invalid statement found at character %d on line %d\n", (int)(p - buffer), line);
            continue;
        }
        p += 7;
        while (*p == ' ') p++;
        if (!*p) {
            std::printf("Error: Malformed #define at line %d\n", line);
            continue;
        }
        char *name = p;
        while (*p && *p != ' ') p++;
        if (!*p) {
            std::printf("Error: No number given for name \"%s\" (line %d)\n", name, line);
            continue;
        }
        *p++ = 0;
        while (*p == ' ') p++;
        if (!*p) {
            std::printf("Error: No number given for name \"%s\" (line %d)\n", name, line);
            continue;
        }
        char *end;
        const long number = std::strtol(p, &end, 10);
        // Refuses text without digits (end has not moved) and anything after them: "12abc" stops
        // at "a" and is reported with that position.
        if (end == p || *end) {
            std::printf("Error: Invalid statement found at character %d on line %d\n", (int)(end - buffer), line);
            continue;
        }
        // The number becomes an index into names, so this check has to come before the write.
        if (number < 0 || number >= MAXTILES_EDITOR) {
            std::printf("Error: Constant %d for name \"%s\" out of range (line %d)\n", (int)number, name, line);
            continue;
        }
        if (std::strlen(name) > 24)
            std::printf("Warning: Name \"%s\" longer than 24 characters (line %d). Truncating.\n", name, line);
        // Keeps 24 characters and the terminator, which fills the 25 bytes. A later line with the
        // same number replaces the name, yet count rises for both.
        std::snprintf(names[number], sizeof(names[number]), "%.24s", name);
        count++;
    }
    std::printf("Read %d lines, loaded %d names.\n", line, count);
    std::fclose(fp);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The picker's page

// Columns and rows of the page with cells `scale` times the zoom's size.
static int32_t columns(int32_t scale) { return ((xdim / 64) << gettilezoom) / scale; }
// The division comes before the shift, so a strip of less than 64 pixels stays unused. At 1024x768
// and zoom 1 that is 16 << 1 = 32 columns and 12 << 1 = 24 rows.
static int32_t rows(int32_t scale) { return ((ydim / 64) << gettilezoom) / scale; }

// A short list (the few tiles a small map uses) gets larger cells, up to 256 pixels, as long as it still fits
// on one page: the tiles then fill the screen at a size where they can be told apart.
static int32_t pagescale(void)
{
    int32_t scale = 1;
    // Example at 1024x768, zoom 1 and 40 tiles: scale 2 holds 16 * 12 = 192 and scale 4 holds 8 *
    // 6 = 48, but scale 8 only 4 * 3 = 12, so the result is 4 and cells are 128 pixels. Enlarging
    // must leave at least one column, as the row length is used as a divisor.
    while ((64 >> gettilezoom) * scale * 2 <= 256 && columns(scale * 2) >= 1 && rows(scale * 2) >= 1 &&
           localartlookupnum <= columns(scale * 2) * rows(scale * 2))
        scale *= 2;
    return scale;
}

static int32_t cellsize(void) { return (64 >> gettilezoom) * pagescale(); }
static int32_t tilesperrow(void) { return columns(pagescale()); }
static int32_t tilesperpage(void) { return columns(pagescale()) * rows(pagescale()); }

// Keeps a page start on the tiles: a page larger than all tiles (a big screen at zoom 2) starts at 0.
static int32_t clamppage(int32_t topleft)
{
    // Bounded by the whole array and not by localartlookupnum, because the cursor can move beyond
    // the used tiles. The lower bound is applied last so that it wins on oversized pages.
    if (topleft > MAXTILES_EDITOR - tilesperpage()) topleft = MAXTILES_EDITOR - tilesperpage();
    return topleft < 0 ? 0 : topleft;
}

static int32_t pagestart(int32_t cursor)
{
    const int32_t r = tilesperrow();
    // Starts one row above the cursor's row, so its surroundings stay visible. With 32 per row,
    // cursor 100 gives 96 - 32 = 64; a cursor in the first row gives -32, which is clamped to 0.
    return clamppage(r * (cursor / r) - r);
}

// Besides the array bounds this rules out empty tiles, whose size of 0 would be a divisor in
// drawtilecell.
static bool hassize(int32_t t) { return t >= 0 && t < MAXTILES && tilesizx[t] > 0 && tilesizy[t] > 0; }

// Copies a tile into the 8-bit frame at (x, y), shrunk by a whole factor when it is larger than the cell and
// grown by the largest whole factor that fits when it is smaller.
static void drawtilecell(int32_t x, int32_t y, int32_t t, int32_t c)
{
    const uint8_t *pic = (const uint8_t *)waloff[t];
    if (!pic || !frameplace) return;
    const int32_t sx = tilesizx[t], sy = tilesizy[t];
    const int32_t big = sx > sy ? sx : sy;
    // Rounds up so the longer side fits: a 100x40 tile in a 32 pixel cell gets (100 + 31) / 32 = 4
    // and becomes 25x10. A factor of 3 would still be 34 wide.
    const int32_t k = (sx <= c && sy <= c) ? 1 : (big + c - 1) / c;
    // The tighter side decides: a 10x20 tile in a 64 pixel cell could grow 6 times across but only
    // 3 times down, so it is drawn 30x60.
    const int32_t g = k > 1 ? 1 : (c / sx < c / sy ? c / sx : c / sy);
    for (int32_t xx = 0; xx * k < sx; xx++) {
        // Tile pixels are stored column by column, so one step in x skips sy bytes.
        const uint8_t *col = pic + (int64_t)xx * k * sy;
        for (int32_t yy = 0; yy * k < sy; yy++) {
            const uint8_t p = col[yy * k];
            for (int32_t gx = 0; gx < g; gx++) {
                const int32_t px = x + xx * g + gx;
                if (px >= xdim) break;
                for (int32_t gy = 0; gy < g; gy++) {
                    // Growing can run past the lower edge; the test on py stops before ylookup is
                    // read or the frame written there.
                    const int32_t py = y + yy * g + gy;
                    if (py >= ydim) break;
                    *((uint8_t *)frameplace + ylookup[py] + px) = p;
                }
            }
        }
    }
}

// Draws one page, the cursor frame and the status line, then shows the result. Both arguments are
// list positions, and the cursor has to lie on the page for its frame to land on a cell.
void drawtilescreen(int32_t topleft, int32_t cursor)
{
    const int32_t c = cellsize(), r = tilesperrow(), P = tilesperpage();
    begindrawing();
    settessarel2dview();
    clearview(0);
    char text[80];
    for (int32_t i = 0; i < P; i++) {
        const int32_t p = topleft + i;
        if (p < 0 || p >= localartlookupnum) continue;
        const int32_t t = localartlookup[p];
        const int32_t x = (i % r) * c, y = (i / r) * c;
        if (hassize(t)) {
            if (!waloff[t]) loadtile((int16_t)t);
            // A nonzero result means the tile was not drawn by that renderer, and the 8-bit copy
            // is made instead.
            if (tessarel_drawtilescreen(x, y, t, c)) drawtilecell(x, y, t, c);
        }
        if (localartlookupnum < MAXTILES_EDITOR) {
            // Indexed by position like localartlookup, since gettile swaps both arrays together.
            std::snprintf(text, sizeof(text), "%d", (int)localartfreq[p]);
            printext256(x, y, (int16_t)whitecol, -1, text, 1);
        }
    }
    // With 32 per row, topleft 64 and cursor 100 the offset is 36: column 4, row 1.
    const int32_t fx = ((cursor - topleft) % r) * c, fy = ((cursor - topleft) / r) * c;
    for (int32_t d = 0; d < c; d++) {
        plotpixel(fx + d, fy, (uint8_t)whitecol);
        plotpixel(fx + d, fy + c - 1, (uint8_t)whitecol);
        plotpixel(fx, fy + d, (uint8_t)whitecol);
        plotpixel(fx + c - 1, fy + d, (uint8_t)whitecol);
    }
    const int32_t t = (cursor >= 0 && cursor < MAXTILES_EDITOR) ? localartlookup[cursor] : 0;
    std::snprintf(text, sizeof(text), "%ld", (long)t);
    printext256(0, ydim - 8, (int16_t)whitecol, -1, text, 0);
    std::snprintf(text, sizeof(text), "%dx%d", (int)tilesizx[t], (int)tilesizy[t]);
    printext256(xdim >> 2, ydim - 8, (int16_t)whitecol, -1, text, 0);
    const int32_t n = (int32_t)std::strlen(names[t]);
    // Right-aligned at 8 pixels per character: a name of 10 characters starts 80 pixels before the
    // edge.
    printext256(xdim - 8 * n, ydim - 8, (int16_t)whitecol, -1, names[t], 0);
    enddrawing();
    showframe(1);
}

// ---------------------------------------------------------------------------------------------------------------
// The picker

// Shows all tiles in number order; the cursor stays on the tile it was on (0 when it was past the used ones).
static int32_t showalltiles(int32_t cursor)
{
    // Has to happen before the list is overwritten. Afterwards position and tile number are the
    // same, so the returned tile number is also the new cursor.
    cursor = (cursor < localartlookupnum) ? localartlookup[cursor] : 0;
    for (int32_t i = 0; i < MAXTILES_EDITOR; i++) localartlookup[i] = (int16_t)i;
    localartlookupnum = MAXTILES_EDITOR;
    return cursor;
}

// The go-to prompt: the number typed, or the cursor unchanged on Escape.
static int32_t gotoprompt(int32_t cursor)
{
    // Drops characters typed before the prompt opened, so they are not taken as input here.
    bflushchars();
    int32_t n = cursor;
    char text[40];
    while (!keystatus[0x01]) {
        if (edevents("tile picker", "Goto tile: ") && quitevent) quitevent = 0;
        const char ch = bgetchar();
        std::snprintf(text, sizeof(text), "Goto tile: %ld_ ", (long)n);
        begindrawing();
        printext256(0, 0, (int16_t)whitecol, 0, text, 0);
        enddrawing();
        showframe(1);
        if (ch >= '0' && ch <= '9') {
            // A digit that would leave the tile range is ignored, so n stays a valid tile number.
            // Entry begins with the cursor's number: on 12, typing 3 gives 123.
            if (n * 10 + (ch - '0') < MAXTILES_EDITOR) n = n * 10 + (ch - '0');
        } else if (ch == 8) {
            n /= 10;
        } else if (ch == 13) {
            cursor = n;
            break;
        }
    }
    // The key that ended the prompt would otherwise still be set when gettile tests for leaving,
    // and would close the picker too.
    clearkeys();
    return cursor;
}

// Returns the picked tile, or tilenum exactly as passed when the picker is cancelled or the cursor
// is not on a used tile with a size.
int16_t gettile(int16_t tilenum)
{
    keystatus[0x2F] = 0;
    for (int32_t i = 0; i < MAXTILES_EDITOR; i++) {
        localartlookup[i] = (int16_t)i;
        localartfreq[i] = 0;
    }
    // Only the starting cursor is clamped; tilenum stays untouched as the result for a cancelled
    // pick.
    const int32_t start = tilenum < 0 ? 0 : (tilenum >= MAXTILES_EDITOR ? MAXTILES_EDITOR - 1 : tilenum);

    // Uses by the aimed kind.
    auto count = [](int32_t t) {
        if (t >= 0 && t < MAXTILES_EDITOR) localartfreq[t]++;
    };
    switch (searchstat) {
    // Ceilings and floors share one count, whichever of the two was aimed at.
    case 1:
    case 2:
        for (int32_t i = 0; i < numsectors; i++) {
            count(sector[i].ceilingpicnum);
            count(sector[i].floorpicnum);
        }
        break;
    case 0:
        for (int32_t i = 0; i < numwalls; i++) count(wall[i].picnum);
        break;
    case 4:
        for (int32_t i = 0; i < numwalls; i++) count(wall[i].overpicnum);
        break;
    case 3:
        for (int32_t i = 0; i < MAXSPRITES; i++)
            if (sprite[i].statnum < MAXSTATUS) count(sprite[i].picnum);
        break;
    default: break;
    }

    // Most used first; equal counts keep their order, and the cursor follows its tile.
    int32_t cursor = start;
    // A shell sort: the gap halves down to 1, and the last round leaves the counts in falling
    // order. Counts and tile numbers are swapped as pairs.
    for (int32_t g = MAXTILES_EDITOR >> 1; g > 0; g >>= 1)
        for (int32_t i = 0; i < MAXTILES_EDITOR - g; i++)
            for (int32_t j = i; j >= 0 && localartfreq[j] < localartfreq[j + g]; j -= g) {
                std::swap(localartfreq[j], localartfreq[j + g]);
                std::swap(localartlookup[j], localartlookup[j + g]);
                // The second test must be an else, or a cursor just moved to j + g would be moved
                // straight back.
                if (cursor == j) cursor = j + g;
                else if (cursor == j + g) cursor = j;
            }
    // After the sort the used tiles are at the front, so the first count of 0 ends the list.
    localartlookupnum = 0;
    while (localartlookupnum < MAXTILES_EDITOR && localartfreq[localartlookupnum] > 0) localartlookupnum++;
    // Nothing was counted, so every tile is offered in number order, where start is a list
    // position as it stands.
    if (localartfreq[0] == 0) {
        for (int32_t i = 0; i < MAXTILES_EDITOR; i++) localartlookup[i] = (int16_t)i;
        localartlookupnum = MAXTILES_EDITOR;
        cursor = start;
    }

    int32_t topleft = pagestart(cursor);
    for (;;) {
        if (keystatus[0x1C] || keystatus[0x01]) {
            int16_t result = tilenum;
            if (keystatus[0x1C] && cursor < localartlookupnum && hassize(localartlookup[cursor]))
                result = localartlookup[cursor];
            keystatus[0x1C] = keystatus[0x01] = 0;
            return result;
        }
        drawtilescreen(topleft, cursor);
        if (edevents("tile picker", nullptr) && quitevent) quitevent = 0;
        // Takes up the ticks of each pass, so time spent in the picker does not pile up in
        // lockclock's distance from totalclock.
        synctics = totalclock - lockclock;
        lockclock += synctics;

        const int32_t oldzoom = gettilezoom;
        if (keystatus[0x37]) {
            keystatus[0x37] = 0;
            if (gettilezoom < 2) gettilezoom++;
        }
        if (keystatus[0xB5]) {
            keystatus[0xB5] = 0;
            if (gettilezoom > 0) gettilezoom--;
        }
        // Another zoom means another row length, so the old page start no longer fits the rows.
        if (gettilezoom != oldzoom) topleft = pagestart(cursor);

        // Read after the zoom keys, so the moves below use the new layout.
        const int32_t r = tilesperrow(), P = tilesperpage();
        // The comma keeps both actions under the condition: the key is cleared only when the
        // cursor really moves.
        if (keystatus[0xCB] && cursor > 0) keystatus[0xCB] = 0, cursor--;
        if (keystatus[0xCD] && cursor < MAXTILES_EDITOR - 1) keystatus[0xCD] = 0, cursor++;
        if (keystatus[0xC8] && cursor >= r) keystatus[0xC8] = 0, cursor -= r;
        if (keystatus[0xD0] && cursor < MAXTILES_EDITOR - r) keystatus[0xD0] = 0, cursor += r;
        if (keystatus[0xC9] && cursor >= r) {
            keystatus[0xC9] = 0;
            cursor = cursor - P < 0 ? 0 : cursor - P;
        }
        if (keystatus[0xD1] && cursor < MAXTILES_EDITOR - r) {
            keystatus[0xD1] = 0;
            cursor = cursor + P > MAXTILES_EDITOR - 1 ? MAXTILES_EDITOR - 1 : cursor + P;
        }
        if (keystatus[0x2F]) {
            keystatus[0x2F] = 0;
            cursor = showalltiles(cursor);
        }
        if (keystatus[0x22]) {
            keystatus[0x22] = 0;
            // The full list is put in place first, which makes any number from the prompt a valid
            // position.
            cursor = gotoprompt(showalltiles(cursor));
        }
        while (cursor < topleft) topleft -= r;
        while (topleft + P <= cursor) topleft += r;
        // Moving by whole rows can carry the start below 0 or beyond the last full page.
        topleft = clamppage(topleft);
    }
}
