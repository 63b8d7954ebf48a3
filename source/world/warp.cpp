// Warps: teleporter sectors and the ceiling and floor planes that carry things between stacked levels.
#include "warp.h"

#include "build.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "sprite.h"

// Carries a point, given as x, y, z and sector, from a source marker to a matching marker
// elsewhere. Warp serves teleporter sectors and WarpPlane the ceiling and floor planes; both
// choose a sending marker in the point's sector and pass it to WarpToArea, which looks for the
// destination by kind and lotag. The caller's values are written only after a landing sector is
// found, so a null result leaves them as they were.
#define SECTFX_WARP 0x4  // sector extra: the sector holds warp markers

// A marker whose owner's low byte is 1 is only a destination.
static bool sends(const spriterec &sp) { return (sp.owner & 0xFF) != 1; }

static bool warpsector(int16_t sectnum) { return validsector(sectnum) && (sector[sectnum].extra & SECTFX_WARP); }

// The last sending marker of that kind in the sector, in list order.
static spriterec *lastsender(int16_t sectnum, int16_t kind)
{
    spriterec *found = nullptr;
    for (int16_t i = headspritestat[STAT_WARP]; i >= 0; i = nextspritestat[i]) {
        spriterec &sp = sprite[i];
        if (sp.sectnum == sectnum && sp.hitag == kind && sends(sp)) found = &sp;
    }
    return found;
}

bool WarpSectorInfo(int16_t sectnum, spriterec **sp)
{
    *sp = nullptr;
    if (!warpsector(sectnum)) return false;
    *sp = lastsender(sectnum, WARP_TELEPORTER);
    return true;
}

bool WarpPlaneSectorInfo(int16_t sectnum, spriterec **sp_ceiling, spriterec **sp_floor)
{
    *sp_ceiling = *sp_floor = nullptr;
    // Both outputs are already null here, so a false result never leaves an old marker in them.
    if (Prediction || !warpsector(sectnum)) return false;
    *sp_ceiling = lastsender(sectnum, WARP_CEILING_PLANE);
    *sp_floor = lastsender(sectnum, WARP_FLOOR_PLANE);
    return true;
}

spriterec *Warp(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum)
{
    // WarpSectorInfo doesn't test Prediction itself, so it must be tested here.
    if (Prediction) return nullptr;
    spriterec *from;
    if (!WarpSectorInfo(*sectnum, &from) || !from) return nullptr;
    return WarpToArea(from, x, y, z, sectnum);
}

spriterec *WarpPlane(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum)
{
    if (Prediction || !warpsector(*sectnum)) return nullptr;
    spriterec *ceil = lastsender(*sectnum, WARP_CEILING_PLANE), *floor = lastsender(*sectnum, WARP_FLOOR_PLANE);
    // z grows downward, so at or above the ceiling marker means a smaller or equal z. The ceiling
    // is tried first if both planes apply.
    if (ceil && *z <= ceil->z) return WarpToArea(ceil, x, y, z, sectnum);
    if (floor && *z >= floor->z) return WarpToArea(floor, x, y, z, sectnum);
    return nullptr;
}

spriterec *WarpToArea(spriterec *sp_from, int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum)
{
    const int32_t xoff = *x - sp_from->x, yoff = *y - sp_from->y, zoff = *z - sp_from->z;

    int16_t kind = 0;
    int32_t zadj = 0;
    switch (sp_from->hitag) {
    // Leaving through a ceiling means arriving at a floor plane. The 512 lifts the point clear of
    // it, or WarpPlane could send it straight back: 10 above a ceiling marker, it arrives 522
    // above the floor marker.
    case WARP_CEILING_PLANE: kind = WARP_FLOOR_PLANE, zadj = -512; break;
    case WARP_FLOOR_PLANE: kind = WARP_CEILING_PLANE, zadj = 512; break;
    case WARP_TELEPORTER: kind = WARP_TELEPORTER; break;
    default: break;
    }

    int16_t match = sp_from->lotag;
    if (sp_from->hitag == WARP_TELEPORTER && sp_from->xvel != 0) {
        // The first two tags are in the draw even if lotag is 0; the rest join only when nonzero.
        // For example, yvel 0 and zvel 0x1E28 add the tags 30 and 40, so n is 4.
        int16_t choice[5] = {sp_from->lotag, sp_from->xvel};
        int n = 2;
        const int16_t more[3] = {sp_from->yvel, (int16_t)((uint16_t)sp_from->zvel >> 8),
                                 (int16_t)(sp_from->zvel & 0xFF)};
        for (int16_t m : more)
            if (m) choice[n++] = m;
        match = choice[RandomRange(n)];
    }

    for (int16_t i = headspritestat[STAT_WARP]; i >= 0; i = nextspritestat[i]) {
        spriterec *dest = &sprite[i];
        // A teleporter shares kind and often lotag with its destination, so the source must be
        // skipped. The first match in list order wins.
        if (dest == sp_from || dest->lotag != match || dest->hitag != kind) continue;
        const int32_t nx = dest->x + xoff, ny = dest->y + yoff;
        // The marker's sector is only the starting guess; updatesector replaces it with the sector
        // that holds the landing point, or -1.
        int16_t ns = dest->sectnum;
        updatesector(nx, ny, &ns);
        // A landing point outside the map would leave the thing in no sector: it stays where it is.
        if (ns < 0) return nullptr;
        *x = nx, *y = ny;
        *z = dest->z + zoff + zadj;
        *sectnum = ns;
        return dest;
    }
    return nullptr;
}
