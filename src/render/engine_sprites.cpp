// Classic renderer sprites: face, wall and floor sprites clipped against the walls in front of them,
// and the hand-over of voxel sprites to the voxel drawer.
#include "renderpriv.h"

#include <cstring>
#include <utility>

#include "a.h"
#include "bytereader.h"
#include "enginemath.h"
#include "pragmas.h"
#include "tessarel.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

// The wall sprite's ends go into the last scan-wall slot so that owallmost can fill its rows.
#define SPRITESLOT (MAXWALLSB - 1)

// Floor sprite polygon: corners in view space (two buffers the clipper alternates between) and
// their projections in 16.16 window coordinates. A convex polygon gains at most one corner per
// clipping edge, so 8 hold the 4 corners through the 4 window edges.
#define MAXFLOORPOLY 8
// rxi runs sideways, rzi is depth, and ryi is height relative to the camera, positive when the
// sprite lies below it. drawfloorsprite fills four corners, and clippoly then works in place on
// the first n entries.
static int32_t rxi[MAXFLOORPOLY], ryi[MAXFLOORPOLY], rzi[MAXFLOORPOLY];
static int32_t rxi2[MAXFLOORPOLY], ryi2[MAXFLOORPOLY], rzi2[MAXFLOORPOLY];
static int32_t xsi[MAXFLOORPOLY], ysi[MAXFLOORPOLY];

// Texture mapping of the floor sprite being drawn (its rows read them in ceilspritehline).
static int32_t fsprx1, fsprx2, fspry1, fspry2, fsprxpan, fsprypan, fsprzd;
static const uint8_t *fsprbuf;
static int32_t fsprsize;      // texels in the tile
static bool fsprsafe;         // the tile's width is a power of two: mhline cannot leave the tile

// The sprite being drawn is blended: its cstat asks for it and there is a translucency table
// (without one it is drawn masked, as the 2D drawing does).
static bool spritetrans;

// A sector visibility of 0 leaves the global value alone. Otherwise the value is scaled by
// (visibility + 16) / 16, with the sum cut to a byte: 16 gives 32 / 16 and doubles it, while 240
// wraps to 0 and gives 0.
static int32_t sectorvis(int32_t sectnum)
{
    int32_t v = globalvisibility;
    if (validsector(sectnum) && sector[sectnum].visibility != 0)
        v = mulscale4(v, (uint8_t)(sector[sectnum].visibility + 16));
    return v;
}

// 32 - log2 of the tile height raised to a power of two, as for walls.
static int32_t rowshift(int32_t tile)
{
    // The upper bits of picsiz hold the height's log2 rounded down. A height of 64 gives 6 and a
    // shift of 26; a height of 100 also gives 6, but 64 differs from 100, so it becomes 7 and the
    // shift 25.
    int32_t s = picsiz[tile] >> 4;
    if ((1 << s) != tilesizy[tile]) s++;
    return 32 - s;
}

// The vertical texture step of a sprite per unit of depth scale: (512 << (shift - 19)) / yrepeat.
static int32_t spriteyscale(int32_t shift, int32_t yrepeat)
{
    // The division needs a nonzero yrepeat, which drawsprite ensures by dropping sprites with a
    // zero repeat. With shift 26 and yrepeat 64 this is (512 << 7) / 64 = 1024. The second form
    // covers shifts below 19, where the left shift count would be negative.
    int64_t n = shift >= 19 ? ((int64_t)512 << (shift - 19)) : ((int64_t)512 >> (19 - shift));
    return lo32(n / yrepeat);
}

// The column drawers' picture state for a face or wall sprite: its top and bottom heights (z1, z2)
// from the offsets, the centring bit and the repeat, and the vertical texture walk (flipped with
// cstat 0x08).
static void setspritecolumns(const spriterec *tspr, int32_t tilenum, int32_t yoff, int32_t yspan, int32_t sectnum,
                             int32_t &z1, int32_t &z2)
{
    // z grows downwards, so z2 is the bottom and z1 the top. One texel is yrepeat * 4 z units
    // high: 64 rows at repeat 64 span 16384. A centred sprite moves down by half its height, and
    // an odd row count adds another half texel, so the pivot falls on a texel boundary.
    const int32_t cstat = tspr->cstat;
    z2 = tspr->z - (wrapmul(yoff, tspr->yrepeat) << 2);
    if (cstat & SPRSTAT_CENTRED) {
        z2 += (wrapmul(yspan, tspr->yrepeat) << 1);
        if (yspan & 1) z2 += (tspr->yrepeat << 1);
    }
    z1 = z2 - (wrapmul(yspan, tspr->yrepeat) << 2);

    globalorientation = 0;
    globalpicnum = tilenum;
    globalxpanning = 0;
    globalypanning = 0;
    globvis = sectorvis(sectnum);
    globalshiftval = rowshift(tilenum);
    globalyscale = spriteyscale(globalshiftval, tspr->yrepeat);
    // The texture position is measured from the sprite's top to the camera height. Flipping
    // negates the step and measures from the bottom instead, so the walk starts at the other end
    // of the tile. The shift is done unsigned because the product may already have wrapped.
    globalzd = (int32_t)((uint32_t)wrapmul(globalposz - z1, globalyscale) << 8);
    if (cstat & SPRSTAT_YFLIP) {
        globalyscale = -globalyscale;
        globalzd = (int32_t)((uint32_t)wrapmul(globalposz - z2, globalyscale) << 8);
    }
}

// Returns 1 when the sprite is on the front side of wall w or exactly on its line, by the sign of
// a cross product; dmulscale32 drops the low half but keeps that sign. A wall number out of range
// also gives 1. A bad point2 falls back to w itself, which makes the product 0 and the answer 1 as
// well.
int32_t spritewallfront(const spriterec *s, int32_t w)
{
    if ((uint32_t)w >= (uint32_t)MAXWALLS) return 1;
    const wallrec *wal = &wall[w];
    int32_t x1 = wal->x, y1 = wal->y;
    const wallrec *wal2 = &wall[(uint16_t)wal->point2 < MAXWALLS ? wal->point2 : w];
    return dmulscale32(wal2->x - x1, s->y - y1, -(s->x - x1), wal2->y - y1) >= 0;
}

// Records the sprite as the thing under the search position. searchit stays nonzero, so a sprite
// drawn later that also covers the position overwrites this result. Callers pass the owner's
// number, not the index of the screen copy.
static void picksprite(const spriterec *tspr, int32_t spritenum)
{
    searchsector = tspr->sectnum;
    searchwall = (int16_t)spritenum;
    searchstat = 3;
    searchit = 1;
}

