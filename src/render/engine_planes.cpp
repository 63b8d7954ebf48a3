// Classic renderer planes: flat and sloped ceilings and floors, and the parallax sky.
#include "renderpriv.h"

#include "a.h"
#include "enginemath.h"
#include "pragmas.h"
#include "sectorgeom.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int32_t lastx[MAXYDIM];

int32_t globalx1, globaly1, globalx2, globaly2;
int32_t globalx, globaly, globalz, globalzx;
int32_t globalxshift, globalyshift;
intptr_t globalbufplc;
const uint8_t *globalpalwritten;
const uint8_t *slopalookup[SLOPALOOKUPSIZ];

int16_t pskyoff[MAXPSKYTILES];
int16_t pskybits;
int32_t parallaxtype = 2, parallaxyoffs, parallaxyscale = 65536;
int32_t lplc[MAXXDIM], swplc[MAXXDIM];

// Depth factor f scaled by a sector's visibility byte (0 leaves it alone).
static inline int32_t sectorvis(int32_t f, int32_t vis)
{
    if (vis == 0) return f;
    return mulscale(f, (vis + 16) & 255, 4);
}

// Base-2 logs of a tile's texture for the horizontal and sloped runs: the size classes, but never
// more than the tile holds, so a 1-texel-wide or -high tile reads only its own texels.
static void planelogs(int32_t tile, int32_t &logx, int32_t &logy)
{
    logx = picsiz[tile] & 15;
    logy = picsiz[tile] >> 4;
    while (logx > 0 && (1 << logx) > tilesizx[tile]) logx--;
    while (logy > 0 && (1 << logy) > tilesizy[tile]) logy--;
}

// Takes a plane's picture: 0 for numbers outside the tile range, animated, marked used and loaded.
// -1 when there is nothing to draw (an empty tile, or one that cannot be loaded).
static int32_t planetile(int32_t pic)
{
    int32_t tile = (uint32_t)pic < MAXTILES ? pic : 0;
    markpicused(tile);
    if (tilesizx[tile] <= 0 || tilesizy[tile] <= 0) return -1;
    if (picanm[tile] & 0xC0) {
        tile = animatedtile(tile);
        markpicused(tile);
        if (tilesizx[tile] <= 0 || tilesizy[tile] <= 0) return -1;
    }
    if (waloff[tile] == 0) loadtile((int16_t)tile);
    if (waloff[tile] == 0) return -1;
    return tile;
}

// The perspective factor of screen row y (index into horizlookup2 kept inside the table).
static inline int32_t rowfactor(int32_t y)
{
    int32_t i = y - globalhoriz + horizycent;
    int32_t n = (ydim > 0 ? ydim : 1) * 4;
    if (i < 0) i = 0;
    if (i >= n) i = n - 1;
    return horizlookup2[i];
}

// Shade level for a depth term v (before its last >> 8). Taken whole: a far row or a depth near
// the horizon line whose term leaves 32 bits gets the darkest level instead of a wrapped one.
static inline int32_t shadeindex(int64_t v)
{
    int64_t i = globalshade + (v >> 8);
    if (i > numpalookups - 1) i = numpalookups - 1;
    if (i < 0) i = 0;
    return (int32_t)i;
}

// ---------------------------------------------------------------------------------------------
// Flat planes
// ---------------------------------------------------------------------------------------------

// Opaque row y from lastx[y] to xr, written leftwards from xr; gx2 and gy1 are the plane's
// texture origin terms (globalx2, globaly1) as stepped up to column xr.
static void hline(int32_t xr, int32_t yp, int32_t gx2, int32_t gy1)
{
    int32_t xl = lastx[yp];
    if (xl > xr) return;
    int32_t r = rowfactor(yp);
    asm1 = wrapmul(globalx1, r);
    asm2 = wrapmul(globaly2, r);
    int32_t index = shadeindex(((int64_t)r * globvis) >> 16);
    hlineasm4(xr - xl, 0, index << 8, (uint32_t)(wrapmul(gx2, r) + globalypanning),
              (uint32_t)(wrapmul(gy1, r) + globalxpanning), (uint8_t *)(frameoffset + ylookup[yp] + xr));
}

