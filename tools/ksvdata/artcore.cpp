// The sample art's core: tileable noise, relief light and quantising to the sample palette.
#include "artcore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "sampledata.h"

namespace fixtures {

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The edges may be given in falling order for a falling curve: from 1 to 0, v = 0.25 gives t =
// 0.75 and the result 0.84. They must differ, as their difference is the divisor.
float smoothstep(float e0, float e1, float v)
{
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// ---- Digits --------------------------------------------------------------------------------

int drawdigits(Canvas &cv, int x, int y, int n, uint8_t colour, uint8_t shadow, int scale)
{
    // One row of 3 bits per line, top first.
    static const uint8_t font[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    };
    // Only the magnitude is drawn: -12 shows as 12.
    const std::string s = std::to_string(n < 0 ? -n : n);
    // Each digit takes 3 units and a gap of 1, with no gap after the last: two digits at scale 1
    // are 2 * 4 - 1 = 7 wide.
    const int w = (int)s.size() * 4 * scale - scale;
    // The backing box has a margin of one unit on each side and must come first, since the digits
    // are painted over it.
    cv.rect(x - scale, y - scale, x + w + scale, y + 6 * scale, shadow);
    for (char ch : s) {
        const uint8_t *g = font[ch - '0'];
        // Bit 4 is the left column, so a row of 6 (binary 110) fills the left and middle ones.
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (g[row] & (4 >> col)) cv.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour);
        x += 4 * scale;
    }
    // The width of the box with its margins: 7 + 2 = 9 for two digits at scale 1.
    return w + 2 * scale;
}

// ---- Noise ---------------------------------------------------------------------------------

uint32_t hashint(int x, int y, int seed)
{
    // Unsigned arithmetic wraps, so negative coordinates are fine, and the same x, y and seed give
    // the same value on every run.
    uint32_t v = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    v ^= v >> 16;
    v *= 0x7feb352du;
    return v ^ (v >> 15);
}

// The upper 24 bits fit a float exactly, so the result stays below 1. Converting all 32 bits could
// round up to 1.
float hashunit(int x, int y, int seed) { return (float)(hashint(x, y, seed) >> 8) / 16777216.0f; }

// The % operator keeps the sign of v, hence the second step: for -1 and p = 4 it gives -1, then 3.
static inline int wrapi(int v, int p) { return ((v % p) + p) % p; }

// Blends the random values at the four lattice points round (x, y). The result lies in 0 to 1 and
// repeats every px by py units.
float valuenoise(float x, float y, int px, int py, int seed)
{
    // Floor and not a cast, which would round -0.5 to cell 0 and make the fraction negative.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    float tx = x - fx, ty = y - fy;
    // Quintic easing: no visible lattice in the slopes that the relief light reads.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    // Only the lattice numbers wrap, after the fractions are taken. With px = 4, x = 3.5 blends
    // points 3 and 0, so the right edge runs on into the left.
    int x0 = wrapi(ix, px), x1 = wrapi(ix + 1, px), y0 = wrapi(iy, py), y1 = wrapi(iy + 1, py);
    float a = hashunit(x0, y0, seed), b = hashunit(x1, y0, seed);
    float c = hashunit(x0, y1, seed), d = hashunit(x1, y1, seed);
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

// Sums octaves of noise, each twice as fine and weighted by gain. The periods double along with
// the coordinates, which keeps each octave tileable. At least one octave is needed, or the
// division at the end is 0 by 0.
float fbm(float x, float y, int px, int py, int octaves, int seed, float gain)
{
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        // A seed of its own for each octave, so that they do not repeat one pattern at several
        // sizes.
        sum += valuenoise(x, y, px, py, seed + o * 101) * amp;
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
    }
    // Dividing by the sum of the weights brings the result back to 0 to 1: three octaves at gain
    // 0.5 weigh 1.75.
    return sum / norm;
}

// Finds the nearest and second nearest of a set of scattered points, one per lattice cell. The gap
// d2 - d1 is 0 on the border between two cells. An xscale below 1 stretches the cells sideways.
Cell worley(float x, float y, int px, int py, int seed, float jitter, float xscale, float phase)
{
    Cell c;
    c.d1 = c.d2 = 1e9f;
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    // Points are moved off their cell centres and xscale distorts the distance, so the nearest one
    // need not be in an adjacent cell; two cells each way are searched.
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
            int gx = ix + dx, gy = iy + dy;
            // The hash takes the wrapped cell, while the position below uses the unwrapped one.
            // Cells on both sides of a seam thus share a point, yet distances are measured
            // straight across it.
            int wx = wrapi(gx, px), wy = wrapi(gy, py);
            float fx, fy;
            // A negative phase gives still points, spread over a square of side jitter round the
            // cell centre.
            if (phase < 0) {
                fx = gx + 0.5f + (hashunit(wx, wy, seed) - 0.5f) * jitter;
                fy = gy + 0.5f + (hashunit(wx, wy, seed + 7) - 0.5f) * jitter;
            } else {
                // With a phase of 0 or more the point circles its cell centre. Phase 1 is one full
                // turn and equals phase 0, so frames at 0, 1/4, 1/2 and 3/4 make a loop.
                float a = 6.2831853f * (phase + hashunit(wx, wy, seed));
                float r = 0.5f * jitter * (0.5f + 0.5f * hashunit(wx, wy, seed + 7));
                fx = gx + 0.5f + r * std::cos(a);
                fy = gy + 0.5f + r * std::sin(a);
            }
            float ddx = (fx - x) * xscale, ddy = fy - y;
            float d = std::sqrt(ddx * ddx + ddy * ddy);
            if (d < c.d1) {
                // The old nearest becomes the second nearest, so this must be done before d1 is
                // overwritten.
                c.d2 = c.d1;
                c.d1 = d;
                c.cx = wx;
                c.cy = wy;
                // The point is kept in unwrapped coordinates, near the caller's x and y, unlike cx
                // and cy.
                c.fx = fx;
                c.fy = fy;
            } else if (d < c.d2) {
                c.d2 = d;
            }
        }
    // Made from the wrapped cell, so a cell cut by the tile's edge has one id on both sides.
    c.id = hashint(c.cx, c.cy, seed + 13);
    return c;
}

