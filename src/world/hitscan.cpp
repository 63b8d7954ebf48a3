// Rays through the sector graph: hitscan, neartag and cansee.
#include "hitscan.h"

#include <cmath>
#include <cstdlib>

#include "build.h"
#include "clip.h"
#include "enginemath.h"
#include "pragmas.h"
#include "sectorgeom.h"

namespace {

// (a * b) / c with a 64-bit product, truncating; 0 for a zero divisor.
inline int64_t scale64(int64_t a, int64_t b, int64_t c) { return c ? (a * b) / c : 0; }
// For points on one ray this grows in step with the true length, so it ranks hits without a square
// root.
inline int64_t taxicab(int64_t dx, int64_t dy) { return std::llabs(dx) + std::llabs(dy); }

// Crossing parity over a quadrilateral given relative to the point (the engine's inside rule).
bool insidequadneg(const int32_t rx[4], const int32_t ry[4])
{
    // Bit 31 is the parity, flipped for each edge that crosses y = 0 at negative x; the lower bits
    // mean nothing. Where the ends differ in x sign, the cross product's sign against y2 gives the
    // side: (-4,-2) to (2,2) yields -8 + 4 = -4 with y2 positive, so the crossing, at x = -1,
    // counts.
    uint32_t cnt = 0;
    for (int k = 0; k < 4; k++) {
        int32_t x1 = rx[k], y1 = ry[k], x2 = rx[(k + 1) & 3], y2 = ry[(k + 1) & 3];
        if ((y1 ^ y2) < 0) {
            if ((x1 ^ x2) >= 0) cnt ^= (uint32_t)x1;
            else cnt ^= (uint32_t)(lo32((int64_t)x1 * y2 - (int64_t)x2 * y1) ^ y2);
        }
    }
    return (cnt >> 31) != 0;
}

// The best hit so far lives in the caller's own output variables, reached through these pointers.
// The point stored there doubles as the distance limit for the next candidate, so a distance test
// has to come before set() replaces it.
struct HitState {
    int32_t xs, ys, zs;
    int16_t *hitsect, *hitwall, *hitsprite;
    int32_t *hitx, *hity, *hitz;
    bool closer(int32_t x, int32_t y) const
    {
        return taxicab((int64_t)x - xs, (int64_t)y - ys) < taxicab((int64_t)*hitx - xs, (int64_t)*hity - ys);
    }
    // Ties are accepted here and refused by closer(). Sprites use this after the planes and walls
    // of their sector, so a sprite lying flat on a wall wins over that wall at the same point.
    bool asclose(int32_t x, int32_t y) const
    {
        return taxicab((int64_t)x - xs, (int64_t)y - ys) <= taxicab((int64_t)*hitx - xs, (int64_t)*hity - ys);
    }
    void set(int32_t s, int32_t w, int32_t spr, int32_t x, int32_t y, int32_t z)
    {
        *hitsect = (int16_t)s;
        *hitwall = (int16_t)w;
        *hitsprite = (int16_t)spr;
        *hitx = x;
        *hity = y;
        *hitz = z;
    }
};

// A ceiling (ceiling true) or floor of sector s along the ray; the point when the ray reaches it.
bool planehit(int32_t s, bool ceiling, int32_t xs, int32_t ys, int32_t zs, int32_t vx, int32_t vy, int32_t vz,
              int32_t *px, int32_t *py, int32_t *pz)
{
    const sectorrec &sec = sector[s];
    int32_t stat = ceiling ? sec.ceilingstat : sec.floorstat;
    int32_t planez = ceiling ? sec.ceilingz : sec.floorz;
    int32_t heinum = ceiling ? sec.ceilingheinum : sec.floorheinum;
    if (!(stat & SECTSTAT_SLOPED)) {
        // z grows downward, so a ceiling needs an upward ray (negative vz) that starts at or below
        // it, and a floor the reverse. This also keeps a zero vz out of the division below.
        if (ceiling ? !(vz < 0 && zs >= planez) : !(vz > 0 && zs <= planez)) return false;
        int64_t dz = (int64_t)planez - zs;
        int64_t avz = vz < 0 ? -(int64_t)vz : vz;
        // Keeps the plane within two lengths of the direction vector, so f stays under 2 << 30.
        // With dz = 300 and vz = 200, 150 < 200 passes and f is 1.5 in 30-bit fixed point.
        if ((std::llabs(dz) >> 1) >= avz) return false;
        int64_t f = (dz * ((int64_t)1 << 30)) / vz;
        *px = lo32(xs + (((int64_t)vx * f) >> 30));
        *py = lo32(ys + (((int64_t)vy * f) >> 30));
        *pz = planez;
        return true;
    }
    // The first wall is the hinge of the slope: planez is the height along it, and the height
    // changes by heinum / 256 per unit of distance from it. A heinum of 4096 at distance 512 moves
    // z by 8192.
    const wallrec &w1 = wall[sec.wallptr];
    const wallrec &w2 = wall[w1.point2];
    int64_t dx = (int64_t)w2.x - w1.x, dy = (int64_t)w2.y - w1.y;
    uint64_t sq = (uint64_t)(dx * dx + dy * dy);
    int64_t l = sq <= 0xFFFFFFFFull ? ksqrt((uint32_t)sq) : (int64_t)std::llround(std::sqrt((double)sq));
    if (l == 0) return false;  // no direction to slope along: treat the plane as not hit
    int64_t i = ((int64_t)heinum * 32768) / l;
    int64_t a = dx * i, b = dy * i;
    // j is 256 times how fast the ray's height changes against the plane's over one direction
    // vector; k below is 256 times the gap at the start. Their quotient is where the two meet, and
    // a zero j means the ray runs parallel to the plane.
    int64_t j = (int64_t)vz * 256 - ((a * vy - b * vx) >> 15);
    if (j == 0) return false;
    int64_t k = ((int64_t)planez - zs) * 256 + ((a * ((int64_t)ys - w1.y) - b * ((int64_t)xs - w1.x)) >> 15);
    if ((k ^ j) < 0 || (std::llabs(k) >> 1) >= std::llabs(j)) return false;
    int64_t f = (k * ((int64_t)1 << 30)) / j;
    *px = lo32(xs + (((int64_t)vx * f) >> 30));
    *py = lo32(ys + (((int64_t)vy * f) >> 30));
    *pz = lo32(zs + (((int64_t)vz * f) >> 30));
    return true;
}

}  // namespace

