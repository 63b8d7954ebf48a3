// Rotated screen sprites, the permanent-sprite queue, the frame end, and the engine's small 2D
// drawing services (text, lines, pixels, clearing) in the classic and OpenGL modes.
#include "engine2d.h"

#include <algorithm>
#include <cstring>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "enginemath.h"
#include "glvorlen.h"
#include "osd.h"
#include "renderpriv.h"
#include "tessarel.h"
#include "textfont.h"
#include "tiles.h"

// Draws tiles, text, lines and pixels on the screen, either by writing 8-bit pixels into the
// locked frame buffer or by handing the work to OpenGL. A sprite call passes through rotatesprite,
// which picks the animation frame, draws at once where needed and may queue the sprite in a ring
// buffer; nextpage replays that ring around the page flip until each entry has run out of pages.
// Software drawing sits between begindrawing and enddrawing and needs a nonzero frameplace. The
// classic rasteriser first reduces a sprite to a top and bottom row per column, then fills column
// by column.
extern int32_t beforedrawrooms;

// ---- State -------------------------------------------------------------------------------------
permfiforec permfifo[MAXPERMS];
// Ring indices into permfifo: new entries go in at permhead, the oldest sits at permtail, and
// equal values mean the queue is empty. Both wrap with a mask of MAXPERMS - 1, so MAXPERMS has to
// be a power of two.
int32_t permhead = 0, permtail = 0;
int32_t numframes = 0;
int32_t lastageclock = 0;
int32_t omdtims = 0;

// First row and end row of the sprite in each screen column, rewritten by each dorotatesprite call
// for the columns it covers.
static int16_t rotuplc[MAXXDIM + 1], rotdplc[MAXXDIM + 1];

// The frame's drawable size: the engine's screen, never more than the buffer itself.
static inline int32_t framew(void) { return std::min(xdim, xres); }
static inline int32_t frameh(void) { return std::min(ydim, yres); }

static inline bool inframe(int32_t x, int32_t y)
{
    return frameplace != 0 && x >= 0 && y >= 0 && x < framew() && y < frameh() && x < MAXXDIM;
}

// Does no bounds check, so callers test or clip the coordinates first. The row is widened before
// the multiply to keep large offsets from overflowing 32 bits.
static inline uint8_t *pixeladdr(int32_t x, int32_t y)
{
    return (uint8_t *)frameplace + (intptr_t)y * bytesperline + x;
}

static inline bool glmode(void) { return rendmode >= 3; }

// ---- Palette colour in the OpenGL paths ---------------------------------------------------------
static void glpalcolour(int32_t col, uint8_t *rgb)
{
    const palette_t &p = curpalette[col & 255];
    rgb[0] = p.r;
    rgb[1] = p.g;
    rgb[2] = p.b;
    // Without hardware gamma the brightness has to be baked into the colour here; with it, the
    // table would brighten twice.
    if (!gammabrightness) {
        const int32_t b = std::clamp(curbrightness, 0, 15);
        for (int i = 0; i < 3; i++) rgb[i] = britable[b][rgb[i]];
    }
}

static void glsetcolour(int32_t col)
{
    uint8_t c[3];
    glpalcolour(col, c);
    bglColor4ub(c[0], c[1], c[2], 255);
}

// ---- Rotated screen sprites: clipping and scan conversion ---------------------------------------

struct rpoint {
    // Screen position in 16.16 fixed point, held in 64 bits so that the products taken while
    // clipping do not overflow.
    int64_t x, y;
};

