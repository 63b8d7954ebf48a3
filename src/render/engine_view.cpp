// Classic renderer front end: the view window and aspect, the view tables, and the front-to-back
// sector scan that collects walls into bunches and hands the nearest bunch to the wall drawer.
#include "renderpriv.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "a.h"
#include "baselayer.h"
#include "enginemath.h"
#include "pragmas.h"
#include "sectorgeom.h"
#include "tessarel.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int32_t visibility = 512, parallaxvisibility = 512;
// showinvisibility lets scansector keep sprites flagged invisible; automapping makes the scan and
// the draw loop set bits in show2dsector and show2dwall.
int32_t showinvisibility, automapping;

// Inclusive pixel corners of the view window, as clamped by setview.
int32_t windowx1, windowy1, windowx2, windowy2;
// The window corners with 12 fraction bits. wx2 and wy2 lie one past the last pixel, so a last
// column of 319 gives 320 << 12.
int32_t wx1, wy1, wx2, wy2;
// The -1 makes drawrooms open a full-screen window when setview has not run yet.
int32_t xdimen = -1, ydimen, halfxdimen, xdimenrecip;
int32_t viewingrange, viewingrangerecip;
int32_t yxaspect, xyaspect;
int32_t xdimenscale, xdimscale, ydimenscale;
// The values the view tables were last built for. -1 matches nothing setaspect can produce, so the
// first frame builds them.
int32_t oxyaspect = -1, oxdimen = -1, oviewingrange = -1;

int32_t globalposx, globalposy, globalposz, globalhoriz;
int16_t globalang, globalcursectnum;
int32_t cosglobalang, singlobalang;
// The view direction scaled by viewingrange, used for depth. With it the window's side edges lie
// where sideways distance equals plus or minus depth, which is what scansector clips against.
int32_t cosviewingrangeglobalang, sinviewingrangeglobalang;
int32_t globaluclip, globaldclip;
int32_t globalvisibility, globalpisibility, globalhisibility, globalcisibility;
int32_t beforedrawrooms = 1;
int32_t globparaceilclip, globparaflorclip;
intptr_t frameoffset;

// View angle offset of each window column, interpolated from radarang.
int16_t radarang2[MAXXDIM];
// Reciprocal of depth scaled by the window width. Entry 0 is left unset, so an index has to be at
// least 1.
int32_t distrecip[65536];
int32_t nytooclose, nytoofar;

// Row limits by screen column, top inclusive and bottom exclusive. umost and dmost below are the
// per-frame copies, counted from the window's own corner.
int16_t startumost[MAXXDIM], startdmost[MAXXDIM];
int16_t umost[MAXXDIM], dmost[MAXXDIM];
// Starts each frame at the window width; the draw loop stops once it is no longer positive.
int32_t numhits;

// The scan list: parallel arrays with one entry per wall that passed the clipping in scansector,
// all indexed by the same scan number.
int16_t thesector[MAXWALLSB], thewall[MAXWALLSB];
// First and last window column of the wall, both inclusive, and its depth at those two ends after
// clipping to the view's sides.
int32_t xb1[MAXWALLSB], xb2[MAXWALLSB], yb1[MAXWALLSB], yb2[MAXWALLSB];
// The wall's ends in view space before clipping: rx is sideways, ry is depth.
int32_t rx1[MAXWALLSB], ry1[MAXWALLSB], rx2[MAXWALLSB], ry2[MAXWALLSB];
// Next scan in the chain. It is circular while a wall loop is being collected, then cut so that a
// bunch ends in -1.
int16_t p2[MAXWALLSB];
int16_t numscans;
// A bunch is a chain of connected walls running left to right without sharing a column; these are
// its two end scans.
int16_t bunchfirst[MAXWALLSB], bunchlast[MAXWALLSB];
int16_t numbunches;
// Stack of sectors still to be scanned by the current scansector call.
int16_t sectorborder[MAXSECTORBORDER];
int16_t sectorbordercnt;
uint8_t gotsector[(MAXSECTORS + 7) >> 3];

// Horizon lookups made here when no video mode has provided any (a renderer driven by tests or
// a tool without setgamemode).
static std::vector<int32_t> ownlookups;
// Set by nearestbunch once a bunch needs no further comparison in the current search.
static uint8_t bunchflag[MAXWALLSB];

// ---------------------------------------------------------------------------------------------
// Window and aspect
// ---------------------------------------------------------------------------------------------