// Masked or translucent row y from lastx[y] to xr, written rightwards from lastx[y]. The row's
// last column is part of the span, as it is for the opaque rows.
static void slowhline(int32_t xr, int32_t yp, int32_t gx2, int32_t gy1)
{
    int32_t xl = lastx[yp];
    if (xl > xr) return;
    int32_t r = rowfactor(yp);
    asm1 = wrapmul(globalx1, r);
    asm2 = wrapmul(globaly2, r);
    asm3 = (intptr_t)(globalpalwritten + (shadeindex(((int64_t)r * globvis) >> 16) << 8));
    int32_t n = xr - xl;
    uint32_t bx = (uint32_t)(wrapmul(gy1, r) + globalxpanning) - (uint32_t)wrapmul(asm1, n);
    uint32_t by = (uint32_t)(wrapmul(gx2, r) + globalypanning) - (uint32_t)wrapmul(asm2, n);
    uint8_t *p = (uint8_t *)(frameoffset + ylookup[yp] + xl);
    // Without a translucency table a translucent plane is drawn masked.
    if ((globalorientation & SECTSTAT_TRANS) && transluc)
        thline((const uint8_t *)globalbufplc, bx, (n + 1) << 16, 0, by, p);
    else
        mhline((const uint8_t *)globalbufplc, bx, (n + 1) << 16, 0, by, p);
}