// ---- hitscan -------------------------------------------------------------------------------

int32_t hitscan(int32_t xs, int32_t ys, int32_t zs, int16_t sectnum, int32_t vx, int32_t vy, int32_t vz,
                int16_t *hitsect, int16_t *hitwall, int16_t *hitsprite, int32_t *hitx, int32_t *hity, int32_t *hitz,
                uint32_t cliptype)
{
    *hitsect = *hitwall = *hitsprite = -1;
    if (!validsector(sectnum)) return -1;
    *hitx = hitscangoalx;
    *hity = hitscangoaly;
    // The goal globals act as a first hit, so whatever lies farther away than they do is ignored.
    // If nothing is hit, the point stays at the goal, the three indices stay -1 and hitz is left
    // unwritten.
    HitState hs{xs, ys, zs, hitsect, hitwall, hitsprite, hitx, hity, hitz};
    const int32_t wallmask = CLIPMASK_WALLPART(cliptype), spritemask = CLIPMASK_SPRITEPART(cliptype);

    clipsectorlist_start(sectnum);
    // clipsectnum is read again on each pass, so neighbours added while crossing portals below are
    // visited by this same loop.
    for (int32_t k = 0; k < clipsectnum; k++) {
        int32_t s = clipsectorlist[k];
        int32_t px, py, pz;
        for (int plane = 0; plane < 2; plane++) {
            if (planehit(s, plane == 0, xs, ys, zs, vx, vy, vz, &px, &py, &pz) && hs.closer(px, py) &&
                inside(px, py, (int16_t)s) == 1)
                hs.set(s, -1, -1, px, py, pz);
        }

        const sectorrec &sec = sector[s];
        for (int32_t w = sec.wallptr, cnt = sec.wallnum; cnt > 0; w++, cnt--) {
            const wallrec &wa = wall[w];
            const wallrec &wb = wall[wa.point2];
            int32_t x1 = wa.x, y1 = wa.y, x2 = wb.x, y2 = wb.y;
            // Skips walls seen from behind. From (0,0), a wall from (10,-5) to (10,5) gives 50
            // against -50 and is kept; with its ends swapped it is dropped.
            if (((int64_t)x1 - xs) * ((int64_t)y2 - ys) < ((int64_t)x2 - xs) * ((int64_t)y1 - ys)) continue;
            int32_t ix, iy, iz;
            if (!rintersect(xs, ys, zs, vx, vy, vz, x1, y1, x2, y2, &ix, &iy, &iz)) continue;
            // Also keeps portals beyond the nearest hit closed: a ray that met the floor first
            // does not go on into the next sector.
            if (!hs.closer(ix, iy)) continue;
            int32_t n = wa.nextsector;
            if (!validsector(n) || (wa.cstat & wallmask)) {
                hs.set(s, w, -1, ix, iy, iz);
                continue;
            }
            int32_t nc, nf;
            getzsofslope((int16_t)n, ix, iy, &nc, &nf);
            // Passing through the opening records no hit. Meeting the step above or below it, or
            // touching its edge exactly, counts as hitting the wall.
            if (iz > nc && iz < nf) clipsectorlist_add((int16_t)n);
            else hs.set(s, w, -1, ix, iy, iz);
        }

        for (int32_t j = headspritesect[s]; j >= 0; j = nextspritesect[j]) {
            const spriterec &spr = sprite[j];
            int32_t cstat = spr.cstat;
            if (!hitallsprites && !(cstat & spritemask)) continue;
            int32_t top, bottom;
            switch (cstat & SPRSTAT_KINDMASK) {
            case SPRSTAT_FACE: {
                // t / b is the fraction of the direction vector at the point nearest the sprite. A
                // t of zero or less puts the sprite beside or behind the start, and b is zero for
                // a vertical ray.
                int64_t t = (int64_t)vx * ((int64_t)spr.x - xs) + (int64_t)vy * ((int64_t)spr.y - ys);
                int64_t b = (int64_t)vx * vx + (int64_t)vy * vy;
                if (t <= 0 || b == 0) break;
                int64_t iz = zs + scale64(vz, t, b);
                spritezspan(spr, &top, &bottom);
                if (iz < top || iz > bottom) break;
                int64_t u = (int64_t)vx * ((int64_t)spr.y - ys) - (int64_t)vy * ((int64_t)spr.x - xs);
                // (ox, oy) points along the ray, but its length equals the sprite's distance
                // across the ray, which is what the width test needs. Tile width 64 at xrepeat 64
                // gives 4096 and a squared limit of 131072, so about 362 units to either side.
                int64_t ox = scale64(vx, u, b), oy = scale64(vy, u, b);
                int64_t width = (int64_t)tilesizx[(spr.picnum >= 0 && spr.picnum < MAXTILES) ? spr.picnum : 0] * spr.xrepeat;
                if (ox * ox + oy * oy > ((width * width) >> 7)) break;
                int32_t ix = lo32(xs + scale64(vx, t, b)), iy = lo32(ys + scale64(vy, t, b));
                if (hs.asclose(ix, iy)) hs.set(s, -1, j, ix, iy, lo32(iz));
                break;
            }
            case SPRSTAT_WALL: {
                int32_t x1, y1, x2, y2;
                wallspriteends(spr, &x1, &y1, &x2, &y2);
                if ((cstat & SPRSTAT_ONESIDED) &&
                    ((int64_t)x2 - xs) * ((int64_t)y1 - ys) > ((int64_t)x1 - xs) * ((int64_t)y2 - ys))
                    break;
                int32_t ix, iy, iz;
                if (!rintersect(xs, ys, zs, vx, vy, vz, x1, y1, x2, y2, &ix, &iy, &iz)) break;
                if (!hs.asclose(ix, iy)) break;
                spritezspan(spr, &top, &bottom);
                if (iz > top && iz < bottom) hs.set(s, -1, j, ix, iy, iz);
                break;
            }
            case SPRSTAT_FLOOR: {
                if (vz == 0) break;
                int64_t dz = (int64_t)spr.z - zs;
                if ((dz < 0) != (vz < 0)) break;
                // Without the y-flip bit a one-sided floor sprite is hit only from its own height
                // or above; with the bit, only from below.
                if ((cstat & SPRSTAT_ONESIDED) && ((zs <= spr.z) != !(cstat & SPRSTAT_YFLIP))) break;
                int32_t ix = lo32(xs + ((int64_t)vx * dz) / vz), iy = lo32(ys + ((int64_t)vy * dz) / vz);
                if (!hs.asclose(ix, iy)) break;
                int32_t rx[4], ry[4];
                floorspritecorners(spr, rx, ry);
                for (int c = 0; c < 4; c++) {
                    rx[c] = wrapsub(rx[c], ix);
                    ry[c] = wrapsub(ry[c], iy);
                }
                if (insidequadneg(rx, ry)) hs.set(s, -1, j, ix, iy, spr.z);
                break;
            }
            default:
                break;
            }
        }
    }
    return 0;
}

