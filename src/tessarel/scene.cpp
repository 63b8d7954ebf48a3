// The polygon modes' world pass: the open-span list, the sector scan into wall bunches, the span clipper, the
// walls, floors and ceilings of each bunch, and the frame that ties them together.
#include "tessarel.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "glvorlen.h"
#include "hitscan.h"
#include "renderpriv.h"
#include "sectorgeom.h"
#include "tiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Draws the view from near to far by tracking, across the screen, the gap between a ceiling edge
// and a floor edge that is still undrawn. tessarel_drawrooms opens the gap over the window with
// initmosts, scans the eye's sector into bunches of walls and hands the nearest bunch to
// tessarel_drawalls until none is left. Floors, ceilings and wall pieces set the shared planes gdx
// to gvo, then call domost, which draws what fits the gap and narrows it. A portal with some gap
// left scans its neighbour, which adds bunches to the same loop.
vsprec vsp[VSPMAX];
// vcnt is the number of records initmosts laid down, list head and right-end marker included;
// later splits and merges do not change it. Below 2 there is no list, and domost and
// testvisiblemost return at once. gtag is the tag the next domost call gives to the edges it
// moves.
int32_t vcnt = 0, gtag = 0;
// How domost draws the pieces it cuts off. At -1 they leave the gap without being drawn. drawplane
// puts it back to 0 so that the walls that follow start from the plain method.
int32_t domostpolymethod = 0;
// Screen x of the left and right end of each scanned wall. An end nearer than the near plane is
// held as -1e32 or 1e32, so such a wall counts as reaching past the screen edge.
double dxb1[MAXWALLSB], dxb2[MAXWALLSB];
// Counts frames in red-blue mode; odd and even frames take turns at the two eyes.
int32_t grbfcnt = 0;

static inline bool gotsect(int32_t s) { return (gotsector[s >> 3] >> (s & 7)) & 1; }

// A map's tile number as a tile the tables hold: anything outside them is tile 0.
static inline int32_t safetile(int32_t pic) { return (uint32_t)pic < (uint32_t)MAXTILES ? pic : 0; }

// The tile with its animation frame added, kept a tile number.
static int32_t animtile(int32_t pic, int32_t fakevar)
{
    // The range check is made twice: the raw number indexes picanm, and the frame offset can carry
    // a valid number past the tables again.
    pic = safetile(pic);
    if (picanm[pic] & 192) pic = safetile(pic + animateoffs((int16_t)pic, (int16_t)fakevar));
    return pic;
}

// ---------------------------------------------------------------------------------------------------------------
// The span list

void initmosts(const double *px, const double *py, int32_t n)
{
    // Vertices are expected clockwise on the screen, so stepping forward from the leftmost follows
    // the upper edge (ceily) and stepping back the lower one (floory). A 640 by 480 window without
    // tilt arrives as (-1,-1), (642,-1), (642,482), (-1,482) and gives one span from x -1 to 642,
    // ceiling -1 and floor 482, ended by a marker record at 642. With fewer than three points vcnt
    // stays 1, which means no list.
    vcnt = 1;
    if (n < 3) return;
    int32_t imin = px[1] < px[0] ? 1 : 0;
    for (int32_t k = n - 1; k >= 2; k--)
        if (px[k] < px[imin]) imin = k;

    vsp[vcnt].x = (float)px[imin];
    vsp[vcnt].ceily[0] = vsp[vcnt].floory[0] = (float)py[imin];
    vcnt++;
    auto nexti = [n](int32_t k) { return k + 1 < n ? k + 1 : 0; };
    auto previ = [n](int32_t k) { return k > 0 ? k - 1 : n - 1; };
    // A record at x replaces the previous one when it would not lie to its right.
    auto place = [](double x) {
        // A vertical left side has two points at one x: the first record, a single point without
        // height, gives way to the one that has both edges.
        if (vcnt > 1 && x <= vsp[vcnt - 1].x) vcnt--;
        vsp[vcnt].x = (float)x;
    };
    int32_t i = nexti(imin), j = previ(imin);
    // Each step takes whichever chain's next point lies further left and interpolates the other
    // chain at that x, so a record has both edges at the same place. The limit keeps slots back
    // for the marker and the free list.
    while (i != j && vcnt < VSPMAX - 2) {
        if (px[i] < px[j]) {
            place(px[i]);
            const int32_t k = nexti(j);
            vsp[vcnt].ceily[0] = (float)py[i];
            vsp[vcnt].floory[0] = (float)((px[i] - px[k]) * (py[j] - py[k]) / (px[j] - px[k]) + py[k]);
            vcnt++;
            i = nexti(i);
        } else if (px[j] < px[i]) {
            place(px[j]);
            const int32_t k = previ(i);
            vsp[vcnt].floory[0] = (float)py[j];
            vsp[vcnt].ceily[0] = (float)((px[j] - px[k]) * (py[i] - py[k]) / (px[i] - px[k]) + py[k]);
            vcnt++;
            j = previ(j);
        } else {
            place(px[i]);
            vsp[vcnt].ceily[0] = (float)py[i];
            vsp[vcnt].floory[0] = (float)py[j];
            vcnt++;
            i = nexti(i);
            if (i == j) break;
            j = previ(j);
        }
    }
    // Chains that meet in a single point still need their right-end marker. After a vertical right
    // side the last record already lies at this x and serves as the marker.
    if (px[i] > vsp[vcnt - 1].x && vcnt < VSPMAX - 1) {
        vsp[vcnt].x = (float)px[i];
        vsp[vcnt].ceily[0] = vsp[vcnt].floory[0] = (float)py[i];
        vcnt++;
    }

    // Tags start as the record's own index, so no two neighbours match and domost does not merge
    // them. They are all below gtag, which starts at vcnt. Record 0 is the list head and gets tag
    // 0, which domost skips.
    for (int32_t k = 0; k < vcnt; k++) {
        vsp[k].cuttag = -1;
        vsp[k].ceiltag = vsp[k].floortag = k;
        vsp[k].next = k + 1;
        vsp[k].prev = k - 1;
        vsp[k].ceily[1] = vsp[k + 1].ceily[0];
        vsp[k].floory[1] = vsp[k + 1].floory[0];
    }
    // The live list is a ring through record 0, so a next of 0 marks the right-end record and
    // stops the walks.
    vsp[vcnt - 1].next = 0;
    vsp[0].prev = vcnt - 1;

    for (int32_t k = vcnt; k < VSPMAX; k++) {
        vsp[k].next = k + 1;
        vsp[k].prev = k - 1;
    }
    // The unused slots form a second ring headed by VSPFREE.
    vsp[VSPFREE].next = vcnt;
    vsp[vcnt].prev = VSPFREE;
    gtag = vcnt;
}

// Takes a record off the free list and links it right after i as a full copy, edges and tags
// included, so the caller has just the cut itself to fill in. Returns -1 and leaves both lists as
// they were when no record is free.
int32_t vsinsaft(int32_t i)
{
    // The free list is empty when its head links to itself; the head is never handed out.
    const int32_t r = vsp[VSPFREE].next;
    if (r == VSPFREE) return -1;
    vsp[VSPFREE].next = vsp[r].next;
    vsp[vsp[r].next].prev = VSPFREE;
    vsp[r] = vsp[i];
    vsp[r].prev = i;
    vsp[r].next = vsp[i].next;
    vsp[vsp[i].next].prev = r;
    vsp[i].next = r;
    return r;
}

// Unlinks a live record and pushes it on the front of the free list. Its next link then belongs to
// the free list, so a walk must not go on from i. Neither list head may be passed.
void vsdel(int32_t i)
{
    vsp[vsp[i].prev].next = vsp[i].next;
    vsp[vsp[i].next].prev = vsp[i].prev;
    vsp[i].next = vsp[VSPFREE].next;
    vsp[i].prev = VSPFREE;
    vsp[vsp[VSPFREE].next].prev = i;
    vsp[VSPFREE].next = i;
}

