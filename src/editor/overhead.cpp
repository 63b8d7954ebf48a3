// The 2D overhead editor: its loop, the view (zoom, grid, centring), the start arrow, captions and pointer.
#include "editor.h"

#include "baselayer.h"
#include "build.h"
#include "clip.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "osd.h"
#include "render.h"
#include "geometry.h"
#include "keys2d.h"
#include "marking.h"
#include "sectorgeom.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// View settings and visit state

int32_t zoom = 768;
int16_t grid = 3;
int16_t gridlock = 1;
int16_t showtags = 1;
int32_t mousexsurp = 0, mouseysurp = 0;
int16_t oldmousebstatus = 0;

int32_t cursormapx, cursormapy;
int32_t mousebuttons;
// Index of the wall slot whose point follows the pointer while new walls are being drawn, or -1
// for none. While drawing it lies at or above numwalls, since the new walls are not counted there
// yet.
int16_t pendingwallend = -1;
int32_t pendingfirstx, pendingfirsty;
int16_t pendinganchorwall, pendingsplit, pendingsplitsector, pendingsplitstartwall;
int16_t arcwall = -1, arcpointcount = 7;
int16_t joinpair[2] = {-1, -1};
int32_t sectordragactive, sectordragx, sectordragy;
int32_t selectboxx1, selectboxy1, selectboxx2, selectboxy2;

int16_t highlightsector[MAXHIGHLIGHTSECTORS];
int16_t highlightsectorcnt = -1;

