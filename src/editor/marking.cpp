// Marking, dragging and group edits of the 2D editor: boxes that mark points, sprites or whole sectors, the left
// button's pick, drag and release, and turning, duplicating and deleting marked sectors.
#include "marking.h"

#include "baselayer.h"
#include "build.h"
#include "drawsector.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "geometry.h"
#include "keys2d.h"
#include "render.h"
#include "sectorgeom.h"

#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static bool ctrldown(void) { return keystatus[0x1D] || keystatus[0x9D]; }
static bool shiftdown(void) { return keystatus[0x2A] || keystatus[0x36]; }

// One bit for each wall: wall 19 is bit 3 of byte 2. The range test also turns away -1 and sprite
// items (16384 and up), so callers may pass an unchecked number.
static bool wallmarked(int32_t w) { return w >= 0 && w < MAXWALLS && (show2dwall[w >> 3] >> (w & 7)) & 1; }
static bool spritemarked(int32_t i) { return i >= 0 && i < MAXSPRITES && (show2dsprite[i >> 3] >> (i & 7)) & 1; }

// One more mark; the table holds 16384 and a mark already made is not made twice.
static void markitem(int32_t item)
{
    // A count of -1 means no marks and no open box, so the list starts again at 0 here.
    if (highlightcnt < 0) highlightcnt = 0;
    // Tested before a bit is set, so that a full list never leaves a bit without its list entry.
    if (highlightcnt >= 16384) return;
    // Items below 16384 are walls, the rest are sprites plus 16384: sprite 5 is stored as 16389.
    if (item >= 16384) {
        const int32_t i = item - 16384;
        if (spritemarked(i)) return;
        show2dsprite[i >> 3] |= (uint8_t)(1 << (i & 7));
    } else {
        if (wallmarked(item)) return;
        show2dwall[item >> 3] |= (uint8_t)(1 << (item & 7));
    }
    highlight[highlightcnt++] = (int16_t)item;
}

// With no marks the count is -1 or 0, so the loop does not run and the answer is false.
static bool sectormarked(int32_t s)
{
    for (int32_t i = 0; i < highlightsectorcnt; i++)
        if (highlightsector[i] == s) return true;
    return false;
}

// Where the picked item stands: its wall's start point or its sprite.
static bool itemposition(int32_t item, int32_t *x, int32_t *y)
{
    if (item >= 0 && item < numwalls) {
        *x = wall[item].x;
        *y = wall[item].y;
        return true;
    }
    // A free sprite slot has statnum MAXSTATUS and no position worth using, so it counts as
    // nothing picked.
    if (item >= 16384 && item < 16384 + MAXSPRITES && sprite[item - 16384].statnum < MAXSTATUS) {
        *x = sprite[item - 16384].x;
        *y = sprite[item - 16384].y;
        return true;
    }
    return false;
}

static int32_t spriteheight(const spriterec &sp)
{
    // In z units: a tile 64 high with yrepeat 64 gives 64 * 64 * 4 = 16384. A tile number out of
    // range counts as height 0.
    const int32_t pic = sp.picnum >= 0 && sp.picnum < MAXTILES ? tilesizy[sp.picnum] : 0;
    return pic * sp.yrepeat * 4;
}

// Only valid while the key is held, when the four box globals are still screen positions; boxtomap
// turns the same globals into map units.
static void drawbox(uint8_t col)
{
    ydim16 = ydim - 144;
    begindrawing();
    drawline16(selectboxx1, selectboxy1, selectboxx2, selectboxy1, col);
    drawline16(selectboxx2, selectboxy1, selectboxx2, selectboxy2, col);
    drawline16(selectboxx2, selectboxy2, selectboxx1, selectboxy2, col);
    drawline16(selectboxx1, selectboxy2, selectboxx1, selectboxy1, col);
    enddrawing();
}

// The box's screen corners as map points, ordered.
static void boxtomap(void)
{
    int32_t x1, y1, x2, y2;
    // Both corners are converted before a global is written. This may run only once for each box,
    // since a second run would take map units for screen positions.
    getpoint(selectboxx1, selectboxy1, &x1, &y1);
    getpoint(selectboxx2, selectboxy2, &x2, &y2);
    // x and y are ordered separately, so a box may be dragged in any direction.
    selectboxx1 = x1 < x2 ? x1 : x2;
    selectboxx2 = x1 < x2 ? x2 : x1;
    selectboxy1 = y1 < y2 ? y1 : y2;
    selectboxy2 = y1 < y2 ? y2 : y1;
}

