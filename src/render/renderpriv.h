// The classic renderer's private state: sector scan, walls and portals, and the hooks that floors,
// the sky, sprites and masked walls use. Only the engine includes it.
#pragma once

#include <climits>
#include <cstdint>

#include "render.h"

// ---- Limits ----------------------------------------------------------------------------------
#define MAXWALLSB 2048          // scan walls and bunches per frame
#define MAXSECTORBORDER 256     // depth of the sector scan stack
#define MAXSMOSTWALLS 2048      // sprite clip records per frame
#define MAXSMOST 327680         // rows saved by the sprite clip records
#define MAXPALOOKUPS 256

// ---- Window and aspect (derived) ---------------------------------------------------------------
extern int32_t wx1, wy1, wx2, wy2;
extern int32_t halfxdimen, xdimenrecip;
extern int32_t viewingrangerecip;
extern int32_t xdimenscale, xdimscale, ydimenscale;
extern int32_t oxyaspect, oxdimen, oviewingrange;  // inputs of the last table computation

// ---- Per-frame view state ----------------------------------------------------------------------
extern int32_t globalposx, globalposy, globalposz, globalhoriz;
extern int16_t globalang, globalcursectnum;
extern int32_t cosglobalang, singlobalang;
extern int32_t cosviewingrangeglobalang, sinviewingrangeglobalang;
extern int32_t globaluclip, globaldclip;
extern int32_t globalvisibility, globalpisibility, globalhisibility, globalcisibility;
extern int32_t beforedrawrooms;
extern int32_t globparaceilclip, globparaflorclip;
extern intptr_t frameoffset;  // address of the window's top-left pixel

// ---- Lookup tables -----------------------------------------------------------------------------
extern int16_t radarang2[MAXXDIM];
extern int32_t distrecip[65536];
extern int32_t nytooclose, nytoofar;

// ---- Column windows ----------------------------------------------------------------------------
extern int16_t startumost[MAXXDIM], startdmost[MAXXDIM];
extern int16_t umost[MAXXDIM], dmost[MAXXDIM];
extern int16_t uplc[MAXXDIM], dplc[MAXXDIM];
extern int16_t uwall[MAXXDIM], dwall[MAXXDIM];
extern int32_t swall[MAXXDIM + 4], lwall[MAXXDIM + 4];
extern int32_t numhits;

// ---- Scan walls, bunches, sectors -------------------------------------------------------------
extern int16_t thesector[MAXWALLSB], thewall[MAXWALLSB];
extern int32_t xb1[MAXWALLSB], xb2[MAXWALLSB], yb1[MAXWALLSB], yb2[MAXWALLSB];
extern int32_t rx1[MAXWALLSB], ry1[MAXWALLSB], rx2[MAXWALLSB], ry2[MAXWALLSB];
extern int16_t p2[MAXWALLSB];
extern int16_t numscans;
extern int16_t bunchfirst[MAXWALLSB], bunchlast[MAXWALLSB];
extern int16_t numbunches;
extern int16_t sectorborder[MAXSECTORBORDER];
extern int16_t sectorbordercnt;

// ---- Wall drawing state ------------------------------------------------------------------------
extern int32_t globalpicnum, globalorientation, globalxpanning, globalypanning;
extern int32_t globalshade, globalpal, globvis, globalshiftval, globalyscale, globalzd;

// ---- Sprite clip records and masked walls -------------------------------------------------------
extern int32_t smostwall[MAXSMOSTWALLS];
extern uint8_t smostwalltype[MAXSMOSTWALLS];  // 0 covers, 1 upper edge in smost, 2 lower edge
extern int32_t smoststart[MAXSMOSTWALLS];  // 32-bit: the run store holds more than 32767 rows
extern int16_t smost[MAXSMOST];
extern int32_t smostwallcnt, smostcnt;
extern int16_t maskwall[MAXWALLSB];
extern int16_t maskwallcnt;
// The records whose walls may reach window columns lx..rx (a superset of those whose xb1..xb2
// overlaps them), highest record first, into list (room for MAXSMOSTWALLS); returns how many.
int32_t cliprecordsover(int32_t lx, int32_t rx, int16_t *list);
// The records or their walls' columns changed: the next cliprecordsover looks afresh.
void cliprecordschanged(void);

