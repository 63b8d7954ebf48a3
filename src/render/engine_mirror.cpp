// Mirrors and tile views: the reflected camera, the mirror's screen span and its left-right flip,
// and redirecting all drawing into a tile's pixels (nested up to four levels).
#include "renderpriv.h"

#include <cstring>
#include <vector>

#include "baselayer.h"
#include "enginemath.h"
#include "pragmas.h"
#include "a.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

uint8_t inpreparemirror;
int32_t mirrorsx1, mirrorsx2, mirrorsy1, mirrorsy2;

int32_t setviewcnt;
int32_t offscreenrendering;

// One saved drawing target per level. The column windows are kept per level (not once for all
// levels) so that an inner view does not overwrite what the outer one must restore.
static intptr_t bakframeplace[MAXSETVIEW];
static int32_t bakxsiz[MAXSETVIEW], bakysiz[MAXSETVIEW];
static int32_t bakwindowx1[MAXSETVIEW], bakwindowy1[MAXSETVIEW];
static int32_t bakwindowx2[MAXSETVIEW], bakwindowy2[MAXSETVIEW];
static int32_t bakbytesperline[MAXSETVIEW];
static int32_t bakviewingrange[MAXSETVIEW], bakyxaspect[MAXSETVIEW];
static int16_t baktilenum[MAXSETVIEW];
static uint8_t bakwalock[MAXSETVIEW];
static int16_t bakumost[MAXSETVIEW][MAXXDIM], bakdmost[MAXSETVIEW][MAXXDIM];
// The horizon lookups hold 4 entries per row of the frame they were made for; a tile view gets its
// own, sized for its rows, so the floor tables are never made or read past the screen's.
static int32_t *bakhorizlookup[MAXSETVIEW], *bakhorizlookup2[MAXSETVIEW];
static int32_t bakhorizycent[MAXSETVIEW];
static std::vector<int32_t> tilelookups[MAXSETVIEW];
static int32_t bakrendmode;
static int16_t baktile;
// setviewtotile calls that were refused; each is matched by the next setviewback, which then
// leaves the active views alone.
static int32_t setviewrefused;

static uint8_t mirrorrow[MAXXDIM + 1];

// ---------------------------------------------------------------------------------------------
// Mirrors
// ---------------------------------------------------------------------------------------------

void preparemirror(int32_t dax, int32_t day, int32_t, int16_t daang, int32_t, int16_t dawall, int16_t,
                   int32_t *tposx, int32_t *tposy, int16_t *tang)
{
    if (dawall < 0 || dawall >= numwalls) return;
    const wallrec *w = &wall[dawall];
    if (w->point2 < 0 || w->point2 >= numwalls) return;
    const int32_t x = w->x, y = w->y;
    const int32_t dx = wall[w->point2].x - x, dy = wall[w->point2].y - y;
    // 64-bit throughout: a long wall or a far eye would otherwise wrap into a wrong reflection.
    const int64_t j = (int64_t)dx * dx + (int64_t)dy * dy;
    if (j == 0) return;
    const int64_t i = ((int64_t)(dax - (int64_t)x) * dx + (int64_t)(day - (int64_t)y) * dy) * 2;
    *tposx = lo32(((int64_t)x << 1) + (int64_t)dx * i / j - dax);
    *tposy = lo32(((int64_t)y << 1) + (int64_t)dy * i / j - day);
    *tang = (int16_t)(((getangle(dx, dy) << 1) - daang) & 2047);
    inpreparemirror = 1;
}

