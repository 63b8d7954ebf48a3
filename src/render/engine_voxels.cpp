// Voxel sprites: slab-by-slab drawing of KVX models with levels of detail.
#include "renderpriv.h"

#include "a.h"
#include "baselayer.h"
#include "bytereader.h"
#include "cache1d.h"
#include "enginemath.h"
#include "pragmas.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

#define MAXVOXCOLUMNS 264  // entries of the column step tables: levels up to 263 columns a side

int32_t ggxinc[MAXVOXCOLUMNS], ggyinc[MAXVOXCOLUMNS];

// What was found about each level block the last time it was checked. A block only changes by
// being allocated again, which moves the cache's allocation count, so a block is checked again
// only when its address, the count or the arena changed.
struct voxlevelverdict {
    intptr_t addr;
    int32_t count, generation;
    bool sound;
};
static voxlevelverdict voxverdict[MAXVOXELS][MAXVOXMIPS];

// ---------------------------------------------------------------------------------------------
// Level blocks
// ---------------------------------------------------------------------------------------------

// The level's block when it is a cache block owned by its slot whose contents pass the level
// check (offsets and slabs inside the block and the grid, sizes within the step tables); else null.
static const uint8_t *usablelevel(int32_t v, int32_t lev)
{
    const intptr_t addr = voxoff[v][lev];
    if (!addr) return nullptr;
    voxlevelverdict &vd = voxverdict[v][lev];
    if (vd.addr == addr && vd.count == cachecount && vd.generation == cachegeneration())
        return vd.sound ? (const uint8_t *)addr : nullptr;

    int32_t leng = -1;
    for (int32_t i = 0; i < cacnum; i++)
        if (cac[i].hand == &voxoff[v][lev]) {
            leng = cac[i].leng;
            break;
        }
    const uint8_t *b = (const uint8_t *)addr;
    bool sound = leng >= 24 && kvxlevelcheck(b, leng) == 0;
    if (sound) {
        const int32_t xsiz = rdi32(b), ysiz = rdi32(b + 4);
        sound = xsiz >= 1 && ysiz >= 1 && xsiz < MAXVOXCOLUMNS && ysiz < MAXVOXCOLUMNS;
    }
    if (!sound) initprintf("drawvox: voxel %d level %d is damaged or not in the cache, not drawn\n", v, lev);
    vd.addr = addr;
    vd.count = cachecount;
    vd.generation = cachegeneration();
    vd.sound = sound;
    return sound ? b : nullptr;
}

// The level of detail for eye depth e: one level per doubling of 20480 x the smaller repeat
// that e reaches, at most 4; level 0 with novoxmips.
static int32_t detaillevel(int32_t e, int32_t daxscale, int32_t dayscale)
{
    if (novoxmips) return 0;
    int64_t threshold = (int64_t)(daxscale < dayscale ? daxscale : dayscale) * 20480;
    int32_t lev = 0;
    while (lev < MAXVOXMIPS - 1 && e >= threshold) {
        lev++;
        threshold <<= 1;
    }
    return lev;
}

// distrecip at a depth, the index kept inside the table (a very near or very large column's edge
// would fall outside it). The entries are unsigned: (xdimen << 20) / i exceeds 2^31 for wide windows.
static inline uint32_t depthrecip(int64_t ny)
{
    int64_t i = ny >> 14;
    if (i < 1) i = 1;
    if (i > 65535) i = 65535;
    return (uint32_t)distrecip[i];
}

