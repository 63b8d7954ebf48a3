// The 2D editor's status bar: frame and title, message line, coordinate and count row, data panels, the number
// prompt, and the hatched fill of marked sectors.
#include "editor.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdarg>
#include <utility>

// ---------------------------------------------------------------------------------------------------------------
// Drawing helpers

// Lines in the status bar: drawline16 stops at ydim16, which is moved to the screen bottom meanwhile.
static void barline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t col)
{
    const int32_t keep = ydim16;
    ydim16 = ydim;
    drawline16(x1, y1, x2, y2, col);
    ydim16 = keep;
}

// Text padded with spaces (or cut) to exactly n characters.
static void padded(char *out, size_t size, const char *text, int32_t n)
{
    // The padding matters because callers print the result with a background colour, so the spaces
    // wipe what a longer earlier text left. The result also stays within size, including its end
    // mark.
    int32_t len = 0;
    for (; text[len] && len < n && (size_t)len + 1 < size; len++) out[len] = text[len];
    for (; len < n && (size_t)len + 1 < size; len++) out[len] = ' ';
    out[len] = 0;
}

void drawstatusframe16(void)
{
    begindrawing();
    // Rows are counted up from the screen's bottom: the title and message lie between 144 and 120,
    // the data panels below that, and the coordinate row under 25.
    const int32_t Y = ydim;
    barline(0, Y - 144, xdim - 1, Y - 144, 7);
    barline(0, Y - 1, xdim - 1, Y - 1, 7);
    barline(0, Y - 144, 0, Y - 1, 7);
    barline(xdim - 1, Y - 144, xdim - 1, Y - 1, 7);
    barline(0, Y - 120, xdim - 1, Y - 120, 7);
    barline(192, Y - 144, 192, Y - 120, 7);
    barline(0, Y - 25, xdim - 1, Y - 25, 7);
    barline(256, Y - 25, 256, Y - 1, 7);
    // Printed twice, first in colour 4 one pixel right and down, which leaves a shadow behind the
    // text in 12.
    printext16(9, Y - 135, 4, -1, tamsksig, 0);
    printext16(8, Y - 136, 12, -1, tamsksig, 0);
    enddrawing();
}

char message16[64];

void printmessage16(const char *text)
{
    char line[64];
    // A null text prints 54 spaces and so clears the line. At 8 pixels a character it ends at 200
    // + 432 = 632, inside a 640-pixel screen.
    padded(line, sizeof(line), text ? text : "", 54);
    std::memcpy(message16, line, sizeof(message16));
    begindrawing();
    printext16(200, ydim - 136, 0, 6, line, 0);
    enddrawing();
}

void printcoords16(int32_t x, int32_t y, int16_t a)
{
    char text[128], line[128];
    std::snprintf(text, sizeof(text), "x=%ld y=%ld ang=%d", (long)x, (long)y, (int)a);
    padded(line, sizeof(line), text, 30);
    printext16(8, ydim - 16, 11, 6, line, 0);

    // The smaller map version's limits while the map fits them: the writer chooses the version by these.
    const bool small = numsectors <= 1024 && numwalls <= 8192 && numsprites <= 4096;
    // One count past its limit switches all three: with 1025 sectors the row reads 1025/4096 and
    // shows 16384 for walls and sprites, in colour 15 instead of 14.
    std::snprintf(text, sizeof(text), "%d/%d sect. %d/%d walls %ld/%d spri.", (int)numsectors, small ? 1024 : 4096,
                  (int)numwalls, small ? 8192 : 16384, (long)numsprites, small ? 4096 : 16384);
    padded(line, sizeof(line), text, 46);
    printext16(264, ydim - 16, small ? 14 : 15, 6, line, 0);
}

void clearmidstatbar16(void)
{
    begindrawing();
    if (frameplace) {
        // Stays between the rules at 120 and 25, which therefore need no redrawing. The rows are
        // checked against yres because this writes straight into frame memory.
        for (int32_t y = ydim - 119; y <= ydim - 27; y++)
            if (y >= 0 && y < yres) std::memset((uint8_t *)frameplace + (size_t)y * bytesperline, 8, (size_t)xres);
    }
    // The fill runs across the full width and erases the frame's sides, so they are drawn again.
    barline(0, ydim - 144, 0, ydim - 1, 7);
    barline(xdim - 1, ydim - 144, xdim - 1, ydim - 1, 7);
    enddrawing();
}

