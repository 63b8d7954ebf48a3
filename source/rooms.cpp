// Room over room: levels stacked through view floors and ceilings, and the queries that see across them.
#include "rooms.h"

#include "build.h"
#include "clip.h"
#include "hitscan.h"
#include "sectorgeom.h"
#include "sprite.h"

#include "game.h"

#include <cstring>

int32_t PlaxFloorGlobZadjust = 128000, PlaxCeilGlobZadjust = 128000;

void COVERupdatesector(int32_t x, int32_t y, int16_t *sectnum) { updatesector(x, y, sectnum); }

// A cleared new sprite on the sector's and the status's lists; -1 for a bad sector or when no sprite is free.
int16_t COVERinsertsprite(int16_t sectnum, int16_t stat)
{
    if (sectnum < 0 || sectnum >= numsectors) return -1;
    const int16_t spnum = (int16_t)insertsprite(sectnum, stat);
    if (spnum < 0) return -1;
    spriterec *sp = &sprite[spnum];
    std::memset(sp, 0, sizeof(*sp));
    sp->sectnum = sectnum;
    sp->statnum = stat;
    sp->owner = -1;
    return spnum;
}

// pending: line of sight across stacked rooms; until they exist, the engine's line of sight
int32_t FAFcansee(int32_t xs, int32_t ys, int32_t zs, int16_t sects, int32_t xe, int32_t ye, int32_t ze, int16_t secte)
{
    return cansee(xs, ys, zs, sects, xe, ye, ze, secte);
}
// pending: draws the room seen through a view floor or ceiling before the main room pass
void DrawOverlapRoom(int32_t tx, int32_t ty, int32_t tz, int16_t tang, int32_t thoriz, int16_t tsectnum)
{
    (void)tx, (void)ty, (void)tz, (void)tang, (void)thoriz, (void)tsectnum;
}

int32_t PicInView(int16_t tile_num, int32_t reset)
{
    if (tile_num < 0 || tile_num >= MAXTILES) return 0;
    const uint8_t bit = (uint8_t)(1 << (tile_num & 7));
    if (!(gotpic[tile_num >> 3] & bit)) return 0;
    if (reset) gotpic[tile_num >> 3] &= (uint8_t)~bit;
    return 1;
}

// pending: the render targets of the mirrors
void SetupMirrorTiles(void) {}

// pending: continues the probe through view floors and ceilings into the stacked room; until then one room
void FAFgetzrange(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                  int32_t *florhit, int32_t clipdist, uint32_t clipmask)
{
    if (sectnum < 0 || sectnum >= numsectors) {
        *hiz = INT32_MIN, *ceilhit = -1, *loz = INT32_MAX, *florhit = -1;
        return;
    }
    getzrange(x, y, z, sectnum, hiz, ceilhit, loz, florhit, clipdist, clipmask);
}
// pending: continues the ray through view floors and ceilings into the stacked room; until then one room
int32_t FAFhitscan(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t xvect, int32_t yvect, int32_t zvect,
                   int16_t *hitsect, int16_t *hitwall, int16_t *hitsprite, int32_t *hitx, int32_t *hity, int32_t *hitz,
                   uint32_t clipmask)
{
    *hitsect = *hitwall = *hitsprite = -1;
    *hitx = x, *hity = y, *hitz = z;
    if (sectnum < 0 || sectnum >= numsectors) return -1;
    return hitscan(x, y, z, sectnum, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz, clipmask);
}
// pending: continues the point probe through view floors and ceilings; until then one room
void FAFgetzrangepoint(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                       int32_t *florhit)
{
    getzrangepoint(x, y, z, sectnum, hiz, ceilhit, loz, florhit);
}
