// The editor's 2D overhead mode: its video modes, dashed lines and circles, the grid and the map drawn
// as lines, vertex marks and sprite rings.
#include "engine2d.h"

#include <algorithm>
#include <cstring>

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"

// ---- State -----------------------------------------------------------------------------------------
int32_t ydim16 = 0, halfxdim16 = 0, midydim16 = 0;
// Dash pattern shared by lines and circles: step i is plotted only when bit i & 31 is set, so all
// ones gives a solid stroke.
uint32_t drawlinepat = 0xffffffffu;
// Half the side of the grid's square around the map origin, in map units; a negative value draws
// no grid.
int32_t editorgridextent = 131072;
// pointhighlight holds a wall number or 16384 plus a sprite number. While highlightcnt is above 0,
// the editor reads the show2dwall and show2dsprite bits as the selected items.
int16_t pointhighlight = -1, linehighlight = -1, highlightcnt = 0;

// Map differences times a zoom or a slope can pass 64 bits, so such products are formed in 128 and
// narrowed only after the shift or division.
typedef __int128 wide;

// Colours of vgapal16.
enum {
    COL_VERTEX = 2,
    COL_SPRITE = 3,
    COL_TWOSIDED = 4,
    COL_BLOCKING = 5,  // two-sided wall or sprite with the blocking bit
    COL_ONESIDED = 7,
    COL_GRID = 8,      // also the status bar
    COL_ARROW = 15,
    COL_FLASH = 8,     // added to a highlighted item's colour
};

// ---- Frame access ------------------------------------------------------------------------------------

// The frame's width and the map area's height, never more than the frame itself.
static inline int64_t framewidth(void) { return std::min(xres, (int32_t)MAXXDIM); }
static inline int64_t mapheight(void) { return std::min(ydim16, yres); }

static inline void plot(int64_t x, int64_t y, uint8_t col)
{
    // Clipping per pixel lets marks and circles pass coordinates off the map area. The limit is
    // mapheight, so nothing plotted here can reach the status bar.
    if (frameplace == 0 || x < 0 || y < 0 || x >= framewidth() || y >= mapheight()) return;
    ((uint8_t *)frameplace)[(intptr_t)y * bytesperline + (intptr_t)x] = col;
}

// Fills rows y1 .. y2 - 1 of the frame.
static void fillrows(int32_t y1, int32_t y2, uint8_t col)
{
    y1 = std::max(y1, 0);
    y2 = std::min(y2, yres);
    begindrawing();
    if (frameplace)
        for (int32_t y = y1; y < y2; y++)
            std::memset((uint8_t *)frameplace + (intptr_t)y * bytesperline, col, (size_t)framewidth());
    enddrawing();
}

// ---- Modes ---------------------------------------------------------------------------------------------

// Sets the 8-bit video mode and the 2D layout; false when the mode cannot be set.
static bool set2dmode(int32_t w, int32_t h)
{
    // A failure returns before xdim, ydim or the aspect change, so the callers can leave their own
    // layout and qsetmode as they were.
    if (setvideomode(w, h, 8, fullscreen) < 0) return false;
    xdim = xres;
    ydim = yres;
    pixelaspect = 65536;
    setvgapalette();
    return true;
}

int32_t qsetmodeany(int32_t daxdim, int32_t daydim)
{
    daxdim = std::max(daxdim, 640);
    daydim = std::max(daydim, 480);
    // The engine's per-row and per-column tables have fixed sizes.
    if (daxdim > MAXXDIM || daydim > MAXYDIM) return -1;
    // Width in the high half, height in the low: 800 x 600 gives 52429400. With the width at least
    // 640, this never equals the plain 480, 350 or 200 that qsetmode is also compared with.
    const int32_t mode = (int32_t)(((uint32_t)daxdim << 16) | (uint32_t)(daydim & 0xffff));
    if (qsetmode == mode) return 0;
    if (!set2dmode(daxdim, daydim)) return -1;
    // The bottom 144 rows are the status bar; 480 rows leave 336 for the map, as in
    // qsetmode640480.
    ydim16 = yres - 144;
    halfxdim16 = xres >> 1;
    // The view centre keeps the proportion of 200 in 480, so 600 rows put it at row 250.
    midydim16 = (int32_t)(((int64_t)yres * 200) / 480);
    fillrows(ydim16, ydim16 + 144, COL_GRID);
    fillrows(0, ydim16, 0);
    // Stored only after the mode is set, so that a failed call is tried again next time instead of
    // being taken for done.
    qsetmode = mode;
    return 0;
}