void mirrorstep(void)
{
    inpreparemirror = 0;
    mirrorsx1 = xdimen - 1;
    mirrorsx2 = 0;
    for (int32_t i = numscans - 1; i >= 0; i--) {
        if (wall[thewall[i]].nextsector < 0) continue;
        if (xb1[i] < mirrorsx1) mirrorsx1 = xb1[i];
        if (xb2[i] > mirrorsx2) mirrorsx2 = xb2[i];
    }
    for (int32_t i = 0; i < mirrorsx1 && i < xdimen; i++)
        if (umost[i] <= dmost[i]) {
            umost[i] = 1;
            dmost[i] = 0;
            numhits--;
        }
    for (int32_t i = mirrorsx2 + 1; i < xdimen; i++)
        if (umost[i] <= dmost[i]) {
            umost[i] = 1;
            dmost[i] = 0;
            numhits--;
        }

    if (numbunches > 0) {
        drawalls(0);
        numbunches--;
        bunchfirst[0] = bunchfirst[numbunches];
        bunchlast[0] = bunchlast[numbunches];
    }

    mirrorsy1 = umost[mirrorsx1] < umost[mirrorsx2] ? umost[mirrorsx1] : umost[mirrorsx2];
    mirrorsy2 = dmost[mirrorsx1] > dmost[mirrorsx2] ? dmost[mirrorsx1] : dmost[mirrorsx2];
}

void completemirror(void)
{
    if (rendmode != 0) return;
    if (inpreparemirror) {
        inpreparemirror = 0;
        return;
    }

    if (mirrorsx1 > 0) mirrorsx1--;
    if (mirrorsx2 < windowx2 - windowx1 - 1) mirrorsx2++;
    if (mirrorsx1 > mirrorsx2) return;
    // The rectangle comes from the last mirror frame; keep it inside the window however the
    // window has changed since.
    if (mirrorsx1 < 0 || mirrorsx2 >= xdimen || mirrorsx2 >= MAXXDIM) return;
    const int32_t y1 = mirrorsy1 < 0 ? 0 : mirrorsy1;
    const int32_t y2 = mirrorsy2 > ydimen ? ydimen : mirrorsy2;
    const int32_t width = mirrorsx2 - mirrorsx1;
    if (width < 1 || y1 >= y2) return;  // one column flips onto itself

    begindrawing();
    if (!frameplace) {
        enddrawing();
        return;
    }
    uint8_t *src = (uint8_t *)(frameplace + ylookup[windowy1 + y1] + windowx1 + mirrorsx1 + 1);
    uint8_t *dst = (uint8_t *)(frameplace + ylookup[windowy1 + y1] + windowx2 - mirrorsx2);
    const int32_t pitch = ylookup[1];
    for (int32_t dy = y1; dy < y2; dy++) {
        // The row's last byte repeats the one before it; it is never read from the screen, which
        // would reach one column past the drawn span.
        copybufbyte(src, mirrorrow, width);
        mirrorrow[width] = mirrorrow[width - 1];
        copybufreverse(&mirrorrow[width], dst, width + 1);
        src += pitch;
        dst += pitch;
        faketimerhandler();
    }
    enddrawing();
}

// ---------------------------------------------------------------------------------------------
// Tile views
// ---------------------------------------------------------------------------------------------

// Row table and column drawers' line length for the current target.
static void setrowlayout(int32_t rows, int32_t pitch)
{
    if (rows > MAXYDIM) rows = MAXYDIM;
    for (int32_t i = 0; i <= rows; i++) ylookup[i] = i * pitch;
    setvlinebpl(pitch);
}

