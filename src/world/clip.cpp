// Collision queries: clipmove, pushmove, getzrange and the clip-line machinery behind them.
#include "clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "enginemath.h"
#include "pragmas.h"
#include "sectorgeom.h"

// Moves a box-shaped mover through a world of sectors joined by portals and reports what it meets.
// The queries share one pattern: a sector list starts with the mover's own sector, and open
// portals append their far sectors while the list is being walked. clipmove turns the walls and
// sprites found that way into directed clip lines, traces the move against them and slides along
// the hits; pushmove shoves a mover out of walls it already overlaps; getzrange finds the nearest
// ceiling and floor. The list, its stamps and the clip lines are global, so one walk must end
// before another starts. Heights grow downwards: a smaller z is higher up.
int16_t clipsectorlist[MAXCLIPSECTORS];
int16_t clipsectnum;

namespace {

// The order of the ends matters: a line stops movers that start on one side and is open from the
// other. For (0,0) to (10,0) the blocking side is y > 0, as the sign of top in raytrace decides.
struct clipline {
    int32_t x1, y1, x2, y2;
};

clipline clipit[MAXCLIPNUM];
// Runs parallel to clipit and keeps the low 16 bits of the object value. clipmove returns it
// sign-extended, so a value with bit 15 set comes back negative.
int16_t clipobjectval[MAXCLIPNUM];
int16_t clipnum;
// Holds indices into clipit, not wall numbers.
int16_t hitwalls[32];  // indexed by slide pass, 1 .. clipmoveboxtracenum

// Cross products and distances below are formed in 64 bits: far-apart points in the world's range
// overflow 32-bit products and would turn a wall round.
inline int64_t mul64(int64_t a, int64_t b) { return a * b; }

void addclipline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t objectval)
{
    // When the table is full, further lines are dropped, which keeps the writes inside both
    // arrays. Sectors are gathered starting from the mover's own, so its lines get their places
    // first.
    if (clipnum >= MAXCLIPNUM) return;
    clipit[clipnum] = {x1, y1, x2, y2};
    clipobjectval[clipnum] = (int16_t)(uint16_t)objectval;
    clipnum++;
}

// Bits 8 to 15 of the picanm word are a signed byte: 0xFE there gives -2. The cast through int8_t
// does the sign extension.
inline int32_t tilexoffset(int32_t pic) { return (int8_t)(uint8_t)((uint32_t)picanm[pic] >> 8); }
inline int32_t tileyoffset(int32_t pic) { return (int8_t)(uint8_t)((uint32_t)picanm[pic] >> 16); }
// An out-of-range tile number falls back to tile 0, so the size and offset lookups stay inside
// their arrays.
inline int32_t safepic(int32_t pic) { return (pic >= 0 && pic < MAXTILES) ? pic : 0; }

// Crossing parity of the horizontal line through the origin on its positive-x side, over a
// quadrilateral given relative to the point.
bool insidequad(const int32_t rx[4], const int32_t ry[4])
{
    // Only the top bit counts: it flips with each edge that crosses the positive x axis, so it
    // ends up set after an odd number of crossings.
    uint32_t cnt = 0;
    for (int k = 0; k < 4; k++) {
        int32_t x1 = rx[k], y1 = ry[k], x2 = rx[(k + 1) & 3], y2 = ry[(k + 1) & 3];
        // The signs differ only when the edge crosses y = 0. Zero counts as positive, so a corner
        // lying exactly on the axis is not counted for both of its edges unless the line really
        // turns back there.
        if ((y1 ^ y2) < 0) {
            // With both ends on one side of x = 0 the sign of x1 settles it. Otherwise the cross
            // product, corrected for the edge's direction by y2, tells where it crosses: (-2,-4)
            // to (6,4) gives -8 + 24 = 16, and 16 ^ 4 is not negative, so the crossing (at x = 2)
            // counts.
            if ((x1 ^ x2) >= 0) cnt ^= ~(uint32_t)x1;
            else cnt ^= ~(uint32_t)(lo32(mul64(x1, y2) - mul64(x2, y1)) ^ y2);
        }
    }
    return (cnt >> 31) != 0;
}

// Both ends beyond the same side of the box [xl, xh] x [yl, yh].
inline bool outsidebox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xl, int32_t yl, int32_t xh, int32_t yh)
{
    // The comparisons are strict, so a line touching the box is kept. A slanted line passing a
    // corner is kept too, which is why callers go on to boxlineterms.
    return (x1 < xl && x2 < xl) || (x1 > xh && x2 > xh) || (y1 < yl && y2 < yl) || (y1 > yh && y2 > yh);
}

// The a and b of the test that a box reaches a wall's line (the box crosses it when a < b).
inline void boxlineterms(int32_t x1, int32_t y1, int32_t dx, int32_t dy, int32_t xl, int32_t yl, int32_t xh,
                         int32_t yh, int64_t *a, int64_t *b)
{
    *a = mul64(dx, (int64_t)(dx > 0 ? yl : yh) - y1);
    *b = mul64(dy, (int64_t)(dy > 0 ? xh : xl) - x1);
}

}  // namespace

// Each walk over the sector list has its own stamp; a sector holds the stamp of the last walk that listed it, so
// "already listed" is one comparison instead of a search of the list. The stamps start over (all cleared) when
// the counter wraps.
static uint32_t clipsectstamp[MAXSECTORS];
// Starts above 0 because the zero-filled stamps must mean "not listed".
static uint32_t clipstampnow = 1;

void clipsectorlist_start(int16_t sectnum)
{
    if (++clipstampnow == 0) {
        for (uint32_t &st : clipsectstamp) st = 0;
        // The cleared stamps hold 0, so a counter left at 0 would make all sectors look listed
        // already.
        clipstampnow = 1;
    }
    clipsectnum = 1;
    clipsectorlist[0] = sectnum;
    // Stamping the first sector keeps a portal leading back to it from listing it twice.
    if (sectnum >= 0 && sectnum < MAXSECTORS) clipsectstamp[sectnum] = clipstampnow;
}

