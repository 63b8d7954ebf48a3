// The editor's map geometry edits over the engine's sector, wall and sprite tables, and the loop queries.
#include "geometry.h"

#include "build.h"
#include "editor.h"
#include "sectorgeom.h"

#include <utility>
#include <vector>

static bool samepoint(int32_t w, int32_t x, int32_t y) { return wall[w].x == x && wall[w].y == y; }

// Scans the sectors in order for the one whose wall range holds w. A number that lies in no
// sector's range gives -1, which callers use to reject a stray wall before changing any table.
int16_t wallsector(int16_t w)
{
    if (w < 0) return -1;
    for (int32_t s = 0; s < numsectors; s++)
        if (w >= sector[s].wallptr && w < sector[s].wallptr + sector[s].wallnum) return (int16_t)s;
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Links

// Cuts the link back to wall w from the wall w links to, when that wall points back at w.
static void unlinkpartner(int16_t w)
{
    const int32_t n = wall[w].nextwall;
    // Only the far side is cleared here. The caller still has to reset or overwrite w's own
    // nextwall and nextsector.
    if (n < 0 || n >= MAXWALLS || n == w || wall[n].nextwall != w) return;
    wall[n].nextwall = wall[n].nextsector = -1;
}

// Finds the wall of another sector that covers the same line in the opposite direction: a wall
// from (0,0) to (1024,0) pairs with one from (1024,0) to (0,0). The s passed in must be the sector
// of wall i, as it is stored in the partner's nextsector. The result is 0 in every case.
int32_t checksectorpointer(int16_t i, int16_t s)
{
    if (i < 0 || i >= MAXWALLS) return 0;
    const int32_t x1 = wall[i].x, y1 = wall[i].y;
    const int32_t x2 = wall[wall[i].point2].x, y2 = wall[wall[i].point2].y;
    const int32_t nw = wall[i].nextwall;
    if (nw >= 0 && nw < MAXWALLS && samepoint(nw, x2, y2) && samepoint(wall[nw].point2, x1, y1)) return 0;

    // Links are always pairs: a link this wall gives up (its old partner, or an earlier match when several
    // walls lie on it; the last one is kept), or one its new partner had, is cut on the other side too, so no
    // wall is left pointing at one that does not point back.
    unlinkpartner(i);
    wall[i].nextwall = wall[i].nextsector = -1;
    for (int32_t j = 0; j < numsectors; j++) {
        if (j == s) continue;
        const int32_t start = sector[j].wallptr, end = start + sector[j].wallnum;
        for (int32_t k = start; k < end && k < MAXWALLS; k++) {
            if (!samepoint(k, x2, y2) || !samepoint(wall[k].point2, x1, y1)) continue;
            // Both old links have to be cut before the assignments below, because unlinkpartner
            // finds the partner through the nextwall about to be overwritten.
            unlinkpartner(i);
            unlinkpartner((int16_t)k);
            wall[i].nextwall = (int16_t)k;
            wall[i].nextsector = (int16_t)j;
            wall[k].nextwall = i;
            wall[k].nextsector = s;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Loop queries

int32_t checkautoinsert(int32_t x, int32_t y, int16_t n)
{
    // A negative n tests the whole table, otherwise only the first n walls are tested.
    const int32_t count = n < 0 ? numwalls : n;
    for (int32_t i = 0; i < count && i < MAXWALLS; i++) {
        const int64_t x1 = wall[i].x, y1 = wall[i].y;
        const int64_t x2 = wall[wall[i].point2].x, y2 = wall[wall[i].point2].y;
        // A point on either end needs no new vertex, so this wall does not count as a hit.
        if ((x == x1 && y == y1) || (x == x2 && y == y2)) continue;
        // The product test alone accepts the endless line through the wall, so the point must
        // first lie in the wall's bounding box. For a wall (0,0)-(100,50), both (40,20) and
        // (200,100) satisfy the product, but only the first is on the wall.
        if ((x1 <= x && x <= x2) || (x2 <= x && x <= x1)) {
            if ((y1 <= y && y <= y2) || (y2 <= y && y <= y1)) {
                // In 64 bits: walls as long as the editing area overflow a 32-bit product.
                if ((x - x1) * (y2 - y1) == (y - y1) * (x2 - x1)) return 1;
            }
        }
    }
    return 0;
}

// Tells a loop's winding from the turn at its leftmost vertex, which is a convex corner. The
// square (0,0), (10,0), (10,10), (0,10) gives 0, and the same square in reverse order gives 1.
int32_t clockdir(int16_t w)
{
    if (w < 0 || w >= MAXWALLS) return 0;
    int32_t minx = INT32_MAX, themin = -1;
    // The walk goes by wall number and not along point2, so w must be the first wall of a loop
    // stored in consecutive slots.
    for (int32_t i = w; i < MAXWALLS; i++) {
        const int32_t el = wall[i].point2;
        if (el >= 0 && el < MAXWALLS && wall[el].x < minx) {
            minx = wall[el].x;
            themin = i;
        }
        if (el == w) break;
    }
    if (themin < 0) return 0;
    const int32_t p1 = wall[themin].point2, p2 = wall[p1].point2;
    const int64_t x0 = wall[themin].x, y0 = wall[themin].y;
    const int64_t x1 = wall[p1].x, y1 = wall[p1].y;
    const int64_t x2 = wall[p2].x, y2 = wall[p2].y;
    if (y1 <= y0 && y2 <= y1) return 0;
    if (y1 <= y2 && y0 <= y1) return 1;
    // Reached when both neighbours lie on the same vertical side of the corner, so the y order
    // cannot decide. The sign of the cross product does.
    return ((y2 - y1) * (x0 - x1) - (y0 - y1) * (x2 - x1)) < 0 ? 0 : 1;
}

// Reverses a loop by swapping coordinates only; point2, links and the other wall fields stay in
// their slots. The end is exclusive: 4 and 8 swap walls 4 with 7 and 5 with 6.
void flipwalls(int16_t start, int16_t end)
{
    const int32_t h = (end - start) >> 1;
    for (int32_t i = 0; i < h; i++) {
        wallrec &a = wall[start + i], &b = wall[end - 1 - i];
        std::swap(a.x, b.x);
        std::swap(a.y, b.y);
    }
}

int32_t numloopsofsector(int16_t s)
{
    if (s < 0 || s >= numsectors) return 0;
    int32_t n = 0;
    // A loop's last wall is the one that points backwards, so counting those counts loops. With
    // loops 10-13 and 14-16, walls 13 and 16 match and the result is 2.
    for (int32_t i = sector[s].wallptr; i < sector[s].wallptr + sector[s].wallnum && i < MAXWALLS; i++)
        if (wall[i].point2 < i) n++;
    return n;
}

int32_t loopinside(int32_t x, int32_t y, int16_t w)
{
    if (w < 0 || w >= MAXWALLS) return 0;
    // Starting from the winding makes the answer depend on direction: a loop of clockdir 0 gives 1
    // for points inside it, while one of clockdir 1 gives 1 for points outside, as a hole needs.
    int32_t c = clockdir(w);
    int32_t i = w;
    for (int32_t steps = 0; steps < MAXWALLS; steps++) {
        int64_t x1 = wall[i].x, y1 = wall[i].y;
        int64_t x2 = wall[wall[i].point2].x, y2 = wall[wall[i].point2].y;
        if (x1 >= x || x2 >= x) {
            if (y1 > y2) {
                std::swap(x1, x2);
                std::swap(y1, y2);
            }
            // Flips for each wall crossed by a ray towards larger x. The y range is half open, so
            // a vertex shared by two walls is not counted twice. For a wall (10,0)-(10,10) and the
            // point (5,5) the test is -100 <= -50, a crossing.
            if (y1 <= y && y < y2 && x1 * (y - y2) + x2 * (y1 - y) <= x * (y1 - y2)) c ^= 1;
        }
        i = wall[i].point2;
        if (i == w || i < 0 || i >= MAXWALLS) break;
    }
    return c;
}

// ---------------------------------------------------------------------------------------------------------------
// Moving, inserting and deleting walls

int32_t movewalls(int16_t start, int16_t offs)
{
    if (offs > 0 && numwalls + offs > MAXWALLS) return -1;
    if (offs < 0) {
        for (int32_t i = start; i < numwalls + offs; i++) wall[i] = wall[i - offs];
    } else if (offs > 0) {
        // Copies from the top down so that no wall is overwritten before it has moved.
        for (int32_t i = numwalls - 1; i >= start; i--) wall[i + offs] = wall[i];
    }
    numwalls = (int16_t)(numwalls + offs);
    for (int32_t i = 0; i < numwalls; i++) {
        // References into a removed range would be shifted too and end up on unrelated walls, so
        // callers cut those before calling.
        if (wall[i].nextwall >= start) wall[i].nextwall = (int16_t)(wall[i].nextwall + offs);
        if (wall[i].point2 >= start) wall[i].point2 = (int16_t)(wall[i].point2 + offs);
    }
    return 0;
}

void deletepoint(int16_t p)
{
    if (p < 0 || p >= numwalls) return;
    const int16_t s = wallsector(p);
    if (s < 0) return;
    sector[s].wallnum--;
    for (int32_t i = s + 1; i < numsectors; i++) sector[i].wallptr--;

    // The wall before p must be found while the chain is still whole; it then takes over p's end
    // point.
    const int16_t j = lastwall(p);
    wall[j].point2 = wall[p].point2;
    for (int16_t k : {wall[j].nextwall, wall[p].nextwall}) {
        if (k < 0 || k >= numwalls) continue;
        wall[k].nextwall = wall[k].nextsector = -1;
    }
    movewalls(p, -1);
    // The joined wall has a new end, so its neighbour is looked up again. Its number has dropped
    // by one if it came after p.
    checksectorpointer(j > p ? (int16_t)(j - 1) : j, s);
}

int32_t deletesector(int16_t s)
{
    if (s < 0 || s >= numsectors) return 0;
    while (headspritesect[s] >= 0) deletesprite(headspritesect[s]);
    updatenumsprites();

    const int32_t first = sector[s].wallptr;
    // A broken record (walls beyond the table) takes no walls of other sectors with it.
    int32_t n = sector[s].wallnum;
    if (first < 0 || first >= numwalls || n < 0) n = 0;
    if (first + n > numwalls) n = numwalls - first;

    // Ascending order matters: each sector's sprites move into the list just emptied by the step
    // before.
    for (int32_t t = s + 1; t < numsectors; t++) {
        sector[t - 1] = sector[t];
        sector[t - 1].wallptr = (int16_t)(sector[t - 1].wallptr - n);
        while (headspritesect[t] >= 0) changespritesect(headspritesect[t], (int16_t)(t - 1));
    }
    numsectors--;

    // Done before movewalls, while the nextwall values still use the old numbering.
    for (int32_t j = first; j < first + n; j++) {
        const int16_t k = wall[j].nextwall;
        if (k < 0 || k >= numwalls) continue;
        wall[k].nextwall = wall[k].nextsector = -1;
    }
    if (n > 0) {
        movewalls((int16_t)first, (int16_t)-n);
        // Walls are stored in sector order, so a link at or past first leads to a sector that
        // moved down by one. Deleting sector 2 with walls 8-11 turns a link to wall 13 of sector 3
        // into wall 9 of sector 2.
        for (int32_t i = 0; i < numwalls; i++)
            if (wall[i].nextwall >= first) wall[i].nextsector--;
    }
    return 0;
}

int32_t insertpoint(int16_t w, int32_t x, int32_t y)
{
    if (w < 0 || w >= numwalls) return -1;
    // A linked wall is split on both sides and so needs two free slots.
    if (numwalls + (wall[w].nextwall >= 0 ? 2 : 1) > MAXWALLS) return -1;

    // One wall split in two at (x, y): the first half keeps the number, the second half follows it.
    auto split = [x, y](int16_t v) {
        const int16_t s = wallsector(v);
        sector[s].wallnum++;
        for (int32_t i = s + 1; i < numsectors; i++) sector[i].wallptr++;
        // The slot must be opened before the copy, so that the second half inherits an already
        // renumbered point2.
        movewalls((int16_t)(v + 1), 1);
        wall[v + 1] = wall[v];
        wall[v].point2 = (int16_t)(v + 1);
        wall[v + 1].x = x;
        wall[v + 1].y = y;
        fixrepeats(v);
        fixrepeats((int16_t)(v + 1));
    };
    if (wallsector(w) < 0) return -1;
    split(w);
    // Read after the first split, which may have renumbered the neighbour. For the same reason m
    // below recovers w's number after the second split.
    const int16_t k = wall[w].nextwall;
    if (k >= 0 && k < numwalls && wallsector(k) >= 0) {
        split(k);
        const int16_t m = wall[k].nextwall;
        // The two sides run in opposite directions, so the halves pair crosswise. With w = 2 and
        // neighbour 7, the neighbour becomes 8 and 9, and the pairs are 2 with 9 and 3 with 8.
        wall[m].nextwall = (int16_t)(k + 1);
        wall[m + 1].nextwall = k;
        wall[k].nextwall = (int16_t)(m + 1);
        wall[k + 1].nextwall = m;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Sectors

int32_t copysector(int16_t src, int16_t dst, int16_t first, int8_t withsprites)
{
    if (src < 0 || src >= MAXSECTORS || dst < 0 || dst >= MAXSECTORS) return -1;
    const int32_t n = sector[src].wallnum, from = sector[src].wallptr;
    if (n < 0 || first < 0 || first + n > MAXWALLS || from < 0 || from + n > MAXWALLS) return -1;
    const int32_t offs = first - from;
    for (int32_t j = 0; j < n; j++) {
        wallrec &w = wall[first + j];
        w = wall[from + j];
        w.point2 = (int16_t)(w.point2 + offs);
        // Links shift by the same distances as the copy, so they only fit if the neighbouring
        // sector is copied by the same offsets. Copying sector 3 to 10 turns a link to sector 4
        // into 11.
        if (w.nextwall >= 0) {
            w.nextwall = (int16_t)(w.nextwall + offs);
            w.nextsector = (int16_t)(w.nextsector + dst - src);
        }
    }
    if (n > 0) {
        sector[dst] = sector[src];
        sector[dst].wallptr = first;
        sector[dst].wallnum = (int16_t)n;
    }
    if (withsprites == 1) {
        // The list is read whole first: copies go to the head of dst's list, which may be the same list.
        std::vector<int16_t> list;
        for (int32_t i = headspritesect[src]; i >= 0 && list.size() < MAXSPRITES; i = nextspritesect[i])
            list.push_back((int16_t)i);
        for (int16_t i : list) {
            const int32_t k = insertsprite(dst, sprite[i].statnum);
            if (k < 0) break; // no free slot: the rest stay uncopied
            sprite[k] = sprite[i];
            // The record copy brought the source's sectnum along, while insertsprite put the slot
            // in dst's list.
            sprite[k].sectnum = dst;
        }
    }
    return 0;
}

void fixspritesectors(void)
{
    // Runs downwards because deletesector renumbers the sectors above the one removed.
    for (int32_t i = numsectors - 1; i >= 0; i--)
        if (sector[i].wallnum < 1 || sector[i].wallptr >= numwalls) deletesector((int16_t)i);

    for (int32_t i = 0; i < MAXSPRITES; i++) {
        spriterec &sp = sprite[i];
        if (sp.statnum >= MAXSTATUS) continue;
        if (inside(sp.x, sp.y, sp.sectnum) == 1) continue;
        const int32_t height = (sp.picnum >= 0 && sp.picnum < MAXTILES) ? tilesizy[sp.picnum] * sp.yrepeat * 4 : 0;
        for (int32_t j = 0; j < numsectors; j++) {
            if (inside(sp.x, sp.y, (int16_t)j) != 1) continue;
            int32_t cz, fz;
            getzsofslope((int16_t)j, sp.x, sp.y, &cz, &fz);
            // Smaller z is higher: the sprite spans from z - height to z, and that span must meet
            // the space between ceiling and floor.
            if (cz <= sp.z && fz >= sp.z - height) {
                changespritesect((int16_t)i, (int16_t)j);
                break;
            }
        }
    }
}

// Builds the border of a new sector in the free slots from numwalls on, with its record at
// numsectors. Neither count is raised, so the caller must commit the result. Returns the slot
// after the last new wall, or -1.
int32_t whitelinescan(int16_t w)
{
    if (w < 0 || w >= numwalls || numsectors >= MAXSECTORS) return -1;
    const int16_t s = wallsector(w);
    if (s < 0) return -1;
    const int16_t ns = numsectors;
    sector[ns] = sector[s];
    sector[ns].wallptr = numwalls;
    sector[ns].wallnum = 0;

    int32_t i = w, e = numwalls;
    do {
        // A walk that never comes back to w would run past the table.
        if (e >= MAXWALLS) return -1;
        // Walks backwards along unlinked walls. If the preceding wall already has a neighbour, an
        // unlinked wall ending at the same point is taken instead.
        int32_t j = lastwall((int16_t)i);
        if (wall[j].nextwall >= 0) {
            j = wall[j].point2;
            for (int32_t k = 0; k < numwalls; k++) {
                const wallrec &end = wall[wall[k].point2];
                if (end.x == wall[j].x && end.y == wall[j].y && wall[k].nextwall == -1) {
                    j = k;
                    break;
                }
            }
        }
        wall[e] = wall[i];
        // The new wall runs from the start of i to the start of j, the reverse of wall j, so j is
        // its neighbour. The link back from j is not set here.
        wall[e].nextwall = (int16_t)j;
        wall[e].nextsector = wallsector((int16_t)j);
        e++;
        sector[ns].wallnum++;
        i = j;
    } while (i != w);

    for (int32_t k = numwalls; k < e - 1; k++) wall[k].point2 = (int16_t)(k + 1);
    wall[e - 1].point2 = numwalls;
    // A winding of 1 is that of a hole, not of an outer border, so such a loop cannot enclose the
    // new sector.
    if (clockdir(numwalls) == 1) return -1;
    return e;
}