int32_t qsetmode640480(void)
{
    if (qsetmode != 480) {
        if (!set2dmode(640, 480)) return -1;
        ydim16 = 336;
        halfxdim16 = 320;
        midydim16 = 200;
        fillrows(ydim16, ydim16 + 144, COL_GRID);
        fillrows(0, ydim16, 0);
    }
    qsetmode = 480;
    return 0;
}

int32_t qsetmode640350(void)
{
    if (qsetmode != 350) {
        if (!set2dmode(640, 350)) return -1;
        // This mode has no status bar: the map area takes all 350 rows.
        ydim16 = 350;
        halfxdim16 = 320;
        midydim16 = 146;
        fillrows(0, yres, 0);
    }
    qsetmode = 350;
    return 0;
}

void clear2dscreen(void)
{
    int32_t n;
    if (qsetmode == 350)
        n = 350;
    else
        n = ydim16 > yres - 144 ? yres : yres - 144;
    fillrows(0, n, 0);
}

// ---- Lines and circles ----------------------------------------------------------------------------------

// drawline16 on 64-bit ends, so that far-off map points reach it unwrapped. The caller brackets it
// with begindrawing and enddrawing.
static void line16(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t col)
{
    const int64_t xl = framewidth(), yl = mapheight();
    if (xl <= 0 || yl <= 0) return;
    // The slope of the whole line, kept for every clipping step.
    const wide dx = (wide)x2 - x1, dy = (wide)y2 - y1;

    // Besides saving work, this keeps clipx from dividing by zero: when dx is 0 and the line
    // passes, both x are already inside and nothing is moved.
    if ((x1 < 0 && x2 < 0) || (x1 >= xl && x2 >= xl)) return;
    auto clipx = [&](int64_t &x, int64_t &y) {
        const int64_t nx = x < 0 ? 0 : x >= xl ? xl - 1 : x;
        // Moves y along the slope by as much as x was moved. From (-10, 0) to (10, 20), the first
        // end moves 10 columns and becomes (0, 10).
        if (nx != x && dy != 0) y += (int64_t)(dy * ((wide)nx - x) / dx);
        x = nx;
    };
    clipx(x1, y1);
    clipx(x2, y2);

    // Tested only now because clipping x has moved the y values. It also guards clipy's division,
    // as a level line that passes needs no move in y.
    if ((y1 < 0 && y2 < 0) || (y1 >= yl && y2 >= yl)) return;
    auto clipy = [&](int64_t &x, int64_t &y) {
        const int64_t ny = y < 0 ? 0 : y >= yl ? yl - 1 : y;
        if (ny != y && dx != 0) x += (int64_t)(dx * ((wide)ny - y) / dy);
        y = ny;
        // y was rounded to a whole row by clipx, and on a shallow line one row is worth many
        // columns, so the recomputed x can land outside again.
        x = std::clamp<int64_t>(x, 0, xl - 1);
    };
    clipy(x1, y1);
    clipy(x2, y2);

    // Pixel counts with both ends included, so neither is ever 0 and a single point still draws
    // one pixel.
    const int64_t ax = (x2 > x1 ? x2 - x1 : x1 - x2) + 1, ay = (y2 > y1 ? y2 - y1 : y1 - y2) + 1;
    if (ax < ay) {
        // Walking from the top down makes the dashes fall the same whichever end is given first.
        // The pattern starts at the clipped end, not at the original one.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int64_t xinc = x2 > x1 ? 1 : -1;
        int64_t x = x1, err = 0;
        for (int64_t i = 0; i < ay; i++) {
            if (drawlinepat & (1u << (i & 31))) plot(x, y1 + i, col);
            // Spreads the ax columns evenly over the ay rows. From (0, 0) to (2, 5), ax is 3 and
            // ay is 6, so x runs 0, 0, 1, 1, 2, 2 and the last pixel is the end point.
            err += ax;
            if (err >= ay) {
                err -= ay;
                x += xinc;
            }
        }
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int64_t yinc = y2 > y1 ? 1 : -1;
        int64_t y = y1, err = 0;
        for (int64_t i = 0; i < ax; i++) {
            if (drawlinepat & (1u << (i & 31))) plot(x1 + i, y, col);
            err += ay;
            if (err >= ax) {
                err -= ax;
                y += yinc;
            }
        }
    }
}