// These globals outlive a visit, so they are reset before the loop starts. A leftover
// pendingwallend at or above numwalls would make the first pass write pointer coordinates into
// that wall slot.
static void resetvisit(void)
{
    pendingwallend = -1;
    pendingfirstx = pendingfirsty = 0;
    pendinganchorwall = pendingsplit = -1;
    pendingsplitsector = pendingsplitstartwall = -1;
    arcwall = -1;
    arcpointcount = 7;
    joinpair[0] = joinpair[1] = -1;
    sectordragactive = 0;
    sectordragx = sectordragy = 0;
    selectboxx1 = selectboxy1 = selectboxx2 = selectboxy2 = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The Escape menu

int32_t quitfrom2d = 0;

// ---------------------------------------------------------------------------------------------------------------
// Screen transform and grid

int32_t screenx16(int32_t x) { return (int32_t)(halfxdim16 + (((int64_t)x - posx) * zoom >> 14)); }
// Zoom is a scale in 1/16384 pixel per map unit: at 768, a point 1024 units from posy lands 1024 *
// 768 >> 14 = 48 pixels from midydim16. The product is taken in 64 bits because map distance times
// zoom can pass 32.
int32_t screeny16(int32_t y) { return (int32_t)(midydim16 + (((int64_t)y - posy) * zoom >> 14)); }

int32_t snaptogrid(int32_t p)
{
    if (gridlock <= 0 || grid <= 0 || grid > 6) return p;
    // Adding half a step and clearing the low bits rounds to the nearest multiple of 2048 >> grid,
    // also for negative values: with grid 3, 300 + 128 = 428 becomes 256, and -300 becomes -256. A
    // point exactly halfway goes to the larger value, so 384 gives 512.
    return (int32_t)(((int64_t)p + (1024 >> grid)) & ~(((int64_t)1 << (11 - grid)) - 1));
}

// ---------------------------------------------------------------------------------------------------------------
// What one frame draws

void drawstartarrow(void)
{
    const int32_t sx = screenx16(startposx), sy = screeny16(startposy);
    if (!(sx > 1 && sx <= xdim - 3 && sy > 1 && sy <= ydim16 - 3)) return;
    const int64_t c = sintable[(startang + 512) & 2047], s = sintable[startang & 2047];
    // Half the arrow's length in pixels, growing with zoom: a table value of 16383 at zoom 768
    // gives 16383 * 768 >> 11 = 6143, then 7 after the division.
    const int32_t ax = (int32_t)(((c * zoom) >> 11) / 768), ay = (int32_t)(((s * zoom) >> 11) / 768);
    drawline16(sx + ax, sy + ay, sx - ax, sy - ay, 6);
    drawline16(sx + ax, sy + ay, sx + ay, sy - ax, 6);
    drawline16(sx + ax, sy + ay, sx - ay, sy + ax, 6);
}

static void caption(int32_t x, int32_t y, const char *text, int16_t backcol)
{
    if (!text || !text[0]) return;
    const int32_t n = (int32_t)std::strlen(text);
    const int32_t ax = screenx16(x), ay = screeny16(y);
    // The small font is 4 pixels wide, so 2 * n is half the text's width and centres it on the
    // point: 5 characters at ax = 100 start at 90. A caption that would cross an edge is dropped
    // whole.
    const int32_t x1 = ax - 2 * n, y1 = ay - 4;
    if (x1 >= 0 && y1 >= 0 && x1 + 4 * n + 2 < xdim && ay + 3 < ydim16) printext16(x1, y1, 0, backcol, text, 1);
}

void drawtagcaptions(void)
{
    if (showtags != 1 || zoom <= 767) return;
    for (int32_t i = 0; i < numsectors; i++) {
        const char *text = ExtGetSectorCaption((int16_t)i);
        if (!text || !text[0]) continue;
        const sectorrec &sec = sector[i];
        int64_t sx = 0, sy = 0;
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            sx += wall[w].x;
            sy += wall[w].y;
        }
        const int32_t n = sec.wallnum > 0 ? sec.wallnum : 1;
        caption((int32_t)(sx / n), (int32_t)(sy / n), text, 7);
    }
    // The inverse of screenx16 and screeny16 gives the view's bounds in map units, so walls out of
    // view are skipped before their caption is requested. With halfxdim16 at 320 and zoom 768,
    // xmin is posx - 6826.
    const int64_t z = zoom;
    const int64_t xmin = posx - (((int64_t)halfxdim16 << 14) / z), xmax = posx + (((int64_t)halfxdim16 << 14) / z);
    const int64_t ymin = posy + (((int64_t)(4 - midydim16) << 14) / z);
    const int64_t ymax = posy + (((int64_t)(ydim16 - midydim16 + 4) << 14) / z);
    for (int32_t i = numwalls - 1; i >= 0; i--) {
        const int64_t mx = ((int64_t)wall[i].x + wall[wall[i].point2].x) >> 1;
        const int64_t my = ((int64_t)wall[i].y + wall[wall[i].point2].y) >> 1;
        if (mx <= xmin || mx >= xmax || my <= ymin || my >= ymax) continue;
        caption((int32_t)mx, (int32_t)my, ExtGetWallCaption((int16_t)i), 4);
    }
    int32_t seen = 0;
    // Free slots, marked by statnum MAXSTATUS, may lie between used ones, so the scan ends by
    // counting the used ones up to numsprites.
    for (int32_t i = 0; i < MAXSPRITES && seen < numsprites; i++) {
        if (sprite[i].statnum >= MAXSTATUS) continue;
        seen++;
        caption(sprite[i].x, sprite[i].y, ExtGetSpriteCaption((int16_t)i), (sprite[i].cstat & 1) ? 5 : 3);
    }
}

// The pointer's pixels over the status bar, which no frame clears: what lay under each and the pointer's colour,
// so the next frame can put back what the pointer covered (and nothing drawn there since).
struct underpixel {
    int16_t x, y;
    uint8_t was;
};
static underpixel pointerunder[4 * 2 * 16];
static int32_t pointerundercount = 0;
static uint8_t pointerundercol = 0;

static void restorepointerunder(void)
{
    for (int32_t i = 0; i < pointerundercount; i++) {
        const underpixel &u = pointerunder[i];
        if (getpixel(u.x, u.y) == pointerundercol) plotpixel(u.x, u.y, u.was);
    }
    pointerundercount = 0;
}