// Tells whether an open span overlaps x0 to x1, which decides if a neighbouring sector is worth
// scanning. Ranges that merely touch do not count: a span from 100 to 200 is not found by 200 to
// 300. A negative ceiltag means the span is closed.
int32_t testvisiblemost(float x0, float x1)
{
    if (vcnt < 2) return 0;
    for (int32_t i = vsp[0].next, guard = 0; i && vsp[i].next && guard < VSPMAX; i = vsp[i].next, guard++) {
        if (vsp[i].ceiltag < 0) continue;
        if (vsp[vsp[i].next].x > x0 && vsp[i].x < x1) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The span clipper

void domost(float fx0, float fy0, float fx1, float fy1)
{
    // The order of the ends picks the side. Left to right takes away what lies below the line and
    // raises the floor edge to it; right to left takes away what lies above and lowers the ceiling
    // edge. Screen y grows downwards. The planes gdx to gvo must be set before the call, since the
    // pieces are drawn from here.
    if (vcnt < 2) return;
    double x0 = fx0, y0 = fy0, x1 = fx1, y1 = fy1;
    int32_t dir; // 1 floor side (draws below the line), 0 ceiling side (draws above)
    if (x0 < x1) {
        // Lifting the floor line by a hundredth of a pixel makes the piece below it reach slightly
        // past the line.
        dir = 1;
        y0 -= .01;
        y1 -= .01;
    } else {
        if (x0 == x1) return;
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = 0;
    }
    const double slop = (y1 - y0) / (x1 - x0);
    // A method of -1 stays -1 through the OR, so the request not to draw reaches drawpoly intact.
    const int32_t method = domostpolymethod | DAMETH_GLOW;
    bool outofrecords = false;

    for (int32_t newi = vsp[0].next; newi && !outofrecords;) {
        int32_t i = newi;
        // The next span is read before any split, so records inserted between i and newi are
        // handled by the inner loop and not visited again by this one.
        newi = vsp[i].next;
        if (!newi) break; // the right-end marker is no span
        const double a = vsp[i].x, b = vsp[newi].x, w = b - a;
        if (b <= x0 || a >= x1 || vsp[i].ceiltag <= 0) continue;

        const double c0 = vsp[i].ceily[0], cv0 = vsp[i].ceily[1] - c0;
        const double c1 = vsp[i].floory[0], cv1 = vsp[i].floory[1] - c1;
        const double cs = dir ? c1 : c0, cvs = dir ? cv1 : cv0;
        // True when, at one end of the line, the edge to be moved lies beyond the line, so that
        // there is something to take. Otherwise no cut is needed at that end.
        auto inband = [dir](double t) { return dir ? t > 0 : t < 0; };

        // A span is cut in at most four places: the line's left end, its crossings with ceiling
        // and floor, and its right end. spt holds the reason: -1 for an end, 0 for the ceiling, 1
        // for the floor.
        double spx[4];
        int32_t spt[4], scnt = 0;
        if (x0 > a && x0 < b && inband((x0 - a) * cvs - (y0 - cs) * w)) {
            spx[scnt] = x0;
            spt[scnt++] = -1;
        }
        for (int32_t j = 0; j < 2; j++) {
            const double cj = j ? c1 : c0, cvj = j ? cv1 : cv0;
            // m / d is the fraction of the way from x0 to x1 at which the line meets the edge; the
            // test below keeps it within 0 to 1 before dividing, and d is 0 for parallel lines.
            // With a span from 0 to 100, a flat ceiling at 0 and a line from (0,-10) to (100,30),
            // d is -4000 and m is -1000, so they meet at 0.25, x 25.
            const double d = (y0 - y1) * w - (x0 - x1) * cvj;
            const double m = (y0 - cj) * w - (x0 - a) * cvj;
            if (std::fabs(m) <= std::fabs(d) && d * m >= 0 && d != 0) {
                const double x = (x1 - x0) * m / d + x0;
                if (x > a && x < b) {
                    spx[scnt] = x;
                    spt[scnt++] = j;
                }
            }
        }
        // The ceiling is tested first, but the line may reach the floor first. A cut at the left
        // end keeps its place, since no crossing lies left of x0.
        if (scnt >= 2 && spx[scnt - 1] < spx[scnt - 2]) {
            std::swap(spx[scnt - 1], spx[scnt - 2]);
            std::swap(spt[scnt - 1], spt[scnt - 2]);
        }
        if (x1 > a && x1 < b && inband((x1 - a) * cvs - (y1 - cs) * w)) {
            spx[scnt] = x1;
            spt[scnt++] = -1;
        }

        vsp[i].cuttag = -1;
        vsp[newi].cuttag = -1;
        // scnt cuts make scnt + 1 pieces. Each pass splits the leftmost piece off, handles it and
        // moves on to the remainder.
        for (int32_t z = 0; z <= scnt; z++) {
            if (z < scnt) {
                const int32_t r = vsinsaft(i);
                if (r < 0) {
                    // No record left to split with: this line draws nothing more.
                    outofrecords = true;
                    break;
                }
                // Measured on the span as it was before this line (a, w, c0, c1), because after
                // the first cut i is a later record with another left end. The copy in r already
                // has the right-end values.
                const double t = (spx[z] - a) / w;
                vsp[i].ceily[1] = (float)(t * cv0 + c0);
                vsp[i].floory[1] = (float)(t * cv1 + c1);
                vsp[r].x = (float)spx[z];
                vsp[r].ceily[0] = vsp[i].ceily[1];
                vsp[r].floory[0] = vsp[i].floory[1];
                vsp[r].cuttag = spt[z];
            }
            const int32_t ni = vsp[i].next;
            if (ni) {
                const double p0 = vsp[i].x, p1 = vsp[ni].x;
                // Drops the pieces outside the line's own range. x0 and x1 came in as floats, so a
                // record cut at either compares equal here.
                if (p0 >= x0 && p1 <= x1) {
                    const double h0 = (p0 - x0) * slop + y0, h1 = (p1 - x0) * slop + y0;
                    const double C0 = vsp[i].ceily[0], C1 = vsp[i].ceily[1];
                    const double F0 = vsp[i].floory[0], F1 = vsp[i].floory[1];
                    // k is 4 plus the left end's code plus three times the right end's: -1 for a
                    // line at or above the ceiling, 0 between, +1 at or below the floor. At a cut
                    // made on an edge cuttag decides, where rounding might say otherwise. With
                    // ceiling 0, floor 100 and a line from 40 to 60, k is 4; with the line at
                    // -10000 it is 4 - 1 - 3 = 0.
                    int32_t k = 4;
                    if (vsp[i].cuttag == 0 || h0 <= C0 + .01) k--;
                    if (vsp[i].cuttag == 1 || h0 >= F0 - .01) k++;
                    if (vsp[ni].cuttag == 0 || h1 <= C1 + .01) k -= 3;
                    if (vsp[ni].cuttag == 1 || h1 >= F1 - .01) k += 3;
                    double px[4], py[4];
                    auto close = [&] {
                        px[0] = p0, py[0] = C0, px[1] = p1, py[1] = C1, px[2] = p1, py[2] = F1, px[3] = p0, py[3] = F0;
                        drawpoly(px, py, 4, method);
                        // The tag -1 is what later lines and testvisiblemost read as closed.
                        vsp[i].ceiltag = vsp[i].floortag = -1;
                    };
                    // Ceiling side: k 0 takes nothing and 8 takes the whole span. A triangle
                    // serves when the line meets the ceiling at one end, and then just the other
                    // end of the edge moves.
                    if (!dir) {
                        switch (k) {
                        case 1:
                        case 2:
                            px[0] = p0, py[0] = C0, px[1] = p1, py[1] = C1, px[2] = p0, py[2] = h0;
                            drawpoly(px, py, 3, method);
                            vsp[i].ceily[0] = (float)h0;
                            vsp[i].ceiltag = gtag;
                            break;
                        case 3:
                        case 6:
                            px[0] = p0, py[0] = C0, px[1] = p1, py[1] = C1, px[2] = p1, py[2] = h1;
                            drawpoly(px, py, 3, method);
                            vsp[i].ceily[1] = (float)h1;
                            vsp[i].ceiltag = gtag;
                            break;
                        case 4:
                        case 5:
                        case 7:
                            px[0] = p0, py[0] = C0, px[1] = p1, py[1] = C1, px[2] = p1, py[2] = h1, px[3] = p0, py[3] = h0;
                            drawpoly(px, py, 4, method);
                            vsp[i].ceily[0] = (float)h0;
                            vsp[i].ceily[1] = (float)h1;
                            vsp[i].ceiltag = gtag;
                            break;
                        case 8: close(); break;
                        default: break;
                        }
                    } else {
                        // Floor side, the mirror case: k 0 takes the whole span and 8 nothing. For
                        // the line from 40 to 60 above, the area down to 100 is drawn and the
                        // floor edge becomes 40 and 60.
                        switch (k) {
                        case 0: close(); break;
                        case 1:
                        case 3:
                        case 4:
                            px[0] = p0, py[0] = h0, px[1] = p1, py[1] = h1, px[2] = p1, py[2] = F1, px[3] = p0, py[3] = F0;
                            drawpoly(px, py, 4, method);
                            vsp[i].floory[0] = (float)h0;
                            vsp[i].floory[1] = (float)h1;
                            vsp[i].floortag = gtag;
                            break;
                        case 2:
                        case 5:
                            px[0] = p0, py[0] = F0, px[1] = p1, py[1] = h1, px[2] = p1, py[2] = F1;
                            drawpoly(px, py, 3, method);
                            vsp[i].floory[1] = (float)h1;
                            vsp[i].floortag = gtag;
                            break;
                        case 6:
                        case 7:
                            px[0] = p0, py[0] = h0, px[1] = p1, py[1] = F1, px[2] = p0, py[2] = F0;
                            drawpoly(px, py, 3, method);
                            vsp[i].floory[0] = (float)h0;
                            vsp[i].floortag = gtag;
                            break;
                        default: break;
                        }
                    }
                }
            }
            if (z < scnt) i = vsp[i].next;
        }
    }

    // A fresh tag for each call is what lets equal tags mean that two edges lie on the same line.
    gtag++;

    // Spans whose band has shut are closed; neighbours moved by the same lines become one record again.
    for (int32_t i = vsp[0].next, guard = 0; i && guard < 4 * VSPMAX; guard++) {
        const int32_t ni = vsp[i].next;
        if (!ni) break;
        if (vsp[i].floory[0] <= vsp[i].ceily[0] && vsp[i].floory[1] <= vsp[i].ceily[1])
            vsp[i].ceiltag = vsp[i].floortag = -1;
        // After a merge i stays where it is and is tested against its new neighbour. Closed
        // neighbours share -1 and merge whatever their edges are. The right-end marker keeps its
        // starting tag, which matches no span, so it is not swallowed.
        if (vsp[i].ceiltag != vsp[ni].ceiltag || vsp[i].floortag != vsp[ni].floortag) {
            i = ni;
            continue;
        }
        vsp[i].ceily[1] = vsp[ni].ceily[1];
        vsp[i].floory[1] = vsp[ni].floory[1];
        vsdel(ni);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The sector scan

void tessarel_scansector(int16_t sectnum)
{
    // Adds the sector's visible walls to the scan lists as bunches and collects its sprites.
    // tessarel_drawalls calls this in the middle of walking a bunch, so existing scans and bunches
    // must stay untouched: new ones are appended.
    if (sectnum < 0 || sectnum >= numsectors) return;
    if (automapping) show2dsector[sectnum >> 3] |= (uint8_t)(1 << (sectnum & 7));

    sectorborder[0] = sectnum;
    sectorbordercnt = 1;
    do {
        // sectorborder is a stack; portals close to the eye push further sectors while this one is
        // scanned.
        sectnum = sectorborder[--sectorbordercnt];

        for (int32_t z = headspritesect[sectnum], guard = 0; z >= 0 && guard < MAXSPRITES; z = nextspritesect[z], guard++) {
            const spriterec *spr = &sprite[z];
            if (((spr->cstat & 0x8000) && !showinvisibility) || !spr->xrepeat || !spr->yrepeat ||
                spritesortcnt >= MAXSPRITESONSCREEN)
                continue;
            const double xs = (double)spr->x - globalposx, ys = (double)spr->y - globalposy;
            // A sprite with a bit of 48 set is kept even when its position is behind the eye,
            // since it can still reach into view; others must lie ahead. The copy's owner holds
            // the index of the original.
            if ((spr->cstat & 48) || xs * gcosang + ys * gsinang > 0) {
                tsprite[spritesortcnt] = *spr;
                tsprite[spritesortcnt++].owner = (int16_t)z;
            }
        }

        // Marked before the walls are read, so a neighbour scanned later does not queue this
        // sector again through its portal back.
        gotsector[sectnum >> 3] |= (uint8_t)(1 << (sectnum & 7));

        const int32_t bunchfrst = numbunches, scanfrst = numscans;
        int32_t loopfirst = numscans;
        const int32_t startwall = sector[sectnum].wallptr, endwall = startwall + sector[sectnum].wallnum;
        double xp1 = 0, yp1 = 0;
        for (int32_t z = startwall; z < endwall; z++) {
            const wallrec *wal = &wall[z];
            const wallrec *wal2 = &wall[wal->point2];
            const double x1 = (double)wal->x - globalposx, y1 = (double)wal->y - globalposy;
            const double x2 = (double)wal2->x - globalposx, y2 = (double)wal2->y - globalposy;

            // A portal the eye nearly touches: its sector is scanned now, whatever the view sees of it.
            const int32_t ns = wal->nextsector;
            if (ns >= 0 && ns < numsectors && !(wal->cstat & 32) && !gotsect(ns)) {
                // c divided by the wall's length is the eye's distance from the wall's line, so
                // the test compares squared distance with 260, about 16 map units, without a root.
                // At distance 16 it passes (256), at 17 it fails (289).
                const double c = x1 * y2 - x2 * y1, lx = x2 - x1, ly = y2 - y1;
                if (c * c <= (lx * lx + ly * ly) * 260.0 && sectorbordercnt < MAXSECTORBORDER)
                    sectorborder[sectorbordercnt++] = (int16_t)ns;
            }

            // Along a loop a wall's start is the previous wall's end, carried over at the bottom
            // of this loop. It is computed afresh where a new wall loop begins.
            if (z == startwall || wall[z - 1].point2 != z) {
                xp1 = (y1 * cosglobalang - x1 * singlobalang) / 64.0;
                yp1 = (x1 * cosviewingrangeglobalang + y1 * sinviewingrangeglobalang) / 64.0;
            }
            const double xp2 = (y2 * cosglobalang - x2 * singlobalang) / 64.0;
            const double yp2 = (x2 * cosviewingrangeglobalang + y2 * sinviewingrangeglobalang) / 64.0;
            // A wall is kept when at least one end is 1 or more deep and its first end lies left
            // of its second, which drops walls seen from behind. The cross product also works with
            // one end behind the eye, where dividing by depth would not.
            if ((yp1 >= 1.0 || yp2 >= 1.0) && xp1 * yp2 < xp2 * yp1 && numscans < MAXWALLSB) {
                const double b1 = yp1 >= 1.0 ? ghalfx * xp1 / yp1 + ghalfx : -1e32;
                const double b2 = yp2 >= 1.0 ? ghalfx * xp2 / yp2 + ghalfx : 1e32;
                if (b1 < b2) {
                    dxb1[numscans] = b1;
                    dxb2[numscans] = b2;
                    thesector[numscans] = sectnum;
                    thewall[numscans] = (int16_t)z;
                    // Linked to the following entry for now. The end of a wall loop turns the
                    // links into a ring, and the pass after the walls cuts that ring into bunches.
                    p2[numscans] = (int16_t)(numscans + 1);
                    numscans++;
                }
            }
            // A point2 below the wall's own number marks the last wall of a loop.
            if (wall[z].point2 < z && loopfirst < numscans) {
                p2[numscans - 1] = (int16_t)loopfirst;
                loopfirst = numscans;
            }
            xp1 = xp2;
            yp1 = yp2;
        }
        // A loop left open (a damaged map, or the scan list filling up) is closed like any other.
        if (loopfirst < numscans) p2[numscans - 1] = (int16_t)loopfirst;

        for (int32_t z = scanfrst; z < numscans; z++) {
            const int32_t nz = p2[z];
            // A ring breaks where the next entry is not the wall's own neighbour or would overlap
            // it on the screen. In a loop of walls 10 to 14 with 11, 12 and 14 kept, the links
            // from 12 to 14 and from 14 to 11 break, which gives one bunch of 14 and one of 11 and
            // 12.
            if (wall[thewall[z]].point2 != thewall[nz] || dxb2[z] > dxb1[nz]) {
                if (numbunches < MAXWALLSB) bunchfirst[numbunches++] = (int16_t)nz;
                p2[z] = -1;
            }
        }
        // The last walls are looked up once all breaks are made, because a later break can shorten
        // a bunch already started.
        for (int32_t b = bunchfrst; b < numbunches; b++) {
            int32_t z = bunchfirst[b];
            for (int32_t guard = 0; p2[z] >= 0 && guard < MAXWALLSB; guard++) z = p2[z];
            bunchlast[b] = (int16_t)z;
        }
    } while (sectorbordercnt > 0);
}

// Tells which of two bunches must be drawn first. -1 means they share no screen columns or cannot
// be ordered; otherwise it is wallfront's answer, where tessarel_drawrooms takes 0 to mean that b1
// is the nearer.
int32_t tessarel_bunchfront(int32_t b1, int32_t b2)
{
    const int32_t b1f = bunchfirst[b1], b2f = bunchfirst[b2];
    const double f1 = dxb1[b1f], l2 = dxb2[bunchlast[b2]];
    if (f1 >= l2) return -1;
    const double f2 = dxb1[b2f], l1 = dxb2[bunchlast[b1]];
    if (f2 >= l1) return -1;
    int32_t r;
    if (f1 < f2) {
        int32_t i = b1f;
        // The test needs two walls that share a column, so walls of b1 that end at or before b2's
        // start are skipped. With walls 0 to 40 and 40 to 100 against a start at 50, the second is
        // compared.
        for (int32_t guard = 0; i >= 0 && dxb2[i] <= f2 && guard < MAXWALLSB; guard++) i = p2[i];
        if (i < 0) return -1;
        r = wallfront(i, b2f);
    } else {
        int32_t i = b2f;
        for (int32_t guard = 0; i >= 0 && dxb2[i] <= f1 && guard < MAXWALLSB; guard++) i = p2[i];
        if (i < 0) return -1;
        r = wallfront(b1f, i);
    }
    return r < 0 ? -1 : r;
}

// ---------------------------------------------------------------------------------------------------------------
// Walls, floors and ceilings

// The three planes through three screen points with the given values of d, U and V.
static bool fitplanes(const double sx[3], const double sy[3], const double d[3], const double u[3], const double v[3])
{
    // Solves value = gx * x + gy * y + go for each of the three quantities. Points (0,0), (10,0),
    // (0,10) with d of 1, 3 and 2 give gdx 0.2, gdy 0.1 and gdo 1. Points on one line, or a
    // determinant that is not finite, return false before any plane is written.
    const double x1 = sx[1] - sx[0], y1 = sy[1] - sy[0], x2 = sx[2] - sx[0], y2 = sy[2] - sy[0];
    const double det = x1 * y2 - x2 * y1;
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double r = 1.0 / det;
    auto plane = [&](const double *val, double &gx, double &gy, double &go) {
        gx = ((val[1] - val[0]) * y2 - (val[2] - val[0]) * y1) * r;
        gy = ((val[2] - val[0]) * x1 - (val[1] - val[0]) * x2) * r;
        go = val[0] - gx * sx[0] - gy * sy[0];
    };
    plane(d, gdx, gdy, gdo);
    plane(u, gux, guy, guo);
    plane(v, gvx, gvy, gvo);
    return true;
}

// One wall's screen projection, shared by its floor, ceiling and pieces.
struct wallview {
    double x0, x1;     // screen x of the clipped ends
    double r0, r1;     // gyxscale / depth at either end
    // 0 is the wall's first point and 1 its second; this keeps the texture in place when an end is
    // clipped.
    double t0, t1;     // where along the wall the clipped ends lie
    double nx0, ny0, nx1, ny1; // world positions of the clipped ends
};

// z grows downwards as screen y does, so a larger z lands lower. The eye's own height falls on
// ghoriz at any depth.
static double screeny(int32_t z, double r) { return ((double)z - globalposz) * r + ghoriz; }

// The wall from wal to wal2 seen from the view: its ends clipped to the near plane, on the screen. False when none of
// it lies before the viewer, or it shows its back or its edge (only the front side is drawn).
static bool projectwall(const wallrec *wal, const wallrec *wal2, wallview &v)
{
    const double dx0 = (double)wal->x - globalposx, dy0 = (double)wal->y - globalposy;
    const double dx1 = (double)wal2->x - globalposx, dy1 = (double)wal2->y - globalposy;
    double xp0 = dy0 * gcosang - dx0 * gsinang, yp0 = dx0 * gcosang2 + dy0 * gsinang2;
    double xp1 = dy1 * gcosang - dx1 * gsinang, yp1 = dx1 * gcosang2 + dy1 * gsinang2;
    const double oxp0 = xp0, oyp0 = yp0;
    v.t0 = 0;
    v.t1 = 1;
    v.nx0 = wal->x, v.ny0 = wal->y, v.nx1 = wal2->x, v.ny1 = wal2->y;
    if (yp0 < 1.0) {
        if (yp1 < 1.0) return false;
        // The near plane is at depth 1. From depth -3 to depth 5 the fraction is 4 / 8, so the
        // wall starts at its middle. The world position moves by the same fraction, so heights
        // read there fit the visible end.
        v.t0 = (1.0 - yp0) / (yp1 - yp0);
        xp0 = (xp1 - xp0) * v.t0 + xp0;
        yp0 = 1.0;
        v.nx0 = (wal2->x - wal->x) * v.t0 + wal->x;
        v.ny0 = (wal2->y - wal->y) * v.t0 + wal->y;
    }
    if (yp1 < 1.0) {
        v.t1 = (1.0 - oyp0) / (yp1 - oyp0);
        xp1 = (xp1 - oxp0) * v.t1 + oxp0;
        yp1 = 1.0;
        v.nx1 = (wal2->x - wal->x) * v.t1 + wal->x;
        v.ny1 = (wal2->y - wal->y) * v.t1 + wal->y;
    }
    v.x0 = ghalfx * xp0 / yp0 + ghalfx;
    v.x1 = ghalfx * xp1 / yp1 + ghalfx;
    // Written as a negation so that a NaN is turned away too.
    if (!(v.x0 < v.x1)) return false;
    v.r0 = gyxscale / yp0;
    v.r1 = gyxscale / yp1;
    return true;
}

// A floor (isfloor) or ceiling of sector sectnum over the wall's range.
static void drawplane(int32_t sectnum, const wallrec *wal, const wallview &v, double ly0, double ly1, bool isfloor)
{
    // d shrinks with depth, and u and v are stored multiplied by d, which makes all three linear
    // in screen x and y. That is why panning is added below as a multiple of the d plane. ly0 and
    // ly1 are the screen heights of the plane's edge at the two wall ends.
    const sectorrec *sec = &sector[sectnum];
    const int32_t pic = isfloor ? sec->floorpicnum : sec->ceilingpicnum;
    const int32_t stat = isfloor ? sec->floorstat : sec->ceilingstat;
    const int32_t heinum = isfloor ? sec->floorheinum : sec->ceilingheinum;
    const int32_t planez = isfloor ? sec->floorz : sec->ceilingz;
    globalpicnum = animtile(pic, sectnum);
    globalshade = isfloor ? sec->floorshade : sec->ceilingshade;
    globalpal = isfloor ? sec->floorpal : sec->ceilingpal;
    globalorientation = stat;

    if (stat & 1) {
        const int32_t ns = wal->nextsector;
        // With sky on both sides of a portal nothing is drawn and the gap is not cut, so the sky
        // is left to the sector further on.
        const bool bothsky = ns >= 0 && ns < numsectors && ((isfloor ? sector[ns].floorstat : sector[ns].ceilingstat) & 1);
        if (!bothsky) {
            tessarel_drawsky(isfloor, v.x0, ly0, v.x1, ly1, isfloor ? sec->floorxpanning : sec->ceilingxpanning,
                             isfloor ? sec->floorypanning : sec->ceilingypanning);
        }
        return;
    }

    double ox, oy, C, S;
    if (!(globalorientation & 64)) {
        ox = globalposx;
        oy = globalposy;
        C = cosglobalang;
        S = singlobalang;
    } else {
        // The picture follows the sector's first wall: the eye's position and the view direction
        // are turned into that wall's frame. A first wall without length falls back to the x axis
        // instead of dividing by zero.
        const wallrec *w0 = &wall[sec->wallptr], *w1 = &wall[w0->point2];
        double ex = (double)w1->x - w0->x, ey = (double)w1->y - w0->y;
        const double len = std::sqrt(ex * ex + ey * ey);
        if (len > 0) ex /= len, ey /= len;
        else ex = 1, ey = 0;
        C = ex * cosglobalang + ey * singlobalang;
        S = ex * singlobalang - ey * cosglobalang;
        ox = ex * ((double)globalposx - w0->x) + ey * ((double)globalposy - w0->y);
        oy = ex * ((double)globalposy - w0->y) - ey * ((double)globalposx - w0->x);
        // The XOR reverses whatever flip the map already asks for rather than replacing it.
        globalorientation ^= (globalorientation & 4) ? 0x10 : 0x20;
    }

    double k1 = 1.0 / 16.0, k2 = 1.0 / 4194304.0;
    // Twice the texel step, so the picture covers half the distance.
    if (globalorientation & 8) k1 = 1.0 / 8.0, k2 = 1.0 / 2097152.0;
    // On a level plane depth is the same along a screen row, so d has no x slope, and it reaches 0
    // at the row ghoriz. A sloped plane is set up here as if level and one unit from the eye, to
    // be refitted below.
    gdx = 0;
    gdy = (globalorientation & 2) ? gxyaspect : gxyaspect / ((double)planez - globalposz);
    gdo = -ghoriz * gdy;
    gux = -k2 * S * viewingrange / 65536.0;
    gvx = -k2 * C * viewingrange / 65536.0;
    guy = ox * k1 * gdy;
    gvy = -oy * k1 * gdy;
    guo = ox * k1 * gdo + (k2 * C - gux) * ghalfx;
    gvo = -oy * k1 * gdo - (k2 * S + gvx) * ghalfx;
    if (globalorientation & 4) {
        std::swap(gux, gvx);
        std::swap(guy, gvy);
        std::swap(guo, gvo);
    }
    if (globalorientation & 0x10) gux = -gux, guy = -guy, guo = -guo;
    if (globalorientation & 0x20) gvx = -gvx, gvy = -gvy, gvo = -gvo;

    // Panning counts in 256ths of the tile's power-of-two size, whose two exponents share one
    // picsiz byte. With exponent 7 a panning of 64 is 64 * 128 / 256 = 32 texels.
    double xp = (isfloor ? sec->floorxpanning : sec->ceilingxpanning) * (double)(1 << (picsiz[globalpicnum] & 15)) / 256.0;
    double yp = (isfloor ? sec->floorypanning : sec->ceilingypanning) * (double)(1 << (picsiz[globalpicnum] >> 4)) / 256.0;
    // Length along the slope for one unit of level distance: heinum 4096 gives the root of 2,
    // about 1.414. Panning is divided by it first because the whole plane is multiplied by it
    // after the fit.
    const double slopestretch = std::sqrt(1.0 + ((double)heinum / 4096.0) * ((double)heinum / 4096.0));
    if ((globalorientation & 0x40) && (globalorientation & 2)) {
        if (globalorientation & 4) xp /= slopestretch;
        else yp /= slopestretch;
    }
    guy += xp * gdy;
    guo += xp * gdo;
    gvy += yp * gdy;
    gvo += yp * gdo;

    bool drawable = true;
    if (globalorientation & 2) {
        // The mapping above is a plane one unit below the eye; fit it to the sloped plane through three points
        // at the same depths.
        const double p3x = v.nx0 + (v.ny1 - v.ny0), p3y = v.ny0 + (v.nx0 - v.nx1);
        const double dx = p3x - globalposx, dy = p3y - globalposy;
        const double depth3 = dx * gcosang2 + dy * gsinang2;
        const double r3 = 1.0 / depth3;
        const double x3 = ghalfx + ghalfx * (dy * gcosang - dx * gsinang) * r3;
        const double ux[3] = {v.x0, v.x1, x3};
        const double uy[3] = {ghoriz + v.r0, ghoriz + v.r1, ghoriz + r3 * gyxscale};
        double d[3], u[3], vv[3];
        for (int32_t k = 0; k < 3; k++) {
            d[k] = gdx * ux[k] + gdy * uy[k] + gdo;
            u[k] = gux * ux[k] + guy * uy[k] + guo;
            vv[k] = gvx * ux[k] + gvy * uy[k] + gvo;
        }
        const int32_t z3 = isfloor ? getflorzofslope((int16_t)sectnum, (int32_t)p3x, (int32_t)p3y)
                                   : getceilzofslope((int16_t)sectnum, (int32_t)p3x, (int32_t)p3y);
        const double sy[3] = {ly0, ly1, ghoriz + r3 * gyxscale * ((double)z3 - globalposz)};
        // The planes can be fitted only if the third point is in front of the eye. If not, the
        // call to domost below still clips but does not draw.
        drawable = depth3 > 0 && fitplanes(ux, sy, d, u, vv);
        if (drawable && (globalorientation & 0x40)) {
            if (globalorientation & 4) gux *= slopestretch, guy *= slopestretch, guo *= slopestretch;
            else gvx *= slopestretch, gvy *= slopestretch, gvo *= slopestretch;
        }
    }

    domostpolymethod = (globalorientation >> 7) & 3;
    // Seen from the wrong side the plane is not drawn, but it still hides what lies beyond its line.
    if (isfloor ? globalposz >= getflorzofslope((int16_t)sectnum, globalposx, globalposy)
                : getceilzofslope((int16_t)sectnum, globalposx, globalposy) >= globalposz)
        domostpolymethod = -1;
    if (!drawable) domostpolymethod = -1;
    pow2xsplit = 0;
    // domost reads the side from the direction, so a ceiling is passed with its ends exchanged.
    if (isfloor) domost((float)v.x0, (float)ly0, (float)v.x1, (float)ly1);
    else domost((float)v.x1, (float)ly1, (float)v.x0, (float)ly0);
    domostpolymethod = 0;
}

// The v plane of a wall piece whose picture is anchored at height za, with the panning of the panned wall.
static void wallvplane(const wallview &v, int32_t za, int32_t ypanning, int32_t yrepeat)
{
    // gdx and gdo must already hold this wall's d plane. v is made 0 along the line from (x0, a0)
    // to (x1, a1), where the anchor height crosses the wall, and grows downwards from there in
    // proportion to yrepeat.
    const double a0 = screeny(za, v.r0), a1 = screeny(za, v.r1);
    const double k = (v.x0 * gdx + gdo) * yrepeat / (v.r0 * (v.x1 - v.x0) * 2048.0);
    gvy = (v.x1 - v.x0) * k;
    gvx = (a0 - a1) * k;
    gvo = -gvx * v.x0 - a0 * gvy;
    // The exponent in picsiz can stand for less than the real height. A tile 96 high with exponent
    // 6 gives 64, doubled to 128, so a panning of 64 moves it 32 rows.
    int32_t h = 1 << (picsiz[globalpicnum] >> 4);
    if (h < tilesizy[globalpicnum]) h <<= 1;
    const double yp = (double)ypanning * h / 256.0;
    gvo += yp * gdo;
    gvx += yp * gdx;
    gvy += yp * gdy;
}

// u runs from xpanning to xpanning + 8 * xrepeat along the wall, and taking it from the sum of
// those two mirrors it about the wall's middle. With xpanning 0 and xrepeat 8, 0 becomes 64 and 64
// becomes 0.
static void xflip(int32_t xpanning, int32_t xrepeat)
{
    const double f = 2.0 * (xpanning + 4.0 * xrepeat);
    gux = f * gdx - gux;
    guy = f * gdy - guy;
    guo = f * gdo - guo;
}

// Mirrors v about 0, panning included. It has to follow wallvplane, which sets the plane anew.
static void yflip(void) { gvx = -gvx, gvy = -gvy, gvo = -gvo; }

// Picture, shade and palette of a wall piece; the picture's animation by the wall's number.
static void wallpicture(int32_t pic, const wallrec *src, int32_t wallnum)
{
    // Has to run before wallvplane, which takes the tile's height from globalpicnum.
    globalpicnum = animtile(pic, wallnum + 16384);
    globalshade = src->shade;
    globalpal = src->pal;
    pow2xsplit = 1;
}

// Each wall cuts its sector's floor and ceiling first, which narrows the gap to the wall's own
// height. The wall pieces can then be cut with one line each, and whatever gap remains is the
// opening into the next sector.
void tessarel_drawalls(int32_t bunch)
{
    if (bunch < 0 || bunch >= numbunches) return;
    int32_t z = bunchfirst[bunch];
    const int32_t sectnum = thesector[z];
    const sectorrec *sec = &sector[sectnum];

    if (rendmode == 3 && !glinfo.hack_nofog && bglFogfv) {
        // Palette components run from 0 to 63, hence the division. The cast to a byte lets the sum
        // wrap: a visibility of 240 plus 16 becomes 0, a density of zero.
        const palette_t &fc = palookupfog[sec->floorpal];
        const GLfloat col[4] = {fc.r / 63.f, fc.g / 63.f, fc.b / 63.f, 0.f};
        bglFogfv(GL_FOG_COLOR, col);
        bglFogf(GL_FOG_DENSITY, (float)(gvisibility * (double)(uint8_t)(sec->visibility + 16)));
    }

    for (int32_t guard = 0; z >= 0 && guard < MAXWALLSB; z = p2[z], guard++) {
        const int32_t wallnum = thewall[z];
        const wallrec *wal = &wall[wallnum], *wal2 = &wall[wal->point2];
        const int32_t nextsectnum = wal->nextsector >= 0 && wal->nextsector < numsectors ? wal->nextsector : -1;

        wallview v;
        if (!projectwall(wal, wal2, v)) continue;

        int32_t cz, fz;
        // Heights are read at the clipped ends, since in a sloped sector they differ from those at
        // the wall's own ends.
        getzsofslope((int16_t)sectnum, (int32_t)v.nx0, (int32_t)v.ny0, &cz, &fz);
        const double cy0 = screeny(cz, v.r0), fy0 = screeny(fz, v.r0);
        getzsofslope((int16_t)sectnum, (int32_t)v.nx1, (int32_t)v.ny1, &cz, &fz);
        const double cy1 = screeny(cz, v.r1), fy1 = screeny(fz, v.r1);

        drawplane(sectnum, wal, v, fy0, fy1, true);
        drawplane(sectnum, wal, v, cy0, cy1, false);

        // The wall's u plane, kept for restoring between its pieces.
        gdx = (v.r0 - v.r1) * gxyaspect / (v.x0 - v.x1);
        gdy = 0;
        gdo = v.r0 * gxyaspect - gdx * v.x0;
        gux = (v.r0 * v.t0 - v.r1 * v.t1) * gxyaspect * wal->xrepeat * 8.0 / (v.x0 - v.x1);
        guo = v.r0 * v.t0 * gxyaspect * wal->xrepeat * 8.0 - gux * v.x0;
        guo += wal->xpanning * gdo;
        gux += wal->xpanning * gdx;
        guy = 0;
        const double ogux = gux, oguo = guo;
        auto restoreu = [&] {
            gux = ogux;
            guy = 0;
            guo = oguo;
        };

        // With no neighbour the wall takes all that is left in its columns: the line at -10000
        // passes above the gap, so domost draws and closes the rest. Flag 4 hangs the picture from
        // the floor instead of the ceiling.
        if (nextsectnum < 0) {
            wallpicture(wal->picnum, wal, wallnum);
            wallvplane(v, (wal->cstat & 4) ? sec->floorz : sec->ceilingz, wal->ypanning, wal->yrepeat);
            if (wal->cstat & 8) xflip(wal->xpanning, wal->xrepeat);
            if (wal->cstat & 256) yflip();
            domost((float)v.x0, -10000.f, (float)v.x1, -10000.f);
            continue;
        }

        const sectorrec *nsec = &sector[nextsectnum];
        getzsofslope((int16_t)nextsectnum, (int32_t)v.nx0, (int32_t)v.ny0, &cz, &fz);
        const double ocy0 = screeny(cz, v.r0), ofy0 = screeny(fz, v.r0);
        getzsofslope((int16_t)nextsectnum, (int32_t)v.nx1, (int32_t)v.ny1, &cz, &fz);
        const double ocy1 = screeny(cz, v.r1), ofy1 = screeny(fz, v.r1);

        // Stores the scan index, not the wall number, because tessarel_drawmaskwall also needs the
        // sector it was seen from. With bit 32 set the wall is filled further down instead.
        if ((wal->cstat & 48) == 16 && maskwallcnt < MAXWALLSB) maskwall[maskwallcnt++] = (int16_t)z;

        // There is a piece above the opening when the neighbour's ceiling is lower on the screen
        // at either end; domost deals with edges that cross in between. Between two skies it is
        // left out, so the sky goes on without an edge.
        if ((cy0 < ocy0 || cy1 < ocy1) && !((sec->ceilingstat & nsec->ceilingstat) & 1)) {
            wallpicture(wal->picnum, wal, wallnum);
            wallvplane(v, (wal->cstat & 4) ? sec->ceilingz : nsec->ceilingz, wal->ypanning, wal->yrepeat);
            if (wal->cstat & 8) xflip(wal->xpanning, wal->xrepeat);
            if (wal->cstat & 256) yflip();
            domost((float)v.x1, (float)ocy1, (float)v.x0, (float)ocy0);
            if (wal->cstat & 8) restoreu();
        }
        if ((ofy0 < fy0 || ofy1 < fy1) && !((sec->floorstat & nsec->floorstat) & 1)) {
            const wallrec *pw = wal;
            int32_t pwnum = wallnum;
            // Flag 2 takes the lower piece's picture, shade, palette, anchoring, panning and
            // vertical flip from the wall on the other side, but keeps this wall's repeats and
            // horizontal flip. Adding the panning difference times d exchanges one panning for the
            // other in the u plane.
            if ((wal->cstat & 2) && wal->nextwall >= 0 && wal->nextwall < numwalls) {
                pwnum = wal->nextwall;
                pw = &wall[pwnum];
                const double sh = (double)pw->xpanning - wal->xpanning;
                gux += sh * gdx;
                guy += sh * gdy;
                guo += sh * gdo;
            }
            wallpicture(pw->picnum, pw, pwnum);
            wallvplane(v, (pw->cstat & 4) ? sec->ceilingz : nsec->floorz, pw->ypanning, wal->yrepeat);
            if (wal->cstat & 8) xflip(pw->xpanning, wal->xrepeat);
            if (pw->cstat & 256) yflip();
            domost((float)v.x0, (float)ofy0, (float)v.x1, (float)ofy1);
            // Both the exchanged panning and the flip changed u, and the overlay below needs the
            // wall's own.
            if (wal->cstat & (2 + 8)) restoreu();
        }
        // The overlay picture fills the whole opening, so the neighbour is not scanned through
        // this wall.
        if (wal->cstat & 32) {
            wallpicture(wal->overpicnum, wal, wallnum);
            wallvplane(v, (wal->cstat & 4) ? sec->ceilingz : nsec->ceilingz, wal->ypanning, wal->yrepeat);
            if (wal->cstat & 8) xflip(wal->xpanning, wal->xrepeat);
            if (wal->cstat & 256) yflip();
            domost((float)v.x0, -10000.f, (float)v.x1, -10000.f);
        } else if (!gotsect(nextsectnum) && testvisiblemost((float)v.x0, (float)v.x1)) {
            // The pieces above and below the opening are already cut away, so a gap left in these
            // columns shows the neighbour. Its bunches join the list and wait for
            // tessarel_drawrooms to choose them.
            tessarel_scansector((int16_t)nextsectnum);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Masked walls

// Keeps the part of the polygon (px, py) on one side of the screen line through (x0, y0)-(x1, y1): below it
// (below = true) or above it. Crossing points of the edges are added.
static int32_t cutbyline(const double *px, const double *py, int32_t n, double x0, double y0, double x1, double y1,
                         bool below, double *ox, double *oy)
{
    // The line counts as endless in both directions. With both ends at one x the slope is set to 0
    // to avoid dividing by zero.
    const double slope = x1 != x0 ? (y1 - y0) / (x1 - x0) : 0.0;
    auto side = [&](int32_t i) {
        const double d = py[i] - (y0 + (px[i] - x0) * slope);
        return below ? d : -d;
    };
    int32_t m = 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t j = i + 1 < n ? i + 1 : 0;
        const double di = side(i), dj = side(j);
        // A point exactly on the line is kept.
        if (di >= 0) ox[m] = px[i], oy[m] = py[i], m++;
        if ((di >= 0) != (dj >= 0)) {
            // The two distances differ in sign here, so the divisor is not 0: 3 and -1 give 0.75
            // of the way along the edge.
            const double t = di / (di - dj);
            ox[m] = px[i] + (px[j] - px[i]) * t;
            oy[m] = py[i] + (py[j] - py[i]) * t;
            m++;
        }
    }
    return m;
}

// Draws one wall put aside in maskwall. The entry is a scan index, so thewall and thesector must
// still hold the scan that stored it. The polygon goes straight to drawpoly: the open spans are
// neither consulted nor changed.
void tessarel_drawmaskwall(int32_t damaskwallcnt)
{
    if (damaskwallcnt < 0 || damaskwallcnt >= MAXWALLSB) return;
    const int32_t z = maskwall[damaskwallcnt];
    if (z < 0 || z >= MAXWALLSB) return;
    const int32_t wallnum = thewall[z], sectnum = thesector[z];
    if (wallnum < 0 || wallnum >= numwalls || sectnum < 0 || sectnum >= numsectors) return;
    const wallrec *wal = &wall[wallnum], *wal2 = &wall[wal->point2];
    const int32_t nsectnum = wal->nextsector;
    if (nsectnum < 0 || nsectnum >= numsectors) return;
    const sectorrec *sec = &sector[sectnum], *nsec = &sector[nsectnum];
    // As z grows downwards, the maximum is the lower ceiling and the minimum the higher floor.
    // These sector heights, slopes left aside, anchor the picture to the top or bottom of the
    // opening.
    const int32_t z1 = std::max(sec->ceilingz, nsec->ceilingz), z2 = std::min(sec->floorz, nsec->floorz);

    globalpicnum = animtile(wal->overpicnum, wallnum + 16384);
    globalshade = wal->shade;
    globalpal = wal->pal;
    globalorientation = (uint16_t)wal->cstat;

    wallview v;
    if (!projectwall(wal, wal2, v)) return;

    int32_t cz[4], fz[4];
    getzsofslope((int16_t)sectnum, (int32_t)v.nx0, (int32_t)v.ny0, &cz[0], &fz[0]);
    getzsofslope((int16_t)sectnum, (int32_t)v.nx1, (int32_t)v.ny1, &cz[1], &fz[1]);
    getzsofslope((int16_t)nsectnum, (int32_t)v.nx0, (int32_t)v.ny0, &cz[2], &fz[2]);
    getzsofslope((int16_t)nsectnum, (int32_t)v.nx1, (int32_t)v.ny1, &cz[3], &fz[3]);

    gdy = 0;
    gdx = (v.r0 - v.r1) * gxyaspect / (v.x0 - v.x1);
    gdo = v.r0 * gxyaspect - v.x0 * gdx;
    gux = (v.t0 * v.r0 - v.t1 * v.r1) * gxyaspect * wal->xrepeat * 8.0 / (v.x0 - v.x1);
    guy = 0;
    guo = v.t0 * v.r0 * gxyaspect * wal->xrepeat * 8.0 - gux * v.x0;
    guo += wal->xpanning * gdo;
    gux += wal->xpanning * gdx;
    wallvplane(v, (wal->cstat & 4) ? z2 : z1, wal->ypanning, wal->yrepeat);
    if (wal->cstat & 8) xflip(wal->xpanning, wal->xrepeat);
    if (wal->cstat & 256) yflip();

    pow2xsplit = 1;
    int32_t method = DAMETH_MASK;
    // Flag 512 chooses between the two translucent methods and has no effect without flag 128.
    if (wal->cstat & 128) method = (wal->cstat & 512) ? DAMETH_TRANS2 : DAMETH_TRANS1;

    if (rendmode == 3 && !glinfo.hack_nofog && bglFogfv) {
        const palette_t &fc = palookupfog[sec->floorpal];
        const GLfloat col[4] = {fc.r / 63.f, fc.g / 63.f, fc.b / 63.f, 0.f};
        bglFogfv(GL_FOG_COLOR, col);
        bglFogf(GL_FOG_DENSITY, (float)(gvisibility * (double)(uint8_t)(sec->visibility + 16)));
    }

    // The opening of the other sector, cut to what lies between this sector's ceiling and floor.
    const double px[4] = {v.x0, v.x1, v.x1, v.x0};
    const double py[4] = {screeny(cz[2], v.r0), screeny(cz[3], v.r1), screeny(fz[3], v.r1), screeny(fz[2], v.r0)};
    // An input edge yields at most two points, so four corners become no more than 8 after the
    // first cut and 16 after the second.
    double ax[8], ay[8], bx[16], by[16];
    int32_t n = cutbyline(px, py, 4, v.x0, screeny(cz[0], v.r0), v.x1, screeny(cz[1], v.r1), true, ax, ay);
    if (n < 3) return;
    n = cutbyline(ax, ay, n, v.x0, screeny(fz[0], v.r0), v.x1, screeny(fz[1], v.r1), false, bx, by);
    if (n < 3) return;
    drawpoly(bx, by, n, method | DAMETH_GLOW);
}

// ---------------------------------------------------------------------------------------------------------------
// The frame

static uint8_t bunchmark[MAXWALLSB + 3];

// The eye's sector: a number of MAXSECTORS or more names an existing sector directly, otherwise the sector
// holding the eye is looked up (the given one kept when none holds it).
static void findeyesector(void)
{
    const int32_t s = globalcursectnum;
    if (s >= MAXSECTORS && s - MAXSECTORS < numsectors) {
        globalcursectnum = (int16_t)(s - MAXSECTORS);
        return;
    }
    int16_t found = (int16_t)(s >= MAXSECTORS ? s - MAXSECTORS : s);
    updatesector(globalposx, globalposy, &found);
    if (found >= 0) globalcursectnum = found;
}

// Traces a ray through the pointer and leaves what it hits in the search variables. searchstat
// becomes 0 for a wall, 1 for a ceiling, 2 for a floor, 3 for a sprite and 4 for the picture in a
// portal's opening. The view state and the eye's sector must be set first.
static void editorpick(void)
{
    const double ox = searchx - ghalfx, oy = searchy - ghoriz;
    // The roll is undone first and the up or down tilt after it, in the same steps as for the
    // window's corners in tessarel_drawrooms.
    const double ox2 = ox * gctang + oy * gstang, oy2 = oy * gctang - ox * gstang;
    const double oz = ghalfx * gchang - oy2 * gshang;
    const double oyu = oy2 * gchang + ghalfx * gshang;
    // The ray through the pointer, in the projection the frame is drawn with: at view depth 1 the pointer's
    // upright screen offsets (sx, sy) belong to the sideways offset sx / ghalfx and the height sy / gyxscale.
    if (!(oz > 0) || gyxscale == 0) return;
    const double sx = ghalfx * ox2 / oz, sy = ghalfx * oyu / oz;
    const double xv = sx / ghalfx, yv = 1.0, dz = sy / gyxscale;
    const double c = gcosang, s = gsinang, k = (double)viewingrange / 65536.0, cs = c * c + s * s;
    if (cs == 0 || k == 0) return;
    const double dx = (c * yv / k - s * xv) / cs, dy = (s * yv / k + c * xv) / cs;
    // The largest component becomes 16384, with height counted at a sixteenth, so the integer ray
    // keeps its precision at any angle. A direction of (0.5, 1, 0) becomes (8192, 16384, 0).
    const double big = std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz) / 16.0});
    if (!(big > 0) || !std::isfinite(big)) return;
    const double scale = 16384.0 / big;
    const int32_t vx = (int32_t)(dx * scale), vy = (int32_t)(dy * scale), vz = (int32_t)(dz * scale);
    int16_t hitsect, hitwall, hitsprite;
    int32_t hitx, hity, hitz;
    const int32_t bak = hitallsprites;
    hitallsprites = 1;
    hitscan(globalposx, globalposy, globalposz, globalcursectnum, vx, vy, vz, &hitsect, &hitwall, &hitsprite, &hitx, &hity,
            &hitz, 0xffff0030);
    hitallsprites = bak;
    // Cleared on a miss as well, so one request leads to one trace.
    searchit = 0;
    if (hitsect < 0) return;
    searchsector = hitsect;
    int32_t cz, fz;
    if (hitwall >= 0) {
        searchstat = 0;
        searchwall = hitwall;
        const wallrec *w = &wall[hitwall];
        if (w->nextwall >= 0 && w->nextsector >= 0 && w->nextsector < numsectors) {
            getzsofslope(w->nextsector, hitx, hity, &cz, &fz);
            // A hit below the neighbour's floor is on the lower piece. With flag 2 that piece
            // shows the other wall's picture, so the other wall is the one selected.
            if (hitz > fz) {
                if (w->cstat & 2) searchwall = w->nextwall;
            } else if (hitz > cz && (w->cstat & (16 + 32))) {
                searchstat = 4;
            }
        }
    } else if (hitsprite >= 0) {
        searchstat = 3;
        searchwall = hitsprite;
    } else {
        getzsofslope(hitsect, hitx, hity, &cz, &fz);
        // Asks whether the hit is nearer the ceiling or the floor without halving: with cz -8192,
        // fz 0 and hitz -8000, -16000 is below -8192 and the answer is 1, the ceiling. The 64-bit
        // sums cannot overflow.
        searchstat = 2 * (int64_t)hitz < (int64_t)cz + fz ? 1 : 2;
    }
}

// The view state of the polygon paths for this frame's eye and window.
static void setviewstate(void)
{
    gyxscale = (double)xdimenscale / 131072.0;
    gxyaspect = (double)xyaspect * (double)viewingrange * (5.0 / 17179869184.0);
    gviewxrange = (double)viewingrange * (double)xdimen / 33554432.0;
    gcosang = (double)cosglobalang / 262144.0;
    gsinang = (double)singlobalang / 262144.0;
    // This pair measures depth and the plain pair sideways offset; at a viewingrange of 65536 the
    // two are equal.
    gcosang2 = gcosang * viewingrange / 65536.0;
    gsinang2 = gsinang * viewingrange / 65536.0;
    ghalfx = (double)halfxdimen;
    grhalfxdown10 = 1.0 / (ghalfx * 1024.0);
    gvisibility = gxyaspect * (double)globalvisibility * 0.0000384;
    ghoriz = (double)(ydimen >> 1);
    // The world is projected upright, with the horizon in the middle of the window, and looking up
    // or down is a separate tilt. Its sine and cosine come from the distance between that middle
    // and globalhoriz: with ghalfx 320 and h 240 they are 0.6 and 0.8.
    const double h = ghoriz - globalhoriz;
    gshang = h / std::sqrt(h * h + ghalfx * ghalfx);
    gchang = std::sqrt(1.0 - gshang * gshang);
    gctang = std::cos((double)gtang);
    gstang = std::sin((double)gtang);
    // A roll this small is snapped to exactly none, or to exactly upside down.
    if (std::fabs(gstang) < .001) {
        gstang = 0;
        gctang = gctang > 0 ? 1.0 : -1.0;
    }
    // Reads inpreparemirror, so tessarel_drawrooms must not clear it until this has run.
    if (inpreparemirror) gstang = -gstang;
}

void tessarel_drawrooms(void)
{
    if (rendmode == 0) return;
    begindrawing();
    frameoffset = frameplace + (intptr_t)windowy1 * bytesperline + windowx1;

    const bool gl = rendmode == 3 && bglEnable;
    if (gl) {
        resizeglcheck();
        bglEnable(GL_TEXTURE_2D);
        bglEnable(GL_DEPTH_TEST);
        // The span clipper already keeps what is drawn later from covering what is nearer.
        bglDepthFunc(GL_ALWAYS);
        bglDepthRange(0.00001, 1.0);
        if (glredbluemode) {
            grbfcnt++;
            // The colour mask also limits clearing, so it is opened for all channels first. The
            // counter stops the clearing after numpages frames.
            if (redblueclearcnt < numpages) {
                redblueclearcnt++;
                bglColorMask(1, 1, 1, 1);
                bglClear(GL_COLOR_BUFFER_BIT);
            }
            const int32_t h = windowy2 - windowy1 + 1, w = windowx2 - windowx1 + 17, y = yres - windowy2 - 1;
            // The eye stays moved for the rest of the frame, so sprites and masked walls match this image.
            if (grbfcnt & 1) {
                // Odd frames write red and move the eye one way, even frames write green and blue
                // and move it the other. The odd image also sits 16 pixels further left, which is
                // why w is 16 wider than the window.
                bglViewport(windowx1 - 16, y, w, h);
                bglColorMask(1, 0, 0, 1);
                globalposx += singlobalang / 1024;
                globalposy -= cosglobalang / 1024;
            } else {
                bglViewport(windowx1, y, w, h);
                bglColorMask(0, 1, 1, 1);
                globalposx -= singlobalang / 1024;
                globalposy += cosglobalang / 1024;
            }
        }
    }

    setviewstate();

    // The visible screen area: the window's corners (a little outside it) as eye rays, cut at the near plane.
    const double W = windowx2 - windowx1 + 1, H = windowy2 - windowy1 + 1;
    const double cx[4] = {-1, W + 2, W + 2, -1}, cy[4] = {-1, -1, H + 2, H + 2};
    double rx[4], ry[4], rz[4];
    // Roll and then tilt are taken out of each corner, which puts the window's outline into the
    // upright projection that the walls use. rz is the corner's depth.
    for (int32_t i = 0; i < 4; i++) {
        const double ox = cx[i] - ghalfx, oy = cy[i] - ghoriz;
        rx[i] = ox * gctang + oy * gstang;
        const double ryp = oy * gctang - ox * gstang;
        ry[i] = ryp * gchang + ghalfx * gshang;
        rz[i] = ghalfx * gchang - ryp * gshang;
    }
    double px[8], py[8];
    int32_t n = 0;
    for (int32_t i = 0; i < 4; i++) {
        const int32_t j = (i + 1) & 3;
        if (rz[i] >= 1.0) {
            px[n] = ghalfx * rx[i] / rz[i] + ghalfx;
            py[n] = ghalfx * ry[i] / rz[i] + ghoriz;
            n++;
        }
        // The cut point has depth exactly 1, so its projection needs no division.
        if ((rz[i] >= 1.0) != (rz[j] >= 1.0)) {
            const double t = (1.0 - rz[i]) / (rz[j] - rz[i]);
            const double x = rx[i] + (rx[j] - rx[i]) * t, y = ry[i] + (ry[j] - ry[i]) * t;
            px[n] = ghalfx * x + ghalfx;
            py[n] = ghalfx * y + ghoriz;
            n++;
        }
    }
    // Reset before the early return, so a frame with nothing in view leaves no old bunches behind.
    numbunches = numscans = 0;
    if (n < 3) {
        enddrawing();
        return;
    }
    initmosts(px, py, n);

    findeyesector();
    if (searchit == 2) editorpick();

    tessarel_scansector(globalcursectnum);

    if (inpreparemirror) {
        // The mirror's own bunch first: it is the opening everything else is seen through.
        grhalfxdown10x = -grhalfxdown10;
        inpreparemirror = 0;
        if (numbunches > 0) {
            tessarel_drawalls(0);
            // The count drops after the draw, because tessarel_drawalls can add bunches. The last
            // one then moves into the freed slot.
            numbunches--;
            bunchfirst[0] = bunchfirst[numbunches];
            bunchlast[0] = bunchlast[numbunches];
        }
    } else {
        grhalfxdown10x = grhalfxdown10;
    }

    while (numbunches > 0) {
        // A mark means that a bunch is the current closest or has already been compared and
        // settled.
        std::memset(bunchmark, 0, (size_t)numbunches + 3);
        bunchmark[0] = 1;
        int32_t closest = 0;
        for (int32_t i = 1; i < numbunches; i++) {
            const int32_t j = tessarel_bunchfront(i, closest);
            // Without shared columns there is no order between the two. The bunch stays unmarked
            // for the second pass, since it may overlap a closest one found later.
            if (j < 0) continue;
            bunchmark[i] = 1;
            if (j == 0) {
                bunchmark[closest] = 1;
                closest = i;
            }
        }
        for (int32_t i = 0; i < numbunches; i++) {
            if (bunchmark[i]) continue;
            const int32_t j = tessarel_bunchfront(i, closest);
            if (j < 0) continue;
            bunchmark[i] = 1;
            if (j == 0) {
                bunchmark[closest] = 1;
                closest = i;
                // A new closest bunch has to be compared with the unmarked ones again. The loop's
                // increment makes this restart at 1, which misses nothing because bunch 0 is
                // marked from the start.
                i = 0;
            }
        }
        tessarel_drawalls(closest);
        numbunches--;
        bunchfirst[closest] = bunchfirst[numbunches];
        bunchlast[closest] = bunchlast[numbunches];
    }

    if (gl) {
        // Sprites, masked walls and models: drawn nearer than world surfaces at the same depth.
        bglDepthFunc(GL_LEQUAL);
        bglDepthRange(0.0, 0.99999);
    }
    enddrawing();
}