// ---------------------------------------------------------------------------------------------------------------
// Data panels

static void panel(int32_t x, int32_t rows, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// Rows count up from the bottom of the screen. Background -1 paints nothing behind the letters, so
// an earlier panel has to be cleared with clearmidstatbar16 first, or the texts overlap. Text
// beyond 127 characters is cut.
static void panel(int32_t x, int32_t rows, const char *fmt, ...)
{
    char buf[128];
    va_list va;
    va_start(va, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    printext16(x, ydim - rows, 11, -1, buf, 0);
}

static const char *tilename(int32_t picnum)
{
    return (picnum >= 0 && picnum < MAXTILES_EDITOR) ? names[picnum] : "";
}

void showspritedata(int16_t spritenum)
{
    if (spritenum < 0 || spritenum >= MAXSPRITES) return;
    const spriterec &s = sprite[spritenum];
    panel(8, 112, "Sprite %d", spritenum);
    panel(8, 96, "X-coordinate: %ld", (long)s.x);
    panel(8, 88, "Y-coordinate: %ld", (long)s.y);
    panel(8, 80, "Z-coordinate: %ld", (long)s.z);
    panel(8, 72, "Sectnum: %d", s.sectnum);
    panel(8, 64, "Statnum: %d", s.statnum);
    panel(8, 48, "Tags: %d, %d", s.hitag, s.lotag);
    // The cast to 16 bits keeps a negative tag short: -1 shows as 0xffff, not 0xffffffff.
    panel(8, 40, "     (0x%x), (0x%x)", (unsigned)(uint16_t)s.hitag, (unsigned)(uint16_t)s.lotag);
    panel(200, 112, "%s", tilename(s.picnum));
    panel(200, 96, "Flags (hex): %x", (unsigned)(uint16_t)s.cstat);
    panel(200, 88, "Shade: %d", s.shade);
    panel(200, 80, "Pal: %d", s.pal);
    panel(200, 72, "(X,Y)repeat: %d, %d", s.xrepeat, s.yrepeat);
    panel(200, 64, "(X,Y)offset: %d, %d", s.xoffset, s.yoffset);
    panel(200, 56, "Tile number: %d", s.picnum);
    panel(400, 96, "Angle (2048 degrees): %d", s.ang);
    panel(400, 88, "X-Velocity: %d", s.xvel);
    panel(400, 80, "Y-Velocity: %d", s.yvel);
    panel(400, 72, "Z-Velocity: %d", s.zvel);
    panel(400, 64, "Owner: %d", s.owner);
    panel(400, 56, "Clipdist: %d", s.clipdist);
    panel(400, 48, "Extra: %d", s.extra);
}

void showsectordata(int16_t sectnum)
{
    if (sectnum < 0 || sectnum >= MAXSECTORS) return;
    const sectorrec &s = sector[sectnum];
    panel(8, 112, "Sector %d", sectnum);
    panel(8, 96, "Firstwall: %d", s.wallptr);
    panel(8, 88, "Numberofwalls: %d", s.wallnum);
    panel(8, 80, "Firstsprite: %d", headspritesect[sectnum]);
    panel(8, 72, "Tags: %d, %d", s.hitag, s.lotag);
    panel(8, 64, "     (0x%x), (0x%x)", (unsigned)(uint16_t)s.hitag, (unsigned)(uint16_t)s.lotag);
    panel(8, 56, "Extra: %d", s.extra);
    panel(8, 48, "Visibility: %d", s.visibility);
    // Heights grow downwards at 256 units to the pixel, so a floor at 0 and a ceiling at -16384
    // give 64.
    panel(8, 40, "Pixel height: %ld", (long)(((int64_t)s.floorz - s.ceilingz) >> 8));
    panel(200, 112, "CEILINGS:");
    panel(200, 96, "Flags (hex): %x", (unsigned)(uint16_t)s.ceilingstat);
    panel(200, 88, "(X,Y)pan: %d, %d", s.ceilingxpanning, s.ceilingypanning);
    panel(200, 80, "Shade byte: %d", s.ceilingshade);
    panel(200, 72, "Z-coordinate: %ld", (long)s.ceilingz);
    panel(200, 64, "Tile number: %d", s.ceilingpicnum);
    panel(200, 56, "Ceiling heinum: %d", s.ceilingheinum);
    panel(200, 48, "Palookup number: %d", s.ceilingpal);
    panel(400, 112, "FLOORS:");
    panel(400, 96, "Flags (hex): %x", (unsigned)(uint16_t)s.floorstat);
    panel(400, 88, "(X,Y)pan: %d, %d", s.floorxpanning, s.floorypanning);
    panel(400, 80, "Shade byte: %d", s.floorshade);
    panel(400, 72, "Z-coordinate: %ld", (long)s.floorz);
    panel(400, 64, "Tile number: %d", s.floorpicnum);
    panel(400, 56, "Floor heinum: %d", s.floorheinum);
    panel(400, 48, "Palookup number: %d", s.floorpal);
}

// The length of a wall from its squared length: the engine's root while the square fits 32 bits, an exact
// 64-bit root past that (walls may be longer than 65535 units).
static int64_t lengthofsquare(uint64_t d2)
{
    if (d2 <= UINT32_MAX) return ksqrt((uint32_t)d2);
    // A double holds 53 bits exactly, so for large squares the root may be slightly off; the two
    // loops settle it on the largest r whose square does not exceed d2.
    uint64_t r = (uint64_t)std::sqrt((double)d2);
    while (r * r > d2) r--;
    while ((r + 1) * (r + 1) <= d2) r++;
    return (int64_t)r;
}

void showwalldata(int16_t wallnum)
{
    if (wallnum < 0 || wallnum >= MAXWALLS) return;
    const wallrec &w = wall[wallnum];
    // When this is not a valid sector number, the height row at the end is left out.
    const int16_t sect = sectorofwall(wallnum);
    panel(8, 112, "Wall %d", wallnum);
    panel(8, 96, "X-coordinate: %ld", (long)w.x);
    panel(8, 88, "Y-coordinate: %ld", (long)w.y);
    panel(8, 80, "Point2: %d", w.point2);
    panel(8, 72, "Sector: %ld", (long)sect);
    panel(8, 56, "Tags: %d, %d", w.hitag, w.lotag);
    panel(8, 48, "     (0x%x), (0x%x)", (unsigned)(uint16_t)w.hitag, (unsigned)(uint16_t)w.lotag);
    panel(200, 112, "%s", tilename(w.picnum));
    panel(200, 96, "Flags (hex): %x", (unsigned)(uint16_t)w.cstat);
    panel(200, 88, "Shade: %d", w.shade);
    panel(200, 80, "Pal: %d", w.pal);
    panel(200, 72, "(X,Y)repeat: %d, %d", w.xrepeat, w.yrepeat);
    panel(200, 64, "(X,Y)pan: %d, %d", w.xpanning, w.ypanning);
    panel(200, 56, "Tile number: %d", w.picnum);
    panel(200, 48, "OverTile number: %d", w.overpicnum);
    panel(400, 96, "nextsector: %d", w.nextsector);
    panel(400, 88, "nextwall: %d", w.nextwall);
    panel(400, 72, "Extra: %d", w.extra);
    const int64_t dx = (int64_t)wall[w.point2].x - w.x, dy = (int64_t)wall[w.point2].y - w.y;
    const uint64_t d2 = (uint64_t)(dx * dx + dy * dy);
    // Map units are shown divided by 16, so a wall 1024 long reads 64.
    panel(400, 48, "Wall length: %ld", (long)(lengthofsquare(d2) >> 4));
    if (sect >= 0 && sect < MAXSECTORS)
        panel(400, 40, "Pixel height: %ld", (long)(((int64_t)sector[sect].floorz - sector[sect].ceilingz) >> 8));
}

// ---------------------------------------------------------------------------------------------------------------
// Number prompt

int16_t getnumber16(const char *prompt, int16_t start, int32_t limit, int8_t sign)
{
    // Drops characters typed before the prompt opened, so they do not end up in the number.
    bflushchars();
    int32_t n = start;
    char line[128];
    // Holds the editor here until Enter returns the typed number or Escape returns start
    // unchanged. The prompt is redrawn in each pass, and a request to close the window is
    // discarded meanwhile.
    while (!keystatus[0x01]) {
        if (edevents("number prompt", prompt) && quitevent) quitevent = 0;
        const char ch = bgetchar();
        std::snprintf(line, sizeof(line), "%s%ld_ ", prompt ? prompt : "", (long)n);
        printmessage16(line);
        showframe(1);
        if (ch >= '0' && ch <= '9') {
            const int32_t digit = ch - '0';
            // A digit is appended away from zero: -12 followed by 3 becomes -123, where adding
            // would give -117.
            const int64_t m = (sign && n < 0) ? (int64_t)n * 10 - digit : (int64_t)n * 10 + digit;
            // A signed value stays a 16-bit number, so a long run of digits never wraps into another one.
            const bool fits = m < limit && (!sign || (m >= -32768 && m <= 32767));
            // A digit that does not fit is ignored and n stays: with limit 1024, typing 4 after
            // 102 would make 1024, which is refused because the limit is exclusive.
            if (fits) n = (int32_t)m;
        } else if (ch == 8 || ch == 127) {
            n /= 10;
        } else if (ch == 13) {
            asksave = 1;
            clearkeys();
            return (int16_t)n;
        } else if (ch == '-' && sign) {
            n = -n;
        }
    }
    clearkeys();
    return start;
}

// ---------------------------------------------------------------------------------------------------------------
// Marked sectors

#define MAXFILLCROSSINGS 640

int32_t fillsector(int16_t sectnum, uint8_t col)
{
    if (sectnum < 0 || sectnum >= numsectors) return 0;
    const sectorrec &sec = sector[sectnum];
    const int32_t z = zoom > 0 ? zoom : 1;
    // Starts as an inverted range, which the projected wall ends then widen within the map area,
    // so rows off screen are not scanned.
    int32_t miny = ydim16 - 1, maxy = 0;
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        for (int32_t p : {w, (int32_t)wall[w].point2}) {
            const int64_t sy = (((int64_t)wall[p].y - posy) * z >> 14) + midydim16;
            if (sy < miny) miny = (int32_t)(sy < 0 ? 0 : sy);
            if (sy > maxy) maxy = (int32_t)(sy > ydim16 - 1 ? ydim16 - 1 : sy);
        }
    }
    static int32_t dax[MAXFILLCROSSINGS];
    // Filling one row in three makes the hatch, and the clock shifts its first row by 0 to 3, so
    // the pattern moves.
    for (int32_t sy = miny + ((totalclock >> 2) & 3); sy <= maxy; sy += 3) {
        const int64_t y = posy + (((int64_t)(sy - midydim16)) << 14) / z;
        int32_t count = 0;
        // The left screen edge takes the first place in the list, standing in for crossings
        // further left, which are dropped below.
        dax[count++] = 0;
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            int64_t x1 = wall[w].x, y1 = wall[w].y, x2 = wall[wall[w].point2].x, y2 = wall[wall[w].point2].y;
            if (y1 > y2) {
                std::swap(x1, x2);
                std::swap(y1, y2);
            }
            // The end with the smaller y counts and the other does not, so a corner where one wall
            // ends in y and the next begins is crossed once. This also skips level walls, for
            // which y2 - y1 would be a zero divisor.
            if (y1 > y || y >= y2) continue;
            const int64_t x = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
            const int64_t sx = ((x - posx) * z >> 14) + halfxdim16;
            if (sx < 0) continue;
            if (count >= MAXFILLCROSSINGS) break; // the list is full: the rest of this row is left out
            // Clamped before the cast, so a far crossing stays at the right instead of wrapping to
            // a negative value.
            dax[count++] = (int32_t)(sx > INT32_MAX ? INT32_MAX : sx);
        }
        for (int32_t i = 1; i < count; i++)
            for (int32_t j = 0; j < i; j++)
                if (dax[j] > dax[i]) std::swap(dax[j], dax[i]);
        // Sorted crossings pair up as entry and exit. Crossings at 100 and 300 give the list 0,
        // 100, 300: the count is odd, so the edge is skipped and 100 to 300 is drawn. With
        // crossings at -50 and 300 the list is 0, 300, and the span starts at the screen edge.
        for (int32_t i = count & 1; i < count - 1 && dax[i] <= xdim; i += 2) {
            if (dax[i + 1] > xdim) dax[i + 1] = xdim;
            drawline16(dax[i], sy, dax[i + 1], sy, col);
        }
    }
    return 0;
}
