// Drawing new sectors point by point in the 2D editor (islands, holes, attached sectors), splitting a sector and
// joining its loops along a drawn line, arcs, joining two sectors, and a sector from the empty area behind a line.
//
// While a loop is drawn its points live beyond the map's walls: walls numwalls .. pendingwallend - 1 are the
// placed points (each running to the next through point2) and wall pendingwallend is the loose end that follows
// the pointer. Nothing else in the editor sees them until the loop becomes part of the map.
#include "drawsector.h"

#include "baselayer.h"
#include "build.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "geometry.h"
#include "keys2d.h"
#include "sectorgeom.h"

#include <cstring>
#include <cstdio>
#include <vector>

static const char noroomwalls[] = "No room for more walls: the map holds 16384.";
static const char noroomsectors[] = "No room for more sectors: the map holds 4096.";

static bool samepoint(int32_t w, int32_t x, int32_t y) { return wall[w].x == x && wall[w].y == y; }

static bool drawing(void) { return pendingwallend >= numwalls; }

int32_t wallroom(void)
{
    const int32_t used = drawing() ? pendingwallend + 1 : numwalls;
    return MAXWALLS - used;
}

// The highest wall below the map's last that starts at (x, y), or -1.
static int16_t highestwallat(int32_t x, int32_t y)
{
    for (int32_t i = numwalls - 1; i >= 0; i--)
        if (samepoint(i, x, y)) return (int16_t)i;
    return -1;
}

// The first wall of sector s, in index order, that starts at (x, y), or -1.
static int16_t sectorwallat(int16_t s, int32_t x, int32_t y)
{
    if (s < 0 || s >= numsectors) return -1;
    for (int32_t i = sector[s].wallptr; i < sector[s].wallptr + sector[s].wallnum; i++)
        if (samepoint(i, x, y)) return (int16_t)i;
    return -1;
}

static void placepoint(int32_t w, int32_t x, int32_t y)
{
    wall[w] = wallrec{};
    wall[w].extra = -1;
    wall[w].nextwall = wall[w].nextsector = -1;
    wall[w].x = x;
    wall[w].y = y;
    wall[w].point2 = (int16_t)(w + 1);
}

// The look of wall `from` on wall w, which then fits its repeats to its length.
static void takelook(int32_t w, int32_t from)
{
    wall[w].cstat = wall[from].cstat;
    wall[w].shade = wall[from].shade;
    wall[w].yrepeat = wall[from].yrepeat;
    wall[w].picnum = wall[from].picnum;
    wall[w].overpicnum = wall[from].overpicnum;
    fixrepeats((int16_t)w);
}

// ---------------------------------------------------------------------------------------------------------------
// Keeping the loop being drawn across edits of the map's walls

static wallrec heldloop[MAXWALLS];
static int32_t heldcount = -1;

void holdpendingloop(void)
{
    heldcount = -1;
    if (!drawing() || pendingwallend >= MAXWALLS) return;
    heldcount = pendingwallend - numwalls + 1;
    std::memcpy(heldloop, &wall[numwalls], sizeof(wallrec) * (size_t)heldcount);
}