void drawline16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t col)
{
    begindrawing();
    line16(x1, y1, x2, y2, col);
    enddrawing();
}

void drawcircle16(int32_t x1, int32_t y1, int32_t r, uint8_t col)
{
    // Widened before the sign change, so that the lowest 32-bit radius can be negated too.
    const int64_t x = x1, y = y1, rr = r < 0 ? -(int64_t)r : r;
    const int64_t xl = framewidth(), yl = mapheight();
    if (x + rr < 0 || x - rr >= xl || y + rr < 0 || y - rr >= yl) return;
    // A circle around the whole map area has no point in it either (its points stay within half a
    // pixel of the radius); this spares walking a huge one.
    auto far = [&](int64_t cx, int64_t cy) {
        const wide dx = cx - x, dy = cy - y, lim = (wide)rr - 1;
        return lim > 0 && dx * dx + dy * dy < lim * lim;
    };
    // A disc is convex, so when all four corners lie inside it the whole map area does.
    if (far(0, 0) && far(xl - 1, 0) && far(0, yl - 1) && far(xl - 1, yl - 1)) return;
    begindrawing();
    // The four axis points are step 0 of the pattern; the loop goes on from bit 1.
    if (drawlinepat & 1) {
        plot(x + rr, y, col);
        plot(x - rr, y, col);
        plot(x, y + rr, col);
        plot(x, y - rr, col);
    }
    // Walks one eighth of the circle with sums only: u grows each step, and v shrinks when d is
    // not negative. For radius 3 the points (u, v) are (1, 3) and (2, 2), and there the loop ends.
    int64_t d = 1 - rr, e = 2, f = 5 - 2 * rr, u = 0, v = rr;
    for (int64_t k = 1; u < v; k++) {
        if (d < 0) {
            d += e;
            f += 2;
        } else {
            v--;
            d += f;
            f += 4;
        }
        e += 2;
        u++;
        // u, v and d have already advanced, so a gap in the pattern skips only the plotting. The
        // eight mirrored arcs share the bit, which keeps the dashes symmetrical.
        if (!(drawlinepat & (1u << (k & 31)))) continue;
        plot(x + v, y + u, col);
        plot(x + v, y - u, col);
        plot(x - v, y + u, col);
        plot(x - v, y - u, col);
        plot(x + u, y + v, col);
        plot(x + u, y - v, col);
        plot(x - u, y + v, col);
        plot(x - u, y - v, col);
    }
    enddrawing();
}

// ---- Grid -------------------------------------------------------------------------------------------------

