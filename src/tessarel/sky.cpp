// The sky in the polygon modes: the parallax panels wrapped around the eye with the fill beyond the picture's
// edges, or a six-face skybox when a replacement defines one for the sky tile.
#include "tessarel.h"

#include "baselayer.h"
#include "build.h"
#include "glvorlen.h"
#include "hightile.h"
#include "render.h"
#include "renderpriv.h"

#include <algorithm>
#include <cmath>

// Hands a region's edge to the span clipper: floor side left to right, ceiling side right to left.
static void skyedge(bool floor, double xl, double yl, double xr, double yr)
{
    if (floor) domost((float)xl, (float)yl, (float)xr, (float)yr);
    else domost((float)xr, (float)yr, (float)xl, (float)yl);
}

// The lower envelope of lines a and b over [l, r] on the floor side (the larger y wins), the upper envelope on the
// ceiling side, split at their crossing when neither lies beyond the other at both ends.
static void skyenvelope(bool floor, double l, double r, double a0, double a1, double b0, double b1)
{
    const bool abeyond0 = floor ? a0 > b0 : a0 < b0, abeyond1 = floor ? a1 > b1 : a1 < b1;
    if (abeyond0 && abeyond1) {
        skyedge(floor, l, a0, r, a1);
    } else if (!abeyond0 && !abeyond1) {
        skyedge(floor, l, b0, r, b1);
    } else {
        const double den = (b1 - b0) - a1 + a0;
        const double t = den != 0.0 ? std::clamp((a0 - b0) / den, 0.0, 1.0) : 0.5;
        const double xm = l + (r - l) * t, ym = a0 + (a1 - a0) * t;
        skyedge(floor, l, abeyond0 ? a0 : b0, xm, ym);
        skyedge(floor, xm, ym, r, abeyond1 ? a1 : b1);
    }
}

// The engine's panorama of tile panels.
static void drawparallax(bool floor, double x0, double y0, double x1, double y1, int32_t xpan, int32_t ypan)
{
    const int32_t T = globalpicnum;
    if (T < 0 || T >= MAXTILES) return;
    // The panel count stays within the offset table.
    const int32_t bits = std::clamp<int32_t>(pskybits, 0, 8);
    const int32_t tsy = tilesizy[T], n = picsiz[T] >> 4;
    const double dd = xdimen * 0.0000001;
    const double vv = dd * viewingrange * xdimscale / 4294967296.0;
    const double W = (double)(1 << (picsiz[T] & 15)) * (double)(1 << bits);
    double h = (double)(1 << n);
    if ((int32_t)h != tsy) h *= 2;
    const double vv0 = ypan * dd * h / 256.0 + dd * ((tsy >> 1) + parallaxyoffs) - vv * ghoriz;
    auto lineat = [&](double x) { return x1 != x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y0; };

    // Beyond the picture's lower (floor) or upper (ceiling) edge its last or first row goes on.
    if (vv != 0.0) {
        gdx = 0;
        gux = guy = guo = gvx = 0;
        if (floor) {
            const double yt = (tsy * dd - vv0) / vv;
            gdy = gxyaspect / 262144.0;
            gdo = -ghoriz * gdy;
            gvy = (tsy - 1) * gdy;
            gvo = (tsy - 1) * gdo;
            skyenvelope(true, x0, x1, y0, y1, yt, yt);
        } else {
            const double yt = -vv0 / vv;
            gdy = -gxyaspect / 262144.0;
            gdo = -ghoriz * gdy;
            gvy = gvo = 0;
            skyenvelope(false, x0, x1, y0, y1, yt, yt);
        }
    }

    gdx = gdy = 0;
    gdo = dd;
    gux = (double)xdimscale * W * yxaspect * viewingrange * dd / (5.0 * 72057594037927936.0);
    guy = 0;
    gvx = 0;
    gvy = vv;
    gvo = vv0;
    const double o = viewingrange / (ghalfx * 256.0);
    const int32_t s = 11 - bits;
    if (o <= 0.0) return;
    int32_t i = ((int32_t)std::trunc(o * (x0 - ghalfx)) + globalang) >> s;
    double x = x0;
    for (int32_t guard = 0; guard < 4096; guard++, i++) {
        const int32_t pic = T + pskyoff[i & ((1 << bits) - 1)];
        globalpicnum = (pic >= 0 && pic < MAXTILES) ? pic : 0;
        double xe = (double)(((int64_t)(i + 1) << s) - globalang) / o + ghalfx;
        guo = ((double)(globalang - ((int64_t)i << s)) * W / 2048.0 + xpan) * gdo - ghalfx * gux;
        const bool last = xe >= x1;
        if (last) xe = x1;
        pow2xsplit = 0;
        if (xe > x) skyedge(floor, x, lineat(x), xe, lineat(xe));
        if (last) break;
        x = xe;
    }
}