void setviewtotile(int16_t tilenume, int32_t xsiz, int32_t ysiz)
{
    const char *why = nullptr;
    if ((uint16_t)tilenume >= MAXTILES) why = "no such tile";
    else if (xsiz < 1 || ysiz < 1 || xsiz > MAXYDIM || ysiz > MAXXDIM) why = "size out of range";
    else if (!waloff[tilenume]) why = "tile not loaded";
    else if ((int64_t)tilesizx[tilenume] * tilesizy[tilenume] < (int64_t)xsiz * ysiz) why = "tile too small";
    else if (setviewcnt >= MAXSETVIEW) why = "views nested too deep";
    if (why) {
        initprintf("setviewtotile(%d, %d, %d): %s, drawing stays where it was\n", tilenume, xsiz, ysiz, why);
        setviewrefused++;
        return;
    }

    tilesizx[tilenume] = (int16_t)xsiz;
    tilesizy[tilenume] = (int16_t)ysiz;
    picsiz[tilenume] = tilesizeclass(xsiz, ysiz);

    const int32_t lvl = setviewcnt;
    bakframeplace[lvl] = frameplace;
    bakxsiz[lvl] = xdim;
    bakysiz[lvl] = ydim;
    bakwindowx1[lvl] = windowx1;
    bakwindowy1[lvl] = windowy1;
    bakwindowx2[lvl] = windowx2;
    bakwindowy2[lvl] = windowy2;
    bakbytesperline[lvl] = bytesperline;
    bakviewingrange[lvl] = viewingrange;
    bakyxaspect[lvl] = yxaspect;
    baktilenum[lvl] = tilenume;
    // The tile must not be evicted while it is the frame.
    bakwalock[lvl] = walock[tilenume];
    if (walock[tilenume] < 200) walock[tilenume] = 200;
    if (lvl == 0) {
        bakrendmode = rendmode;
        baktile = tilenume;
    }
    rendmode = 0;

    for (int32_t i = windowx1; i <= windowx2 && i < MAXXDIM; i++) {
        bakumost[lvl][i] = startumost[i];
        bakdmost[lvl][i] = startdmost[i];
    }
    bakhorizlookup[lvl] = horizlookup;
    bakhorizlookup2[lvl] = horizlookup2;
    bakhorizycent[lvl] = horizycent;
    tilelookups[lvl].assign((size_t)xsiz * 8, 0);
    horizlookup = tilelookups[lvl].data();
    horizlookup2 = horizlookup + xsiz * 4;
    horizycent = xsiz * 2;
    oxyaspect = -1;  // made afresh by the next drawrooms
    setviewcnt++;
    offscreenrendering = 1;

    // The view is ysiz pixels wide and xsiz tall: tiles are stored column by column, so view
    // column c, row r is tile pixel (r, c).
    frameplace = waloff[tilenume];
    xdim = ysiz;
    ydim = xsiz;
    bytesperline = ysiz;
    setview(0, 0, ysiz - 1, xsiz - 1);
    setaspect(65536, 65536);
    setrowlayout(xsiz, ysiz);
}

void setviewback(void)
{
    if (setviewrefused > 0) {
        setviewrefused--;
        return;
    }
    if (setviewcnt <= 0) return;
    setviewcnt--;
    offscreenrendering = setviewcnt > 0;
    const int32_t lvl = setviewcnt;

    walock[baktilenum[lvl]] = bakwalock[lvl];
    if (lvl == 0) {
        rendmode = bakrendmode;
        invalidatetile(baktile, -1, -1);
    }

    xdim = bakxsiz[lvl];
    ydim = bakysiz[lvl];
    bytesperline = bakbytesperline[lvl];
    setview(bakwindowx1[lvl], bakwindowy1[lvl], bakwindowx2[lvl], bakwindowy2[lvl]);
    // An outer tile view goes on with the projection it had; the screen gets setview's own.
    if (lvl > 0) setaspect(bakviewingrange[lvl], bakyxaspect[lvl]);
    for (int32_t i = windowx1; i <= windowx2 && i < MAXXDIM; i++) {
        startumost[i] = bakumost[lvl][i];
        startdmost[i] = bakdmost[lvl][i];
    }
    frameplace = bakframeplace[lvl];
    horizlookup = bakhorizlookup[lvl];
    horizlookup2 = bakhorizlookup2[lvl];
    horizycent = bakhorizycent[lvl];
    oxyaspect = -1;

    // The rows of whatever is the target again: the outer tile's (rows of its height), or the
    // screen's, which the video layer also refreshes at its next lock.
    setrowlayout(ydim, bytesperline);
    modechange = 1;
}
