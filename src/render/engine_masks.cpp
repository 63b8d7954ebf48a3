// Masked walls and sprite order: projecting, sorting and interleaving the frame's see-through things,
// and the masked and translucent column drawers they share with face and wall sprites.
#include "renderpriv.h"

#include <utility>

#include "a.h"
#include "baselayer.h"
#include "pragmas.h"
#include "tessarel.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

spriterec *tspriteptr[MAXSPRITESONSCREEN + 1];
int32_t spritesx[MAXSPRITESONSCREEN];
int32_t spritesy[MAXSPRITESONSCREEN + 1];
int32_t spritesz[MAXSPRITESONSCREEN];

static uint8_t drawnearly[MAXSPRITESONSCREEN];

// ---------------------------------------------------------------------------------------------
// Masked and translucent columns
// ---------------------------------------------------------------------------------------------

// The current picture, ready to draw: its pixels, or null when it has no size or cannot be loaded.
static const uint8_t *maskedpicture(void)
{
    if ((uint32_t)globalpicnum >= MAXTILES) globalpicnum = 0;
    markpicused(globalpicnum);
    if (tilesizx[globalpicnum] <= 0 || tilesizy[globalpicnum] <= 0) return nullptr;
    if (waloff[globalpicnum] == 0) loadtile((int16_t)globalpicnum);
    return (const uint8_t *)waloff[globalpicnum];
}

// Texture column lwal + panning inside the tile, as the offset of its first texel.
static intptr_t columnoffset(int32_t col)
{
    int32_t tsizx = tilesizx[globalpicnum], tsizy = tilesizy[globalpicnum];
    int32_t logx = picsiz[globalpicnum] & 15, logy = picsiz[globalpicnum] >> 4;
    if ((1 << logx) == tsizx) {
        col &= tsizx - 1;
    } else if (col >= tsizx || col < 0) {
        col %= tsizx;
        if (col < 0) col += tsizx;
    }
    return (1 << logy) == tsizy ? ((intptr_t)col << logy) : (intptr_t)col * tsizy;
}

// Whether the rows of the span primitive (the top 32 - shift bits of the position) stay inside a
// column of the current picture; otherwise a column is drawn here with its rows wrapped.
static bool rowsfit(void)
{
    return globalshiftval >= 32 ||
           (globalshiftval > 0 && (1LL << (32 - globalshiftval)) <= tilesizy[globalpicnum]);
}

static void columnwrapped(bool trans, int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc,
                          const uint8_t *col, uint8_t *p)
{
    const uint32_t shift = (uint32_t)globalshiftval, height = (uint32_t)tilesizy[globalpicnum];
    if (trans) tvlinewrap(vinc, pal, cnt, vplc, col, p, shift, height, ylookup[1]);
    else mvlinewrap(vinc, pal, cnt, vplc, col, p, shift, height, ylookup[1]);
}

void maskwallscan(int32_t x1, int32_t x2, const int16_t *uwal, const int16_t *dwal, const int32_t *swal,
                  const int32_t *lwal)
{
    if (x1 < 0) x1 = 0;
    if (x2 >= xdimen) x2 = xdimen - 1;
    if (x1 > x2) return;
    const uint8_t *pixels = maskedpicture();
    if (!pixels) return;
    if (uwal[x1] > ydimen && uwal[x2] > ydimen) return;
    if (dwal[x1] < 0 && dwal[x2] < 0) return;
    const uint8_t *shades = palookupof(globalpal);
    if (!shades) return;

    bool fit = rowsfit();
    setupmvlineasm(globalshiftval);
    for (int32_t x = x1; x <= x2; x++) {
        int32_t wu = startumost[x + windowx1] - windowy1, wd = startdmost[x + windowx1] - windowy1;
        int32_t y1 = uwal[x] > wu ? uwal[x] : wu;
        int32_t y2 = dwal[x] < wd ? dwal[x] : wd;
        if (y1 >= y2) continue;

        const uint8_t *pal = shades + (getpalookup(swal[x], globalshade) << 8);
        const uint8_t *buf = pixels + columnoffset(lwal[x] + globalxpanning);
        int32_t vinc = wrapmul(swal[x], globalyscale);
        uint32_t vplc = (uint32_t)globalzd + (uint32_t)wrapmul(vinc, y1 - globalhoriz + 1);
        uint8_t *p = (uint8_t *)(frameoffset + ylookup[y1] + x);
        if (fit) mvlineasm1(vinc, pal, y2 - y1 - 1, vplc, buf, p);
        else columnwrapped(false, vinc, pal, y2 - y1 - 1, vplc, buf, p);
    }
    faketimerhandler();
}