// The skybox's top (5) or bottom (6) face: a plane above or below the eye, u and v turning with the view.
static void skyboxcapmapping(int32_t face)
{
    const float c = (float)cosglobalang * (1.0f / 2147483648.0f), s = (float)singlobalang * (1.0f / 2147483648.0f);
    const double vr = viewingrange;
    gdx = 0;
    gdy = (face == 6 ? 1.0 : -1.0) * gxyaspect / 4194304.0;
    gdo = -ghoriz * gdy;
    gux = -(double)s * vr / 65536.0;
    gvx = (face == 6 ? 1.0 : -1.0) * (double)c * vr / 65536.0;
    guy = gvy = 32.0 * gdy;
    guo = 32.0 * gdo + ((double)c - gux) * ghalfx;
    gvo = face == 6 ? 32.0 * gdo + ((double)s - gvx) * ghalfx : 32.0 * gdo - ((double)s + gvx) * ghalfx;
    drawingskybox = face;
}

// One side face from its unclipped screen ends: u runs 64*t0..64*t1 across, v 0..64 from the top edge down.
static void skyboxsidemapping(int32_t face, double sx0, double sx1, double r0, double r1, double t0, double t1)
{
    gdx = (r0 - r1) * gxyaspect / 512.0 / (sx0 - sx1);
    gdy = 0;
    gdo = r0 * gxyaspect / 512.0 - sx0 * gdx;
    gux = (r0 * t0 - r1 * t1) * gxyaspect * 0.125 / (sx0 - sx1);
    guy = 0;
    guo = r0 * t0 * gxyaspect * 0.125 - gux * sx0;
    const double e0 = ghoriz - 8192.0 * r0, e1 = ghoriz - 8192.0 * r1, w = sx1 - sx0;
    const double k = (sx0 * gdx + gdo) * 8.0 / (r0 * w * 2048.0);
    gvx = (e0 - e1) * k;
    gvy = w * k;
    gvo = -gvx * sx0 - e0 * gvy;
    drawingskybox = face;
}