// ---- Scan helpers ------------------------------------------------------------------------------
// 0 when scan wall a is nearer the eye than b, 1 when b is nearer, -1 degenerate, -2 crossing.
int32_t wallfront(int32_t l1, int32_t l2);
// Scans a sector and what the eye touches through portals (used by drawalls).
void scansector(int16_t sectnum);

// ---- Walls and portals ------------------------------------------------------------------------
// Draws one bunch: its sector's ceiling and floor over the bunch, then each wall.
void drawalls(int32_t bunch);
// Rows where a sector's ceiling (dastat 0) or floor (1) meets scan wall w; flags 1/2 above the
// window at the first/second end, 4/8 below it.
int32_t wallmost(int16_t *mostbuf, int32_t w, int32_t sectnum, uint8_t dastat);
// Rows where a flat plane at height z (relative to the eye) meets scan wall w; flags as wallmost.
int32_t owallmost(int16_t *mostbuf, int32_t w, int32_t z);
// Per-column depth scale (swall) and texture column (lwall) of scan wall z over its columns.
void prepwall(int32_t z, const wallrec *wal);
// Draws the current wall picture in columns x1..x2 between the per-column limits.
void wallscan(int32_t x1, int32_t x2, const int16_t *uwal, const int16_t *dwal, const int32_t *swal, const int32_t *lwal);
// Shade-table index for depth value d at base shade s under globvis, clamped to the shade levels.
int32_t getpalookup(int32_t d, int32_t s);
// The shade tables of pal, or palette 0's when pal has none (null when neither exists).
uint8_t *palookupof(int32_t pal);
// Marks a tile used this frame and raises its cache lock to 199 (200 and above stay).
void markpicused(int32_t tile);

// ---- Hooks for planes, sky, sprites and masked walls ------------------------------------------
// Flat ceiling (dastat 0) or floor (1) of a sector over window columns x1..x2 (uplc/dplc bounds).
void ceilscan(int32_t x1, int32_t x2, int32_t sectnum);
void florscan(int32_t x1, int32_t x2, int32_t sectnum);
// Sloped plane over columns x1..x2.
void grouscan(int32_t dax1, int32_t dax2, int32_t sectnum, uint8_t dastat);
// Parallax sky of the bunch's sector.
void parascan(int32_t dax1, int32_t dax2, int32_t sectnum, uint8_t dastat, int32_t bunch);

// ---- Planes and sky ------------------------------------------------------------------------------
#define SLOPALOOKUPSIZ 2048  // rows of the sloped planes' shade cache (needs ydimen <= 2043)

// Per screen row, the window column where the span now open on that row began.
extern int32_t lastx[MAXYDIM];
// Plane mapping state: texture steps per column and per row, the sloped planes' extra steps, the
// texture's coordinate shifts, its pixels, and the shade tables last handed to the row drawer.
extern int32_t globalx1, globaly1, globalx2, globaly2;
extern int32_t globalx, globaly, globalz, globalzx;
extern int32_t globalxshift, globalyshift;
extern intptr_t globalbufplc;
extern const uint8_t *globalpalwritten;
// Per shade-cache row (offset by a moving origin), the shade table of a sloped plane at that depth.
extern const uint8_t *slopalookup[SLOPALOOKUPSIZ];

// The sky's texture column and scale per window column of the run being drawn.
extern int32_t lplc[MAXXDIM], swplc[MAXXDIM];