// ---- Relief light --------------------------------------------------------------------------

Field blur(const Field &f, int r)
{
    // Two passes of a running box sum, rows then columns, each wrapping.
    Field a(f.w, f.h), b(f.w, f.h);
    // Each pass divides by n, so together they give the mean of n x n texels: 25 for r = 2.
    const float n = (float)(2 * r + 1);
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            float s = 0;
            for (int k = -r; k <= r; k++) s += f.at(x + k, y);
            a.at(x, y) = s / n;
        }
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            float s = 0;
            for (int k = -r; k <= r; k++) s += a.at(x, y + k);
            b.at(x, y) = s / n;
        }
    return b;
}

// Shades the colours as if height were a lit surface. Relief steepens the slopes; cavity sets how
// strongly hollows darken.
RgbImage lightrelief(const RgbImage &albedo, const Field &height, float relief, float cavity)
{
    // The light comes from the upper left and somewhat in front; a flat texel gets factor 1.
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    const float ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    const Field soft = blur(height, 2);
    // Slopes from a slightly smoothed height, so that an edge's highlight is two or three texels
    // wide: a one-texel bright line shimmers when the tile is drawn small.
    const Field smooth = blur(height, 1);
    RgbImage out(albedo.w, albedo.h);
    for (int y = 0; y < albedo.h; y++)
        for (int x = 0; x < albedo.w; x++) {
            // The neighbours are two texels apart, so half their difference is the slope per
            // texel.
            float dx = (smooth.at(x + 1, y) - smooth.at(x - 1, y)) * 0.5f * relief;
            float dy = (smooth.at(x, y + 1) - smooth.at(x, y - 1)) * 0.5f * relief;
            float nx = -dx, ny = -dy, nz = 1.0f;
            float nn = std::sqrt(nx * nx + ny * ny + nz * nz);
            float lambert = (nx * lx + ny * ly + nz * lz) / (nn * ln);
            float flat = lz / ln;
            // Never below 0.45 of the albedo: a face turned from the light still shows its colour,
            // and no texel drops to black, which the distance shading would only deepen.
            float k = 0.45f + 0.55f * std::max(0.0f, lambert) / flat;
            // Positive where the texel lies lower than its surroundings.
            float below = soft.at(x, y) - height.at(x, y);
            // Hollows lose at most 60 percent: below = 0.1 with cavity 5 gives 1 - 0.6 * 0.5 =
            // 0.7. Ridges come out negative, clamp to 0 and are not brightened.
            float occ = 1.0f - 0.6f * clamp01(below * cavity);
            out.at(x, y) = albedo.at(x, y) * (k * occ);
        }
    return out;
}

