// Sector geometry queries and vertex edits over the world records.
#include "sectorgeom.h"

#include <cstring>

#include "build.h"
#include "enginemath.h"
#include "pragmas.h"

// ---- Point in sector -----------------------------------------------------------------------


int32_t inside(int32_t x, int32_t y, int16_t sectnum)
{
    if (!validsector(sectnum)) return -1;
    const sectorrec &sec = sector[sectnum];
    // Bit 31 is the part of cnt that matters. It flips for each wall that crosses the horizontal
    // line through y to the left of the point, so an odd number of crossings leaves it set.
    uint32_t cnt = 0;
    int32_t w = sec.wallptr;
    int32_t n = sec.wallnum;
    do {
        const wallrec &wa = wall[w];
        const wallrec &wb = wall[wa.point2];
        int32_t y1 = wrapsub(wa.y, y), y2 = wrapsub(wb.y, y);
        // The signs differ when the wall crosses the line. A difference of zero counts as
        // positive, so a vertex lying exactly on the line is not counted twice, and horizontal
        // walls drop out.
        if ((y1 ^ y2) < 0) {
            int32_t x1 = wrapsub(wa.x, x), x2 = wrapsub(wb.x, x);
            // With both ends on one side, the sign of x1 decides. Otherwise the cross product
            // does, corrected for the wall's direction: ends at (-4, -1) and (2, 1) relative to
            // the point give -4 + 2 = -2, and -2 ^ 1 is negative, so this crossing at -1 counts.
            if ((x1 ^ x2) >= 0) cnt ^= (uint32_t)x1;
            else cnt ^= (uint32_t)(wrapsub(wrapmul(x1, y2), wrapmul(x2, y1)) ^ y2);
        }
        // Walls are taken by index, not through point2, so a sector's inner loops are counted too
        // and its holes come out as outside.
        w++;
        n--;
    } while (n > 0);
    return (int32_t)(cnt >> 31);
}

// ---- Slopes --------------------------------------------------------------------------------

// The slope term of a plane with the given heinum at (x, y); 0 for a zero-length first wall.
static int32_t slopeterm(const sectorrec &sec, int32_t heinum, int32_t x, int32_t y)
{
    // The first wall is the hinge of the slope: on its line the cross product below is 0 and the
    // term vanishes.
    const wallrec &w1 = wall[sec.wallptr];
    const wallrec &w2 = wall[w1.point2];
    int32_t dx = wrapsub(w2.x, w1.x), dy = wrapsub(w2.y, w1.y);
    uint32_t sq = (uint32_t)dx * (uint32_t)dx + (uint32_t)dy * (uint32_t)dy;
    // The shift by 5 here and by 3 below divide by 256 together, so the term is heinum * distance
    // / 256. With a first wall from (0, 0) to (1024, 0), heinum 4096 and the point (0, 512):
    // 524288 >> 3 = 65536, l = 32768, term 8192.
    int64_t l = (int64_t)ksqrt(sq) << 5;
    if (l == 0) return 0;
    int64_t j64 = ((int64_t)dx * ((int64_t)y - w1.y) - (int64_t)dy * ((int64_t)x - w1.x)) >> 3;
    int32_t j = lo32(j64);
    return lo32(((int64_t)heinum * j) / l);
}

// sectnum indexes the array unchecked, so callers validate it first, as updatesectorz does.
int32_t getceilzofslope(int16_t sectnum, int32_t dax, int32_t day)
{
    const sectorrec &sec = sector[sectnum];
    if (!(sec.ceilingstat & SECTSTAT_SLOPED)) return sec.ceilingz;
    return wrapadd(sec.ceilingz, slopeterm(sec, sec.ceilingheinum, dax, day));
}

int32_t getflorzofslope(int16_t sectnum, int32_t dax, int32_t day)
{
    const sectorrec &sec = sector[sectnum];
    if (!(sec.floorstat & SECTSTAT_SLOPED)) return sec.floorz;
    return wrapadd(sec.floorz, slopeterm(sec, sec.floorheinum, dax, day));
}

void getzsofslope(int16_t sectnum, int32_t dax, int32_t day, int32_t *ceilz, int32_t *florz)
{
    *ceilz = getceilzofslope(sectnum, dax, day);
    *florz = getflorzofslope(sectnum, dax, day);
}