// Walks a plane's rows over window columns x1..x2. limits(x, top, bottom) gives the rows the plane
// covers in column x as top + 1 .. bottom - 1. A row's span opens at the first column that covers it
// and is drawn by drawrow(xr, y) from lastx[y] to column xr as soon as a column stops covering it, so
// every row is drawn once per run of adjacent columns (never an empty run). advance() runs after each
// column. Columns the plane leaves empty while no row is open are passed in a loop of their own.
template <class Limits, class DrawRow, class Advance>
inline void planespanwalk(int32_t x1, int32_t x2, Limits limits, DrawRow drawrow, Advance advance)
{
    int32_t top, bot;
    int32_t x = x1;
    while (x <= x2) {
        // No open rows: pass the empty columns, then open every row of the next one.
        limits(x, top, bot);
        if (top >= bot - 1) {
            advance();
            x++;
            continue;
        }
        for (int32_t y = top + 1; y < bot; y++) lastx[y] = x;
        int32_t y1 = top, y2 = bot;  // open rows: y1 + 1 .. y2 - 1
        advance();
        for (x++;; x++) {
            if (x > x2) {
                for (int32_t y = y1 + 1; y < y2; y++) drawrow(x2, y);
                return;
            }
            limits(x, top, bot);
            if (top >= bot - 1) {
                for (int32_t y = y1 + 1; y < y2; y++) drawrow(x - 1, y);
                advance();
                x++;
                break;
            }
            if (top >= y2 - 1 || bot <= y1 + 1) {
                // No row in common with the open ones: close them all and start afresh.
                for (int32_t y = y1 + 1; y < y2; y++) drawrow(x - 1, y);
                y1 = top;
                y2 = top + 1;
            } else {
                for (; y1 < top; y1++) drawrow(x - 1, y1 + 1);
                for (; y1 > top; y1--) lastx[y1] = x;
            }
            for (; y2 > bot; y2--) drawrow(x - 1, y2 - 1);
            for (; y2 < bot; y2++) lastx[y2] = x;
            advance();
        }
    }
}

// ---- Sprites and masked walls --------------------------------------------------------------------
// The frame's sorted sprite list as drawmasks leaves it for drawsprite: the address of each copy in
// tsprite, its centre's window column in 1/256 pixel and its depth in the units of yb1/yb2
// (spritesy has one more entry, a sentinel); spritesz is the tie-break's scratch height.
extern spriterec *tspriteptr[MAXSPRITESONSCREEN + 1];
extern int32_t spritesx[MAXSPRITESONSCREEN];
extern int32_t spritesy[MAXSPRITESONSCREEN + 1];
extern int32_t spritesz[MAXSPRITESONSCREEN];
// spritesx of a wall, floor or voxel sprite at a depth of 1024 or less, which has no column: the
// interleave with the masked walls counts it as lying within every wall's columns.
#define SPRITESX_NEAR INT32_MIN

// Draws entry snum of the sorted list (face, wall, floor or voxel sprite) behind the clip records.
void drawsprite(int32_t snum);
// Draws masked wall maskwall[damaskwallcnt] in the opening between its two sectors.
void drawmaskwall(int16_t damaskwallcnt);
// Masked columns (texel 255 left out) of the current picture in window columns x1..x2, each from
// top[x] to bottom[x] (exclusive) within the window.
void maskwallscan(int32_t x1, int32_t x2, const int16_t *uwal, const int16_t *dwal, const int32_t *swal,
                  const int32_t *lwal);
// The same blended through the translucency table, always from uwall, dwall, swall and lwall.
void transmaskwallscan(int32_t x1, int32_t x2);
// 1 when the sprite's position lies on wall w's front side or on its line, else 0.
int32_t spritewallfront(const spriterec *s, int32_t w);

// ---- Mirror step and voxels --------------------------------------------------------------------
// drawrooms' mirror step, after the eye sector is scanned: closes the columns outside the openings
// seen so far, draws bunch 0 and sets the mirror rectangle.
void mirrorstep(void);

// Draws voxel daindex at (x, y, z) turned by dasprang with the given repeats, shade and pal, inside
// the per-column limits daumost (first row) and dadmost (row after the last) of the window. Needs
// globvis, the view state of the frame's drawrooms and the frame held by the caller's begindrawing
// (drawmasks). Levels that are not sound cache blocks of
// the voxel slot (see kvxlevelcheck) count as missing.
void drawvox(int32_t dasprx, int32_t daspry, int32_t dasprz, int32_t dasprang, int32_t daxscale,
             int32_t dayscale, int32_t daindex, int8_t dashade, uint8_t dapal, const int32_t *daumost,
             const int32_t *dadmost);