void clipsectorlist_add(int16_t sectnum)
{
    if (sectnum < 0 || sectnum >= MAXSECTORS) {
        // Not a sector number: no stamp to hold, so the list itself is searched.
        for (int32_t i = 0; i < clipsectnum; i++)
            if (clipsectorlist[i] == sectnum) return;
        if (clipsectnum < MAXCLIPSECTORS) clipsectorlist[clipsectnum++] = sectnum;
        return;
    }
    if (clipsectstamp[sectnum] == clipstampnow) return;
    // With a full list neither the entry nor the stamp is written, so a current stamp still means
    // the sector is in the list.
    if (clipsectnum < MAXCLIPSECTORS) {
        clipsectorlist[clipsectnum++] = sectnum;
        clipsectstamp[sectnum] = clipstampnow;
    }
}

// ---- Sprite extents ------------------------------------------------------------------------

void spritezspan(const spriterec &spr, int32_t *top, int32_t *bottom)
{
    int32_t pic = safepic(spr.picnum);
    // The sprite is h * 4 z units tall. A tile 64 high with yrepeat 64 gives h = 4096 and a height
    // of 16384; the centred case moves the bottom down by half of that, 8192.
    int32_t h = tilesizy[pic] * spr.yrepeat;
    int32_t z = spr.z;
    if (spr.cstat & SPRSTAT_CENTRED) z = wrapadd(z, h * 2);
    // A positive tile offset raises the sprite, since z shrinks upwards.
    z = wrapsub(z, tileyoffset(pic) * spr.yrepeat * 4);
    *bottom = z;
    *top = wrapsub(z, h * 4);
}

void wallspriteends(const spriterec &spr, int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    int32_t pic = safepic(spr.picnum);
    int32_t xo = tilexoffset(pic) + spr.xoffset;
    if (spr.cstat & SPRSTAT_XFLIP) xo = -xo;
    int64_t s = (int64_t)sintable[spr.ang & 2047] * spr.xrepeat;
    int64_t c = (int64_t)sintable[(spr.ang + 1536) & 2047] * spr.xrepeat;
    int32_t w = tilesizx[pic];
    // Distance in texels from the first end to the sprite's position. A 64 wide tile with no
    // offset gives 32, so the position falls in the middle of the segment; an offset slides the
    // segment along its own direction.
    int32_t k = (w >> 1) + xo;
    *x1 = lo32((int64_t)spr.x - ((s * k) >> 16));
    *y1 = lo32((int64_t)spr.y - ((c * k) >> 16));
    *x2 = lo32((int64_t)*x1 + ((s * w) >> 16));
    *y2 = lo32((int64_t)*y1 + ((c * w) >> 16));
}

void floorspritecorners(const spriterec &spr, int32_t rx[4], int32_t ry[4])
{
    int32_t pic = safepic(spr.picnum);
    int32_t xo = tilexoffset(pic) + spr.xoffset;
    if (spr.cstat & SPRSTAT_XFLIP) xo = -xo;
    int32_t yo = tileyoffset(pic) + spr.yoffset;
    if (spr.cstat & SPRSTAT_YFLIP) yo = -yo;
    int64_t co = sintable[(spr.ang + 512) & 2047], si = sintable[spr.ang & 2047];
    // Offsets of corner 0 from the sprite's position along the tile's width and height, before
    // they are rotated by the angle.
    int64_t wx = (int64_t)((tilesizx[pic] >> 1) + xo) * spr.xrepeat;
    int64_t wy = (int64_t)((tilesizy[pic] >> 1) + yo) * spr.yrepeat;
    rx[0] = lo32(spr.x + ((si * wx + co * wy) >> 16));
    ry[0] = lo32(spr.y + ((si * wy - co * wx) >> 16));
    // The corners go round the outline: 0 to 1 and 3 to 2 run along the width, 1 to 2 and 0 to 3
    // along the height. insidequad and the edge pairs in gatherclipsprites depend on this order.
    int64_t L = (int64_t)tilesizx[pic] * spr.xrepeat, M = (int64_t)tilesizy[pic] * spr.yrepeat;
    rx[1] = lo32(rx[0] - ((si * L) >> 16));
    ry[1] = lo32(ry[0] + ((co * L) >> 16));
    rx[2] = lo32(rx[1] - ((co * M) >> 16));
    ry[2] = lo32(ry[1] - ((si * M) >> 16));
    rx[3] = lo32(rx[0] - ((co * M) >> 16));
    ry[3] = lo32(ry[0] - ((si * M) >> 16));
}

// ---- Segment tests -------------------------------------------------------------------------

int32_t clipinsideboxline(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t walldist)
{
    // Coordinates are shifted so that the box spans 0 to 2 * r on both axes with the point at (r,
    // r). The result is 0 when the line misses the box, 1 when it reaches it with the point on the
    // front side or on the line, and 2 when the point is behind.
    int64_t r = walldist;
    int64_t a = (int64_t)x1 + r - x, b = (int64_t)x2 + r - x;
    if ((a < 0 && b < 0) || (a >= 2 * r && b >= 2 * r)) return 0;
    int64_t c = (int64_t)y1 + r - y, d = (int64_t)y2 + r - y;
    if ((c < 0 && d < 0) || (c >= 2 * r && d >= 2 * r)) return 0;
    int64_t dx = b - a, dy = d - c;
    // The first comparison picks the side, the second tests the box corner that reaches furthest
    // across the line. For (0,0) to (100,0) with r = 10, the point (50,5) gives c = 5 and 0 <=
    // 500, then -500 < 0, so 1. The point (50,-5) gives c = 15, fails the first test and returns
    // 2.
    if (dy * (r - a) <= (r - c) * dx) return ((dx <= 0 ? 2 * r - c : -c) * dx < (dy <= 0 ? -a : 2 * r - a) * dy) ? 1 : 0;
    return ((dy <= 0 ? 2 * r - a : -a) * dy <= dx * (dx <= 0 ? -c : 2 * r - c)) ? 2 : 0;
}

