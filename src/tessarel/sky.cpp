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

// pending: draw the six faces of the skybox of the sky tile around the eye within the wall's range
static void drawskybox(bool floor, double x0, double y0, double x1, double y1)
{
    drawingskybox = 0;
    const int32_t keep = domostpolymethod;
    domostpolymethod = -1;
    skyedge(floor, x0, y0, x1, y1);
    domostpolymethod = keep;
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