// Keeps the part of the polygon on the inside of the line coord = lim (x when usex, else y).
static int32_t clippoly(const rpoint *in, int32_t n, rpoint *out, bool usex, int64_t lim, bool keepabove)
{
    // Walks the edges p to q: an inside p is kept, and an edge that changes side adds its crossing
    // point. A point on the line counts as inside. With p.x = 0, q.x = 10 and lim = 4, t / d is 4
    // / 10 and y moves four tenths of the way. The sides differ only when d is nonzero, so the
    // division is defined. A convex polygon gains at most one corner per cut, so four cuts turn 4
    // corners into at most 8, within the caller's 16.
    int32_t m = 0;
    for (int32_t i = 0; i < n; i++) {
        const rpoint &p = in[i], &q = in[(i + 1) % n];
        const int64_t pc = usex ? p.x : p.y, qc = usex ? q.x : q.y;
        const bool pin = keepabove ? pc >= lim : pc <= lim;
        const bool qin = keepabove ? qc >= lim : qc <= lim;
        if (pin) out[m++] = p;
        if (pin != qin) {
            rpoint c;
            const int64_t t = lim - pc, d = qc - pc;
            if (usex) {
                c.x = lim;
                c.y = p.y + (q.y - p.y) * t / d;
            } else {
                c.y = lim;
                c.x = p.x + (q.x - p.x) * t / d;
            }
            out[m++] = c;
        }
    }
    return m;
}

void dorotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                    uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2, int32_t uniqid)
{
    if (rendmode != 0) {
        tessarel_dorotatesprite(sx, sy, z, a, picnum, dashade, dapalnum, dastat, cx1, cy1, cx2, cy2, uniqid);
        return;
    }
    if (picnum < 0 || picnum >= MAXTILES || frameplace == 0) return;

    cx1 = std::max(cx1, 0);
    cy1 = std::max(cy1, 0);
    // The clip bounds are inclusive. Capping at MAXXDIM - 1 keeps later column indices inside
    // rotuplc and rotdplc.
    cx2 = std::min(cx2, std::min(xres, (int32_t)MAXXDIM) - 1);
    cy2 = std::min(cy2, yres - 1);
    if (cx1 > cx2 || cy1 > cy2) return;

    const int32_t xsiz = tilesizx[picnum], ysiz = tilesizy[picnum];
    if (xsiz <= 0 || ysiz <= 0) return;

    int32_t xoff = 0, yoff = 0;
    // Without bit 16 the position refers to the tile's centre, shifted by the signed offsets held
    // in bits 8-15 and 16-23 of picanm; with it, to the top left corner.
    if (!(dastat & 16)) {
        xoff = (int32_t)(int8_t)((picanm[picnum] >> 8) & 255) + (xsiz >> 1);
        yoff = (int32_t)(int8_t)((picanm[picnum] >> 16) & 255) + (ysiz >> 1);
    }
    // A vertical flip mirrors the origin too: with ysiz 64 and a picanm offset of 5, yoff goes
    // from 37 to 27.
    if (dastat & 4) yoff = ysiz - yoff;

    int64_t lsx = sx, lsy = sy, lz = z;
    // Bit 2 means the position is given on a 320 by 200 screen centred on (160, 100). It is scaled
    // about that centre, then moved to the middle of the clip rectangle, or of the whole screen
    // when bit 8 is set. For cx1 = 0 and cx2 = 319 the added centre is 321 * 32768, which is 160.5
    // in 16.16; the full-screen branch gives the same for xdim 320.
    if (dastat & 2) {
        const int64_t d = ((int64_t)pixelaspect * 200) >> 16;
        int64_t s;
        if (!(dastat & 8)) {
            s = widescreen ? ydimenscale : xdimenscale;
            if (widescreen && d > 0)
                lsx = ((int64_t)sx - (160 << 16)) * ydimen / d;
            else
                lsx = ((int64_t)sx - (160 << 16)) * xdimen / 320;
            lsx += ((int64_t)cx1 + cx2 + 2) * 32768;
            lsy = ((((int64_t)sy - (100 << 16)) * s) >> 16) + ((int64_t)cy1 + cy2 + 2) * 32768;
        } else {
            if (widescreen && d > 0) {
                s = (int64_t)ydim * yxaspect / d;
                lsx = ((int64_t)sx - (160 << 16)) * ydim / d;
            } else {
                s = (int64_t)xdim * yxaspect / 320;
                lsx = ((int64_t)sx - (160 << 16)) * xdim / 320;
            }
            lsx += (int64_t)xdim * 32768 + 32768;
            lsy = ((((int64_t)sy - (100 << 16)) * s) >> 16) + (int64_t)ydim * 32768 + 32768;
        }
        lz = (lz * s) >> 16;
    }
    // The scale is a divisor further down, so zero and negative values must stop here.
    if (lz <= 0 || lz > INT32_MAX) return;

    const bool noaspect = (dastat & 10) == 8;
    // Angles run 2048 to the circle, so adding 512 turns the sine lookup into a cosine. cv and sv
    // are the screen steps per texel in 16.16, and ch and sh are the same steps corrected
    // horizontally for the pixel aspect.
    const int64_t C = sintable[(a + 512) & 2047], S = sintable[a & 2047];
    const int64_t cv = (C * lz) >> 14, sv = (S * lz) >> 14;
    const int64_t ch = noaspect ? cv : (cv * xyaspect) >> 16;
    const int64_t sh = noaspect ? sv : (sv * xyaspect) >> 16;

    rpoint poly[4];
    // Corner 0 is the tile's origin, 1 lies along its width, 3 along its height, and 2 completes
    // the parallelogram. This order runs clockwise on screen, which the edge scan below relies on
    // to tell top edges from bottom ones.
    poly[0].x = lsx - (xoff * ch - yoff * sh);
    poly[0].y = lsy - (xoff * sv + yoff * cv);
    poly[1].x = poly[0].x + xsiz * ch;
    poly[1].y = poly[0].y + xsiz * sv;
    poly[3].x = poly[0].x - ysiz * sh;
    poly[3].y = poly[0].y + ysiz * cv;
    poly[2].x = poly[1].x + poly[3].x - poly[0].x;
    poly[2].y = poly[1].y + poly[3].y - poly[0].y;
    const int64_t X0 = poly[0].x, Y0 = poly[0].y;

    const int64_t lx1 = (int64_t)cx1 << 16, lx2 = ((int64_t)cx2 + 1) << 16;
    const int64_t ly1 = (int64_t)cy1 << 16, ly2 = ((int64_t)cy2 + 1) << 16;
    {
        bool allu = true, alld = true, alll = true, allr = true;
        for (const rpoint &p : poly) {
            allu = allu && p.y < ly1;
            alld = alld && p.y > ((int64_t)cy2 << 16);
            alll = alll && p.x < lx1;
            allr = allr && p.x > ((int64_t)cx2 << 16);
        }
        if (allu || alld || alll || allr) return;
    }

    rpoint b1[16], b2[16];
    // The four cuts pass the polygon back and forth between b1 and b2, and the result ends in b2.
    // Fewer than three corners leave no area to fill.
    int32_t n = clippoly(poly, 4, b1, true, lx1, true);
    n = clippoly(b1, n, b2, true, lx2, false);
    if (n < 3) return;
    n = clippoly(b2, n, b1, false, ly1, true);
    n = clippoly(b1, n, b2, false, ly2, false);
    if (n < 3) return;

    int64_t minx = b2[0].x, maxx = b2[0].x;
    for (int32_t i = 0; i < n; i++) {
        minx = std::min(minx, b2[i].x);
        maxx = std::max(maxx, b2[i].x);
    }
    const int32_t lcol = (int32_t)(minx >> 16), rcol = (int32_t)(maxx >> 16);
    if (lcol >= rcol) return;
    // Zeroed columns are empty spans, so a column that gets no edge is skipped by the top >= bot
    // test.
    for (int32_t x = lcol; x < rcol; x++) rotuplc[x] = rotdplc[x] = 0;

    for (int32_t i = 0; i < n; i++) {
        const rpoint &p = b2[i], &q = b2[(i + 1) % n];
        // An edge that stays within one column sets no span, and skipping it also rules out a zero
        // divisor below. Because of the corner order, edges going right bound the top and edges
        // going left the bottom.
        if ((p.x >> 16) == (q.x >> 16)) continue;
        const bool right = q.x > p.x;
        const rpoint &l = right ? p : q, &r = right ? q : p;
        const int64_t slope = ((r.y - l.y) << 16) / (r.x - l.x);
        // Samples the edge at the last 1/65536 of its first column, then adds one slope per
        // column. For l.x = 1.5 (98304) the distance is 65536 + 65535 - 98304 = 32767, about half
        // a column.
        int64_t y = l.y + (((((l.x >> 16) << 16) + 65535 - l.x) * slope) >> 16);
        int16_t *buf = right ? rotuplc : rotdplc;
        for (int64_t x = l.x >> 16; x < (r.x >> 16); x++) {
            buf[x] = (int16_t)(y >> 16);
            y += slope;
        }
    }

    // Loading can leave waloff at zero, hence the second test before the tile's pixels are used.
    if (waloff[picnum] == 0) loadtile(picnum);
    if (waloff[picnum] == 0) return;
    if (walock[picnum] < 200) walock[picnum] = 199;
    // One bit per tile records that it was drawn: tile 10 sets bit 2 of byte 1.
    gotpic[picnum >> 3] |= (uint8_t)(1 << (picnum & 7));

    // A palette without shade tables falls back to palette 0's.
    const uint8_t *pal = palookup[dapalnum] ? palookup[dapalnum] : palookup[0];
    if (!pal) return;
    const int32_t shade = std::clamp((int32_t)dashade, 0, std::max((int32_t)numpalookups - 1, 0));
    pal += (intptr_t)shade * 256;

    // Inverse of the screen transform, in texels per pixel: a scale of 131072 (2.0) gives zi =
    // 32768, half a texel. xv and yv are the steps for one row down, xv2 and yv2 those for one
    // column right.
    const int64_t zi = ((int64_t)1 << 32) / lz;
    const int64_t xv = (S * zi) >> 14, yv0 = (C * zi) >> 14;
    const int64_t xv2 = noaspect ? yv0 : (yv0 * yxaspect) >> 16;
    const int64_t yv20 = noaspect ? -xv : ((-xv) * yxaspect) >> 16;
    // Starts one column early because the loop adds the column step before it draws. The first
    // column is then sampled at its last 1/65536, matching the edge scan, and the position refers
    // to row 0.
    const int64_t lx = ((int64_t)lcol << 16) - X0 - 1, ly = 65535 - Y0;
    int64_t bx = (lx * xv2 + ly * xv) >> 16;
    int64_t by = (lx * yv20 + ly * yv0) >> 16;
    int64_t yv = yv0, yv2 = yv20;
    // Flipping runs through the texture backwards: for 64 rows, by = 0 becomes 64 * 65536 - 1,
    // inside the last row.
    if (dastat & 4) {
        yv = -yv;
        yv2 = -yv2;
        by = (int64_t)ysiz * 65536 - by - 1;
    }

    // The setup choice must match the draw choice in the column loop, since each line routine uses
    // the state of its own setup. A translucent request without a translucency table falls back to
    // opaque (bit 64) or masked drawing.
    if ((dastat & 1) && transluc) {
        if (dastat & 32)
            settransreverse();
        else
            settransnormal();
        tsetupspritevline(pal, (int32_t)xv, (int32_t)yv, ysiz);
    } else if (dastat & 64) {
        setupspritevline(pal, (int32_t)xv, (int32_t)yv, ysiz);
    } else {
        msetupspritevline(pal, (int32_t)xv, (int32_t)yv, ysiz);
    }
    setvlinebpl(bytesperline);

    const uint8_t *bufplc = (const uint8_t *)waloff[picnum];
    const int32_t fh = yres;
    int32_t oy = 0;
    for (int32_t x = lcol; x < rcol; x++) {
        // Stepped before any skip, so empty or hidden columns still advance the texture position.
        bx += xv2;
        by += yv2;
        int32_t top = rotuplc[x], bot = rotdplc[x];
        if (!(dastat & 8)) {
            top = std::max(top, (int32_t)startumost[x]);
            bot = std::min(bot, (int32_t)startdmost[x]);
        }
        top = std::max(top, 0);
        bot = std::min(bot, fh);
        if (top >= bot) continue;
        // bx and by stand at row oy, which carries over between columns, so only the difference is
        // added: going from oy = 10 to top = 13 takes three row steps.
        bx += xv * (top - oy);
        by += yv * (top - oy);
        oy = top;
        uint8_t *p = pixeladdr(x, top);
        if ((dastat & 1) && transluc)
            tspritevline((int32_t)bx, (int32_t)by, bot - top + 1, bufplc, p);
        else if (dastat & 64)
            spritevline((int32_t)bx, (int32_t)by, bot - top + 1, bufplc, p);
        else
            mspritevline((int32_t)bx, (int32_t)by, bot - top + 1, bufplc, p);
        faketimerhandler();
    }
}

