// Sprites in the polygon modes: the mask pass's face, wall and floor sprites (or their models), and the engine's
// rotated screen pictures with their HUD models.
#include "tessarel.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "glvorlen.h"
#include "mdsprite.h"
#include "render.h"
#include "renderpriv.h"
#include "tiles.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Turns sprites into screen polygons by setting shared mapping planes (gd*, gu*, gv*) and handing
// corner points to drawpoly, so the planes must be written before each draw call.
// tessarel_drawsprite sets tile, shade, palette, orientation and fog, tries a model or voxel in
// OpenGL mode, then falls back to one of three flat shapes that project and clip themselves.
// tessarel_dorotatesprite first offers the picture to hudmodel; if that declines, it swaps the
// view globals for a whole-screen view, draws a clipped quad and puts the globals back. Texture
// coordinates are held multiplied by reciprocal depth, which gdo, gdx and gdy describe.
static inline int32_t safetile(int32_t pic) { return (uint32_t)pic < (uint32_t)MAXTILES ? pic : 0; }
// Angles run 2048 steps to the turn and the table's amplitude is 16384, so 512 gives 1.0. The mask
// wraps negative and oversized angles into the table.
static inline double sinof(int32_t a) { return sintable[a & 2047] / 16384.0; }
// Cosine is the sine a quarter turn (512 steps) further on, read from the same table.
static inline double cosof(int32_t a) { return sintable[(a + 512) & 2047] / 16384.0; }

// Depth and sideways coordinate of a world point relative to the eye.
static inline double depthof(double dx, double dy) { return dx * gcosang2 + dy * gsinang2; }
// Positive values lie to the right: the callers project with ghalfx * sideways / depth + ghalfx,
// so a point whose sideways equals its depth lands on column 2 * ghalfx, and one with sideways 0
// lands in the middle.
static inline double sidewaysof(double dx, double dy) { return dy * gcosang - dx * gsinang; }

// The fog of a sector in OpenGL: its floor palette's fog colour and its visibility.
static void sectorfog(int32_t sectnum)
{
    // Besides the mode and the driver switch, the GL entry point itself is tested, and a sector
    // number outside the table leaves the previous fog in place.
    if (rendmode != 3 || glinfo.hack_nofog || !bglFogfv || sectnum < 0 || sectnum >= numsectors) return;
    const sectorrec *sec = &sector[sectnum];
    // Fog colours are stored as 0..63 per channel, so dividing by 63 maps 63 to full intensity
    // 1.0.
    const palette_t &fc = palookupfog[sec->floorpal];
    const GLfloat col[4] = {fc.r / 63.f, fc.g / 63.f, fc.b / 63.f, 0.f};
    bglFogfv(GL_FOG_COLOR, col);
    // The sum wraps in eight bits: a visibility of 0 gives 16, while 240 gives 256, which becomes
    // 0 and so no fog at all.
    bglFogf(GL_FOG_DENSITY, (float)(gvisibility * (double)(uint8_t)(sec->visibility + 16)));
}

// Corners go in order around the quad, and the caller must have set the mapping planes already;
// only pow2xsplit is set here.
static void drawquad(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                     int32_t method)
{
    const double px[4] = {x0, x1, x2, x3}, py[4] = {y0, y1, y2, y3};
    pow2xsplit = 0;
    drawpoly(px, py, 4, method);
}

// ---------------------------------------------------------------------------------------------------------------
// Face, wall and floor sprites

