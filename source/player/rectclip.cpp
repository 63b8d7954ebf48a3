// Vehicle outline clipping: outline points for round vehicles, four corners for rectangular ones.
#include "rectclip.h"

#include "build.h"
#include "clip.h"
#include "enginemath.h"
#include "hitscan.h"
#include "sectorgeom.h"

#include "player.h"
#include "sobj.h"

#include <algorithm>

#define VEHICLE_CLIPMASK    0x10001u
#define VEHICLE_CEILINGDIST 1024

static int32_t cosang(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t sinang(int32_t a) { return sintable[a & 2047]; }

// The object the player drives (directly or remotely).
static SECTOR_OBJECT *Driven(PlayerRec *pp) { return pp->SectObjControl ? pp->SectObjControl : pp->SectObj; }

static int32_t OutlineCount(const SECTOR_OBJECT *sop) { return std::clamp<int32_t>(sop->clipbox_num, 0, MAX_CLIPBOX); }

// ---------------------------------------------------------------------------------------------------------------
// Outline points

int32_t MultiClipMove(PlayerRec *pp, int32_t z, int32_t floordist)
{
    SECTOR_OBJECT *sop = Driven(pp);
    if (!sop) return 0;
    int32_t mindist = 999999, ret = 0, corrx = 0, corry = 0;
    for (int32_t i = 0; i < OutlineCount(sop); i++) {
        const int32_t a = (pp->Ang + sop->clipbox_ang[i]) & 2047;
        const int32_t d = sop->clipbox_vdist[i], r = sop->clipbox_dist[i];
        int32_t x = pp->PosX, y = pp->PosY, zz = z;
        clipmoveboxtracenum = 1;
        const int32_t probe = clipmove(&x, &y, &zz, &pp->Sector, cosang(a) * d, sinang(a) * d, r, VEHICLE_CEILINGDIST,
                                       floordist, VEHICLE_CLIPMASK);
        clipmoveboxtracenum = 3;
        if (probe) {
            // The point cannot even be placed: the vehicle gives back what it falls short.
            const int32_t idealx = pp->PosX + ((d * cosang(a)) >> 14), idealy = pp->PosY + ((d * sinang(a)) >> 14);
            mindist = 0;
            corrx = x - idealx;
            corry = y - idealy;
            continue;
        }
        const int32_t bx = x, by = y;
        const int32_t hit =
            clipmove(&x, &y, &zz, &pp->Sector, pp->VelX, pp->VelY, r, VEHICLE_CEILINGDIST, floordist, VEHICLE_CLIPMASK);
        const int64_t dx = (int64_t)x - bx, dy = (int64_t)y - by;
        const int32_t moved = ksqrt((uint32_t)std::min<int64_t>(dx * dx + dy * dy, UINT32_MAX));
        if (moved < mindist) {
            mindist = moved;
            corrx = x - bx;
            corry = y - by;
            ret = hit;
        }
    }
    pp->PosX += corrx;
    pp->PosY += corry;
    return ret;
}

bool MultiClipTurn(PlayerRec *pp, int16_t newang, int32_t z, int32_t floordist)
{
    SECTOR_OBJECT *sop = Driven(pp);
    if (!sop) return false;
    int16_t sect = pp->Sector;
    for (int32_t i = 0; i < OutlineCount(sop); i++) {
        const int32_t a = (newang + sop->clipbox_ang[i]) & 2047;
        const int32_t d = sop->clipbox_vdist[i];
        int32_t x = pp->PosX, y = pp->PosY, zz = z;
        if (clipmove(&x, &y, &zz, &sect, cosang(a) * d, sinang(a) * d, sop->clipbox_dist[i], VEHICLE_CEILINGDIST,
                     floordist, VEHICLE_CLIPMASK))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Four corners

bool testquadinsect(int32_t *bad, int32_t *qx, int32_t *qy, int16_t sectnum)
{
    *bad = -1;
    for (int32_t k = 0; k < 4; k++) {
        if (inside(qx[k], qy[k], sectnum) != 1) {
            *bad = k;
            return false;
        }
    }
    for (int32_t k = 0; k < 4; k++) {
        const int32_t n = (k + 1) & 3;
        if (!cansee(qx[k], qy[k], 0x3FFFFFFF, sectnum, qx[n], qy[n], 0x3FFFFFFF, sectnum)) return false;
    }
    return true;
}

// The corners moved by (dx, dy) pass the corner test in the player's sector.
static bool MovedQuadValid(PlayerRec *pp, const int32_t *qx, const int32_t *qy, int32_t dx, int32_t dy, int32_t *bad)
{
    int32_t mx[4], my[4];
    for (int32_t k = 0; k < 4; k++) {
        mx[k] = qx[k] + dx;
        my[k] = qy[k] + dy;
    }
    return testquadinsect(bad, mx, my, pp->Sector);
}

bool RectClipMove(PlayerRec *pp, int32_t *qx, int32_t *qy)
{
    const int32_t vx = pp->VelX >> 14, vy = pp->VelY >> 14;
    int32_t bad;
    if (MovedQuadValid(pp, qx, qy, vx, vy, &bad)) {
        pp->PosX += vx;
        pp->PosY += vy;
        return true;
    }
    if (bad < 0) return false;  // an edge is blocked: no slide
    // A front or back corner would leave: try half the velocity turned a quarter, away from that side.
    int32_t sx = -(pp->VelY >> 15), sy = pp->VelX >> 15;
    if (bad == 1 || bad == 2) {
        sx = pp->VelY >> 15;
        sy = -(pp->VelX >> 15);
    }
    int32_t ignored;
    if (MovedQuadValid(pp, qx, qy, sx, sy, &ignored)) {
        pp->PosX += sx;
        pp->PosY += sy;
    }
    return false;
}

bool RectClipTurn(PlayerRec *pp, int16_t newang, int32_t *qx, int32_t *qy, int32_t *ox, int32_t *oy)
{
    SECTOR_OBJECT *sop = Driven(pp);
    if (!sop) return false;
    const int16_t rot = (int16_t)((newang + sop->spin_ang - sop->ang_orig) & 2047);
    int32_t rx[4], ry[4];
    for (int32_t k = 0; k < 4; k++) rotatepoint(pp->PosX, pp->PosY, ox[k], oy[k], rot, &rx[k], &ry[k]);
    int32_t bad;
    if (!testquadinsect(&bad, rx, ry, pp->Sector)) return false;
    std::copy(rx, rx + 4, qx);
    std::copy(ry, ry + 4, qy);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Point in quad

// Differences are 64-bit and the cross product wider still: with 32 bits they wrap for a point far from the quad
// and could call it inside. Only signs matter, so c keeps the sign of each term.
bool testpointinquad(int32_t x, int32_t y, const int32_t *qx, const int32_t *qy)
{
    int64_t c = 0;
    for (int32_t k = 0; k < 4; k++) {
        const int32_t n = (k + 1) & 3;
        const int64_t y1 = (int64_t)qy[k] - y, y2 = (int64_t)qy[n] - y;
        if ((y1 ^ y2) >= 0) continue;
        const int64_t x1 = (int64_t)qx[k] - x, x2 = (int64_t)qx[n] - x;
        if ((x1 ^ x2) < 0) {
            const __int128 cross = (__int128)x1 * y2 - (__int128)x2 * y1;
            c ^= (cross < 0 ? -1 : 0) ^ y2;
        } else c ^= x1;
    }
    return c < 0;
}