int32_t clipinsidebox(int32_t x, int32_t y, int16_t wallnum, int32_t walldist)
{
    const wallrec &w1 = wall[wallnum];
    // A wall stores just its start; its end is the start of the wall named by point2.
    const wallrec &w2 = wall[w1.point2];
    return clipinsideboxline(x, y, w1.x, w1.y, w2.x, w2.y, walldist);
}

int32_t rintersect(int32_t x1, int32_t y1, int32_t z1, int32_t vx, int32_t vy, int32_t vz, int32_t x3, int32_t y3,
                   int32_t x4, int32_t y4, int32_t *intx, int32_t *inty, int32_t *intz)
{
    int64_t x34 = (int64_t)x3 - x4, y34 = (int64_t)y3 - y4;
    // The hit lies at t / bot along the ray and u / bot along the segment. Zero means they are
    // parallel, and the outputs are then left untouched, as on the other misses.
    int64_t bot = (int64_t)vx * y34 - (int64_t)vy * x34;
    if (bot == 0) return 0;
    int64_t x31 = (int64_t)x3 - x1, y31 = (int64_t)y3 - y1;
    int64_t t = x31 * y34 - y31 * x34;
    int64_t u = y31 * vx - x31 * vy;
    if (bot > 0) {
        // The segment includes its first end and excludes its second, so a ray through a corner
        // shared by two chained walls hits one of them. There is no upper limit on t: the ray runs
        // on past the length of its vector.
        if (t < 0 || u < 0 || u >= bot) return 0;
    } else {
        if (t > 0 || u > 0 || u <= bot) return 0;
    }
    // t * 65536 fits: both factors of t are differences of 32-bit values.
    int64_t f = (t * 65536) / bot;
    *intx = lo32(x1 + (((int64_t)vx * f) >> 16));
    *inty = lo32(y1 + (((int64_t)vy * f) >> 16));
    *intz = lo32(z1 + (((int64_t)vz * f) >> 16));
    return 1;
}

// ---- clipmove ------------------------------------------------------------------------------

// Traces (x3, y3) -> (x4, y4) against the clip lines; the hit line (or -1) and where the move stops.
static int32_t raytrace(int32_t x3, int32_t y3, int32_t *x4, int32_t *y4)
{
    int32_t hitwall = -1;
    int64_t x43 = (int64_t)*x4 - x3, y43 = (int64_t)*y4 - y3;
    int32_t nx = *x4, ny = *y4;
    // A line that passes the tests below meets the move where the two lines cross, a point of both segments: a line
    // whose bounding box misses the move's cannot pass them.
    const int32_t mxl = std::min(x3, *x4), mxh = std::max(x3, *x4), myl = std::min(y3, *y4), myh = std::max(y3, *y4);
    // A hit is replaced only by a strictly nearer one, so of two equally near lines the one with
    // the higher index wins.
    for (int32_t z = clipnum - 1; z >= 0; z--) {
        const clipline &cl = clipit[z];
        if ((cl.x1 < mxl && cl.x2 < mxl) || (cl.x1 > mxh && cl.x2 > mxh) || (cl.y1 < myl && cl.y2 < myl) ||
            (cl.y1 > myh && cl.y2 > myh))
            continue;
        int64_t x1 = cl.x1, y1 = cl.y1, x2 = cl.x2, y2 = cl.y2;
        int64_t x21 = x2 - x1, y21 = y2 - y1;
        // Positive when the start is strictly in front of the line. A start on the line or behind
        // it is not stopped, which is why clipmove keeps its goal off the lines it hits.
        int64_t top = x21 * (y3 - y1) - (x3 - x1) * y21;
        if (top <= 0) continue;
        // An end still in front means the line is not crossed; an end exactly on it counts as a
        // crossing.
        if (x21 * (*y4 - y1) > (*x4 - x1) * y21) continue;
        // The two ends of the clip line must lie on opposite sides of the move's path, with one
        // end counted and the other not.
        if (x43 * (y1 - y3) > (x1 - x3) * y43) continue;
        if (x43 * (y2 - y3) <= (x2 - x3) * y43) continue;
        int64_t bot = x43 * y21 - x21 * y43;
        if (bot == 0) continue;
        int64_t cx = 0, cy = 0;
        bool found = false;
        // Division rounds, so the point may land on the line or behind it; top is lowered until it
        // is strictly in front. For the line (0,0) to (10,0) and a move from (5,5) to (5,-5), top
        // = 50 and bot = 100 give (5,0), which is on the line; top = 49 gives (5,1), which is
        // accepted.
        for (int tries = 0; tries < 256; tries++) {
            cx = x3 + (x43 * top) / bot;
            cy = y3 + (y43 * top) / bot;
            top--;
            if (x21 * (cy - y1) > (cx - x1) * y21) {
                found = true;
                break;
            }
        }
        // No point in front was found, so the move stops where it began, and this line is the hit
        // without testing the rest.
        if (!found) {
            *x4 = x3;
            *y4 = y3;
            return z;
        }
        // Nearness is measured as |dx| + |dy|. All candidates lie along the same move, so this
        // ranks them as true distance would, short of rounding.
        if (std::llabs(cx - x3) + std::llabs(cy - y3) < std::llabs((int64_t)nx - x3) + std::llabs((int64_t)ny - y3)) {
            nx = lo32(cx);
            ny = lo32(cy);
            hitwall = z;
        }
    }
    *x4 = nx;
    *y4 = ny;
    return hitwall;
}

inline bool sectorflat(const sectorrec &sec) { return !((sec.ceilingstat | sec.floorstat) & SECTSTAT_SLOPED); }

