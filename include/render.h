// The classic renderer as the rest of the engine, the game and the editor use it: view settings,
// the window, drawing a frame, the parallax sky, mirrors and tile views.
#pragma once

#include <cstdint>

#include "build.h"
#include "engine.h"
#include "tiles.h"

// ---- View settings (engine start gives them their start values) ------------------------------
// The shade tables (palookup, numpalookups), the pixel aspect, the horizon lookups and
// faketimerhandler come from engine.h; the animation clock and tile loading from tiles.h.
extern int32_t visibility;               // depth shading of walls, sprites and floors (512)
extern int32_t parallaxvisibility;       // depth shading of the parallax sky (512)
extern int32_t showinvisibility;         // list sprites with cstat 0x8000 too
extern int32_t automapping;              // mark what is seen in show2dsector/show2dwall

// ---- Window and aspect -------------------------------------------------------------------------
extern int32_t windowx1, windowy1, windowx2, windowy2;
extern int32_t xdimen, ydimen;
extern int32_t viewingrange, yxaspect, xyaspect;

// ---- The editor's pick under the pointer --------------------------------------------------------
// searchit 2 asks for what lies at window point (searchx, searchy); the first drawn thing that
// covers it sets searchsector, searchwall and searchstat (0 wall, 1 ceiling, 2 floor, 3 sprite,
// 4 masked wall or one-way over-picture) and searchit 1.
extern int32_t searchit, searchx, searchy;
extern int16_t searchsector, searchwall, searchstat;

// ---- View set-up and the frame ------------------------------------------------------------------
// Per-column limits of screen drawing: rows startumost[x] up to startdmost[x] - 1 (setview sets them to the
// window; the game narrows them further for its status and frag bars).
extern int16_t startumost[MAXXDIM], startdmost[MAXXDIM];
// Inclusive window rectangle in screen pixels; also sets the aspect and the column windows.
void setview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void setaspect(int32_t daxrange, int32_t daaspect);
// Draws the 3D view from the eye into the view window; horiz 100 is level. A sector of 4096 or
// more is taken as (sector - 4096) without looking the eye up.
void drawrooms(int32_t daposx, int32_t daposy, int32_t daposz, int16_t daang, int32_t dahoriz, int16_t dacursectnum);
// Sectors seen by the last drawrooms, one bit each.
extern uint8_t gotsector[(MAXSECTORS + 7) >> 3];
// Projects, sorts and draws the frame's sprite list (tsprite, spritesortcnt) and the masked walls
// found by drawrooms, far to near; empties both lists.
void drawmasks(void);

// ---- Parallax sky -------------------------------------------------------------------------------
#define MAXPSKYTILES 256     // sky panels

// Sky settings, kept until the game changes them. pskyoff: tile offset of each panel; pskybits:
// log2 of the panels around a full turn (0..8); parallaxtype 0 linear columns, 1 true column
// angles, 2 as 1 with the scale shrinking towards the sides; parallaxyoffs: texels added to half
// the tile height; parallaxyscale: 16.16 factor on the horizon's distance from the middle row.
extern int16_t pskyoff[MAXPSKYTILES];
extern int16_t pskybits;
extern int32_t parallaxtype, parallaxyoffs, parallaxyscale;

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