// ---- Rotated screen sprites: the call and the permanent queue -----------------------------------

void rotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                  uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2)
{
    if (cx1 > cx2 || cy1 > cy2 || z <= 16) return;
    if (picnum < 0 || picnum >= MAXTILES) return;
    // The animation frame is chosen at the time of the call, and a queued sprite keeps that tile
    // on every later page.
    if (picanm[picnum] & 192) {
        const int32_t t = picnum + animateoffs(picnum, (int16_t)0xc000);
        if (t < 0 || t >= MAXTILES) return;
        picnum = (int16_t)t;
    }
    if (tilesizx[picnum] <= 0 || tilesizy[picnum] <= 0) return;

    // A permanent sprite is also drawn at once when there is only one page, or when
    // beforedrawrooms is set; otherwise nextpage draws it first.
    if (!(dastat & 128) || numpages < 2 || beforedrawrooms != 0) {
        begindrawing();
        dorotatesprite(sx, sy, z, a, picnum, dashade, dapalnum, dastat, cx1, cy1, cx2, cy2, guniqhudid);
        enddrawing();
    }

    // An opaque, upright, unscaled sprite centred on the screen with a full clip area is taken to
    // hide everything, so older queue entries are dropped before this one may be added.
    if ((dastat & 64) && !(dastat & 1) && cx1 <= 0 && cy1 <= 0 && cx2 >= xdim - 1 && cy2 >= ydim - 1 &&
        sx == (160 << 16) && sy == (100 << 16) && z == 65536 && a == 0)
        permhead = permtail = 0;

    if (!(dastat & 128) || numpages < 2) return;

    if (dastat & 64) {
        const int32_t nw = tilesizx[picnum], nh = tilesizy[picnum];
        // An opaque newcomer retires older entries it covers, so they are not redrawn for nothing.
        // Setting pagesleft to 0 leaves the slot in the ring; nextpage frees it once the tail gets
        // there.
        for (int32_t i = permtail; i != permhead; i = (i + 1) & (MAXPERMS - 1)) {
            permfiforec &o = permfifo[i];
            if ((o.pagesleft & 127) == 0) continue;
            const bool clipinside = cx1 <= o.cx1 && cy1 <= o.cy1 && o.cx2 <= cx2 && o.cy2 <= cy2;
            if (!clipinside) continue;
            if (o.sx == sx && o.sy == sy && o.z == z && o.a == a && tilesizx[o.picnum] <= nw &&
                tilesizy[o.picnum] <= nh) {
                o.pagesleft = 0;
                continue;
            }
            if (z == 65536 && a == 0 && o.z == 65536 && o.a == 0) {
                const int32_t x1 = sx >> 16, y1 = sy >> 16, ox1 = o.sx >> 16, oy1 = o.sy >> 16;
                if (x1 <= ox1 && y1 <= oy1 && ox1 + tilesizx[o.picnum] <= x1 + nw &&
                    oy1 + tilesizy[o.picnum] <= y1 + nh)
                    o.pagesleft = 0;
            }
        }
    }

    permfiforec &e = permfifo[permhead];
    e.sx = sx;
    e.sy = sy;
    e.z = z;
    e.a = a;
    e.picnum = picnum;
    e.dashade = dashade;
    e.dapalnum = dapalnum;
    e.dastat = dastat;
    // The low seven bits count the remaining pages and bit 128 marks entries queued while
    // beforedrawrooms was set. With two pages the value starts at 2 or 130.
    e.pagesleft = (uint8_t)(numpages + (beforedrawrooms ? 128 : 0));
    e.cx1 = cx1;
    e.cy1 = cy1;
    e.cx2 = cx2;
    e.cy2 = cy2;
    e.uniqid = guniqhudid;
    permhead = (permhead + 1) & (MAXPERMS - 1);
}

