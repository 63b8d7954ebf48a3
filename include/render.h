// The classic renderer's shared state: view set-up, sector scan, walls and portals, and the hooks
// that floors, the sky, sprites and masked walls use.
#pragma once

#include <climits>
#include <cstdint>

#include "build.h"
#include "engine.h"
#include "tiles.h"

// ---- Limits ----------------------------------------------------------------------------------
#define MAXWALLSB 2048          // scan walls and bunches per frame
#define MAXSECTORBORDER 256     // depth of the sector scan stack
#define MAXSMOSTWALLS 2048      // sprite clip records per frame
#define MAXSMOST 327680         // rows saved by the sprite clip records
#define MAXPALOOKUPS 256

// ---- View settings (engine start gives them their start values) ------------------------------
// The shade tables (palookup, numpalookups), the pixel aspect, the horizon lookups and
// faketimerhandler come from engine.h; the animation clock and tile loading from tiles.h.
extern int32_t visibility;               // depth shading of walls, sprites and floors (512)
extern int32_t parallaxvisibility;       // depth shading of the parallax sky (512)
extern int32_t showinvisibility;         // list sprites with cstat 0x8000 too
extern int32_t automapping;              // mark what is seen in show2dsector/show2dwall

// ---- Window and aspect -------------------------------------------------------------------------
extern int32_t windowx1, windowy1, windowx2, windowy2;
extern int32_t wx1, wy1, wx2, wy2;
extern int32_t xdimen, ydimen, halfxdimen, xdimenrecip;
extern int32_t viewingrange, viewingrangerecip;
extern int32_t yxaspect, xyaspect;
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
extern uint8_t gotsector[(MAXSECTORS + 7) >> 3];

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

// ---- The editor's pick under the pointer --------------------------------------------------------
// searchit 2 asks for what lies at window point (searchx, searchy); the first drawn thing that
// covers it sets searchsector, searchwall and searchstat (0 wall, 1 ceiling, 2 floor, 3 sprite,
// 4 masked wall or one-way over-picture) and searchit 1.
extern int32_t searchit, searchx, searchy;
extern int16_t searchsector, searchwall, searchstat;

// ---- View set-up and the frame ------------------------------------------------------------------
// Inclusive window rectangle in screen pixels; also sets the aspect and the column windows.
void setview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void setaspect(int32_t daxrange, int32_t daaspect);
// Draws the 3D view from the eye into the view window; horiz 100 is level. A sector of 4096 or
// more is taken as (sector - 4096) without looking the eye up.
void drawrooms(int32_t daposx, int32_t daposy, int32_t daposz, int16_t daang, int32_t dahoriz, int16_t dacursectnum);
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
#define MAXPSKYTILES 256     // sky panels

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

// Sky settings, kept until the game changes them. pskyoff: tile offset of each panel; pskybits:
// log2 of the panels around a full turn (0..8); parallaxtype 0 linear columns, 1 true column
// angles, 2 as 1 with the scale shrinking towards the sides; parallaxyoffs: texels added to half
// the tile height; parallaxyscale: 16.16 factor on the horizon's distance from the middle row.
extern int16_t pskyoff[MAXPSKYTILES];
extern int16_t pskybits;
extern int32_t parallaxtype, parallaxyoffs, parallaxyscale;
// The sky's texture column and scale per window column of the run being drawn.
extern int32_t lplc[MAXXDIM], swplc[MAXXDIM];