// A flat ceiling (dastat 0) or floor (1) over window columns x1..x2.
static void flatplane(int32_t x1, int32_t x2, int32_t sectnum, int32_t dastat)
{
    if (ydimen > MAXYDIM || x1 < 0 || x2 >= xdimen || x1 > x2) return;
    const sectorrec *sec = &sector[sectnum];
    const uint8_t *pal = palookupof(dastat == 0 ? sec->ceilingpal : sec->floorpal);
    if (!pal) return;
    if (pal != globalpalwritten) {
        globalpalwritten = pal;
        setpalookupaddress(pal);
    }

    globalzd = dastat == 0 ? sec->ceilingz - globalposz : globalposz - sec->floorz;
    if (globalzd > 0) return;

    int32_t tile = planetile(dastat == 0 ? sec->ceilingpicnum : sec->floorpicnum);
    if (tile < 0) return;
    globalpicnum = tile;
    globalbufplc = waloff[tile];

    globalshade = dastat == 0 ? sec->ceilingshade : sec->floorshade;
    globvis = sectorvis(globalcisibility, sec->visibility);
    globalorientation = dastat == 0 ? sec->ceilingstat : sec->floorstat;
    int32_t xpan = dastat == 0 ? sec->ceilingxpanning : sec->floorxpanning;
    int32_t ypan = dastat == 0 ? sec->ceilingypanning : sec->floorypanning;

    if ((globalorientation & SECTSTAT_ALIGNWALL) == 0) {
        globalx1 = globalx2 = singlobalang;
        globaly1 = globaly2 = cosglobalang;
        globalxpanning = (int32_t)((uint32_t)globalposx << 20);
        globalypanning = -(int32_t)((uint32_t)globalposy << 20);
    } else {
        // Aligned to the sector's first wall.
        const wallrec *w = &wall[sec->wallptr];
        const wallrec *w2 = &wall[w->point2];
        int32_t ox = w2->x - w->x, oy = w2->y - w->y;
        int32_t i = ksqrt((uint32_t)wrapmul(ox, ox) + (uint32_t)wrapmul(oy, oy));
        i = i == 0 ? 1024 : 1048576 / i;
        globalx1 = lo32((((int64_t)ox * singlobalang + (int64_t)(-oy) * cosglobalang) >> 10) * i >> 10);
        globaly1 = lo32((((int64_t)ox * cosglobalang + (int64_t)oy * singlobalang) >> 10) * i >> 10);
        globalx2 = -globalx1;
        globaly2 = -globaly1;

        int32_t oxp = (int32_t)((uint32_t)(w->x - globalposx) << 6);
        int32_t oyp = (int32_t)((uint32_t)(w->y - globalposy) << 6);
        i = lo32(((int64_t)oyp * cosglobalang + (int64_t)(-oxp) * singlobalang) >> 14);
        int32_t j = lo32(((int64_t)oxp * cosglobalang + (int64_t)oyp * singlobalang) >> 14);
        globalxpanning = wrapmul(globalx1, i) - wrapmul(globaly1, j);
        globalypanning = wrapmul(globaly2, i) + wrapmul(globalx2, j);
    }
    globalx2 = mulscale(globalx2, viewingrangerecip, 16);
    globaly1 = mulscale(globaly1, viewingrangerecip, 16);

    int32_t logx, logy;
    planelogs(tile, logx, logy);
    globalxshift = 8 - logx;
    globalyshift = 8 - logy;
    if (globalorientation & SECTSTAT_DOUBLE) {
        globalxshift++;
        globalyshift++;
    }

    if (globalorientation & SECTSTAT_SWAPXY) {
        int32_t t = globalxpanning;
        globalxpanning = globalypanning;
        globalypanning = t;
        t = globalx2;
        globalx2 = -globaly1;
        globaly1 = -t;
        t = globalx1;
        globalx1 = globaly2;
        globaly2 = t;
    }
    if (globalorientation & SECTSTAT_XFLIP) {
        globalx1 = -globalx1;
        globaly1 = -globaly1;
        globalxpanning = -globalxpanning;
    }
    if (globalorientation & SECTSTAT_YFLIP) {
        globalx2 = -globalx2;
        globaly2 = -globaly2;
        globalypanning = -globalypanning;
    }
    globalx1 = shiftsigned(globalx1, globalxshift);
    globaly1 = shiftsigned(globaly1, globalxshift);
    globalxpanning = shiftsigned(globalxpanning, globalxshift);
    globalx2 = shiftsigned(globalx2, globalyshift);
    globaly2 = shiftsigned(globaly2, globalyshift);
    globalypanning = shiftsigned(globalypanning, globalyshift);
    globalxpanning = (int32_t)((uint32_t)globalxpanning + ((uint32_t)xpan << 24));
    globalypanning = (int32_t)((uint32_t)globalypanning + ((uint32_t)ypan << 24));

    globaly1 = wrapmul(-globalx1 - globaly1, halfxdimen);
    globalx2 = wrapmul(globalx2 - globaly2, halfxdimen);
    sethlinesizes(logx, logy, (const uint8_t *)globalbufplc);

    globalx2 += wrapmul(globaly2, x1 - 1);
    globaly1 += wrapmul(globalx1, x1 - 1);
    globalx1 = mulscale(globalx1, globalzd, 16);
    globalx2 = mulscale(globalx2, globalzd, 16);
    globaly1 = mulscale(globaly1, globalzd, 16);
    globaly2 = mulscale(globaly2, globalzd, 16);
    globvis = mulscale(globvis, globalzd, 10);
    if (globvis < 0) globvis = -globvis;

    bool slow = (globalorientation & SECTSTAT_TRANSMASK) != 0;
    if ((globalorientation & SECTSTAT_TRANSMASK) == SECTSTAT_MASKED) {
        msethlineshift(logx, logy);
    } else if ((globalorientation & SECTSTAT_TRANSMASK) == SECTSTAT_TRANS) {
        settransnormal();
        tsethlineshift(logx, logy);
    } else if ((globalorientation & SECTSTAT_TRANSMASK) == SECTSTAT_TRANSREV) {
        settransreverse();
        tsethlineshift(logx, logy);
    }

    // The origin terms step once a column: a row drawn up to column xr takes them as stepped
    // xr - x1 + 1 times (the same wrapping sums, as a product), and the globals keep their values
    // after the last column.
    const uint32_t gx2 = (uint32_t)globalx2, gy1 = (uint32_t)globaly1;
    const uint32_t stepx2 = (uint32_t)globaly2, stepy1 = (uint32_t)globalx1;
    auto advance = [] {};
    auto fast = [=](int32_t xr, int32_t y) {
        const uint32_t k = (uint32_t)(xr - x1 + 1);
        hline(xr, y, (int32_t)(gx2 + stepx2 * k), (int32_t)(gy1 + stepy1 * k));
    };
    auto masked = [=](int32_t xr, int32_t y) {
        const uint32_t k = (uint32_t)(xr - x1 + 1);
        slowhline(xr, y, (int32_t)(gx2 + stepx2 * k), (int32_t)(gy1 + stepy1 * k));
    };
    if (dastat == 0) {
        auto limits = [](int32_t x, int32_t &top, int32_t &bot) {
            top = umost[x] - 1;
            bot = uplc[x] < dmost[x] ? uplc[x] : dmost[x];
        };
        if (slow)
            planespanwalk(x1, x2, limits, masked, advance);
        else
            planespanwalk(x1, x2, limits, fast, advance);
    } else {
        auto limits = [](int32_t x, int32_t &top, int32_t &bot) {
            top = (umost[x] > dplc[x] ? umost[x] : dplc[x]) - 1;
            bot = dmost[x];
        };
        if (slow)
            planespanwalk(x1, x2, limits, masked, advance);
        else
            planespanwalk(x1, x2, limits, fast, advance);
    }
    const uint32_t columns = (uint32_t)(x2 - x1 + 1);
    globalx2 = (int32_t)(gx2 + stepx2 * columns);
    globaly1 = (int32_t)(gy1 + stepy1 * columns);
    faketimerhandler();
}