// Applies clip record j over window columns lx..rx of the sprite's top (u) and bottom (d) limits.
// false when a covering record hides the sprite's whole column range (full is that range).
template <class T>
static bool applyrecord(int32_t j, int32_t lx, int32_t rx, int32_t fulll, int32_t fullr, T *u, T *d)
{
    // The range is first narrowed to the columns of the scan wall behind the record; no overlap
    // changes nothing and returns true. Type 0 closes columns by setting their bottom limit to 0,
    // type 1 pushes the top limit down and type 2 pulls the bottom limit up. The limits only
    // tighten, so records can be applied one after another.
    int32_t k = smostwall[j];
    if (lx < xb1[k]) lx = xb1[k];
    if (rx > xb2[k]) rx = xb2[k];
    if (lx > rx) return true;
    switch (smostwalltype[j]) {
        case 0:
            if (lx <= fulll && rx >= fullr) return false;
            for (int32_t x = lx; x <= rx; x++) d[x] = 0;
            break;
        case 1: {
            // The first smost entry of a record belongs to column xb1[k], so this base lets the
            // loop index by window column. With smoststart 100 and xb1 40, column 45 reads entry
            // 105.
            int32_t base = smoststart[j] - xb1[k];
            for (int32_t x = lx; x <= rx; x++)
                if (smost[base + x] > u[x]) u[x] = (T)smost[base + x];
            break;
        }
        case 2: {
            int32_t base = smoststart[j] - xb1[k];
            for (int32_t x = lx; x <= rx; x++)
                if (smost[base + x] < d[x]) d[x] = (T)smost[base + x];
            break;
        }
    }
    return true;
}

// The rows a flat ceiling and floor of the sprite's sector leave to it at scale siz.
static void sectorrows(int32_t sectnum, int32_t siz, int32_t &startum, int32_t &startdm)
{
    // A parallaxed or sloped surface has no single row at this depth, so it leaves the default
    // limit. A flat one is projected at the sprite's scale and widened by one row, which keeps
    // rounding from shaving the sprite's edge.
    const sectorrec *sec = &sector[sectnum];
    startum = 0;
    startdm = 0x7fffffff;
    const int32_t notflat = SECTSTAT_PARALLAX | SECTSTAT_SLOPED;
    if ((sec->ceilingstat & notflat) == 0) startum = globalhoriz + mulscale24(siz, sec->ceilingz - globalposz) - 1;
    if ((sec->floorstat & notflat) == 0) startdm = globalhoriz + mulscale24(siz, sec->floorz - globalposz) + 1;
}

// ---------------------------------------------------------------------------------------------
// Face sprites
// ---------------------------------------------------------------------------------------------