void flushperms(void) { permhead = permtail = 0; }

static void drawperm(const permfiforec &e)
{
    begindrawing();
    dorotatesprite(e.sx, e.sy, e.z, e.a, e.picnum, e.dashade, e.dapalnum, e.dastat, e.cx1, e.cy1, e.cx2, e.cy2,
                   e.uniqid);
    enddrawing();
}

// ---- Frame end -----------------------------------------------------------------------------------

void nextpage(void)
{
    if (qsetmode == 200) {
        // Unmarked entries are drawn before the flip, so with two pages they appear at 2 and 1.
        // Marked ones exceed numpages and wait for the second loop: 130 is drawn after the flip,
        // 129 is not, and 128 is retired.
        for (int32_t i = permtail; i != permhead; i = (i + 1) & (MAXPERMS - 1)) {
            const permfiforec &e = permfifo[i];
            if (e.pagesleft > 0 && e.pagesleft <= numpages) drawperm(e);
        }
        // Drawn after the queued sprites so that the console lies on top of them.
        OSD_Draw();
        showframe(0);
        for (int32_t i = permtail; i != permhead; i = (i + 1) & (MAXPERMS - 1)) {
            permfiforec &e = permfifo[i];
            if (e.pagesleft > 129) drawperm(e);
            if (e.pagesleft & 127) e.pagesleft--;
            // Slots are freed only from the tail, so a finished entry behind a live one stays
            // until that one ends. As i and permtail advance together, a run of finished entries
            // goes in one pass.
            if ((e.pagesleft & 127) == 0 && i == permtail) permtail = (permtail + 1) & (MAXPERMS - 1);
        }
    }
    faketimerhandler();
    // Ages the cache once at least 8 clock ticks have passed, or straight away if the clock was
    // set back.
    if (totalclock >= lastageclock + 8 || totalclock < lastageclock) {
        lastageclock = totalclock;
        agecache();
    }
    omdtims = mdtims;
    mdtims = (int32_t)getticks();
    // The unsigned compare catches both a gap above 10000 and a backward jump, and makes such a
    // frame count as no time elapsed.
    if ((uint32_t)(mdtims - omdtims) > 10000) omdtims = mdtims;
    beforedrawrooms = 1;
    numframes++;
}