void transmaskwallscan(int32_t x1, int32_t x2)
{
    const uint8_t *pixels = maskedpicture();
    if (!pixels) return;
    const uint8_t *shades = palookupof(globalpal);
    if (!shades) return;

    bool fit = rowsfit();
    setuptvlineasm(globalshiftval);
    if (x1 < 0) x1 = 0;
    while (x1 <= x2 && x1 < xdimen && startumost[x1 + windowx1] > startdmost[x1 + windowx1]) x1++;
    for (int32_t x = x1; x <= x2 && x < xdimen; x++) {
        int16_t y1 = (int16_t)(uwall[x] > startumost[x + windowx1] - windowy1 ? uwall[x] : startumost[x + windowx1] - windowy1);
        int16_t y2 = (int16_t)((dwall[x] < startdmost[x + windowx1] - windowy1 ? dwall[x] : startdmost[x + windowx1] - windowy1) - 1);
        if (y1 > y2) continue;

        const uint8_t *pal = shades + (getpalookup(swall[x], globalshade) << 8);
        const uint8_t *buf = pixels + columnoffset(lwall[x] + globalxpanning);
        int32_t vinc = wrapmul(swall[x], globalyscale);
        uint32_t vplc = (uint32_t)globalzd + (uint32_t)wrapmul(vinc, y1 - globalhoriz + 1);
        uint8_t *p = (uint8_t *)(frameoffset + ylookup[y1] + x);
        if (fit) tvlineasm1(vinc, pal, y2 - y1, vplc, buf, p);
        else columnwrapped(true, vinc, pal, y2 - y1, vplc, buf, p);
    }
    faketimerhandler();
}

// ---------------------------------------------------------------------------------------------
// Masked walls
// ---------------------------------------------------------------------------------------------