// ---- Palette colours -----------------------------------------------------------------------

namespace {

struct Lab {
    float L, a, b;
};

// Undoes the sRGB curve, since the mixing in tolab needs linear light. Values outside 0 to 1 are
// clamped first.
float tolinear(float c)
{
    c = clamp01(c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Converts to Oklab, where plain distance is close to how different two colours look. L is
// lightness; a and b carry the hue.
Lab tolab(Rgb c)
{
    float r = tolinear(c.r), g = tolinear(c.g), b = tolinear(c.b);
    float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// The palette worked out once in the forms the search needs, as nearestpal visits it for each
// texel.
struct PalLab {
    std::array<Lab, 256> lab;
    std::array<Rgb, 256> rgb;
    std::array<RampSet, 256> bit;  // the ramp bit of each colour; black goes with the greys
    PalLab()
    {
        const std::array<uint8_t, 768> pal = samplepalette();
        for (int i = 0; i < 256; i++) {
            // Palette components run from 0 to 63.
            rgb[i] = {pal[i * 3] / 63.0f, pal[i * 3 + 1] / 63.0f, pal[i * 3 + 2] / 63.0f};
            lab[i] = tolab(rgb[i]);
            int r = rampof(i);
            bit[i] = r >= 0 ? rampbit(r) : rampbit(RAMP_GREY);
        }
    }
};

const PalLab &pallab()
{
    // Built on the first call and then shared; later calls only return the reference.
    static const PalLab p;
    return p;
}

}  // namespace

// The mask keeps the index inside the table: 256 reads entry 0.
Rgb palrgb(int index) { return pallab().rgb[index & 255]; }

// Tries the palette colours whose ramp is in allowed and returns the closest; on a tie the lower
// index stays. If no colour is allowed the result is 0.
uint8_t nearestpal(Rgb c, RampSet allowed)
{
    const PalLab &p = pallab();
    const Lab t = tolab(c);
    int best = 0;
    float bestd = 1e30f;
    // Stops before 255, the transparent index, so a solid texel can never turn into a hole.
    for (int i = 0; i < 255; i++) {
        if (!(allowed & p.bit[i])) continue;
        // Lightness counts a little more than hue, so shapes keep their values.
        float dl = (p.lab[i].L - t.L) * 1.3f, da = p.lab[i].a - t.a, db = p.lab[i].b - t.b;
        float d = dl * dl + da * da + db * db;
        if (d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return (uint8_t)best;
}

// Turns each texel into its nearest allowed palette index. With dither, a 4 x 4 pattern breaks up
// the bands between neighbouring shades; it runs on across a tile's edge only if the sides are
// multiples of 4.
Canvas quantise(const RgbImage &img, RampSet allowed, float dither)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Canvas cv(img.w, img.h, 0);
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            Rgb c = img.at(x, y);
            if (dither > 0) {
                // The offsets run from -0.47 to +0.47 times dither and average 0, so the overall
                // brightness holds.
                float d = ((bayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f) * dither;
                c = c + Rgb{d, d, d};
            }
            cv.set(x, y, nearestpal(c, allowed));
        }
    return cv;
}

// ---- Canvas transforms (nearest sample, colour 255 transparent) ------------------------------

// Cropped to the rows and a width symmetric about the middle column that hold anything.
Canvas trim(const Canvas &cv)
{
    int miny = cv.h, maxy = -1, half = 1;
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++)
            if (cv.get(x, y) != 255) {
                miny = std::min(miny, y);
                maxy = std::max(maxy, y);
                // The distance from the middle that takes in column x and its mirror image: in a
                // width of 10, columns 1 and 8 both give 4.
                half = std::max(half, std::abs(2 * x + 1 - cv.w) / 2 + 1);
            }
    // A wholly transparent picture becomes a small blank one, never one of size 0.
    if (maxy < 0) return Canvas(2, 2, 255);
    Canvas out(2 * half, maxy - miny + 1, 255);
    for (int x = 0; x < out.w; x++)
        for (int y = 0; y < out.h; y++) {
            const int sx = cv.w / 2 - half + x, sy = miny + y;
            // In an odd width the doubled half can reach outside: at width 5 and half 3, sx starts
            // at -1. Such columns stay transparent.
            if (sx >= 0 && sx < cv.w) out.set(x, y, cv.get(sx, sy));
        }
    return out;
}

Canvas scaled(const Canvas &cv, float sx, float sy)
{
    // The width is rounded to an even number so that the picture keeps a middle: 10 at 0.5 gives
    // 6. Neither side can shrink to nothing.
    const int w = std::max(2, 2 * (int)std::lround(cv.w * sx / 2)), h = std::max(1, (int)std::lround(cv.h * sy));
    Canvas out(w, h, 255);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            // Samples at the target pixel's centre: from 4 columns to 2, columns 1 and 3 are
            // taken. The min guards the last pixel against rounding up.
            const int fx = std::min(cv.w - 1, (int)((x + 0.5f) * cv.w / w)), fy = std::min(cv.h - 1, (int)((y + 0.5f) * cv.h / h));
            out.set(x, y, cv.get(fx, fy));
        }
    return out;
}

Canvas mirrored(const Canvas &cv)
{
    Canvas out(cv.w, cv.h, 255);
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) out.set(cv.w - 1 - x, y, cv.get(x, y));
    return out;
}

// Turned by a radians (clockwise on the screen) about the picture's middle, then trimmed.
Canvas rotated(const Canvas &cv, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    // The diagonal plus a spare border, so no corner is cut at any angle: 3 x 4 gives 5 + 2 = 7.
    const int side = (int)std::ceil(std::sqrt((float)(cv.w * cv.w + cv.h * cv.h))) + 2;
    Canvas out(side, side, 255);
    const float cx = cv.w / 2.0f, cy = cv.h / 2.0f, ox = side / 2.0f, oy = side / 2.0f;
    for (int x = 0; x < side; x++)
        for (int y = 0; y < side; y++) {
            const float dx = x + 0.5f - ox, dy = y + 0.5f - oy;
            // Works backwards, from each target pixel to the source pixel it came from. Turning
            // the source pixels forwards would leave holes.
            const int fx = (int)std::floor(cx + dx * c + dy * s), fy = (int)std::floor(cy - dx * s + dy * c);
            if (fx >= 0 && fy >= 0 && fx < cv.w && fy < cv.h) out.set(x, y, cv.get(fx, fy));
        }
    // The trim takes off the spare border but keeps the turning point in the middle of the width;
    // the height is cropped freely.
    return trim(out);
}

}  // namespace fixtures