void draw2dgrid(int32_t posxe, int32_t posye, int16_t, int32_t zoome, int16_t gride)
{
    // Zero or less means no grid. Each higher setting halves the spacing: 1 gives 1024 units, 4
    // gives 128, and 11 or more stay at 1.
    if (gride <= 0) return;
    // Finer than one map unit has no meaning (and a spacing of 0 would never end).
    const int32_t step = gride >= 11 ? 1 : 2048 >> gride;
    const int64_t ext = editorgridextent;
    if (ext < 0) return;
    const wide z = zoome;

    begindrawing();
    // Vertical lines, over the rows the extent covers.
    int64_t ya = midydim16 + (int64_t)((((wide)-ext - posye) * z) >> 14);
    int64_t yb = midydim16 + (int64_t)((((wide)ext - posye) * z) >> 14);
    ya = std::max<int64_t>(ya, 0);
    yb = std::min<int64_t>(yb, (int64_t)ydim16 - 1);
    if (ya <= yb) {
        bool first = true;
        int64_t prev = 0;
        for (int64_t x = -ext; x <= ext; x += step) {
            const int64_t col = halfxdim16 - (int64_t)((((wide)posxe - x) * z) >> 14);
            if (col < 0) continue;
            if (col >= xdim) break;
            // Zoomed out, many grid lines fall on one column, which is drawn once. The first flag
            // is needed because 0, the starting value of prev, is itself a valid column.
            if (!first && col == prev) continue;
            first = false;
            prev = col;
            line16(col, ya, col, yb, COL_GRID);
        }
    }

    // Horizontal lines, across the columns the extent covers.
    const int64_t xa = halfxdim16 + (int64_t)((((wide)-ext - posxe) * z) >> 14);
    // Left unclamped, since line16 clips the ends.
    const int64_t xb = halfxdim16 + (int64_t)((((wide)ext - posxe) * z) >> 14);
    bool first = true;
    int32_t prevj = 0;
    for (int64_t y = -ext; y <= ext; y += step) {
        // A 32-bit product, as the grid has always been placed.
        const int32_t j = (int32_t)((uint32_t)zoome * ((uint32_t)posye - (uint32_t)y)) >> 14;
        const bool changed = first || j != prevj;
        first = false;
        prevj = j;
        // j counts rows upward from the centre, so this keeps rows 0 to ydim16 - 1: with 200 and
        // 336, j runs from -135 to 200. There is no early break as in the column loop, because the
        // 32-bit product may wrap.
        if (changed && j > midydim16 - ydim16 && j <= midydim16)
            line16(xa, midydim16 - j, xb, midydim16 - j, COL_GRID);
    }
    enddrawing();
}

// ---- The overhead view ------------------------------------------------------------------------------------

static inline bool bitset(const uint8_t *bits, int32_t i) { return (bits[i >> 3] >> (i & 7)) & 1; }

struct screenpt {
    int64_t x, y;
};

// The view of the current draw2dscreen call, which must set these and nwall before any helper
// below runs.
static int32_t viewx, viewy, viewzoom;
static int32_t nwall;  // walls drawn: numwalls, kept to the table

static inline screenpt toscreen(int32_t x, int32_t y)
{
    // The view position lands on (halfxdim16, midydim16). A point 1024 units to its right at zoom
    // 768 is 48 pixels away, column 368 in a 640-wide mode.
    return {halfxdim16 + (int64_t)((((wide)x - viewx) * viewzoom) >> 14),
            midydim16 + (int64_t)((((wide)y - viewy) * viewzoom) >> 14)};
}

// 2 or more pixels inside the map area's edges.
static inline bool wellinside(const screenpt &p)
{
    // The marks reach 2 pixels from their centre, so they are drawn whole or not at all.
    return p.x >= 2 && p.x <= (int64_t)xdim - 3 && p.y >= 2 && p.y <= (int64_t)ydim16 - 3;
}

// The direction tick of an angle at this zoom.
static inline void tick(int32_t ang, int64_t &dx, int64_t &dy)
{
    // 2560 is a full turn of 2048 plus a quarter, which turns the sine table into a cosine. At
    // zoom 768 a table value of 16384 gives 8 pixels.
    dx = (int64_t)((((wide)viewzoom * sintable[(ang + 2560) & 2047]) >> 11) / 768);
    dy = (int64_t)((((wide)viewzoom * sintable[ang & 2047]) >> 11) / 768);
}