// ---- neartag -------------------------------------------------------------------------------

int32_t neartag(int32_t xs, int32_t ys, int32_t zs, int16_t sectnum, int16_t ange, int16_t *neartagsector,
                int16_t *neartagwall, int16_t *neartagsprite, int32_t *neartaghitdist, int32_t neartagrange,
                uint8_t tagsearch)
{
    *neartagsector = *neartagwall = *neartagsprite = -1;
    *neartaghitdist = 0;
    if (!validsector(sectnum) || tagsearch < 1 || tagsearch > 3) return 0;

    // 2560 is a full turn plus 512, so c reads the sine table a quarter turn ahead, which is the
    // cosine. Both are used with 14 fraction bits.
    const int64_t c = sintable[(ange + 2560) & 2047], s = sintable[ange & 2047];
    const int64_t vx = (c * neartagrange) >> 14, vy = (s * neartagrange) >> 14;
    // The ray's end moves in to each hit taken, so later candidates must be nearer to count.
    int64_t xe = xs + vx, ye = ys + vy;

    auto tagged = [&](int32_t lotag, int32_t hitag) { return ((tagsearch & 1) && lotag) || ((tagsearch & 2) && hitag); };

    clipsectorlist_start(sectnum);
    for (int32_t k = 0; k < clipsectnum; k++) {
        int32_t d = clipsectorlist[k];
        const sectorrec &sec = sector[d];
        for (int32_t w = sec.wallptr, cnt = sec.wallnum; cnt > 0; w++, cnt--) {
            const wallrec &wa = wall[w];
            const wallrec &wb = wall[wa.point2];
            int32_t n = wa.nextsector;
            if (!validsector(n)) n = -1;
            int good = 0;
            if (n >= 0 && tagged(sector[n].lotag, sector[n].hitag)) good |= 1;
            if (tagged(wa.lotag, wa.hitag)) good |= 2;
            // Bit 1 means the sector behind is tagged, bit 2 the wall itself. An untagged portal
            // still goes on, since the search has to pass through it.
            if (good == 0 && n < 0) continue;
            int64_t x1 = wa.x, y1 = wa.y, x2 = wb.x, y2 = wb.y;
            if ((x1 - xs) * (y2 - ys) < (x2 - xs) * (y1 - ys)) continue;

            // Segment (xs, ys)-(xe, ye) against the wall; both parameters in [0, 1).
            int64_t dx = xe - xs, dy = ye - ys;
            int64_t x21 = x2 - x1, y21 = y2 - y1;
            int64_t bot = dx * y21 - dy * x21;
            if (bot == 0) continue;
            int64_t t = (x1 - xs) * y21 - (y1 - ys) * x21;  // along the ray
            int64_t u = (x1 - xs) * dy - (y1 - ys) * dx;    // along the wall
            // Comparing against bot avoids a division, with the signs mirrored when bot is
            // negative. The upper end is excluded, so a corner shared by two walls belongs to the
            // one that starts there.
            if (bot > 0) {
                if (t < 0 || t >= bot || u < 0 || u >= bot) continue;
            } else {
                if (t > 0 || t <= bot || u > 0 || u <= bot) continue;
            }
            int64_t f = (t << 24) / bot;
            int64_t ix = xs + ((dx * f) >> 24), iy = ys + ((dy * f) >> 24);
            if (good) {
                if (good & 1) *neartagsector = (int16_t)n;
                if (good & 2) *neartagwall = (int16_t)w;
                *neartaghitdist = lo32(((ix - xs) * c + (iy - ys) * s) >> 14);
                xe = ix;
                ye = iy;
            }
            if (n >= 0) clipsectorlist_add((int16_t)n);
        }

        for (int32_t j = headspritesect[d]; j >= 0; j = nextspritesect[j]) {
            const spriterec &spr = sprite[j];
            if (!tagged(spr.lotag, spr.hitag)) continue;
            int64_t t = vx * ((int64_t)spr.x - xs) + vy * ((int64_t)spr.y - ys);
            int64_t b = vx * vx + vy * vy;
            if (t <= 0 || b == 0) continue;
            int32_t top, bottom;
            spritezspan(spr, &top, &bottom);
            // The search ray is level, so its start height is what gets tested against the
            // sprite's span.
            if (zs < top || zs > bottom) continue;
            int64_t u = vx * ((int64_t)spr.y - ys) - vy * ((int64_t)spr.x - xs);
            int64_t ox = scale64(vx, u, b), oy = scale64(vy, u, b);
            int64_t width = (int64_t)tilesizx[(spr.picnum >= 0 && spr.picnum < MAXTILES) ? spr.picnum : 0] * spr.xrepeat;
            if (ox * ox + oy * oy > ((width * width) >> 7)) continue;
            int64_t ix = xs + scale64(vx, t, b), iy = ys + scale64(vy, t, b);
            if (taxicab(ix - xs, iy - ys) >= taxicab(xe - xs, ye - ys)) continue;
            *neartagsprite = (int16_t)j;
            *neartaghitdist = lo32(((ix - xs) * c + (iy - ys) * s) >> 14);
            xe = ix;
            ye = iy;
        }
    }
    return 0;
}