// Walks a plane's rows over window columns x1..x2. limits(x, top, bottom) gives the rows the plane
// covers in column x as top + 1 .. bottom - 1. A row's span opens at the first column that covers it
// and is drawn by drawrow(xr, y) from lastx[y] to column xr as soon as a column stops covering it, so
// every row is drawn once per run of adjacent columns (never an empty run). advance() runs after each column (the flat
// planes step their texture mapping there).
template <class Limits, class DrawRow, class Advance>
inline void planespanwalk(int32_t x1, int32_t x2, Limits limits, DrawRow drawrow, Advance advance)
{
    int32_t top, bot;
    limits(x1, top, bot);
    int32_t y1 = top + 1, y2 = top + 1;  // open rows: y1 + 1 .. y2 - 1
    for (int32_t x = x1; x <= x2; x++) {
        limits(x, top, bot);
        if (top < bot - 1) {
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
        } else {
            for (int32_t y = y1 + 1; y < y2; y++) drawrow(x - 1, y);
            if (x < x2) {
                limits(x + 1, top, bot);
                y1 = y2 = top + 1;
            } else {
                y1 = y2 = 0;
            }
        }
        advance();
    }
    for (int32_t y = y1 + 1; y < y2; y++) drawrow(x2, y);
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

// Projects, sorts and draws the frame's sprite list (tsprite, spritesortcnt) and the masked walls
// found by drawrooms, far to near; empties both lists.
void drawmasks(void);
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

// ---- Mirrors, tile views and voxels ------------------------------------------------------------
#define MAXSETVIEW 4  // nesting depth of tile views

// Mirror: preparemirror reflects the eye across a wall and sets inpreparemirror; the next drawrooms
// (from the reflected eye) runs mirrorstep, which limits drawing to the span of the mirror's opening
// and records it as the window-relative rectangle mirrorsx1..mirrorsx2 (columns, inclusive),
// mirrorsy1..mirrorsy2 (rows, the last exclusive); completemirror flips that rectangle left to right.
extern uint8_t inpreparemirror;
extern int32_t mirrorsx1, mirrorsx2, mirrorsy1, mirrorsy2;
// Writes the reflected eye and angle; nothing (and the flag stays clear) for a wall of length 0.
// daz, dahoriz and dasector are not used.
void preparemirror(int32_t dax, int32_t day, int32_t daz, int16_t daang, int32_t dahoriz, int16_t dawall,
                   int16_t dasector, int32_t *tposx, int32_t *tposy, int16_t *tang);
// drawrooms' mirror step, after the eye sector is scanned: closes the columns outside the openings
// seen so far, draws bunch 0 and sets the mirror rectangle.
void mirrorstep(void);
// Flips the mirror rectangle (widened by a column each side where the window allows); only in the
// classic mode. After a preparemirror that no drawrooms used it only clears the flag.
void completemirror(void);

// Tile views: between setviewtotile and setviewback every drawing call draws into the tile's pixels
// with the classic renderer. The view is ysiz wide and xsiz tall, the tile holding it transposed.
// offscreenrendering tells the video layer that the frame is a tile (no locking, no presenting).
extern int32_t setviewcnt;
extern int32_t offscreenrendering;
// The tile must be loaded and hold at least xsiz * ysiz bytes; it stays locked (200 or more) while
// it is the target. Refused with a message, drawing staying where it was, for a tile that is not
// loaded or too small, a size beyond the view limits, or a fifth nested level; the setviewback
// that matches a refused call does nothing.
void setviewtotile(int16_t tilenume, int32_t xsiz, int32_t ysiz);
// Ends the innermost tile view and restores the previous target (window, rows, lock); nothing when
// no view is active. The outermost level also restores the rendering mode and refreshes the
// polygonal renderer's textures of its tile.
void setviewback(void);

// Draws voxel daindex at (x, y, z) turned by dasprang with the given repeats, shade and pal, inside
// the per-column limits daumost (first row) and dadmost (row after the last) of the window. Needs
// globvis, the view state of the frame's drawrooms and the frame held by the caller's begindrawing
// (drawmasks). Levels that are not sound cache blocks of
// the voxel slot (see kvxlevelcheck) count as missing.
void drawvox(int32_t dasprx, int32_t daspry, int32_t dasprz, int32_t dasprang, int32_t daxscale,
             int32_t dayscale, int32_t daindex, int8_t dashade, uint8_t dapal, const int32_t *daumost,
             const int32_t *dadmost);