// ---- OpenGL 2D state --------------------------------------------------------------------------------

void settessarel2dview(void)
{
    if (rendmode < 3 || !bglViewport) return;
    // gloy1 == -1 means the 2D projection is already in place, so runs of text or lines skip the
    // matrix setup. Code that changes the view must give gloy1 another value. The projection puts
    // y = 0 at the top, one unit per pixel.
    if (gloy1 != -1) {
        bglViewport(0, 0, xres, yres);
        bglMatrixMode(GL_PROJECTION);
        bglLoadIdentity();
        bglOrtho(0, xres, yres, 0, -1, 1);
        bglMatrixMode(GL_MODELVIEW);
        bglLoadIdentity();
    }
    gloy1 = -1;
    bglDisable(GL_DEPTH_TEST);
    bglDisable(GL_TEXTURE_2D);
    bglDisable(GL_BLEND);
}

// ---- Text ---------------------------------------------------------------------------------------------

// Glyph pixels straight into the frame, each checked against the frame's edges.
static void softtext(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize)
{
    if (!name || frameplace == 0) return;
    const bool small = fontsize != 0;
    // Small glyphs use bits 6 to 3 of each row and large ones bits 7 to 0; f shifts both the bit
    // and the x position by one. The uint8_t cast keeps characters above 127 from indexing below
    // the font table.
    const int32_t w = small ? 4 : 8, f = small ? 1 : 0;
    for (const char *c = name; *c; c++, xpos += w) {
        const uint8_t *glyph = small ? smalltextfont[(uint8_t)*c] : textfont[(uint8_t)*c];
        for (int32_t r = 0; r < 8; r++)
            for (int32_t i = 0; i < w; i++) {
                const int32_t x = xpos - f + i, y = ypos + r;
                if (!inframe(x, y)) continue;
                if (glyph[r] & (1 << (7 - i - f)))
                    *pixeladdr(x, y) = (uint8_t)col;
                else if (backcol >= 0)
                    *pixeladdr(x, y) = (uint8_t)backcol;
            }
        // Leaves well before xpos could overflow on a very long string.
        if (xpos > (1 << 30)) break;
    }
}