static bool inbox(int32_t x, int32_t y)
{
    return x >= selectboxx1 && x <= selectboxx2 && y >= selectboxy1 && y <= selectboxy2;
}

// ---------------------------------------------------------------------------------------------------------------
// Cutting the marked group loose and linking it again

void cutmarkedsectors(void)
{
    for (int32_t i = highlightsectorcnt - 1; i >= 0; i--) {
        const int16_t s = highlightsector[i];
        if (s < 0 || s >= numsectors) continue;
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum && w < numwalls; w++) {
            const int16_t nw = wall[w].nextwall;
            // Links between two marked sectors stay, as both sides move together; walls that are
            // already solid have nothing to cut.
            if (nw < 0 || sectormarked(wall[w].nextsector)) continue;
            // Both sides are cut. Otherwise the neighbour's wall would go on naming a wall that is
            // about to move away.
            if (nw < numwalls) wall[nw].nextwall = wall[nw].nextsector = -1;
            wall[w].nextwall = wall[w].nextsector = -1;
        }
    }
}

// Works on the walls where they stand now, so call it while the sectors are still in the mark list
// and after they have reached their place. It does nothing when the count is -1 or 0.
void linkmarkedsectors(void)
{
    for (int32_t i = 0; i < highlightsectorcnt; i++) {
        const int16_t s = highlightsector[i];
        if (s < 0 || s >= numsectors) continue;
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum && w < numwalls; w++) {
            // The old partner is rechecked first, while this wall still names it; the call below
            // may change that link.
            if (wall[w].nextwall >= 0 && wall[w].nextwall < numwalls && validsector(wall[w].nextsector))
                checksectorpointer(wall[w].nextwall, wall[w].nextsector);
            checksectorpointer((int16_t)w, s);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Boxes

void pointbox(void)
{
    // highlightsectorcnt and highlightcnt share three states: -1 nothing, 0 box being drawn, above
    // 0 marks held. Point and sector marks exclude each other, so this box waits until the sector
    // count is back at -1.
    if (highlightsectorcnt >= 0) return;
    if (keystatus[0x36]) {
        if (highlightcnt == 0) {
            selectboxx2 = searchx;
            selectboxy2 = searchy;
            drawbox(5);
        } else {
            // First pass with the key down: the box starts as a single point and the old marks go.
            // The count of 0 sends the following passes into the drawing branch.
            selectboxx1 = selectboxx2 = searchx;
            selectboxy1 = selectboxy2 = searchy;
            highlightcnt = 0;
            std::memset(show2dwall, 0, sizeof(show2dwall));
            std::memset(show2dsprite, 0, sizeof(show2dsprite));
        }
        return;
    }
    // A count of 0 with the key up means the box was just let go. It is evaluated once, because
    // the end of this function always leaves a count other than 0.
    if (highlightcnt != 0) return;
    boxtomap();
    if (ctrldown() && linehighlight >= 0 && linehighlight < numwalls) {
        // The whole loop of the wall, and every point joined to one of its points. The walk is bounded: a loop
        // that does not come back (a damaged map) ends after every wall was seen.
        int32_t i = linehighlight;
        for (int32_t n = 0; n < numwalls; n++) {
            markitem(i);
            for (int32_t j = 0; j < numwalls; j++)
                if (j != i && wall[j].x == wall[i].x && wall[j].y == wall[i].y) markitem(j);
            i = wall[i].point2;
            if (i == linehighlight || i < 0 || i >= numwalls) break;
        }
    } else {
        // Joined corners share their coordinates, so the box takes all of them or none, and a
        // later drag keeps them together.
        for (int32_t i = 0; i < numwalls; i++)
            if (inbox(wall[i].x, wall[i].y)) markitem(i);
        for (int32_t i = 0; i < MAXSPRITES; i++)
            if (sprite[i].statnum < MAXSTATUS && inbox(sprite[i].x, sprite[i].y)) markitem(16384 + i);
    }
    // -1 for an empty box: a count left at 0 would evaluate it again on the next pass and keep
    // sectorbox locked out.
    if (highlightcnt <= 0) highlightcnt = -1;
}

void sectorbox(void)
{
    if (highlightcnt >= 0) return;
    if (keystatus[0xB8]) {
        if (highlightsectorcnt == 0) {
            selectboxx2 = searchx;
            selectboxy2 = searchy;
            drawbox(10);
        } else {
            // Must come before the count is cleared, since the linking goes through the mark list.
            linkmarkedsectors();
            highlightsectorcnt = 0;
            selectboxx1 = selectboxx2 = searchx;
            selectboxy1 = selectboxy2 = searchy;
        }
        return;
    }
    if (highlightsectorcnt != 0) return;
    boxtomap();
    for (int32_t s = 0; s < numsectors && highlightsectorcnt < MAXHIGHLIGHTSECTORS; s++) {
        // A sector is marked only when every one of its walls starts inside the box; one without
        // walls is never marked.
        bool all = sector[s].wallnum > 0;
        for (int32_t w = sector[s].wallptr; all && w < sector[s].wallptr + sector[s].wallnum; w++)
            all = w < numwalls && inbox(wall[w].x, wall[w].y);
        if (all) highlightsector[highlightsectorcnt++] = (int16_t)s;
    }
    if (highlightsectorcnt <= 0) highlightsectorcnt = -1;
    // For an empty box the count is -1 and this does nothing.
    cutmarkedsectors();
}

// ---------------------------------------------------------------------------------------------------------------
// The left button

// A dropped sprite finds its sector at its place and keeps between its ceiling and floor.
static void settlesprite(int32_t i)
{
    if (i < 0 || i >= MAXSPRITES || sprite[i].statnum >= MAXSTATUS) return;
    spriterec &sp = sprite[i];
    // Done first because it may change sp.sectnum, which the ceiling and floor below are read
    // from.
    setsprite((int16_t)i, sp.x, sp.y, sp.z);
    if (!validsector(sp.sectnum)) return;
    // z grows downwards and sp.z is the sprite's foot, so the foot must be at least a sprite
    // height below the ceiling: ceiling -32768 and height 16384 give -16384 as the highest foot.
    const int32_t c = getceilzofslope(sp.sectnum, sp.x, sp.y) + spriteheight(sp);
    if (sp.z < c) sp.z = c;
    // The floor is applied last, so in a room lower than the sprite the foot rests on the floor
    // and the top goes through the ceiling.
    const int32_t f = getflorzofslope(sp.sectnum, sp.x, sp.y);
    if (sp.z > f) sp.z = f;
}

static bool pickedismarked(void)
{
    if (highlightcnt <= 0) return false;
    if (pointhighlight >= 16384) return spritemarked(pointhighlight - 16384);
    return wallmarked(pointhighlight);
}

static void release(void)
{
    if (pickedismarked()) {
        for (int32_t k = 0; k < highlightcnt; k++)
            if (highlight[k] >= 16384) settlesprite(highlight[k] - 16384);
    } else if (pointhighlight >= 16384) {
        settlesprite(pointhighlight - 16384);
    }
    int32_t rx = 0, ry = 0;
    // The place is noted before points are deleted: pointhighlight is a wall number, and a
    // deletion can shift it to another wall.
    const bool ref = itemposition(pointhighlight, &rx, &ry);
    // Walls move in the table below: a loop being drawn is kept aside meanwhile.
    holdpendingloop();
    // Runs downwards because deletepoint moves up the walls behind the deleted one; the lower
    // numbers still to be visited keep their meaning.
    for (int32_t i = numwalls - 1; i >= 0; i--) {
        if (i >= numwalls) continue;
        const wallrec &p2 = wall[wall[i].point2];
        // A wall whose two ends coincide has no length: this is how dropping a point on its
        // neighbour in the loop merges the two.
        if (wall[i].x == p2.x && wall[i].y == p2.y) {
            deletepoint((int16_t)i);
            printmessage16("Point deleted.");
            asksave = 1;
        }
    }
    if (ref)
        for (int32_t i = 0; i < numwalls; i++) {
            const wallrec &p2 = wall[wall[i].point2];
            // Both walls meeting at the dropped point changed length and direction, hence the test
            // of the start and the end.
            if ((wall[i].x == rx && wall[i].y == ry) || (p2.x == rx && p2.y == ry)) {
                checksectorpointer((int16_t)i, wallsector((int16_t)i));
                fixrepeats((int16_t)i);
                asksave = 1;
            }
        }
    restorependingloop();
    // The marks name wall numbers: a deleted point may have moved them.
    if (highlightcnt > 0) {
        // The wall bits are rebuilt from the list, leaving out numbers past the map's end. Sprite
        // bits stay, as deleting points does not renumber sprites.
        std::memset(show2dwall, 0, sizeof(show2dwall));
        int32_t n = 0;
        for (int32_t k = 0; k < highlightcnt; k++) {
            const int32_t item = highlight[k];
            if (item < 16384 && item >= numwalls) continue;
            // Packs the list in place; n never passes k, so no entry is overwritten before it is
            // read.
            highlight[n++] = (int16_t)item;
            if (item < 16384) show2dwall[item >> 3] |= (uint8_t)(1 << (item & 7));
        }
        highlightcnt = (int16_t)(n > 0 ? n : -1);
    }
}

static void dragsprite(int32_t i, int32_t tx, int32_t ty)
{
    spriterec &sp = sprite[i];
    const int32_t h = spriteheight(sp);
    for (int32_t s = 0; s < numsectors; s++) {
        if (inside(tx, ty, (int16_t)s) != 1) continue;
        // Skips a sector when the foot is above its ceiling or the top below its floor. With
        // sectors overlapping on the map, this picks one at the sprite's own height. If none fits,
        // the sprite stays where it was.
        if (getceilzofslope((int16_t)s, tx, ty) > sp.z || getflorzofslope((int16_t)s, tx, ty) < sp.z - h) continue;
        sp.x = tx;
        sp.y = ty;
        // Keeps the sector's sprite list in step with sectnum; z is left for settlesprite on
        // release.
        if (sp.sectnum != s) changespritesect((int16_t)i, (int16_t)s);
        return;
    }
}

static void movemarkedsectors(int32_t dx, int32_t dy)
{
    for (int32_t k = 0; k < highlightsectorcnt; k++) {
        const int16_t s = highlightsector[k];
        if (s < 0 || s >= numsectors) continue;
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum && w < numwalls; w++) {
            wall[w].x += dx;
            wall[w].y += dy;
        }
        // Sprites move with their sector, so sectnum and the lists need no change.
        for (int32_t i = headspritesect[s]; i >= 0; i = nextspritesect[i]) {
            sprite[i].x += dx;
            sprite[i].y += dy;
        }
    }
}

void leftbuttondrag(void)
{
    const bool now = mousebuttons & 1, before = oldmousebstatus & 1;
    // Runs on the one pass where the button goes up, and only without a sector box or sector
    // marks.
    if (before && !now && highlightsectorcnt < 0) release();
    if (!now) return;
    const int32_t tx = snaptogrid(cursormapx), ty = snaptogrid(cursormapy);
    if (highlightsectorcnt < 0) {
        // Picked only on the pass of the press, so that a drag past other points does not change
        // what is held.
        if (!before) pointhighlight = (int16_t)getpointhighlight(cursormapx, cursormapy);
        if (pointhighlight < 0) return;
        if (!pickedismarked()) {
            if (pointhighlight < 16384)
                dragpoint(pointhighlight, tx, ty);
            else if (pointhighlight - 16384 < MAXSPRITES && sprite[pointhighlight - 16384].statnum < MAXSTATUS)
                dragsprite(pointhighlight - 16384, tx, ty);
        } else {
            int32_t px, py;
            if (!itemposition(pointhighlight, &px, &py)) return;
            // Taken before the loop, since the picked item is in the list and moves too. It lands
            // on the grid and the others keep their distance from it: from 1000 to 1024 shifts
            // them all by 24, and the next pass by 0 if the cursor rests.
            const int32_t dx = tx - px, dy = ty - py;
            for (int32_t k = 0; k < highlightcnt; k++) {
                const int32_t item = highlight[k];
                if (item >= 16384) {
                    // Only the position changes; release finds the sector and height through
                    // settlesprite.
                    sprite[item - 16384].x += dx;
                    sprite[item - 16384].y += dy;
                } else if (item < numwalls) {
                    wall[item].x += dx;
                    wall[item].y += dy;
                }
            }
        }
        asksave = 1;
        return;
    }
    if (!before) {
        pendingwallend = -1;
        sectordragactive = 0;
        // Starting from -1 gives updatesector no sector to begin from.
        int16_t s = -1;
        updatesector(cursormapx, cursormapy, &s);
        // A press outside the marked sectors leaves sectordragactive 0, so holding the button then
        // moves nothing.
        if (validsector(s) && sectormarked(s)) {
            sectordragactive = 1;
            sectordragx = tx;
            sectordragy = ty;
        }
        return;
    }
    if (!sectordragactive) return;
    // The step since the last pass between two snapped places. The group moves by whole grid steps
    // and keeps its own offset: cursor 1024 to 1280 takes a wall from 1100 to 1356.
    const int32_t dx = tx - sectordragx, dy = ty - sectordragy;
    sectordragx = tx;
    sectordragy = ty;
    movemarkedsectors(dx, dy);
    asksave = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Group edits of marked sectors

void turnmarkedsectors(int32_t dir)
{
    // 64 bits, because the sum of many wall coordinates can pass the 32-bit range.
    int64_t sx = 0, sy = 0, n = 0;
    for (int32_t k = 0; k < highlightsectorcnt; k++) {
        const int16_t s = highlightsector[k];
        if (s < 0 || s >= numsectors) continue;
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum && w < numwalls; w++, n++) {
            sx += wall[w].x;
            sy += wall[w].y;
        }
    }
    // Without marked walls there is no centre, and the division below would be by zero.
    if (n == 0) return;
    const bool shift = shiftdown();
    int32_t cx = (int32_t)(sx / n), cy = (int32_t)(sy / n);
    if (!shift) {
        // A quarter turn about a grid point keeps points that are on the grid on it; the fine turn
        // uses the plain average.
        cx = snaptogrid(cx);
        cy = snaptogrid(cy);
    }
    auto turn = [&](int32_t *x, int32_t *y) {
        if (shift) {
            rotatepoint(cx, cy, *x, *y, (int16_t)(dir < 0 ? 1 : 2047), x, y);
            return;
        }
        // Both old values are needed after *x is written. With centre (1024, 1024) and dir -1,
        // point (2048, 1024) goes to (1024, 2048).
        const int32_t ox = *x, oy = *y;
        if (dir < 0) {
            *x = cx + cy - oy;
            *y = cy + ox - cx;
        } else {
            *x = cx - cy + oy;
            *y = cx + cy - ox;
        }
    };
    // A full circle is 2048, so 2047 is one step back and 1536 a quarter back. This must match the
    // turn of the positions. The mask wraps it: 1800 + 512 = 2312 becomes 264.
    const int32_t dang = shift ? (dir < 0 ? 1 : 2047) : (dir < 0 ? 512 : 1536);
    for (int32_t k = 0; k < highlightsectorcnt; k++) {
        const int16_t s = highlightsector[k];
        if (s < 0 || s >= numsectors) continue;
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum && w < numwalls; w++)
            turn(&wall[w].x, &wall[w].y);
        for (int32_t i = headspritesect[s]; i >= 0; i = nextspritesect[i]) {
            turn(&sprite[i].x, &sprite[i].y);
            sprite[i].ang = (int16_t)((sprite[i].ang + dang) & 2047);
        }
    }
    asksave = 1;
}