static void facesprite(const spriterec *tspr, int32_t tile, int32_t xoff, int32_t yoff, int32_t method)
{
    const double dx = (double)tspr->x - globalposx, dy = (double)tspr->y - globalposy;
    const double w = depthof(dx, dy);
    // A sprite at or nearer than depth 1 is dropped whole. As it faces the eye it has one depth,
    // so there is no partial clipping, and the divisions by w below stay bounded.
    if (w <= 1.0) return;
    const int32_t tsx = tilesizx[tile], tsy = tilesizy[tile];
    if (tsx <= 0 || tsy <= 0) return;
    // sx and sy are screen pixels per texel. With xdimen 320, depth 128 and xrepeat 64, f is 1/64
    // and sx is 1, so a 64 texel tile covers 64 columns.
    const double f = xdimen / (160.0 * w);
    const double sx = tspr->xrepeat * f, sy = f * tspr->yrepeat * yxaspect / 65536.0;
    if (!(sx > 0.0) || !(sy > 0.0)) return;
    double cx = ghalfx * sidewaysof(dx, dy) / w + ghalfx - xoff * sx;
    // An odd width has no middle line between texels, so the centre moves half a texel: a tile 65
    // wide at sx 1 reaches 32 pixels left and 33 right of the anchor.
    if (tsx & 1) cx += sx * 0.5;
    const double yb = ((double)tspr->z - globalposz) * gyxscale / w + ghoriz - yoff * sy;
    const double x0 = cx - tsx * sx * 0.5, x1 = cx + tsx * sx * 0.5;
    double top = yb - tsy * sy, bottom = yb;
    // Normally the sprite stands on its z; with bit 128 its z is the middle of the picture, half
    // the height going either way.
    if (tspr->cstat & 128) {
        top = yb - tsy * sy * 0.5;
        bottom = yb + tsy * sy * 0.5;
    }

    // One reciprocal depth for the whole picture, since it stands square to the view; the u and v
    // slopes below are multiplied by it to cancel the later division.
    gdx = gdy = 0;
    gdo = gviewxrange / w;
    // Mirroring is done in the mapping, not in the corners, so the winding is unchanged. The 0.001
    // pixel margin at both ends keeps u just inside 0..tsx: over 64 pixels and 64 texels it starts
    // near 0.001 and ends near 63.999.
    if (tspr->cstat & 4) {
        gux = tsx * gdo / (x0 - x1 - 0.002);
        guo = -gux * (x1 + 0.001);
    } else {
        gux = tsx * gdo / (x1 - x0 + 0.002);
        guo = -gux * (x0 - 0.001);
    }
    if (tspr->cstat & 8) {
        gvy = tsy * gdo / (top - bottom - 0.002);
        gvo = -gvy * (bottom + 0.001);
    } else {
        gvy = tsy * gdo / (bottom - top + 0.002);
        gvo = -gvy * (top - 0.001);
    }
    guy = gvx = 0;

    // Cut, not squeezed, at the sector's flat ceiling and floor.
    if (tspr->sectnum >= 0 && tspr->sectnum < numsectors) {
        const sectorrec *sec = &sector[tspr->sectnum];
        // The cut comes after the v plane was built from the full height, so rows vanish without
        // the rest shifting. With either low ceilingstat bit set, ceilingz alone is not taken as
        // the limit.
        if (!(sec->ceilingstat & 3)) {
            const double row = ((double)sec->ceilingz - globalposz) * gyxscale / w + ghoriz;
            if (row > top) top = row;
        }
        if (!(sec->floorstat & 3)) {
            const double row = ((double)sec->floorz - globalposz) * gyxscale / w + ghoriz;
            if (row < bottom) bottom = row;
        }
    }
    // The cuts can cross when the sprite lies wholly above the ceiling or below the floor; then
    // nothing is left to draw.
    if (!(top < bottom)) return;
    drawquad(x0, top, x1, top, x1, bottom, x0, bottom, method);
}