void printext256(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize)
{
    if (!name) return;
    // A zero result means the text has been drawn; anything else falls through to the plain glyph
    // paths.
    if (tessarel_printext256(xpos, ypos, col, backcol, name, fontsize) == 0) return;
    if (glmode()) {
        if (!bglBegin) return;
        settessarel2dview();
        bglDisable(GL_ALPHA_TEST);
        bglDepthMask(GL_FALSE);
        const bool small = fontsize != 0;
        const int32_t w = small ? 4 : 8, f = small ? 1 : 0;
        bglBegin(GL_POINTS);
        int32_t x0 = xpos;
        for (const char *c = name; *c; c++, x0 += w) {
            const uint8_t *glyph = small ? smalltextfont[(uint8_t)*c] : textfont[(uint8_t)*c];
            for (int32_t r = 0; r < 8; r++)
                for (int32_t i = 0; i < w; i++) {
                    const bool set = (glyph[r] & (1 << (7 - i - f))) != 0;
                    // A negative background colour leaves unset glyph pixels untouched.
                    if (!set && backcol < 0) continue;
                    glsetcolour(set ? col : backcol);
                    bglVertex2i(x0 - f + i, ypos + r);
                }
        }
        bglEnd();
        bglDepthMask(GL_TRUE);
        return;
    }
    begindrawing();
    softtext(xpos, ypos, col, backcol, name, fontsize);
    enddrawing();
}

void printext16(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize)
{
    begindrawing();
    softtext(xpos, ypos, col, backcol, name, fontsize);
    enddrawing();
}

// ---- Lines and pixels -----------------------------------------------------------------------------------

static inline void lineplot(int32_t x, int32_t y, uint8_t col)
{
    // Must come first: it bounds x before x indexes the two window tables.
    if (!inframe(x, y)) return;
    if (y < startumost[x] || y >= startdmost[x]) return;
    *pixeladdr(x, y) = col;
}

void drawline256(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t col)
{
    // Maps the colour through the first shade table of palette 0, a step plotpixel does not take.
    col = palookup[0] ? palookup[0][col] : col;
    if (glmode()) {
        if (!bglBegin) return;
        settessarel2dview();
        glsetcolour(col);
        bglBegin(GL_LINES);
        bglVertex2f((float)x1 / 4096.f, (float)y1 / 4096.f);
        bglVertex2f((float)x2 / 4096.f, (float)y2 / 4096.f);
        bglEnd();
        return;
    }

    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    // Clip x against the window, then y; each cut moves an end along the line.
    {
        // Coordinates carry 12 fraction bits, 4096 to a pixel. With dx = 0 the first test leaves
        // only lines already inside the window, so neither division runs; the y pass works the
        // same way on the shortened line.
        const int64_t dx = bx - ax, dy = by - ay;
        if (dx >= 0) {
            if (ax >= wx2 || bx < wx1) return;
            if (ax < wx1) { ay += dy * (wx1 - ax) / dx; ax = wx1; }
            if (bx > wx2) { by += dy * (wx2 - bx) / dx; bx = wx2; }
        } else {
            if (bx >= wx2 || ax < wx1) return;
            if (bx < wx1) { by += dy * (wx1 - bx) / dx; bx = wx1; }
            if (ax > wx2) { ay += dy * (wx2 - ax) / dx; ax = wx2; }
        }
    }
    {
        const int64_t dx = bx - ax, dy = by - ay;
        if (dy >= 0) {
            if (ay >= wy2 || by < wy1) return;
            if (ay < wy1) { ax += dx * (wy1 - ay) / dy; ay = wy1; }
            if (by > wy2) { bx += dx * (wy2 - by) / dy; by = wy2; }
        } else {
            if (by >= wy2 || ay < wy1) return;
            if (by < wy1) { bx += dx * (wy1 - by) / dy; by = wy1; }
            if (ay > wy2) { ax += dx * (wy2 - ay) / dy; ay = wy2; }
        }
    }

    const int64_t dx = bx - ax, dy = by - ay;
    begindrawing();
    if (frameplace == 0) {
        enddrawing();
        return;
    }
    // Steps along the longer axis so the line has no gaps. The strict test means by - ay is above
    // zero after the swap.
    if ((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy)) {
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        const int64_t step = ((bx - ax) << 12) / (by - ay);
        // Moves x to the end of the first row's rounding range. For ay = 13288 the row is 3 and
        // the distance 1047, reaching 14335, the last value that still rounds to row 3. The end
        // row itself is not drawn.
        int64_t x = ax + ((((2047 - ay) & 4095) * step) >> 12);
        for (int64_t row = (ay + 2048) >> 12; row < ((by + 2048) >> 12); row++, x += step)
            lineplot((int32_t)(x >> 12), (int32_t)row, col);
    } else if (dx != 0) {
        if (ax > bx) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        const int64_t step = ((by - ay) << 12) / (bx - ax);
        int64_t y = ay + ((((2047 - ax) & 4095) * step) >> 12);
        for (int64_t column = (ax + 2048) >> 12; column < ((bx + 2048) >> 12); column++, y += step)
            lineplot((int32_t)column, (int32_t)(y >> 12), col);
    }
    enddrawing();
}