// Whether wall w is drawn: a two-sided pair is drawn once, by its lower-numbered wall; outside the
// editor only marked walls are drawn.
static bool walldrawn(int32_t w)
{
    const wallrec &wal = wall[w];
    // The drawing code reads wall[point2] unchecked, so a wall with a bad link has to be refused
    // here.
    if (wal.point2 < 0 || wal.point2 >= nwall) return false;
    const int32_t nw = wal.nextwall;
    if (editstatus) return !(nw >= 0 && nw < w);
    if (!bitset(show2dwall, w)) return false;
    // A lower-numbered partner that is not marked will not be drawn, so this wall must then stand
    // for the pair.
    return !(nw >= 0 && nw < w && bitset(show2dwall, nw));
}

static void drawwalls(bool flash)
{
    for (int32_t i = nwall - 1; i >= 0; i--) {
        if (!walldrawn(i)) continue;
        const wallrec &wal = wall[i];
        int32_t col;
        if (wal.nextwall < 0) {
            col = COL_ONESIDED;
            if (i == linehighlight && flash) col += COL_FLASH;
        } else {
            col = (wal.cstat & WALLSTAT_BLOCK) ? COL_BLOCKING : COL_TWOSIDED;
            // Only one wall of a pair is drawn, so a highlight on either side has to show on it.
            if ((i == linehighlight || wal.nextwall == linehighlight) && flash) col += COL_FLASH;
        }
        const screenpt a = toscreen(wal.x, wal.y), b = toscreen(wall[wal.point2].x, wall[wal.point2].y);
        if (wal.cstat & WALLSTAT_HITSCAN) {
            const int64_t adx = b.x > a.x ? b.x - a.x : a.x - b.x, ady = b.y > a.y ? b.y - a.y : a.y - b.y;
            // Walls with the hitscan bit are three pixels thick. The outer lines are shifted
            // across the main direction: sideways for steep walls, up and down for the others.
            if (ady > adx) {
                line16(a.x + 1, a.y, b.x + 1, b.y, (uint8_t)col);
                line16(a.x - 1, a.y, b.x - 1, b.y, (uint8_t)col);
            } else {
                line16(a.x, a.y + 1, b.x, b.y + 1, (uint8_t)col);
                line16(a.x, a.y - 1, b.x, b.y - 1, (uint8_t)col);
            }
            // Added after the outer lines, so only the middle line gets the changed colour.
            col += COL_FLASH;
        }
        line16(a.x, a.y, b.x, b.y, (uint8_t)col);
    }
}

static void drawvertexmarks(bool flash)
{
    for (int32_t i = nwall - 1; i >= 0; i--) {
        if (!walldrawn(i)) continue;
        const screenpt p = toscreen(wall[i].x, wall[i].y);
        if (!wellinside(p)) continue;
        uint8_t col = COL_VERTEX;
        if ((i == pointhighlight || (highlightcnt > 0 && bitset(show2dwall, i))) && flash) col += COL_FLASH;
        // The 5 x 5 square's outline.
        for (int64_t k = -2; k <= 2; k++) {
            plot(p.x + k, p.y - 2, col);
            plot(p.x + k, p.y + 2, col);
        }
        for (int64_t k = -1; k <= 1; k++) {
            plot(p.x - 2, p.y + k, col);
            plot(p.x + 2, p.y + k, col);
        }
    }
}