// Can a mover at height z pass from sector s into n through a portal whose heights are sc, sf (s) and nc, nf (n)?
static bool portalpassable(int32_t n, int32_t sc, int32_t sf, int32_t nc, int32_t nf, int32_t z, int32_t ceildist,
                           int32_t flordist)
{
    // A step up of at most 256 passes at any height. With sf = 0 and nf = -200 the mover walks up;
    // with nf = -1000 it needs z <= -1000 - flordist, that is, to be clear above the ledge
    // already. The ceiling test mirrors this.
    bool floorok = (int64_t)sf - nf <= 256 || (sector[n].floorstat & SECTSTAT_PARALLAX) || z <= (int64_t)nf - flordist;
    bool ceilok = (int64_t)nc - sc <= 256 || (sector[n].ceilingstat & SECTSTAT_PARALLAX) || z >= (int64_t)nc + ceildist;
    return floorok && ceilok;
}

// Either opens or blocks each wall of s that faces the start and that the search box reaches: an
// open portal appends its far sector, which clipmove's running loop then visits, while a blocking
// wall adds five clip lines grown by walldist. The trace can therefore treat the mover as a point.
static void gatherclipwalls(int32_t s, int32_t x, int32_t y, int32_t z, int32_t gx, int32_t gy, int32_t cx, int32_t cy,
                            int32_t rad, int32_t walldist, int32_t ceildist, int32_t flordist, uint32_t cliptype)
{
    const sectorrec &sec = sector[s];
    const int32_t xl = cx - rad, xh = cx + rad, yl = cy - rad, yh = cy + rad;
    for (int32_t w = sec.wallptr, cnt = sec.wallnum; cnt > 0; w++, cnt--) {
        const wallrec &wa = wall[w];
        const wallrec &wb = wall[wa.point2];
        int32_t x1 = wa.x, y1 = wa.y, x2 = wb.x, y2 = wb.y;
        // The rejects are independent: the one that turns away most walls at least cost goes first (the far side of
        // every portal is seen from behind).
        int32_t dx = wrapsub(x2, x1), dy = wrapsub(y2, y1);
        // Skips walls seen from behind. For a wall (0,0) to (100,0), a start at (50,-5) gives 0 >
        // -500 and is skipped; (50,5) gives 0 > 500 and is kept.
        if (mul64((int64_t)x - x1, dy) > mul64((int64_t)y - y1, dx)) continue;
        if (outsidebox(x1, y1, x2, y2, xl, yl, xh, yh)) continue;
        int64_t a, b;
        boxlineterms(x1, y1, dx, dy, xl, yl, xh, yh, &a, &b);
        if (a >= b) continue;

        int32_t n = wa.nextsector;
        if (validsector(n) && !wallclips(wa.cstat, cliptype)) {
            // A nonzero editstatus opens the portal whatever the heights are.
            bool pass = editstatus != 0;
            if (!pass) {
                const sectorrec &ns = sector[n];
                int32_t sc, sf, nc, nf;
                if (sectorflat(sec) && sectorflat(ns)) {
                    // Flat planes have the same heights everywhere: where the ray meets the portal does not matter.
                    sc = sec.ceilingz, sf = sec.floorz, nc = ns.ceilingz, nf = ns.floorz;
                } else {
                    // The start position stands in when the ray misses the wall, because
                    // rintersect then writes nothing.
                    int32_t px = x, py = y, pz;
                    rintersect(x, y, 0, gx - x, gy - y, 0, x1, y1, x2, y2, &px, &py, &pz);
                    getzsofslope((int16_t)s, px, py, &sc, &sf);
                    getzsofslope((int16_t)n, px, py, &nc, &nf);
                }
                pass = portalpassable(n, sc, sf, nc, nf, z, ceildist, flordist);
            }
            if (pass) {
                // clipsectorlist_add for a sector number known valid, kept inline: this runs for every open portal.
                if (clipsectstamp[n] != clipstampnow && clipsectnum < MAXCLIPSECTORS) {
                    clipsectorlist[clipsectnum++] = (int16_t)n;
                    clipsectstamp[n] = clipstampnow;
                }
                // An open portal adds no clip lines, so the move can run through it.
                continue;
            }
        }

        int32_t obj = HIT_WALL + w;
        // Each end of the wall gets a square of half-width walldist, of which only the two sides
        // facing the movement are laid. Moving towards +x with walldist 100, an end at (1000,500)
        // gives the line x = 900 from y = 400 to 600. The sign of r also turns the line round so
        // that it blocks from the mover's side.
        int32_t r = (gx - x < 0) ? -walldist : walldist;
        addclipline(x1 - r, y1 - r, x1 - r, y1 + r, obj);
        addclipline(x2 - r, y2 - r, x2 - r, y2 + r, obj);
        r = (gy - y < 0) ? -walldist : walldist;
        addclipline(x1 + r, y1 - r, x1 - r, y1 - r, obj);
        addclipline(x2 + r, y2 - r, x2 - r, y2 - r, obj);
        // The wall itself moves towards its front by the box corner that would touch it first. A
        // wall along +x shifts to y + walldist, and the squares at its ends close the gaps beside
        // it.
        int32_t ox = dy > 0 ? -walldist : walldist, oy = dx < 0 ? -walldist : walldist;
        addclipline(x1 + ox, y1 + oy, x2 + ox, y2 + oy, obj);
    }
}

