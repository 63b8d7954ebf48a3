// 2D drawing in the OpenGL mode: the overhead map's textured polygons, text from the console fonts and the
// tile picker's thumbnails.
#include "tessarel.h"

#include "a.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "glvorlen.h"
#include "renderpriv.h"
#include "tessareltex.h"
#include "textfont.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// Turns map polygons, console text and tile thumbnails into immediate-mode OpenGL calls.
// tessarel_fillpolygon derives the texture mapping, copies the points into shared work buffers,
// drops points in line with their neighbours and sends a single convex loop as one fan; other
// shapes go through filltrapezoids. Both routes end in fillvertex, which reads the mapping and the
// x limits in trapextx, so these must be set before the first vertex. The text and thumbnail
// routines use neither, and share shownrgb for palette colours.
float trapextx[2];

// ---------------------------------------------------------------------------------------------------------------
// Polygon fill

namespace {
struct raster {
    float x, y, xi; // x at height y, and the slope dx/dy
    int32_t i;      // the edge's lower end point
};
// Work buffers: they only grow, and a failed growth leaves them as they were.
std::vector<float> fx, fy;
// fnext links each point to the next in its loop, with -1 for a dropped point; fsorted lists the
// indices of the points kept.
std::vector<int32_t> fnext, fsorted;
// Active edges from left to right: entries 2p and 2p+1 are the left and right side of pair p, with
// the filled area between them.
std::vector<raster> fact;
int32_t allocpoints = 0;
} // namespace