void ceilscan(int32_t x1, int32_t x2, int32_t sectnum) { flatplane(x1, x2, sectnum, 0); }
void florscan(int32_t x1, int32_t x2, int32_t sectnum) { flatplane(x1, x2, sectnum, 1); }

// ---------------------------------------------------------------------------------------------
// Sloped planes
// ---------------------------------------------------------------------------------------------

// Shade-table entry for depth value m of a sloped plane. Rows at the plane's horizon line can
// round to the far side of it, where the depth term changes sign: they are as far as it gets.
static inline const uint8_t *slopeshade(const uint8_t *base, int32_t m)
{
    int64_t v = (int64_t)krecip(m) * globvis;
    return base + ((v < 0 ? numpalookups - 1 : shadeindex(v >> 24)) << 8);
}

void grouscan(int32_t dax1, int32_t dax2, int32_t sectnum, uint8_t dastat)
{
    if (ydimen > MAXYDIM || ydimen > SLOPALOOKUPSIZ - 5 || dax1 < 0 || dax2 >= xdimen || dax1 > dax2) return;
    const sectorrec *sec = &sector[sectnum];
    int32_t stat, pic, pal, heinum, planez, xpan, ypan;
    if (dastat == 0) {
        if (globalposz <= getceilzofslope((int16_t)sectnum, globalposx, globalposy)) return;
        stat = sec->ceilingstat;
        pic = sec->ceilingpicnum;
        globalshade = sec->ceilingshade;
        pal = sec->ceilingpal;
        heinum = sec->ceilingheinum;
        planez = sec->ceilingz;
        xpan = sec->ceilingxpanning;
        ypan = sec->ceilingypanning;
    } else {
        if (getflorzofslope((int16_t)sectnum, globalposx, globalposy) <= globalposz) return;
        stat = sec->floorstat;
        pic = sec->floorpicnum;
        globalshade = sec->floorshade;
        pal = sec->floorpal;
        heinum = sec->floorheinum;
        planez = sec->floorz;
        xpan = sec->floorxpanning;
        ypan = sec->floorypanning;
    }
    globalorientation = stat;
    const uint8_t *shades = palookupof(pal);
    if (!shades) return;
    int32_t tile = planetile(pic);
    if (tile < 0) return;
    globalpicnum = tile;
    globalbufplc = waloff[tile];

    // Plane gradient along the first wall's normal.
    const wallrec *fw = &wall[sec->wallptr];
    const wallrec *fw2 = &wall[fw->point2];
    int32_t fdx = fw2->x - fw->x, fdy = fw2->y - fw->y;
    int32_t dasqr = krecip(ksqrt((uint32_t)wrapmul(fdx, fdx) + (uint32_t)wrapmul(fdy, fdy)));
    int32_t i = mulscale(heinum, dasqr, 21);
    int32_t wx = wrapmul(fdx, i), wy = wrapmul(fdy, i);

    // Screen basis.
    uint32_t xrecip = (uint32_t)xdimenrecip;
    globalx = -lo32(((int64_t)singlobalang * xrecip) >> 19);
    globaly = lo32(((int64_t)cosglobalang * xrecip) >> 19);
    globalx1 = (int32_t)((uint32_t)globalposx << 8);
    globaly1 = -(int32_t)((uint32_t)globalposy << 8);
    i = wrapmul(dax1 - halfxdimen, (int32_t)xrecip);
    globalx2 = mulscale(cosglobalang << 4, viewingrangerecip, 16) - mulscale(singlobalang, i, 27);
    globaly2 = mulscale(singlobalang << 4, viewingrangerecip, 16) + mulscale(cosglobalang, i, 27);
    globalzd = (int32_t)((uint32_t)xdimscale << 9);
    globalzx = mulscale(1 - globalhoriz, globalzd, 10) - lo32(((int64_t)wx * globaly2 + (int64_t)(-wy) * globalx2) >> 17);
    globalz = -lo32(((int64_t)wx * globaly + (int64_t)(-wy) * globalx) >> 25);

    if (globalorientation & SECTSTAT_ALIGNWALL) {
        // Aligned to the first wall: turn the steps and the origin into its frame.
        int32_t dx = mulscale(fdx, dasqr, 14), dy = mulscale(fdy, dasqr, 14);
        i = ksqrt((uint32_t)wrapmul(heinum, heinum) + 16777216u);
        int32_t x = globalx, y = globaly;
        globalx = lo32(((int64_t)x * dx + (int64_t)y * dy) >> 16);
        globaly = mulscale(lo32(((int64_t)(-y) * dx + (int64_t)x * dy) >> 16), i, 12);
        x = (int32_t)((uint32_t)(fw->x - globalposx) << 8);
        y = (int32_t)((uint32_t)(fw->y - globalposy) << 8);
        globalx1 = lo32(((int64_t)(-x) * dx + (int64_t)(-y) * dy) >> 16);
        globaly1 = mulscale(lo32(((int64_t)(-y) * dx + (int64_t)x * dy) >> 16), i, 12);
        x = globalx2;
        y = globaly2;
        globalx2 = lo32(((int64_t)x * dx + (int64_t)y * dy) >> 16);
        globaly2 = mulscale(lo32(((int64_t)(-y) * dx + (int64_t)x * dy) >> 16), i, 12);
    }
    if (globalorientation & SECTSTAT_SWAPXY) {
        int32_t t = globalx;
        globalx = -globaly;
        globaly = -t;
        t = globalx1;
        globalx1 = globaly1;
        globaly1 = t;
        t = globalx2;
        globalx2 = -globaly2;
        globaly2 = -t;
    }
    if (globalorientation & SECTSTAT_XFLIP) {
        globalx1 = -globalx1;
        globalx2 = -globalx2;
        globalx = -globalx;
    }
    if (globalorientation & SECTSTAT_YFLIP) {
        globaly1 = -globaly1;
        globaly2 = -globaly2;
        globaly = -globaly;
    }

    // Height of the plane above the eye along the first wall.
    int32_t daz = lo32(((int64_t)wx * (globalposy - fw->y) + (int64_t)(-wy) * (globalposx - fw->x)) >> 9) +
                  (int32_t)((uint32_t)(planez - globalposz) << 8);
    globalx2 = mulscale(globalx2, daz, 20);
    globalx = mulscale(globalx, daz, 28);
    globaly2 = mulscale(globaly2, -daz, 20);
    globaly = mulscale(globaly, -daz, 28);

    int32_t logx, logy;
    planelogs(tile, logx, logy);
    i = 8 - logx;
    int32_t j = 8 - logy;
    if (globalorientation & SECTSTAT_DOUBLE) {
        i++;
        j++;
    }
    globalx1 = shiftsigned(globalx1, i + 12);
    globalx2 = shiftsigned(globalx2, i);
    globalx = shiftsigned(globalx, i);
    globaly1 = shiftsigned(globaly1, j + 12);
    globaly2 = shiftsigned(globaly2, j);
    globaly = shiftsigned(globaly, j);
    globalx1 = (int32_t)((uint32_t)globalx1 + ((uint32_t)xpan << 24));
    globaly1 = (int32_t)((uint32_t)globaly1 + ((uint32_t)ypan << 24));

    asm1 = -(globalzd >> 13);
    globvis = sectorvis(globalvisibility, sec->visibility);
    globvis = mulscale(globvis, daz, 13);
    globvis = mulscale(globvis, xdimscale, 16);
    setupslopevlin(logx + (logy << 8), (const uint8_t *)globalbufplc, -ylookup[1]);

    // The shade cache: entries up..dn (exclusive) hold the shade tables of consecutive depths,
    // found for row y of the current column at entry y + origin. The origin moves with the
    // columns; when it would carry the rows past either end of the table, the cache starts over
    // at the column in hand.
    int32_t l = globalzd >> 16;
    int32_t shinc = mulscale(globalz, xdimenscale, 16);
    int32_t shstart = shinc > 0 ? 4 : SLOPALOOKUPSIZ - 4 - ydimen;
    int64_t shoffs = 0;
    int32_t up = 0, dn = 0, m1 = 0, m2 = 0;
    auto restart = [&](int32_t y1) {
        shoffs = (int64_t)shstart << 15;
        m1 = mulscale(y1, globalzd, 16) + (globalzx >> 6);
        m1 += globalzd > 0 ? l : -l;
        m2 = m1 + l;
        up = y1 + shstart;
        dn = up + 1;
    };
    restart(dastat == 0 ? umost[dax1] : (umost[dax1] > dplc[dax1] ? umost[dax1] : dplc[dax1]));

    for (int32_t x = dax1; x <= dax2; x++) {
        int32_t y1, y2;
        if (dastat == 0) {
            y1 = umost[x];
            y2 = (uplc[x] < dmost[x] ? uplc[x] : dmost[x]) - 1;
        } else {
            y1 = umost[x] > dplc[x] ? umost[x] : dplc[x];
            y2 = dmost[x] - 1;
        }
        if (y1 <= y2) {
            int64_t org64 = shoffs >> 15;
            if (y1 + org64 < 0 || y2 + org64 >= SLOPALOOKUPSIZ) {
                restart(y1);
                org64 = shoffs >> 15;
            }
            int32_t org = (int32_t)org64;
            while (y1 + org <= up) {
                slopalookup[up--] = slopeshade(shades, m1);
                m1 -= l;
            }
            while (y2 + org >= dn) {
                slopalookup[dn++] = slopeshade(shades, m2);
                m2 += l;
            }
            globalx3 = globalx2 >> 10;
            globaly3 = globaly2 >> 10;
            asm3 = mulscale(y2, globalzd, 16) + (globalzx >> 6);
            slopevlin((uint8_t *)(frameoffset + ylookup[y2] + x), krecip((int32_t)asm3 >> 3), &slopalookup[y2 + org],
                      y2 - y1 + 1, (uint32_t)globalx1, (uint32_t)globaly1);
            if ((x & 15) == 0) faketimerhandler();
        }
        globalx2 += globalx;
        globaly2 += globaly;
        globalzx += globalz;
        shoffs += shinc;
    }
}