// Does for the sprites of s what gatherclipwalls does for walls. The sprite part of cliptype
// selects by cstat bits, then the kind decides the outline: a square, a segment or a rotated
// rectangle, each grown by walldist.
static void gatherclipsprites(int32_t s, int32_t x, int32_t y, int32_t z, int32_t gx, int32_t gy, int32_t cx,
                              int32_t cy, int32_t rad, int32_t walldist, int32_t ceildist, int32_t flordist,
                              uint32_t cliptype)
{
    int32_t spritemask = CLIPMASK_SPRITEPART(cliptype);
    for (int32_t j = headspritesect[s]; j >= 0; j = nextspritesect[j]) {
        const spriterec &spr = sprite[j];
        int32_t cstat = spr.cstat;
        if (!(cstat & spritemask)) continue;
        int32_t obj = HIT_SPRITE + j;
        int32_t top, bottom;
        switch (cstat & SPRSTAT_KINDMASK) {
        case SPRSTAT_FACE: {
            if (spr.x < cx - rad || spr.x > cx + rad || spr.y < cy - rad || spr.y > cy + rad) break;
            spritezspan(spr, &top, &bottom);
            // The sprite blocks while z lies strictly between top - flordist and bottom +
            // ceildist. With top -16384, bottom 0, flordist 8192 and ceildist 1024, that is -24575
            // to 1023.
            if (!((int64_t)z < (int64_t)bottom + ceildist && (int64_t)z > (int64_t)top - flordist)) break;
            // Both half-widths add up, the sprite's being stored in units of 4: walldist 128 and
            // clipdist 32 give 256.
            int32_t base = walldist + spr.clipdist * 4;
            int32_t b = (gx - x < 0) ? -base : base;
            addclipline(spr.x - b, spr.y - b, spr.x - b, spr.y + b, obj);
            b = (gy - y < 0) ? -base : base;
            addclipline(spr.x + b, spr.y - b, spr.x - b, spr.y - b, obj);
            break;
        }
        case SPRSTAT_WALL: {
            spritezspan(spr, &top, &bottom);
            if (!((int64_t)z < (int64_t)bottom + ceildist && (int64_t)z > (int64_t)top - flordist)) break;
            int32_t x1, y1, x2, y2;
            wallspriteends(spr, &x1, &y1, &x2, &y2);
            if (!clipinsideboxline(cx, cy, x1, y1, x2, y2, rad)) break;
            // A diagonal offset of length walldist, 45 degrees from the sprite's angle. Turned by
            // quarter circles it yields the other corner offsets, (-day, dax) and so on.
            int32_t dax = (int32_t)(((int64_t)sintable[(spr.ang + 768) & 2047] * walldist) >> 14);
            int32_t day = (int32_t)(((int64_t)sintable[(spr.ang + 256) & 2047] * walldist) >> 14);
            // The ends are swapped when the mover is on the far side, so the line blocks from
            // whichever side the mover starts.
            if (mul64((int64_t)x1 - x, (int64_t)y2 - y) < mul64((int64_t)x2 - x, (int64_t)y1 - y)) {
                if (cstat & SPRSTAT_ONESIDED) break;  // one-sided, seen from behind: no obstacle at all
                addclipline(x2 - dax, y2 - day, x1 - day, y1 + dax, obj);
            } else {
                addclipline(x1 + dax, y1 + day, x2 + day, y2 - dax, obj);
            }
            // A start lying beyond one end of the segment also needs a line across that end; it
            // cannot be beyond both.
            if (mul64((int64_t)x2 - x1, (int64_t)x - x1) + mul64((int64_t)y2 - y1, (int64_t)y - y1) < 0)
                addclipline(x1 - day, y1 + dax, x1 + dax, y1 + day, obj);
            else if (mul64((int64_t)x - x2, (int64_t)x1 - x2) + mul64((int64_t)y - y2, (int64_t)y1 - y2) < 0)
                addclipline(x2 + day, y2 - dax, x2 - dax, y2 - day, obj);
            break;
        }
        case SPRSTAT_FLOOR: {
            if (!((int64_t)z < (int64_t)spr.z + ceildist && (int64_t)z > (int64_t)spr.z - flordist)) break;
            // A one-sided floor sprite blocks from above (z <= spr.z), or with the y flip from
            // below. getzrange applies the same rule.
            if ((cstat & SPRSTAT_ONESIDED) && ((z <= spr.z) != !(cstat & SPRSTAT_YFLIP))) break;
            int32_t rx[4], ry[4];
            floorspritecorners(spr, rx, ry);
            int32_t dax = (int32_t)(((int64_t)sintable[(spr.ang + 256) & 2047] * walldist) >> 14);
            int32_t day = (int32_t)(((int64_t)sintable[(spr.ang - 256) & 2047] * walldist) >> 14);
            // An edge faces the mover when the mover is in front of it and the box reaches it.
            auto faces = [&](int a, int b) {
                return mul64((int64_t)rx[a] - x, (int64_t)ry[b] - y) < mul64((int64_t)rx[b] - x, (int64_t)ry[a] - y) &&
                       clipinsideboxline(cx, cy, rx[b], ry[b], rx[a], ry[a], rad) != 0;
            };
            // Opposite edges cannot both face the mover, so one of each pair is enough and a floor
            // sprite adds at most two lines.
            if (faces(0, 1)) addclipline(rx[1] - day, ry[1] + dax, rx[0] + dax, ry[0] + day, obj);
            else if (faces(2, 3)) addclipline(rx[3] + day, ry[3] - dax, rx[2] - dax, ry[2] - day, obj);
            if (faces(1, 2)) addclipline(rx[2] - dax, ry[2] - day, rx[1] - day, ry[1] + dax, obj);
            else if (faces(3, 0)) addclipline(rx[0] + dax, ry[0] + day, rx[3] + day, ry[3] - dax, obj);
            break;
        }
        default:
            break;  // voxel sprites do not clip
        }
    }
}