// Solves slopeterm backwards: finds the heinum that brings the plane to z at (x, y), while the
// height along the first wall stays as it was.
static void alignslope(int16_t dasect, int32_t x, int32_t y, int32_t z, bool floor)
{
    if (!validsector(dasect)) return;
    sectorrec &sec = sector[dasect];
    const wallrec &w1 = wall[sec.wallptr];
    const wallrec &w2 = wall[w1.point2];
    int32_t dax = wrapsub(w2.x, w1.x), day = wrapsub(w2.y, w1.y);
    int32_t i = wrapsub(wrapmul(wrapsub(y, w1.y), dax), wrapmul(wrapsub(x, w1.x), day));
    // A point on the first wall's line has the same height under any heinum, so there is nothing
    // to solve. This also catches a zero-length wall and keeps the division below from dividing by
    // zero.
    if (i == 0) return;
    uint32_t sq = (uint32_t)dax * (uint32_t)dax + (uint32_t)day * (uint32_t)day;
    int32_t base = floor ? sec.floorz : sec.ceilingz;
    // The factor 256 cancels the one in slopeterm. Raising z by 8192 at 512 units from a wall of
    // length 1024 gives 8192 * 256 * 1024 / 524288 = 4096.
    int64_t num = (int64_t)wrapmul(wrapsub(z, base), 256) * ksqrt(sq);
    int16_t heinum = (int16_t)(num / i);
    if (floor) {
        sec.floorheinum = heinum;
        // The flag must follow heinum, because the height getters look at the flag alone to choose
        // between flat and sloped.
        if (heinum == 0) sec.floorstat &= ~SECTSTAT_SLOPED;
        else sec.floorstat |= SECTSTAT_SLOPED;
    } else {
        sec.ceilingheinum = heinum;
        if (heinum == 0) sec.ceilingstat &= ~SECTSTAT_SLOPED;
        else sec.ceilingstat |= SECTSTAT_SLOPED;
    }
}

void alignceilslope(int16_t dasect, int32_t x, int32_t y, int32_t z) { alignslope(dasect, x, y, z, false); }
void alignflorslope(int16_t dasect, int32_t x, int32_t y, int32_t z) { alignslope(dasect, x, y, z, true); }

// ---- Sector under a point ------------------------------------------------------------------

void updatesector(int32_t x, int32_t y, int16_t *sectnum)
{
    // The search goes from cheap to costly: the current sector, then those behind its walls, then
    // the whole map. A small move normally ends in one of the first two.
    int32_t s = *sectnum;
    if (validsector(s)) {
        // The comparison with 1 matters: inside() returns -1 for a bad sector, which would pass as
        // true.
        if (inside(x, y, (int16_t)s) == 1) return;
        const sectorrec &sec = sector[s];
        for (int32_t w = sec.wallptr, n = sec.wallnum; n > 0; w++, n--) {
            int32_t ns = wall[w].nextsector;
            if (validsector(ns) && inside(x, y, (int16_t)ns) == 1) {
                *sectnum = (int16_t)ns;
                return;
            }
        }
    }
    // Where sectors overlap in plan, the highest index wins here. If none holds the point,
    // *sectnum becomes -1, so callers must check it before using it as an index.
    for (int32_t n = numsectors - 1; n >= 0; n--) {
        if (inside(x, y, (int16_t)n) == 1) {
            *sectnum = (int16_t)n;
            return;
        }
    }
    *sectnum = -1;
}

// z grows downwards, so the ceiling has the smaller value. Both limits are inclusive, and s must
// already be a valid sector.
static bool zinsector(int32_t s, int32_t x, int32_t y, int32_t z)
{
    int32_t c, f;
    getzsofslope((int16_t)s, x, y, &c, &f);
    return z >= c && z <= f;
}