// ---------------------------------------------------------------------------------------------
// Parallax sky
// ---------------------------------------------------------------------------------------------

// The sky panel shown at sky column c (lplc units) of a sky based on tile base.
static inline int32_t skypanel(int32_t base, int32_t m, int32_t bits, int32_t c)
{
    int32_t idx = (c >> m) & ((1 << bits) - 1);
    int32_t pic = base + pskyoff[idx];
    return (uint32_t)pic < MAXTILES ? pic : 0;
}

// Draws sky columns a..b between the rows top and bot, split where the panel changes.
static void skyrun(int32_t a, int32_t b, int32_t bits, const int16_t *top, const int16_t *bot)
{
    int32_t base = globalpicnum, m = picsiz[base] & 15;
    int32_t start = a, cur = skypanel(base, m, bits, lplc[a]);
    for (int32_t j = a + 1; j <= b; j++) {
        int32_t p = skypanel(base, m, bits, lplc[j]);
        if (p == cur) continue;
        globalpicnum = cur;
        wallscan(start, j - 1, top, bot, swplc, lplc);
        start = j;
        cur = p;
    }
    globalpicnum = cur;
    wallscan(start, b, top, bot, swplc, lplc);
    globalpicnum = base;
}

void parascan(int32_t, int32_t, int32_t, uint8_t dastat, int32_t bunch)
{
    if (bunch < 0 || bunch >= MAXWALLSB) return;
    int32_t sectnum = thesector[bunchfirst[bunch]];
    const sectorrec *sec = &sector[sectnum];
    // A sky of more than 256 panels would index past the offsets: 8 (256 panels) is the most.
    int32_t bits = pskybits < 0 ? 0 : (pskybits > 8 ? 8 : pskybits);

    int32_t oldhoriz = globalhoriz;
    if (parallaxyscale != 65536)
        globalhoriz = mulscale(globalhoriz - (ydimen >> 1), parallaxyscale, 16) + (ydimen >> 1);
    globvis = sectorvis(globalpisibility, sec->visibility);

    const int16_t *top, *bot;
    int32_t pal;
    if (dastat == 0) {
        pal = sec->ceilingpal;
        globalpicnum = sec->ceilingpicnum;
        globalshade = sec->ceilingshade;
        globalxpanning = sec->ceilingxpanning;
        globalypanning = sec->ceilingypanning;
        globalorientation = sec->ceilingstat;
        top = umost;
        bot = uplc;
    } else {
        pal = sec->floorpal;
        globalpicnum = sec->floorpicnum;
        globalshade = sec->floorshade;
        globalxpanning = sec->floorxpanning;
        globalypanning = sec->floorypanning;
        globalorientation = sec->floorstat;
        top = dplc;
        bot = dmost;
    }
    globalpal = ((uint32_t)pal < MAXPALOOKUPS && palookup[pal]) ? pal : 0;
    if ((uint32_t)globalpicnum >= MAXTILES) globalpicnum = 0;
    if (picanm[globalpicnum] & 0xC0) globalpicnum = animatedtile(globalpicnum);

    int32_t s = picsiz[globalpicnum] >> 4;
    if ((1 << s) != tilesizy[globalpicnum]) s++;
    globalshiftval = 32 - s;
    globalzd = shiftsigned((tilesizy[globalpicnum] >> 1) + parallaxyoffs, globalshiftval) +
               (int32_t)((uint32_t)globalypanning << 24);
    globalyscale = shiftsigned(8, globalshiftval - 19);
    int32_t k = 11 - (picsiz[globalpicnum] & 15) - bits;

    // xdimenrecip is 2^32 / xdimen as an unsigned fraction (a window of 2 columns sets its top bit).
    int32_t n = lo32(((int64_t)(uint32_t)xdimenrecip * viewingrange) >> 16);
    int32_t flatscale = mulscale(xdimscale, viewingrange, 16);

    int32_t x = -1, z;
    for (z = bunchfirst[bunch]; z >= 0; z = p2[z]) {
        const wallrec *wal = &wall[thewall[z]];
        int32_t ns = wal->nextsector;
        bool ends = !validsector(ns) || (wal->cstat & WALLSTAT_ONEWAY) ||
                    ((dastat == 0 ? sector[ns].ceilingstat : sector[ns].floorstat) & SECTSTAT_PARALLAX) == 0;
        if (ends) {
            if (x == -1) x = xb1[z];
            for (int32_t j = xb1[z]; j <= xb2[z]; j++) {
                int32_t ang;
                if (parallaxtype == 0)
                    ang = (mulscale(j - halfxdimen, n, 23) + globalang) & 2047;
                else
                    ang = (radarang2[j] + globalang) & 2047;
                lplc[j] = shiftsigned(ang, -k);
                if (parallaxtype == 2)
                    swplc[j] = mulscale(sintable[(radarang2[j] + 512) & 2047], flatscale, 14);
                else
                    swplc[j] = flatscale;
            }
        } else if (x >= 0) {
            if (x <= xb1[z] - 1) skyrun(x, xb1[z] - 1, bits, top, bot);
            x = -1;
        }
    }
    if (x >= 0) skyrun(x, xb2[bunchlast[bunch]], bits, top, bot);

    globalhoriz = oldhoriz;
}
