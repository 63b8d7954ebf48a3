// Room over room: levels stacked through view floors and ceilings, and the queries that see across them.
#pragma once

#include "gamedefs.h"

// A cleared new sprite on the sector's and the status's lists; -1 for a bad sector or when no sprite is free.
int16_t COVERinsertsprite(int16_t sectnum, int16_t stat);
// The sector containing the point, searched from the given one; -1 when it lies in none.
void COVERupdatesector(int32_t x, int32_t y, int16_t *sectnum);
// The ceiling and floor (or blocking sprites) above and below a clip box, and at one point, also across stacked rooms.
void FAFgetzrange(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                  int32_t *florhit, int32_t clipdist, uint32_t clipmask);
void FAFgetzrangepoint(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                       int32_t *florhit);
// The first wall, sprite or plane a ray meets (hitscan), also across stacked rooms; hit wall and sprite -1 when none.
int32_t FAFhitscan(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t xvect, int32_t yvect, int32_t zvect,
                   int16_t *hitsect, int16_t *hitwall, int16_t *hitsprite, int32_t *hitx, int32_t *hity, int32_t *hitz,
                   uint32_t clipmask);
int32_t FAFcansee(int32_t xs, int32_t ys, int32_t zs, int16_t sects, int32_t xe, int32_t ye, int32_t ze, int16_t secte);
void DrawOverlapRoom(int32_t tx, int32_t ty, int32_t tz, int16_t tang, int32_t thoriz, int16_t tsectnum);
// Whether the tile was drawn this frame; with clear set its drawn bit is cleared.
int32_t PicInView(int16_t tile_num, int32_t reset);
void SetupMirrorTiles(void);

// The z shift of parallaxed floors and ceilings of the whole map (a map marker may replace it).
extern int32_t PlaxFloorGlobZadjust, PlaxCeilGlobZadjust;