static bool growfill(int32_t n)
{
    if (n <= allocpoints) return true;
    try {
        const size_t want = (size_t)n + 16;
        fx.resize(want);
        fy.resize(want);
        fnext.resize(want);
        fsorted.resize(want);
        fact.resize(want);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Raised only after all five buffers have grown; if one resize throws, the old count stands
    // and the next call tries again.
    allocpoints = n + 16;
    return true;
}

// Interpolated edges can land slightly outside the polygon, so x is held within its extent first;
// the texture coordinates then follow the clamped x and stay aligned.
static void fillvertex(float x, float y)
{
    x = std::clamp(x, trapextx[0], trapextx[1]);
    bglTexCoord2f((float)(x * gux + y * guy + guo), (float)(x * gvx + y * gvy + gvo));
    bglVertex2f(x, y);
}

// x0 to x1 is the top side at y0, x2 to x3 the bottom side at y1. A side of zero width sends one
// vertex, giving a triangle; when both are zero the last test still sends x2, so the fan has its
// three vertices.
void drawtrap(float x0, float x1, float y0, float x2, float x3, float y1)
{
    if (y0 == y1) return;
    bglBegin(GL_TRIANGLE_FAN);
    fillvertex(x0, y0);
    if (x0 != x1) fillvertex(x1, y0);
    fillvertex(x3, y1);
    if (x2 != x3 || x0 == x1) fillvertex(x2, y1);
    bglEnd();
}

static inline float xat(const raster &r, float y) { return (y - r.y) * r.xi + r.x; }

// Draws pair p of the active list down to y and moves both its edges there.
static void drawpairto(int32_t p, float y)
{
    raster &l = fact[2 * p], &r = fact[2 * p + 1];
    const float y0 = l.y;
    drawtrap(xat(l, y0), xat(r, y0), y0, xat(l, y), xat(r, y), y);
    l.x = xat(l, y);
    l.y = y;
    r.x = xat(r, y);
    r.y = y;
}

// The two heights must differ, as the slope divides by their difference; filltrapezoids skips flat
// edges before it calls this.
static raster edge(int32_t from, int32_t to)
{
    return {fx[from], fy[from], (fx[to] - fx[from]) / (fy[to] - fy[from]), to};
}

// Concave or several loops: a sweep down the screen cuts the polygon into trapezoids.
static void filltrapezoids(int32_t cnt)
{
    const std::vector<float> &x = fx, &y = fy;
    const std::vector<int32_t> &nx = fnext;
    int32_t *s = fsorted.data();
    // Shell sort, with gaps of 5, 2 and 1 for ten points. The key is the height of each point's
    // successor, because a sweep step for point i handles the vertex nx[i] at the end of its edge.
    for (int32_t gap = cnt >> 1; gap > 0; gap >>= 1)
        for (int32_t i = 0; i < cnt - gap; i++)
            for (int32_t j = i; j >= 0 && y[nx[s[j]]] > y[nx[s[j + gap]]]; j -= gap) std::swap(s[j], s[j + gap]);

    int32_t na = 0;
    for (int32_t k = 0; k < cnt; k++) {
        const int32_t i = s[k], i1 = nx[i];
        const float y1 = y[i1];
        // A flat edge needs no step of its own: the step that reaches its first end along a sloped
        // edge moves a to the far end and handles the whole side.
        if (y[i] == y1) continue;
        int32_t a = i1, b = nx[a];
        if (y[b] == y[a]) {
            a = b;
            b = nx[a];
        }
        if (y[i] > y1 && y[b] > y[a]) {
            // Top vertex: two new edges go down from it.
            int32_t z = 0;
            while (z < na && xat(fact[z], y1) < x[i1]) z++;
            // An odd z puts the vertex inside pair z >> 1, such as z = 3 in pair 1. That pair is
            // drawn down to here before the new edges split it in two.
            if (z & 1) drawpairto(z >> 1, y1);
            if (na + 2 > (int32_t)fact.size()) return;
            for (int32_t j = na - 1; j >= z; j--) fact[j + 2] = fact[j];
            raster e1 = edge(i1, i), e2 = edge(a, b);
            // Decides which new edge is the left one: on a flat top by the x of its ends, on a
            // shared point by slope. With slopes 2 for e1 and -1 for e2, e2 goes left.
            const bool swap = x[i1] > x[a] || (a == i1 && e2.xi <= e1.xi);
            fact[z] = swap ? e2 : e1;
            fact[z + 1] = swap ? e1 : e2;
            na += 2;
            continue;
        }
        // The ending edge may have been stored with either end of a flat bottom, so both indices
        // count; the search from the left finds the leftmost match.
        int32_t z = 0;
        while (z < na && fact[z].i != i1 && fact[z].i != a) z++;
        if (z == na) continue; // not a consistent polygon: nothing ends here
        const int32_t p = z >> 1;
        if (y[i] < y1 && y[b] < y[a]) {
            // Bottom vertex: both edges end; a right edge joins its pair to the next one.
            if ((z & 1) && z + 1 >= na) continue;
            drawpairto(p, y1);
            if (z & 1) drawpairto(p + 1, y1);
            // Removes entries z and z + 1. For an odd z these are the right side of one pair and
            // the left side of the next, so the outer two become a pair.
            for (int32_t j = z; j + 2 < na; j++) fact[j] = fact[j + 2];
            na -= 2;
        } else {
            drawpairto(p, y1);
            // One edge ends and another goes on: the slot takes the edge towards whichever
            // neighbour lies lower, while its partner keeps its slope.
            fact[z] = y[b] > y[i] ? edge(a, b) : edge(i1, i);
        }
    }
}

void tessarel_fillpolygon(int32_t npoints)
{
    if (npoints < 3 || npoints > MAXMAPPOLYPOINTS || !bglBegin) return;

    // The 64-bit product keeps the 16.16 multiplication from overflowing. The globals are changed
    // in place, so they need fresh values before each call or the aspect is applied twice.
    mapview::globalx1 = (int32_t)((int64_t)mapview::globalx1 * xyaspect >> 16);
    mapview::globaly2 = (int32_t)((int64_t)mapview::globaly2 * xyaspect >> 16);
    // A step of 2^32 is one full texture repeat: 67108864 per pixel gives 1/64, a repeat every 64
    // pixels.
    gux = asm1 * (1.0 / 4294967296.0);
    gvx = asm2 * (1.0 / 4294967296.0);
    guy = mapview::globalx1 * (1.0 / 4294967296.0);
    gvy = -mapview::globaly2 * (1.0 / 4294967296.0);
    // The offsets cancel the mapping at half of xdim and ydim, so the screen centre samples the
    // texture at globalposx and minus globalposy.
    guo = -(xdim * gux + ydim * guy) * 0.5 + mapview::globalposx * (1.0 / 4294967296.0);
    gvo = -(xdim * gvx + ydim * gvy) * 0.5 - mapview::globalposy * (1.0 / 4294967296.0);

    if (!growfill(npoints)) return;
    for (int32_t i = 0; i < npoints; i++) {
        // Each link is checked before it is stored, since the loops below index the buffers
        // through fnext.
        if (mapview::xb1[i] < 0 || mapview::xb1[i] >= npoints) return;
        // Screen coordinates arrive in 1/4096 pixel: 8192 becomes 2.0.
        fx[i] = (float)((double)mapview::rx1[i] / 4096.0);
        fy[i] = (float)((double)mapview::ry1[i] / 4096.0);
        fnext[i] = mapview::xb1[i];
    }

    // Collinear points leave the polygon; the turns tell a convex loop from anything else.
    int32_t cls = 0;
    // t is the cross product of two successive edges. At zero the middle point is unlinked and the
    // same i is tried again, as its new neighbour may be in line too. Bits 1 and 2 of cls record
    // the two turning directions, so 3 means both occur and 0 means no area.
    for (int32_t i = 0; i < npoints; i++) {
        for (int32_t guard = 0; fnext[i] >= 0 && guard < npoints; guard++) {
            const int32_t i1 = fnext[i], i2 = fnext[i1];
            if (i2 < 0) break;
            const double t = ((double)fx[i1] - fx[i]) * ((double)fy[i2] - fy[i1]) -
                             ((double)fy[i1] - fy[i]) * ((double)fx[i2] - fx[i1]);
            if (t < 0) cls |= 1;
            if (t > 0) cls |= 2;
            if (t != 0) break;
            fnext[i] = i2;
            fnext[i1] = -1;
        }
    }
    // A loop that closes before the last point left means several loops.
    int32_t cnt = 0, last = -1;
    for (int32_t i = 0; i < npoints; i++)
        if (fnext[i] >= 0 && fnext[fnext[i]] >= 0 && fnext[i] != i) fsorted[cnt++] = last = i;
    if (cnt < 3) return;
    // Two triangles 0-1-2 and 3-4-5 show the test: point 2 links back to 0 though the last point
    // is 5, so cls becomes 3.
    for (int32_t k = 0; k < cnt; k++)
        if (fsorted[k] != last && fnext[fsorted[k]] < fsorted[k]) cls = 3;
    if (cls == 0) return;

    trapextx[0] = trapextx[1] = fx[fsorted[0]];
    for (int32_t k = 1; k < cnt; k++) {
        trapextx[0] = std::min(trapextx[0], fx[fsorted[k]]);
        trapextx[1] = std::max(trapextx[1], fx[fsorted[k]]);
    }

    if (gloy1 != -1) settessarel2dview();
    bglEnable(GL_ALPHA_TEST);
    bglEnable(GL_TEXTURE_2D);
    const TextureHeadRec *pth = PT_GetHead(globalpicnum, globalpal, usehightile ? 2 : 0, 0);
    bglBindTexture(GL_TEXTURE_2D, pth && pth->pic[0] ? pth->pic[0]->glpic : 0);

    // At least one shade, so the division holds. With 32 shades, shade 8 gives 24/32 = 0.75;
    // negative shades count as 0, full brightness.
    const int32_t shades = std::max<int32_t>(numpalookups, 1);
    const float grey = (float)(shades - std::clamp<int32_t>(globalshade, 0, shades)) / (float)shades;
    float alpha = 1.0f;
    // Bits 7 and 8 select translucency: 256 gives case 2, 384 gives case 3, and other values stay
    // opaque.
    switch ((globalorientation >> 7) & 3) {
    case 2: alpha = 0.66f; break;
    case 3: alpha = 0.33f; break;
    default: break;
    }
    if (alpha < 1.0f)
        bglEnable(GL_BLEND);
    else
        bglDisable(GL_BLEND);
    bglColor4f(grey, grey, grey, alpha);

    // Here the kept points form one loop in index order, so fsorted can serve directly as the fan.
    if (cls != 3) {
        bglBegin(GL_TRIANGLE_FAN);
        for (int32_t k = 0; k < cnt; k++) fillvertex(fx[fsorted[k]], fy[fsorted[k]]);
        bglEnd();
        return;
    }
    filltrapezoids(cnt);
}

// ---------------------------------------------------------------------------------------------------------------
// Text

// The palette entry's colour as the screen shows it in 8-bit modes.
static palette_t shownrgb(int32_t c)
{
    palette_t p = curpalette[c & 255];
    // The table is applied only while gammabrightness is off; otherwise the entry is returned
    // unchanged.
    if (!gammabrightness) {
        const uint8_t *b = britable[std::clamp(curbrightness, 0, 15)];
        p.r = b[p.r];
        p.g = b[p.g];
        p.b = b[p.b];
    }
    return p;
}

static bool makefonttexture()
{
    uint8_t *img = new (std::nothrow) uint8_t[256 * 128];
    if (!img) {
        if (tessareltext) bglDeleteTextures(1, &tessareltext);
        tessareltext = 0;
        return false;
    }
    std::memset(img, 0, 256 * 128);
    for (int32_t c = 0; c < 256; c++) {
        // Characters sit in 8 by 8 cells, 32 to a row: code 65 starts at x 8, y 16. The large font
        // fills the upper 64 rows, the small one the lower 64 in the same layout.
        const int32_t cx = (c & 31) * 8, cy = (c >> 5) * 8;
        for (int32_t r = 0; r < 8; r++)
            for (int32_t i = 0; i < 8; i++)
                if (textfont[c][r] & (0x80 >> i)) img[(cy + r) * 256 + cx + i] = 255;
        // Only rows 1 to 6 of a small glyph are used, moved up by one so that it starts at the top
        // of its cell.
        for (int32_t r = 1; r <= 6; r++)
            for (int32_t i = 0; i < 4; i++)
                if (smalltextfont[c][r] & (0x20 >> i)) img[(64 + cy + r - 1) * 256 + cx + i] = 255;
    }
    bglGenTextures(1, &tessareltext);
    bglBindTexture(GL_TEXTURE_2D, tessareltext);
    // The image holds alpha alone, so one texture serves every text colour through the vertex
    // colour.
    bglTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 256, 128, 0, GL_ALPHA, GL_UNSIGNED_BYTE, img);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    delete[] img;
    return true;
}