// A cube of six pictures around the eye: a square of half-size 512 whose sides reach 8192 above and below.
static void drawskybox(bool floor, double x0, double y0, double x1, double y1)
{
    static const double corner[5][2] = {{-512, -512}, {512, -512}, {512, 512}, {-512, 512}, {-512, -512}};
    pow2xsplit = 0;
    skyclamphack = 1;
    auto lineat = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
    for (int32_t k = 1; k <= 4; k++) {
        const double dx0 = corner[k - 1][0], dy0 = corner[k - 1][1], dx1 = corner[k][0], dy1 = corner[k][1];
        double xp0 = dy0 * gcosang - dx0 * gsinang, yp0 = dx0 * gcosang2 + dy0 * gsinang2;
        double xp1 = dy1 * gcosang - dx1 * gsinang, yp1 = dx1 * gcosang2 + dy1 * gsinang2;
        const double oxp0 = xp0, oyp0 = yp0;
        double t0 = 0, t1 = 1;
        if (yp0 < 1.0) {
            if (yp1 < 1.0) continue; // wholly behind the eye
            t0 = (1.0 - yp0) / (yp1 - yp0);
            xp0 = (xp1 - xp0) * t0 + xp0;
            yp0 = 1.0;
        }
        if (yp1 < 1.0) {
            t1 = (1.0 - oyp0) / (yp1 - oyp0);
            xp1 = (xp1 - oxp0) * t1 + oxp0;
            yp1 = 1.0;
        }
        const double sx0 = ghalfx * xp0 / yp0 + ghalfx, sx1 = ghalfx * xp1 / yp1 + ghalfx;
        if (!(sx0 < sx1 && sx0 < x1 && x0 < sx1)) continue;
        const double r0 = gyxscale / yp0, r1 = gyxscale / yp1;

        // Top and bottom edges, cut to the wall's range.
        double ax = sx0, top0 = ghoriz - 8192.0 * r0, bot0 = ghoriz + 8192.0 * r0;
        double bx = sx1, top1 = ghoriz - 8192.0 * r1, bot1 = ghoriz + 8192.0 * r1;
        if (ax < x0) {
            const double t = (x0 - ax) / (bx - ax);
            top0 += (top1 - top0) * t;
            bot0 += (bot1 - bot0) * t;
            ax = x0;
        }
        if (bx > x1) {
            const double t = (x1 - ax) / (bx - ax);
            top1 = top0 + (top1 - top0) * t;
            bot1 = bot0 + (bot1 - bot0) * t;
            bx = x1;
        }
        if (!(ax < bx)) continue;
        const double w0 = ax == x0 ? y0 : lineat(ax), w1 = bx == x1 ? y1 : lineat(bx);

        if (floor) {
            skyboxcapmapping(6);
            skyenvelope(true, ax, bx, w0, w1, bot0, bot1);
            skyboxsidemapping(k, sx0, sx1, r0, r1, t0, t1);
            skyenvelope(true, ax, bx, w0, w1, top0, top1);
        } else {
            skyboxcapmapping(5);
            skyenvelope(false, ax, bx, w0, w1, top0, top1);
            skyboxsidemapping(k, sx0, sx1, r0, r1, t0, t1);
            skyenvelope(false, ax, bx, w0, w1, bot0, bot1);
        }
    }
    // What the sides left over belongs to the face beyond them.
    skyboxcapmapping(floor ? 5 : 6);
    skyedge(floor, x0, y0, x1, y1);
    skyclamphack = 0;
    drawingskybox = 0;
}

void tessarel_drawsky(bool floor, double x0, double y0, double x1, double y1, int32_t xpan, int32_t ypan)
{
    if (!(x0 < x1)) return;
    const bool gl = rendmode >= 3 && bglEnable;
    if (gl) {
        if (!glinfo.hack_nofog) {
            bglDisable(GL_FOG);
            fog_is_on = 0;
        }
        // Panels of different tiles must not bleed into each other at their seams.
        const int32_t bits = std::clamp<int32_t>(pskybits, 0, 8);
        for (int32_t i = 1; i < (1 << bits); i++)
            if (pskyoff[i] != pskyoff[i - 1]) skyclamphack = 1;
    }
    const hicreplctyp *hr = (bpp != 8 && usehightile) ? hicfindsubst(globalpicnum, globalpal, 1) : nullptr;
    domostpolymethod = 0;
    if (hr && hr->skybox) drawskybox(floor, x0, y0, x1, y1);
    else drawparallax(floor, x0, y0, x1, y1, xpan, ypan);
    pow2xsplit = 0;
    if (gl) {
        skyclamphack = 0;
        if (!glinfo.hack_nofog) {
            bglEnable(GL_FOG);
            fog_is_on = 1;
        }
    }
}
