// The polygonal renderer: its settings and GL state, the polygon drawer shared by every polygon path (OpenGL,
// textured software with its depth buffer, flat software), and the entry points the engine calls.
#include "tessarel.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "glvorlen.h"
#include "mdsprite.h"
#include "renderpriv.h"
#include "tessareltex.h"
#include "tiles.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------------------------------------------------------
// Settings

int32_t usemodels = 1;
int32_t usehightile = 1;
int32_t glusetexcompr = 1;
int32_t gltexcomprquality = 0;
int32_t glredbluemode = 0;
int32_t gltexmaxsize = 0;
int32_t gltexmiplevel = 0;
int32_t usegoodalpha = 0;
int32_t glpolygonmode = 0;
int32_t glusetexcache = 1;
int32_t glmultisample = 0;
int32_t glnvmultisamplehint = 0;
int32_t tessareltexverbosity = 1;
int32_t gltexfiltermode = 5;
// The driver's own default (no anisotropic filtering): the maximum can double the frame time of a software
// OpenGL. 0 still asks for the maximum.
int32_t glanisotropy = 1;
int32_t tessareltexfullbright = 256;

// ---------------------------------------------------------------------------------------------------------------
// GL state and view state

int32_t gltexcacnum = -1;
float glox1 = -1, gloy1 = -1, glox2 = -1, gloy2 = -1;
int32_t lastglredbluemode = 0, lastglpolygonmode = 0, redblueclearcnt = 0;
int32_t fog_is_on = 0;
uint32_t tessareltext = 0;
float gtang = 0;

double ghalfx = 0, ghoriz = 0, grhalfxdown10 = 0, grhalfxdown10x = 0;
double gshang = 0, gchang = 1, gstang = 0, gctang = 1;
double gcosang = 0, gsinang = 0, gcosang2 = 0, gsinang2 = 0;
double gxyaspect = 0, gyxscale = 0, gviewxrange = 0, gvisibility = 0;
double gdx = 0, gdy = 0, gdo = 0, gux = 0, guy = 0, guo = 0, gvx = 0, gvy = 0, gvo = 0;
int32_t pow2xsplit = 0, skyclamphack = 0, drawingskybox = 0;

int32_t *zbufmem = nullptr;
int32_t zbufbpl = 0, zbufysiz = 0;
intptr_t zbufoff = 0;
int32_t screenpicture = 0;

// ---------------------------------------------------------------------------------------------------------------
// Texture state entry points

int32_t tessarel_texmayhavealpha(int32_t dapicnum, int32_t dapalnum)
{
    const TextureHeadRec *pth = PT_GetHead(dapicnum, dapalnum, 0, 1);
    if (!pth || !pth->pic[0]) return 1;
    return (pth->pic[0]->flags & PTH_TEXALPHA) ? 1 : 0;
}

void tessarel_texinvalidate(int32_t dapicnum, int32_t dapalnum, int32_t dameth)
{
    TextureIterRec *it = PTIterNewMatch(PTITER_PICNUM | PTITER_PALNUM | PTITER_FLAGS, dapicnum, dapalnum, PTH_CLAMPED,
                                        (dameth & 4) ? PTH_CLAMPED : 0);
    while (TextureHeadRec *pth = PTIterNext(it))
        if (pth->pic[0]) pth->pic[0]->flags |= PTH_DIRTY;
    PTIterFree(it);
}

void tessarel_texinvalidateall(void)
{
    TextureIterRec *it = PTIterNew();
    while (TextureHeadRec *pth = PTIterNext(it))
        if (pth->pic[0]) pth->pic[0]->flags |= PTH_DIRTY;
    PTIterFree(it);
    clearskins();
}

void gltexapplyprops(void)
{
    if (glinfo.maxanisotropy > 1.0f && (glanisotropy < 1 || glanisotropy > (int32_t)glinfo.maxanisotropy))
        glanisotropy = (int32_t)glinfo.maxanisotropy;
    gltexfiltermode = std::clamp(gltexfiltermode, 0, 5);
    if (!bglBindTexture) return;
    TextureIterRec *it = PTIterNew();
    while (TextureHeadRec *pth = PTIterNext(it)) {
        for (GLTextureRec *layer : pth->pic) {
            if (!layer || !layer->glpic) continue;
            bglBindTexture(GL_TEXTURE_2D, layer->glpic);
            bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glfiltermodes[gltexfiltermode].mag);
            bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glfiltermodes[gltexfiltermode].min);
            if (glinfo.maxanisotropy > 1.0f)
                bglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, (float)glanisotropy);
        }
    }
    PTIterFree(it);
    mdapplyskinprops();
}

// ---------------------------------------------------------------------------------------------------------------
// GL state

void tessarel_glreset(void)
{
    glstateforget(); // a new context starts with its own state
    if (gltexcacnum < 0) {
        // 2D drawing may come before the first 3D frame has set the view's angles.
        gltexcacnum = 0;
        gcosang = gcosang2 = 16384.0 / 262144.0;
        gsinang = gsinang2 = 0.0;
    } else {
        PTReset();
        clearskins();
    }
    if (tessareltext) {
        if (bglDeleteTextures) bglDeleteTextures(1, &tessareltext);
        tessareltext = 0;
    }
    glox1 = -1;
}

void tessarel_glinit(void)
{
    if (!bglFogi) return;
    const GLfloat col[4] = {0, 0, 0, 0};
    bglFogi(GL_FOG_MODE, GL_EXP);
    bglFogf(GL_FOG_DENSITY, 1.0f);
    bglFogf(GL_FOG_START, 0.0f);
    bglFogf(GL_FOG_END, 1.0f);
    bglFogfv(GL_FOG_COLOR, col);
    bglBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (glmultisample > 0 && glinfo.multisample) {
        if (glinfo.nvmultisamplehint) bglHint(GL_MULTISAMPLE_FILTER_HINT_NV, glnvmultisamplehint ? GL_NICEST : GL_FASTEST);
        bglEnable(GL_MULTISAMPLE_ARB);
    }
}