static void wallsprite(spriterec *tspr, int32_t tile, int32_t xoff, int32_t yoff, int32_t method)
{
    const int32_t cstat = tspr->cstat, tsx = tilesizx[tile], tsy = tilesizy[tile];
    if (tsx <= 0 || tsy <= 0) return;
    // A mirrored picture carries its offset to the opposite side, so the sign turns along with the
    // flip bit.
    if (cstat & 4) xoff = -xoff;
    if (cstat & 8) yoff = -yoff;
    // World step for one texel along the sprite, at right angles to its angle. With angle 0 and
    // xrepeat 64 it is (0, -16), so a 64 texel tile runs from y + 512 to y - 512.
    const double ex = sinof(tspr->ang) * tspr->xrepeat / 4.0, ey = -cosof(tspr->ang) * tspr->xrepeat / 4.0;
    const double k0 = (double)((tsx >> 1) + xoff);
    const double p0x = tspr->x - ex * k0 - globalposx, p0y = tspr->y - ey * k0 - globalposy;
    const double p1x = p0x + ex * tsx, p1y = p0y + ey * tsx;
    double w0 = depthof(p0x, p0y), w1 = depthof(p1x, p1y);
    // After this at most one end needs clipping, and that end is moved to depth 1 on the line
    // between the two.
    if (w0 <= 1.0 && w1 <= 1.0) return;
    double s0 = sidewaysof(p0x, p0y), s1 = sidewaysof(p1x, p1y);
    // t0 and t1 are the fractions of the picture's width still visible. With depths -3 and 5 the
    // near end is cut at (1 + 3) / 8 = 0.5, so the u plane later starts at half the tile.
    double t0 = 0, t1 = 1;
    const double ow0 = w0, os0 = s0;
    if (w0 < 1.0) {
        t0 = (1.0 - w0) / (w1 - w0);
        s0 = (s1 - s0) * t0 + s0;
        w0 = 1.0;
    }
    if (w1 < 1.0) {
        t1 = (1.0 - ow0) / (w1 - ow0);
        s1 = (s1 - os0) * t1 + os0;
        w1 = 1.0;
    }
    double x0 = ghalfx * s0 / w0 + ghalfx, x1 = ghalfx * s1 / w1 + ghalfx;
    // Edge-on: nothing to see (and no width to divide by).
    if (!(x0 != x1) || !std::isfinite(x0) || !std::isfinite(x1)) return;
    const double r0 = gyxscale / w0, r1 = gyxscale / w1;

    // The height, kept in the view list for whoever reads it after.
    int32_t z = tspr->z - yoff * tspr->yrepeat * 4;
    // z becomes the bottom edge. A texel is yrepeat * 4 z units high, so a 64 texel tile at
    // yrepeat 64 is 16384 high and a centred one moves down 8192; an odd height adds another half
    // texel.
    if (cstat & 128) {
        z += tsy * tspr->yrepeat * 2;
        if (tsy & 1) z += tspr->yrepeat * 2;
    }
    tspr->z = z;
    const int32_t ztop = z - tspr->yrepeat * tsy * 4;
    double top0 = ((double)ztop - globalposz) * r0 + ghoriz, top1 = ((double)ztop - globalposz) * r1 + ghoriz;
    double bot0 = ((double)z - globalposz) * r0 + ghoriz, bot1 = ((double)z - globalposz) * r1 + ghoriz;
    // A zero height, as with a yrepeat of 0, would divide by zero in k below.
    if (!(top0 != bot0)) return; // no height

    // Reciprocal depth is linear across the screen, so this plane runs from r0 at x0 to r1 at x1
    // and doesn't change down a column, the sprite being upright.
    gdy = 0;
    gdx = (r0 - r1) * gxyaspect / (x0 - x1);
    gdo = r0 * gxyaspect - x0 * gdx;
    if (cstat & 4) {
        t0 = 1.0 - t0;
        t1 = 1.0 - t1;
    }
    // Interpolates t times reciprocal depth between the two ends; dividing by the depth plane then
    // gives perspective-correct u from t0 * tsx to t1 * tsx.
    gux = (t0 * r0 - t1 * r1) * gxyaspect * tsx / (x0 - x1);
    guy = 0;
    guo = t0 * r0 * gxyaspect * tsx - x0 * gux;
    // k scales v so that it is 0 along one horizontal edge and tsy along the other: from the top
    // edge down normally, from the bottom edge up when bit 8 flips the picture.
    const double k = tsy * (x0 * gdx + gdo) / ((top0 - bot0) * (x0 - x1));
    if (!(cstat & 8)) {
        gvx = (top0 - top1) * k;
        gvy = k * (x1 - x0);
        gvo = -gvx * x0 - gvy * top0;
    } else {
        gvx = (bot1 - bot0) * k;
        gvy = k * (x0 - x1);
        gvo = -gvx * x0 - gvy * bot0;
    }

    // The edges move only now that the planes are fixed, so ceiling and floor hide part of the
    // picture instead of compressing it. Both ends use their own reciprocal depth, which keeps the
    // cut line in perspective.
    if (tspr->sectnum >= 0 && tspr->sectnum < numsectors) {
        const sectorrec *sec = &sector[tspr->sectnum];
        if (!(sec->ceilingstat & 1) && ztop < sec->ceilingz) {
            top0 = ((double)sec->ceilingz - globalposz) * r0 + ghoriz;
            top1 = ((double)sec->ceilingz - globalposz) * r1 + ghoriz;
        }
        if (!(sec->floorstat & 1) && sec->floorz < z) {
            bot0 = ((double)sec->floorz - globalposz) * r0 + ghoriz;
            bot1 = ((double)sec->floorz - globalposz) * r1 + ghoriz;
        }
    }

    if (x1 < x0) { // seen from behind
        // Bit 64 makes the sprite one-sided. Otherwise the ends are swapped to run left to right;
        // the planes need no change because they depend on screen position, not on corner order.
        if (cstat & 64) return;
        std::swap(x0, x1);
        std::swap(top0, top1);
        std::swap(bot0, bot1);
    }
    drawquad(x0, top0, x1, top1, x1, bot1, x0, bot0, method);
}