void plotpixel(int32_t x, int32_t y, uint8_t col)
{
    if (glmode() && qsetmode == 200) {
        if (!bglBegin) return;
        settessarel2dview();
        glsetcolour(col);
        bglBegin(GL_POINTS);
        bglVertex2i(x, y);
        bglEnd();
        return;
    }
    begindrawing();
    if (inframe(x, y)) *pixeladdr(x, y) = col;
    enddrawing();
}

uint8_t getpixel(int32_t x, int32_t y)
{
    // Nothing is read back from OpenGL, so the answer is 0 there, as it is outside the frame;
    // callers cannot tell this from colour 0.
    if (glmode() && qsetmode == 200) return 0;
    begindrawing();
    const uint8_t c = inframe(x, y) ? *pixeladdr(x, y) : 0;
    enddrawing();
    return c;
}

// ---- Clearing -------------------------------------------------------------------------------------------

static void glclearto(int32_t dacol)
{
    uint8_t c[3];
    glpalcolour(dacol, c);
    bglClearColor((float)c[0] / 255.f, (float)c[1] / 255.f, (float)c[2] / 255.f, 0.f);
    bglClear(GL_COLOR_BUFFER_BIT);
}

void clearview(int32_t dacol)
{
    if (qsetmode != 200) return;
    if (glmode()) {
        // An OpenGL clear ignores the viewport, so this is not limited to the window as the
        // software path is.
        if (bglClear) glclearto(dacol);
        return;
    }
    begindrawing();
    if (frameplace) {
        const int32_t x1 = std::max(windowx1, 0), x2 = std::min(windowx2, framew() - 1);
        const int32_t y1 = std::max(windowy1, 0), y2 = std::min(windowy2, frameh() - 1);
        // The x1 <= x2 test keeps a negative width from turning into a huge size_t.
        if (x1 <= x2)
            for (int32_t y = y1; y <= y2; y++) std::memset(pixeladdr(x1, y), dacol & 255, (size_t)(x2 - x1 + 1));
    }
    enddrawing();
    faketimerhandler();
}

void clearallviews(int32_t dacol)
{
    if (qsetmode != 200) return;
    if (glmode()) {
        if (!bglClear) return;
        bglViewport(0, 0, xdim, ydim);
        glox1 = -1;
        glclearto(dacol);
        return;
    }
    begindrawing();
    // Fills the buffer by its byte size rather than row by row, including any padding between rows
    // that imageSize counts.
    if (frameplace && imageSize > 0) std::memset((void *)frameplace, dacol & 255, (size_t)imageSize);
    enddrawing();
    faketimerhandler();
}