void resizeglcheck(void)
{
    if (!bglViewport) return;
    if (glredbluemode < lastglredbluemode) {
        glox1 = -1;
        bglColorMask(1, 1, 1, 1);
    } else if (glredbluemode != lastglredbluemode) {
        redblueclearcnt = 0;
    }
    lastglredbluemode = glredbluemode;

    if (lastglpolygonmode != glpolygonmode) {
        lastglpolygonmode = glpolygonmode;
        bglPolygonMode(GL_FRONT_AND_BACK, glpolygonmode == 1 ? GL_LINE : glpolygonmode == 2 ? GL_POINT : GL_FILL);
    }
    if (glpolygonmode) {
        bglClearColor(1.0, 1.0, 1.0, 0.0);
        bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bglDisable(GL_TEXTURE_2D);
    }

    if (glox1 == (float)windowx1 && gloy1 == (float)windowy1 && glox2 == (float)windowx2 && gloy2 == (float)windowy2)
        return;
    glox1 = (float)windowx1;
    gloy1 = (float)windowy1;
    glox2 = (float)windowx2;
    gloy2 = (float)windowy2;
    bglViewport(windowx1, yres - (windowy2 + 1), windowx2 - windowx1 + 1, windowy2 - windowy1 + 1);

    GLfloat m[16] = {};
    m[0] = (float)ydimen;
    m[2] = 1.0f;
    m[5] = (float)xdimen;
    m[6] = 1.0f;
    m[10] = 1.0f;
    m[11] = (float)ydimen;
    m[14] = -1.0f;
    bglMatrixMode(GL_PROJECTION);
    bglLoadMatrixf(m);
    bglMatrixMode(GL_MODELVIEW);
    bglLoadIdentity();
    if (!glinfo.hack_nofog) {
        bglEnable(GL_FOG);
        fog_is_on = 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Texture priming

void tessarel_precache_begin(void) { PTBeginPriming(); }

void tessarel_precache(int32_t dapicnum, int32_t dapalnum, int32_t datype)
{
    if (rendmode < 3) return;
    if (dapalnum < 0 || dapalnum >= 256 || !palookup[dapalnum]) return;
    PTMarkPrime(dapicnum, dapalnum, (uint16_t)((datype & 1) | (usehightile ? PTH_HIGHTILE : 0)));
    if (datype) md_precacheskins(dapicnum, dapalnum);
}

int32_t tessarel_precache_run(int32_t *done, int32_t *total) { return PTDoPrime(done, total); }

// ---------------------------------------------------------------------------------------------------------------
// Polygons: common preparation

#define MAXDRAWPOLYVERTS 64

struct polyvert {
    double x, y;    // screen position after pitch and roll
    double d, u, v; // inverse depth and u.d, v.d there (filled where the path needs them)
};

// The pixel-centre planes of d, U and V (value at pixel (X, Y) = x*X + y*Y + o).
struct polyplanes {
    double dx, dy, dO, ux, uy, uo, vx, vy, vo;
};

// A double as a 32-bit value, saturated (the perspective divisions may leave the range near the eye).
static inline int32_t satint32(double v)
{
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v > 2147483647.0) return INT32_MAX;
    return (int32_t)v;
}

// Planes through the first three vertices that span an area, their constants taken so that whole pixel
// coordinates address pixel centres. False when every vertex lies on one line.
static bool solveplanes(const polyvert *v, int32_t n, polyplanes &p)
{
    const polyvert &a = v[0];
    for (int32_t k = 2; k < n; k++) {
        const polyvert &b = v[1], &c = v[k];
        const double x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
        const double det = x1 * y2 - x2 * y1;
        if (det == 0.0) continue;
        const double r = 1.0 / det;
        auto plane = [&](double va, double vb, double vc, double &gx, double &gy, double &go) {
            gx = ((vb - va) * y2 - (vc - va) * y1) * r;
            gy = ((vc - va) * x1 - (vb - va) * x2) * r;
            go = va - gx * (a.x - 0.5) - gy * (a.y - 0.5);
        };
        plane(a.d, b.d, c.d, p.dx, p.dy, p.dO);
        plane(a.u, b.u, c.u, p.ux, p.uy, p.uo);
        plane(a.v, b.v, c.v, p.vx, p.vy, p.vo);
        return true;
    }
    return false;
}

static void globalplanes(polyplanes &p)
{
    p = {gdx, gdy, gdo + (gdx + gdy) * 0.5, gux, guy, guo + (gux + guy) * 0.5, gvx, gvy, gvo + (gvx + gvy) * 0.5};
}

// ---------------------------------------------------------------------------------------------------------------
// Polygons: OpenGL

// Polygons that follow one another with the same texture and state reach the driver as one list of triangles:
// each fan is kept back as its triangles, and the list is sent when anything else is about to reach the driver
// (the platform layer sends it first, so every call keeps its order) or when it is full.
// The colour travels with each polygon, and is given where a colour call before each polygon's own draw would
// leave the driver: the first polygon's before the list, as the current colour (a driver that has seen a change
// of state since its last vertices takes it as a constant), the second's inside the list (from there the colour
// is part of every vertex, as it is once vertices came before a colour), and later ones where they change.
struct glbatchvert {
    double s, t;    // texture coordinate
    double x, y, z; // vertex
};
struct glbatchpoly {
    int32_t end; // one past its last vertex in glbatch
    float rgba[4];
};
constexpr int32_t MAXBATCHVERTS = 3 * 4096;
static glbatchvert glbatch[MAXBATCHVERTS];
static glbatchpoly glbatchpolys[MAXBATCHVERTS / 3];
static int32_t glbatchn = 0, glbatchnpolys = 0;

static void sendglbatch(void)
{
    if (glbatchnpolys == 0) return;
    const int32_t npolys = glbatchnpolys;
    glbatchn = glbatchnpolys = 0;
    bglColor4f(glbatchpolys[0].rgba[0], glbatchpolys[0].rgba[1], glbatchpolys[0].rgba[2], glbatchpolys[0].rgba[3]);
    bglBegin(GL_TRIANGLES);
    int32_t v = 0;
    for (int32_t p = 0; p < npolys; p++) {
        const glbatchpoly &poly = glbatchpolys[p];
        if (p == 1 || (p > 1 && std::memcmp(poly.rgba, glbatchpolys[p - 1].rgba, sizeof(poly.rgba)) != 0))
            bglColor4f(poly.rgba[0], poly.rgba[1], poly.rgba[2], poly.rgba[3]);
        for (; v < poly.end; v++) {
            bglTexCoord2d(glbatch[v].s, glbatch[v].t);
            bglVertex3d(glbatch[v].x, glbatch[v].y, glbatch[v].z);
        }
    }
    bglEnd();
}

// One fan of n vertices in the given colour, as its triangles (first vertex, i, i + 1) in the fan's own order.
static void batchfan(const glbatchvert *fan, int32_t n, const float *rgba)
{
    if (n < 3) return;
    const int32_t need = 3 * (n - 2);
    if (need > MAXBATCHVERTS) return; // cannot happen: a fan has at most a band's vertices
    if (glbatchn + need > MAXBATCHVERTS) glsendpending();
    for (int32_t i = 1; i + 1 < n; i++) {
        glbatch[glbatchn++] = fan[0];
        glbatch[glbatchn++] = fan[i];
        glbatch[glbatchn++] = fan[i + 1];
    }
    glbatchpoly &poly = glbatchpolys[glbatchnpolys++];
    poly.end = glbatchn;
    std::memcpy(poly.rgba, rgba, sizeof(poly.rgba));
    glsetpendingdraw(sendglbatch);
}

static glbatchvert glvertexat(double x, double y, double d, double u, double v, double su, double sv)
{
    const double w = 1.0 / d;
    return {u * w * su, v * w * sv, (x - ghalfx) * w * grhalfxdown10x, (ghoriz - y) * w * grhalfxdown10, w * (1.0 / 1024.0)};
}

static void drawpoly_gl(polyvert *vt, int32_t n, int32_t method, bool rotated, bool tileloaded)
{
    if (skyclamphack) method |= DAMETH_CLAMPED;
    const int32_t texflags = (usehightile ? PTH_HIGHTILE : 0) | ((method & DAMETH_CLAMPED) ? PTH_CLAMPED : 0) |
                             (drawingskybox ? PTH_SKYBOX : 0);
    const TextureHeadRec *pth = PT_GetHead(globalpicnum, globalpal, texflags, 0);
    const int32_t inuse = drawingskybox ? std::clamp(drawingskybox - 1, 0, 5) : 0;
    const GLTextureRec *lay = pth ? pth->pic[inuse] : nullptr;
    bglBindTexture(GL_TEXTURE_2D, lay ? lay->glpic : 0);
    // With no texture at all the polygon is drawn in its shaded colour.
    const bool untextured = lay == nullptr;
    if (untextured) bglDisable(GL_TEXTURE_2D);

    const bool glow = (method & DAMETH_GLOW) && !drawingskybox && pth && pth->pic[1];

    if ((method & 3) == 0) {
        bglDisable(GL_BLEND);
        bglDisable(GL_ALPHA_TEST);
    } else {
        bglEnable(GL_BLEND);
        bglEnable(GL_ALPHA_TEST);
        float al = 0.32f;
        if (pth && pth->repldef && pth->repldef->alphacut >= 0.0f) al = pth->repldef->alphacut;
        if (usegoodalpha || !tileloaded) al = 0.0f;
        bglAlphaFunc(GL_GREATER, al);
    }

    const int32_t shades = numpalookups > 0 ? numpalookups : 1;
    const int32_t s = std::clamp(globalshade, 0, (int32_t)numpalookups);
    const float f = (float)(shades - s) / (float)shades;
    static const float alphas[4] = {1.0f, 1.0f, 0.66f, 0.33f};
    const float alpha = alphas[method & 3];
    float r = f, g = f, b = f;
    if (pth && (pth->flags & PTH_HIGHTILE) && pth->repldef && pth->repldef->palnum != globalpal) {
        const hictintrec &t = hictinting[globalpal];
        r = f * (float)t.r / 255.0f;
        g = f * (float)t.g / 255.0f;
        b = f * (float)t.b / 255.0f;
    }
    const float basergba[4] = {r, g, b, alpha}, glowrgba[4] = {1, 1, 1, alpha};

    if (!rotated)
        for (int32_t i = 0; i < n; i++) {
            vt[i].d = gdx * vt[i].x + gdy * vt[i].y + gdo;
            vt[i].u = gux * vt[i].x + guy * vt[i].y + guo;
            vt[i].v = gvx * vt[i].x + gvy * vt[i].y + gvo;
        }

    const int32_t sizx = lay && lay->sizx > 0 ? lay->sizx : 1, sizy = lay && lay->sizy > 0 ? lay->sizy : 1;
    const double scalex = pth ? pth->scalex : 1.0, scaley = pth ? pth->scaley : 1.0;
    const int32_t nlayers = glow ? 2 : 1;

    // One fan per layer: the picture, then its glow over it without fog or depth writes. The state is set for
    // every polygon; only what changes reaches the driver, and a change sends the polygons kept back first.
    auto layers = [&](auto &&fan) {
        for (int32_t l = 0; l < nlayers; l++) {
            if (l == 0) {
                bglDepthMask(GL_TRUE);
            } else {
                if (fog_is_on) bglDisable(GL_FOG);
                bglEnable(GL_BLEND);
                bglDepthMask(GL_FALSE);
                bglBindTexture(GL_TEXTURE_2D, pth->pic[1]->glpic);
            }
            fan(l == 0 ? basergba : glowrgba);
            if (l == 1 && fog_is_on) bglEnable(GL_FOG);
        }
    };

    if (!pow2xsplit || !lay || lay->tsizx == lay->sizx || lay->tsizx <= 0) {
        const double su = scalex / sizx, sv = scaley / sizy;
        glbatchvert fan[MAXDRAWPOLYVERTS];
        for (int32_t i = 0; i < n; i++) fan[i] = glvertexat(vt[i].x, vt[i].y, vt[i].d, vt[i].u, vt[i].v, su, sv);
        layers([&](const float *rgba) { batchfan(fan, n, rgba); });
    } else {
        // The picture sits in the left part of a wider power-of-two texture: draw one band per repetition,
        // each addressing the picture's own texels only.
        polyplanes p;
        if (!rotated) globalplanes(p);
        else if (!solveplanes(vt, n, p)) return;
        const int32_t tsizx = lay->tsizx;
        const double pad = (sizx - tsizx) * 0.5;
        p.ux = p.ux * scalex - pad * p.dx;
        p.uy = p.uy * scalex - pad * p.dy;
        p.uo = p.uo * scalex - pad * p.dO;
        p.vx *= scaley;
        p.vy *= scaley;
        p.vo *= scaley;
        polyvert pv[MAXDRAWPOLYVERTS];
        double uu[MAXDRAWPOLYVERTS];
        double umin = 1e300, umax = -1e300;
        for (int32_t i = 0; i < n; i++) {
            pv[i] = {vt[i].x, vt[i].y, 0, 0, 0};
            pv[i].d = p.dx * vt[i].x + p.dy * vt[i].y + p.dO;
            pv[i].u = p.ux * vt[i].x + p.uy * vt[i].y + p.uo;
            pv[i].v = p.vx * vt[i].x + p.vy * vt[i].y + p.vo;
            uu[i] = pv[i].u / pv[i].d;
            umin = std::min(umin, uu[i]);
            umax = std::max(umax, uu[i]);
        }
        if (!(umin > -1e9 && umax < 1e9)) return; // depth of 0 at a vertex: nothing sensible to draw
        const int32_t k0 = (int32_t)std::floor(umin / tsizx), k1 = (int32_t)std::floor(umax / tsizx);
        for (int32_t k = k0; k <= k1 && k - k0 < 4096; k++) {
            const double u0 = (double)k * tsizx, u1 = u0 + tsizx;
            polyvert band[MAXDRAWPOLYVERTS * 3];
            int32_t nb = 0;
            auto crossing = [&](int32_t i, int32_t j, double c) {
                const double pi = pv[i].u - c * pv[i].d, pj = pv[j].u - c * pv[j].d;
                const double t = -pi / (pj - pi);
                band[nb++] = {pv[i].x + t * (pv[j].x - pv[i].x), pv[i].y + t * (pv[j].y - pv[i].y),
                              pv[i].d + t * (pv[j].d - pv[i].d), pv[i].u + t * (pv[j].u - pv[i].u),
                              pv[i].v + t * (pv[j].v - pv[i].v)};
            };
            for (int32_t i = 0; i < n; i++) {
                const int32_t j = i + 1 < n ? i + 1 : 0;
                if (uu[i] >= u0 && uu[i] <= u1) band[nb++] = pv[i];
                const double c0 = uu[j] > uu[i] ? u0 : u1, c1 = uu[j] > uu[i] ? u1 : u0;
                if ((c0 < uu[j]) != (c0 < uu[i])) crossing(i, j, c0);
                if ((c1 < uu[j]) != (c1 < uu[i])) crossing(i, j, c1);
            }
            if (nb <= 2) continue;
            glbatchvert fan[MAXDRAWPOLYVERTS * 3];
            for (int32_t i = 0; i < nb; i++) {
                const double w = 1.0 / band[i].d;
                fan[i] = {(band[i].u * w - u0 + pad) / sizx, band[i].v * w / sizy,
                          (band[i].x - ghalfx) * w * grhalfxdown10x, (ghoriz - band[i].y) * w * grhalfxdown10,
                          w * (1.0 / 1024.0)};
            }
            layers([&](const float *rgba) { batchfan(fan, nb, rgba); });
        }
    }
    if (untextured && !glpolygonmode) bglEnable(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------------------------------------------------------
// Polygons: software

// How a texel column is found: both sizes powers of two (plain masks), masked (a power-of-two width, or a clamped
// width enlarged to one) or wrapped.
enum { COL_POW2, COL_MASK, COL_WRAP };

struct swtexture {
    const uint8_t *tile;
    int32_t w, h, xmask, ymask, lg2h;
    int32_t lg2w;       // log2 of the width where it is a power of two
    uint32_t umul, vmul; // 2^(16 - lg2w) and 2^(16 - lg2h): multiplying shifts u and v up to put the column and
                         // the row at the top of their words
    bool clamped;
    const uint8_t *shade; // the palette's table at the polygon's shade
};

// The tile byte at a wrapped column (see wrapcolumn) and a row, or -1 where a clamped polygon shows nothing. A row
// mask larger than the tile wraps back into it, so no read leaves the tile.
static inline int32_t wrappedtexel(const swtexture &t, int32_t c, int32_t row)
{
    int32_t r = row & t.ymask;
    if (r >= t.h) {
        if (t.clamped) return -1;
        r -= t.h;
    }
    return t.tile[(size_t)c * t.h + r];
}

// A column wrapped to 0..w-1 as a true modulo (a negative remainder is brought back into range).
static inline int32_t wrapcolumn(int32_t col, int32_t w)
{
    return col >= 0 ? col % w : w - 1 + (col + 1) % w;
}

struct swrow {
    const polyplanes *p;
    const swtexture *t;
};

// The texel offsets of n (at most 16) pixels of a tile whose sizes are both powers of two, the 16.16 texel
// position starting at (u, v) and stepping by (du, dv) with 32-bit wrap-around:
// ((u >> 16) & xmask) << lg2h + ((v >> 16) & ymask). The vector form shifts u and v up first, so that the column
// and the row are the top bits of their words (shifting is exact under wrap-around) and come out without masks.
#define SW_ALWAYS_INLINE inline __attribute__((always_inline))
static SW_ALWAYS_INLINE void pow2offsets(uint32_t *off, int32_t n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                                         const swtexture &t)
{
#ifdef __SSE2__
    u *= t.umul;
    du *= t.umul;
    v *= t.vmul;
    dv *= t.vmul;
    __m128i vu = _mm_setr_epi32((int32_t)u, (int32_t)(u + du), (int32_t)(u + 2 * du), (int32_t)(u + 3 * du));
    __m128i vv = _mm_setr_epi32((int32_t)v, (int32_t)(v + dv), (int32_t)(v + 2 * dv), (int32_t)(v + 3 * dv));
    const __m128i su = _mm_set1_epi32((int32_t)(4 * du)), sv = _mm_set1_epi32((int32_t)(4 * dv));
    const __m128i cs = _mm_cvtsi32_si128(32 - t.lg2w), rs = _mm_cvtsi32_si128(32 - t.lg2h);
    const __m128i hs = _mm_cvtsi32_si128(t.lg2h);
#pragma GCC unroll 4
    for (int32_t i = 0; i < n; i += 4) {
        const __m128i col = _mm_sll_epi32(_mm_srl_epi32(vu, cs), hs);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(off + i), _mm_add_epi32(col, _mm_srl_epi32(vv, rs)));
        vu = _mm_add_epi32(vu, su);
        vv = _mm_add_epi32(vv, sv);
    }
#else
    for (int32_t i = 0; i < n; i++, u += du, v += dv)
        off[i] = (uint32_t)(((((int32_t)u >> 16) & t.xmask) << t.lg2h) + (((int32_t)v >> 16) & t.ymask));
#endif
}

// What maskoffsets gives for a pixel of a clamped polygon that lies past the tile.
static constexpr uint32_t NOTEXEL = 0xFFFFFFFFu;

// The texel offsets of n (at most 16) pixels of a tile whose columns are masked (a power-of-two width, or the mask
// of a clamped one enlarged to a power of two) and whose rows are masked by the enlarged row mask: a column or row
// past the tile comes back by the tile's size, or, on a clamped polygon, the pixel gets NOTEXEL.
static SW_ALWAYS_INLINE void maskoffsets(uint32_t *off, int32_t n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                                         const swtexture &t)
{
#ifdef __SSE2__
    __m128i vu = _mm_setr_epi32((int32_t)u, (int32_t)(u + du), (int32_t)(u + 2 * du), (int32_t)(u + 3 * du));
    __m128i vv = _mm_setr_epi32((int32_t)v, (int32_t)(v + dv), (int32_t)(v + 2 * dv), (int32_t)(v + 3 * dv));
    const __m128i su = _mm_set1_epi32((int32_t)(4 * du)), sv = _mm_set1_epi32((int32_t)(4 * dv));
    const __m128i xm = _mm_set1_epi32(t.xmask), ym = _mm_set1_epi32(t.ymask);
    const __m128i wlast = _mm_set1_epi32(t.w - 1), hlast = _mm_set1_epi32(t.h - 1), hh = _mm_set1_epi32(t.h);
    // Clamped: past the tile is no texel. Otherwise: past the tile is brought back by the tile's size.
    const __m128i clampall = _mm_set1_epi32(t.clamped ? -1 : 0);
    const __m128i wback = _mm_set1_epi32(t.clamped ? 0 : t.w), hback = _mm_set1_epi32(t.clamped ? 0 : t.h);
#pragma GCC unroll 4
    for (int32_t i = 0; i < n; i += 4) {
        __m128i col = _mm_and_si128(_mm_srai_epi32(vu, 16), xm), row = _mm_and_si128(_mm_srai_epi32(vv, 16), ym);
        const __m128i colpast = _mm_cmpgt_epi32(col, wlast), rowpast = _mm_cmpgt_epi32(row, hlast);
        col = _mm_sub_epi32(col, _mm_and_si128(colpast, wback));
        row = _mm_sub_epi32(row, _mm_and_si128(rowpast, hback));
        // Columns and heights are below 32768, so a 16-bit multiply-add gives col * h.
        const __m128i o = _mm_add_epi32(_mm_madd_epi16(col, hh), row);
        const __m128i none = _mm_and_si128(_mm_or_si128(colpast, rowpast), clampall);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(off + i), _mm_or_si128(o, none));
        vu = _mm_add_epi32(vu, su);
        vv = _mm_add_epi32(vv, sv);
    }
#else
    for (int32_t i = 0; i < n; i++, u += du, v += dv) {
        int32_t c = ((int32_t)u >> 16) & t.xmask, r = ((int32_t)v >> 16) & t.ymask;
        const bool past = c >= t.w || r >= t.h;
        if (c >= t.w) c -= t.w;
        if (r >= t.h) r -= t.h;
        off[i] = past && t.clamped ? NOTEXEL : (uint32_t)(c * t.h + r);
    }
#endif
}

// Depths z, z + dz, ... of n pixels (with 32-bit wrap-around) into zb.
static SW_ALWAYS_INLINE void filldepths(int32_t *zb, int32_t n, uint32_t z, uint32_t dz)
{
    int32_t i = 0;
#ifdef __SSE2__
    __m128i vz = _mm_setr_epi32((int32_t)z, (int32_t)(z + dz), (int32_t)(z + 2 * dz), (int32_t)(z + 3 * dz));
    const __m128i sz = _mm_set1_epi32((int32_t)(4 * dz));
#pragma GCC unroll 4
    for (; i + 4 <= n; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(zb + i), vz);
        vz = _mm_add_epi32(vz, sz);
    }
    z += (uint32_t)i * dz;
#endif
    for (; i < n; i++, z += dz) zb[i] = (int32_t)z;
}