void setaspect(int32_t daxrange, int32_t daaspect)
{
    // A zero range or aspect would divide by zero in every table; the smallest valid value stands in.
    if (daxrange <= 0) daxrange = 1;
    if (daaspect <= 0) daaspect = 1;
    viewingrange = daxrange;
    viewingrangerecip = lo32((int64_t)(1LL << 32) / daxrange);
    yxaspect = daaspect;
    xyaspect = lo32((int64_t)(1LL << 32) / yxaspect);
    int32_t xd = xdimen > 0 ? xdimen : 1;
    // 65536 stands for a window 320 columns wide at an aspect of 65536; 640 columns give 131072.
    // xdimscale is the inverse, 32768 in the second case.
    xdimenscale = lo32((int64_t)xd * yxaspect / 320);
    xdimscale = lo32((int64_t)320 * xyaspect / xd);
    // The vertical scale is relative to 200 rows, corrected by pixelaspect: at 65536 the divisor
    // is exactly 200.
    int32_t pa = lo32(((int64_t)pixelaspect * 200) >> 16);
    ydimenscale = pa != 0 ? lo32((int64_t)ydimen * yxaspect / pa) : 0;
}

// Sets the window and everything derived from it. xdimen and ydimen must be stored before
// setaspect runs, because it reads both.
void setview(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Keep the window on the screen and inside the column arrays.
    int32_t maxx = (xdim > 0 ? (xdim < MAXXDIM ? xdim : MAXXDIM) : MAXXDIM) - 1;
    int32_t maxy = (ydim > 0 ? (ydim < MAXYDIM ? ydim : MAXYDIM) : MAXYDIM) - 1;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > maxx) x2 = maxx;
    if (y2 > maxy) y2 = maxy;
    // A reversed window collapses to one column or row, so xdimen and ydimen are at least 1 and
    // the division by xdimen below has a nonzero divisor.
    if (x2 < x1) x2 = x1;
    if (y2 < y1) y2 = y1;

    windowx1 = x1; wx1 = x1 << 12;
    windowy1 = y1; wy1 = y1 << 12;
    windowx2 = x2; wx2 = (x2 + 1) << 12;
    windowy2 = y2; wy2 = (y2 + 1) << 12;

    xdimen = (x2 - x1) + 1;
    halfxdimen = xdimen >> 1;
    xdimenrecip = lo32((int64_t)(1LL << 32) / xdimen);
    ydimen = (y2 - y1) + 1;

    float ratio = (ydim > 0) ? ((float)xdim / (float)ydim) : 1.3333334f;
    // The range is the screen shape relative to 4:3. 640x480 gives 65536, and 1920x1080 gives
    // about 87381, a wider field.
    setaspect((int32_t)(ratio / 1.3333334f * 65536.f), pixelaspect);

    for (int32_t i = 0; i <= maxx; i++) {
        if (i < windowx1 || i > windowx2) {
            // Top 1 and bottom 0 form an empty span, which closes the columns outside the window.
            startumost[i] = 1;
            startdmost[i] = 0;
        } else {
            startumost[i] = (int16_t)windowy1;
            startdmost[i] = (int16_t)(windowy2 + 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// View tables
// ---------------------------------------------------------------------------------------------

static void ensurelookups(void)
{
    // Tables supplied from elsewhere are used as they are. Our own go on to the size check, since
    // ydim may have changed since they were made.
    if (horizlookup && horizlookup2 && horizlookup != ownlookups.data()) return;
    size_t n = (size_t)(ydim > 0 ? ydim : 1) * 4;
    // Two tables of four screen heights each share one buffer: 480 rows give 1920 entries apiece,
    // with horizycent at 960. New storage is zeroed, so oxyaspect is reset to force a refill.
    if (ownlookups.size() != n * 2) {
        ownlookups.assign(n * 2, 0);
        oxyaspect = -1;
    }
    horizlookup = ownlookups.data();
    horizlookup2 = ownlookups.data() + n;
    horizycent = (ydim > 0 ? ydim : 1) * 2;
}

// Fills reciprocals of the row distance from the horizon entry: one row away gives 2^28, ten rows
// 26843545, negative above it. horizlookup2 holds the magnitude, rescaled by the aspect.
static void calchorizlookups(void)
{
    int32_t div = wrapmul(xyaspect, 320);
    if (div == 0) div = 1;
    for (int32_t i = (ydim > 0 ? ydim : 1) * 4 - 1; i >= 0; i--) {
        // The horizon entry itself would divide by zero.
        if (i == horizycent - 1) continue;
        horizlookup[i] = (1 << 28) / (i - (horizycent - 1));
        int64_t a = horizlookup[i] < 0 ? -(int64_t)horizlookup[i] : horizlookup[i];
        horizlookup2[i] = lo32((a << 14) / div);
    }
    // The horizon has no finite reciprocal, so it gets twice the value of its neighbours: 2^43 /
    // div against 2^42 / div.
    if (horizycent - 1 >= 0 && horizycent - 1 < (ydim > 0 ? ydim : 1) * 4)
        horizlookup2[horizycent - 1] = lo32(((int64_t)131072 << 26) / div);
    oxyaspect = xyaspect;
}

static void calccolumntables(void)
{
    // xdimenrecip is 2^32 / xdimen as an unsigned fraction; read it so for windows of 1 or 2 columns.
    int32_t xinc = lo32(((int64_t)wrapmul(viewingrange, 320) * (uint32_t)xdimenrecip) >> 32);
    // The window is centred on entry 640 of radarang. At a range of 65536 the columns span about
    // 320 entries, 480 to 800, whatever the window width; a larger range spans more.
    int32_t x = (640 << 16) - lo32(((int64_t)xinc * xdimen) >> 1);
    for (int32_t i = 0; i < xdimen; i++) {
        int32_t j = x & 65535, k = x >> 16;
        x += xinc;
        // A very wide field would walk off the arctangent table; its ends stand for the edges.
        if (k < 0) k = 0, j = 0;
        // The cap at 1278 leaves entry k + 1 available for the interpolation below.
        if (k > 1278) k = 1278, j = 65535;
        int32_t a = radarang[k];
        if (j != 0) a += lo32(((int64_t)(radarang[k + 1] - radarang[k]) * j) >> 16);
        radarang2[i] = (int16_t)(a >> 6);
    }
    // From 2048 columns up, the first entry reaches 2^31 and no longer fits a signed value, so
    // readers must treat the table as unsigned.
    for (int32_t i = 1; i < 65536; i++) distrecip[i] = lo32(((int64_t)xdimen << 20) / i);
    // Depth limits that drawvox uses to skip voxel columns; the near one grows with the window
    // width, 672000 for 320 columns.
    nytooclose = xdimen * 2100;
    nytoofar = 65536 * 16384 - 1048576;
    oxdimen = xdimen;
    oviewingrange = viewingrange;
}

// ---------------------------------------------------------------------------------------------
// Sector scan
// ---------------------------------------------------------------------------------------------

static inline bool gotsectorbit(int32_t s) { return (gotsector[s >> 3] >> (s & 7)) & 1; }

// Scans a sector and the neighbours whose shared wall nearly touches the eye. Each one adds its
// sprites to tsprite and its visible walls to the scan list; the walls are then cut into bunches,
// appended after those already waiting.
void scansector(int16_t sectnum)
{
    if (!validsector(sectnum)) return;

    // Only the sector asked for is marked on the map, not the neighbours reached through the
    // stack.
    if (automapping) show2dsector[sectnum >> 3] |= (uint8_t)(1 << (sectnum & 7));
    sectorborder[0] = sectnum;
    sectorbordercnt = 1;

    while (sectorbordercnt > 0) {
        int32_t t = sectorborder[--sectorbordercnt];

        for (int32_t i = headspritesect[t]; i >= 0; i = nextspritesect[i]) {
            const spriterec *spr = &sprite[i];
            if (((spr->cstat & SPRSTAT_INVISIBLE) == 0 || showinvisibility) && spr->xrepeat > 0 && spr->yrepeat > 0 &&
                spritesortcnt < MAXSPRITESONSCREEN) {
                int32_t xs = spr->x - globalposx, ys = spr->y - globalposy;
                // A face sprite is dropped when its position is behind the eye, by the dot product
                // with the view direction. Other kinds are kept, since part of one may reach in
                // front.
                if ((spr->cstat & SPRSTAT_KINDMASK) != SPRSTAT_FACE ||
                    (int32_t)(wrapmul(xs, cosglobalang) + (uint32_t)wrapmul(ys, singlobalang)) > 0) {
                    tsprite[spritesortcnt] = *spr;
                    // The copy remembers which sprite it came from.
                    tsprite[spritesortcnt].owner = (int16_t)i;
                    spritesortcnt++;
                }
            }
        }

        // Marked before the walls are read, so a portal leading back here does not push the sector
        // again.
        gotsector[t >> 3] |= (uint8_t)(1 << (t & 7));

        int32_t bunchfrst = numbunches, numscansbefore = numscans;
        int32_t startwall = sector[t].wallptr, endwall = startwall + sector[t].wallnum;
        // A wall range outside the wall array adds no walls, though the sector's sprites are
        // already collected.
        if (startwall < 0 || endwall > numwalls) continue;
        int32_t scanfirst = numscans;
        int32_t xp1 = 0, yp1 = 0, xp2 = 0, yp2 = 0;

        for (int32_t z = startwall; z < endwall; z++) {
            const wallrec *wal = &wall[z];
            int32_t nextsectnum = wal->nextsector;
            const wallrec *wal2 = &wall[wal->point2];
            int32_t x1 = wal->x - globalposx, y1 = wal->y - globalposy;
            int32_t x2 = wal2->x - globalposx, y2 = wal2->y - globalposy;

            if (validsector(nextsectnum) && !(wal->cstat & WALLSTAT_ONEWAY) && !gotsectorbit(nextsectnum)) {
                // c is the wall's length times the eye's distance from its line. The unsigned
                // comparison checks both ends of the range -262144 to 262143 at once.
                int32_t c = (int32_t)((uint32_t)wrapmul(x1, y2) - (uint32_t)wrapmul(x2, y1));
                if ((uint32_t)(c + 262144) < 524288u) {
                    int64_t dx = (int64_t)x2 - x1, dy = (int64_t)y2 - y1;
                    // Passes when the eye is within about 5.6 units of the wall's line. For a
                    // length of 1024, distance 5 gives 819200 against 1048576 and passes; distance
                    // 6 gives 1179648 and fails. The depth tests below can drop so near a portal,
                    // and the sector behind it would then be missed.
                    if ((((int64_t)c * c) >> 5) <= dx * dx + dy * dy) {
                        // A full stack drops the sector; it is still scanned if a portal to it shows.
                        if (sectorbordercnt < MAXSECTORBORDER) sectorborder[sectorbordercnt++] = (int16_t)nextsectnum;
                    }
                }
            }

            // A wall that continues the previous one reuses its rotated end point; only the start
            // of a loop is rotated afresh.
            if (z == startwall || wall[z - 1].point2 != z) {
                xp1 = lo32(((int64_t)y1 * cosglobalang + (int64_t)(-x1) * singlobalang) >> 6);
                yp1 = lo32(((int64_t)x1 * cosviewingrangeglobalang + (int64_t)y1 * sinviewingrangeglobalang) >> 6);
            } else {
                xp1 = xp2;
                yp1 = yp2;
            }
            xp2 = lo32(((int64_t)y2 * cosglobalang + (int64_t)(-x2) * singlobalang) >> 6);
            yp2 = lo32(((int64_t)x2 * cosviewingrangeglobalang + (int64_t)y2 * sinviewingrangeglobalang) >> 6);

            // The loop runs once; it exists so that a break rejects the wall and still reaches the
            // chain handling after it.
            do {
                if (yp1 < 256 && yp2 < 256) break;
                // Rejects walls seen from behind or edge-on. Those left run from left to right on
                // screen, which the clipping below relies on.
                if ((((int64_t)xp1 * yp2 + (int64_t)(-xp2) * yp1) >> 32) >= 0) break;

                int32_t sxb1, syb1, sxb2, syb2;
                if (xp1 >= -yp1) {
                    if (xp1 > yp1 || yp1 == 0) break;
                    // With halfxdimen 160, a corner at xp 512, yp 1024 projects to 240. The wall
                    // ending there keeps 240 and the one starting there gets 241. Left of centre,
                    // at xp -512, the pair is 79 and 80. The adjustments by one thus stop
                    // neighbours from sharing a column.
                    sxb1 = lo32((int64_t)xp1 * halfxdimen / yp1) + halfxdimen;
                    if (xp1 >= 0) sxb1++;
                    if (sxb1 >= xdimen) sxb1 = xdimen - 1;
                    syb1 = yp1;
                } else {
                    if (xp2 < -yp2) break;
                    sxb1 = 0;
                    int64_t d = (int64_t)yp1 - yp2 + xp1 - xp2;
                    if (d == 0) break;
                    // Depth where the wall crosses the left edge, xp = -yp. From (-2000, 1000) to
                    // (1000, 3000) the crossing is a fifth of the way along, at depth 1400.
                    syb1 = yp1 + lo32((int64_t)(yp2 - yp1) * (xp1 + yp1) / d);
                }
                if (syb1 < 256) break;

                if (xp2 > yp2) {
                    if (xp1 > yp1) break;
                    sxb2 = xdimen - 1;
                    int64_t d = (int64_t)xp2 - xp1 + yp1 - yp2;
                    if (d == 0) break;
                    syb2 = yp1 + lo32((int64_t)(yp2 - yp1) * (yp1 - xp1) / d);
                } else {
                    if (xp2 < -yp2 || yp2 == 0) break;
                    sxb2 = lo32((int64_t)xp2 * halfxdimen / yp2) + halfxdimen;
                    if (xp2 < 0) sxb2--;
                    if (sxb2 >= xdimen) sxb2 = xdimen - 1;
                    syb2 = yp2;
                }
                // A wall too narrow to own a column ends up with its first column past its last
                // and is dropped.
                if (syb2 < 256 || sxb1 > sxb2) break;

                // A full scan list drops the wall: farther geometry stays undrawn rather than
                // writing past the list.
                if (numscans >= MAXWALLSB) break;
                thesector[numscans] = (int16_t)t;
                thewall[numscans] = (int16_t)z;
                rx1[numscans] = xp1; ry1[numscans] = yp1;
                rx2[numscans] = xp2; ry2[numscans] = yp2;
                xb1[numscans] = sxb1; yb1[numscans] = syb1;
                xb2[numscans] = sxb2; yb2[numscans] = syb2;
                p2[numscans] = (int16_t)(numscans + 1);
                numscans++;
            } while (0);

            // A point2 lower than the wall's own number closes the loop. The last scan is linked
            // back to the first, so walls on either side of the loop's start can still join into
            // one bunch.
            if (wall[z].point2 < z && scanfirst < numscans) {
                p2[numscans - 1] = (int16_t)scanfirst;
                scanfirst = numscans;
            }
        }
        // A loop that never closed (damaged map) is closed here so every chain stays in the list.
        if (scanfirst < numscans) p2[numscans - 1] = (int16_t)scanfirst;

        for (int32_t z = numscansbefore; z < numscans; z++) {
            int32_t nz = p2[z];
            // The link is cut where the next scan is not the adjoining wall or does not start
            // farther right. Columns cannot increase all the way round a circle, so each loop is
            // cut at least once and its chains end in -1.
            if (wall[thewall[z]].point2 != thewall[nz] || xb2[z] >= xb1[nz]) {
                if (numbunches < MAXWALLSB) bunchfirst[numbunches++] = (int16_t)nz;
                p2[z] = -1;
            }
        }
        for (int32_t b = bunchfrst; b < numbunches; b++) {
            int32_t zz = bunchfirst[b];
            for (int32_t guard = 0; p2[zz] >= 0 && guard < MAXWALLSB; guard++) zz = p2[zz];
            bunchlast[b] = (int16_t)zz;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Nearer of two walls and of two bunches
// ---------------------------------------------------------------------------------------------

static inline int32_t side2(int64_t ax, int64_t ay, int32_t dx, int32_t dy)
{
    // The sign tells on which side of the line (dx, dy) the point lies. The shift turns products 0
    // to 3 into 0, so a point that close counts as on the line.
    return lo32((ax * dy + (int64_t)(-(int64_t)dx) * ay) >> 2);
}

// Returns 0 when l1 is in front, 1 when l2 is, -1 when both lie on one line, and -2 when each
// crosses the other's line. For l1 from (0,0) to (10,0), l2 from (0,5) to (10,5) and the eye at
// (5,20), l2 is on the eye's side and the result is 1.
int32_t wallfront(int32_t l1, int32_t l2)
{
    const wallrec *wal = &wall[thewall[l1]];
    int32_t x11 = wal->x, y11 = wal->y;
    wal = &wall[wal->point2];
    int32_t x21 = wal->x, y21 = wal->y;
    wal = &wall[thewall[l2]];
    int32_t x12 = wal->x, y12 = wal->y;
    wal = &wall[wal->point2];
    int32_t x22 = wal->x, y22 = wal->y;

    int32_t dx = x21 - x11, dy = y21 - y11;
    int32_t t1 = side2((int64_t)x12 - x11, (int64_t)y12 - y11, dx, dy);
    int32_t t2 = side2((int64_t)x22 - x11, (int64_t)y22 - y11, dx, dy);
    // An end lying on the line, such as a shared corner, takes the side of the other end.
    if (t1 == 0) {
        t1 = t2;
        if (t1 == 0) return -1;
    }
    if (t2 == 0) t2 = t1;
    if ((t1 ^ t2) >= 0) {
        t2 = side2((int64_t)globalposx - x11, (int64_t)globalposy - y11, dx, dy);
        return (t2 ^ t1) >= 0;
    }

    // l2 straddles l1's line, so the roles are swapped: l1 is tested against l2's line, and the
    // result is inverted to keep its meaning.
    dx = x22 - x12; dy = y22 - y12;
    t1 = side2((int64_t)x11 - x12, (int64_t)y11 - y12, dx, dy);
    t2 = side2((int64_t)x21 - x12, (int64_t)y21 - y12, dx, dy);
    if (t1 == 0) {
        t1 = t2;
        if (t1 == 0) return -1;
    }
    if (t2 == 0) t2 = t1;
    if ((t1 ^ t2) >= 0) {
        t2 = side2((int64_t)globalposx - x12, (int64_t)globalposy - y12, dx, dy);
        return (t2 ^ t1) < 0;
    }
    return -2;
}

// Compares two bunches with the result codes of wallfront; -1 also means they share no column, so
// their order does not matter. One pair of walls decides: those at the first column both bunches
// cover.
static int32_t bunchfront(int32_t b1, int32_t b2)
{
    int32_t b1f = bunchfirst[b1], x1b1 = xb1[b1f], x2b2 = xb2[bunchlast[b2]] + 1;
    if (x1b1 >= x2b2) return -1;
    int32_t b2f = bunchfirst[b2], x1b2 = xb1[b2f], x2b1 = xb2[bunchlast[b1]] + 1;
    if (x1b2 >= x2b1) return -1;

    if (x1b1 >= x1b2) {
        // b1 starts farther right, so b2 is walked to the scan reaching that column. If b1 starts
        // at 100 and b2 has scans 40-79 and 80-130, the second is compared.
        int32_t i = b2f;
        while (i >= 0 && xb2[i] < x1b1) i = p2[i];
        return i >= 0 ? wallfront(b1f, i) : -1;
    }
    int32_t i = b1f;
    while (i >= 0 && xb2[i] < x1b2) i = p2[i];
    return i >= 0 ? wallfront(i, b2f) : -1;
}

// Finds a bunch that none of the others it overlaps was found to be in front of. Needs at least
// one bunch. The first pass leaves bunches unflagged when they could not be ordered against the
// closest at that moment; the second retries them, because a new closest may overlap them.
static int32_t nearestbunch(void)
{
    int32_t closest = 0;
    bunchflag[0] = 1;
    for (int32_t i = 1; i < numbunches; i++) bunchflag[i] = 0;
    for (int32_t i = 1; i < numbunches; i++) {
        int32_t j = bunchfront(i, closest);
        if (j < 0) continue;
        bunchflag[i] = 1;
        if (j == 0) {
            bunchflag[closest] = 1;
            closest = i;
        }
    }
    for (int32_t i = 0; i < numbunches; i++) {
        if (bunchflag[i]) continue;
        int32_t j = bunchfront(i, closest);
        if (j < 0) continue;
        bunchflag[i] = 1;
        if (j == 0) {
            bunchflag[closest] = 1;
            closest = i;
            // Starts over against the new closest, resuming at 1 after the increment; bunch 0 has
            // been flagged from the start. Each change flags one more bunch, so the search ends.
            i = 0;
        }
    }
    return closest;
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void drawrooms(int32_t daposx, int32_t daposy, int32_t daposz, int16_t daang, int32_t dahoriz, int16_t dacursectnum)
{
    if (xdimen <= 0) setview(0, 0, xdim - 1, ydim - 1);

    beforedrawrooms = 0;
    globalposx = daposx;
    globalposy = daposy;
    globalposz = daposz;
    globalang = (int16_t)(daang & 2047);
    // A dahoriz of 100 puts the horizon in the middle of the window. With 200 rows and a scale of
    // 65536, 120 moves it from row 100 to row 120.
    globalhoriz = (ydimen >> 1) + lo32(((int64_t)(dahoriz - 100) * xdimenscale) >> 16);
    globaluclip = wrapmul(0 - globalhoriz, xdimscale);
    globaldclip = wrapmul(ydimen - globalhoriz, xdimscale);
    int32_t i = lo32(((int64_t)xdimenscale * viewingrangerecip) >> 16);
    globalvisibility = lo32(((int64_t)visibility * i) >> 16);
    globalpisibility = lo32(((int64_t)parallaxvisibility * i) >> 16);
    globalhisibility = lo32(((int64_t)globalvisibility * xyaspect) >> 16);
    globalcisibility = lo32(((int64_t)globalhisibility * 320) >> 8);
    globalcursectnum = dacursectnum;
    totalclocklock = totalclock;
    // A full turn is 2048 steps, so adding 512 reads the cosine from the sine table.
    cosglobalang = sintable[(globalang + 512) & 2047];
    singlobalang = sintable[globalang & 2047];
    cosviewingrangeglobalang = lo32(((int64_t)cosglobalang * viewingrange) >> 16);
    sinviewingrangeglobalang = lo32(((int64_t)singlobalang * viewingrange) >> 16);

    // Must come before the aspect comparison, since it may reset oxyaspect to request a refill.
    ensurelookups();
    if (xyaspect != oxyaspect) calchorizlookups();
    if (xdimen != oxdimen || viewingrange != oviewingrange) calccolumntables();

    int32_t ns = std::clamp((int32_t)numsectors, 0, (int32_t)MAXSECTORS);
    std::memset(gotsector, 0, (size_t)((ns + 7) >> 3));
    for (i = 0; i < xdimen; i++) {
        umost[i] = (int16_t)(startumost[i + windowx1] - windowy1);
        dmost[i] = (int16_t)(startdmost[i + windowx1] - windowy1);
    }

    // Called in every render mode, after the shared view state is set; the classic drawing below
    // continues only in mode 0.
    tessarel_drawrooms();
    if (rendmode != 0) return;

    begindrawing();
    // The lists are emptied before the scan because scansector appends to them.
    numscans = 0;
    numbunches = 0;
    maskwallcnt = 0;
    smostwallcnt = 0;
    smostcnt = 0;
    cliprecordschanged();
    spritesortcnt = 0;
    if (frameplace == 0) {
        // No 8-bit frame to draw into (none locked, or a true-colour mode).
        enddrawing();
        return;
    }
    frameoffset = frameplace + (intptr_t)windowy1 * bytesperline + windowx1;
    numhits = xdimen;

    // A sector number raised by MAXSECTORS is taken as given after subtracting it, without looking
    // the position up. Otherwise updatesector refines the sector, and a negative answer keeps the
    // caller's.
    if (globalcursectnum >= MAXSECTORS) {
        globalcursectnum = (int16_t)(globalcursectnum - MAXSECTORS);
    } else {
        int16_t s = globalcursectnum;
        updatesector(globalposx, globalposy, &s);
        if (s >= 0) globalcursectnum = s;
    }

    globparaceilclip = 1;
    globparaflorclip = 1;
    if (validsector(globalcursectnum)) {
        int32_t cz, fz;
        // z grows downward: an eye above the ceiling or below the floor clears the matching flag.
        getzsofslope(globalcursectnum, globalposx, globalposy, &cz, &fz);
        if (globalposz < cz) globparaceilclip = 0;
        if (globalposz > fz) globparaflorclip = 0;
    }

    scansector(globalcursectnum);

    // A mirror view draws only through the mirror's opening; the step draws the first bunch itself.
    if (inpreparemirror) mirrorstep();

    // Draws the bunches front to back until none is left or numhits runs out.
    while (numbunches > 0 && numhits > 0) {
        int32_t closest = nearestbunch();
        drawalls(closest);

        if (automapping) {
            int32_t z = bunchfirst[closest];
            for (int32_t guard = 0; z >= 0 && guard < MAXWALLSB; guard++, z = p2[z])
                show2dwall[thewall[z] >> 3] |= (uint8_t)(1 << (thewall[z] & 7));
        }

        // The last bunch takes the drawn one's slot. The list's order carries no meaning, since
        // nearestbunch searches it anew each time.
        numbunches--;
        bunchfirst[closest] = bunchfirst[numbunches];
        bunchlast[closest] = bunchlast[numbunches];
    }

    enddrawing();
}