void restorependingloop(void)
{
    if (heldcount < 0) return;
    const int32_t n = numwalls;
    if (n + heldcount > MAXWALLS) { // callers leave room; a loop that no longer fits is dropped
        pendingwallend = -1;
        heldcount = -1;
        return;
    }
    for (int32_t i = 0; i < heldcount; i++) {
        wall[n + i] = heldloop[i];
        wall[n + i].point2 = (int16_t)(n + i + 1);
    }
    pendingwallend = (int16_t)(n + heldcount - 1);
    heldcount = -1;
    // The walls the loop refers to may have new numbers: found again by their points.
    pendinganchorwall = -1;
    for (int32_t i = n; i < pendingwallend; i++) {
        const int16_t a = highestwallat(wall[i].x, wall[i].y);
        if (a >= 0) pendinganchorwall = a;
    }
    if (pendingsplit > 0) {
        pendingsplitstartwall = sectorwallat(pendingsplitsector, pendingfirstx, pendingfirsty);
        if (pendingsplitstartwall < 0) pendingsplit = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Closing a loop

// The tiles a sector drawn on its own gets: those of the map's newest sector (the last ones the mapper used),
// or in an empty map the first tile after 0 that has pixels; tile 0 is the marker of a missing texture.
static void islandtiles(int16_t *walltile, int16_t *floortile, int16_t *ceilingtile)
{
    if (numsectors > 0) {
        const sectorrec &last = sector[numsectors - 1];
        *floortile = last.floorpicnum;
        *ceilingtile = last.ceilingpicnum;
        *walltile = (last.wallptr >= 0 && last.wallptr < MAXWALLS) ? wall[last.wallptr].picnum : last.floorpicnum;
        return;
    }
    int16_t t = 0;
    for (int32_t i = 1; i < MAXTILES; i++)
        if (tilesizx[i] > 0 && tilesizy[i] > 0) {
            t = (int16_t)i;
            break;
        }
    *walltile = *floortile = *ceilingtile = t;
}

// The loop N .. E - 1 as a new sector of its own, with the plain look and the last tiles used.
static void closeisland(int32_t n, int32_t e)
{
    int16_t walltile, floortile, ceilingtile;
    islandtiles(&walltile, &floortile, &ceilingtile);
    if (clockdir((int16_t)n) == 1) flipwalls((int16_t)n, (int16_t)e);
    sectorrec &sec = sector[numsectors];
    sec = sectorrec{};
    sec.extra = -1;
    sec.wallptr = (int16_t)n;
    sec.wallnum = (int16_t)(e - n);
    sec.ceilingz = -8192;
    sec.floorz = 8192;
    sec.floorpicnum = floortile;
    sec.ceilingpicnum = ceilingtile;
    for (int32_t i = n; i < e; i++) {
        wall[i].cstat = 0;
        wall[i].shade = 0;
        wall[i].yrepeat = 8;
        fixrepeats((int16_t)i);
        wall[i].picnum = walltile;
        wall[i].overpicnum = 0;
        wall[i].nextwall = wall[i].nextsector = -1;
    }
    numsectors++;
}

// The loop N .. E - 1 as a hole stored first among the walls of sector k.
static void closehole(int32_t n, int32_t e, int16_t k)
{
    if (clockdir((int16_t)n) == 0) flipwalls((int16_t)n, (int16_t)e);
    const int32_t j = e - n, s = sector[k].wallptr;
    sector[k].wallnum = (int16_t)(sector[k].wallnum + j);
    for (int32_t t = k + 1; t < numsectors; t++) sector[t].wallptr = (int16_t)(sector[t].wallptr + j);
    for (int32_t i = 0; i < n; i++) {
        if (wall[i].nextwall >= s) wall[i].nextwall = (int16_t)(wall[i].nextwall + j);
        if (wall[i].point2 >= s) wall[i].point2 = (int16_t)(wall[i].point2 + j);
    }
    for (int32_t i = e - 1; i >= s; i--) wall[i + j] = wall[i];
    for (int32_t i = 0; i < j; i++) {
        wall[s + i] = wall[e + i];
        wall[s + i].point2 = (int16_t)(wall[s + i].point2 + s - n);
        takelook(s + i, s + j);
        wall[s + i].nextwall = wall[s + i].nextsector = -1;
    }
}

// The loop N .. E - 1 as a new sector attached to the sector of the anchor wall, linked where walls coincide.
static void closeattached(int32_t n, int32_t e)
{
    if (clockdir((int16_t)n) == 1) flipwalls((int16_t)n, (int16_t)e);
    const int16_t ns = numsectors, a = pendinganchorwall;
    const int16_t as = wallsector(a);
    sectorrec &sec = sector[ns];
    sec = sectorrec{};
    sec.extra = -1;
    sec.wallptr = (int16_t)n;
    sec.wallnum = (int16_t)(e - n);
    if (as >= 0) {
        const sectorrec &from = sector[as];
        sec.ceilingstat = from.ceilingstat;
        sec.floorstat = from.floorstat;
        sec.ceilingxpanning = from.ceilingxpanning;
        sec.floorxpanning = from.floorxpanning;
        sec.ceilingshade = from.ceilingshade;
        sec.floorshade = from.floorshade;
        sec.ceilingz = from.ceilingz;
        sec.floorz = from.floorz;
        sec.ceilingpicnum = from.ceilingpicnum;
        sec.floorpicnum = from.floorpicnum;
        sec.ceilingheinum = from.ceilingheinum;
        sec.floorheinum = from.floorheinum;
    }
    for (int32_t i = n; i < e; i++) {
        takelook(i, a);
        checksectorpointer((int16_t)i, ns);
    }
    numsectors++;
}

static void closeloop(void)
{
    const int32_t n = numwalls, e = pendingwallend;
    wall[e - 1].point2 = (int16_t)n;
    if (pendinganchorwall < 0) {
        int16_t k = -1;
        for (int32_t s = 0; s < numsectors; s++)
            if (inside(pendingfirstx, pendingfirsty, (int16_t)s) == 1) k = (int16_t)s;
        if (k < 0) {
            if (numsectors >= MAXSECTORS) {
                wall[e - 1].point2 = (int16_t)e;
                printmessage16(noroomsectors);
                return;
            }
            closeisland(n, e);
            printmessage16("Sector made.");
        } else {
            // The hole's walls are laid out beyond the loop once before they move into place.
            if (e + (e - n) > MAXWALLS) {
                wall[e - 1].point2 = (int16_t)e;
                printmessage16(noroomwalls);
                return;
            }
            closehole(n, e, k);
            char msg[64];
            std::snprintf(msg, sizeof(msg), "Hole made in sector %d.", k);
            printmessage16(msg);
        }
    } else {
        if (numsectors >= MAXSECTORS) {
            wall[e - 1].point2 = (int16_t)e;
            printmessage16(noroomsectors);
            return;
        }
        closeattached(n, e);
        printmessage16("Sector made, joined to its neighbours.");
    }
    asksave = 1;
    numwalls = (int16_t)e;
    pendingwallend = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Splitting a sector and joining its loops along the drawn line

// Copies wall `from` to wall *d with point2 *d + 1.
static void copyon(int32_t *d, int32_t from)
{
    wall[*d] = wall[from];
    wall[*d].point2 = (int16_t)(*d + 1);
    (*d)++;
}

// Copies the whole loop that wall j belongs to, from j around, closing it on its own first copy.
static void copyloop(int32_t *d, int32_t j)
{
    const int32_t start = *d;
    int32_t m = j;
    do {
        copyon(d, m);
        m = wall[m].point2;
    } while (m != j && *d < MAXWALLS);
    wall[*d - 1].point2 = (int16_t)start;
}

// Walls N .. M - 1 of the drawn line take the look of the sector's first wall, unlinked.
static void lineattributes(int32_t n, int32_t m, int32_t f)
{
    for (int32_t i = n; i < m; i++) {
        wall[i].point2 = (int16_t)(i + 1);
        takelook(i, f);
        wall[i].nextwall = wall[i].nextsector = -1;
    }
}

// The other loops of the sector that lie on the side of the new loop at `loop`.
static void copyinnerloops(int32_t *d, int16_t s, int32_t a, int32_t loop)
{
    const int32_t f = sector[s].wallptr, l = f + sector[s].wallnum - 1;
    const int32_t l0 = loopnumofsector(s, (int16_t)a);
    int32_t cur = l0;
    for (int32_t j = f; j <= l; j++) {
        const int32_t ln = loopnumofsector(s, (int16_t)j);
        if (ln == cur || ln == l0) continue;
        cur = ln;
        if (loopinside(wall[j].x, wall[j].y, (int16_t)loop) == 1) copyloop(d, j);
    }
}

// Re-links the last c walls with their neighbours, each with its own sector (or the given one).
static void relinklast(int32_t c, int16_t sect)
{
    for (int32_t i = numwalls - c; i < numwalls; i++) {
        if (wall[i].nextwall >= 0) checksectorpointer(wall[i].nextwall, wall[i].nextsector);
        checksectorpointer((int16_t)i, sect >= 0 ? sect : wallsector((int16_t)i));
    }
}

static std::vector<int16_t> spritesof(int16_t s)
{
    std::vector<int16_t> list;
    for (int32_t i = headspritesect[s]; i >= 0 && list.size() < MAXSPRITES; i = nextspritesect[i])
        list.push_back((int16_t)i);
    return list;
}

// The sector is removed after its walls were copied into the new sectors.
static void removesplitsector(int16_t s)
{
    const int32_t f = sector[s].wallptr, l = f + sector[s].wallnum - 1;
    for (int32_t j = f; j <= l; j++) wall[j].nextwall = wall[j].nextsector = -1;
    deletesector(s);
}

static void splitsector(int16_t k)
{
    const int16_t s = pendingsplitsector;
    const int32_t n = numwalls, a = pendingsplitstartwall, m = pendingwallend - 1;
    const int32_t f = sector[s].wallptr;
    // Both halves take the drawn line once and each wall of the sector at most once.
    if (numsectors + 2 > MAXSECTORS) {
        printmessage16(noroomsectors);
        return;
    }
    if (n + 2 * (m - n) + 2 * sector[s].wallnum + 1 > MAXWALLS) {
        printmessage16(noroomwalls);
        return;
    }
    lineattributes(n, m, f);
    int32_t d = m;
    for (int32_t i = k; i != a && d < MAXWALLS; i = wall[i].point2) copyon(&d, i);
    wall[d - 1].point2 = (int16_t)n;
    copyinnerloops(&d, s, a, n);
    const int32_t b = d;
    for (int32_t i = m; i > n; i--) {
        copyon(&d, i);
        wall[d - 1].nextwall = wall[d - 1].nextsector = -1;
    }
    for (int32_t i = a; i != k && d < MAXWALLS; i = wall[i].point2) copyon(&d, i);
    wall[d - 1].point2 = (int16_t)b;
    copyinnerloops(&d, s, a, b);

    const int16_t s1 = numsectors, s2 = (int16_t)(numsectors + 1);
    for (int32_t j = n; j < d; j++) {
        const int16_t nw = wall[j].nextwall;
        if (nw < 0) continue;
        wall[nw].nextwall = (int16_t)j;
        wall[nw].nextsector = j < b ? s1 : s2;
    }
    for (int32_t j = n; j < m; j++) {
        const int32_t o = b + (m - 1 - j);
        wall[j].nextwall = (int16_t)o;
        wall[j].nextsector = s2;
        wall[o].nextwall = (int16_t)j;
        wall[o].nextsector = s1;
    }
    sector[s1] = sector[s];
    sector[s1].wallptr = (int16_t)n;
    sector[s1].wallnum = (int16_t)(b - n);
    sector[s2] = sector[s];
    sector[s2].wallptr = (int16_t)b;
    sector[s2].wallnum = (int16_t)(d - b);
    for (int16_t i : spritesof(s)) changespritesect(i, loopinside(sprite[i].x, sprite[i].y, (int16_t)n) == 1 ? s1 : s2);

    numsectors = (int16_t)(numsectors + 2);
    const int32_t c = d - n;
    numwalls = (int16_t)d;
    removesplitsector(s);
    relinklast(c, -1);
    for (int32_t t = numsectors - 2; t < numsectors; t++)
        for (int16_t i : spritesof((int16_t)t)) setsprite(i, sprite[i].x, sprite[i].y, sprite[i].z);
    printmessage16("Sector split.");
    asksave = 1;
    pendingwallend = -1;
}

static void joinloops(int16_t k)
{
    const int16_t s = pendingsplitsector;
    const int32_t n = numwalls, a = pendingsplitstartwall, m = pendingwallend - 1;
    const int32_t f = sector[s].wallptr, l = f + sector[s].wallnum - 1;
    if (numsectors + 1 > MAXSECTORS) {
        printmessage16(noroomsectors);
        return;
    }
    if (n + 2 * (m - n) + sector[s].wallnum + 1 > MAXWALLS) {
        printmessage16(noroomwalls);
        return;
    }
    lineattributes(n, m, f);
    int32_t d = m;
    copyloop(&d, k);
    wall[d - 1].point2 = (int16_t)d; // the loop of k runs on into the line drawn back
    for (int32_t i = m; i > n; i--) {
        copyon(&d, i);
        wall[d - 1].nextwall = wall[d - 1].nextsector = -1;
    }
    copyloop(&d, a);
    wall[d - 1].point2 = (int16_t)n;
    const int32_t la = loopnumofsector(s, (int16_t)a), lk = loopnumofsector(s, k);
    int32_t cur = -1;
    for (int32_t j = f; j <= l; j++) {
        const int32_t ln = loopnumofsector(s, (int16_t)j);
        if (ln == cur || ln == la || ln == lk) continue;
        cur = ln;
        copyloop(&d, j);
    }

    const int16_t ns = numsectors;
    for (int32_t j = n; j < d; j++) {
        const int16_t nw = wall[j].nextwall;
        if (nw < 0) continue;
        wall[nw].nextwall = (int16_t)j;
        wall[nw].nextsector = ns;
    }
    sector[ns] = sector[s];
    sector[ns].wallptr = (int16_t)n;
    sector[ns].wallnum = (int16_t)(d - n);
    for (int16_t i : spritesof(s)) changespritesect(i, ns);
    numsectors++;
    const int32_t c = d - n;
    numwalls = (int16_t)d;
    removesplitsector(s);
    // The two walls of the drawn line face each other inside one sector: they stay one-sided.
    relinklast(c, (int16_t)(numsectors - 1));
    printmessage16("Loops joined.");
    asksave = 1;
    pendingwallend = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Space and Backspace

void drawspace(void)
{
    keystatus[0x39] = 0;
    int32_t x = cursormapx, y = cursormapy;
    adjustmark(&x, &y, pendingwallend);
    if (checkautoinsert(x, y, numwalls) == 1) {
        printmessage16("You must insert a point there first.");
        return;
    }
    const int32_t n = numwalls;
    if (!drawing()) {
        // The first point and the loose end after it.
        if (n >= MAXWALLS - 1) {
            printmessage16(noroomwalls);
            return;
        }
        placepoint(n, x, y);
        pendingfirstx = x;
        pendingfirsty = y;
        pendinganchorwall = highestwallat(x, y);
        pendingsplit = 0;
        pendingwallend = (int16_t)(n + 1);
        printmessage16("Sector drawing started.");
        return;
    }

    if (x != pendingfirstx || y != pendingfirsty) {
        bool placed = false;
        for (int32_t i = n; i < pendingwallend; i++)
            if (samepoint(i, x, y)) placed = true;
        if (!placed) {
            if (pendingwallend == n + 1) {
                const int32_t mx = (pendingfirstx + x) >> 1, my = (pendingfirsty + y) >> 1;
                for (int32_t s = 0; s < numsectors; s++) {
                    if (inside(mx, my, (int16_t)s) != 1) continue;
                    const int16_t k = sectorwallat((int16_t)s, pendingfirstx, pendingfirsty);
                    if (k < 0) continue;
                    if (samepoint(wall[k].point2, x, y) || samepoint(lastwall(k), x, y)) continue;
                    pendingsplit = 1;
                    pendingsplitsector = (int16_t)s;
                    pendingsplitstartwall = k;
                    break;
                }
            }
            const int32_t last = pendingwallend - 1;
            bool redline = false;
            for (int32_t i = 0; i < n && !redline; i++) {
                if (wall[i].nextwall < 0) continue;
                const int32_t p2 = wall[i].point2;
                if ((samepoint(i, x, y) && samepoint(p2, wall[last].x, wall[last].y)) ||
                    (samepoint(i, wall[last].x, wall[last].y) && samepoint(p2, x, y)))
                    redline = true;
            }
            if (redline) {
                printmessage16("You can't draw new lines over red lines.");
            } else if (pendingwallend + 1 >= MAXWALLS) {
                printmessage16(noroomwalls);
            } else {
                placepoint(pendingwallend, x, y);
                const int16_t a = highestwallat(x, y);
                if (a >= 0) pendinganchorwall = a;
                pendingwallend++;
            }
        }
    }

    if (pendingsplit > 0) {
        const int32_t last = pendingwallend - 1;
        const int16_t k = sectorwallat(pendingsplitsector, wall[last].x, wall[last].y);
        if (k < 0 || last == n) return;
        if (loopnumofsector(pendingsplitsector, pendingsplitstartwall) != loopnumofsector(pendingsplitsector, k))
            joinloops(k);
        else
            splitsector(k);
        return;
    }
    if (x == pendingfirstx && y == pendingfirsty && pendingwallend >= n + 3) closeloop();
}

void drawbackspace(void)
{
    if (!drawing()) return;
    // The first point counts too: taking it back cancels the drawing.
    if (pendingwallend > numwalls) pendingwallend--;
    if (pendingwallend == numwalls) {
        pendingwallend = -1;
        printmessage16("Sector drawing cancelled.");
    }
    asksave = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Arcs

static void screenbox(int32_t x, int32_t y)
{
    const int32_t sx = screenx16(x), sy = screeny16(y);
    drawline16(sx - 2, sy - 2, sx + 2, sy - 2, 14);
    drawline16(sx + 2, sy - 2, sx + 2, sy + 2, 14);
    drawline16(sx + 2, sy + 2, sx - 2, sy + 2, 14);
    drawline16(sx - 2, sy + 2, sx - 2, sy - 2, 14);
}

static int32_t clampextent(int64_t v)
{
    return (int32_t)(v < -editorgridextent ? -editorgridextent : v > editorgridextent ? editorgridextent : v);
}

bool arcpass(void)
{
    if (arcwall < 0 || arcwall >= numwalls) {
        arcwall = -1;
        return false;
    }
    const int64_t x1 = wall[arcwall].x, y1 = wall[arcwall].y;
    const int64_t x2 = wall[wall[arcwall].point2].x, y2 = wall[wall[arcwall].point2].y;
    int32_t cx3 = cursormapx, cy3 = cursormapy;
    adjustmark(&cx3, &cy3, pendingwallend);
    const int64_t x3 = cx3, y3 = cy3;
    const int32_t t1 = (int32_t)(((x1 - x3) * (x3 - x2) + (y1 - y3) * (y3 - y2)) >> 4);
    const int32_t t2 = (int32_t)(((x1 - x3) * (y1 - y2) + (y1 - y3) * (x2 - x1)) >> 4);
    if (t2 == 0) return false;
    const int64_t cx = (x1 + x2 + (y1 - y2) * t1 / t2) >> 1;
    const int64_t cy = (y1 + y2 + (x2 - x1) * t1 / t2) >> 1;
    // Three points nearly on one line put the centre far beyond the editing area: there is no arc to draw.
    const int64_t reach = 4 * (int64_t)editorgridextent;
    if (cx < -reach || cx > reach || cy < -reach || cy > reach) return false;

    begindrawing();
    const int32_t sx = screenx16((int32_t)cx), sy = screeny16((int32_t)cy);
    drawline16(sx - 2, sy - 2, sx + 2, sy + 2, 14);
    drawline16(sx - 2, sy + 2, sx + 2, sy - 2, 14);

    const int32_t a1 = getangle((int32_t)(x1 - cx), (int32_t)(y1 - cy));
    const int32_t a2 = getangle((int32_t)(x2 - cx), (int32_t)(y2 - cy));
    int32_t span = (a2 - a1) & 2047;
    if ((((y2 - y1) * (x3 - x1)) >> 4) < (((x2 - x1) * (y3 - y1)) >> 4)) span = -((a1 - a2) & 2047);
    const uint64_t rr = (uint64_t)(((cx - x1) * (cx - x1) + (cy - y1) * (cy - y1)) >> 4);
    const int64_t r = 4 * (int64_t)ksqrt((uint32_t)(rr > 0xFFFFFFFFu ? 0xFFFFFFFFu : rr));

    const bool insert = keystatus[0x39] != 0;
    const int32_t count = arcpointcount;
    bool refused = false;
    if (insert) {
        // Every point splits the arc wall, and the wall behind it too.
        const int32_t need = count * (wall[arcwall].nextwall >= 0 ? 2 : 1);
        if (wallroom() < need) refused = true;
        else holdpendingloop();
    }
    for (int32_t n = count; n >= 1; n--) {
        const int32_t a = (a1 + n * span / (count + 1)) & 2047;
        const int32_t px = clampextent(cx + (((int64_t)sintable[(a + 512) & 2047] * r) >> 14));
        const int32_t py = clampextent(cy + (((int64_t)sintable[a] * r) >> 14));
        if (insert && !refused) {
            insertpoint(arcwall, px, py);
            const int16_t nw = wall[arcwall].nextwall;
            if (nw >= 0 && nw < arcwall) arcwall++;
        }
        screenbox(px, py);
    }
    enddrawing();
    if (insert) {
        keystatus[0x39] = 0;
        if (refused) {
            printmessage16(noroomwalls);
            return true;
        }
        restorependingloop();
        asksave = 1;
        printmessage16("Circle points inserted.");
        arcwall = -1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Joining two sectors

// Walls already copied into the joined sector, or facing the other sector, are marked here (not in the walls'
// own flags, which may hold any value).
static uint8_t handledwalls[(MAXWALLS + 7) >> 3];
static bool handled(int32_t w) { return (handledwalls[w >> 3] >> (w & 7)) & 1; }
static void sethandled(int32_t w) { handledwalls[w >> 3] |= (uint8_t)(1 << (w & 7)); }

int32_t joinsectorpair(int16_t s0, int16_t s1)
{
    const int32_t n = numwalls;
    if (s0 < 0 || s0 >= numsectors || s1 < 0 || s1 >= numsectors || s0 == s1) return -1;
    if (numsectors >= MAXSECTORS) {
        printmessage16(noroomsectors);
        return -1;
    }
    if (n + sector[s0].wallnum + sector[s1].wallnum > MAXWALLS) {
        printmessage16(noroomwalls);
        return -1;
    }
    const int16_t pair[2] = {s0, s1};
    std::memset(handledwalls, 0, sizeof(handledwalls));
    int32_t e = n;
    for (int32_t side = 0; side < 2; side++) {
        const sectorrec &sec = sector[pair[side]];
        for (int32_t j = sec.wallptr; j < sec.wallptr + sec.wallnum; j++) {
            if (handled(j)) continue;
            if (wall[j].nextsector == pair[1 - side]) {
                sethandled(j);
                continue;
            }
            const int32_t m = e;
            int32_t i = j, cur = side;
            do {
                wall[e] = wall[i];
                e++;
                sethandled(i);
                wall[e - 1].point2 = (int16_t)e;
                i = wall[i].point2;
                if (wall[i].nextsector == pair[1 - cur] && wall[i].nextwall >= 0) {
                    i = wall[wall[i].nextwall].point2;
                    cur = 1 - cur;
                }
            } while (!handled(i) && wall[i].nextsector != pair[1 - cur] && e < MAXWALLS);
            wall[e - 1].point2 = (int16_t)m;
        }
    }
    if (e == n) {
        printmessage16("Nothing to join: all their walls face each other.");
        return -1;
    }

    const int16_t ns = numsectors;
    sector[ns] = sector[s0];
    sector[ns].wallptr = (int16_t)n;
    sector[ns].wallnum = (int16_t)(e - n);
    for (int16_t s : pair)
        for (int16_t i : spritesof(s)) changespritesect(i, ns);
    numsectors++;
    for (int32_t i = n; i < e; i++) {
        const int16_t nw = wall[i].nextwall;
        if (nw < 0) continue;
        wall[nw].nextwall = (int16_t)i;
        wall[nw].nextsector = ns;
    }
    numwalls = (int16_t)e;
    for (int16_t s : pair)
        for (int32_t j = sector[s].wallptr; j < sector[s].wallptr + sector[s].wallnum; j++)
            wall[j].nextwall = wall[j].nextsector = -1;
    deletesector(s0);
    deletesector(s1 > s0 ? (int16_t)(s1 - 1) : s1);
    printmessage16("Sectors joined.");
    asksave = 1;
    pendingwallend = -1;
    return 0;
}

void joinsectors(void)
{
    const int16_t s = sectorundercursor();
    if (joinpair[0] == -1) {
        if (s >= 0) {
            joinpair[0] = s;
            printmessage16("Join sector - press J again on sector to join with.");
        }
        return;
    }
    if (s >= 0 && s != joinpair[0] && joinpair[0] < numsectors) {
        joinpair[1] = s;
        joinsectorpair(joinpair[0], s);
    }
    joinpair[0] = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// A sector from the empty area behind a line

void sectorfromemptyarea(void)
{
    const int16_t w = linehighlight;
    if (w < 0 || w >= numwalls || wall[w].nextwall != -1) return;
    if (numsectors >= MAXSECTORS) {
        printmessage16(noroomsectors);
        pendingwallend = -1;
        return;
    }
    const int32_t n = numwalls;
    const int32_t e = whitelinescan(w);
    if (e < n) {
        printmessage16("Can't make a sector out there.");
    } else {
        for (int32_t i = n; i < e; i++) {
            const int16_t nw = wall[i].nextwall;
            wall[nw].nextwall = (int16_t)i;
            wall[nw].nextsector = numsectors;
        }
        numwalls = (int16_t)e;
        numsectors++;
        printmessage16("Inner loop made into new sector.");
        asksave = 1;
    }
    pendingwallend = -1;
}
