// Room over room: levels stacked through view floors and ceilings, and the queries that see across them.
#pragma once

#include "gamedefs.h"

#define FAF_VIEW_PIC  2356  // a ceiling or floor with this tile is a view surface (drawn parallaxed, without pixels)
#define FAF_VIEW_PIC2 2357  // the second view tile: planes moved out of the eye's way while the other level draws

// The marker kinds of the stack (hitag of a status-60 or status-500 marker).
enum {
    CEILING_Z_ADJUST = 97,    // ceiling height adjustment of its sector, lotag x 256
    FLOOR_Z_ADJUST = 98,      // floor height adjustment of its sector, lotag x 256
    VIEW_LEVEL1 = 110,        // this sector's ceiling shows the level above
    VIEW_LEVEL2 = 111,        // this sector's floor shows the level below
    VIEW_LEVEL6 = 115,        // 112..115: the sector belongs to the stack without drawing
    VIEW_THRU_CEILING = 120,  // anchor in the lower level
    VIEW_THRU_FLOOR = 121,    // anchor in the upper level
};

// The heights one view of the other level moved, put back after it is drawn.
#define ZMAX 400
struct SaveRec {
    int32_t zval[ZMAX];
    int16_t sectnum[ZMAX];
    int16_t pic[ZMAX];
    int16_t zcount;
    int16_t slope[ZMAX];
};
extern SaveRec save;
// The two sectors the last full search found, tried first by the next one.
extern int16_t GlobStackSect[2];

// A cleared new sprite on the sector's and the status's lists; -1 for a bad sector or when no sprite is free.
int16_t COVERinsertsprite(int16_t sectnum, int16_t stat);
// The sector containing the point, searched from the given one; -1 when it lies in none.
void COVERupdatesector(int32_t x, int32_t y, int16_t *sectnum);

// Level load: the view tiles of the map (341, 342) become the view tiles, the first one parallaxed.
void SetupMirrorTiles(void);
// The sector holds a view marker (110..115).
bool FAF_Sector(int16_t sectnum);
// The upper and lower sector of stack match at the point; both -1 unless exactly two stack sectors hold it.
void GetUpperLowerSector(int16_t match, int32_t x, int32_t y, int16_t *upper, int16_t *lower);
// Move a view point into the level above (below) and prepare that level for drawing; false when there is none.
bool FindCeilingView(int16_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum);
bool FindFloorView(int16_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum);
// The match of the viewer's view marker of that hitag when the view tile was drawn last frame (its drawn bit is
// then cleared), else -1. kind is not used.
int16_t ViewSectorInScene(int16_t cursectnum, int16_t kind, int16_t view_hitag);
// Draws the other level of the stack the viewer's sector looks into, before the main view.
void DrawOverlapRoom(int32_t tx, int32_t ty, int32_t tz, int16_t tang, int32_t thoriz, int16_t tsectnum);
// Whether the other level drawn by this frame's DrawOverlapRoom is the one a view surface of the sector looks into
// (the sector holds a view marker of that stack). A surface drawn see-through anywhere else would show, through its
// holes, whatever the screen held before: the last frame.
bool OverlapRoomShows(int16_t sectnum);
// Whether the tile was drawn this frame; with clear set its drawn bit is cleared.
int32_t PicInView(int16_t tile_num, int32_t reset);

// Height adjustments of a height query's results (a hit of -1 may come with a null height). True when a marker
// moved a view surface, so that nothing is looked through.
bool SectorZadjust(int32_t ceilhit, int32_t *hiz, int32_t florhit, int32_t *loz);
// A floor hit on a sector with a liquid depth lowers the floor by that depth.
void WaterAdjust(int32_t florhit, int32_t *loz);

// The ceiling and floor (or blocking sprites) above and below a clip box, and at one point, also across stacked rooms.
void FAFgetzrange(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                  int32_t *florhit, int32_t clipdist, uint32_t clipmask);
void FAFgetzrangepoint(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                       int32_t *florhit);
// The first wall, sprite or plane a ray meets (hitscan), also across stacked rooms and through teleporters; hit
// wall and sprite -1 when none.
int32_t FAFhitscan(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t xvect, int32_t yvect, int32_t zvect,
                   int16_t *hitsect, int16_t *hitwall, int16_t *hitsprite, int32_t *hitx, int32_t *hity, int32_t *hitz,
                   uint32_t clipmask);
// Line of sight, also across stacked rooms; 0 when no sector lies beyond a view surface the line passes.
int32_t FAFcansee(int32_t xs, int32_t ys, int32_t zs, int16_t sects, int32_t xe, int32_t ye, int32_t ze, int16_t secte);
// Sets (only for a sector with a sending teleporter, on walls with a wall behind) or clears the warp bit of the
// walls of the sector's first loop, where a trace stops to be carried through.
void SetWallWarpHitscan(int16_t sectnum);
void ResetWallWarpHitscan(int16_t sectnum);

// The z shift of parallaxed floors and ceilings of the whole map (a map marker may replace it).
extern int32_t PlaxFloorGlobZadjust, PlaxCeilGlobZadjust;