// One run of n pixels (at most 16) of an opaque polygon with a power-of-two tile: texel offsets for the whole
// run, then the pixels, then the depths (16384 behind the true ones).
template <bool ZWRITE>
static SW_ALWAYS_INLINE void run_opaquepow2(uint8_t *dst, int32_t *zb, int32_t n, uint32_t z, uint32_t u, uint32_t v,
                                  uint32_t dz, uint32_t du, uint32_t dv, const swtexture &t)
{
    uint32_t off[16];
    pow2offsets(off, n, u, v, du, dv, t);
#ifdef __GNUC__
    // Read the offsets back from memory (one load a pixel) rather than have each one taken out of a vector register.
    asm("" : "+m"(off));
#endif
    const uint8_t *tile = t.tile, *shade = t.shade;
#pragma GCC unroll 16
    for (int32_t i = 0; i < n; i++) dst[i] = shade[tile[off[i]]];
    if (ZWRITE) filldepths(zb, n, z + 16384u, dz);
}

// One run of n pixels in every other case, one pixel at a time. Wrapped columns are followed from pixel to pixel
// without a division while the column moves by less than the tile's width and u does not wrap round.
template <int BLEND, int COLMODE, bool POW2FAST, bool ZWRITE>
static inline void run_pixels(uint8_t *dst, int32_t *zb, int32_t n, uint32_t z, uint32_t u, uint32_t v,
                              uint32_t dz, uint32_t du, uint32_t dv, const swtexture &tref, const uint8_t *tl)
{
    const swtexture t = tref;
    uint32_t off[16];
    if (COLMODE == COL_POW2) pow2offsets(off, n, u, v, du, dv, t);
    if (COLMODE == COL_MASK) maskoffsets(off, n, u, v, du, dv, t);
#ifdef __GNUC__
    if (COLMODE != COL_WRAP) asm("" : "+m"(off)); // one load a pixel, as in run_opaquepow2
#endif
    bool follow = false;
    int32_t wc = 0;
    if (COLMODE == COL_WRAP) {
        const int64_t uend = (int64_t)(int32_t)u + (int64_t)(n - 1) * (int64_t)(int32_t)du;
        const int64_t step = (int64_t)(int32_t)du >> 16;
        follow = uend >= INT32_MIN && uend <= INT32_MAX && step + 1 < t.w && -step <= t.w;
        wc = wrapcolumn((int32_t)u >> 16, t.w);
    }
    for (int32_t i = 0; i < n; i++) {
        const int32_t col = (int32_t)u >> 16, row = (int32_t)v >> 16;
        int32_t c;
        if (COLMODE == COL_POW2) {
            c = t.tile[off[i]];
        } else if (COLMODE == COL_MASK) {
            c = off[i] == NOTEXEL ? -1 : t.tile[off[i]];
        } else {
            c = wrappedtexel(t, wc, row);
        }
        if (BLEND == 0) {
            if (c >= 0) {
                dst[i] = t.shade[c];
                if (ZWRITE) zb[i] = POW2FAST ? (int32_t)(z + 16384u) : (int32_t)z;
            }
        } else if (c >= 0 && c != 255 && (!ZWRITE || (int32_t)z <= zb[i])) {
            if (ZWRITE) zb[i] = (int32_t)z;
            if (BLEND == 1) dst[i] = t.shade[c];
            else if (BLEND == 2) dst[i] = tl[(dst[i] << 8) + t.shade[c]];
            else dst[i] = tl[dst[i] + (t.shade[c] << 8)];
        }
        z += dz;
        u += du;
        v += dv;
        if (COLMODE == COL_WRAP) {
            if (follow) {
                wc += ((int32_t)u >> 16) - col;
                if (wc >= t.w) wc -= t.w;
                else if (wc < 0) wc += t.w;
            } else {
                wc = wrapcolumn((int32_t)u >> 16, t.w);
            }
        }
    }
}