static bool drawfacesprite(spriterec *tspr, int32_t xb, int32_t yp, int32_t tilenum, int32_t xoff, int32_t yoff)
{
    int32_t cstat = tspr->cstat, sectnum = tspr->sectnum;
    // Sprites behind the camera or closer than this are dropped, which also keeps yp from being
    // zero or negative in the division below. siz is inversely proportional to depth: half the
    // depth doubles it.
    if (yp <= (4 << 8)) return false;

    int32_t siz = divscale19(xdimenscale, yp);
    int32_t xv = mulscale16((int32_t)tspr->xrepeat << 16, xyaspect);
    int32_t xspan = tilesizx[tilenum], yspan = tilesizy[tilenum];
    // xsiz and ysiz are the size on screen in 1/256 pixel. The test after them drops sprites too
    // small to show, and since xspan >> 11 is never negative it also turns away an xsiz of 0,
    // which divides the texture step further down.
    int32_t xsiz = mulscale30(siz, wrapmul(xv, xspan));
    int32_t ysiz = mulscale14(siz, wrapmul(tspr->yrepeat, yspan));
    if ((xspan >> 11) >= xsiz || yspan >= (ysiz >> 1)) return false;

    // xb is the screen centre in 1/256 pixel. Half the width is taken off, and an odd tile width
    // gives back half a texel (mulscale31 is half of mulscale30). The tile's own offset moves the
    // picture the other way when it is mirrored.
    int32_t x1 = xb - (xsiz >> 1);
    if (xspan & 1) x1 += mulscale31(siz, xv);
    int32_t k = mulscale30(siz, wrapmul(xv, xoff));
    if (cstat & SPRSTAT_XFLIP) x1 += k;
    else x1 -= k;
    // The projected z is the sprite's foot, so the full height comes off to reach the top edge; a
    // centred sprite gets half of it back.
    int32_t y1 = mulscale16(tspr->z - globalposz, siz);
    y1 -= mulscale14(siz, wrapmul(tspr->yrepeat, yoff));
    y1 += (globalhoriz << 8) - ysiz;
    if (cstat & SPRSTAT_CENTRED) {
        y1 += (ysiz >> 1);
        if (yspan & 1) y1 += mulscale15(siz, tspr->yrepeat);
    }
    int32_t x2 = x1 + xsiz - 1, y2 = y1 + ysiz - 1;
    // Or-ing with 255 compares whole rows: edges at 0x110 and 0x1f0 both become 0x1ff, so the
    // sprite crosses no row boundary and is dropped.
    if ((y1 | 255) >= (y2 | 255)) return false;

    // The first column is the one after the left edge's column. With x1 = 2600 and x2 = 5199 the
    // sprite covers columns 11 to 20.
    int32_t lx = (x1 >> 8) + 1;
    if (lx < 0) lx = 0;
    int32_t rx = x2 >> 8;
    if (rx >= xdimen) rx = xdimen - 1;
    if (lx > rx) return false;

    int32_t startum, startdm;
    sectorrows(sectnum, siz, startum, startdm);
    if ((y1 >> 8) > startum) startum = y1 >> 8;
    if ((y2 >> 8) < startdm) startdm = y2 >> 8;
    // uwall and dwall hold 16-bit rows, so the limits must fit before they are stored with a cast.
    if (startum < -32768) startum = -32768;
    if (startdm > 32767) startdm = 32767;
    if (startum >= startdm) return false;

    int32_t linum, linuminc;
    // linum is the 16.16 texture column at lx and linuminc its step per screen column. A 64-texel
    // tile drawn 128 pixels wide (xsiz 32768) steps by 32768, half a texel. Mirrored, the position
    // is measured from the right edge with a negative step, and the two negatives give a positive
    // start.
    if ((cstat & SPRSTAT_XFLIP) == 0) {
        linuminc = divscale24(xspan, xsiz);
        linum = mulscale8((lx << 8) - x1, linuminc);
    } else {
        linuminc = -divscale24(xspan, xsiz);
        linum = mulscale8((lx << 8) - x2, linuminc);
    }

    // startumost and startdmost are indexed by screen position, whereas uwall and dwall are
    // relative to the window, hence the window offsets on both column and row.
    for (int32_t x = lx; x <= rx; x++) {
        int32_t wu = startumost[x + windowx1] - windowy1, wd = startdmost[x + windowx1] - windowy1;
        uwall[x] = (int16_t)(wu > startum ? wu : startum);
        dwall[x] = (int16_t)(wd < startdm ? wd : startdm);
    }

    // Collects the types (1 and 2) of records that spanned the sprite's full width; later records
    // of such a type are skipped. Type 0 never matches the mask, so covering records are still
    // examined.
    int32_t daclip = 0;
    int16_t recs[MAXSMOSTWALLS];
    const int32_t nrecs = cliprecordsover(lx, rx, recs);
    for (int32_t i = 0; i < nrecs; i++) {
        const int32_t j = recs[i];
        if (daclip & smostwalltype[j]) continue;
        int32_t w = smostwall[j];
        if (xb1[w] > rx || xb2[w] < lx) continue;
        // A wall with both ends at or beyond the sprite's depth is behind it and cannot clip. With
        // one end nearer and one farther, depth does not decide, so the side of the wall the
        // sprite stands on does. With both ends nearer the wall clips regardless of side.
        if (yb1[w] >= yp && yb2[w] >= yp) continue;
        if (spritewallfront(tspr, thewall[w]) && (yb1[w] >= yp || yb2[w] >= yp)) continue;
        if (!applyrecord(j, lx, rx, lx, rx, uwall, dwall)) return false;
        if (smostwalltype[j] != 0 && xb1[w] <= lx && xb2[w] >= rx) daclip |= smostwalltype[j];
    }

    // Separate records can close the columns between them without one covering the whole width, so
    // the sprite is given up here when no column has a row left.
    if (uwall[rx] >= dwall[rx]) {
        int32_t x;
        for (x = lx; x < rx; x++)
            if (uwall[x] < dwall[x]) break;
        if (x == rx) return false;
    }

    if (searchit >= 1 && searchx >= lx && searchx <= rx && uwall[searchx] <= searchy && searchy < dwall[searchx])
        picksprite(tspr, tspr->owner);

    int32_t z1, z2;
    setspritecolumns(tspr, tilenum, yoff, yspan, sectnum, z1, z2);

    // A face sprite is parallel to the screen, so its texture columns advance evenly and one depth
    // scale serves the whole width. A wall sprite needs both worked out per column.
    qinterpolatedown16(&lwall[lx], rx - lx + 1, linum, linuminc);
    int32_t s = mulscale19(yp, xdimscale);
    for (int32_t x = lx; x <= rx; x++) swall[x] = s;

    if (spritetrans) transmaskwallscan(lx, rx);
    else maskwallscan(lx, rx, uwall, dwall, swall, lwall);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Wall sprites
// ---------------------------------------------------------------------------------------------

// Whether clip record j's wall hides a wall sprite from (x1, y1) to (x2, y2) (map coordinates),
// and over which columns: [cl, cr] is narrowed to the side of a crossing where the sprite is behind.
static bool wallspritehidden(const spriterec *tspr, int32_t j, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t &cl, int32_t &cr)
{
    // Reads the sprite's depths from SPRITESLOT, so drawwallsprite must have filled that slot
    // first. The tests go from cheap to exact: depth ranges, then the sprite's ends against the
    // wall's line, then the wall's ends against the sprite's line, and last the point where they
    // cross.
    int32_t k = smostwall[j];
    cl = xb1[k];
    cr = xb2[k];
    int32_t smax = yb1[SPRITESLOT] > yb2[SPRITESLOT] ? yb1[SPRITESLOT] : yb2[SPRITESLOT];
    int32_t smin = yb1[SPRITESLOT] < yb2[SPRITESLOT] ? yb1[SPRITESLOT] : yb2[SPRITESLOT];
    int32_t wmin = yb1[k] < yb2[k] ? yb1[k] : yb2[k];
    int32_t wmax = yb1[k] > yb2[k] ? yb1[k] : yb2[k];
    if (smax <= wmin) return false;
    if (smin > wmax) return true;

    const wallrec *wal = &wall[thewall[k]];
    int32_t wx1 = wal->x, wy1 = wal->y;
    int32_t wx2 = wall[wal->point2].x, wy2 = wall[wal->point2].y;

    // a and b tell on which side of the wall's line the sprite's ends lie. Equal sign bits mean
    // the sprite does not straddle the line, and a negative sum puts it behind. The sum is 64-bit
    // because two large values of one sign could overflow.
    int32_t a = wrapmul(wx2 - wx1, y1 - wy1) - wrapmul(wy2 - wy1, x1 - wx1);
    int32_t b = wrapmul(wx2 - wx1, y2 - wy1) - wrapmul(wy2 - wy1, x2 - wx1);
    if ((a ^ b) >= 0) return (int64_t)a + b < 0;

    // The same test with the roles exchanged, so the verdict is negated: wall ends on the positive
    // side of the sprite's line hide it.
    a = wrapmul(x2 - x1, wy1 - y1) - wrapmul(y2 - y1, wx1 - x1);
    b = wrapmul(x2 - x1, wy2 - y1) - wrapmul(y2 - y1, wx2 - x1);
    if ((a ^ b) >= 0) return -((int64_t)a + b) < 0;

    // The two segments cross.
    if ((int64_t)(wx2 - wx1) * (tspr->y - wy1) == (int64_t)(tspr->x - wx1) * (wy2 - wy1))
        return wal->nextsector == tspr->sectnum;
    // a and b have different signs here, so the divisor cannot be 0, and a / ab is the fraction
    // along the wall at which the sprite crosses. With a = 30 and b = -10 that is 30 / 40, three
    // quarters of the way. px and py are relative to the camera.
    int64_t ab = (int64_t)a - b;
    int32_t px = (wx1 - globalposx) + lo32((int64_t)(wx2 - wx1) * a / ab);
    int32_t py = (wy1 - globalposy) + lo32((int64_t)(wy2 - wy1) * a / ab);
    // The crossing's depth in the units of the scan walls, so its column matches theirs at any
    // field of view.
    int32_t d = dmulscale14(px, cosviewingrangeglobalang, py, sinviewingrangeglobalang);
    if (d <= 0) return false;
    int32_t s = dmulscale14(py, cosglobalang, -px, singlobalang);
    // The column is computed in 64 bits and then clamped, since a crossing close to the camera can
    // project far outside the window. The extra column on the right half matches the rounding of a
    // sprite's left end in drawwallsprite.
    int64_t c = (int64_t)halfxdimen + (int64_t)s * halfxdimen / d;
    if (s >= 0) c++;
    if (c < INT32_MIN) c = INT32_MIN;
    if (c > INT32_MAX) c = INT32_MAX;
    // A negative a means the wall's first end is behind the sprite, so the wall hides it only from
    // the crossing onwards and the left limit moves up. Otherwise the first end is in front and
    // the right limit moves down.
    if (a < 0) {
        if (cl < c) cl = (int32_t)c;
    } else {
        if (cr > c) cr = (int32_t)c;
    }
    return true;
}

// Treats the sprite as a temporary wall: its ends are turned into view space, clipped to the
// window and stored in SPRITESLOT. From there lwall gets the texture columns, swall the depth
// scales and uwall/dwall the rows, which the clip records then cut down. drawsprite saves and
// restores the slot around the call.
static bool drawwallsprite(spriterec *tspr, int32_t tilenum, int32_t xoff, int32_t yoff)
{
    int32_t cstat = tspr->cstat, sectnum = tspr->sectnum;
    int32_t xspan = tilesizx[tilenum], yspan = tilesizy[tilenum];
    if (cstat & SPRSTAT_XFLIP) xoff = -xoff;
    if (cstat & SPRSTAT_YFLIP) yoff = -yoff;

    // xv and yv point along the sprite's width, at right angles to its facing. At xrepeat 64 one
    // texel comes to about 16 map units.
    int32_t xv = wrapmul(sintable[tspr->ang & 2047], tspr->xrepeat);
    int32_t yv = wrapmul(sintable[(tspr->ang + 1536) & 2047], tspr->xrepeat);
    int32_t i = (xspan >> 1) + xoff;
    int32_t x1 = tspr->x - globalposx - mulscale16(xv, i);
    int32_t x2 = x1 + mulscale16(xv, xspan);
    int32_t y1 = tspr->y - globalposy - mulscale16(yv, i);
    int32_t y2 = y1 + mulscale16(yv, xspan);

    // The depths carry the viewing range and the sideways values do not, so the window's side
    // edges are the lines x = -depth and x = depth at any field of view. The clipping below relies
    // on this.
    int32_t yp1 = dmulscale6(x1, cosviewingrangeglobalang, y1, sinviewingrangeglobalang);
    int32_t yp2 = dmulscale6(x2, cosviewingrangeglobalang, y2, sinviewingrangeglobalang);
    if (yp1 <= 0 && yp2 <= 0) return false;
    int32_t xp1 = dmulscale6(y1, cosglobalang, -x1, singlobalang);
    int32_t xp2 = dmulscale6(y2, cosglobalang, -x2, singlobalang);

    // Back to map coordinates, which wallspritehidden compares with wall corners.
    x1 += globalposx;
    y1 += globalposy;
    x2 += globalposx;
    y2 += globalposy;

    bool swapped = false;
    // A product of 0 or more means the sprite is seen from behind or edge on. A one-sided sprite
    // vanishes then; otherwise the ends trade places so that the first is the left one, and
    // swapped remembers to mirror the texture.
    if (dmulscale32(xp1, yp2, -xp2, yp1) >= 0) {
        if (cstat & SPRSTAT_ONESIDED) return false;
        std::swap(xp1, xp2);
        std::swap(yp1, yp2);
        std::swap(x1, x2);
        std::swap(y1, y2);
        swapped = true;
    }

    int32_t sxb1, syb1, sxb2, syb2;
    if (xp1 >= -yp1) {
        if (xp1 > yp1 || yp1 == 0) return false;
        sxb1 = halfxdimen + scale(xp1, halfxdimen, yp1);
        if (xp1 >= 0) sxb1++;
        if (sxb1 >= xdimen) sxb1 = xdimen - 1;
        syb1 = yp1;
    } else {
        if (xp2 < -yp2) return false;
        sxb1 = 0;
        int64_t d = (int64_t)yp1 - yp2 + xp1 - xp2;
        if (d == 0) return false;
        // The left end is outside the window, so the depth is taken where the sprite meets the
        // line x = -depth. From (-3000, depth 1000) to (1000, depth 3000) the fraction is -2000 /
        // -6000, one third, giving depth 1666. The right end is handled the same way against x =
        // depth.
        syb1 = yp1 + lo32((int64_t)(yp2 - yp1) * (xp1 + yp1) / d);
    }
    if (xp2 > yp2) {
        if (xp1 > yp1) return false;
        sxb2 = xdimen - 1;
        int64_t d = (int64_t)xp2 - xp1 + yp1 - yp2;
        if (d == 0) return false;
        syb2 = yp1 + lo32((int64_t)(yp2 - yp1) * (yp1 - xp1) / d);
    } else {
        if (xp2 < -yp2 || yp2 == 0) return false;
        sxb2 = halfxdimen + scale(xp2, halfxdimen, yp2);
        if (xp2 < 0) sxb2--;
        if (sxb2 >= xdimen) sxb2 = xdimen - 1;
        syb2 = yp2;
    }
    // Also a guard for what follows: the depths divide the scale computation, and sxb1 <= sxb2
    // keeps the per-column step from dividing by zero.
    if (syb1 < 256 || syb2 < 256 || sxb1 > sxb2) return false;

    const int32_t z = SPRITESLOT;
    // xb and yb hold the clipped columns and depths, while rx and ry keep the unclipped ends in
    // view space. owallmost and wallspritehidden both depend on these entries.
    xb1[z] = sxb1;
    yb1[z] = syb1;
    xb2[z] = sxb2;
    yb2[z] = syb2;
    rx1[z] = xp1;
    ry1[z] = yp1;
    rx2[z] = xp2;
    ry2[z] = yp2;

    // Texture columns: exact every fourth column, interpolated between (up to 3 entries past xb2,
    // which lwall has room for).
    int32_t topinc = -mulscale10(yp1, xspan);
    // The texture column is a quotient whose numerator and denominator are each linear in the
    // screen column. topinc and botinc are their changes over four columns, not one.
    int32_t top = wrapmul(mulscale10(xp1, xdimen) - mulscale9(sxb1 - halfxdimen, yp1), xspan) >> 3;
    int32_t botinc = (yp2 - yp1) >> 8;
    int32_t bot = mulscale11(xp1 - xp2, xdimen) + mulscale2(sxb1 - halfxdimen, botinc);
    int32_t zv = mulscale20(top, krecip(bot));
    lwall[sxb1] = zv >> 8;
    for (int32_t x = sxb1 + 4; x <= sxb2 + 3; x += 4) {
        top += topinc;
        bot += botinc;
        int32_t zz = zv;
        zv = mulscale20(top, krecip(bot));
        lwall[x] = zv >> 8;
        // m is the value halfway between two exact ones, and the columns beside it average once
        // more; the shift by 9 is that halving plus the usual 8. From 1024 to 3072 the columns are
        // 4, then 6, 8, 10, then 12.
        int32_t m = (int32_t)(((int64_t)zv + zz) >> 1);
        lwall[x - 2] = m >> 8;
        lwall[x - 3] = (int32_t)(((int64_t)m + zz) >> 9);
        lwall[x - 1] = (int32_t)(((int64_t)m + zv) >> 9);
    }
    // Rounding at the outer ends could land just outside the tile, so the first and last columns
    // are pulled back to 0 and xspan - 1 before any mirroring.
    if (lwall[sxb1] < 0) lwall[sxb1] = 0;
    if (lwall[sxb2] >= xspan) lwall[sxb2] = xspan - 1;
    // Being seen from behind and the flip bit each mirror the picture, and together they cancel.
    // In a 64-texel tile column 5 becomes 58.
    if (swapped != ((cstat & SPRSTAT_XFLIP) != 0))
        for (int32_t x = sxb1; x <= sxb2; x++) lwall[x] = xspan - 1 - lwall[x];

    // The reciprocal of depth changes evenly across the screen though depth does not, so hplc is
    // stepped linearly and inverted again for each column.
    int32_t hplc = divscale19(xdimenscale, syb1);
    int32_t hinc = (divscale19(xdimenscale, syb2) - hplc) / (sxb2 - sxb1 + 1);
    for (int32_t x = sxb1; x <= sxb2; x++) {
        swall[x] = (int32_t)((uint32_t)krecip(hplc) << 2);
        hplc += hinc;
    }

    int32_t z1, z2;
    setspritecolumns(tspr, tilenum, yoff, yspan, sectnum, z1, z2);

    const sectorrec *sec = &sector[sectnum];
    // Clamping to the sector's heights comes after setspritecolumns has derived globalzd from the
    // full height. It therefore cuts rows off the sprite without shifting its texture.
    if ((sec->ceilingstat & SECTSTAT_PARALLAX) == 0 && z1 < sec->ceilingz) z1 = sec->ceilingz;
    if ((sec->floorstat & SECTSTAT_PARALLAX) == 0 && z2 > sec->floorz) z2 = sec->floorz;
    owallmost(uwall, z, z1 - globalposz);
    owallmost(dwall, z, z2 - globalposz);

    int16_t recs[MAXSMOSTWALLS];
    const int32_t nrecs = cliprecordsover(sxb1, sxb2, recs);
    for (int32_t i = 0; i < nrecs; i++) {
        const int32_t j = recs[i];
        int32_t k = smostwall[j];
        // In a frame that filled every scan slot, the wall in the sprite's slot cannot be told
        // apart from the sprite any more and does not clip it.
        if (k == z) continue;
        if (xb1[k] > sxb2 || xb2[k] < sxb1) continue;
        int32_t cl, cr;
        if (!wallspritehidden(tspr, j, x1, y1, x2, y2, cl, cr)) continue;
        if (cl < sxb1) cl = sxb1;
        if (cr > sxb2) cr = sxb2;
        if (cl > cr) continue;
        // applyrecord narrows further to the record's own columns.
        if (!applyrecord(j, cl, cr, sxb1, sxb2, uwall, dwall)) return false;
    }

    if (searchit >= 1 && searchx >= sxb1 && searchx <= sxb2 && uwall[searchx] <= searchy &&
        searchy <= dwall[searchx])
        picksprite(tspr, tspr->owner);

    if (spritetrans) transmaskwallscan(sxb1, sxb2);
    else maskwallscan(sxb1, sxb2, uwall, dwall, swall, lwall);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Floor sprites
// ---------------------------------------------------------------------------------------------

// One row of a floor sprite from lastx[y] up to x2 (x2 - lastx[y] pixels).
static void ceilspritehline(int32_t x2, int32_t y)
{
    // lastx[y] must already hold the row's left end. A row of a level surface has one depth, so b
    // is computed once and the texture then advances by the fixed steps asm1 and asm2. Rows
    // outside horizlookup are skipped.
    int32_t x1 = lastx[y];
    if (x1 > x2) return;

    int32_t hi = y - globalhoriz + horizycent;
    if (hi < 0 || hi >= ydim * 4 || !horizlookup) return;
    int32_t b = mulscale20(fsprzd, horizlookup[hi]);
    uint32_t bx = (uint32_t)fsprxpan + (uint32_t)mulscale14(b, wrapmul(x1, fsprx2) + fsprx1);
    uint32_t by = (uint32_t)fsprypan + (uint32_t)mulscale14(b, wrapmul(x1, fspry2) + fspry1);
    asm1 = mulscale14(b, fsprx2);
    asm2 = mulscale14(b, fspry2);

    // fsprzd is negative for a sprite above the camera, so shading uses the distance without its
    // sign. The index is clamped to the shade tables, which are 256 bytes apart.
    int32_t ab = b < 0 ? -b : b;
    int32_t index = globalshade + (mulscale28(ab, globvis) >> 8);
    if (index > numpalookups - 1) index = numpalookups - 1;
    if (index < 0) index = 0;
    asm3 = (intptr_t)(palookupof(globalpal) + (index << 8));

    uint8_t *p = (uint8_t *)(frameoffset + ylookup[y] + x1);
    bool trans = (globalorientation & SPRSTAT_TRANS) != 0;
    if (fsprsafe) {
        if (trans) thline(fsprbuf, bx, (x2 - x1) << 16, 0, by, p);
        else mhline(fsprbuf, bx, (x2 - x1) << 16, 0, by, p);
        return;
    }
    // A width that is not a power of two lets the texel address run past the tile: such texels
    // are left out instead of read.
    int32_t lx = picsiz[globalpicnum] & 15, ly = picsiz[globalpicnum] >> 4;
    if ((1 << lx) != tilesizx[globalpicnum]) lx++;
    // One pixel per call, so its texel can be checked first. Texels are stored column by column: a
    // 48 by 64 tile uses 6 column bits and has 3072 texels, so column 47, row 63 is texel 3071 and
    // is drawn, while column 50 starts at 3200 and is skipped. The tests on lx and ly avoid a
    // shift by 32.
    for (int32_t x = x1; x < x2; x++, p++, bx += (uint32_t)asm1, by += (uint32_t)asm2) {
        uint32_t col = lx ? bx >> (32 - lx) : 0, row = ly ? by >> (32 - ly) : 0;
        if (((int64_t)col << ly) + row >= fsprsize) continue;
        if (trans) thline(fsprbuf, bx, 1 << 16, 0, by, p);
        else mhline(fsprbuf, bx, 1 << 16, 0, by, p);
    }
}

// Clips the polygon in rxi/ryi/rzi (count n) against one window edge, whose function f is kept
// where its sign is s (f >= 0 for s = 1, f <= 0 for s = -1), into the other buffer and back.
template <class F>
static int32_t clippoly(int32_t n, F f, int32_t s)
{
    // Walks the edges in order, keeping each corner that is inside or on the line and adding one
    // where an edge truly crosses. The order of corners survives, which the edge walks in
    // drawfloorsprite need. n must be at least 1, and callers stop once fewer than 3 corners
    // remain.
    int32_t m = 0;
    int64_t fz = f(rxi[0], ryi[0], rzi[0]);
    for (int32_t z = 0; z < n; z++) {
        int32_t zz = z + 1 == n ? 0 : z + 1;
        int64_t f0 = fz;
        fz = f(rxi[zz], ryi[zz], rzi[zz]);
        bool in0 = s > 0 ? f0 >= 0 : f0 <= 0;
        bool in1 = s > 0 ? fz >= 0 : fz <= 0;
        if (in0 && m < MAXFLOORPOLY) {
            rxi2[m] = rxi[z];
            ryi2[m] = ryi[z];
            rzi2[m] = rzi[z];
            m++;
        }
        if (in0 != in1 && m < MAXFLOORPOLY) {
            // Strictly on opposite sides (one may be on the line, which needs no new corner).
            if ((f0 < 0 && fz > 0) || (f0 > 0 && fz < 0)) {
                // t is the crossing's fraction of the edge in 30-bit fixed point: f0 = -100 and fz
                // = 300 give a quarter, 1 << 28. The 128-bit type holds f0 << 30, which can exceed
                // 64 bits.
                int32_t t = (int32_t)(((__int128)f0 << 30) / (f0 - fz));
                rxi2[m] = rxi[z] + mulscale30(t, rxi[zz] - rxi[z]);
                ryi2[m] = ryi[z] + mulscale30(t, ryi[zz] - ryi[z]);
                rzi2[m] = rzi[z] + mulscale30(t, rzi[zz] - rzi[z]);
                m++;
            }
        }
    }
    std::memcpy(rxi, rxi2, sizeof(int32_t) * (size_t)m);
    std::memcpy(ryi, ryi2, sizeof(int32_t) * (size_t)m);
    std::memcpy(rzi, rzi2, sizeof(int32_t) * (size_t)m);
    return m;
}

// Texture gradient along the edge from corner a to corner b: (dz << 18) / l and (dx << 18) / l.
static bool gradient(int32_t a, int32_t b, int32_t &g1, int32_t &g2)
{
    // l is the squared edge length divided by 256. The test rejects edges so short that dividing a
    // value shifted by 18 would leave 32 bits; an edge of length 0 fails it too, because 0 >= 0,
    // so l never divides as zero.
    int32_t dz = rzi[b] - rzi[a], dx = rxi[b] - rxi[a];
    int32_t l = lo32(((int64_t)dz * dz + (int64_t)dx * dx) >> 8);
    if ((klabs(dz) >> 13) >= l || (klabs(dx) >> 13) >= l) return false;
    g1 = divscale18(dz, l);
    g2 = divscale18(dx, l);
    return true;
}

// Builds the sprite's four corners in view space, takes the texture gradients from two edges,
// clips the polygon to the window and turns its outline into row limits per column. After the
// walls have cut these, planespanwalk converts the columns into rows for ceilspritehline. The
// gradients must be taken before clipping moves the corners.
static bool drawfloorsprite(spriterec *tspr, int32_t yp, int32_t tilenum, int32_t xoff, int32_t yoff)
{
    int32_t cstat = tspr->cstat, sectnum = tspr->sectnum;
    int32_t xspan = tilesizx[tilenum], yspan = tilesizy[tilenum];

    // z grows downwards, so an unflipped one-sided sprite is dropped when the camera is below it
    // and a flipped one when the camera is above it.
    if (cstat & SPRSTAT_ONESIDED) {
        if ((cstat & SPRSTAT_YFLIP) == 0) {
            if (globalposz > tspr->z) return false;
        } else {
            if (globalposz < tspr->z) return false;
        }
    }
    if (cstat & SPRSTAT_XFLIP) xoff = -xoff;
    if (cstat & SPRSTAT_YFLIP) yoff = -yoff;

    int32_t d = (tspr->ang - globalang) & 2047;
    int32_t cosang = sintable[(d + 512) & 2047], sinang = sintable[d];
    int32_t dax = tspr->x - globalposx, day = tspr->y - globalposy;
    // u and v are the distances from the pivot to corner 0. Corner 1 follows along the tile's
    // width and corner 3 along its height, with corner 2 opposite corner 0.
    int32_t u = wrapmul(xoff + (xspan >> 1), tspr->xrepeat);
    int32_t v = wrapmul(yoff + (yspan >> 1), tspr->yrepeat);
    rzi[0] = dmulscale10(cosglobalang, dax, singlobalang, day) + dmulscale12(sinang, u, cosang, v);
    rxi[0] = dmulscale10(dax, -singlobalang, day, cosglobalang) + dmulscale12(sinang, v, u, -cosang);
    int32_t l = wrapmul(xspan, tspr->xrepeat);
    rzi[1] = rzi[0] - mulscale12(sinang, l);
    rxi[1] = rxi[0] + mulscale12(cosang, l);
    l = wrapmul(yspan, tspr->yrepeat);
    int32_t k = -mulscale12(cosang, l), e = -mulscale12(sinang, l);
    rxi[2] = rxi[1] + e;
    rxi[3] = rxi[0] + e;
    rzi[2] = rzi[1] + k;
    rzi[3] = rzi[0] + k;
    ryi[0] = scale(tspr->z - globalposz, yxaspect, 320 << 8);
    // Height 0 means the camera lies in the sprite's plane, where it would be seen as a line.
    if (ryi[0] == 0) return false;
    ryi[1] = ryi[2] = ryi[3] = ryi[0];

    // Mirroring is done by choosing corner 1 as the texture origin instead of corner 0, with the
    // width edge running back to corner 0 and the height edge to corner 2.
    int32_t ci = (cstat & SPRSTAT_XFLIP) ? 1 : 0, cj = (cstat & SPRSTAT_XFLIP) ? 2 : 3;
    if (!gradient(ci, 1 - ci, fsprx1, fsprx2)) return false;
    if (!gradient(ci, cj, fspry1, fspry2)) return false;
    fsprxpan = (int32_t)((uint32_t)rxi[ci] << 12);
    fsprypan = (int32_t)((uint32_t)rzi[ci] << 12);
    fsprzd = (int32_t)((uint32_t)ryi[ci] << 12);

    // Depths take on the viewing range only after the gradients and origin have been read
    // unscaled; the mapping receives its own scaling further down.
    for (int32_t z = 0; z < 4; z++) rzi[z] = mulscale16(rzi[z], viewingrange);
    // A sprite above the camera shows its underside, which reverses the corners' order on screen.
    // Swapping corners 1 and 3 restores it, so the walk from left to right still follows the top
    // edge. The texture is unaffected because its gradients are already set.
    if (ryi[0] < 0) {
        std::swap(rxi[1], rxi[3]);
        std::swap(rzi[1], rzi[3]);
    }

    // The window's four edges.
    int32_t n = 4;
    n = clippoly(n, [](int64_t x, int64_t, int64_t z) { return x + z; }, 1);
    if (n < 3) return false;
    n = clippoly(n, [](int64_t x, int64_t, int64_t z) { return x - z; }, -1);
    if (n < 3) return false;
    // A row is globalhoriz + y * halfxdimen / z. Requiring it to be at least 0 and multiplying by
    // z gives this form without a division; the next call does the same for the bottom row,
    // ydimen.
    n = clippoly(n, [](int64_t, int64_t y, int64_t z) { return y * halfxdimen + z * globalhoriz; }, 1);
    if (n < 3) return false;
    n = clippoly(n, [](int64_t, int64_t y, int64_t z) { return y * halfxdimen + (int64_t)(globalhoriz - ydimen) * z; }, -1);
    if (n < 3) return false;

    int32_t lpoint = 0, rpoint = 0;
    int64_t xmax = (int64_t)xdimen << 16, ymax = (int64_t)ydimen << 16;
    for (int32_t z = 0; z < n; z++) {
        // A corner can be left at depth 0 after clipping, so the divisor is at least 1. The clamps
        // then hold rounding errors inside the window, which bounds the column indices written
        // below.
        int64_t rz = rzi[z] > 0 ? rzi[z] : 1;
        int64_t sx = (int64_t)rxi[z] * ((int64_t)xdimen << 15) / rz + ((int64_t)xdimen << 15);
        int64_t sy = (int64_t)ryi[z] * ((int64_t)xdimen << 15) / rz + ((int64_t)globalhoriz << 16);
        xsi[z] = (int32_t)(sx < 0 ? 0 : sx > xmax ? xmax : sx);
        ysi[z] = (int32_t)(sy < 0 ? 0 : sy > ymax ? ymax : sy);
        if (xsi[z] < xsi[lpoint]) lpoint = z;
        if (xsi[z] > xsi[rpoint]) rpoint = z;
    }

    // Top edge from the leftmost corner forward to the rightmost, bottom edge onwards back to it.
    for (int32_t z = lpoint; z != rpoint;) {
        int32_t zz = z + 1 == n ? 0 : z + 1;
        // Both ends are rounded up, and the edge fills dax1 to dax2 - 1. An edge from 2.25 to 5.0
        // fills columns 3 and 4, and the next starts at 5, so neighbouring edges neither overlap
        // nor leave a gap. y is first advanced to the exact position of column dax1.
        int32_t dax1 = (xsi[z] + 65535) >> 16, dax2 = (xsi[zz] + 65535) >> 16;
        if (dax2 > dax1) {
            int32_t yinc = divscale16(ysi[zz] - ysi[z], xsi[zz] - xsi[z]);
            int32_t y = ysi[z] + mulscale16((dax1 << 16) - xsi[z], yinc);
            qinterpolatedown16short(&uwall[dax1], dax2 - dax1, y, yinc);
        }
        z = zz;
    }
    for (int32_t z = rpoint; z != lpoint;) {
        int32_t zz = z + 1 == n ? 0 : z + 1;
        // The bottom edge is walked from right to left, so the ends change roles to fill columns
        // in rising order.
        int32_t dax1 = (xsi[zz] + 65535) >> 16, dax2 = (xsi[z] + 65535) >> 16;
        if (dax2 > dax1) {
            int32_t yinc = divscale16(ysi[z] - ysi[zz], xsi[z] - xsi[zz]);
            int32_t y = ysi[zz] + mulscale16((dax1 << 16) - xsi[zz], yinc);
            qinterpolatedown16short(&dwall[dax1], dax2 - dax1, y, yinc);
        }
        z = zz;
    }

    // Columns lx .. rx - 1 carry the sprite (the edges filled exactly those); rx may be xdimen.
    int32_t lx = (xsi[lpoint] + 65535) >> 16, rx = ((xsi[rpoint] + 65535) >> 16) - 1;
    if (lx < 0) lx = 0;
    if (rx > xdimen - 1) rx = xdimen - 1;
    if (lx > rx) return false;
    for (int32_t x = lx; x <= rx; x++) {
        int32_t wu = startumost[x + windowx1] - windowy1, wd = startdmost[x + windowx1] - windowy1;
        if (uwall[x] < wu) uwall[x] = (int16_t)wu;
        if (dwall[x] > wd) dwall[x] = (int16_t)wd;
    }

    int16_t recs[MAXSMOSTWALLS];
    const int32_t nrecs = cliprecordsover(lx, rx, recs);
    for (int32_t i = 0; i < nrecs; i++) {
        const int32_t j = recs[i];
        int32_t w = smostwall[j];
        if (xb1[w] > rx || xb2[w] < lx) continue;
        if (yb1[w] >= yp && yb2[w] >= yp) continue;
        if (yb1[w] >= yp || yb2[w] >= yp) {
            const wallrec *wal = &wall[thewall[w]];
            const wallrec *wal2 = &wall[wal->point2];
            // Same side test as spritewallfront, but a sprite exactly on the wall's line is
            // treated separately: the record clips it only when the wall leads into the sprite's
            // own sector.
            int32_t c = wrapmul(tspr->y - wal->y, wal2->x - wal->x) - wrapmul(tspr->x - wal->x, wal2->y - wal->y);
            if (c > 0) continue;
            if (c == 0 && wal->nextsector != tspr->sectnum) continue;
        }
        if (!applyrecord(j, lx, rx, lx, rx, uwall, dwall)) return false;
    }

    if (searchit >= 1 && searchx >= lx && searchx <= rx && uwall[searchx] <= searchy && searchy <= dwall[searchx])
        picksprite(tspr, tspr->owner);

    globalorientation = spritetrans ? cstat : (cstat & ~SPRSTAT_TRANS);
    globalpicnum = tilenum;
    markpicused(tilenum);
    if (waloff[tilenum] == 0) loadtile((int16_t)tilenum);
    // Without picture data nothing can be drawn, yet the sprite counts as drawn, so drawsprite
    // still marks it for the automap.
    if (waloff[tilenum] == 0) return true;
    fsprbuf = (const uint8_t *)waloff[tilenum];
    fsprsize = xspan * yspan;

    globvis = mulscale16(globalhisibility, viewingrange);
    if (validsector(sectnum) && sector[sectnum].visibility != 0)
        globvis = mulscale4(globvis, (uint8_t)(sector[sectnum].visibility + 16));

    int32_t lx2 = picsiz[tilenum] & 15, ly2 = picsiz[tilenum] >> 4;
    // For a width that is no power of two the column bits are rounded up and the horizontal
    // gradients shrink to match. A 48-texel width uses 6 bits and a factor of 48 / 64, so the
    // tile's far edge falls at column 48 instead of 64.
    fsprsafe = (1 << lx2) == xspan;
    if (!fsprsafe) {
        lx2++;
        fsprx1 = mulscale(fsprx1, xspan, lx2);
        fsprx2 = mulscale(fsprx2, xspan, lx2);
    }
    // Both new origins need both old ones, so these are copied before the first is overwritten.
    // They also need the gradients before the viewing range is applied just below.
    int32_t xpan = fsprxpan, ypan = fsprypan;
    fsprxpan = -dmulscale6(fsprx1, ypan, fsprx2, xpan);
    fsprypan = -dmulscale6(fspry1, ypan, fspry2, xpan);
    fsprx2 = mulscale16(fsprx2, viewingrange);
    fspry2 = mulscale16(fspry2, viewingrange);
    fsprzd = mulscale16(fsprzd, viewingrangerecip);
    // Moves the start of a row from the window's centre to column 0. At column halfxdimen the
    // sideways part added by ceilspritehline cancels and the depth part alone is left.
    fsprx1 = wrapmul(fsprx1 - fsprx2, halfxdimen);
    fspry1 = wrapmul(fspry1 - fspry2, halfxdimen);

    if (spritetrans) tsethlineshift(lx2, ly2);
    else msethlineshift(lx2, ly2);

    planespanwalk(
        lx, rx,
        [](int32_t x, int32_t &topr, int32_t &botr) {
            topr = uwall[x] - 1;
            botr = dwall[x];
        },
        [](int32_t xr, int32_t y) { ceilspritehline(xr, y); }, []() {});
    faketimerhandler();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Voxel sprites
// ---------------------------------------------------------------------------------------------

static bool drawvoxelsprite(spriterec *tspr, int32_t xb, int32_t yp, int32_t vox, int32_t xoff)
{
    // The limits here are the 32-bit lwall and swall across the whole window, and they are handed
    // to drawvox as they are. Clip records are visited from last to first, using the same depth
    // and side rules as for face sprites.
    int32_t cstat = tspr->cstat, sectnum = tspr->sectnum, owner = tspr->owner;

    // Column limits over the window: lwall the first row, swall the row after the last.
    for (int32_t x = 0; x < xdimen; x++) {
        lwall[x] = startumost[x + windowx1] - windowy1;
        swall[x] = startdmost[x + windowx1] - windowy1;
    }
    for (int32_t j = smostwallcnt - 1; j >= 0; j--) {
        int32_t w = smostwall[j];
        if (yb1[w] >= yp && yb2[w] >= yp) continue;
        if (spritewallfront(tspr, thewall[w]) && (yb1[w] >= yp || yb2[w] >= yp)) continue;
        if (!applyrecord(j, 0, xdimen - 1, 0, xdimen - 1, lwall, swall)) return false;
    }
    {
        int32_t x;
        for (x = 0; x < xdimen; x++)
            if (lwall[x] < swall[x]) break;
        if (x == xdimen) return false;
    }

    const uint8_t *level0 = (const uint8_t *)voxoff[vox][0];
    int32_t sx, sy;
    // sx and sy are the repeats in 16.16 times the voxel's own scale: a scale of 32768 with repeat
    // 64 gives 32 << 16.
    if (voxscale[vox] == 65536) {
        sx = (int32_t)tspr->xrepeat << 16;
        sy = (int32_t)tspr->yrepeat << 16;
    } else {
        sx = wrapmul(voxscale[vox], tspr->xrepeat);
        sy = wrapmul(voxscale[vox], tspr->yrepeat);
    }
    int32_t zpivot = level0 ? rdi32(level0 + 20) : 0;
    // Lifts the voxel by its pivot height so that an uncentred one stands on z. At full scale and
    // repeat 64, sy is 1 << 22, so a pivot of 2560 lifts it by 2560. z is changed in the list
    // entry itself, so drawing the same entry twice would move it twice.
    if ((cstat & SPRSTAT_CENTRED) == 0) tspr->z -= mulscale22(sy, zpivot);
    int32_t ownertile = sprite[owner].picnum;
    int32_t ownyoff = (uint32_t)ownertile < MAXTILES ? (int8_t)((picanm[ownertile] >> 16) & 255) : 0;
    tspr->z -= mulscale14(ownyoff + tspr->yoffset, sy);

    globvis = sectorvis(sectnum);

    if (searchit >= 1 && yp > (4 << 8) && level0 && searchx >= 0 && searchx < xdimen &&
        lwall[searchx] <= searchy && searchy < swall[searchx]) {
        // For picking, the voxel is treated as an upright box like a face sprite, as wide as the
        // average of its two horizontal sizes whatever its angle. A position inside the box counts
        // even where the voxel has a gap.
        int32_t xsiz = rdi32(level0), ysiz = rdi32(level0 + 4), zsiz = rdi32(level0 + 8);
        int32_t siz = divscale19(xdimenscale, yp);
        int32_t xv = mulscale16(sx, xyaspect);
        int32_t span = (xsiz + ysiz) >> 1;
        int32_t w = mulscale30(siz, wrapmul(xv, span));
        int32_t h = mulscale30(siz, wrapmul(sy, zsiz));
        if (((xsiz + ysiz) >> 12) < w && zsiz < (h >> 1)) {
            int32_t x1 = xb - (w >> 1);
            if (span & 1) x1 += mulscale31(siz, xv);
            int32_t k = mulscale30(siz, wrapmul(xv, xoff));
            if (cstat & SPRSTAT_XFLIP) x1 += k;
            else x1 -= k;
            int32_t y1 = (globalhoriz << 8) - h + mulscale16(siz, tspr->z - globalposz) + (h >> 1);
            int32_t y2 = y1 + h - 1;
            int32_t startum, startdm;
            sectorrows(sectnum, siz, startum, startdm);
            if ((y1 >> 8) > startum) startum = y1 >> 8;
            if ((y2 >> 8) < startdm) startdm = y2 >> 8;
            if ((y1 | 255) < (y2 | 255) && searchx >= (x1 >> 8) + 1 && searchx <= ((x1 + w - 1) >> 8) &&
                searchy >= startum && searchy < startdm)
                picksprite(tspr, owner);
        }
    }

    drawvox(tspr->x, tspr->y, tspr->z, (int32_t)tspr->ang + 1536 + spriteext[owner].angoffset, tspr->xrepeat,
            tspr->yrepeat, vox, tspr->shade, tspr->pal, lwall, swall);
    return true;
}

// ---------------------------------------------------------------------------------------------
// One list entry
// ---------------------------------------------------------------------------------------------

void drawsprite(int32_t snum)
{
    if (rendmode != 0) {
        tessarel_drawsprite(snum);
        return;
    }
    if (snum < 0 || snum >= MAXSPRITESONSCREEN || !tspriteptr[snum]) return;

    spriterec *tspr = tspriteptr[snum];
    int32_t xb = spritesx[snum], yp = spritesy[snum];
    int32_t owner = tspr->owner;
    // A copy whose owner or sector is no real sprite or sector cannot be drawn (its extension,
    // automap bit and sector heights would be read out of range).
    if (owner < 0 || owner >= MAXSPRITES) return;
    if (!validsector(tspr->sectnum)) return;

    // A picture number out of range draws tile 0.
    int32_t tilenum = (uint32_t)tspr->picnum < MAXTILES ? tspr->picnum : 0;
    int32_t kind = tspr->cstat & SPRSTAT_KINDMASK;
    int32_t vox = -1;
    if (kind != SPRSTAT_VOXEL) {
        // A tile with a voxel assigned is drawn as that voxel unless its extension flag forbids
        // it. The lookup uses the tile before animation. A sprite that is already of the voxel
        // kind carries the voxel number directly in picnum.
        if (usevoxels && tiletovox[tilenum] != -1 && !(spriteext[owner].flags & SPREXT_NOTMD)) {
            kind = SPRSTAT_VOXEL;
            vox = tiletovox[tilenum];
        } else {
            if (picanm[tilenum] & 192) tilenum = animatedtile(tilenum);
            // The drawers for tile sprites rely on positive sizes, which they use in divisions and
            // as the last texture column.
            if (tilesizx[tilenum] <= 0 || tilesizy[tilenum] <= 0) return;
        }
    } else {
        vox = tspr->picnum;
    }
    // The unsigned comparison also rejects negative numbers, before vox indexes the voxel tables.
    if (kind == SPRSTAT_VOXEL && (uint32_t)vox >= MAXVOXELS) return;

    if (tspr->xrepeat == 0 || tspr->yrepeat == 0) return;
    globalpal = palookup[tspr->pal] ? tspr->pal : 0;
    globalshade = tspr->shade;
    spritetrans = (tspr->cstat & SPRSTAT_TRANS) && transluc;
    if (spritetrans) {
        if (tspr->cstat & SPRSTAT_TRANSREV) settransreverse();
        else settransnormal();
    }

    // The tile's offsets are signed bytes, so 0xFE counts as -2, and the sprite's own offsets are
    // added. They are read after animation, so they belong to the frame being shown.
    int32_t xoff = (int8_t)((picanm[tilenum] >> 8) & 255) + tspr->xoffset;
    int32_t yoff = (int8_t)((picanm[tilenum] >> 16) & 255) + tspr->yoffset;

    bool drawn = false;
    switch (kind) {
        case SPRSTAT_FACE: drawn = drawfacesprite(tspr, xb, yp, tilenum, xoff, yoff); break;
        case SPRSTAT_WALL: {
            // The sprite borrows the last scan-wall slot; a frame that filled every slot gets its
            // wall back afterwards.
            int32_t save[8] = {xb1[SPRITESLOT], yb1[SPRITESLOT], xb2[SPRITESLOT], yb2[SPRITESLOT],
                               rx1[SPRITESLOT], ry1[SPRITESLOT], rx2[SPRITESLOT], ry2[SPRITESLOT]};
            drawn = drawwallsprite(tspr, tilenum, xoff, yoff);
            xb1[SPRITESLOT] = save[0]; yb1[SPRITESLOT] = save[1];
            xb2[SPRITESLOT] = save[2]; yb2[SPRITESLOT] = save[3];
            rx1[SPRITESLOT] = save[4]; ry1[SPRITESLOT] = save[5];
            rx2[SPRITESLOT] = save[6]; ry2[SPRITESLOT] = save[7];
            break;
        }
        case SPRSTAT_FLOOR: drawn = drawfloorsprite(tspr, yp, tilenum, xoff, yoff); break;
        default: drawn = drawvoxelsprite(tspr, xb, yp, vox, xoff); break;
    }

    // One bit per sprite: owner 21 sets bit 5 of byte 2. Sprites that were hidden or clipped away
    // entirely are not marked.
    if (drawn && automapping == 1) show2dsprite[owner >> 3] |= (uint8_t)(1 << (owner & 7));
}