// Gathers clip lines around the whole move, then traces to the goal, bending the goal along the
// line hit on each pass. xvect and yvect are in 1/16384 units: 1638400 moves 100. Returns the
// object hit on the first pass, or 0 if nothing was hit or the move or sector was unusable. z is
// read but not changed; sectnum becomes -1 if no sector holds the end position.
int32_t clipmove(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum, int32_t xvect, int32_t yvect,
                 int32_t walldist, int32_t ceildist, int32_t flordist, uint32_t cliptype)
{
    if ((xvect | yvect) == 0 || *sectnum < 0) return 0;
    if (!validsector(*sectnum)) return 0;

    int32_t gx = wrapadd(*x, xvect >> 14), gy = wrapadd(*y, yvect >> 14);
    // The search box is centred on the middle of the move. Half the length would reach both ends,
    // so using the full length in rad leaves room to spare for slides.
    int32_t cx = (int32_t)(((int64_t)*x + gx) >> 1), cy = (int32_t)(((int64_t)*y + gy) >> 1);
    int64_t ddx = (int64_t)gx - *x, ddy = (int64_t)gy - *y;
    uint64_t lensq = (uint64_t)(ddx * ddx + ddy * ddy);
    // A move longer than 65535 units would wrap the 32-bit square: measure it exactly instead.
    int32_t len = lensq <= 0xFFFFFFFFull ? ksqrt((uint32_t)lensq) : (int32_t)std::sqrt((double)lensq);
    int32_t rad = len + 1032 + walldist;

    clipnum = 0;
    clipsectorlist_start(*sectnum);
    // clipsectnum grows while this loop runs, so the walk spreads outwards until no open portal
    // leads to an unlisted sector or the list is full.
    for (int32_t k = 0; k < clipsectnum; k++) {
        int32_t s = clipsectorlist[k];
        gatherclipwalls(s, *x, *y, *z, gx, gy, cx, cy, rad, walldist, ceildist, flordist, cliptype);
        gatherclipsprites(s, *x, *y, *z, gx, gy, cx, cy, rad, walldist, ceildist, flordist, cliptype);
    }

    int32_t passes = clipmoveboxtracenum;
    // hitwalls has 32 entries and index 0 is unused, so 31 passes is the most it can record.
    if (passes > 31) passes = 31;
    if (passes < 1) passes = 1;
    int32_t p = passes;
    // The original direction is kept because vx, vy and the goal change with each slide, while the
    // wedge test compares lines against the move as first asked for.
    const int32_t ox = xvect, oy = yvect;
    int32_t retval = 0;
    int32_t curx = *x, cury = *y;
    int64_t vx = xvect, vy = yvect;
    do {
        int32_t ix = gx, iy = gy;
        int32_t h = raytrace(curx, cury, &ix, &iy);
        if (h >= 0) {
            const clipline &cl = clipit[h];
            int64_t lx = (int64_t)cl.x2 - cl.x1, ly = (int64_t)cl.y2 - cl.y1;
            int64_t L = lx * lx + ly * ly;
            if (L > 0) {
                // Projects the rest of the move onto the line, with q as a 20-bit fraction of its
                // length. From a hit at (0,1) with (6,-8) left and the line (0,0) to (10,0): e =
                // 60, L = 100, q = 629145, and the goal becomes (5,1).
                int64_t e = ((int64_t)gx - ix) * lx + ((int64_t)gy - iy) * ly;
                // The limit keeps the fraction below roughly 2048 line lengths; beyond that q is 0
                // and the goal collapses to the hit point.
                int64_t q = ((std::llabs(e) >> 11) < L) ? (e * 1048576) / L : 0;
                gx = lo32(ix + ((lx * q) >> 20));
                gy = lo32(iy + ((ly * q) >> 20));
            }

            // Wedged between two lines that push in opposite ways: stop where the last pass ended.
            int32_t d = lo32((lx * ox + ly * oy) >> 6);
            // p counts down, so entries p + 1 to passes are the lines hit by earlier passes.
            for (int32_t i = p + 1; i <= passes; i++) {
                const clipline &ol = clipit[hitwalls[i]];
                int32_t d2 = lo32((((int64_t)ol.x2 - ol.x1) * ox + ((int64_t)ol.y2 - ol.y1) * oy) >> 6);
                // Opposite signs mean that the two lines run against each other relative to the
                // original move, so sliding would bounce between them. A zero on either side is no
                // conflict.
                if ((int64_t)d * d2 < 0) {
                    *x = curx;
                    *y = cury;
                    updatesector(*x, *y, sectnum);
                    return retval;
                }
            }

            // Keep the goal strictly off the line, stepping away from it a unit at a time.
            if (L > 0) {
                // (-ly, lx) points to the blocking side of the line. raytrace ignores a line whose
                // start is not strictly in front, so a goal left on it would let a later pass slip
                // through.
                int32_t sx = ksgn(lo32(-ly)), sy = ksgn(lo32(lx));
                // The axis that moves furthest off the line goes first, then the two alternate;
                // the guard bounds the loop to 64 steps.
                bool ystep = std::llabs(lx) <= std::llabs(ly);
                for (int guard = 0; guard < 64 && lx * ((int64_t)gy - cl.y1) <= ((int64_t)gx - cl.x1) * ly; guard++) {
                    if (ystep) gy += sy;
                    else gx += sx;
                    ystep = !ystep;
                }
            }

            // Scaled like xvect, but used just to end the loop when no movement is left.
            vx = ((int64_t)gx - ix) * 16384;
            vy = ((int64_t)gy - iy) * 16384;
            // Later passes hit other lines while sliding; the caller is told about the first
            // obstacle.
            if (p == passes) retval = clipobjectval[h];
            hitwalls[p] = (int16_t)h;
        }
        p--;
        curx = ix;
        cury = iy;
        // No hit means the goal itself was reached.
        if (h < 0) break;
    } while ((vx | vy) != 0 && p > 0);
    *x = curx;
    *y = cury;

    // The listed sectors are tried first, beginning with the one the mover came from; the search
    // of the whole map is the fallback.
    for (int32_t k = 0; k < clipsectnum; k++) {
        if (inside(*x, *y, clipsectorlist[k]) == 1) {
            *sectnum = clipsectorlist[k];
            return retval;
        }
    }
    *sectnum = -1;
    // Where several sectors cover the point, one whose height range holds z wins at once;
    // otherwise the smallest vertical gap does. With z = 500, a floor at 300 is 200 away and a
    // ceiling at 600 is 100 away, so the second sector is chosen.
    int64_t best = INT32_MAX;
    for (int32_t n = numsectors - 1; n >= 0; n--) {
        if (inside(*x, *y, (int16_t)n) != 1) continue;
        int64_t d = (int64_t)getceilzofslope((int16_t)n, *x, *y) - *z;
        if (d <= 0) {
            d = (int64_t)*z - getflorzofslope((int16_t)n, *x, *y);
            if (d <= 0) {
                *sectnum = (int16_t)n;
                return retval;
            }
        }
        if (d < best) {
            best = d;
            *sectnum = (int16_t)n;
        }
    }
    return retval;
}