// One row from x0 to x1 (excluded). The exact z, u and v are worked out at the row's first pixel and every 16
// pixels after it; in between they are stepped by a 16th of the way to the next exact values (shifted, so each
// run corrects the error the previous one left). Outside a screen picture the depth is written (opaque) or tested
// and written (masked and translucent).
template <int BLEND, int COLMODE, bool POW2FAST, bool ZWRITE>
static void drawrow_tex(const swrow &ctx, int32_t y, int32_t x0, int32_t x1)
{
    // Local copies: the frame's bytes could otherwise alias them, and they would be read again every pixel.
    const polyplanes p = *ctx.p;
    const swtexture t = *ctx.t;
    const uint8_t *tl = transluc;
    uint8_t *dst = (uint8_t *)(frameoffset + ylookup[y]);
    int32_t *zb = zbufmem + (frameoffset - frameplace + ylookup[y]);
    const double fy = y;
    const double dyd = p.dy * fy, dyu = p.uy * fy, dyv = p.vy * fy; // the same products at every pixel of the row
    auto at = [&](int32_t x, int32_t &z, int32_t &u, int32_t &v) {
        const double fx = x;
        const double d = p.dx * fx + dyd + p.dO;
        const double r = 65536.0 / d;
        z = satint32(r);
        u = satint32((p.ux * fx + dyu + p.uo) * r);
        v = satint32((p.vx * fx + dyv + p.vo) * r);
    };
    int32_t z, u, v;
    at(x0, z, u, v);
    for (int32_t x = x0; x < x1;) {
        int32_t nz, nu, nv;
        at(x + 16, nz, nu, nv);
        const uint32_t dz = (uint32_t)((int32_t)((uint32_t)nz - (uint32_t)z) >> 4);
        const uint32_t du = (uint32_t)((int32_t)((uint32_t)nu - (uint32_t)u) >> 4);
        const uint32_t dv = (uint32_t)((int32_t)((uint32_t)nv - (uint32_t)v) >> 4);
        const int32_t n = std::min(16, x1 - x);
        if (BLEND == 0 && COLMODE == COL_POW2) {
            // Whole runs with a constant count, unrolled.
            if (n == 16) run_opaquepow2<ZWRITE>(dst + x, zb + x, 16, (uint32_t)z, (uint32_t)u, (uint32_t)v, dz, du, dv, t);
            else run_opaquepow2<ZWRITE>(dst + x, zb + x, n, (uint32_t)z, (uint32_t)u, (uint32_t)v, dz, du, dv, t);
        } else
            run_pixels<BLEND, COLMODE, POW2FAST, ZWRITE>(dst + x, zb + x, n, (uint32_t)z, (uint32_t)u, (uint32_t)v,
                                                         dz, du, dv, t, tl);
        z = (int32_t)((uint32_t)z + (uint32_t)n * dz);
        u = (int32_t)((uint32_t)u + (uint32_t)n * du);
        v = (int32_t)((uint32_t)v + (uint32_t)n * dv);
        x += n;
    }
}