static void floorsprite(const spriterec *tspr, int32_t tile, int32_t xoff, int32_t yoff, int32_t method)
{
    const int32_t cstat = tspr->cstat, tsx = tilesizx[tile], tsy = tilesizy[tile];
    if (tsx <= 0 || tsy <= 0 || tspr->xrepeat == 0 || tspr->yrepeat == 0) return;
    const double dz = (double)tspr->z - globalposz;
    if (dz == 0.0) return; // edge-on from the eye's height
    // One-sided: z grows downwards, so an eye with the smaller z looks from above. Without bit 8
    // the sprite shows from above only, with bit 8 from below only.
    if (cstat & 64) {
        const bool fromabove = globalposz <= tspr->z;
        if (fromabove == ((cstat & 8) != 0)) return;
    }
    if (cstat & 4) xoff = -xoff;
    if (cstat & 8) yoff = -yoff;
    const double c = cosof(tspr->ang), s = sinof(tspr->ang);
    const double fx = c / 4, fy = s / 4, sdx = s / 4, sdy = -c / 4;
    // Extents from the anchor in texels times repeat, still to be multiplied by the quarter-unit
    // vectors f (along the angle) and sd (across it). At angle 0 with a 64 by 64 tile and repeats
    // of 64 all four are 2048, and the corners lie 512 units out each way.
    const double L = (double)((tsx >> 1) - xoff) * tspr->xrepeat, R = (double)((tsx >> 1) + xoff) * tspr->xrepeat;
    const double T = (double)((tsy >> 1) - yoff) * tspr->yrepeat, B = (double)((tsy >> 1) + yoff) * tspr->yrepeat;
    const double px = (double)tspr->x - globalposx, py = (double)tspr->y - globalposy;
    double cxs[4] = {px + B * fx + R * sdx, px + B * fx - L * sdx, px - T * fx - L * sdx, px - T * fx + R * sdx};
    double cys[4] = {py + B * fy + R * sdy, py + B * fy - L * sdy, py - T * fy - L * sdy, py - T * fy + R * sdy};
    if (tspr->z < globalposz) { // above the eye: the other winding keeps it clockwise on the screen
        // Corners trade places within each pair, so index 0 may no longer be the texture origin;
        // that is why the mapping below works out its own c0.
        std::swap(cxs[0], cxs[1]), std::swap(cys[0], cys[1]);
        std::swap(cxs[2], cxs[3]), std::swap(cys[2], cys[3]);
    }

    // Clip to depth 1 and project.
    double sxv[8], syv[8];
    // A corner in front is emitted before the crossing on its outgoing edge, which preserves the
    // winding. Cutting four corners by one plane leaves at most five points, well within the
    // arrays.
    int32_t n = 0;
    for (int32_t i = 0; i < 4; i++) {
        const int32_t j = (i + 1) & 3;
        const double wi = depthof(cxs[i], cys[i]), wj = depthof(cxs[j], cys[j]);
        auto emit = [&](double x, double y, double w) {
            sxv[n] = ghalfx * sidewaysof(x, y) / w + ghalfx;
            syv[n] = dz * gyxscale / w + ghoriz;
            n++;
        };
        if (wi >= 1.0) emit(cxs[i], cys[i], wi);
        if ((wi >= 1.0) != (wj >= 1.0)) {
            const double t = (1.0 - wi) / (wj - wi);
            emit(cxs[i] + (cxs[j] - cxs[i]) * t, cys[i] + (cys[j] - cys[i]) * t, 1.0);
        }
    }
    if (n < 3) return;

    // u grows from the edge c0-c3 towards c1-c2 one texel every xrepeat/4 units, v from c0-c1 towards c3-c2;
    // both as planes over the screen through the floor mapping of height dz.
    const double c0x = px + B * fx + R * sdx, c0y = py + B * fy + R * sdy;
    gdx = 0;
    // Reciprocal depth on a level plane grows with the distance from the horizon row. This plane
    // equals K / depth, which is why K multiplies the u and v terms as well.
    gdy = gxyaspect / dz;
    gdo = -ghoriz * gdy;
    const double K = gxyaspect * gyxscale;
    // Determinant for turning depth and sideways distance back into world x and y; the
    // coefficients below divide by it.
    const double det = gcosang2 * gcosang + gsinang2 * gsinang;
    if (det == 0.0) return;
    // World offset per depth of the point under screen column x: (ax x + bx, ay x + by).
    const double ax = -gsinang2 / (ghalfx * det), bx = (gcosang + gsinang2) / det;
    const double ay = gcosang2 / (ghalfx * det), by = (gsinang - gcosang2) / det;
    // Turns a world function a * x + b * y + cc, relative to the eye, into a screen plane already
    // multiplied by reciprocal depth. The constant part follows the depth plane, so it needs only
    // gdy and gdo.
    auto plane = [&](double a, double b, double cc, double &gx, double &gy, double &go) {
        gx = K * (a * ax + b * ay);
        gy = cc * gdy;
        go = K * (a * bx + b * by) + cc * gdo;
    };
    // Texels per world unit: xrepeat 64 gives 1/16, so an edge 1024 units long spans 64 texels.
    const double ku = 4.0 / tspr->xrepeat, kv = 4.0 / tspr->yrepeat;
    plane(-s * ku, c * ku, (c0x * s - c0y * c) * ku, gux, guy, guo);
    plane(-c * kv, -s * kv, (c0x * c + c0y * s) * kv, gvx, gvy, gvo);
    // Replaces u by tsx - u; since the planes carry reciprocal depth, tsx has to be multiplied by
    // the depth plane too.
    if (cstat & 4) {
        gux = tsx * gdx - gux;
        guy = tsx * gdy - guy;
        guo = tsx * gdo - guo;
    }
    pow2xsplit = 0;
    drawpoly(sxv, syv, n, method);
}

// An engine voxel drawn as its polygon model at the voxel's own scale, as the classic renderer draws it.
static int32_t drawenginevoxel(int32_t vox, spriterec *tspr)
{
    // The slot must hold a model, which both callers check. The scale is written before each draw,
    // with 65536 in the table meaning 1.0.
    voxmodel_t *m = voxmodels[vox];
    m->bscale = voxscale[vox] / 65536.0f;
    return voxdraw(m, tspr);
}