void updatesectorz(int32_t x, int32_t y, int32_t z, int16_t *sectnum)
{
    int32_t s = *sectnum;
    if (validsector(s)) {
        // Same search as updatesector, but a sector must also hold z, which tells apart sectors
        // lying above one another. Being inside in plan is not enough to stay in the current one.
        if (zinsector(s, x, y, z) && inside(x, y, (int16_t)s) == 1) return;
        const sectorrec &sec = sector[s];
        for (int32_t w = sec.wallptr, n = sec.wallnum; n > 0; w++, n--) {
            int32_t ns = wall[w].nextsector;
            // The neighbour is checked before its heights are read: a damaged portal must not
            // index past the sector array.
            if (validsector(ns) && zinsector(ns, x, y, z) && inside(x, y, (int16_t)ns) == 1) {
                *sectnum = (int16_t)ns;
                return;
            }
        }
    }
    for (int32_t n = numsectors - 1; n >= 0; n--) {
        if (zinsector(n, x, y, z) && inside(x, y, (int16_t)n) == 1) {
            *sectnum = (int16_t)n;
            return;
        }
    }
    *sectnum = -1;
}

// ---- Neighbours and walls ------------------------------------------------------------------

int16_t nextsectorneighborz(int16_t sectnum, int32_t thez, int16_t topbottom, int16_t direction)
{
    if (!validsector(sectnum)) return -1;
    // The start value loses to any real candidate, so the first neighbour that qualifies is taken.
    int32_t best = direction == 1 ? INT32_MAX : INT32_MIN;
    int16_t result = -1;
    const sectorrec &sec = sector[sectnum];
    for (int32_t w = sec.wallptr, n = sec.wallnum; n > 0; w++, n--) {
        int32_t ns = wall[w].nextsector;
        if (!validsector(ns)) continue;
        int32_t h = topbottom == 1 ? sector[ns].floorz : sector[ns].ceilingz;
        if (direction == 1) {
            // Both comparisons are strict: a height equal to thez is skipped, and of equal heights
            // the first wall's neighbour wins. With thez 100 and neighbours at 50, 120 and 180,
            // direction 1 picks 120 and any other direction picks 50.
            if (h > thez && h < best) {
                best = h;
                result = (int16_t)ns;
            }
        } else if (h < thez && h > best) {
            best = h;
            result = (int16_t)ns;
        }
    }
    return result;
}

int16_t sectorofwall(int16_t theline)
{
    if (theline < 0 || theline >= numwalls) return -1;
    int32_t v = wall[theline].nextwall;
    // A portal's partner names the sector on its far side, which is the one that owns theline.
    if (v >= 0 && v < numwalls) return wall[v].nextsector;
    if (numsectors <= 0) return -1;
    // Solid walls need a search, which relies on wallptr rising with the sector number. Halving g
    // only gets close: with 8 sectors i ends between 1 and 7, so the two linear walks after the
    // loop settle the exact sector, including sector 0.
    int32_t i = numsectors >> 1, g = i;
    while (g > 1) {
        g >>= 1;
        if (sector[i].wallptr < theline) i += g;
        else i -= g;
        if (i < 0) i = 0;
        if (i >= numsectors) i = numsectors - 1;
    }
    while (i > 0 && sector[i].wallptr > theline) i--;
    while (i < numsectors - 1 && sector[i].wallptr + sector[i].wallnum <= theline) i++;
    return (int16_t)i;
}

int16_t lastwall(int16_t point)
{
    // Inside a loop the predecessor is normally the wall one index lower, so the chain is walked
    // just for a loop's first wall.
    if (point > 0 && wall[point - 1].point2 == point) return (int16_t)(point - 1);
    int32_t i = point;
    // The step limit ends the walk on a chain that never returns to point; the result is then
    // point itself.
    for (int32_t steps = 0; steps < MAXWALLS; steps++) {
        int32_t j = wall[i].point2;
        if (j == point) return (int16_t)i;
        if (j < 0 || j >= MAXWALLS) break;
        i = j;
    }
    return point;
}

int32_t loopnumofsector(int16_t sectnum, int16_t wallnum)
{
    if (!validsector(sectnum)) return -1;
    const sectorrec &sec = sector[sectnum];
    int32_t numloops = 0;
    for (int32_t i = sec.wallptr; i < sec.wallptr + sec.wallnum; i++) {
        if (i == wallnum) return numloops;
        // A loop's walls are stored in a row, and its last one points back to a lower index. With
        // loops 10-13 and 14-16, wall 13 points to 10, so walls 14 to 16 report loop 1.
        if (wall[i].point2 < i) numloops++;
    }
    return -1;
}

// ---- Edits ---------------------------------------------------------------------------------