typedef void (*swrowfunc)(const swrow &, int32_t, int32_t, int32_t);

// The row drawer for a blend mode and a way of finding columns, with or without the depth buffer.
template <int BLEND, int COLMODE, bool POW2FAST>
static swrowfunc rowfunc(bool zwrite)
{
    return zwrite ? drawrow_tex<BLEND, COLMODE, POW2FAST, true> : drawrow_tex<BLEND, COLMODE, POW2FAST, false>;
}

// Walks the outline: the left edge into lastx, then the right edge, drawing each row [max(left, 0),
// min(right, xdimen)) as it is reached.
template <class Row>
static void rasterise(const polyvert *vt, int32_t n, Row drawrow)
{
    int32_t top = vt[1].y <= vt[0].y ? 1 : 0, bot = 0;
    for (int32_t j = 2; j < n; j++)
        if (vt[j].y < vt[top].y) top = j;
    for (int32_t j = 1; j < n; j++)
        if (vt[j].y > vt[bot].y) bot = j;

    // An edge's x at row centres from its upper end, 18.14 fixed point: both walks give a shared edge the
    // same columns, so neighbouring polygons neither overlap nor leave gaps.
    auto edgestart = [](const polyvert &a, const polyvert &b, int32_t row, int64_t &x, int64_t &step) {
        const double slope = (b.x - a.x) / (b.y - a.y);
        const double fx = std::clamp((a.x + ((double)row + 0.5 - a.y) * slope) * 16384.0 + 8192.0, -4e15, 4e15);
        x = (int64_t)fx;
        step = (int64_t)std::clamp(slope * 16384.0, -4e12, 4e12);
    };
    auto truncrow = [](double y) { return (int32_t)std::clamp(std::trunc(y), -1e9, 1e9); };

    int32_t prev = std::min(truncrow(vt[bot].y), ydimen);
    for (int32_t c = bot; c != top;) {
        const int32_t e = c + 1 < n ? c + 1 : 0;
        const int32_t ys = std::max(truncrow(vt[e].y), 0);
        if (ys < prev) {
            int64_t x, step;
            edgestart(vt[e], vt[c], ys, x, step);
            for (int32_t y = ys; y < prev; y++, x += step) lastx[y] = (int32_t)std::clamp<int64_t>(x >> 14, INT32_MIN, INT32_MAX);
        }
        prev = std::min(prev, ys);
        c = e;
    }
    for (int32_t c = top; c != bot;) {
        const int32_t e = c + 1 < n ? c + 1 : 0;
        const int32_t y0 = std::max(truncrow(vt[c].y), 0), y1 = std::min(truncrow(vt[e].y), ydimen);
        if (y0 < y1) {
            int64_t x, step;
            edgestart(vt[c], vt[e], y0, x, step);
            for (int32_t y = y0; y < y1; y++, x += step) {
                const int32_t xl = std::max(lastx[y], 0);
                const int32_t xr = (int32_t)std::min<int64_t>(x >> 14, xdimen);
                if (xl < xr) drawrow(y, xl, xr);
            }
        }
        c = e;
    }
}