static int32_t freesprites(void)
{
    int32_t n = 0;
    for (int32_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum >= MAXSTATUS) n++;
    return n;
}

static void duplicatesprites(void)
{
    int32_t n = 0;
    for (int32_t k = 0; k < highlightcnt; k++)
        if (highlight[k] >= 16384) n++;
    // Checked before the first copy, so the marked sprites are copied together or not at all.
    if (n > freesprites()) {
        printmessage16("No room for the copies: the map holds 16384 sprites.");
        return;
    }
    for (int32_t k = 0; k < highlightcnt; k++) {
        if (highlight[k] < 16384) continue;
        const int32_t i = highlight[k] - 16384;
        if (sprite[i].statnum >= MAXSTATUS) continue;
        const int32_t j = insertsprite(sprite[i].sectnum, sprite[i].statnum);
        if (j < 0) break;
        // The whole record is copied; its sectnum and statnum are those just given to
        // insertsprite, so the sprite lists still agree. The marks stay on the originals, which
        // can then be dragged off their copies.
        sprite[j] = sprite[i];
        setsprite((int16_t)j, sprite[i].x, sprite[i].y, sprite[i].z);
    }
    updatenumsprites();
    printmessage16("Sprites duplicated and stamped.");
    asksave = 1;
}

static void duplicatesectors(void)
{
    const int32_t n = highlightsectorcnt;
    int32_t walls = 0, sprites = 0;
    for (int32_t k = 0; k < n; k++) {
        const int16_t s = highlightsector[k];
        // One bad mark ends the whole edit while nothing has been changed yet.
        if (s < 0 || s >= numsectors) return;
        walls += sector[s].wallnum;
        for (int32_t i = headspritesect[s]; i >= 0; i = nextspritesect[i]) sprites++;
    }
    if (numsectors + n > MAXSECTORS || numwalls + walls > MAXWALLS || sprites > freesprites()) {
        printmessage16("No room for the copies: the map's tables are full.");
        return;
    }
    // A loop being drawn is dropped: the copies take the walls beyond the map's.
    const int32_t ns = numsectors;
    // The first wall of the next copy: with 100 walls and marked sectors of 4 and 6, the copies
    // start at 100 and 104 and e ends at 110.
    int32_t e = numwalls;
    for (int32_t k = 0; k < n; k++) {
        copysector(highlightsector[k], (int16_t)(ns + k), (int16_t)e, 1);
        e += sector[highlightsector[k]].wallnum;
    }
    // The copies' links among themselves point at the copies (the group is cut loose, so no other links exist).
    for (int32_t k = 0; k < n; k++) {
        const sectorrec &src = sector[highlightsector[k]], &dst = sector[ns + k];
        for (int32_t j = 0; j < dst.wallnum; j++) {
            wallrec &c = wall[dst.wallptr + j];
            // Read from the original, whose link still has the old numbering.
            const int16_t nw = wall[src.wallptr + j].nextwall;
            c.nextwall = c.nextsector = -1;
            if (nw < 0) continue;
            for (int32_t m = 0; m < n; m++) {
                const sectorrec &o = sector[highlightsector[m]];
                if (nw >= o.wallptr && nw < o.wallptr + o.wallnum) {
                    // Same place within the partner's copy: a link to wall 10 in a sector starting
                    // at 8, copied to 100, becomes 102.
                    c.nextwall = (int16_t)(sector[ns + m].wallptr + nw - o.wallptr);
                    c.nextsector = (int16_t)(ns + m);
                }
            }
        }
    }
    numsectors = (int16_t)(ns + n);
    numwalls = (int16_t)e;
    // Still goes through the originals' marks, joining them to their neighbours again; only then
    // do the marks pass to the copies, which stay loose for dragging.
    linkmarkedsectors();
    for (int32_t k = 0; k < n; k++) highlightsector[k] = (int16_t)(ns + k);
    updatenumsprites();
    printmessage16("Sectors duplicated and stamped.");
    pendingwallend = -1;
    asksave = 1;
}

void duplicatemarked(void)
{
    if (highlightsectorcnt > 0)
        duplicatesectors();
    else if (highlightcnt > 0)
        duplicatesprites();
}

void deletesectors2d(void)
{
    const int16_t s = sectorundercursor();
    if (s < 0) return;
    if (sectormarked(s)) {
        for (int32_t k = highlightsectorcnt - 1; k >= 0; k--) {
            const int16_t d = highlightsector[k];
            deletesector(d);
            // Deleting a sector lowers the higher numbers by one, so the marks still waiting
            // follow: with 3, 7 and 5 marked, deleting 5 turns 7 into 6.
            for (int32_t m = 0; m < k; m++)
                if (highlightsector[m] >= d) highlightsector[m]--;
        }
        printmessage16("Highlighted sectors deleted.");
    } else {
        // The marks end here: the group they cut loose is linked to its neighbours first.
        linkmarkedsectors();
        deletesector(s);
        printmessage16("Sector deleted.");
    }
    highlightsectorcnt = -1;
    asksave = 1;
    pendingwallend = -1;
}