void dragpoint(int16_t pointhighlight, int32_t dax, int32_t day)
{
    if (pointhighlight < 0 || pointhighlight >= numwalls) return;
    wall[pointhighlight].x = dax;
    wall[pointhighlight].y = day;

    // One budget serves both walks, so damaged links cannot keep either going forever.
    int32_t cnt = MAXWALLS;
    int32_t t = pointhighlight;
    for (;;) {
        int32_t v = wall[t].nextwall;
        if (v < 0) break;  // a solid wall: go round the other way
        // The partner wall runs the opposite way, so its end is the dragged vertex and its point2
        // is the next wall starting there. Coming back to pointhighlight means the vertex has been
        // circled completely.
        t = wall[v].point2;
        wall[t].x = dax;
        wall[t].y = day;
        if (--cnt <= 0 || t == pointhighlight) return;
    }
    t = pointhighlight;
    for (;;) {
        // The other way round goes through the wall that ends at the vertex; the partner of that
        // wall starts there.
        int32_t p = lastwall((int16_t)t);
        int32_t v = wall[p].nextwall;
        if (v < 0) return;
        t = v;
        wall[t].x = dax;
        wall[t].y = day;
        if (--cnt <= 0 || t == pointhighlight) return;
    }
}

void setfirstwall(int16_t sectnum, int16_t newfirstwall)
{
    if (!validsector(sectnum)) return;
    const int32_t startwall = sector[sectnum].wallptr;
    const int32_t danumwalls = sector[sectnum].wallnum;
    const int32_t endwall = startwall + danumwalls;
    if (newfirstwall < startwall || newfirstwall >= endwall) return;
    // The free entries above numwalls serve as scratch space; numwalls itself does not change.
    if (numwalls + danumwalls > MAXWALLS) return;  // no room for the scratch copy

    wallrec *scratch = &wall[numwalls];
    std::memcpy(scratch, &wall[startwall], sizeof(wallrec) * (size_t)danumwalls);

    // Length of the new first wall's loop, and the loop's index.
    int32_t n = 0, j = newfirstwall;
    do {
        j = wall[j].point2;
        n++;
    } while (j != newfirstwall && n <= danumwalls);
    int32_t k = 0;
    for (int32_t i = startwall; i < newfirstwall; i++)
        if (wall[i].point2 < i) k++;

    // First the whole sector is rotated so that loop k leads. With walls 20-23 and 24-26 and new
    // first wall 25, o is 4: old 24-26 move to 20-22, old 20-23 to 23-26, and newfirstwall becomes
    // 28, then 21.
    if (k > 0) {
        // Offset of the first wall of loop k.
        int32_t loops = 0, o = 0;
        for (int32_t i = startwall; i < endwall; i++) {
            if (loops == k) {
                o = i - startwall;
                break;
            }
            if (wall[i].point2 < i) loops++;
        }
        for (int32_t jj = 0; jj < danumwalls; jj++) {
            wallrec w = scratch[(jj + o) % danumwalls];
            int32_t p = w.point2 - startwall - o;
            // % keeps the sign of the dividend, so the extra addition brings negative links back
            // into range: a link to 20 gives -4, then 3, and so wall 23.
            p = ((p % danumwalls) + danumwalls) % danumwalls;
            w.point2 = (int16_t)(p + startwall);
            wall[startwall + jj] = w;
        }
        newfirstwall = (int16_t)(newfirstwall + danumwalls - o);
        if (newfirstwall >= endwall) newfirstwall = (int16_t)(newfirstwall - danumwalls);
    }

    // Rotate the (now first) loop so the chosen wall leads it.
    std::memcpy(scratch, &wall[startwall], sizeof(wallrec) * (size_t)n);
    int32_t q = newfirstwall - startwall;
    for (int32_t jj = 0; jj < n; jj++) {
        wallrec w = scratch[(jj + q) % n];
        int32_t p = w.point2 - startwall - q;
        p = ((p % n) + n) % n;
        w.point2 = (int16_t)(p + startwall);
        wall[startwall + jj] = w;
    }

    // Partners still refer to the old positions of the moved walls, so their back links are
    // rewritten from the new order.
    for (int32_t i = startwall; i < endwall; i++) {
        int32_t v = wall[i].nextwall;
        if (v >= 0 && v < numwalls) wall[v].nextwall = (int16_t)i;
    }
}