// ---- pushmove ------------------------------------------------------------------------------

int32_t pushmove(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum, int32_t walldist, int32_t ceildist,
                 int32_t flordist, uint32_t cliptype)
{
    // The result is 0 once a whole pass needs no push, and -1 for an invalid sector, when the
    // pushes run out, or when the mover leaves all sectors. Position changes made before a -1 stay
    // in place.
    if (!validsector(*sectnum)) return -1;
    int32_t pushesleft = 32;
    bool forward = true;
    bool clean;
    do {
        clean = true;
        // The list is rebuilt for each pass, because a push may have changed the mover's sector
        // and which portals it touches.
        clipsectorlist_start(*sectnum);
        for (int32_t k = 0; k < clipsectnum; k++) {
            int32_t s = clipsectorlist[k];
            const int32_t first = sector[s].wallptr, last = first + sector[s].wallnum - 1;
            for (int32_t step = 0; step <= last - first; step++) {
                int32_t w = forward ? first + step : last - step;
                // The box is 4 smaller than the walldist that clipmove keeps, so a mover resting
                // against a wall is not pushed again. Result 1 limits this to walls seen from the
                // front.
                if (clipinsidebox(*x, *y, (int16_t)w, walldist - 4) != 1) continue;
                const wallrec &wa = wall[w];
                const wallrec &wb = wall[wa.point2];
                int32_t x1 = wa.x, y1 = wa.y;
                int64_t dx = (int64_t)wb.x - x1, dy = (int64_t)wb.y - y1;
                int32_t n = wa.nextsector;
                bool blocked = true;
                if (validsector(n) && !wallclips(wa.cstat, cliptype)) {
                    int64_t t = ((int64_t)*x - x1) * dx + ((int64_t)*y - y1) * dy;
                    int64_t len2 = dx * dx + dy * dy;
                    // Finds the point of the wall nearest the mover as a 30-bit fraction clamped
                    // to the ends. On (0,0) to (100,0) with x = 25, t = 2500 and len2 = 10000 give
                    // a quarter, so px = 25. Heights of sloped sectors are read there.
                    int64_t f = t <= 0 ? 0 : t >= len2 ? ((int64_t)1 << 30) : (len2 ? (t << 30) / len2 : 0);
                    int32_t px = lo32(x1 + ((f * dx) >> 30)), py = lo32(y1 + ((f * dy) >> 30));
                    int32_t sc, sf, nc, nf;
                    getzsofslope((int16_t)s, px, py, &sc, &sf);
                    getzsofslope((int16_t)n, px, py, &nc, &nf);
                    // The same step and clearance rule as portalpassable, stated as its opposite.
                    blocked = ((int64_t)sf - nf > 256 && !(sector[n].floorstat & SECTSTAT_PARALLAX) &&
                               (int64_t)*z > (int64_t)nf - flordist) ||
                              !((int64_t)nc - sc <= 256 || (sector[n].ceilingstat & SECTSTAT_PARALLAX) ||
                                (int64_t)*z >= (int64_t)nc + ceildist);
                    if (!blocked) clipsectorlist_add((int16_t)n);
                }
                if (!blocked) continue;

                // Turns the wall's direction a quarter circle towards its front. The shift by 11
                // leaves steps of up to 8 units per axis, repeated at most 16 times or until the
                // box clears the wall.
                int32_t a = getangle(lo32(dx), lo32(dy));
                int32_t sx = sintable[(a + 1024) & 2047] >> 11, sy = sintable[(a + 512) & 2047] >> 11;
                for (int j = 0; j < 16; j++) {
                    *x = wrapadd(*x, sx);
                    *y = wrapadd(*y, sy);
                    if (clipinsidebox(*x, *y, (int16_t)w, walldist - 4) == 0) break;
                }
                // The budget covers the whole call, not one pass, so walls pushing against each
                // other cannot loop forever. The 32nd push ends in failure even if it cleared its
                // wall.
                if (--pushesleft <= 0) return -1;
                updatesector(*x, *y, sectnum);
                if (*sectnum < 0) return -1;  // pushed out of the world: nothing to start the next pass from
                clean = false;
            }
        }
        // Reversing the wall order changes which of two competing walls pushes first on the next
        // pass.
        forward = !forward;
    } while (!clean);
    return 0;
}

// ---- getzrange -----------------------------------------------------------------------------

