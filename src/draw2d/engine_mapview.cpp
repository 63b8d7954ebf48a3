// The textured overhead map: sector floors and floor sprites seen from above, filled as polygons.
#include "engine2d.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "pragmas.h"
#include "renderpriv.h"
#include "tessarel.h"
#include "tiles.h"

namespace mapview {

// ---- Tables --------------------------------------------------------------------------------------
int64_t rx1[MAXMAPPOLYPOINTS], ry1[MAXMAPPOLYPOINTS];
int32_t xb1[MAXMAPPOLYPOINTS];
int64_t rx2[MAXMAPPOLYPOINTS], ry2[MAXMAPPOLYPOINTS];
int32_t xb2[MAXMAPPOLYPOINTS];
int16_t p2[MAXMAPPOLYPOINTS];

int32_t globalpolytype;
const uint8_t *globalbufplc;
int32_t globalposx, globalposy, globalx1, globaly1, globalx2, globaly2;

// Per screen row, the x positions where edges running up (dotp1) and down (dotp2) cross it.
static int16_t dotp1[MAXYDIM][MAXMAPCROSSINGS], dotp2[MAXYDIM][MAXMAPCROSSINGS];
static uint8_t dotcnt1[MAXYDIM], dotcnt2[MAXYDIM];
static uint8_t rowfull[MAXYDIM];  // a list of the row overflowed: the row is left empty

static uint8_t visited[MAXMAPPOLYPOINTS];

static int16_t spritelist[MAXMAPSPRITES];
static int32_t spritecnt;

// Texture positions u at and above this are past the last column of the current floor sprite (a
// width that is not a power of two is mapped onto a wider power of two); 0 when every column exists.
static uint32_t spritemaxu;

// The view of the current call: forward steps, inverse (texture) steps, the centre.
static int64_t xv, yv, xv2, yv2, gx, gy;
static int32_t viewx, viewy;

// ---- Arithmetic helpers -------------------------------------------------------------------------
typedef __int128 wide;

// The low 32 bits, as the renderer's 32-bit texture arithmetic keeps them.
static inline int32_t lo(wide v) { return (int32_t)(uint32_t)(unsigned __int128)v; }
static inline wide wabs(wide v) { return v < 0 ? -v : v; }
// Clamps a 128-bit value into 64 bits (screen coordinates never come near the ends).
static inline int64_t clamp64(wide v) { return (int64_t)std::clamp<wide>(v, INT64_MIN / 4, INT64_MAX / 4); }

// ---- Transform ----------------------------------------------------------------------------------

// Screen point (1/4096 pixel) of a world point, and its window flags.
static int32_t project(int64_t px, int64_t py, int64_t &sx, int64_t &sy)
{
    const wide ox = (wide)px - viewx, oy = (wide)py - viewy;
    sx = clamp64((wide)xdim * 2048 + ((ox * xv - oy * yv) >> 16));
    sy = clamp64((wide)ydim * 2048 + ((oy * xv2 + ox * yv2) >> 16));
    int32_t f = 0;
    if (sx < (int64_t)windowx1 * 4096) f |= 8;
    if (sx > ((int64_t)windowx2 + 1) * 4096 - 1) f |= 4;
    if (sy < (int64_t)windowy1 * 4096) f |= 2;
    if (sy > ((int64_t)windowy2 + 1) * 4096 - 1) f |= 1;
    return f;
}

// The screen point's y undone of the vertical aspect, as the texture origin needs it.
static inline wide unaspecty(int64_t sy)
{
    const wide c = (wide)ydim * 2048;
    return (c + (((wide)sy - c) * xyaspect >> 16)) >> 4;
}

// ---- Clipping -------------------------------------------------------------------------------------

// Keeps the part of the polygon (ax, ay, an; n points) inside one window edge (x when xaxis, else
// y; inside is coordinate > lim when greater, else < lim) and writes it to (bx, by, bn). The points
// kept, or -1 when they would not fit the tables.
static int32_t clipedge(const int64_t *ax, const int64_t *ay, const int32_t *an, int32_t n, int64_t *bx, int64_t *by,
                        int32_t *bn, bool xaxis, int64_t lim, bool greater)
{
    auto coord = [&](int32_t z) { return xaxis ? ax[z] : ay[z]; };
    auto inside = [&](int32_t z) { return greater ? coord(z) > lim : coord(z) < lim; };
    std::memset(visited, 0, (size_t)n);
    int32_t m = 0, np2 = 0;
    for (int32_t start = 0; start < n; start++) {
        if (visited[start]) continue;
        const int32_t loopfirst = m, p2first = np2;
        for (int32_t z = start; (uint32_t)z < (uint32_t)n && !visited[z];) {
            visited[z] = 1;
            const int32_t zz = an[z];
            if ((uint32_t)zz >= (uint32_t)n) break;
            const bool in = inside(z), nextin = inside(zz);
            if (in) {
                if (m >= MAXMAPPOLYPOINTS) return -1;
                bx[m] = ax[z];
                by[m] = ay[z];
                bn[m] = m + 1;
                m++;
            }
            if (in != nextin) {
                if (m >= MAXMAPPOLYPOINTS) return -1;
                const wide c1 = coord(z), c2 = coord(zz);
                const wide o1 = xaxis ? ay[z] : ax[z], o2 = xaxis ? ay[zz] : ax[zz];
                const int64_t o = clamp64(o1 + (o2 - o1) * ((wide)lim - c1) / (c2 - c1));
                bx[m] = xaxis ? lim : o;
                by[m] = xaxis ? o : lim;
                bn[m] = m + 1;
                if (in) p2[np2++] = (int16_t)m;  // the loop leaves the inside here
                m++;
            }
            z = zz;
        }
        if (m - loopfirst < 3) {
            m = loopfirst;
            np2 = p2first;
        } else {
            bn[m - 1] = loopfirst;
        }
    }
    // Cut loops are rejoined along the edge: two leaving points swap their next points when that
    // makes the two links shorter.
    auto len = [&](int32_t a, int32_t b) { return wabs((wide)bx[a] - bx[b]) + wabs((wide)by[a] - by[b]); };
    for (int32_t i = 0; i < np2; i++)
        for (int32_t j = i + 1; j < np2; j++) {
            const int32_t a = p2[i], b = p2[j], na = bn[a], nb = bn[b];
            if (len(a, nb) + len(b, na) < len(a, na) + len(b, nb)) {
                bn[a] = nb;
                bn[b] = na;
            }
        }
    return m;
}

static int32_t clip(int32_t n, int32_t clipstat)
{
    if (n <= 0 || n > MAXMAPPOLYPOINTS) return 0;
    if (clipstat & 0xa) {
        n = clipedge(rx1, ry1, xb1, n, rx2, ry2, xb2, true, (int64_t)windowx1 * 4096, true);
        if (n < 3) return 0;
        n = clipedge(rx2, ry2, xb2, n, rx1, ry1, xb1, false, (int64_t)windowy1 * 4096, true);
        if (n < 3) return 0;
    }
    if (clipstat & 0x5) {
        n = clipedge(rx1, ry1, xb1, n, rx2, ry2, xb2, true, ((int64_t)windowx2 + 1) * 4096, false);
        if (n < 3) return 0;
        n = clipedge(rx2, ry2, xb2, n, rx1, ry1, xb1, false, ((int64_t)windowy2 + 1) * 4096, false);
        if (n < 3) return 0;
    }
    return n;
}

// ---- Filling --------------------------------------------------------------------------------------

static inline void addcrossing(int32_t row, int64_t x, bool up)
{
    if (rowfull[row]) return;
    uint8_t &cnt = up ? dotcnt1[row] : dotcnt2[row];
    if (cnt >= MAXMAPCROSSINGS) {
        rowfull[row] = 1;
        return;
    }
    (up ? dotp1[row] : dotp2[row])[cnt++] = (int16_t)std::clamp<int64_t>(x, -1, MAXXDIM + 1);
}

// Takes the smallest entry out of a crossing list (the last entry fills its place).
static inline int32_t takesmallest(int16_t *list, uint8_t &cnt)
{
    int32_t best = 0;
    for (int32_t i = 1; i < cnt; i++)
        if (list[i] < list[best]) best = i;
    const int32_t x = list[best];
    list[best] = list[--cnt];
    return x;
}

static void fill(int32_t npoints)
{
    if (rendmode >= 3) {
        tessarel_fillpolygon(npoints);
        return;
    }
    if (npoints <= 0 || npoints > MAXMAPPOLYPOINTS || frameplace == 0 || xdim <= 0 || ydim <= 0) return;

    int64_t miny = INT64_MAX, maxy = INT64_MIN;
    for (int32_t z = 0; z < npoints; z++) {
        miny = std::min(miny, ry1[z]);
        maxy = std::max(maxy, ry1[z]);
    }
    const int32_t firsty = (int32_t)std::max<int64_t>(miny >> 12, 0);
    const int32_t lasty = (int32_t)std::min<int64_t>(maxy >> 12, (int64_t)std::min(ydim, (int32_t)MAXYDIM) - 1);
    if (firsty > lasty) {
        faketimerhandler();
        return;
    }
    for (int32_t y = firsty; y <= lasty; y++) dotcnt1[y] = dotcnt2[y] = rowfull[y] = 0;

    for (int32_t z = 0; z < npoints; z++) {
        const int32_t zz = xb1[z];
        if ((uint32_t)zz >= (uint32_t)npoints) continue;
        const int64_t ys = ry1[z], ye = ry1[zz];
        if ((ys >> 12) == (ye >> 12)) continue;
        const bool up = ye < ys;  // the edge runs up the screen
        const int32_t top = up ? zz : z, bot = up ? z : zz;
        const wide xu = rx1[top], yu = ry1[top];
        const wide slope = (((wide)rx1[bot] - xu) << 12) / ((wide)ry1[bot] - yu);
        const int64_t r0 = std::max<int64_t>(ry1[top] >> 12, firsty);
        const int64_t r1 = std::min<int64_t>(ry1[bot] >> 12, (int64_t)lasty + 1);
        for (int64_t row = r0; row < r1; row++)
            addcrossing((int32_t)row, clamp64((xu + ((((wide)row << 12) - yu + 4095) * slope >> 12)) >> 12), up);
    }

    globalx1 = lo((wide)globalx1 * xyaspect >> 16);
    globaly2 = lo((wide)globaly2 * xyaspect >> 16);
    const int32_t r = firsty - (ydim >> 1) + 1;
    globalposx = lo((wide)globalposx + (wide)globalx1 * r);
    globalposy = lo((wide)globalposy + (wide)globaly2 * r);
    setuphlineasm4(asm1, asm2);

    // Spans stay on the screen and in the view window whatever the polygon holds.
    const int32_t colmin = std::max(windowx1, 0), colmax = std::min(windowx2, std::min(xdim, (int32_t)MAXXDIM) - 1);
    const int32_t rowmin = std::max(windowy1, 0), rowmax = std::min(windowy2, lasty);
    const int32_t halfx = xdim >> 1;
    for (int32_t y = firsty; y <= lasty; y++) {
        if (!rowfull[y] && y >= rowmin && y <= rowmax) {
            uint8_t *rowp = (uint8_t *)frameplace + ylookup[y];
            while (dotcnt1[y] > 0 && dotcnt2[y] > 0) {
                int32_t x1 = takesmallest(dotp1[y], dotcnt1[y]);
                int32_t x2 = takesmallest(dotp2[y], dotcnt2[y]) - 1;
                if (x1 > x2) continue;
                if (globalpolytype < 1) {
                    x1 = std::max(x1, colmin);
                    x2 = std::min(x2, colmax);
                    if (x1 > x2) continue;
                    const uint32_t k = (uint32_t)(x2 - halfx + 1);
                    hlineasm4(x2 - x1, -1, globalshade << 8, k * (uint32_t)asm2 - (uint32_t)globalposy,
                              k * (uint32_t)asm1 + (uint32_t)globalposx, rowp + x2);
                } else {
                    // The run writes x1 .. x2 - 1.
                    x1 = std::max(x1, colmin);
                    x2 = std::min(x2, colmax + 1);
                    int32_t n = x2 - x1;
                    uint32_t u = (uint32_t)(x1 - halfx + 1) * (uint32_t)asm1 + (uint32_t)globalposx;
                    if (spritemaxu) {
                        // Pixels whose column would lie past the tile (rounding at the sprite's edges).
                        while (n > 0 && u >= spritemaxu) {
                            x1++;
                            n--;
                            u += (uint32_t)asm1;
                        }
                        uint32_t ue = u + (uint32_t)(n - 1) * (uint32_t)asm1;
                        while (n > 0 && ue >= spritemaxu) {
                            n--;
                            ue -= (uint32_t)asm1;
                        }
                    }
                    if (n <= 0) continue;
                    const uint32_t v = (uint32_t)(x1 - halfx + 1) * (uint32_t)asm2 - (uint32_t)globalposy;
                    if (globalpolytype == 1)
                        mhline(globalbufplc, u, n << 16, 0, v, rowp + x1);
                    else
                        thline(globalbufplc, u, n << 16, 0, v, rowp + x1);
                }
            }
        }
        globalposx = (int32_t)((uint32_t)globalposx + (uint32_t)globalx1);
        globalposy = (int32_t)((uint32_t)globalposy + (uint32_t)globaly2);
    }
    faketimerhandler();
}

// ---- Sector polygons --------------------------------------------------------------------------------

// Walls in use, kept to the table.
static inline int32_t wallcount(void) { return std::clamp((int32_t)numwalls, 0, (int32_t)MAXWALLS); }

// The wall whose second point is wall w's first point, or -1 when its loop is broken.
static int32_t predecessor(int32_t w)
{
    if (w > 0 && wall[w - 1].point2 == w) return w - 1;
    int32_t z = w;
    for (int32_t i = 0; i < MAXWALLS; i++) {
        const int32_t n = wall[z].point2;
        if (n == w) return z;
        if (n < 0 || n >= wallcount()) return -1;
        z = n;
    }
    return -1;
}

// Builds sector s's floor polygon in rx1/ry1/xb1: its point count, or 0 when it has no usable
// polygon (broken loops, or more points than the tables hold); andflags and orflags combine the
// points' window flags.
static int32_t sectorpolygon(int32_t s, int32_t &andflags, int32_t &orflags)
{
    const sectorrec &sec = sector[s];
    const int32_t startwall = sec.wallptr, endwall = sec.wallptr + sec.wallnum;
    if (startwall < 0 || sec.wallnum <= 0 || endwall > wallcount()) return 0;
    int32_t npoints = 0, loopstart = 0;
    andflags = 15;
    orflags = 0;
    for (int32_t w = startwall; w < endwall; w++) {
        const wallrec &wal = wall[w];
        if (wal.point2 < 0 || wal.point2 >= wallcount()) return 0;
        const int32_t pred = predecessor(w);
        if (pred < 0) return 0;
        if (pred > w) {
            if (npoints > loopstart) xb1[npoints - 1] = loopstart;
            loopstart = npoints;
        }
        const wallrec &pw = wall[pred], &nw = wall[wal.point2];
        // A point on a straight line between its neighbours adds nothing.
        const uint64_t ax = (uint64_t)((int64_t)wal.x - pw.x), ay = (uint64_t)((int64_t)wal.y - pw.y);
        const uint64_t bx = (uint64_t)((int64_t)nw.x - wal.x), by = (uint64_t)((int64_t)nw.y - wal.y);
        const int64_t cross = (int64_t)(ax * by - ay * bx);
        if (lo32(cross >> 1) == 0) continue;
        if (npoints >= MAXMAPPOLYPOINTS) return 0;
        const int32_t f = project(wal.x, wal.y, rx1[npoints], ry1[npoints]);
        andflags &= f;
        orflags |= f;
        xb1[npoints] = npoints + 1;
        npoints++;
    }
    if (npoints > loopstart) xb1[npoints - 1] = loopstart;
    return npoints;
}

// Whether a tile's pixels hold every texel the horizontal runs may read for it.
static inline bool runsfit(int32_t tile, int32_t logx, int32_t logy)
{
    return (1 << logx) <= tilesizx[tile] && (1 << logy) <= tilesizy[tile];
}

static void drawfloor(int32_t s, int32_t npoints, int64_t x0, int64_t y0)
{
    const sectorrec &sec = sector[s];
    const uint8_t *shades = palookupof(sec.floorpal);
    if (!shades) return;
    int32_t tile = sec.floorpicnum;
    if ((uint32_t)tile >= MAXTILES) tile = 0;
    markpicused(tile);
    if (tilesizx[tile] <= 0 || tilesizy[tile] <= 0) return;
    if (picanm[tile] & 192) tile = animatedtile(tile);
    if (tilesizx[tile] <= 0 || tilesizy[tile] <= 0) return;
    if (waloff[tile] == 0) loadtile((int16_t)tile);
    if (waloff[tile] == 0) return;
    const int32_t logx = picsiz[tile] & 15, logy = picsiz[tile] >> 4;
    if (!runsfit(tile, logx, logy)) return;

    const int32_t stat = (uint16_t)sec.floorstat;
    ::globalorientation = stat;
    ::globalpicnum = tile;
    ::globalpal = sec.floorpal;
    ::globalshade = std::clamp((int32_t)sec.floorshade, 0, std::max((int32_t)numpalookups - 1, 0));
    globalpolytype = 0;
    globalbufplc = (const uint8_t *)waloff[tile];
    setpalookupaddress(shades);

    if (!(stat & SECTSTAT_ALIGNWALL)) {
        globalposx = viewx;
        globalposy = viewy;
        globalx1 = globalx2 = lo(gx);
        globaly1 = globaly2 = lo(gy);
    } else {
        // Aligned to the first wall, and stretched along it by the slope.
        const wallrec &w0 = wall[sec.wallptr];
        const wallrec &w1 = wall[w0.point2];
        const int64_t dx = (int64_t)w1.x - w0.x, dy = (int64_t)w1.y - w0.y;
        uint64_t sq = (uint64_t)(dx * dx + dy * dy);
        int32_t l2 = 0;
        while (sq > UINT32_MAX) {  // walls longer than 65535 units: the root of a quarter, doubled
            sq >>= 2;
            l2++;
        }
        const int64_t len = (int64_t)ksqrt((uint32_t)sq) << l2;
        if (len == 0) return;
        const wide i = ((wide)1 << 20) / len;
        globalx1 = lo((((wide)dx * gx + (wide)dy * gy) >> 10) * i >> 10);
        globaly1 = lo((((wide)dx * gy - (wide)dy * gx) >> 10) * i >> 10);
        const wide a = unaspecty(y0) - (wide)ydim * 128;
        const wide b = (wide)xdim * 128 - (x0 >> 4);
        globalposx = lo((b * globaly1 - a * globalx1) >> 28);
        globalposy = lo((b * globalx1 + a * globaly1) >> 28);
        globalx2 = wrapneg(globalx1);
        globaly2 = wrapneg(globaly1);
        const wide k = ksqrt((uint32_t)((int64_t)sec.floorheinum * sec.floorheinum + 16777216));
        globalposy = lo((wide)globalposy * k >> 12);
        globalx2 = lo((wide)globalx2 * k >> 12);
        globaly2 = lo((wide)globaly2 * k >> 12);
    }

    int32_t xshift = 8 - logx, yshift = 8 - logy;
    if (stat & SECTSTAT_DOUBLE) {
        xshift++;
        yshift++;
    }
    sethlinesizes(logx, logy, globalbufplc);
    if (stat & SECTSTAT_SWAPXY) {
        const int32_t px = globalposx, x1 = globalx1;
        globalposx = wrapneg(globalposy);
        globalposy = wrapneg(px);
        std::swap(globalx2, globaly1);
        globalx1 = wrapneg(globaly2);
        globaly2 = wrapneg(x1);
    }
    if (stat & SECTSTAT_XFLIP) {
        globaly1 = wrapneg(globaly1);
        globalposx = wrapneg(globalposx);
        globalx1 = wrapneg(globalx1);
    }
    if (stat & SECTSTAT_YFLIP) {
        globalx2 = wrapneg(globalx2);
        globaly2 = wrapneg(globaly2);
        globalposy = wrapneg(globalposy);
    }
    asm1 = shiftsigned(globaly1, xshift);
    asm2 = shiftsigned(globalx2, yshift);
    globalx1 = shiftsigned(globalx1, xshift);
    globaly2 = shiftsigned(globaly2, yshift);
    globalposx = (int32_t)((uint32_t)shiftsigned(globalposx, 20 + xshift) + ((uint32_t)sec.floorxpanning << 24));
    globalposy = (int32_t)((uint32_t)shiftsigned(globalposy, 20 + yshift) - ((uint32_t)sec.floorypanning << 24));
    spritemaxu = 0;
    fill(npoints);
}

// ---- Floor sprites ------------------------------------------------------------------------------------

// Orders the sprite list by z, highest z (lowest sprite) last.
static void sortsprites(void)
{
    const int32_t n = spritecnt;
    int32_t gap = 1;
    while (gap < n) gap = (gap << 1) + 1;
    for (gap >>= 1; gap > 0; gap >>= 1)
        for (int32_t i = 0; i < n - gap; i++)
            for (int32_t j = i; j >= 0; j -= gap) {
                if (sprite[spritelist[j]].z <= sprite[spritelist[j + gap]].z) break;
                std::swap(spritelist[j], spritelist[j + gap]);
            }
}

static void drawfloorsprite(int32_t spritenum)
{
    const spriterec &spr = sprite[spritenum];
    const int32_t cstat = (uint16_t)spr.cstat;

    // Corners from the base tile's size and offsets.
    int32_t tile = spr.picnum;
    if ((uint32_t)tile >= MAXTILES) tile = 0;
    const int32_t w = tilesizx[tile], h = tilesizy[tile];
    int32_t ox = (int8_t)((picanm[tile] >> 8) & 255) + spr.xoffset;
    int32_t oy = (int8_t)((picanm[tile] >> 16) & 255) + spr.yoffset;
    if (cstat & SPRSTAT_XFLIP) ox = -ox;
    if (cstat & SPRSTAT_YFLIP) oy = -oy;
    const int64_t sn = sintable[spr.ang & 2047], cs = sintable[(spr.ang + 512) & 2047];
    const int64_t i = (int64_t)((w >> 1) + ox) * spr.xrepeat, j = (int64_t)((h >> 1) + oy) * spr.yrepeat;
    const int64_t l = (int64_t)w * spr.xrepeat, m = (int64_t)h * spr.yrepeat;
    int64_t cx[4], cy[4];
    cx[0] = spr.x + ((sn * i) >> 16) + ((cs * j) >> 16);
    cy[0] = spr.y + ((sn * j) >> 16) - ((cs * i) >> 16);
    cx[1] = cx[0] - ((sn * l) >> 16);
    cy[1] = cy[0] + ((cs * l) >> 16);
    cx[2] = cx[1] - ((cs * m) >> 16);
    cy[2] = cy[1] - ((sn * m) >> 16);
    cx[3] = cx[0] - ((cs * m) >> 16);
    cy[3] = cy[0] - ((sn * m) >> 16);

    int32_t andflags = 15, orflags = 0;
    for (int32_t k = 0; k < 4; k++) {
        const int32_t f = project(cx[k], cy[k], rx1[k], ry1[k]);
        andflags &= f;
        orflags |= f;
        xb1[k] = (k + 1) & 3;
    }
    if (andflags) return;
    const int64_t x0 = rx1[0], y0 = ry1[0];
    int32_t npoints = 4;
    if (orflags) {
        npoints = clip(npoints, orflags);
        if (npoints < 3) return;
    }

    markpicused(tile);
    if (w <= 0 || h <= 0) return;
    if (picanm[tile] & 192) tile = animatedtile(tile);
    const int32_t tw = tilesizx[tile], th = tilesizy[tile];
    if (tw <= 0 || th <= 0) return;
    if (waloff[tile] == 0) loadtile((int16_t)tile);
    if (waloff[tile] == 0) return;

    int32_t shade = spr.shade + 6;
    if (validsector(spr.sectnum)) {
        const sectorrec &sec = sector[spr.sectnum];
        shade += (sec.ceilingstat & SECTSTAT_PARALLAX) ? sec.ceilingshade : sec.floorshade;
    }
    shade = std::clamp(shade, 0, std::max((int32_t)numpalookups - 1, 0));
    const uint8_t *shades = palookupof(spr.pal);
    if (!shades) return;
    asm3 = (intptr_t)(shades + (intptr_t)shade * 256);
    globalpolytype = ((cstat & SPRSTAT_TRANS) && transluc) ? 2 : 1;

    // Texture steps from the two edges.
    const int64_t e1x = cx[1] - cx[0], e1y = cy[1] - cy[0];
    const int64_t e2x = cx[3] - cx[0], e2y = cy[3] - cy[0];
    const wide d1 = (wide)e1x * e1x + (wide)e1y * e1y, d2 = (wide)e2x * e2x + (wide)e2y * e2y;
    if (d1 == 0 || d2 == 0) return;
    const wide i1 = ((wide)1 << 30) / d1, i2 = ((wide)1 << 30) / d2;
    globalx1 = lo((((wide)e1x * gx + (wide)e1y * gy) >> 10) * i1 >> 10);
    globaly1 = lo((((wide)e1x * gy - (wide)e1y * gx) >> 10) * i1 >> 10);
    globalx2 = lo((((wide)gx * -e2y + (wide)gy * e2x) >> 10) * i2 >> 10);
    globaly2 = lo((((wide)gy * -e2y - (wide)gx * e2x) >> 10) * i2 >> 10);

    int32_t logx = picsiz[tile] & 15;
    const int32_t logy = picsiz[tile] >> 4;
    if ((1 << logy) > th) return;  // the runs would read rows the tile does not have
    const bool pow2 = (1 << logx) == tw;
    if (!pow2) {
        // The width is mapped onto the next power of two; the columns past it are never drawn.
        logx++;
        globalx1 = lo((wide)globalx1 * tw >> logx);
        globaly1 = lo((wide)globaly1 * tw >> logx);
    }
    const wide b = (x0 >> 4) - (wide)xdim * 128;
    const wide a = (wide)ydim * 128 - unaspecty(y0);
    globalposx = lo((a * globalx1 - b * globaly1) >> 28);
    globalposy = lo((b * globalx2 + a * globaly2) >> 28);

    if (globalpolytype == 1) {
        msethlineshift(logx, logy);
    } else {
        if (cstat & SPRSTAT_TRANSREV)
            settransreverse();
        else
            settransnormal();
        tsethlineshift(logx, logy);
    }
    if (cstat & SPRSTAT_XFLIP) {
        globalx1 = wrapneg(globalx1);
        globaly1 = wrapneg(globaly1);
        globalposx = wrapneg(globalposx);
    }
    globalposx = shiftsigned(globalposx, 22);
    asm1 = shiftsigned(globaly1, 2);
    globalx1 = shiftsigned(globalx1, 2);
    asm2 = shiftsigned(globalx2, 2);
    globaly2 = shiftsigned(globaly2, 2);
    globalposy = shiftsigned(globalposy, 22);
    spritemaxu = pow2 ? 0 : (uint32_t)tw << (32 - logx);
    // Flipped, the columns run back from the tile's width rather than from the wrap of the power of
    // two, so that they stay the tile's own.
    if ((cstat & SPRSTAT_XFLIP) && !pow2) globalposx = (int32_t)((uint32_t)globalposx + spritemaxu);

    // The sprite's translucency bits where a floor keeps them (both together: SECTSTAT_TRANSREV).
    ::globalorientation =
        ((cstat & SPRSTAT_TRANS) ? SECTSTAT_TRANS : 0) | ((cstat & SPRSTAT_TRANSREV) ? SECTSTAT_MASKED : 0);
    ::globalpicnum = tile;
    ::globalpal = spr.pal;
    ::globalshade = shade;
    globalbufplc = (const uint8_t *)waloff[tile];
    fill(npoints);
    spritemaxu = 0;
}

// ---- The view ------------------------------------------------------------------------------------------

// What drawmapview borrows of the renderer's shared drawing state, put back when it returns.
struct sharedstate {
    int32_t picnum, shade, pal, orientation, a1, a2;
    intptr_t a3;
    const uint8_t *hlinepal;
    void save()
    {
        picnum = ::globalpicnum;
        shade = ::globalshade;
        pal = ::globalpal;
        orientation = ::globalorientation;
        a1 = asm1;
        a2 = asm2;
        a3 = asm3;
        hlinepal = getpalookupaddress();
    }
    void restore() const
    {
        ::globalpicnum = picnum;
        ::globalshade = shade;
        ::globalpal = pal;
        ::globalorientation = orientation;
        asm1 = a1;
        asm2 = a2;
        asm3 = a3;
        setpalookupaddress(hlinepal);
    }
};

static void draw(int32_t dax, int32_t day, int32_t zoome, int16_t ang)
{
    beforedrawrooms = 0;
    std::memset(gotsector, 0, sizeof(gotsector));
    // No scale, no picture (and no division by zero).
    if (zoome == 0) return;

    sharedstate saved;
    saved.save();

    viewx = dax;
    viewy = day;
    const int64_t S = sintable[(-ang) & 2047], C = sintable[(1536 - ang) & 2047];
    xv = (int64_t)zoome * S;
    yv = (int64_t)zoome * C;
    xv2 = (xv * yxaspect) >> 16;
    yv2 = (yv * yxaspect) >> 16;
    gx = (C << 28) / ((int64_t)zoome * 256);
    gy = (S << 28) / ((int64_t)zoome * 256);

    begindrawing();
    spritecnt = 0;
    const int32_t nsect = std::clamp((int32_t)numsectors, 0, (int32_t)MAXSECTORS);
    for (int32_t s = 0; s < nsect; s++) {
        if (!(show2dsector[s >> 3] & (1 << (s & 7)))) continue;
        int32_t andflags, orflags;
        int32_t npoints = sectorpolygon(s, andflags, orflags);
        if (npoints <= 0 || andflags) continue;
        const int64_t x0 = rx1[0], y0 = ry1[0];
        if (orflags) {
            npoints = clip(npoints, orflags);
            if (npoints < 3) continue;
        }

        int32_t guard = 0;
        for (int32_t i = headspritesect[s]; i >= 0 && i < MAXSPRITES && guard < MAXSPRITES;
             i = nextspritesect[i], guard++) {
            const int32_t cstat = (uint16_t)sprite[i].cstat;
            const int32_t underside = SPRSTAT_ONESIDED | SPRSTAT_YFLIP;  // seen from below only
            if ((cstat & SPRSTAT_KINDMASK) != SPRSTAT_FLOOR || (cstat & underside) == underside) continue;
            if (spritecnt < MAXMAPSPRITES) spritelist[spritecnt++] = (int16_t)i;
        }
        gotsector[s >> 3] |= (uint8_t)(1 << (s & 7));

        if (!(sector[s].floorstat & SECTSTAT_PARALLAX)) drawfloor(s, npoints, x0, y0);
    }

    sortsprites();
    for (int32_t k = spritecnt - 1; k >= 0; k--) drawfloorsprite(spritelist[k]);
    enddrawing();
    saved.restore();
}

}  // namespace mapview

void drawmapview(int32_t dax, int32_t day, int32_t zoome, int16_t ang) { mapview::draw(dax, day, zoome, ang); }

int32_t clippoly(int32_t npoints, int32_t clipstat) { return mapview::clip(npoints, clipstat); }

void fillpolygon(int32_t npoints) { mapview::fill(npoints); }