// ---- cansee --------------------------------------------------------------------------------

int32_t cansee(int32_t x1, int32_t y1, int32_t z1, int16_t sect1, int32_t x2, int32_t y2, int32_t z2, int16_t sect2)
{
    // There is no direction to trace here, so the sector numbers decide and the heights are
    // ignored.
    if (x1 == x2 && y1 == y2) return sect1 == sect2;
    if (!validsector(sect1)) return 0;
    const int64_t dx = (int64_t)x2 - x1, dy = (int64_t)y2 - y1, dz = (int64_t)z2 - z1;
    clipsectorlist_start(sect1);
    for (int32_t k = 0; k < clipsectnum; k++) {
        int32_t s = clipsectorlist[k];
        const sectorrec &sec = sector[s];
        for (int32_t w = sec.wallptr, cnt = sec.wallnum; cnt > 0; w++, cnt--) {
            const wallrec &wa = wall[w];
            const wallrec &wb = wall[wa.point2];
            int64_t x31 = (int64_t)wa.x - x1, y31 = (int64_t)wa.y - y1;
            int64_t x34 = (int64_t)wa.x - wb.x, y34 = (int64_t)wa.y - wb.y;
            int64_t bot = dy * x34 - dx * y34;
            // Zero means the wall runs parallel to the sight line, negative that it faces away;
            // both are skipped. After that t / bot is the position along the wall and u / bot the
            // position along the sight line.
            if (bot <= 0) continue;
            int64_t t = dy * x31 - dx * y31;
            if (t < 0 || t >= bot) continue;
            int64_t u = x34 * y31 - x31 * y34;
            if (u < 0 || u >= bot) continue;

            int32_t n = wa.nextsector;
            if (!validsector(n) || (wa.cstat & WALLSTAT_ONEWAY)) return 0;
            int64_t f = (u << 24) / bot;
            int32_t cx = lo32(x1 + ((dx * f) >> 24)), cy = lo32(y1 + ((dy * f) >> 24));
            int64_t cz = z1 + ((dz * f) >> 24);
            int32_t c, fl;
            getzsofslope((int16_t)s, cx, cy, &c, &fl);
            // The line must clear both sectors at the crossing, and touching a ceiling or floor
            // blocks the view.
            if (cz <= c || cz >= fl) return 0;
            getzsofslope((int16_t)n, cx, cy, &c, &fl);
            if (cz <= c || cz >= fl) return 0;
            clipsectorlist_add((int16_t)n);
        }
    }
    // Not being blocked is not enough: the walk must also have reached sect2.
    for (int32_t k = 0; k < clipsectnum; k++)
        if (clipsectorlist[k] == sect2) return 1;
    return 0;
}