// The outline of a see-through flat polygon, one line per edge in colour 31.
static void flatoutline(const polyvert *vt, int32_t n)
{
    for (int32_t i = 0; i < n; i++) {
        const polyvert &a = vt[i == 0 ? n - 1 : i - 1], &b = vt[i];
        double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
        // Clip the segment to the view (Liang-Barsky).
        double t0 = 0, t1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        if (dx == 0 && dy == 0) continue;
        const double pq[4][2] = {{-dx, x0}, {dx, xdimen - x0}, {-dy, y0}, {dy, ydimen - y0}};
        bool inside = true;
        for (const auto &e : pq) {
            if (e[0] == 0) {
                if (e[1] < 0) inside = false;
                continue;
            }
            const double t = e[1] / e[0];
            if (e[0] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (!inside || t0 > t1) continue;
        const double cx0 = x0 + t0 * dx, cy0 = y0 + t0 * dy, cx1 = x0 + t1 * dx, cy1 = y0 + t1 * dy;
        auto plot = [](int32_t x, int32_t y) {
            if (x >= 0 && y >= 0 && x < xdimen && y < ydimen) *(uint8_t *)(frameoffset + ylookup[y] + x) = 31;
        };
        if (std::fabs(cy1 - cy0) > std::fabs(cx1 - cx0)) {
            const double sy = cy0 < cy1 ? cy0 : cy1, ey = cy0 < cy1 ? cy1 : cy0, sx = cy0 < cy1 ? cx0 : cx1;
            const int32_t step = (int32_t)((cx1 - cx0) / (cy1 - cy0) * 65536.0);
            int32_t fx = (int32_t)(sx * 65536.0) + 32768;
            for (int32_t y = (int32_t)sy; y <= (int32_t)ey; y++, fx += step) plot(fx >> 16, y);
        } else {
            const double sx = cx0 < cx1 ? cx0 : cx1, ex = cx0 < cx1 ? cx1 : cx0, sy = cx0 < cx1 ? cy0 : cy1;
            const int32_t step = (int32_t)((cy1 - cy0) / (cx1 - cx0) * 65536.0);
            int32_t fy = (int32_t)(sy * 65536.0) + 32768;
            for (int32_t x = (int32_t)sx; x <= (int32_t)ex; x++, fy += step) plot(x, fy >> 16);
        }
    }
}

static int32_t pow2mask(int32_t v)
{
    int32_t m = 1;
    while (m < v) m <<= 1;
    return m - 1;
}

static void drawpoly_soft(polyvert *vt, int32_t n, int32_t method, bool rotated)
{
    if (!frameplace) return;
    if (rendmode == 2) {
        if (!zbufmem || zbufbpl != bytesperline || zbufysiz != ydim) {
            int32_t *z = (int32_t *)std::realloc(zbufmem, (size_t)ydim * (size_t)bytesperline * sizeof(int32_t));
            if (!z) {
                static bool told = false;
                if (!told) initprintf("drawpoly: no memory for the depth buffer, textured polygons not drawn\n");
                told = true;
                return;
            }
            zbufmem = z;
            zbufbpl = bytesperline;
            zbufysiz = ydim;
        }
        zbufoff = (intptr_t)zbufmem - 4 * frameplace;
        if (!transluc && (method & 3) >= 2) method = (method & ~3) | 1;
    }

    // The mirror pass draws the view flipped left to right.
    polyplanes p;
    const bool mirrored = grhalfxdown10x < 0;
    if (mirrored) {
        for (int32_t i = 0; i < n; i++) vt[i].x = xdimen - vt[i].x;
        std::reverse(vt, vt + n);
    }
    if (rendmode == 2) {
        if (rotated) {
            if (!solveplanes(vt, n, p)) return;
        } else {
            double dx = gdx, dO = gdo, ux = gux, uo = guo, vx = gvx, vo = gvo;
            if (mirrored) {
                dO += dx * xdimen;
                uo += ux * xdimen;
                vo += vx * xdimen;
                dx = -dx;
                ux = -ux;
                vx = -vx;
            }
            p = {dx, gdy, dO + (dx + gdy) * 0.5, ux, guy, uo + (ux + guy) * 0.5, vx, gvy, vo + (vx + gvy) * 0.5};
        }
    }

    const int32_t s = std::clamp(globalshade, 0, std::max((int32_t)numpalookups - 1, 0));
    const uint8_t *tile = (const uint8_t *)waloff[globalpicnum];

    if (rendmode == 1) {
        const uint8_t c = palookup[0] ? palookup[0][(s << 8) + tile[0]] : tile[0];
        rasterise(vt, n, [&](int32_t y, int32_t x0, int32_t x1) {
            std::memset((void *)(frameoffset + ylookup[y] + x0), c, (size_t)(x1 - x0));
        });
        if (method & 3) flatoutline(vt, n);
        return;
    }

    swtexture t;
    t.tile = tile;
    t.w = tilesizx[globalpicnum];
    t.h = tilesizy[globalpicnum];
    t.clamped = (method & DAMETH_CLAMPED) != 0;
    t.shade = palookup[globalpal] + (s << 8);
    t.lg2h = picsiz[globalpicnum] >> 4;
    t.lg2w = 0;
    while ((1 << t.lg2w) < t.w) t.lg2w++;
    t.umul = 1u << (16 - std::min(t.lg2w, 16));
    t.vmul = 1u << (16 - std::min(t.lg2h, 16));
    const bool pow2w = (t.w & (t.w - 1)) == 0, pow2h = (t.h & (t.h - 1)) == 0 && t.h == (1 << t.lg2h);
    t.xmask = pow2mask(t.w);
    t.ymask = pow2mask(t.h);
    const bool maskcols = pow2w || t.clamped;
    const bool zwrite = !screenpicture;
    const swrow ctx = {&p, &t};
    swrowfunc row;
    switch (method & 3) {
    case 0:
        if (pow2w && pow2h) row = rowfunc<0, COL_POW2, true>(zwrite);
        else if (maskcols && pow2h) row = rowfunc<0, COL_MASK, true>(zwrite);
        else row = rowfunc<0, COL_WRAP, false>(zwrite);
        break;
    case 1:
        if (pow2w && pow2h) row = rowfunc<1, COL_POW2, false>(zwrite);
        else if (maskcols) row = rowfunc<1, COL_MASK, false>(zwrite);
        else row = rowfunc<1, COL_WRAP, false>(zwrite);
        break;
    case 2:
        row = rowfunc<2, COL_WRAP, false>(zwrite);
        break;
    default:
        row = rowfunc<3, COL_WRAP, false>(zwrite);
        break;
    }
    rasterise(vt, n, [&](int32_t y, int32_t a, int32_t b) { row(ctx, y, a, b); });
}

// ---------------------------------------------------------------------------------------------------------------
// Polygons: entry

void drawpoly(const double *px, const double *py, int32_t n, int32_t method)
{
    if (method == -1 || n < 3 || n > MAXDRAWPOLYVERTS) return;
    if (rendmode < 1 || rendmode > 3) return;

    // Only clockwise polygons (y down) are drawn: back faces and degenerate pieces are not.
    if (n == 3) {
        if ((px[2] - px[1]) * (py[0] - py[1]) <= (px[0] - px[1]) * (py[2] - py[1])) return;
    } else {
        double f = 0;
        for (int32_t j = 0; j < n; j++) {
            const int32_t a = j > 0 ? j - 1 : n - 1, b = j + 1 < n ? j + 1 : 0;
            f += (px[a] - px[b]) * py[j];
        }
        if (!(f > 0)) return;
    }

    if ((uint32_t)globalpicnum >= MAXTILES) globalpicnum = 0;
    markpicused(globalpicnum);
    if ((uint32_t)globalpal >= 256 || !palookup[globalpal]) globalpal = 0;
    bool tileloaded = true;
    if (!waloff[globalpicnum]) {
        loadtile((int16_t)globalpicnum);
        if (!waloff[globalpicnum]) {
            if (rendmode < 3) return;
            method = DAMETH_MASK;
            tileloaded = false;
        }
    }
    if (rendmode == 2 && !palookup[globalpal]) return; // no shade tables at all

    polyvert vt[MAXDRAWPOLYVERTS];
    int32_t nv = 0;
    const bool rotated = !(gchang == 1.0 && gctang == 1.0);
    for (int32_t i = 0; i < n; i++) {
        polyvert v = {px[i], py[i], 0, 0, 0};
        if (rotated) {
            const double a = (py[i] - ghoriz) * gchang - ghalfx * gshang;
            double b = (py[i] - ghoriz) * gshang + ghalfx * gchang;
            if (rendmode < 3 && b < 1.0) return; // behind the near plane: the software paths drop it whole
            if (b == 0.0) b = 1e-9;
            const double r = ghalfx / b;
            v.d = (gdx * px[i] + gdy * py[i] + gdo) * r;
            v.u = (gux * px[i] + guy * py[i] + guo) * r;
            v.v = (gvx * px[i] + gvy * py[i] + gvo) * r;
            v.x = ((px[i] - ghalfx) * gctang - a * gstang) * r + ghalfx;
            v.y = ((px[i] - ghalfx) * gstang + a * gctang) * r + ghoriz;
        }
        if (nv > 0 && v.x == vt[nv - 1].x && v.y == vt[nv - 1].y) continue;
        vt[nv++] = v;
    }
    while (nv > 1 && vt[nv - 1].x == vt[0].x && vt[nv - 1].y == vt[0].y) nv--;
    if (nv < 3) return;

    if (rendmode == 3) {
        if (bglBegin) drawpoly_gl(vt, nv, method, rotated, tileloaded);
    } else {
        drawpoly_soft(vt, nv, method, rotated);
    }
}