void getzrange(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *ceilz, int32_t *ceilhit, int32_t *florz,
               int32_t *florhit, int32_t walldist, uint32_t cliptype)
{
    // Without a sector the range is unlimited and both hits are -1.
    if (!validsector(sectnum)) {
        *ceilz = INT32_MIN;
        *florz = INT32_MAX;
        *ceilhit = *florhit = -1;
        return;
    }
    // Two boxes are used: the wide one decides which sectors are walked, and so whose sprites are
    // seen, while the narrow one (j1) decides whose floors and ceilings count.
    const int32_t i = walldist + 1025;
    const int32_t xl = x - i, xh = x + i, yl = y - i, yh = y + i;
    const int32_t j1 = walldist + 1;
    getzsofslope(sectnum, x, y, ceilz, florz);
    *ceilhit = *florhit = HIT_SECTOR + sectnum;
    clipsectorlist_start(sectnum);

    for (int32_t k = 0; k < clipsectnum; k++) {
        int32_t s = clipsectorlist[k];
        const sectorrec &sec = sector[s];
        for (int32_t w = sec.wallptr, cnt = sec.wallnum; cnt > 0; w++, cnt--) {
            const wallrec &wa = wall[w];
            int32_t n = wa.nextsector;
            // Solid walls do not limit height, so only portals matter here.
            if (!validsector(n)) continue;
            const wallrec &wb = wall[wa.point2];
            int32_t x1 = wa.x, y1 = wa.y, x2 = wb.x, y2 = wb.y;
            if (outsidebox(x1, y1, x2, y2, xl, yl, xh, yh)) continue;
            int32_t dx = wrapsub(x2, x1), dy = wrapsub(y2, y1);
            if (mul64((int64_t)x - x1, dy) > mul64((int64_t)y - y1, dx)) continue;
            int64_t a, b;
            boxlineterms(x1, y1, dx, dy, xl, yl, xh, yh, &a, &b);
            if (a >= b) continue;
            if (wallclips(wa.cstat, cliptype)) continue;
            if (!editstatus) {
                const sectorrec &ns = sector[n];
                // The walk enters a neighbour only if z is more than 768 inside its ceiling and
                // floor: with ceilingz = -10000, z must exceed -9232. Parallaxed surfaces set no
                // limit.
                if (!(ns.ceilingstat & SECTSTAT_PARALLAX) && (int64_t)z <= (int64_t)ns.ceilingz + 768) continue;
                if (!(ns.floorstat & SECTSTAT_PARALLAX) && (int64_t)z >= (int64_t)ns.floorz - 768) continue;
            }
            clipsectorlist_add((int16_t)n);

            if (outsidebox(x1, y1, x2, y2, x - j1, y - j1, x + j1, y + j1)) continue;
            int64_t adx = dx < 0 ? -(int64_t)dx : dx, ady = dy < 0 ? -(int64_t)dy : dy;
            // The boxes differ by 1024 on each side, so shifting a and b gives the terms for the
            // narrow box without calling boxlineterms again.
            if (a + adx * 1024 < b - ady * 1024) {
                int32_t nc, nf;
                getzsofslope((int16_t)n, x, y, &nc, &nf);
                // The lowest ceiling (largest z) and highest floor (smallest z) win. Ties keep the
                // surface found earlier.
                if (nc > *ceilz) {
                    *ceilz = nc;
                    *ceilhit = HIT_SECTOR + n;
                }
                if (nf < *florz) {
                    *florz = nf;
                    *florhit = HIT_SECTOR + n;
                }
            }
        }
    }

    int32_t spritemask = CLIPMASK_SPRITEPART(cliptype);
    // Runs after the sector walk because it needs the finished list.
    for (int32_t k = 0; k < clipsectnum; k++) {
        for (int32_t j = headspritesect[clipsectorlist[k]]; j >= 0; j = nextspritesect[j]) {
            const spriterec &spr = sprite[j];
            int32_t cstat = spr.cstat;
            if (!(cstat & spritemask)) continue;
            int32_t cand_c, cand_f;
            bool have = false;
            switch (cstat & SPRSTAT_KINDMASK) {
            case SPRSTAT_FACE: {
                int64_t reach = (int64_t)walldist + 1 + spr.clipdist * 4;
                if (std::llabs((int64_t)spr.x - x) <= reach && std::llabs((int64_t)spr.y - y) <= reach) {
                    // The outputs are crossed on purpose: a sprite's top can serve as a floor and
                    // its bottom as a ceiling.
                    spritezspan(spr, &cand_f, &cand_c);
                    have = true;
                }
                break;
            }
            case SPRSTAT_WALL: {
                int32_t x1, y1, x2, y2;
                wallspriteends(spr, &x1, &y1, &x2, &y2);
                if (clipinsideboxline(x, y, x1, y1, x2, y2, walldist + 1)) {
                    spritezspan(spr, &cand_f, &cand_c);
                    have = true;
                }
                break;
            }
            case SPRSTAT_FLOOR: {
                if ((cstat & SPRSTAT_ONESIDED) && ((z <= spr.z) != !(cstat & SPRSTAT_YFLIP))) break;
                int32_t rx[4], ry[4];
                floorspritecorners(spr, rx, ry);
                int32_t dax = (int32_t)(((int64_t)sintable[(spr.ang + 256) & 2047] * (walldist + 4)) >> 14);
                int32_t day = (int32_t)(((int64_t)sintable[(spr.ang - 256) & 2047] * (walldist + 4)) >> 14);
                for (int c = 0; c < 4; c++) {
                    // insidequad tests the origin, so the corners are made relative to the point
                    // before being pushed outwards by walldist + 4.
                    rx[c] = wrapsub(rx[c], x);
                    ry[c] = wrapsub(ry[c], y);
                }
                rx[0] += dax; ry[0] += day;
                rx[1] -= day; ry[1] += dax;
                rx[2] -= dax; ry[2] -= day;
                rx[3] += day; ry[3] -= dax;
                if (insidequad(rx, ry)) {
                    cand_c = cand_f = spr.z;
                    have = true;
                }
                break;
            }
            default:
                break;
            }
            if (!have) continue;
            // A sprite overhead lowers the ceiling and one underneath raises the floor. With z =
            // 0, a sprite from -5000 to -1000 offers -1000 as ceiling; one whose span contains z
            // offers neither.
            if (cand_c < z && cand_c > *ceilz) {
                *ceilz = cand_c;
                *ceilhit = HIT_SPRITE + j;
            }
            if (cand_f > z && cand_f < *florz) {
                *florz = cand_f;
                *florhit = HIT_SPRITE + j;
            }
        }
    }
}