int32_t tessarel_printext256(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize)
{
    if (rendmode < 3 || qsetmode != 200 || !name || !bglBegin) return -1;
    const palette_t fg = shownrgb(col);
    if (!tessareltext && !makefonttexture()) return -1;

    const int32_t f = fontsize ? 1 : 0, w = f ? 4 : 8, h = f ? 6 : 8;
    // Glyph size as a fraction of the 256 by 128 texture: 4/256 by 6/128 for small text, 8/256 by
    // 8/128 for large.
    const float cw = f ? 1.0f / 64.0f : 1.0f / 32.0f, ch = f ? 6.0f / 128.0f : 1.0f / 16.0f;
    const int32_t len = (int32_t)std::strlen(name);

    settessarel2dview();
    bglDisable(GL_ALPHA_TEST);
    bglDepthMask(GL_FALSE);
    // A negative backcol means no background; otherwise its quad must come before the glyphs,
    // which blend over it.
    if (backcol >= 0) {
        const palette_t bg = shownrgb(backcol);
        bglColor4ub(bg.r, bg.g, bg.b, 255);
        bglBegin(GL_QUADS);
        bglVertex2f((float)xpos, (float)ypos);
        bglVertex2f((float)xpos + (float)len * w, (float)ypos);
        bglVertex2f((float)xpos + (float)len * w, (float)(ypos + h));
        bglVertex2f((float)xpos, (float)(ypos + h));
        bglEnd();
    }
    bglBindTexture(GL_TEXTURE_2D, tessareltext);
    bglEnable(GL_TEXTURE_2D);
    bglEnable(GL_BLEND);
    bglColor4ub(fg.r, fg.g, fg.b, 255);
    bglBegin(GL_QUADS);
    float x = (float)xpos;
    for (const char *p = name; *p; p++, x += (float)w) {
        // Unsigned, so that codes from 128 up pick their own cells instead of a negative index.
        const uint8_t c = (uint8_t)*p;
        // Small text adds 8 to the cell row: code 65 gives t = (2 + 8) / 16, which is texture row
        // 80.
        const float s = (float)(c & 31) / 32.0f, t = (float)((c >> 5) + 8 * f) / 16.0f;
        bglTexCoord2f(s, t);
        bglVertex2f(x, (float)ypos);
        bglTexCoord2f(s + cw, t);
        bglVertex2f(x + (float)w, (float)ypos);
        bglTexCoord2f(s + cw, t + ch);
        bglVertex2f(x + (float)w, (float)(ypos + h));
        bglTexCoord2f(s, t + ch);
        bglVertex2f(x, (float)(ypos + h));
    }
    bglEnd();
    bglDepthMask(GL_TRUE);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Tile thumbnails

int32_t tessarel_drawtilescreen(int32_t tilex, int32_t tiley, int32_t wallnum, int32_t dimen)
{
    if (rendmode < 3 || qsetmode != 200 || !bglBegin) return -1;
    // Unlike the -1 above, a tile out of range or without a texture returns 0 with nothing drawn.
    if (wallnum < 0 || wallnum >= MAXTILES) return 0;
    const int32_t sx = tilesizx[wallnum], sy = tilesizy[wallnum];
    float w = (float)sx, h = (float)sy;
    // With dimen 64, a 20 by 10 tile grows by min(3, 6) to 60 by 30, and a 256 by 128 tile shrinks
    // to 64 by 32.
    if (sx > 0 && sy > 0 && sx <= dimen && sy <= dimen) {
        // A small tile grows by the largest whole factor that fits, as in the 8-bit picker, to be seen.
        const int32_t g = std::min(dimen / sx, dimen / sy);
        w = (float)(sx * g);
        h = (float)(sy * g);
    } else if (sx > dimen || sy > dimen) {
        if (sx >= sy) {
            w = (float)dimen;
            h = (float)dimen * (float)sy / (float)sx;
        } else {
            w = (float)dimen * (float)sx / (float)sy;
            h = (float)dimen;
        }
    }
    const TextureHeadRec *pth = PT_GetHead(wallnum, 0, usehightile ? 3 : 1, 0);
    if (!pth || !pth->pic[0]) return 0;
    const GLTextureRec *t = pth->pic[0];

    settessarel2dview();
    bglDisable(GL_ALPHA_TEST);
    const float x0 = (float)tilex, y0 = (float)tiley;
    // Palette colour 255 goes underneath first, so it shows through the transparent parts of the
    // texture.
    if (t->flags & PTH_TEXALPHA) {
        const palette_t bg = shownrgb(255);
        bglDisable(GL_TEXTURE_2D);
        bglColor4ub(bg.r, bg.g, bg.b, 255);
        bglBegin(GL_QUADS);
        bglVertex2f(x0, y0);
        bglVertex2f(x0 + w, y0);
        bglVertex2f(x0 + w, y0 + h);
        bglVertex2f(x0, y0 + h);
        bglEnd();
    }
    // The image may fill only part of its texture: 48 of 64 texels gives u = 0.75, which keeps the
    // padding out.
    const float u = t->sizx ? (float)t->tsizx / (float)t->sizx : 1.0f;
    const float v = t->sizy ? (float)t->tsizy / (float)t->sizy : 1.0f;
    bglColor4f(1, 1, 1, 1);
    bglEnable(GL_TEXTURE_2D);
    bglEnable(GL_BLEND);
    bglBindTexture(GL_TEXTURE_2D, t->glpic);
    bglBegin(GL_QUADS);
    bglTexCoord2f(0, 0);
    bglVertex2f(x0, y0);
    bglTexCoord2f(u, 0);
    bglVertex2f(x0 + w, y0);
    bglTexCoord2f(u, v);
    bglVertex2f(x0 + w, y0 + h);
    bglTexCoord2f(0, v);
    bglVertex2f(x0, y0 + h);
    bglEnd();
    return 0;
}