static void saveunder(int32_t x, int32_t y)
{
    if (y < ydim16 || y >= ydim || x < 0 || x >= xdim || !frameplace) return;
    if (pointerundercount >= (int32_t)(sizeof(pointerunder) / sizeof(pointerunder[0]))) return;
    pointerunder[pointerundercount++] = {(int16_t)x, (int16_t)y, getpixel(x, y)};
}

void drawpointer16(void)
{
    const uint8_t col = (uint8_t)(15 - 3 * gridlock);
    // The old pixels go back before new ones are saved; in the other order the previous pointer's
    // own colour would be recorded as background and stay on the bar.
    restorepointerunder();
    for (int32_t k = 0; k < 2; k++)
        for (int32_t d = 1; d <= 9; d++) {
            // These ranges mirror the lines drawn below: the lower and right arms cover offsets 2
            // to 9, the upper and left arms 1 to 8. Change both together, or pixels are left
            // behind on the status bar.
            if (d >= 2) {
                saveunder(searchx + k, searchy + d);
                saveunder(searchx + d, searchy + k);
            }
            if (d <= 8) {
                saveunder(searchx + k, searchy - d);
                saveunder(searchx - d, searchy + k);
            }
        }
    pointerundercol = col;
    const int32_t keep = ydim16;
    ydim16 = ydim; // the pointer may stand over the status bar
    for (int32_t k = 0; k < 2; k++) {
        drawline16(searchx + k, searchy - 8, searchx + k, searchy - 1, col);
        drawline16(searchx + k, searchy + 2, searchx + k, searchy + 9, col);
        drawline16(searchx - 8, searchy + k, searchx - 1, searchy + k, col);
        drawline16(searchx + 2, searchy + k, searchx + 9, searchy + k, col);
    }
    ydim16 = keep;
    // Marks the spot on the highlighted wall nearest to the pointer. This needs ydim16 restored,
    // since the dot belongs to the map area and must not land on the status bar.
    if (linehighlight >= 0 && linehighlight < numwalls) {
        int32_t nx, ny;
        getclosestpointonwall(cursormapx, cursormapy, linehighlight, &nx, &ny);
        const int32_t px = screenx16(nx), py = screeny16(ny);
        if (px >= 0 && px < xdim && py >= 0 && py < ydim16) plotpixel(px, py, wall[linehighlight].nextsector < 0 ? 5 : 15);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// One pass

static void movecamera(void)
{
    const uint8_t run = keystatus[vorlenkeys[4]];
    if (angvel) {
        // Running turns by half as much again: 4 ticks count as 6, so angvel 16 turns 6 * 16 >> 4
        // = 6 of the 2048 steps.
        const int32_t t = synctics + (run ? synctics >> 1 : 0);
        ang = (int16_t)((ang + ((t * angvel) >> 4)) & 2047);
    }
    if (vel || svel) {
        const int32_t t = run ? synctics * 2 : synctics;
        // The sine 1536 steps ahead is the negated cosine, so sideways movement follows (s, -c),
        // at right angles to the forward direction (c, s).
        const int64_t c = sintable[(ang + 512) & 2047], s = sintable[ang & 2047], s3 = sintable[(ang + 1536) & 2047];
        const int32_t xvect = (int32_t)(((c * t * vel) >> 3) + ((s * svel * t) >> 3));
        const int32_t yvect = (int32_t)(((s * t * vel) >> 3) + ((s3 * svel * t) >> 3));
        clipmove(&posx, &posy, &posz, &cursectnum, xvect, yvect, 128, 1024, 1024, 0x10001);
    }
}

// The view keys: zoom, centring on the pointer, the grid step and the grid lock.
static void viewkeys(void)
{
    const uint8_t zin = vorlenkeys[8], zout = vorlenkeys[9];
    if ((keystatus[zin] || (mousebuttons & 16)) && zoom < 16384) zoom += (zoom >> 4) * synctics;
    if ((keystatus[zout] || (mousebuttons & 32)) && zoom > 24) {
        zoom -= (zoom >> 4) * synctics;
        // A long frame would step it to nothing or below, where the view has no scale.
        if (zoom < 24) zoom = 24;
    }
    if (mousebuttons & 6) {
        // The point under the pointer becomes the view's centre and the pointer moves to that
        // centre too, so it stays over the same map point.
        posx = cursormapx;
        posy = cursormapy;
        searchx = halfxdim16;
        searchy = midydim16;
    }
    if (keystatus[0x22]) { // G
        // Clearing the key makes one press count once, not once per frame while it is held.
        keystatus[0x22] = 0;
        grid = (int16_t)((grid + 1) % 7);
    }
    if (keystatus[0x26]) { // L
        keystatus[0x26] = 0;
        gridlock = gridlock ? 0 : 1;
        printmessage16(gridlock ? "Grid locking ON" : "Grid locking OFF");
    }
}

static void drawframe(void)
{
    ydim16 = ydim - 144;
    const int16_t keepwalls = numwalls;
    // Walls still being drawn lie past numwalls, so the count is raised while the map is drawn:
    // with 100 walls and pendingwallend 103, walls 100 to 102 are included. The count row shows
    // them too, and the true count returns before the marked sectors are filled.
    if (pendingwallend >= numwalls) numwalls = pendingwallend;
    clear2dscreen();
    draw2dgrid(posx, posy, ang, zoom, grid);
    begindrawing();
    drawstartarrow();
    enddrawing();
    draw2dscreen(posx, posy, ang, zoom, grid);
    begindrawing();
    drawtagcaptions();
    printcoords16(posx, posy, ang);
    numwalls = keepwalls;
    for (int32_t i = 0; i < highlightsectorcnt; i++) fillsector(highlightsector[i], 2);
    drawpointer16();
    enddrawing();
    OSD_Draw();
}

// ---------------------------------------------------------------------------------------------------------------
// Entry and exit

// Back to the 3D mode: the configured mode, else the one the editor came from. False when neither can be set
// (the 2D mode goes on with a message).
static bool back3d(int32_t oldx, int32_t oldy, int32_t oldbpp, int32_t oldfs)
{
    if (setgamemode((uint8_t)fullscreen, xdimgame, ydimgame, bppgame) >= 0) return true;
    if (setgamemode((uint8_t)oldfs, oldx, oldy, oldbpp) >= 0) {
        initprintf("%ld * %ld not supported in this graphics mode; back to %ld * %ld\n", (long)xdimgame,
                   (long)ydimgame, (long)oldx, (long)oldy);
        return true;
    }
    return false;
}

// The inner loop runs one pass per frame until the 2D key is accepted or the editor quits. The
// outer loop repeats only when no 3D mode can be set on leaving, and the visit then goes on with
// its state kept.
void overheadeditor(void)
{
    const int32_t oldx = xdim, oldy = ydim, oldbpp = bpp, oldfs = fullscreen, old3dmode = qsetmode == 200;
    if (qsetmodeany(xdim2d, ydim2d) < 0) {
        initprintf("The 2D mode %ld x %ld cannot be set\n", (long)xdim2d, (long)ydim2d);
        return;
    }
    pointerundercount = 0; // a new screen: nothing of the last pointer is on it
    xdim2d = xdim;
    ydim2d = ydim;
    const int32_t gx = xdimgame > 0 ? xdimgame : 1, gy = ydimgame > 0 ? ydimgame : 1;
    // The pointer keeps its relative place: x 320 of 640 becomes 512 of 1024. Height is scaled to
    // the map area, without the 144 rows of the status bar.
    searchx = (int32_t)((int64_t)searchx * xdim2d / gx);
    searchy = (int32_t)((int64_t)searchy * (ydim - 144) / gy);
    // The camera move hands posz to clipmove by address, so the height is kept here and put back
    // on return to 3D.
    const int32_t keepposz = posz;
    quitfrom2d = 0;
    drawstatusframe16();
    printmessage16("Version: 20040115ZV");
    highlightcnt = -1;
    cutmarkedsectors();
    std::memset(show2dwall, 0, sizeof(show2dwall));
    std::memset(show2dsprite, 0, sizeof(show2dsprite));
    resetvisit();
    const uint8_t key2d = vorlenkeys[14];
    keystatus[key2d] = 0;

    for (;;) {
        // Values 0 and 1 keep the loop running. A press is turned into 2, which ends it, only
        // after the pass has found the view inside a sector.
        while ((keystatus[key2d] >> 1) == 0) {
            if (edevents("2D mode", nullptr) && quitevent) {
                quitevent = 0;
                keystatus[1] = 1;
            }
            OSD_DispatchQueued();

            oldmousebstatus = (int16_t)mousebuttons;
            int32_t dx, dy, b;
            getmousevalues(&dx, &dy, &b);
            mousebuttons = b;
            searchx += scalemouse(dx, &mousexsurp);
            searchy += scalemouse(dy, &mouseysurp);
            searchx = searchx < 8 ? 8 : searchx > xdim - 9 ? xdim - 9 : searchx;
            searchy = searchy < 8 ? 8 : searchy > ydim - 9 ? ydim - 9 : searchy;

            keys2d_nudge();
            movecamera();
            getpoint(searchx, searchy, &cursormapx, &cursormapy);
            linehighlight = (int16_t)getlinehighlight(cursormapx, cursormapy);
            if (pendingwallend >= numwalls && pendingwallend < MAXWALLS) {
                int32_t x = cursormapx, y = cursormapy;
                // Passing pendingwallend as the count lets the point snap to the earlier new walls
                // too, but not to itself, whose slot is that index.
                adjustmark(&x, &y, pendingwallend);
                wall[pendingwallend].x = x;
                wall[pendingwallend].y = y;
            }
            drawframe();
            keys2d_beforeview();
            viewkeys();
            keys2d_afterview();
            ExtCheckKeys();
            showframe(1);
            // Ticks since the last pass; lockclock then catches up by the same amount, so no time
            // is lost or counted twice.
            synctics = totalclock - lockclock;
            lockclock += synctics;

            if (keystatus[key2d]) {
                updatesector(posx, posy, &cursectnum);
                if (cursectnum < 0) {
                    printmessage16("Arrow must be inside a sector before entering 3D mode.");
                    keystatus[key2d] = 0;
                } else {
                    keystatus[key2d] = 2;
                }
            }
            if (quitfrom2d || (keystatus[1] && menu2d())) {
                quitfrom2d = 1;
                break;
            }
        }
        keystatus[key2d] = 0;
        if (quitfrom2d) {
            // The editor ends: the map is left whole, without a 3D mode set.
            linkmarkedsectors();
            fixspritesectors();
            clearkeys();
            return;
        }

        linkmarkedsectors();
        fixspritesectors();
        if (back3d(oldx, oldy, oldbpp, old3dmode ? oldfs : fullscreen)) break;
        qsetmodeany(xdim2d, ydim2d);
        pointerundercount = 0;
        drawstatusframe16();
        printmessage16("The 3D mode cannot be set: staying in 2D.");
    }
    setbrightness((uint8_t)brightness, palette, 0);
    posz = keepposz;
    const int32_t x2 = xdim2d > 0 ? xdim2d : 1, y2 = ydim2d - 144 > 0 ? ydim2d - 144 : 1;
    searchx = (int32_t)((int64_t)searchx * xdimgame / x2);
    searchy = (int32_t)((int64_t)searchy * ydimgame / y2);
}