// The screen row of a slab edge j (voxel rows << 15 below the eye's level) at depth reciprocal l:
// globalhoriz + (l * j) >> 32, exact. A height pivot far outside the model puts j near 2^40, where
// the 64-bit product would wrap and the row, cut to 32 bits, could land anywhere; split at 2^32,
// each part fits (l < 2^32).
static inline int64_t slabrow(uint32_t l, int64_t j)
{
    const int64_t hi = j >> 32;
    const uint64_t lo = (uint64_t)j & 0xffffffffu;
    return globalhoriz + (int64_t)l * hi + (int64_t)(((uint64_t)l * lo) >> 32);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void drawvox(int32_t dasprx, int32_t daspry, int32_t dasprz, int32_t dasprang, int32_t daxscale,
             int32_t dayscale, int32_t daindex, int8_t dashade, uint8_t dapal, const int32_t *daumost,
             const int32_t *dadmost)
{
    if ((uint32_t)daindex >= MAXVOXELS || !daumost || !dadmost || xdimen <= 0 || ydimen <= 0) return;

    // View basis, depth shade and level of detail.
    int32_t cosang = cosglobalang, sinang = singlobalang;
    int32_t sprcos = sintable[(dasprang + 512) & 2047], sprsin = sintable[dasprang & 2047];

    int64_t e = (((int64_t)dasprx - globalposx) * cosang + ((int64_t)daspry - globalposy) * sinang) >> 6;
    if (e < 0) e = -e;
    const int32_t depth = e > INT32_MAX ? INT32_MAX : (int32_t)e;
    int32_t shadeindex = dashade + (lo32(((int64_t)depth * globvis) >> 21) >> 8);
    if (shadeindex > numpalookups - 1) shadeindex = numpalookups - 1;
    if (shadeindex < 0) shadeindex = 0;
    const uint8_t *shades = palookup[dapal] ? palookup[dapal] : palookup[0];
    if (!shades) return;

    int32_t lev = detaillevel(depth, daxscale, dayscale);
    const uint8_t *block = usablelevel(daindex, lev);
    if (!block && lev != 0) {
        lev = 0;
        block = usablelevel(daindex, 0);
    }
    if (!block) return;

    const int32_t xsiz = rdi32(block), ysiz = rdi32(block + 4);
    const int32_t xpivot = rdi32(block + 12), ypivot = rdi32(block + 16), zpivot = rdi32(block + 20);
    const uint8_t *xoffs = block + 24;
    const uint8_t *xyoffs = block + 24 + 4 * (xsiz + 1);

    // Scales: one voxel of this level on screen, and their reciprocals for model space.
    const int32_t s = voxscale[daindex];
    int32_t xs, ys;
    if (s == 65536) {
        xs = wrapmul(daxscale, 1 << (lev + 8));
        ys = wrapmul(dayscale, 1 << (lev + 8));
    } else {
        xs = lo32(((int64_t)s * wrapmul(daxscale, 1 << lev)) >> 8);
        ys = lo32(((int64_t)s * wrapmul(dayscale, 1 << lev)) >> 8);
    }
    const int32_t ys0 = ys;
    const int64_t xdimen8 = (int64_t)xdimen << 8;
    xs = lo32((int64_t)lo32(((int64_t)xs * xyaspect) >> 16) * xdimenscale / xdimen8);
    ys = lo32((int64_t)ys * lo32(((int64_t)xdimenscale * viewingrangerecip) >> 16) / xdimen8);
    if (xs == 0 || ys == 0 || ys0 == 0) return;
    const int32_t xsr = lo32((int64_t)(1 << 30) / xs), ysr = lo32((int64_t)(1 << 30) / ys);

    // The eye's column in the model, which the passes walk towards.
    const int32_t ex = lo32(((int64_t)globalposx - dasprx) * xsr >> 16);
    const int32_t ey = lo32(((int64_t)globalposy - daspry) * xsr >> 16);
    const int32_t backx = (lo32(((int64_t)ex * sprcos + (int64_t)ey * sprsin) >> 10) + xpivot) >> 8;
    const int32_t backy = (lo32(((int64_t)ey * sprcos + (int64_t)ex * -sprsin) >> 10) + ypivot) >> 8;
    const int32_t cbackx = backx < 0 ? 0 : (backx > xsiz - 1 ? xsiz - 1 : backx);
    const int32_t cbacky = backy < 0 ? 0 : (backy > ysiz - 1 ? ysiz - 1 : backy);

    // The model's grid in view space: a start and per-column steps, sideways (gx) and in depth (gy).
    sprcos = lo32(((int64_t)xs * sprcos) >> 14);
    sprsin = lo32(((int64_t)xs * sprsin) >> 14);
    const int32_t gx = (dasprx - globalposx) - lo32(((int64_t)xpivot * sprcos + (int64_t)ypivot * -sprsin) >> 18);
    const int32_t gy = (daspry - globalposy) - lo32(((int64_t)ypivot * sprcos + (int64_t)xpivot * sprsin) >> 18);
    cosang = lo32(((int64_t)cosang * ysr) >> 16);
    sinang = lo32(((int64_t)sinang * ysr) >> 16);
    const int32_t gxstart = wrapmul(gy, cosang) - wrapmul(gx, sinang);
    const int32_t gystart = wrapmul(gx, cosang) + wrapmul(gy, sinang);
    const int32_t gxinc = lo32(((int64_t)sprsin * cosang + (int64_t)sprcos * -sinang) >> 10);
    const int32_t gyinc = lo32(((int64_t)sprcos * cosang + (int64_t)sprsin * sinang) >> 10);
    const int32_t steps = xsiz > ysiz ? xsiz : ysiz;
    for (int32_t k = 0; k <= steps; k++) {
        ggxinc[k] = wrapmul(k, gxinc);
        ggyinc[k] = wrapmul(k, gyinc);
    }

    // A model too tall on screen for the fixed-point slab steps is not drawn.
    const int64_t dz = (int64_t)globalposz - dasprz;
    if (((dz < 0 ? -dz : dz) >> 10) >= (ys0 < 0 ? -(int64_t)ys0 : (int64_t)ys0)) return;
    const int64_t syoff = (dz << 21) / ys0 + ((int64_t)zpivot << 7);
    const int64_t yoff = ((int64_t)klabs(gxinc) + klabs(gyinc)) >> 1;

    // The slabs are drawn inside the caller's begindrawing bracket (drawmasks holds the frame for
    // the whole pass): a nested bracket would give the frame up at its end wherever the video layer
    // has no lock to count.
    if (!frameplace) return;
    frameoffset = frameplace + ylookup[windowy1] + windowx1;
    setupdrawslab(ylookup[1], shades + (shadeindex << 8));

    // Eight passes, far to near: the four quadrants around the eye's column, then its row from
    // both ends, then its column from both ends.
    static const struct {
        int8_t xfromend, xstep, yfromend, ystep;  // xstep/ystep 0: the eye's column or row only
    } passes[8] = {{0, 1, 0, 1}, {1, -1, 0, 1}, {0, 1, 1, -1}, {1, -1, 1, -1},
                   {0, 1, 0, 0},  {1, -1, 0, 0}, {0, 0, 0, 1},  {0, 0, 1, -1}};
    int32_t ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;  // a column's left and right edge offsets
    for (int32_t pass = 0; pass < 8; pass++) {
        int32_t xstart, xend, xinc, ystart, yend, yinc;
        const auto &p = passes[pass];
        if (p.xstep == 0) {
            xstart = cbackx, xend = cbackx + 1, xinc = 1;
        } else {
            xstart = p.xfromend ? xsiz - 1 : 0;
            xinc = p.xstep;
            xend = pass < 4 ? cbackx : cbackx + xinc;  // the quadrants stop short of the eye's column
        }
        if (p.ystep == 0) {
            ystart = cbacky, yend = cbacky + 1, yinc = 1;
        } else {
            ystart = p.yfromend ? ysiz - 1 : 0;
            yinc = p.ystep;
            yend = pass < 4 ? cbacky : cbacky + yinc;
        }
        if ((xend - xstart) * xinc <= 0 || (yend - ystart) * yinc <= 0) continue;

        switch (ksgn(ystart - backy) + 3 * ksgn(xstart - backx) + 4) {
        case 0: ex1 = gyinc, ey1 = -gxinc, ex2 = gxinc, ey2 = gyinc; break;
        case 1: ex1 = gxinc + gyinc, ey1 = gyinc - gxinc, ex2 = gxinc, ey2 = gyinc; break;
        case 2: ex1 = gxinc + gyinc, ey1 = gyinc - gxinc, ex2 = 0, ey2 = 0; break;
        case 3: ex1 = gyinc, ey1 = -gxinc, ex2 = gxinc + gyinc, ey2 = gyinc - gxinc; break;
        case 4: break;  // the eye is inside this column: the previous pass's edges stand
        case 5: ex1 = gxinc, ey1 = gyinc, ex2 = 0, ey2 = 0; break;
        case 6: ex1 = 0, ey1 = 0, ex2 = gxinc + gyinc, ey2 = gyinc - gxinc; break;
        case 7: ex1 = 0, ey1 = 0, ex2 = gyinc, ey2 = -gxinc; break;
        case 8: ex1 = gxinc, ey1 = gyinc, ex2 = gyinc, ey2 = -gxinc; break;
        }
        const int32_t oand = (xstart < backx ? 0x02 : 0x01) + (ystart < backy ? 0x08 : 0x04);
        const int32_t oand16 = oand + 16, oand32 = oand + 32;

        int32_t dxy = gxinc, dyy = lo32(((int64_t)gyinc * viewingrangerecip) >> 16);
        if (yinc < 0) dxy = -dxy, dyy = -dyy;
        const int32_t nxoff = lo32(((int64_t)(ex2 - ex1) * viewingrangerecip) >> 16);
        const int32_t nxleft = lo32(((int64_t)ex1 * viewingrangerecip) >> 16);

        for (int32_t x = xstart; x != xend; x += xinc) {
            const uint8_t *column = block + 24 + rdi32(xoffs + 4 * x);
            const uint8_t *xy = xyoffs + 2 * (x * (ysiz + 1));
            int32_t nx = lo32(((int64_t)(int32_t)((uint32_t)gxstart + (uint32_t)ggyinc[ystart] + (uint32_t)ggxinc[x]) *
                               viewingrangerecip) >> 16) + nxleft;
            int32_t ny = (int32_t)((uint32_t)gystart - (uint32_t)ggxinc[ystart] + (uint32_t)ggyinc[x]);
            for (int32_t y = ystart; y != yend; y += yinc, nx = (int32_t)((uint32_t)nx + (uint32_t)dyy),
                         ny = (int32_t)((uint32_t)ny - (uint32_t)dxy)) {
                if (ny <= nytooclose || ny >= nytoofar) continue;
                const uint8_t *slab = column + rdi16(xy + 2 * y), *slabend = column + rdi16(xy + 2 * (y + 1));
                if (slab >= slabend) continue;

                int32_t lx = halfxdimen + lo32(((int64_t)(nx >> 3) * depthrecip((int64_t)ny + ey1)) >> 32);
                if (lx < 0) lx = 0;
                int32_t rx = halfxdimen +
                             lo32(((int64_t)((int32_t)((uint32_t)nx + (uint32_t)nxoff) >> 3) * depthrecip((int64_t)ny + ey2)) >> 32);
                if (rx > xdimen) rx = xdimen;
                if (rx <= lx) continue;
                const uint32_t l1 = depthrecip((int64_t)ny - yoff), l2 = depthrecip((int64_t)ny + yoff);

                // The slab's rows come from the leftmost column's limits, kept inside the window.
                int32_t top = daumost[lx], bot = dadmost[lx];
                if (top < 0) top = 0;
                if (bot > ydimen) bot = ydimen;

                for (; slab < slabend; slab += 3 + slab[1]) {
                    const int32_t zleng = slab[1], faces = slab[2];
                    // A slab without colours has nothing to draw (and its colour would be the
                    // next slab's header).
                    if (zleng == 0) continue;
                    const int64_t j = ((int64_t)slab[0] << 15) - syoff;
                    int64_t z1, z2;
                    if (j < 0) {
                        const int64_t k = j + ((int64_t)zleng << 15);
                        if (k < 0) {
                            if (!(faces & oand32)) continue;
                            z2 = slabrow(l2, k);
                        } else {
                            if (!(faces & oand)) continue;
                            z2 = slabrow(l1, k);
                        }
                        z1 = slabrow(l1, j);
                    } else {
                        if (!(faces & oand16)) continue;
                        z1 = slabrow(l2, j);
                        z2 = slabrow(l1, j + ((int64_t)zleng << 15));
                    }
                    // A slab wholly above or below the column's limits draws nothing; past this,
                    // top - z1 < z2 - z1, so the start position stays inside the slab's colours
                    // and the rows drawn inside the window.
                    if (z2 <= top || z1 >= bot) continue;

                    uint32_t yplc = 0, yinc16 = 0;
                    if (zleng == 1) {
                        if (z1 < top) z1 = top;
                    } else {
                        const int64_t d = z2 - z1;
                        if (d <= 0) continue;
                        if (d >= 1024)
                            yinc16 = (uint32_t)(((int64_t)zleng << 16) / d);
                        else
                            yinc16 = ((uint32_t)zleng * (uint32_t)lowrecip[d]) >> 8;
                        if (z1 < top) {
                            yplc = (uint32_t)(yinc16 * (top - z1));
                            z1 = top;
                        }
                    }
                    if (z2 > bot) z2 = bot;
                    if (z2 - z1 > 0)
                        drawslab(rx - lx, yplc, (int32_t)(z2 - z1), (int32_t)yinc16, slab + 3,
                                 (uint8_t *)(frameoffset + ylookup[z1] + lx));
                }
            }
        }
    }
}