// Draws one entry of the view list. The globals set here are what the drawing calls work from, so
// they come before any attempt at a model; wallsprite may also change the entry's z.
void tessarel_drawsprite(int32_t snum)
{
    if (snum < 0 || snum >= MAXSPRITESONSCREEN || !tspriteptr[snum]) return;
    spriterec *tspr = tspriteptr[snum];
    if (tspr->owner < 0 || tspr->picnum < 0) return;
    // Going through sixteen unsigned bits keeps a set top bit from spreading into the upper half
    // of the integer.
    const int32_t cstat = (uint16_t)tspr->cstat;
    const bool voxelsprite = (cstat & 48) == 48;

    int32_t tile = safetile(tspr->picnum);
    globalshade = tspr->shade;
    globalpal = tspr->pal;
    globalorientation = cstat;
    int32_t xoff = 0, yoff = 0;
    // Animation and picture offsets are skipped for voxel sprites because their tile number also
    // serves as the voxel slot. For the others the offsets come from the animation frame reached,
    // not the base tile, and are signed bytes: 255 means -1.
    if (!voxelsprite) {
        if (picanm[tile] & 192) tile = safetile(tile + animateoffs((int16_t)tile, (int16_t)(tspr->owner - 32768)));
        xoff = (int8_t)((picanm[tile] >> 8) & 255) + tspr->xoffset;
        yoff = (int8_t)((picanm[tile] >> 16) & 255) + tspr->yoffset;
    }
    globalpicnum = tile;

    int32_t method = DAMETH_MASK | DAMETH_CLAMPED;
    // Bit 512 selects the second translucency only together with bit 2; alone it has no effect
    // here.
    if (cstat & 2) method = (cstat & 512) ? DAMETH_TRANS2 | DAMETH_CLAMPED : DAMETH_TRANS1 | DAMETH_CLAMPED;

    sectorfog(tspr->sectnum);

    if (rendmode == 3) {
        const int32_t owner = tspr->owner;
        // The flags are looked up only for owners within the extension table; a larger owner
        // number counts as having models allowed.
        const bool modelsoff = owner < MAXSPRITESEXT && (spriteext[owner].flags & SPREXT_NOTMD);
        if (!modelsoff) {
            // A tile with a model that mddraw declines goes straight to the flat drawing, because
            // the voxel branches are alternatives to this one.
            if (usemodels && md_tilehasmodel(tile) >= 0) {
                if (mddraw(tspr)) return;
            } else if (voxelsprite) {
                // The voxel slot of a voxel sprite is its tile number, within the voxel table.
                if (tile < MAXVOXELS && voxmodels[tile]) {
                    drawenginevoxel(tile, tspr);
                    // Returns whatever the draw reported, unlike the tile-to-voxel case below,
                    // where a failed draw still falls back to the flat sprite.
                    return;
                }
            } else if (usevoxels && tiletovox[tile] >= 0 && tiletovox[tile] < MAXVOXELS && voxmodels[tiletovox[tile]]) {
                if (drawenginevoxel(tiletovox[tile], tspr)) return;
            }
        }
    }
    // A voxel sprite without voxel model shows nothing; the others are drawn flat.
    switch ((cstat >> 4) & 3) {
    // Bits 16 and 32 pick the shape: neither is a face sprite, 16 alone a wall sprite, 32 alone a
    // floor sprite.
    case 0: facesprite(tspr, tile, xoff, yoff, method | DAMETH_GLOW); break;
    case 1: wallsprite(tspr, tile, xoff, yoff, method | DAMETH_GLOW); break;
    case 2: floorsprite(tspr, tile, xoff, yoff, method | DAMETH_GLOW); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Rotated screen pictures

static int32_t onumframes = 0;

// The projection of the whole screen: x and y straight through, depth barely used.
static void loadfullscreenprojection(void)
{
    // Column-major, as OpenGL expects. m[11] copies z into w, so x and y are divided by depth; z =
    // 1 maps to 1.0001 - 0.0001 = 1, the far end of the depth range. y is stretched by the
    // screen's width over height.
    GLfloat m[16] = {};
    m[0] = 1.0f;
    m[5] = (float)xdim / (float)ydim;
    m[10] = 1.0001f;
    m[11] = 1.0f;
    m[14] = 1.0f - 1.0001f;
    bglLoadMatrixf(m);
}

// A tile with a screen placement and a model is drawn as the model in front of the eye: 1 when the placement
// applies (drawn or hidden), 0 when the 2D picture is wanted.
static int32_t hudmodel(int32_t sx, int32_t sy, int32_t z, int16_t a, int32_t tile, int8_t shade, uint8_t pal,
                        uint8_t stat, int32_t uniqid)
{
    const hudtyp &hud = hudmem[(stat & 4) ? 1 : 0][tile];
    // A zero angadd means no placement. A value of 2048 still counts as one, though it turns the
    // model by 0 once masked below.
    if (!hud.angadd || md_tilehasmodel(tile) < 0) return 0;
    // Reporting 1 without drawing also suppresses the flat picture in the caller.
    if (hud.flags & HUDFLAG_HIDE) return 1;

    // The model is drawn through the same globals as the world's sprites, so they are saved here
    // and put back before the final return; nothing may return in between.
    const double ochang = gchang, oshang = gshang, octang = gctang, ostang = gstang, oxyaspect = gxyaspect;
    const int32_t oshade = globalshade, opal = globalpal, oviewingrange = viewingrange;
    // Rotation and zoom travel together in gctang and gstang: z 65536 is scale 1, and 32768 halves
    // both.
    const double c = cosof(a) * z / 65536.0, s = sinof(a) * z / 65536.0;
    gchang = 1.0;
    gshang = 0.0;
    gctang = c;
    gstang = s;
    globalshade = shade;
    globalpal = pal;
    gxyaspect = 1.0;
    viewingrange = 65536;

    double x = hud.xadd, y = hud.yadd;
    const double d = hud.zadd;
    if (!(hud.flags & HUDFLAG_NOBOB)) {
        double px = sx / 65536.0, py = sy / 65536.0;
        if (stat & 16) {
            const double k = ((stat & 8) && !(stat & 2)) ? 1.0 : xyaspect / 65536.0;
            const double cx = c * k, sxp = s * k;
            const double xo = (int8_t)((picanm[tile] >> 8) & 255) + (tilesizx[tile] >> 1);
            const double yo = (int8_t)((picanm[tile] >> 16) & 255) + (tilesizy[tile] >> 1);
            px += cx * -xo + sxp * yo;
            py += s * -xo - yo * c;
        }
        // Brings the position to -1..1 with 0 in the middle. With bit 2 it counts on a 320 by 200
        // screen, so x 240 gives 0.5; otherwise it counts in real pixels.
        if (stat & 2) {
            x += px / 160.0 - 1.0;
            y += py / 100.0 - 1.0;
        } else {
            x += px / (xdim / 2.0) - 1.0;
            y += py / (ydim / 2.0) - 1.0;
        }
    }
    if (stat & 4) {
        x = -x;
        y = -y;
    }

    spriterec tspr = {};
    // Sets the model zadd ahead of the eye and x to its right, in steps of 16384 units, turned
    // with the view so that it holds its place on the screen as the player turns.
    tspr.x = (int32_t)(globalposx + 16384.0 * (d * gcosang - x * gsinang));
    tspr.y = (int32_t)(globalposy + 16384.0 * (d * gsinang + x * gcosang));
    tspr.z = (int32_t)(globalposz + 13107.2 * y);
    tspr.picnum = (int16_t)tile;
    tspr.shade = shade;
    tspr.pal = pal;
    tspr.xrepeat = tspr.yrepeat = 32;
    // Adding the view angle keeps the same side towards the eye whichever way it looks.
    tspr.ang = (int16_t)((hud.angadd + globalang) & 2047);
    // The screen items' render extension records sit after the sprites', 256 of them.
    tspr.owner = (int16_t)((uniqid & 255) + MAXSPRITES);
    // Moves screen flags to sprite flag positions: 1 stays 1, 32 becomes 512 and 4 becomes 8, so a
    // stat of 37 gives 521.
    globalorientation = (stat & 1) + (stat & 32) * 16 + (stat & 4) * 2;

    if ((stat & 2) && !(stat & 8)) {
        // OpenGL counts rows from the bottom, hence the window's lower edge is taken from yres.
        bglViewport(windowx1, yres - windowy2 - 1, windowx2 - windowx1 + 1, windowy2 - windowy1 + 1);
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
    } else {
        bglViewport(0, 0, xdim, ydim);
        glox1 = -1;
        bglMatrixMode(GL_PROJECTION);
        loadfullscreenprojection();
    }
    bglMatrixMode(GL_MODELVIEW);
    bglLoadIdentity();
    if (hud.flags & HUDFLAG_NODEPTH) {
        bglDisable(GL_DEPTH_TEST);
    } else {
        bglEnable(GL_DEPTH_TEST);
        // Depth is cleared once per value of numframes, before the first depth-tested model. Later
        // ones in that frame then sort against each other, but not against the world drawn
        // earlier.
        if (numframes != onumframes) {
            bglClear(GL_DEPTH_BUFFER_BIT);
            onumframes = numframes;
        }
    }
    mddraw(&tspr);

    gchang = ochang;
    gshang = oshang;
    gctang = octang;
    gstang = ostang;
    gxyaspect = oxyaspect;
    globalshade = oshade;
    globalpal = opal;
    viewingrange = oviewingrange;
    return 1;
}

// Keeps the part of the polygon with lo <= coordinate <= hi along x (alongy false) or y.
static int32_t clipslab(const double *px, const double *py, int32_t n, bool alongy, double lo, double hi, double *ox,
                        double *oy)
{
    // Output must not overlap the input, as points are written while later input is still being
    // read. One slab adds at most two points to a convex polygon, so a quad grows to six and,
    // after the second pass, eight.
    int32_t m = 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t j = i + 1 < n ? i + 1 : 0;
        const double ci = alongy ? py[i] : px[i], cj = alongy ? py[j] : px[j];
        if (ci >= lo && ci <= hi) ox[m] = px[i], oy[m] = py[i], m++;
        // The bound met first on the way from i to j, then the other.
        const double first = cj > ci ? lo : hi, second = cj > ci ? hi : lo;
        for (double b : {first, second}) {
            if ((ci < b) != (cj < b) && ci != cj) {
                const double t = (b - ci) / (cj - ci);
                // The strict limits leave out a crossing that falls on a corner, which the
                // inclusive test above has kept already. From -10 to 30 against 0..20, t is 0.25
                // and then 0.75.
                if (t > 0.0 && t < 1.0) {
                    ox[m] = px[i] + (px[j] - px[i]) * t;
                    oy[m] = py[i] + (py[j] - py[i]) * t;
                    m++;
                }
            }
        }
    }
    return m;
}

void tessarel_dorotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade,
                             uint8_t dapalnum, uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2,
                             int32_t uniqid)
{
    // A zoom of 0 would collapse the picture to a point.
    if (picnum < 0 || picnum >= MAXTILES || z == 0) return;
    // Tried before any global is changed, since hudmodel does its own saving and restoring, and
    // returning here skips the restore at the end.
    if (rendmode == 3 && usemodels && bglBegin && hudmodel(sx, sy, z, a, picnum, dashade, dapalnum, dastat, uniqid))
        return;

    // The flat drawing below uses the whole screen as its view, so the 3D view's state is kept
    // here and put back at the end.
    const double oghalfx = ghalfx, ogrhalfxdown10 = grhalfxdown10, ogrhalfxdown10x = grhalfxdown10x, oghoriz = ghoriz;
    const double ogchang = gchang, ogshang = gshang, ogctang = gctang, ogstang = gstang;
    const int32_t opicnum = globalpicnum, oshade = globalshade, opal = globalpal;
    const intptr_t oframeoffset = frameoffset;
    const int32_t oxdimen = xdimen, oydimen = ydimen;
    globalpicnum = picnum;
    globalshade = dashade;
    globalpal = dapalnum;
    ghalfx = (double)(xdim >> 1);
    grhalfxdown10 = grhalfxdown10x = 1.0 / (ghalfx * 1024.0);
    ghoriz = (double)(ydim >> 1);
    frameoffset = frameplace;
    xdimen = xdim;
    ydimen = ydim;
    gchang = gctang = 1.0;
    gshang = gstang = 0.0;

    const bool gl = rendmode == 3 && bglBegin;
    if (gl) {
        bglViewport(0, 0, xdim, ydim);
        glox1 = -1;
        bglMatrixMode(GL_PROJECTION);
        bglPushMatrix();
        loadfullscreenprojection();
        bglMatrixMode(GL_MODELVIEW);
        bglLoadIdentity();
        bglDisable(GL_DEPTH_TEST);
        bglDisable(GL_ALPHA_TEST);
        bglEnable(GL_TEXTURE_2D);
    }

    int32_t method = DAMETH_MASK;
    // Bit 64 wins over translucency: the picture is drawn solid even if bits 1 and 32 are set.
    if (dastat & 64) method = DAMETH_NOMASK;
    else if (dastat & 1) method = (dastat & 32) ? DAMETH_TRANS2 : DAMETH_TRANS1;
    method |= DAMETH_CLAMPED;

    const int32_t tsx = tilesizx[picnum], tsy = tilesizy[picnum];
    double ox = 0, oy = 0;
    // The pivot in texels: by default the tile's middle plus its own offset, with bit 16 its upper
    // left corner. A vertical flip mirrors it, so 40 in a 64 texel tile becomes 24.
    if (!(dastat & 16)) {
        ox = (tsx >> 1) + (int8_t)((picanm[picnum] >> 8) & 255);
        oy = (tsy >> 1) + (int8_t)((picanm[picnum] >> 16) & 255);
    }
    if (dastat & 4) oy = tsy - oy;

    // Sixty-four bits are needed: 160 * 65536 times a height of 1080 is already over eleven
    // thousand million.
    int64_t fsx = sx, fsy = sy, fz = z;
    if (dastat & 2) {
        const int64_t S = (200 * (int64_t)pixelaspect) >> 16;
        int64_t V;
        // Bit 8 maps the 320 by 200 position to the whole screen, otherwise to the window
        // cx1..cx2, cy1..cy2. On a 640 wide screen, x 160 gives 320 plus half a pixel.
        if (dastat & 8) {
            if (widescreen && S != 0) {
                V = (int64_t)ydim * yxaspect / S;
                fsx = (fsx - 160 * 65536LL) * ydim / S + (int64_t)xdim * 32768;
            } else {
                V = (int64_t)xdim * yxaspect / 320;
                fsx = (fsx - 160 * 65536LL) * xdim / 320 + (int64_t)xdim * 32768;
            }
            fsx += 32768;
            fsy = (int64_t)ydim * 32768 + (((fsy - 100 * 65536LL) * V) >> 16) + 32768;
        } else {
            // Uses the saved window size, because xdimen and ydimen now hold the full screen.
            if (widescreen && S != 0) {
                V = ydimenscale;
                fsx = (fsx - 160 * 65536LL) * oydimen / S;
            } else {
                V = xdimenscale;
                fsx = (fsx - 160 * 65536LL) * oxdimen / 320;
            }
            // The window's middle in 16.16 form: for 0 and 639 it is 641 / 2 = 320.5, matching the
            // half pixel added in the other branch.
            fsx += ((int64_t)cx1 + cx2 + 2) * 32768;
            fsy = ((int64_t)cy1 + cy2 + 2) * 32768 + (((fsy - 100 * 65536LL) * V) >> 16);
        }
        fz = (fz * V) >> 16;
    }

    // The divisor removes both fixed-point scales, 16384 * 65536, so angle 0 at zoom 65536 gives c
    // = 1 pixel per texel.
    const double c = sintable[(a + 512) & 2047] * (double)fz / 1073741824.0;
    const double s = sintable[a & 2047] * (double)fz / 1073741824.0;
    const double k = ((dastat & 8) && !(dastat & 2)) ? 1.0 : xyaspect / 65536.0;
    const double cxk = c * k, sxk = s * k;
    // p0 is the picture's upper left corner, found by stepping back from the pivot; p1 lies along
    // its width, p3 down its height and p2 opposite p0.
    const double p0x = fsx / 65536.0 - cxk * ox + sxk * oy, p0y = fsy / 65536.0 - s * ox - c * oy;
    const double p1x = p0x + cxk * tsx, p1y = p0y + s * tsx;
    const double p3x = p0x - sxk * tsy, p3y = p0y + c * tsy;
    const double p2x = p3x + p1x - p0x, p2y = p3y + p1y - p0y;

    // Signed area of the parallelogram, the divisor for the texture planes; 64 by 64 texels at
    // scale 1 give 4096. When it is zero or not finite nothing is drawn, but the restore below
    // still runs.
    const double den = (p1y - p3y) * p0x + p1x * (p3y - p0y) + (p0y - p1y) * p3x;
    int32_t n = 0;
    double bx[16], by[16];
    if (den != 0.0 && std::isfinite(den) && tsx > 0 && tsy > 0) {
        // Falling just short of the tile's size keeps the far edges on the last column and row of
        // texels.
        const double D = 1.0 / den, Wt = tsx - 0.0001, Ht = tsy - 0.0001;
        gdx = gdy = 0;
        // A constant depth of 1: the picture lies flat on the screen, so u and v need no
        // perspective.
        gdo = 1;
        gux = (p3y - p0y) * Wt * D;
        guy = (p0x - p3x) * Wt * D;
        guo = -gux * p0x - guy * p0y;
        if (dastat & 4) {
            gvx = (p1y - p0y) * Ht * D;
            gvy = (p0x - p1x) * Ht * D;
            gvo = Ht - p0x * gvx - p0y * gvy;
        } else {
            gvx = (p0y - p1y) * Ht * D;
            gvy = (p1x - p0x) * Ht * D;
            gvo = -p0x * gvx - p0y * gvy;
        }
        const double qx[4] = {p0x, p1x, p2x, p3x}, qy[4] = {p0y, p1y, p2y, p3y};
        double ax[16], ay[16];
        // The clip bounds are inclusive pixels, so 1 is added to reach the far edge: 0..639
        // becomes 0..640.
        n = clipslab(qx, qy, 4, false, cx1, cx2 + 1.0, ax, ay);
        if (n >= 3) n = clipslab(ax, ay, n, true, cy1, cy2 + 1.0, bx, by);
    }
    if (n >= 3) {
        pow2xsplit = 0;
        // Raised just for this one drawpoly call, and lowered at once so that world polygons drawn
        // later don't see it.
        screenpicture = 1;
        drawpoly(bx, by, n, method);
        screenpicture = 0;
    }

    if (gl) {
        // Undoes the push made above under the same condition, so the matrix stack stays balanced.
        bglMatrixMode(GL_PROJECTION);
        bglPopMatrix();
        bglMatrixMode(GL_MODELVIEW);
    }
    ghalfx = oghalfx;
    grhalfxdown10 = ogrhalfxdown10;
    grhalfxdown10x = ogrhalfxdown10x;
    ghoriz = oghoriz;
    gchang = ogchang;
    gshang = ogshang;
    gctang = ogctang;
    gstang = ogstang;
    globalpicnum = opicnum;
    globalshade = oshade;
    globalpal = opal;
    frameoffset = oframeoffset;
    xdimen = oxdimen;
    ydimen = oydimen;
}