static void drawsprites(bool flash)
{
    const int32_t nsect = std::clamp((int32_t)numsectors, 0, (int32_t)MAXSECTORS);
    for (int32_t s = 0; s < nsect; s++) {
        // Ends the walk after MAXSPRITES steps, should the sector's list loop back on itself.
        int32_t guard = 0;
        for (int32_t i = headspritesect[s]; i >= 0 && i < MAXSPRITES && guard < MAXSPRITES;
             i = nextspritesect[i], guard++) {
            if (!editstatus && !bitset(show2dsprite, i)) continue;
            const spriterec &spr = sprite[i];
            int32_t col = (spr.cstat & SPRSTAT_BLOCK) ? COL_BLOCKING : COL_SPRITE;
            // Outside the editor the show2dsprite bits mean visible rather than selected, hence
            // the editstatus test.
            if (editstatus && (pointhighlight == 16384 + i || (highlightcnt > 0 && bitset(show2dsprite, i))) &&
                flash)
                col += COL_FLASH;
            const screenpt p = toscreen(spr.x, spr.y);
            if (!wellinside(p)) continue;
            // The ring: the 5 x 5 outline without its corners, and the centre's diagonal neighbours.
            for (int64_t k = -1; k <= 1; k++) {
                plot(p.x + k, p.y - 2, (uint8_t)col);
                plot(p.x + k, p.y + 2, (uint8_t)col);
                plot(p.x - 2, p.y + k, (uint8_t)col);
                plot(p.x + 2, p.y + k, (uint8_t)col);
            }
            plot(p.x - 1, p.y - 1, (uint8_t)col);
            plot(p.x + 1, p.y - 1, (uint8_t)col);
            plot(p.x - 1, p.y + 1, (uint8_t)col);
            plot(p.x + 1, p.y + 1, (uint8_t)col);

            int64_t dx, dy;
            tick(spr.ang, dx, dy);
            if (spr.cstat & SPRSTAT_HITSCAN) {
                // Ticks beside the main one, across its direction.
                if (((spr.ang + 256) & 1023) < 512) {
                    // Angles within an eighth of a turn of the x axis shift the side ticks up and
                    // down; the rest shift them sideways. Angle 0 gives 256 and comes here, 512
                    // gives 768 and does not.
                    line16(p.x, p.y + 1, p.x + dx, p.y + dy + 1, (uint8_t)col);
                    line16(p.x, p.y - 1, p.x + dx, p.y + dy - 1, (uint8_t)col);
                } else {
                    line16(p.x + 1, p.y, p.x + dx + 1, p.y + dy, (uint8_t)col);
                    line16(p.x - 1, p.y, p.x + dx - 1, p.y + dy, (uint8_t)col);
                }
                col += COL_FLASH;
            }
            line16(p.x, p.y, p.x + dx, p.y + dy, (uint8_t)col);
        }
    }
}

void draw2dscreen(int32_t posxe, int32_t posye, int16_t ange, int32_t zoome, int16_t gride)
{
    if (qsetmode == 200) return;
    // With editstatus set, neither the clear nor the grid is done here; the map is drawn over what
    // the frame already holds.
    if (!editstatus) {
        faketimerhandler();
        clear2dscreen();
        faketimerhandler();
        draw2dgrid(posxe, posye, ange, zoome, gride);
    }
    viewx = posxe;
    viewy = posye;
    viewzoom = zoome;
    // Highlights change every 8 counts of totalclock.
    const bool flash = (totalclock & 8) != 0;
    nwall = std::clamp((int32_t)numwalls, 0, (int32_t)MAXWALLS);

    begindrawing();
    faketimerhandler();
    drawwalls(flash);
    if (editstatus && zoome >= 256) drawvertexmarks(flash);
    faketimerhandler();
    // Below zoom 256 the editor leaves out vertex marks and sprites; outside the editor sprites
    // are drawn at any zoom.
    if (zoome >= 256 || !editstatus) drawsprites(flash);

    int64_t dx, dy;
    tick(ange, dx, dy);
    const int64_t cx = halfxdim16, cy = midydim16;
    // The view arrow, drawn last so that it lies on top. With a tick of (8, 0) the shaft runs from
    // 8 right to 8 left of the centre, and the two barbs go from the tip to 8 above and 8 below
    // it.
    line16(cx + dx, cy + dy, cx - dx, cy - dy, COL_ARROW);
    line16(cx + dx, cy + dy, cx + dy, cy - dx, COL_ARROW);
    line16(cx + dx, cy + dy, cx - dy, cy + dx, COL_ARROW);
    enddrawing();
}