void drawmaskwall(int16_t damaskwallcnt)
{
    if (rendmode != 0) {
        tessarel_drawmaskwall(damaskwallcnt);
        return;
    }
    if (damaskwallcnt < 0 || damaskwallcnt >= MAXWALLSB) return;
    int32_t z = maskwall[damaskwallcnt];
    if (z < 0 || z >= MAXWALLSB) return;
    int32_t wallnum = thewall[z], sectnum = thesector[z];
    if (wallnum < 0 || wallnum >= numwalls || !validsector(sectnum)) return;
    const wallrec *wal = &wall[wallnum];
    int32_t nextsectnum = wal->nextsector;
    if (!validsector(nextsectnum)) return;
    const sectorrec *sec = &sector[sectnum], *nsec = &sector[nextsectnum];

    // The opening between the two sectors: the lower ceiling and the higher floor.
    int32_t z1 = sec->ceilingz > nsec->ceilingz ? sec->ceilingz : nsec->ceilingz;
    int32_t z2 = sec->floorz < nsec->floorz ? sec->floorz : nsec->floorz;
    int32_t x1 = xb1[z], x2 = xb2[z];

    wallmost(uwall, z, sectnum, 0);
    wallmost(uplc, z, nextsectnum, 0);
    for (int32_t x = x1; x <= x2; x++)
        if (uplc[x] > uwall[x]) uwall[x] = uplc[x];
    wallmost(dwall, z, sectnum, 1);
    wallmost(dplc, z, nextsectnum, 1);
    for (int32_t x = x1; x <= x2; x++)
        if (dplc[x] < dwall[x]) dwall[x] = dplc[x];
    prepwall(z, wal);

    globalorientation = wal->cstat;
    int32_t tile = (uint32_t)wal->overpicnum < MAXTILES ? wal->overpicnum : 0;
    if (picanm[tile] & 192) tile = animatedtile(tile);
    globalpicnum = tile;
    globalxpanning = wal->xpanning;
    globalypanning = wal->ypanning;
    globalshade = wal->shade;
    globalpal = palookup[wal->pal] ? wal->pal : 0;
    globvis = globalvisibility;
    if (sec->visibility != 0) globvis = mulscale4(globvis, (uint8_t)(sec->visibility + 16));
    int32_t s = picsiz[tile] >> 4;
    if ((1 << s) != tilesizy[tile]) s++;
    globalshiftval = 32 - s;
    // Tiles taller than 8192 would need a negative shift; they step down instead.
    int32_t sh = globalshiftval - 19;
    globalyscale = sh >= 0 ? (int32_t)((uint32_t)wal->yrepeat << sh) : (wal->yrepeat >> -sh);
    int32_t refz = (globalorientation & WALLSTAT_ALIGNBOTTOM) ? z2 : z1;
    globalzd = (int32_t)((uint32_t)wrapmul(globalposz - refz, globalyscale) << 8) + (int32_t)((uint32_t)globalypanning << 24);
    if (globalorientation & WALLSTAT_YFLIP) {
        globalyscale = -globalyscale;
        globalzd = -globalzd;
    }

    int16_t recs[MAXSMOSTWALLS];
    const int32_t nrecs = cliprecordsover(x1, x2, recs);
    for (int32_t i = 0; i < nrecs; i++) {
        const int32_t j = recs[i];
        int32_t k = smostwall[j];
        if (xb1[k] > x2 || xb2[k] < x1) continue;
        if (wallfront(k, z) != 0) continue;
        int32_t lx = xb1[k] > x1 ? xb1[k] : x1;
        int32_t rx = xb2[k] < x2 ? xb2[k] : x2;
        switch (smostwalltype[j]) {
            case 0:
                if (lx <= x1 && rx >= x2) return;
                for (int32_t x = lx; x <= rx; x++) dwall[x] = 0;
                break;
            case 1:
                for (int32_t x = lx; x <= rx; x++)
                    if (smost[smoststart[j] + x - xb1[k]] > uwall[x]) uwall[x] = smost[smoststart[j] + x - xb1[k]];
                break;
            case 2:
                for (int32_t x = lx; x <= rx; x++)
                    if (smost[smoststart[j] + x - xb1[k]] < dwall[x]) dwall[x] = smost[smoststart[j] + x - xb1[k]];
                break;
        }
    }

    if (searchit >= 1 && searchx >= x1 && searchx <= x2 && searchy >= uwall[searchx] && searchy <= dwall[searchx]) {
        searchsector = (int16_t)sectnum;
        searchwall = (int16_t)wallnum;
        searchstat = 4;
        searchit = 1;
    }

    // Without a translucency table a translucent wall is drawn masked.
    if ((globalorientation & WALLSTAT_TRANS) == 0 || !transluc) {
        maskwallscan(x1, x2, uwall, dwall, swall, lwall);
    } else {
        if (globalorientation & WALLSTAT_TRANSREV) settransreverse();
        else settransnormal();
        transmaskwallscan(x1, x2);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame's sprites and masked walls
// ---------------------------------------------------------------------------------------------

static inline void swapentries(int32_t a, int32_t b)
{
    std::swap(tspriteptr[a], tspriteptr[b]);
    std::swap(spritesx[a], spritesx[b]);
    std::swap(spritesy[a], spritesy[b]);
}

// Moves entry from into slot to (address, column and depth).
static inline void moveentry(int32_t to, int32_t from)
{
    tspriteptr[to] = tspriteptr[from];
    spritesx[to] = spritesx[from];
    spritesy[to] = spritesy[from];
}

static inline int64_t eyedistz(int32_t z) { return z >= globalposz ? (int64_t)z - globalposz : (int64_t)globalposz - z; }

// Depth-ties: nearer the eye's height first, then the smaller status number first (so the
// larger one, later in the list, is drawn first).
static void breakties(int32_t first, int32_t end)
{
    for (int32_t k = first; k < end; k++) {
        const spriterec *t = tspriteptr[k];
        int32_t z = t->z;
        if ((t->cstat & SPRSTAT_KINDMASK) != SPRSTAT_FLOOR) {
            int32_t tile = (uint32_t)t->picnum < MAXTILES ? t->picnum : 0;
            int32_t yoff = (int8_t)((picanm[tile] >> 16) & 255) + t->yoffset;
            z -= wrapmul(yoff, t->yrepeat) << 2;
            int32_t h = wrapmul(wrapmul(tilesizy[tile], t->yrepeat), 4) >> 1;
            if ((t->cstat & SPRSTAT_CENTRED) == 0) z -= h;
            if (eyedistz(z) < h) z = globalposz;
        }
        spritesz[k] = z;
    }
    for (int32_t k = first + 1; k < end; k++)
        for (int32_t l = first; l < k; l++)
            if (eyedistz(spritesz[k]) < eyedistz(spritesz[l])) {
                swapentries(l, k);
                std::swap(spritesz[l], spritesz[k]);
            }
    for (int32_t k = first + 1; k < end; k++)
        for (int32_t l = first; l < k; l++)
            if (tspriteptr[k]->statnum < tspriteptr[l]->statnum) swapentries(l, k);
}

// Whether sprite entry i lies within scan wall w's columns for the interleave.
static inline bool withincolumns(int32_t i, int32_t w)
{
    if (spritesx[i] == SPRITESX_NEAR) return true;
    int32_t c = spritesx[i] >> 8;
    return c >= xb1[w] && c <= xb2[w];
}

static bool behind(int32_t i, int32_t w)
{
    return spritewallfront(tspriteptr[i], thewall[w]) == 0;
}

void drawmasks(void)
{
    if (spritesortcnt < 0) spritesortcnt = 0;
    if (spritesortcnt > MAXSPRITESONSCREEN) spritesortcnt = MAXSPRITESONSCREEN;
    if (maskwallcnt < 0) maskwallcnt = 0;
    if (maskwallcnt > MAXWALLSB) maskwallcnt = MAXWALLSB;

    for (int32_t i = spritesortcnt - 1; i >= 0; i--) tspriteptr[i] = &tsprite[i];

    // Projection: the centre's depth and screen column; sprites that cannot be placed leave.
    for (int32_t i = spritesortcnt - 1; i >= 0; i--) {
        int32_t xs = tspriteptr[i]->x - globalposx, ys = tspriteptr[i]->y - globalposy;
        int32_t yp = dmulscale6(xs, cosviewingrangeglobalang, ys, sinviewingrangeglobalang);
        bool keep;
        if (yp > (4 << 8)) {
            int32_t xp = dmulscale6(ys, cosglobalang, -xs, singlobalang);
            int64_t sum = (int64_t)xp + yp;
            keep = ((((sum < 0 ? -sum : sum) * xdimen) >> 24) < yp);
            if (keep) spritesx[i] = (int32_t)(sum * ((int64_t)xdimen << 7) / yp);
        } else {
            // Too near for a column: wall, floor and voxel sprites stay and count as covering every
            // column; face sprites leave.
            keep = (tspriteptr[i]->cstat & SPRSTAT_KINDMASK) != SPRSTAT_FACE;
            spritesx[i] = SPRITESX_NEAR;
        }
        if (!keep) {
            spritesortcnt--;
            moveentry(i, spritesortcnt);
            continue;
        }
        spritesy[i] = yp;
    }

    // Far to near by depth (the list is drawn from its end).
    int32_t gap = 1;
    while (gap < spritesortcnt) gap = (gap << 1) + 1;
    while ((gap >>= 1) > 0)
        for (int32_t i = 0; i < spritesortcnt - gap; i++)
            for (int32_t l = i; l >= 0 && spritesy[l + gap] < spritesy[l]; l -= gap) swapentries(l, l + gap);

    if (spritesortcnt > 0) spritesy[spritesortcnt] = spritesy[spritesortcnt - 1] ^ 1;
    for (int32_t i = 0; i < spritesortcnt;) {
        int32_t j = i + 1;
        while (spritesy[j] == spritesy[i]) j++;
        if (j - i > 1) breakties(i, j);
        i = j;
    }

    begindrawing();
    if (rendmode == 0 && frameplace == 0) {
        // No 8-bit frame to draw into.
        enddrawing();
        spritesortcnt = 0;
        maskwallcnt = 0;
        return;
    }

    if (rendmode == 3) {
        // Opaque things first, in any depth order: only the see-through ones need sorting.
        for (int32_t i = spritesortcnt - 1; i >= 0; i--) {
            const spriterec *t = tspriteptr[i];
            if ((t->cstat & SPRSTAT_TRANS) || tessarel_texmayhavealpha(t->picnum, t->pal)) continue;
            drawsprite(i);
            for (int32_t k = i + 1; k < spritesortcnt; k++) moveentry(k - 1, k);
            spritesortcnt--;
        }
        for (int32_t i = maskwallcnt - 1; i >= 0; i--) {
            const wallrec *wal = &wall[thewall[maskwall[i]]];
            if ((wal->cstat & WALLSTAT_TRANS) || tessarel_texmayhavealpha(wal->overpicnum, wal->pal)) continue;
            drawmaskwall((int16_t)i);
            for (int32_t k = i + 1; k < maskwallcnt; k++) maskwall[k - 1] = maskwall[k];
            maskwallcnt--;
        }
    }

    while (spritesortcnt > 0 && maskwallcnt > 0) {
        int32_t w = maskwall[maskwallcnt - 1];
        if (behind(spritesortcnt - 1, w)) {
            drawsprite(spritesortcnt - 1);
            spritesortcnt--;
            continue;
        }
        // The wall is nearer than the farthest sprite: first the sprites behind it on its columns.
        for (int32_t i = 0; i < spritesortcnt; i++) drawnearly[i] = 0;
        for (int32_t i = spritesortcnt - 2; i >= 0; i--) {
            if (withincolumns(i, w) && behind(i, w)) {
                drawsprite(i);
                tspriteptr[i]->owner = -1;
                drawnearly[i] = 1;
            }
        }
        int32_t k = 0;
        for (int32_t i = 0; i < spritesortcnt; i++) {
            if (drawnearly[i]) continue;
            if (k != i) moveentry(k, i);
            k++;
        }
        spritesortcnt = k;
        maskwallcnt--;
        drawmaskwall(maskwallcnt);
    }

    while (spritesortcnt > 0) {
        spritesortcnt--;
        drawsprite(spritesortcnt);
    }
    while (maskwallcnt > 0) {
        maskwallcnt--;
        drawmaskwall(maskwallcnt);
    }
    enddrawing();
}
