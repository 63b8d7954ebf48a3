// Procedural materials of the sample art: an albedo and a height field per material, lit by the
// relief light and quantised to the material's ramps of the sample palette.
//
// Rules every material keeps: all noise repeats with whole periods across the tile, so it tiles
// without a seam; joints and grooves are darker than the faces around them and features are at
// least two texels wide where they are lighter than their surroundings, so that a wall seen far off
// (drawn without any filtering) does not break into bright shimmering lines; and contrast sits in
// the middle of the ramps, so that the shade tables' darkening keeps it.
#include "materials.h"

#include <cmath>

#include "sampledata.h"

namespace fixtures {

namespace {

constexpr float PI = 3.14159265358979f;

struct Surface {
    RgbImage albedo;
    Field height;
    Grid<uint8_t> hole;  // 1 where a masked material is see-through
    RampSet ramps = ALLRAMPS;
    float relief = 1.0f, cavity = 0.5f;
    bool lit = true;
    float dither = 0.0f;
    Surface(int w, int h) : albedo(w, h), height(w, h), hole(w, h, 0) {}
    int w() const { return albedo.w; }
    int h() const { return albedo.h; }
};

RgbImage litimage(const Surface &s) { return s.lit ? lightrelief(s.albedo, s.height, s.relief, s.cavity) : s.albedo; }

Canvas finish(const Surface &s)
{
    Canvas cv = quantise(litimage(s), s.ramps, s.dither);
    for (int y = 0; y < s.h(); y++)
        for (int x = 0; x < s.w(); x++)
            if (s.hole.at(x, y)) cv.set(x, y, 255);
    return cv;
}

constexpr RampSet WARM = rampbit(RAMP_GREY) | rampbit(RAMP_SAND) | rampbit(RAMP_BROWN) | rampbit(RAMP_SKIN) | rampbit(RAMP_RED);
constexpr RampSet STONY = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | rampbit(RAMP_SAND) | rampbit(RAMP_BROWN);
constexpr RampSet WOODY = rampbit(RAMP_BROWN) | rampbit(RAMP_SAND) | rampbit(RAMP_GREY) | rampbit(RAMP_SKIN);
constexpr RampSet PLANTY = rampbit(RAMP_GREEN) | rampbit(RAMP_OLIVE) | rampbit(RAMP_BROWN) | rampbit(RAMP_SAND);

// Brightness variation: c times 1 + amount * (n - 0.5) * 2 for a noise value n in 0..1.
Rgb vary(Rgb c, float n, float amount) { return c * (1.0f + amount * (n - 0.5f) * 2.0f); }

// Noise over a tile in texel coordinates with a feature size of about cellx by celly texels
// (rounded so that the tile holds whole periods). Streaks come from unequal cells, never from
// scaling the coordinates, which would break the period.
float tfbm2(const Surface &s, float x, float y, float cellx, float celly, int octaves, int seed, float gain = 0.5f)
{
    int px = std::max(1, (int)std::lround(s.w() / cellx)), py = std::max(1, (int)std::lround(s.h() / celly));
    return fbm(x * px / s.w(), y * py / s.h(), px, py, octaves, seed, gain);
}
float tfbm(const Surface &s, float x, float y, float cell, int octaves, int seed, float gain = 0.5f)
{
    return tfbm2(s, x, y, cell, cell, octaves, seed, gain);
}

// Cellular noise with cells of about cellw by cellh texels; the nearest feature point comes back
// in texels (in the same unwrapped frame as x and y).
Cell tworley(const Surface &s, float x, float y, float cellw, float cellh, int seed, float jitter = 0.8f, float phase = -1.0f)
{
    int px = std::max(2, (int)std::lround(s.w() / cellw)), py = std::max(2, (int)std::lround(s.h() / cellh));
    // Distances in texels along x count as cellh / cellw lattice units so cells stay round.
    Cell c = worley(x * px / s.w(), y * py / s.h(), px, py, seed, jitter, ((float)s.w() / px) / ((float)s.h() / py), phase);
    c.fx *= (float)s.w() / px;
    c.fy *= (float)s.h() / py;
    return c;
}

// Wood grain in 0..1: rings that wander along a board and fine fibres. along runs over length
// texels and repeats there (the tile's width or height); across is local to the board.
float grain(float along, float across, int length, int seed)
{
    const int p1 = std::max(1, length / 24), p2 = std::max(1, length / 16);
    float warp = fbm(along * p1 / length, across / 24.0f, p1, 1 << 16, 3, seed) * 6.0f;
    float rings = 0.5f + 0.5f * std::sin((across * 1.1f + warp) * 0.9f);
    float fibre = fbm(along * p2 / length, across / 2.0f, p2, 1 << 16, 2, seed + 5);
    return clamp01(0.2f + rings * 0.45f + fibre * 0.35f);
}

// ---- Masonry -------------------------------------------------------------------------------

// Bricks bw x bh texels (with their 1-texel joints) in running bond.
Surface brick(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = WARM;
    s.relief = 1.2f;
    s.cavity = 0.6f;
    const int bw = 16, bh = 8;
    const Rgb mortar = variant ? rgb8(92, 88, 80) : rgb8(112, 104, 94);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int row = y / bh;
            int off = (row & 1) ? bw / 2 : 0;
            int bx = ((x + off) / bw) % (w / bw);
            int lx = (x + off) % bw, ly = y % bh;
            bool joint = lx == 0 || ly == 0;
            float n = tfbm(s, x, y, 8, 3, seed + 1);
            if (joint) {
                s.albedo.at(x, y) = vary(mortar, tfbm(s, x, y, 4, 2, seed + 2), 0.15f);
                s.height.at(x, y) = 0.0f;
                continue;
            }
            float id = hashunit(bx, row, seed + 3), id2 = hashunit(bx, row, seed + 4);
            Rgb base = variant ? mix(rgb8(104, 50, 38), rgb8(78, 54, 46), id) : mix(rgb8(176, 84, 56), rgb8(142, 62, 44), id);
            if (id2 < 0.15f) base = base * 0.78f;                       // overburnt
            else if (id2 > 0.88f) base = mix(base, rgb8(190, 120, 80), 0.4f);  // pale
            Rgb c = vary(base, n, 0.12f);
            // Edge chips: the face drops towards the joint where the noise says so.
            float d = (float)std::min(std::min(lx, bw - lx), std::min(ly, bh - ly));
            float chip = tfbm(s, x, y, 3, 2, seed + 6);
            float hgt = 1.0f + 0.3f * n - (d < 1.5f && chip > 0.62f ? 0.7f : 0.0f);
            if (hashunit(x, y, seed + 7) < 0.03f) hgt -= 0.4f, c = c * 0.85f;  // pits
            if (variant) {
                // Lime bloom in patches and soot streaking down.
                float bloom = smoothstep(0.58f, 0.75f, tfbm(s, x, y, 24, 3, seed + 8));
                c = mix(c, rgb8(176, 170, 156), bloom * 0.55f);
                float soot = smoothstep(0.5f, 0.8f, tfbm2(s, x, y, 4, 32, 2, seed + 9));
                c = c * (1.0f - 0.3f * soot);
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// Field stones in mortar: the cells of a cellular noise, domed.
Surface rubble(int w, int h, int variant, int seed, float cell = 12.0f)
{
    Surface s(w, h);
    s.ramps = STONY | (variant ? rampbit(RAMP_OLIVE) | rampbit(RAMP_GREEN) : 0);
    s.relief = 2.2f;
    s.cavity = 0.5f;
    static const Rgb stones[5] = {rgb8(132, 128, 120), rgb8(146, 132, 110), rgb8(112, 118, 126), rgb8(124, 106, 90), rgb8(164, 158, 146)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, cell * 1.25f, cell, seed + 1, 0.85f);
            float edge = c.d2 - c.d1;
            float m = 0.09f + 0.06f * tfbm(s, x, y, 6, 2, seed + 2);
            float n = tfbm(s, x, y, 6, 3, seed + 3);
            if (edge < m) {
                s.albedo.at(x, y) = vary(variant ? rgb8(96, 92, 78) : rgb8(124, 116, 104), n, 0.2f);
                s.height.at(x, y) = 0.0f;
                continue;
            }
            float dome = smoothstep(m, m + 0.35f, edge);
            Rgb base = stones[c.id % 5];
            base = vary(base, (float)((c.id >> 8) & 255) / 255.0f, 0.14f);
            Rgb col = vary(base, n, 0.16f) * (0.88f + 0.12f * dome);
            float hgt = 2.5f * std::sqrt(dome) + 0.8f * n;
            if (variant) {
                col = col * 0.8f;
                float moss = smoothstep(0.5f, 0.68f, tfbm(s, x, y, 20, 3, seed + 4) + 0.25f * (1.0f - dome));
                Rgb green = vary(rgb8(82, 98, 40), tfbm(s, x, y, 3, 2, seed + 5), 0.3f);
                col = mix(col, green, moss * 0.85f);
            }
            s.albedo.at(x, y) = col;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// Dressed stone in courses of ch rows; block lengths vary per course.
Surface ashlar(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = STONY;
    s.relief = 1.4f;
    s.cavity = 0.7f;
    const int ch = w >= 128 ? 32 : 16;
    static const int splits[4][3] = {{4, 4, 0}, {3, 5, 0}, {5, 3, 0}, {2, 4, 2}};  // in eighths of the width
    for (int y = 0; y < h; y++) {
        int course = y / ch, ly = y % ch;
        int pat = (int)(hashunit(course, 0, seed) * 4) & 3;
        int shift = (int)(hashunit(course, 1, seed) * 8) * w / 8;
        for (int x = 0; x < w; x++) {
            int xx = (x + shift) % w;
            // Which block and where in it.
            int start = 0, block = 0, len = w;
            for (int k = 0, acc = 0; k < 3 && splits[pat][k]; k++) {
                int bl = splits[pat][k] * w / 8;
                if (xx >= acc && xx < acc + bl) {
                    start = acc;
                    block = k;
                    len = bl;
                }
                acc += bl;
            }
            int lx = xx - start;
            float d = (float)std::min(std::min(lx, len - 1 - lx), std::min(ly, ch - 1 - ly));
            uint32_t id = hashint(course, block, seed + 2);
            float n = tfbm(s, x, y, 6, 3, seed + 3);
            Rgb base = variant ? mix(rgb8(196, 168, 120), rgb8(170, 140, 98), (id & 255) / 255.0f)
                               : mix(rgb8(150, 148, 142), rgb8(128, 128, 126), (id & 255) / 255.0f);
            if (variant) base = base * (0.94f + 0.06f * std::sin((y + 3 * n) * 0.9f));  // bedding
            Rgb c = vary(base, n, 0.10f);
            float chip = tfbm(s, x, y, 3, 2, seed + 4);
            bool joint = d < 1.0f || (d < 1.5f && chip > 0.72f);
            float hgt = joint ? 0.0f : 0.6f + 0.4f * smoothstep(1.0f, 3.0f, d) + 0.25f * tfbm(s, x, y, 2, 2, seed + 5);
            if (joint) c = vary(rgb8(100, 98, 92), n, 0.2f);
            // Weathering: streaks running down from the joints, dark towards a block's foot.
            float streak = smoothstep(0.55f, 0.85f, tfbm2(s, x, y, 5, 40, 2, seed + 6));
            c = c * (1.0f - 0.18f * streak - 0.10f * smoothstep(ch * 0.6f, (float)ch, (float)ly));
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    }
    return s;
}

Surface plaster(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_SAND) | rampbit(RAMP_BROWN) | (variant ? WARM : 0);
    s.relief = 0.8f;
    s.cavity = 0.8f;
    Surface under = brick(w, h, 0, seed + 50);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float mott = tfbm(s, x, y, 32, 4, seed + 1);
            float trowel = tfbm2(s, x, y, 20, 10, 2, seed + 2);
            Rgb c = vary(vary(rgb8(224, 208, 172), mott, 0.05f), trowel, 0.025f);
            float hgt = 1.0f + 0.4f * trowel + 0.2f * tfbm(s, x, y, 2, 1, seed + 3);
            // Water stains in large soft patches.
            float stain = smoothstep(0.6f, 0.8f, tfbm(s, x, y, 40, 3, seed + 4));
            c = mix(c, rgb8(190, 168, 124), stain * 0.35f);
            if (variant) {
                // Patches where the plaster has fallen off and shows the brick, with a raised rim.
                float loss = tfbm(s, x, y, 28, 4, seed + 5);
                if (loss > 0.64f) {
                    c = under.albedo.at(x, y) * 0.9f;
                    hgt = under.height.at(x, y) * 0.6f - 0.6f;
                } else if (loss > 0.61f) {
                    c = c * 0.8f;
                    hgt += 0.3f;
                }
                // Hairline cracks: dark on light, never the other way round.
                Cell cr = tworley(s, x, y, 22, 22, seed + 6, 0.9f);
                if (cr.d2 - cr.d1 < 0.04f && tfbm(s, x, y, 12, 2, seed + 7) > 0.55f) c = c * 0.62f, hgt -= 0.5f;
                c = c * (0.92f + 0.08f * mott);
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// ---- Wood ----------------------------------------------------------------------------------

// Boards along x (horizontal) of bh rows each with staggered end joints; for floors. An upright
// board wall is the same picture turned.
Surface planks(int w, int h, int variant, int seed, int bh = 8)
{
    Surface s(w, h);
    s.ramps = WOODY;
    s.relief = 1.0f;
    s.cavity = 0.8f;
    for (int y = 0; y < h; y++) {
        int board = y / bh, ly = y % bh;
        int joint = (int)(hashunit(board, 0, seed) * w);
        for (int x = 0; x < w; x++) {
            int seg = ((x - joint + w) % w) < w / 2 ? 0 : 1;
            uint32_t id = hashint(board, seg, seed + 1);
            float g = grain(x + (float)(id & 63), y + (float)(id >> 6 & 31), w, seed + (int)(id & 7));
            Rgb base;
            if (variant == 0) base = mix(rgb8(186, 136, 84), rgb8(150, 104, 62), (id >> 12 & 255) / 255.0f);
            else if (variant == 1) base = mix(rgb8(104, 60, 34), rgb8(84, 46, 26), (id >> 12 & 255) / 255.0f);
            else if (variant == 2) base = mix(rgb8(134, 128, 116), rgb8(110, 104, 94), (id >> 12 & 255) / 255.0f);
            else base = mix(rgb8(126, 82, 50), rgb8(112, 72, 44), (id >> 12 & 255) / 255.0f);
            Rgb c = base * (0.86f + 0.22f * g);
            float hgt = 1.0f + 0.2f * g;
            bool gap = bh < h && (ly == 0 || x == joint || x == (joint + w / 2) % w);
            if (gap) c = base * 0.45f, hgt = 0.0f;
            if (variant == 1) {
                // Polish: a soft sheen across the boards.
                float sheen = smoothstep(0.55f, 0.9f, tfbm(s, (float)x + (float)y * w / h, y, 32, 2, seed + 3));
                c = mix(c, rgb8(150, 100, 62), sheen * 0.35f);
            }
            if (variant == 2) {
                // Weathered: grey with open grain.
                if (g < 0.22f) c = c * 0.7f, hgt -= 0.3f;
            }
            // Nail heads near the board ends.
            int nx = (joint + 3) % w;
            if (bh < h && (x == nx || x == (nx + w / 2) % w) && (ly == 2 || ly == bh - 3)) c = rgb8(60, 52, 46), hgt += 0.3f;
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    }
    return s;
}

// A picture turned a quarter: x becomes y.
Surface turned(const Surface &src)
{
    Surface s(src.h(), src.w());
    s.ramps = src.ramps;
    s.relief = src.relief;
    s.cavity = src.cavity;
    for (int y = 0; y < s.h(); y++)
        for (int x = 0; x < s.w(); x++) {
            s.albedo.at(x, y) = src.albedo.at(y, x);
            s.height.at(x, y) = src.height.at(y, x);
            s.hole.at(x, y) = src.hole.at(y, x);
        }
    return s;
}

// One horizontal timber filling rows y0..y1-1 of a surface: grain along x, rounded edges.
void timber(Surface &s, int y0, int y1, Rgb base, int seed)
{
    const int th = y1 - y0;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < s.w(); x++) {
            int ly = y - y0;
            float g = grain(x, (float)ly + seed * 3, s.w(), seed);
            float edge = std::min(ly, th - 1 - ly);
            float round = smoothstep(0.0f, 2.5f, edge);
            Rgb c = base * (0.84f + 0.22f * g) * (0.7f + 0.3f * round);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = 2.0f + 1.5f * round + 0.2f * g;
        }
}

// An upright timber filling columns x0..x1-1.
void post(Surface &s, int x0, int x1, Rgb base, int seed)
{
    const int tw = x1 - x0;
    for (int x = x0; x < x1; x++)
        for (int y = 0; y < s.h(); y++) {
            int lx = x - x0;
            float g = grain((float)y, (float)lx + seed * 3, s.h(), seed);
            float edge = std::min(lx, tw - 1 - lx);
            float round = smoothstep(0.0f, 2.0f, edge);
            s.albedo.at(x, y) = base * (0.84f + 0.22f * g) * (0.72f + 0.28f * round);
            s.height.at(x, y) = 2.5f + 1.5f * round + 0.2f * g;
        }
}

Surface plastertimber(int w, int h, int seed)
{
    Surface s = plaster(w, h, 0, seed);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) s.height.at(x, y) -= 1.0f;
    const Rgb wood = rgb8(112, 72, 42);
    const int pw = std::max(4, w / 10);
    post(s, 0, pw, wood, seed + 1);
    const int rail = h * 72 / 128, skirt = h - h * 10 / 128;
    timber(s, rail, rail + std::max(4, h * 8 / 128), wood, seed + 2);
    timber(s, skirt, h, wood * 0.8f, seed + 3);
    s.ramps = WARM;
    return s;
}

// ---- Metal ---------------------------------------------------------------------------------

Surface metal(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | (variant ? rampbit(RAMP_BROWN) | rampbit(RAMP_SKIN) : 0);
    s.relief = 1.6f;
    s.cavity = 0.6f;
    const int pw = 32, ph = 32;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int px = x / pw, py = y / ph, lx = x % pw, ly = y % ph;
            float plate = hashunit(px, py, seed);
            float n = tfbm(s, x, y, 16, 3, seed + 1);
            float brush = tfbm2(s, x, y, 32, 4, 2, seed + 2);
            Rgb c = vary(vary(mix(rgb8(124, 128, 132), rgb8(108, 112, 118), plate), n, 0.05f), brush, 0.03f);
            float hgt = 1.0f;
            bool seam = lx < 2 || ly < 2;
            if (seam) c = c * 0.5f, hgt = 0.0f;
            // Rivets every 8 texels along the plate's edges, 4 texels in.
            for (int k = 0; k < 2; k++) {
                int ax = k ? ly : lx, ay = k ? lx : ly;
                int along = (ax + 4) % 8;
                if ((ay >= 3 && ay <= 6) || (ay >= pw - 5 && ay <= pw - 2)) {
                    float cy = ay <= 6 ? 4.5f : pw - 3.5f;
                    float dd = std::hypot(along - 4.0f, ay - cy);
                    if (dd < 1.8f) hgt = std::max(hgt, 1.0f + 1.6f * std::sqrt(1.0f - dd / 1.8f));
                }
            }
            if (variant) {
                float rust = smoothstep(0.45f, 0.7f, tfbm(s, x, y, 20, 4, seed + 3));
                // Streaks running down from the rivet rows.
                float run = smoothstep(0.5f, 0.75f, tfbm2(s, x, y, 4, 53, 2, seed + 4)) * (1.0f - ly / (float)ph);
                Rgb r = vary(mix(rgb8(146, 72, 36), rgb8(104, 56, 34), tfbm(s, x, y, 3, 2, seed + 5)), n, 0.2f);
                c = mix(c * 0.85f, r, clamp01(rust + run * 0.6f));
                if (rust > 0.5f && hashunit(x, y, seed + 6) < 0.1f) hgt -= 0.4f;
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

Surface diamondplate(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE);
    s.relief = 1.5f;
    s.cavity = 0.4f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int cx = x / 8, cy = y / 8;
            float lx = x % 8 - 3.5f, ly = y % 8 - 3.5f;
            // Raised lozenges, turned one way or the other cell by cell.
            float u = ((cx + cy) & 1) ? (lx + ly) : (lx - ly), v = ((cx + cy) & 1) ? (lx - ly) : (lx + ly);
            float lz = std::abs(u) / 4.2f + std::abs(v) / 1.6f;
            float bump = lz < 1.0f ? std::sqrt(1.0f - lz) : 0.0f;
            float n = tfbm(s, x, y, 16, 3, seed);
            Rgb c = vary(rgb8(128, 132, 138), n, 0.12f);
            c = c * (0.95f + 0.1f * bump);  // worn bright on the tops
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = 1.2f * bump;
        }
    return s;
}

// ---- Paper, roofs --------------------------------------------------------------------------

Surface shoji(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = WOODY;
    s.relief = 1.0f;
    s.cavity = 0.3f;
    const int pw = 16, ph = variant ? 16 : 32;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int lx = x % pw, ly = y % ph;
            bool bar = lx < 2 || ly < 2;
            if (bar) {
                float g = lx < 2 ? grain((float)y, (float)(x / pw), h, seed + 1) : grain((float)x, (float)(y / ph), w, seed + 1);
                s.albedo.at(x, y) = rgb8(150, 108, 66) * (0.85f + 0.2f * g);
                s.height.at(x, y) = 2.0f;
                continue;
            }
            // Paper: fibres, and a little more light in the middle of each pane.
            float fib = tfbm(s, x, y, 4, 2, seed + 2);
            float cxd = (lx - pw * 0.5f) / pw, cyd = (ly - ph * 0.5f) / ph;
            float glow = 1.0f - 0.5f * (cxd * cxd + cyd * cyd);
            Rgb c = vary(rgb8(232, 224, 202), fib, 0.025f) * (0.93f + 0.07f * glow);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = 0.0f;
        }
    return s;
}

// Roof tiles: columns of round ridges, courses overlapping downwards.
Surface roof(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = variant ? WARM : rampbit(RAMP_SLATE) | rampbit(RAMP_GREY);
    s.relief = 1.6f;
    s.cavity = 0.5f;
    const int cw = 16, ch = 16;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int col = x / cw, course = y / ch, lx = x % cw, ly = y % ch;
            float across = std::sin(PI * (lx + 0.5f) / cw);  // 0 at the gutters, 1 on the ridge
            float down = ly / (float)(ch - 1);
            uint32_t id = hashint(col, course, seed);
            Rgb base = variant ? mix(rgb8(172, 86, 54), rgb8(140, 70, 46), (id & 255) / 255.0f)
                               : mix(rgb8(98, 106, 120), rgb8(80, 88, 102), (id & 255) / 255.0f);
            float n = tfbm(s, x, y, 8, 2, seed + 1);
            Rgb c = vary(base, n, 0.08f);
            float hgt = 3.0f * across + 1.5f * down;
            if (ly < 2) c = c * 0.5f, hgt = 1.0f;  // the shadow under the course above
            if (!variant) c = mix(c, rgb8(150, 160, 176), smoothstep(0.85f, 1.0f, across) * 0.3f);  // glaze
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// A plastered wall under a roof-tile coping; the coping's eaves are the top quarter.
Surface gardenwall(int w, int h, int seed)
{
    Surface s = plaster(w, h, 0, seed);
    Surface top = roof(w, 16, 0, seed + 1);
    const int cope = 16, eave = cope + std::max(2, h * 4 / 128);  // one course of the roof
    const int plinth = h - h * 24 / 128;
    Surface stone = ashlar(w, h, 0, seed + 2);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (y < cope) {
                s.albedo.at(x, y) = top.albedo.at(x, y % 16);
                s.height.at(x, y) = top.height.at(x, y % 16) + 3.0f;
            } else if (y < eave) {
                s.albedo.at(x, y) = s.albedo.at(x, y) * 0.45f;  // the shadow under the eaves
            } else if (y >= plinth) {
                s.albedo.at(x, y) = stone.albedo.at(x, y);
                s.height.at(x, y) = stone.height.at(x, y) + 0.5f;
            } else {
                // Damp rising from the foot of the wall.
                float damp = smoothstep(plinth - h * 0.25f, (float)plinth, y + 6.0f * tfbm(s, x, y, 8, 2, seed + 3));
                s.albedo.at(x, y) = mix(s.albedo.at(x, y), rgb8(150, 140, 112), damp * 0.5f);
            }
        }
    s.ramps = WARM | rampbit(RAMP_SLATE);
    return s;
}

// ---- Floors --------------------------------------------------------------------------------

Surface tatami(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_OLIVE) | rampbit(RAMP_SAND) | rampbit(RAMP_BROWN) | rampbit(RAMP_GREY) | rampbit(RAMP_GREEN);
    s.relief = 0.8f;
    s.cavity = 0.6f;
    const int blk = std::min(w, h) / 2;  // a block of two mats
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int bx = x / blk, by = y / blk, lx = x % blk, ly = y % blk;
            bool across = ((bx + by) & 1) == 0;  // mats lying along x
            int half = blk / 2;
            int mat = across ? ly / half : lx / half;
            int along = across ? lx : ly;              // position along the mat's length
            int side = across ? ly % half : lx % half;  // position across it
            uint32_t id = hashint(bx * 2 + mat, by, seed);
            float tone = (id & 255) / 255.0f;
            Rgb straw = variant ? mix(rgb8(200, 176, 112), rgb8(184, 160, 100), tone) : mix(rgb8(168, 170, 102), rgb8(150, 156, 92), tone);
            // The woven rush: soft ribs across the mat every 4 texels, strong enough to outlast the
            // shade tables.
            float rib = 0.5f + 0.5f * std::cos(2 * PI * along / 4.0f);
            float n = tfbm(s, x, y, 8, 2, seed + 1);
            Rgb c = vary(straw * (0.86f + 0.14f * rib), n, 0.06f);
            float hgt = 1.0f + 0.25f * rib;
            bool border = side < 3 || side >= half - 3;
            bool end = along == 0;
            if (border) {
                c = variant ? rgb8(74, 52, 36) : rgb8(44, 56, 42);
                c = vary(c, n, 0.1f);
                hgt = 1.2f;
                if (side == 0 || side == half - 1) c = c * 0.75f;
            } else if (end) {
                c = c * 0.7f;
                hgt = 0.5f;
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

Surface floortiles(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_SLATE) | rampbit(RAMP_GREY) | rampbit(RAMP_SAND) | rampbit(RAMP_TEAL);
    s.relief = 1.0f;
    s.cavity = 0.5f;
    const int t = 16;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int tx = x / t, ty = y / t, lx = x % t, ly = y % t;
            bool grout = lx < 2 || ly < 2;
            float n = tfbm(s, x, y, 8, 2, seed + 1);
            if (grout) {
                s.albedo.at(x, y) = vary(rgb8(104, 100, 92), n, 0.2f);
                s.height.at(x, y) = 0;
                continue;
            }
            uint32_t id = hashint(tx, ty, seed);
            bool dark = ((tx + ty) & 1) != 0;
            Rgb base = dark ? rgb8(112, 122, 124) : rgb8(178, 172, 156);
            base = vary(base, (id & 255) / 255.0f, 0.06f);
            // A glaze sheen that runs diagonally across each tile.
            float sheen = smoothstep(0.6f, 1.0f, std::sin((lx + ly) * PI / (2 * t)) * 0.5f + 0.5f * n);
            Rgb c = mix(vary(base, n, 0.04f), base * 1.15f, sheen * 0.4f);
            float hgt = 1.0f + 0.6f * smoothstep(2, 4, (float)std::min(std::min(lx, t - lx), std::min(ly, t - ly)));
            if ((id >> 8) % 9 == 0) {  // a cracked tile
                float crack = std::abs((lx - 2) * 0.6f - (ly - 2) + 3 * tfbm(s, x, y, 4, 1, seed + 2) - 5);
                if (crack < 0.6f) c = c * 0.6f, hgt -= 0.5f;
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

Surface terracotta(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = WARM | rampbit(RAMP_SLATE);
    s.relief = 1.0f;
    s.cavity = 0.5f;
    const int t = 32, cut = 8;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int tx = x / t, ty = y / t;
            float lx = x % t + 0.5f, ly = y % t + 0.5f;
            float dx = std::min(lx, t - lx), dy = std::min(ly, t - ly);
            float n = tfbm(s, x, y, 8, 2, seed + 1);
            // Inside the octagon when the corner cut leaves room; else the small square.
            float oct = dx + dy - cut;
            float edge = std::min(std::min(dx, dy), oct * 0.7071f);
            if (oct < 0) {
                float e = std::max(std::abs(dx + dy - cut) , 0.0f);
                bool groutline = e < 1.2f || std::min(dx, dy) < 1.0f;
                Rgb sq = vary(rgb8(40, 62, 70), n, 0.12f);
                s.albedo.at(x, y) = groutline ? rgb8(96, 88, 80) : sq;
                s.height.at(x, y) = groutline ? 0.0f : 1.0f;
                continue;
            }
            uint32_t id = hashint(tx, ty, seed);
            Rgb base = mix(rgb8(184, 96, 62), rgb8(160, 82, 54), (id & 255) / 255.0f);
            Rgb c = vary(base, n, 0.12f);
            bool groutline = edge < 1.0f;
            float hgt = groutline ? 0.0f : 1.0f + 0.5f * smoothstep(1.0f, 3.0f, edge);
            if (groutline) c = rgb8(96, 88, 80);
            // Wear: paler where feet go.
            c = mix(c, rgb8(200, 150, 110), smoothstep(0.6f, 0.85f, tfbm(s, x, y, 32, 3, seed + 2)) * 0.4f);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

Surface flagstones(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = STONY;
    s.relief = 1.2f;
    s.cavity = 0.6f;
    static const Rgb stones[4] = {rgb8(146, 142, 134), rgb8(126, 128, 132), rgb8(156, 144, 122), rgb8(118, 112, 104)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, 26, 22, seed, 0.7f);
            float edge = (c.d2 - c.d1);
            float n = tfbm(s, x, y, 6, 3, seed + 1);
            float cellpx = (float)s.w() / std::max(2, (int)std::lround(s.w() / 26.0f));
            float et = edge * cellpx;  // in texels, roughly
            if (et < 1.0f + 0.6f * tfbm(s, x, y, 4, 1, seed + 2)) {
                s.albedo.at(x, y) = vary(rgb8(100, 96, 88), n, 0.2f);
                s.height.at(x, y) = 0;
                continue;
            }
            Rgb base = vary(stones[c.id % 4], ((c.id >> 8) & 255) / 255.0f, 0.1f);
            // Each flag lies a little tilted.
            float tiltx = (hashunit(c.cx, c.cy, seed + 3) - 0.5f) * 0.08f, tilty = (hashunit(c.cx, c.cy, seed + 4) - 0.5f) * 0.08f;
            const float ox = x - c.fx, oy = y - c.fy;
            s.albedo.at(x, y) = vary(base, n, 0.12f) * (0.9f + 0.1f * smoothstep(1.5f, 4.0f, et));
            s.height.at(x, y) = 1.0f + 0.5f * smoothstep(1.5f, 3.5f, et) + 0.4f * n + tiltx * ox + tilty * oy;
        }
    return s;
}

Surface floorgrate(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | rampbit(RAMP_BROWN);
    s.relief = 1.5f;
    s.cavity = 0.3f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int lx = x % 16, ly = y % 16;
            bool barx = lx >= 6 && lx < 10, bary = ly >= 6 && ly < 10;
            float n = tfbm(s, x, y, 8, 2, seed);
            if (barx || bary) {
                float prof = barx && !bary ? std::sin(PI * (lx - 5.5f) / 5) : !barx ? std::sin(PI * (ly - 5.5f) / 5) : 1.0f;
                s.albedo.at(x, y) = vary(rgb8(112, 112, 116), n, 0.15f);
                s.height.at(x, y) = 2.0f + 1.0f * prof;
            } else {
                // What lies below: a dim second grid, so the holes are not flat black.
                bool below = (x + 8) % 16 < 2 || (y + 8) % 16 < 2;
                s.albedo.at(x, y) = below ? rgb8(46, 44, 44) : vary(rgb8(30, 30, 34), n, 0.3f);
                s.height.at(x, y) = 0;
            }
        }
    return s;
}

// A grid of beams with recessed panels; panel is the pitch of the grid in texels.
Surface coffers(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = WOODY;
    s.relief = 1.4f;
    s.cavity = 0.6f;
    const int pitch = 32, beam = 6;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int lx = x % pitch, ly = y % pitch;
            bool bx = lx < beam, by = ly < beam;
            if (bx || by) {
                float g = bx && !by ? grain((float)y, (float)lx + 7, h, seed) : grain((float)x, (float)ly, w, seed + 1);
                float e = bx && !by ? std::min(lx, beam - 1 - lx) : !bx ? std::min(ly, beam - 1 - ly) : 3.0f;
                s.albedo.at(x, y) = rgb8(110, 70, 40) * (0.85f + 0.2f * g) * (0.8f + 0.2f * smoothstep(0, 2, e));
                s.height.at(x, y) = 3.0f + smoothstep(0, 2, e);
            } else {
                // The panel with a bevelled frame; the panels run their grain the other way.
                int px = lx - beam, py = ly - beam, pw = pitch - beam;
                float d = (float)std::min(std::min(px, pw - 1 - px), std::min(py, pw - 1 - py));
                float g = grain((float)y, (float)x * 0.5f, h, seed + 2);
                Rgb c = rgb8(150, 104, 64) * (0.86f + 0.2f * g);
                if (d < 2) c = c * 0.8f;
                s.albedo.at(x, y) = c;
                s.height.at(x, y) = d < 2 ? 0.5f + d * 0.5f : 1.5f;
            }
        }
    return s;
}

Surface ceilplaster(int w, int h, int seed)
{
    Surface s = plaster(w, h, 0, seed);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) s.height.at(x, y) -= 1.5f;
    for (int y0 = 0; y0 < h; y0 += 32) timber(s, y0, y0 + 8, rgb8(100, 64, 38), seed + 1 + y0);
    return s;
}

// Strips of wood 8 rows wide in two tones, a period of 16 rows, for a tile of any height that is a
// multiple of 16.
Surface ceilstrips(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = WOODY;
    s.relief = 1.0f;
    s.cavity = 0.7f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int ly = y % 16;
            bool second = ly >= 8;
            // The grain repeats every 16 rows too, so rows 0..31 tile the way rows 0..h-1 do.
            float g = grain((float)x, (float)(ly % 8) + (second ? 13 : 0), w, seed);
            Rgb base = second ? rgb8(160, 116, 72) : rgb8(176, 130, 82);
            Rgb c = base * (0.86f + 0.2f * g);
            float hgt = 1.0f + 0.2f * g;
            if (ly % 8 == 0) c = base * 0.5f, hgt = 0;
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// ---- Ground --------------------------------------------------------------------------------

Surface earth(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_BROWN) | rampbit(RAMP_SAND) | rampbit(RAMP_GREY) | rampbit(RAMP_OLIVE);
    s.relief = 1.4f;
    s.cavity = 0.6f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float big = tfbm(s, x, y, 32, 3, seed);
            float mid = tfbm(s, x, y, 8, 3, seed + 1);
            Rgb c = mix(rgb8(118, 84, 54), rgb8(96, 70, 46), big);
            c = vary(c, mid, 0.14f);
            float hgt = 2.0f * mid + 1.5f * big;
            // Pebbles: small cells that rise out of the soil.
            Cell p = tworley(s, x, y, 9, 9, seed + 2, 0.9f);
            float r = 0.18f + 0.14f * ((p.id >> 4 & 255) / 255.0f);
            if (p.d1 < r && (p.id & 3) == 0) {
                float dome = 1.0f - p.d1 / r;
                c = vary(rgb8(132, 126, 116), ((p.id >> 12) & 255) / 255.0f, 0.2f) * (0.85f + 0.15f * dome);
                hgt += 1.5f * dome;
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

Surface gravel(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = STONY;
    s.relief = 1.2f;
    s.cavity = 0.5f;
    static const Rgb stones[4] = {rgb8(150, 146, 138), rgb8(128, 124, 118), rgb8(152, 136, 112), rgb8(118, 122, 128)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, 5, 5, seed, 0.9f);
            float edge = c.d2 - c.d1;
            float n = tfbm(s, x, y, 16, 2, seed + 1);
            // Low contrast between stones and gaps, so the fine pattern stays calm in the distance.
            Rgb base = vary(stones[c.id % 4], n, 0.1f);
            float dome = smoothstep(0.0f, 0.4f, edge);
            s.albedo.at(x, y) = mix(rgb8(104, 94, 80), base, 0.5f + 0.5f * dome);
            s.height.at(x, y) = 1.2f * dome + n;
        }
    return s;
}

Surface grass(int w, int h, int variant, int seed)
{
    Surface s(w, h);
    s.ramps = PLANTY;
    s.relief = 1.2f;
    s.cavity = 0.5f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float patch = tfbm(s, x, y, 32, 3, seed);
            // Blades: short streaks leaning a different way in each small cell.
            Cell c = tworley(s, x, y, 6, 6, seed + 1, 1.0f);
            float ang = (c.id & 255) / 255.0f * PI;
            float u = (x - c.fx) * std::cos(ang) + (y - c.fy) * std::sin(ang);
            float blade = 0.5f + 0.5f * std::sin(u * 2.1f + (c.id >> 8 & 7));
            float fine = tfbm(s, x, y, 3, 2, seed + 2);
            Rgb lush = variant ? mix(rgb8(158, 148, 82), rgb8(132, 124, 66), patch) : mix(rgb8(88, 132, 50), rgb8(66, 108, 40), patch);
            Rgb c2 = lush * (0.86f + 0.12f * blade + 0.08f * (fine - 0.5f));
            // Bare earth shows here and there.
            float bare = smoothstep(0.68f, 0.8f, tfbm(s, x, y, 24, 3, seed + 3));
            c2 = mix(c2, rgb8(112, 84, 56), bare * 0.7f);
            s.albedo.at(x, y) = c2;
            s.height.at(x, y) = 1.0f * blade + 1.5f * fine - bare;
        }
    return s;
}

Surface sand(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_SAND) | rampbit(RAMP_BROWN) | rampbit(RAMP_GREY);
    s.relief = 1.0f;
    s.cavity = 0.3f;
    const int ripples = std::max(2, h / 10);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float warp = tfbm(s, x, y, 32, 3, seed) * 2.0f + (float)x / w;  // whole periods across x
            float r = std::sin(2 * PI * (ripples * (float)y / h + warp));
            float n = tfbm(s, x, y, 2, 2, seed + 1);
            Rgb c = vary(rgb8(212, 186, 138), n, 0.05f) * (0.96f + 0.04f * r);
            c = mix(c, rgb8(176, 150, 108), smoothstep(0.65f, 0.8f, tfbm(s, x, y, 24, 3, seed + 2)) * 0.5f);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = 0.8f * r + 0.4f * n;
        }
    return s;
}

// ---- Liquids -------------------------------------------------------------------------------

// Water: depth in broad soft patches, a net of light where the waves focus it (its cells drift
// round and come back after the last frame), and a glossy swell lit from the sky.
Surface water(int w, int h, int frame, int frames, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_BLUE) | rampbit(RAMP_TEAL) | rampbit(RAMP_SLATE);
    s.lit = false;
    const float t = frames > 0 ? (float)frame / frames : 0.0f;
    const float a = 2 * PI * t;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float depth = tfbm(s, x + 3 * std::cos(a), y + 3 * std::sin(a), 32, 3, seed);
            Cell c1 = tworley(s, x, y, 16, 16, seed + 1, 0.9f, t);
            Cell c2 = tworley(s, x + 5, y + 9, 11, 11, seed + 2, 0.9f, t + 0.5f);
            // The net's strands are two or three texels wide, so they hold together far off.
            float net = std::max(1.0f - smoothstep(0.0f, 0.2f, c1.d2 - c1.d1), 0.6f * (1.0f - smoothstep(0.0f, 0.2f, c2.d2 - c2.d1)));
            float swell = std::sin(2 * PI * ((float)x / w + 2.0f * y / h) + a) * 0.5f + 0.5f;
            Rgb c = mix(rgb8(22, 64, 92), rgb8(38, 104, 124), depth);
            c = mix(c, rgb8(52, 126, 142), swell * 0.3f);
            c = mix(c, rgb8(124, 196, 200), net * 0.55f);
            s.albedo.at(x, y) = c;
        }
    return s;
}

// Lava: dark crust plates floating on a glowing flow; the glow in the cracks pulses through the
// loop and the crust's own warmth comes and goes plate by plate.
Surface lava(int w, int h, int frame, int frames, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_RED) | rampbit(RAMP_GOLD) | rampbit(RAMP_SKIN) | rampbit(RAMP_BROWN) | rampbit(RAMP_GREY);
    s.lit = false;
    const float t = frames > 0 ? (float)frame / frames : 0.0f;
    Field heat(w, h);
    Grid<float> crustn(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The crust wanders round a small circle over the loop, so the last frame leads into the first.
            float fx = x + 2.5f * std::cos(2 * PI * t), fy = y + 2.5f * std::sin(2 * PI * t);
            Cell c = tworley(s, fx, fy, 16, 16, seed, 0.9f, t);
            float edge = c.d2 - c.d1;
            float pulse = 0.5f + 0.5f * std::sin(2 * PI * (t + (c.id & 255) / 255.0f));
            float flow = tfbm(s, x - 4.0f * std::sin(2 * PI * t), y + 4.0f * std::cos(2 * PI * t), 16, 3, seed + 1);
            heat.at(x, y) = std::pow(clamp01(1.0f - edge * 3.2f), 0.6f) * (0.75f + 0.25f * pulse) + 0.25f * flow * pulse;
            crustn.at(x, y) = tfbm(s, fx, fy, 4, 2, seed + 2);
        }
    // Softened, so a crack's bright core is several texels wide and holds together far off.
    heat = blur(heat, 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float ht = heat.at(x, y);
            Rgb crust = vary(rgb8(60, 36, 30), crustn.at(x, y), 0.25f);
            Rgb c2;
            if (ht < 0.35f) c2 = mix(crust, rgb8(120, 40, 24), ht / 0.35f * 0.6f);
            else if (ht < 0.7f) c2 = mix(rgb8(170, 40, 20), rgb8(236, 120, 30), (ht - 0.35f) / 0.35f);
            else c2 = mix(rgb8(236, 120, 30), rgb8(255, 228, 120), std::min(1.0f, (ht - 0.7f) / 0.3f));
            s.albedo.at(x, y) = c2;
        }
    return s;
}

// ---- Masked --------------------------------------------------------------------------------

Surface grate(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | rampbit(RAMP_BROWN) | rampbit(RAMP_SKIN);
    s.relief = 1.6f;
    s.cavity = 0.2f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int lx = x % 16, ly = y % 32;
            bool bar = lx >= 6 && lx < 10;        // round uprights
            bool rail = ly >= 2 && ly < 6;        // flat cross bars
            float n = tfbm(s, x, y, 8, 2, seed);
            if (!bar && !rail) {
                s.hole.at(x, y) = 1;
                continue;
            }
            float prof = bar && !rail ? std::sin(PI * (lx - 5.5f) / 5) : 0.8f;
            Rgb c = vary(rgb8(92, 94, 100), n, 0.15f);
            c = mix(c, rgb8(120, 66, 40), smoothstep(0.6f, 0.8f, tfbm(s, x, y, 12, 3, seed + 1)) * 0.6f);
            s.albedo.at(x, y) = c * (0.75f + 0.35f * prof);
            s.height.at(x, y) = 2.0f * prof + (bar && rail ? 1.0f : 0.0f);
            if (bar && rail && (lx == 7 || lx == 8) && (ly == 3 || ly == 4)) s.height.at(x, y) += 1.0f;  // a rivet
        }
    return s;
}

Surface fence(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = PLANTY | rampbit(RAMP_GREY);
    s.relief = 1.5f;
    s.cavity = 0.2f;
    const int railA = h * 20 / 128, railB = h * 100 / 128, rw = 6;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int lx = x % 16;
            bool pole = lx >= 4 && lx < 10;
            bool rail = (y >= railA && y < railA + rw) || (y >= railB && y < railB + rw);
            if (!pole && !rail) {
                s.hole.at(x, y) = 1;
                continue;
            }
            int pid = x / 16;
            float n = tfbm(s, x, y, 8, 2, seed);
            Rgb cane = vary(mix(rgb8(168, 164, 92), rgb8(140, 146, 76), hashunit(pid, 0, seed)), n, 0.08f);
            float prof;
            Rgb c;
            if (rail) {
                int ry = y >= railB ? y - railB : y - railA;
                prof = std::sin(PI * (ry + 0.5f) / rw);
                c = cane * (0.7f + 0.4f * prof);
                // Rope ties where a rail crosses a pole.
                if (pole) c = vary(rgb8(70, 50, 34), n, 0.2f) * (0.8f + 0.2f * prof);
            } else {
                prof = std::sin(PI * (lx - 3.5f) / 6);
                c = cane * (0.7f + 0.4f * prof);
                // Nodes: a darker ring every so often, placed per pole.
                int node = (y + (int)(hashunit(pid, 1, seed) * 40)) % 40;
                if (node < 2) c = c * 0.7f;
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = 2.0f * prof + (rail ? 1.0f : 0.0f);
        }
    return s;
}

// ---- Theme materials: harbour ---------------------------------------------------------------

// Horizontal lap boards blackened with pitch: runs where it poured down, a dull gloss where it pooled, and pale
// salt bloom in patches.
Surface tarplanks(int w, int h, int seed)
{
    Surface s = planks(w, h, 3, seed, 16);
    s.ramps = WOODY | rampbit(RAMP_SLATE);
    s.relief = 1.2f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgb c = s.albedo.at(x, y) * 0.68f;
            float tar = tfbm(s, x, y, 24, 3, seed + 11);
            c = mix(c, rgb8(52, 44, 38), 0.3f + 0.3f * tar);
            float run = smoothstep(0.55f, 0.8f, tfbm2(s, x, y, 3, 40, 2, seed + 12));
            c = mix(c, rgb8(24, 22, 22), run * 0.5f);
            float pool = smoothstep(0.62f, 0.78f, tfbm(s, x, y, 6, 2, seed + 13));
            c = mix(c, rgb8(84, 80, 74), pool * 0.35f);
            float salt = smoothstep(0.66f, 0.82f, tfbm(s, x, y, 20, 3, seed + 14));
            c = mix(c, rgb8(150, 146, 134), salt * 0.4f);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) += 0.4f * run;
        }
    return s;
}

// Granite quay blocks, wet: speckled stone, darker where the water reaches, green weed in the joints and in runs
// down the faces.
Surface quaystone(int w, int h, int seed)
{
    Surface s = ashlar(w, h, 0, seed);
    s.ramps = STONY | rampbit(RAMP_OLIVE) | rampbit(RAMP_GREEN);
    s.relief = 1.6f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgb c = s.albedo.at(x, y) * rgb8(228, 236, 255) * 0.9f;
            if (hashunit(x, y, seed + 21) < 0.06f) c = c * 0.78f;  // dark grains of the granite
            float wet = smoothstep(0.4f, 0.7f, tfbm2(s, x, y, 16, 32, 3, seed + 22));
            c = c * (1.0f - 0.35f * wet);
            float weed = smoothstep(0.6f, 0.8f, tfbm2(s, x, y, 4, 24, 2, seed + 23) + (s.height.at(x, y) < 0.3f ? 0.25f : 0.0f));
            c = mix(c, vary(rgb8(62, 84, 46), tfbm(s, x, y, 3, 2, seed + 24), 0.25f), weed * 0.7f);
            s.albedo.at(x, y) = c;
        }
    return s;
}

// A pile of the quay wrapped in two bands of mooring rope, in front of tarred boards.
Surface ropepost(int w, int h, int seed)
{
    Surface s = tarplanks(w, h, seed);
    const int x0 = w / 4, x1 = w - w / 4;
    post(s, x0, x1, rgb8(96, 74, 54), seed + 31);
    const int bands[2][2] = {{h * 20 / 128, h * 42 / 128}, {h * 78 / 128, h * 96 / 128}};
    for (auto &b : bands)
        for (int y = b[0]; y < b[1]; y++)
            for (int x = x0 - 2; x < x1 + 2; x++) {
                // Strands lie at a slant round the pile; each coil is domed across its width.
                float u = (x - x0) * 0.45f + (y - b[0]) * 1.0f;
                float strand = 0.5f + 0.5f * std::sin(u * 2 * PI / 5.0f);
                float across = std::sin(PI * (x - x0 + 2.5f) / (x1 - x0 + 5));
                float n = tfbm(s, x, y, 3, 2, seed + 32);
                Rgb c = vary(rgb8(176, 146, 96), n, 0.12f) * (0.6f + 0.4f * strand) * (0.7f + 0.3f * across);
                s.albedo.at(x, y) = c;
                s.height.at(x, y) = 5.0f + 1.5f * strand + 2.0f * across;
            }
    s.ramps = WOODY | rampbit(RAMP_SLATE) | rampbit(RAMP_OLIVE);
    return s;
}

// Corrugated sheets of a shed: galvanised grey with a trace of old green paint, upright ribs, rust breaking through
// and running down from the bolts and the laps of the sheets.
Surface corrugated(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | rampbit(RAMP_TEAL) | rampbit(RAMP_BROWN) | rampbit(RAMP_SKIN);
    s.relief = 1.0f;
    s.cavity = 0.4f;
    const int sheet = 32, rib = 16;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int lx = x % sheet;
            // The ribs' crests and troughs are flattened a little, so a crest is never one bright texel wide.
            float wave = std::clamp(1.5f * std::sin(2 * PI * (x % rib) / rib), -1.0f, 1.0f);
            float n = tfbm(s, x, y, 16, 3, seed + 1);
            Rgb paint = vary(mix(rgb8(104, 124, 118), rgb8(92, 110, 106), hashunit(x / sheet, 0, seed)), n, 0.08f);
            Rgb c = paint * (0.85f + 0.15f * wave);
            float hgt = 1.5f * wave;
            if (lx < 2) c = c * 0.55f, hgt -= 1.0f;  // the lap of the next sheet
            // Bolts along the purlins every 32 rows, on the ribs' crests.
            int ly = y % 32;
            if ((x % rib == 4 || x % rib == 5) && (ly == 4 || ly == 5)) c = rgb8(70, 70, 72), hgt += 1.0f;
            float rust = smoothstep(0.6f, 0.78f, tfbm(s, x, y, 16, 4, seed + 2));
            float run = smoothstep(0.62f, 0.85f, tfbm2(s, x, y, 3, 48, 2, seed + 3)) * (1.0f - ly / 32.0f);
            Rgb r = vary(rgb8(128, 66, 36), tfbm(s, x, y, 3, 2, seed + 4), 0.25f) * (0.85f + 0.15f * wave);
            c = mix(c, r, clamp01(rust + 0.7f * run));
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// ---- Theme materials: villa -----------------------------------------------------------------

// Lime plaster washed in a colour: 0 Pompeian red, 1 ochre, 2 pale blue-grey.
Surface paintedplaster(int w, int h, int variant, int seed)
{
    Surface s = plaster(w, h, 0, seed);
    static const Rgb tints[3] = {rgb8(232, 136, 104), rgb8(236, 184, 104), rgb8(128, 156, 196)};
    const Rgb t = tints[std::clamp(variant, 0, 2)];
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float brush = tfbm2(s, x, y, 12, 6, 2, seed + 41);
            s.albedo.at(x, y) = s.albedo.at(x, y) * t * (variant == 2 ? 0.86f + 0.22f * brush : 0.92f + 0.1f * brush);
        }
    s.ramps = variant == 2 ? rampbit(RAMP_SLATE) | rampbit(RAMP_BLUE) : WARM | rampbit(RAMP_GOLD);
    return s;
}

// Striped wallpaper with a repeating leaf motif over a dado rail and dark panelled wainscot (64 x 128).
Surface wallpaper(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = WARM | rampbit(RAMP_GOLD) | rampbit(RAMP_OLIVE) | rampbit(RAMP_GREEN);
    s.relief = 1.0f;
    s.cavity = 0.6f;
    const int rail = h * 80 / 128, railh = std::max(4, h * 6 / 128);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float n = tfbm(s, x, y, 16, 3, seed + 1);
            if (y < rail) {
                int lx = x % 16, ly = y % 32;
                bool stripe = lx < 5;
                Rgb c = stripe ? rgb8(130, 52, 44) : rgb8(176, 78, 60);
                // A gold leaf motif in the broad stripe: a lozenge with a stem, every 32 rows.
                float dx = std::abs(lx - 10.5f), dy = std::abs(ly - 16.0f);
                if (dx / 4.5f + dy / 9.0f < 1.0f) c = rgb8(206, 164, 84);
                if (dx / 2.0f + dy / 5.0f < 1.0f) c = rgb8(150, 88, 50);
                c = vary(c, n, 0.06f);
                // Fading near the rail, where hands and chairs rub.
                c = mix(c, rgb8(170, 110, 84), 0.25f * smoothstep(rail - 24.0f, (float)rail, (float)y));
                float hgt = 1.0f;
                if (y < 3) c = vary(rgb8(96, 42, 34), n, 0.08f), hgt = 1.5f;  // the border along the top, under the cornice
                s.albedo.at(x, y) = c;
                s.height.at(x, y) = hgt;
            } else if (y < rail + railh) {
                float g = grain((float)x, (float)(y - rail), w, seed + 2);
                float r = std::sin(PI * (y - rail + 0.5f) / railh);
                s.albedo.at(x, y) = rgb8(92, 54, 32) * (0.8f + 0.2f * g) * (0.7f + 0.35f * r);
                s.height.at(x, y) = 3.0f + 1.5f * r;
            } else {
                // Panels: a raised field in a frame, two panels to the tile's width.
                int lx = x % (w / 2), ly = y - rail - railh, ph = h - rail - railh;
                float d = (float)std::min(std::min(lx, w / 2 - 1 - lx), std::min(ly, ph - 1 - ly));
                float g = grain((float)y, (float)x, h, seed + 3);
                Rgb c = rgb8(100, 60, 36) * (0.82f + 0.22f * g);
                float hgt = 2.0f;
                if (d < 1.0f) c = c * 0.6f, hgt = 1.0f;
                else if (d < 4.0f) c = c * 0.9f, hgt = 2.5f;
                else if (d < 5.0f) c = c * 0.7f, hgt = 1.5f;
                s.albedo.at(x, y) = c;
                s.height.at(x, y) = hgt;
            }
        }
    return s;
}

// Polished marble slabs in a checker of white and dark green, veined; the veins are whole periods of the tile.
Surface marble(int w, int h, int seed, bool alldark = false)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_TEAL) | rampbit(RAMP_GREEN);
    s.relief = 0.4f;
    s.cavity = 0.3f;
    const int slab = w / 4;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool dark = alldark || (((x / slab) + (y / slab)) & 1);
            float warp = tfbm(s, x, y, 24, 4, seed + (dark ? 1 : 2)) * 5.0f;
            float v1 = std::abs(std::sin(2 * PI * (2.0f * x / w + 1.0f * y / h) + warp));
            float v2 = std::abs(std::sin(2 * PI * (1.0f * x / w - 3.0f * y / h) + warp * 1.3f));
            float vein = std::max(1.0f - smoothstep(0.0f, 0.18f, v1), 0.6f * (1.0f - smoothstep(0.0f, 0.12f, v2)));
            float cloud = tfbm(s, x, y, 12, 3, seed + 3);
            Rgb c = dark ? mix(rgb8(30, 82, 68), rgb8(46, 104, 88), cloud) : mix(rgb8(226, 222, 212), rgb8(204, 200, 192), cloud);
            Rgb vc = dark ? rgb8(170, 186, 176) : rgb8(130, 128, 126);
            c = dark ? mix(c, vc, vein * 0.22f) : mix(c, vc, vein * 0.6f);
            float hgt = 1.0f;
            if (!alldark && (x % slab == 0 || y % slab == 0)) c = c * 0.55f, hgt = 0.0f;
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// Mosaic: 4-texel tesserae in grout, a rosette of dark red and black rings on a cream ground every 32 texels.
Surface mosaic(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = WARM | rampbit(RAMP_SLATE) | rampbit(RAMP_GOLD);
    s.relief = 1.0f;
    s.cavity = 0.6f;
    const int t = 4, motif = 32;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int tx = x / t, ty = y / t, lx = x % t, ly = y % t;
            // The tessera's colour is the motif at its centre.
            float cx = (tx * t + t * 0.5f) - (tx * t / motif) * motif - motif * 0.5f;
            float cy = (ty * t + t * 0.5f) - (ty * t / motif) * motif - motif * 0.5f;
            float r = std::hypot(cx, cy);
            float sq = std::max(std::abs(cx), std::abs(cy));
            Rgb c;
            if (r < 4.0f) c = rgb8(196, 150, 60);
            else if (r < 8.0f) c = rgb8(150, 48, 36);
            else if (r < 11.0f) c = rgb8(226, 214, 186);
            else if (r < 14.0f) c = rgb8(40, 40, 44);
            else if (sq >= 14.5f) c = rgb8(150, 48, 36);  // the band between the rosettes
            else c = rgb8(226, 214, 186);
            c = vary(c, hashunit(tx, ty, seed), 0.12f);
            float hgt = 1.0f + 0.3f * hashunit(tx, ty, seed + 1);
            if (lx == 0 || ly == 0) c = rgb8(120, 112, 100), hgt = 0.0f;
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// ---- Theme materials: monastery -------------------------------------------------------------

// Old stone: long irregular blocks, rounded by age, grey-brown with yellow and white lichen.
Surface oldstone(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = STONY | rampbit(RAMP_OLIVE);
    s.relief = 2.0f;
    s.cavity = 0.6f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, 22, 13, seed + 1, 0.5f);
            float edge = c.d2 - c.d1;
            float n = tfbm(s, x, y, 6, 3, seed + 2);
            if (edge < 0.08f) {
                s.albedo.at(x, y) = vary(rgb8(84, 78, 68), n, 0.2f);
                s.height.at(x, y) = 0.0f;
                continue;
            }
            float dome = smoothstep(0.08f, 0.5f, edge);
            Rgb base = vary(mix(rgb8(150, 140, 122), rgb8(122, 116, 106), (c.id & 255) / 255.0f), n, 0.12f);
            float lichen = smoothstep(0.62f, 0.72f, tfbm(s, x, y, 10, 3, seed + 3));
            float white = smoothstep(0.7f, 0.8f, tfbm(s, x, y, 7, 3, seed + 4));
            base = mix(base, rgb8(170, 160, 84), lichen * 0.6f);
            base = mix(base, rgb8(196, 192, 180), white * 0.4f);
            s.albedo.at(x, y) = base * (0.85f + 0.15f * dome);
            s.height.at(x, y) = 2.0f * std::sqrt(dome) + 0.7f * n;
        }
    return s;
}

// A wooden lattice screen: slats crossing at right angles on the diagonal, woven over and under, dark behind.
Surface lattice(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = WOODY;
    s.relief = 1.4f;
    s.cavity = 0.5f;
    const int p = 16;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int u = ((x + y) % p + p) % p, v = ((x - y) % p + p) % p;
            bool a = u < 4, b = v < 4;
            float n = tfbm(s, x, y, 8, 2, seed);
            if (!a && !b) {
                s.albedo.at(x, y) = vary(rgb8(34, 28, 24), n, 0.2f);
                s.height.at(x, y) = 0.0f;
                continue;
            }
            // Which slat lies on top alternates crossing by crossing.
            int cu = ((x + y) / p + 64) & 1, cv = ((x - y + 4 * w) / p) & 1;
            bool atop = a && (!b || ((cu ^ cv) == 0));
            float prof = std::sin(PI * ((atop ? u : v) + 0.5f) / 4.0f);
            float g = grain((float)(atop ? x - y : x + y) * 0.5f, (float)((atop ? x + y : x - y) / p), w, seed + 1);
            Rgb c = rgb8(132, 88, 52) * (0.82f + 0.2f * g) * (0.72f + 0.3f * prof);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = (atop ? 3.0f : 2.0f) + prof;
        }
    return s;
}

// A lacquered red pillar on a stone base before white plaster, with gilded bands (64 x 128).
Surface redpillar(int w, int h, int seed)
{
    Surface s = plaster(w, h, 0, seed);
    const int x0 = w * 3 / 16, x1 = w - w * 3 / 16, base = h - h * 14 / 128;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float n = tfbm(s, x, y, 16, 3, seed + 51);
            if (y >= base) {
                // The stone base, a little wider than the column.
                float d = std::min(y - base, h - 1 - y);
                s.albedo.at(x, y) = vary(rgb8(138, 136, 130), n, 0.12f) * (d < 1 ? 0.6f : 1.0f);
                s.height.at(x, y) = d < 1 ? 1.0f : 4.0f;
                continue;
            }
            if (x < x0 || x >= x1) {
                s.height.at(x, y) -= 1.0f;
                continue;
            }
            float t = (x - x0 + 0.5f) / (x1 - x0);
            float round = std::sin(PI * t);
            float hl = smoothstep(0.22f, 0.3f, t) * (1.0f - smoothstep(0.3f, 0.38f, t));  // the lacquer's sheen
            Rgb c = vary(rgb8(156, 30, 26), n, 0.06f) * (0.55f + 0.45f * round);
            c = mix(c, rgb8(226, 110, 90), hl * 0.45f);
            // Worn lacquer shows dark wood in small flakes.
            if (tfbm(s, x, y, 4, 2, seed + 52) > 0.74f) c = rgb8(70, 36, 28) * (0.7f + 0.3f * round);
            float hgt = 4.0f + 3.0f * round;
            int by = y % (h / 2);
            if (by >= h * 6 / 128 && by < h * 10 / 128) c = rgb8(206, 160, 60) * (0.55f + 0.5f * round), hgt += 1.0f;  // gilded band
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    s.ramps = WARM | rampbit(RAMP_GOLD);
    return s;
}

// ---- Theme materials: bath house ------------------------------------------------------------

// Glazed tiles, white with a blue ring painted on every other tile and pale blue tiles between.
Surface bathtiles(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_BLUE) | rampbit(RAMP_SLATE) | rampbit(RAMP_TEAL);
    s.relief = 0.8f;
    s.cavity = 0.5f;
    const int t = 16;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int tx = x / t, ty = y / t, lx = x % t, ly = y % t;
            float n = tfbm(s, x, y, 8, 2, seed);
            bool painted = ((tx + ty) & 1) == 0;
            Rgb c = painted ? rgb8(226, 230, 232) : rgb8(150, 184, 214);
            c = vary(c, hashunit(tx, ty, seed + 1), 0.04f);
            if (painted) {
                float r = std::hypot(lx - 7.5f, ly - 7.5f);
                if (r > 3.5f && r < 5.5f) c = rgb8(44, 84, 170);
                else if (r < 1.6f) c = rgb8(44, 84, 170);
            }
            // The glaze: a soft highlight to the upper left of each tile.
            float hl = 1.0f - std::hypot(lx - 4.0f, ly - 4.0f) / 8.0f;
            c = mix(c, rgb8(250, 252, 252), clamp01(hl) * 0.2f);
            float hgt = 1.0f + 0.2f * n;
            if (lx == 0 || ly == 0) c = rgb8(170, 168, 160), hgt = 0.0f;
            s.albedo.at(x, y) = vary(c, n, 0.03f);
            s.height.at(x, y) = hgt;
        }
    return s;
}

// Upright cedar boards of the steam rooms, pale, stained grey-brown in runs by the damp and spotted with mould.
Surface steamwood(int w, int h, int seed)
{
    Surface s = turned(planks(h, w, 0, seed, 16));
    s.ramps = WOODY | rampbit(RAMP_OLIVE);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgb c = mix(s.albedo.at(x, y), rgb8(214, 186, 146), 0.45f);
            float run = smoothstep(0.5f, 0.8f, tfbm2(s, x, y, 4, 32, 3, seed + 61));
            c = mix(c, rgb8(104, 88, 70), run * 0.55f);
            float mould = smoothstep(0.7f, 0.8f, tfbm(s, x, y, 5, 2, seed + 62));
            c = mix(c, rgb8(74, 76, 60), mould * 0.5f);
            s.albedo.at(x, y) = c;
        }
    return s;
}

// River pebbles set close in grey mortar: white, grey, brown and black, each domed and a little glossy.
Surface pebbles(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = STONY;
    s.relief = 1.8f;
    s.cavity = 0.6f;
    static const Rgb stones[5] = {rgb8(190, 186, 176), rgb8(146, 144, 138), rgb8(146, 132, 114), rgb8(112, 112, 114), rgb8(172, 162, 146)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, 10, 8, seed + 1, 0.7f);
            float edge = c.d2 - c.d1;
            float n = tfbm(s, x, y, 4, 2, seed + 2);
            if (edge < 0.14f) {
                s.albedo.at(x, y) = vary(rgb8(118, 114, 106), n, 0.15f);
                s.height.at(x, y) = 0.0f;
                continue;
            }
            float dome = smoothstep(0.14f, 0.5f, edge);
            Rgb base = vary(stones[c.id % 5], ((c.id >> 8) & 255) / 255.0f, 0.1f);
            s.albedo.at(x, y) = vary(base, n, 0.06f) * (0.85f + 0.2f * dome);
            s.height.at(x, y) = 2.2f * std::sqrt(dome);
        }
    return s;
}

// ---- Theme materials: mines -----------------------------------------------------------------

// A blasted rock face: tilted strata of brown and grey, broken into jagged planes.
Surface rockface(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = STONY | rampbit(RAMP_SKIN);
    s.relief = 2.4f;
    s.cavity = 0.8f;
    static const Rgb layers[4] = {rgb8(122, 104, 86), rgb8(100, 96, 92), rgb8(136, 118, 94), rgb8(84, 76, 70)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float warp = tfbm(s, x, y, 32, 3, seed) * 1.5f;
            float strata = 8.0f * (float)y / h + warp;  // a whole number of layers, a multiple of the four colours
            int layer = ((int)std::floor(strata) % 4 + 4) % 4;
            float fr = strata - std::floor(strata);
            Cell c = tworley(s, x, y, 18, 14, seed + 1, 0.9f);
            float facet = (float)((c.id >> 4) & 255) / 255.0f;
            float n = tfbm(s, x, y, 4, 3, seed + 2);
            Rgb col = vary(layers[layer], n, 0.15f) * (0.85f + 0.2f * facet);
            float crack = c.d2 - c.d1 < 0.035f ? 1.0f : 0.0f;
            if (fr < 0.06f) col = col * 0.6f;  // the bedding joint
            col = col * (1.0f - 0.45f * crack);
            s.albedo.at(x, y) = col;
            s.height.at(x, y) = 3.0f * facet + 1.5f * n - 2.0f * crack - (fr < 0.06f ? 1.0f : 0.0f) + 2.0f * fr;
        }
    return s;
}

// A timber set of the galleries: an upright prop and the cap piece over it, against the rock, an iron cramp where
// they meet (64 x 128).
Surface minetimber(int w, int h, int seed)
{
    Surface s = rockface(w, h, seed);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) s.height.at(x, y) -= 2.0f;
    const int pw = w * 14 / 64, cap = h * 14 / 128;
    post(s, w / 2 - pw / 2, w / 2 + pw / 2, rgb8(118, 84, 52), seed + 71);
    timber(s, 0, cap, rgb8(104, 72, 44), seed + 72);
    for (int y = cap; y < cap + 6; y++)
        for (int x = w / 2 - pw / 2 - 2; x < w / 2 + pw / 2 + 2; x++) {
            s.albedo.at(x, y) = rgb8(64, 60, 60) * (y == cap ? 1.3f : 1.0f);
            s.height.at(x, y) = 5.0f;
        }
    s.ramps = STONY | WOODY | rampbit(RAMP_SKIN);
    return s;
}

// Rails on ballast: two steel rails along y on wooden sleepers, gravel between.
Surface rails(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = STONY | WOODY;
    s.relief = 1.6f;
    s.cavity = 0.6f;
    const int r0 = w / 4 - 2, r1 = w - w / 4 - 2, sleeper = 16;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, 4, 4, seed, 0.9f);
            float n = tfbm(s, x, y, 8, 2, seed + 1);
            float dome = smoothstep(0.0f, 0.4f, c.d2 - c.d1);
            Rgb col = mix(rgb8(70, 64, 58), vary(rgb8(128, 122, 114), ((c.id >> 6) & 255) / 255.0f, 0.2f), 0.4f + 0.6f * dome);
            float hgt = 1.0f * dome + n;
            int ly = y % sleeper;
            if (ly >= 4 && ly < 12 && x >= 4 && x < w - 4) {
                float g = grain((float)x, (float)(y / sleeper), w, seed + 2);
                col = rgb8(96, 70, 48) * (0.8f + 0.2f * g) * ((ly == 4 || ly == 11) ? 0.75f : 1.0f);
                hgt = 2.5f;
            }
            for (int r : {r0, r1})
                if (x >= r && x < r + 5) {
                    bool top = x >= r + 1 && x <= r + 3;
                    col = top ? rgb8(150, 154, 160) : rgb8(86, 64, 52);
                    hgt = top ? 5.0f : 4.0f;
                }
            s.albedo.at(x, y) = col;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// ---- Theme materials: sub pen ---------------------------------------------------------------

// Cast concrete: the marks of the formwork boards, tie holes in rows, pits and water stains running down.
Surface concrete(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | rampbit(RAMP_SAND);
    s.relief = 1.0f;
    s.cavity = 0.7f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float n = tfbm(s, x, y, 16, 4, seed);
            float board = hashunit(0, y / 16, seed + 1);
            Rgb c = vary(mix(rgb8(150, 148, 140), rgb8(136, 134, 128), board), n, 0.08f);
            float hgt = 1.0f + 0.3f * n;
            if (y % 16 == 0) c = c * 0.82f, hgt -= 0.3f;  // the joint between two boards
            float dx = x % 32 - 15.5f, dy = y % 32 - 7.5f;
            if (dx * dx + dy * dy < 3.2f) c = rgb8(58, 58, 58), hgt = -1.0f;  // a tie hole
            if (hashunit(x, y, seed + 2) < 0.02f) c = c * 0.7f, hgt -= 0.5f;  // pits
            float stain = smoothstep(0.5f, 0.8f, tfbm2(s, x, y, 6, 48, 3, seed + 3));
            c = c * (1.0f - 0.25f * stain);
            float damp = smoothstep(0.55f, 0.75f, tfbm(s, x, y, 32, 3, seed + 4));
            c = mix(c, rgb8(104, 108, 100), damp * 0.4f);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// Painted steel plates, the paint chipped to rust, with a band of yellow and black hazard stripes (64 x 128).
Surface hazardmetal(int w, int h, int seed)
{
    Surface s = metal(w, h, 0, seed);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | rampbit(RAMP_GOLD) | rampbit(RAMP_BROWN) | rampbit(RAMP_OLIVE);
    const int b0 = h * 86 / 128, b1 = h * 106 / 128;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float n = tfbm(s, x, y, 12, 3, seed + 81);
            Rgb shade = s.albedo.at(x, y) * (1.0f / 0.48f);
            Rgb c = rgb8(96, 106, 92) * shade;
            if (y >= b0 && y < b1) c = ((((x + y) / 8) & 1) ? rgb8(226, 180, 36) : rgb8(34, 32, 30)) * shade;
            float chip = tfbm(s, x, y, 6, 3, seed + 82);
            if (chip > 0.7f) c = vary(rgb8(120, 64, 36), n, 0.2f), s.height.at(x, y) -= 0.3f;
            else if (chip > 0.67f) c = c * 0.75f;
            s.albedo.at(x, y) = c;
        }
    return s;
}

// Oily harbour water: a dark swell with a rainbow film whose bands drift round and come back after the last frame.
Surface oilwater(int w, int h, int frame, int frames, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_SLATE) | rampbit(RAMP_TEAL) | rampbit(RAMP_VIOLET) | rampbit(RAMP_GREY) | rampbit(RAMP_GOLD);
    s.lit = false;
    const float t = frames > 0 ? (float)frame / frames : 0.0f;
    const float a = 2 * PI * t;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float film = tfbm(s, x + 4 * std::cos(a), y + 4 * std::sin(a), 32, 3, seed);
            float swell = std::sin(2 * PI * (2.0f * x / w + 1.0f * y / h) + a) * 0.5f + 0.5f;
            Rgb c = mix(rgb8(22, 30, 32), rgb8(40, 52, 54), swell * 0.6f);
            // Thin-film colours where the oil lies: violet, teal and amber in bands of its thickness.
            float phase = film * 4.0f * 2 * PI;
            Rgb sheen = mix(mix(rgb8(90, 70, 116), rgb8(56, 110, 112), 0.5f + 0.5f * std::sin(phase)), rgb8(132, 112, 60),
                            0.5f * (0.5f + 0.5f * std::cos(phase)));
            float oil = smoothstep(0.42f, 0.62f, film);
            c = mix(c, sheen, oil * (0.3f + 0.15f * swell));
            s.albedo.at(x, y) = c;
        }
    return s;
}

// ---- Theme materials: fortress --------------------------------------------------------------

// Great rusticated blocks: rough bulging faces inside a drafted margin, courses of a quarter of the tile with
// blocks of two or three lengths.
Surface bigblocks(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = STONY;
    s.relief = 1.8f;
    s.cavity = 0.7f;
    const int ch = h / 4, margin = std::max(2, w / 40);
    static const int splits[3][3] = {{5, 3, 0}, {3, 5, 0}, {3, 2, 3}};  // in eighths of the width
    for (int y = 0; y < h; y++) {
        int course = y / ch, ly = y % ch;
        int pat = (int)(hashunit(course, 0, seed) * 3) % 3;
        int shift = (int)(hashunit(course, 1, seed) * 8) * w / 8;
        for (int x = 0; x < w; x++) {
            int xx = (x + shift) % w, start = 0, block = 0, len = w;
            for (int k = 0, acc = 0; k < 3 && splits[pat][k]; k++) {
                int bl = splits[pat][k] * w / 8;
                if (xx >= acc && xx < acc + bl) start = acc, block = k, len = bl;
                acc += bl;
            }
            int lx = xx - start;
            float d = (float)std::min(std::min(lx, len - 1 - lx), std::min(ly, ch - 1 - ly));
            uint32_t id = hashint(course, block, seed + 2);
            float n = tfbm(s, x, y, 8, 4, seed + 3);
            Rgb c = vary(mix(rgb8(118, 114, 106), rgb8(96, 94, 92), (id & 255) / 255.0f), n, 0.14f);
            float hgt;
            if (d < 1.0f) c = rgb8(52, 50, 48), hgt = 0.0f;
            else if (d <= margin) hgt = 2.0f, c = c * 1.05f;  // the tooled margin
            else hgt = 3.0f + 3.0f * smoothstep((float)margin, margin + 8.0f, d) * (0.6f + 0.8f * n);
            float streak = smoothstep(0.55f, 0.85f, tfbm2(s, x, y, 5, 60, 2, seed + 4));
            c = c * (1.0f - 0.22f * streak);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    }
    return s;
}

// An iron door: dark plates behind three riveted straps and a studded frame (64 x 128).
Surface irondoor(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_SLATE) | rampbit(RAMP_BROWN);
    s.relief = 1.8f;
    s.cavity = 0.6f;
    const int strap = std::max(6, h * 10 / 128), frame = std::max(3, w / 16);
    const int straps[3] = {h * 16 / 128, h * 58 / 128, h * 100 / 128};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float n = tfbm(s, x, y, 16, 3, seed);
            Rgb c = vary(rgb8(92, 94, 100), n, 0.1f);
            float hgt = 1.0f;
            if (x % (w / 2) == 0) c = c * 0.5f, hgt = 0.0f;  // the seam of the leaves
            bool onstrap = false;
            for (int sy : straps)
                if (y >= sy && y < sy + strap) {
                    onstrap = true;
                    c = vary(rgb8(76, 76, 80), n, 0.1f) * ((y == sy) ? 1.4f : (y == sy + strap - 1) ? 0.6f : 1.0f);
                    hgt = 2.5f;
                    float dd = std::hypot((x % 8) - 3.5f, y - (sy + strap * 0.5f - 0.5f));
                    if (dd < 1.8f) hgt += 1.4f * std::sqrt(1.0f - dd / 1.8f);
                }
            if (!onstrap && (x < frame || x >= w - frame)) {
                c = vary(rgb8(72, 72, 76), n, 0.1f);
                hgt = 3.0f;
                float dd = std::hypot(((x < frame ? x : x - (w - frame)) - (frame - 1) * 0.5f), (y % 16) - 7.5f);
                if (dd < 1.6f) hgt += 1.2f * std::sqrt(1.0f - dd / 1.6f);
            }
            // Rust where the water runs down from the straps.
            float rust = smoothstep(0.55f, 0.8f, tfbm2(s, x, y, 4, 40, 3, seed + 1));
            c = mix(c, rgb8(110, 60, 36), rust * 0.5f);
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// ---- Theme materials: woods -----------------------------------------------------------------

// Bark: deep furrows running up a trunk between grey-brown plates, lichen on some of them.
Surface bark(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = WOODY | rampbit(RAMP_OLIVE);
    s.relief = 2.6f;
    s.cavity = 0.9f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, 7, 26, seed, 0.9f);
            float ridge = smoothstep(0.0f, 0.45f, c.d2 - c.d1);
            float n = tfbm2(s, x, y, 3, 12, 3, seed + 1);
            Rgb col = vary(mix(rgb8(96, 80, 66), rgb8(118, 104, 90), ((c.id >> 3) & 255) / 255.0f), n, 0.18f);
            col = col * (0.55f + 0.45f * ridge);
            float lichen = smoothstep(0.64f, 0.76f, tfbm(s, x, y, 14, 3, seed + 2)) * ridge;
            col = mix(col, rgb8(136, 150, 96), lichen * 0.6f);
            s.albedo.at(x, y) = col;
            s.height.at(x, y) = 3.0f * ridge + 0.8f * n;
        }
    return s;
}

// Moss: soft cushions in greens and olive, dark gaps between, tiny bright tips.
Surface moss(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = PLANTY;
    s.relief = 1.6f;
    s.cavity = 0.7f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Cell c = tworley(s, x, y, 12, 12, seed, 0.9f);
            float dome = smoothstep(0.0f, 0.6f, c.d2 - c.d1);
            float fine = tfbm(s, x, y, 2, 2, seed + 1);
            float tone = ((c.id >> 5) & 255) / 255.0f;
            Rgb col = mix(rgb8(74, 98, 42), rgb8(102, 112, 50), tone);
            col = col * (0.72f + 0.22f * dome + 0.2f * (fine - 0.5f));
            float bare = smoothstep(0.7f, 0.82f, tfbm(s, x, y, 24, 3, seed + 2));
            col = mix(col, rgb8(80, 62, 44), bare * 0.7f);
            s.albedo.at(x, y) = col;
            s.height.at(x, y) = 2.0f * dome + fine - bare;
        }
    return s;
}

// Leaf litter: fallen leaves in three layers over dark soil, brown, russet, amber and a few still green.
Surface leaflitter(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = PLANTY | rampbit(RAMP_SKIN) | rampbit(RAMP_GOLD) | rampbit(RAMP_RED);
    s.relief = 1.4f;
    s.cavity = 0.7f;
    static const Rgb leaves[5] = {rgb8(140, 92, 48), rgb8(160, 76, 40), rgb8(186, 136, 56), rgb8(110, 78, 50), rgb8(112, 120, 52)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float n = tfbm(s, x, y, 6, 2, seed);
            Rgb col = vary(rgb8(62, 46, 34), n, 0.2f);
            float hgt = 0.0f;
            for (int layer = 0; layer < 3; layer++) {
                Cell c = tworley(s, x, y, 10, 10, seed + 10 + layer, 0.9f);
                float ang = ((c.id >> 3) & 255) / 255.0f * PI;
                float dx = x - c.fx, dy = y - c.fy;
                float u = dx * std::cos(ang) + dy * std::sin(ang), v = -dx * std::sin(ang) + dy * std::cos(ang);
                float len = 4.0f + 2.0f * ((c.id >> 12) & 3), wid = len * 0.5f;
                float e = (u * u) / (len * len) + (v * v) / (wid * wid);
                if (e < 1.0f && ((c.id >> 16) & 3) != 0) {
                    Rgb lc = vary(leaves[(c.id >> 20) % 5], n, 0.1f);
                    if (std::abs(v) < 0.6f) lc = lc * 0.75f;  // the midrib
                    col = lc * (0.8f + 0.2f * (1.0f - e));
                    hgt = 1.0f + layer + 0.5f * (1.0f - e);
                }
            }
            s.albedo.at(x, y) = col;
            s.height.at(x, y) = hgt;
        }
    return s;
}

// A beaten earth path: pale packed soil cracked into plates, small stones trodden in.
Surface earthpath(int w, int h, int seed)
{
    Surface s(w, h);
    s.ramps = rampbit(RAMP_BROWN) | rampbit(RAMP_SAND) | rampbit(RAMP_GREY);
    s.relief = 1.2f;
    s.cavity = 0.6f;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float big = tfbm(s, x, y, 32, 3, seed);
            float n = tfbm(s, x, y, 6, 3, seed + 1);
            Rgb c = vary(mix(rgb8(158, 126, 88), rgb8(132, 102, 70), big), n, 0.1f);
            float hgt = 1.0f + n;
            Cell cr = tworley(s, x, y, 14, 14, seed + 2, 0.9f);
            if (cr.d2 - cr.d1 < 0.04f && tfbm(s, x, y, 10, 2, seed + 4) > 0.58f) c = c * 0.72f, hgt -= 1.0f;
            Cell p = tworley(s, x, y, 7, 7, seed + 3, 0.9f);
            if (p.d1 < 0.22f && (p.id & 3) == 0) {
                float dome = 1.0f - p.d1 / 0.22f;
                c = vary(rgb8(150, 146, 136), ((p.id >> 8) & 255) / 255.0f, 0.2f) * (0.85f + 0.15f * dome);
                hgt += dome;
            }
            s.albedo.at(x, y) = c;
            s.height.at(x, y) = hgt;
        }
    return s;
}

Surface make(Material m, const MaterialParams &p)
{
    const int w = p.w, h = p.h, v = p.variant, sd = p.seed * 977 + (int)m * 131;
    switch (m) {
    case MAT_BRICK: return brick(w, h, v, sd);
    case MAT_RUBBLE: return rubble(w, h, v, sd);
    case MAT_ASHLAR: return ashlar(w, h, v, sd);
    case MAT_PLASTER: return plaster(w, h, v, sd);
    case MAT_PLASTER_TIMBER: return plastertimber(w, h, sd);
    case MAT_BOARDS: return turned(planks(h, w, v ? 2 : 1, sd, 16));
    case MAT_POST: return turned(planks(h, w, 3, sd, 64));
    case MAT_METAL: return metal(w, h, v, sd);
    case MAT_SHOJI: return shoji(w, h, v, sd);
    case MAT_ROOF: return roof(w, h, v, sd);
    case MAT_GARDENWALL: return gardenwall(w, h, sd);
    case MAT_PLANKS: return planks(w, h, v, sd);
    case MAT_TATAMI: return tatami(w, h, v, sd);
    case MAT_FLOORTILES: return floortiles(w, h, sd);
    case MAT_TERRACOTTA: return terracotta(w, h, sd);
    case MAT_COBBLES: return rubble(w, h, 0, sd, 9.0f);
    case MAT_FLAGSTONES: return flagstones(w, h, sd);
    case MAT_DIAMONDPLATE: return diamondplate(w, h, sd);
    case MAT_FLOORGRATE: return floorgrate(w, h, sd);
    case MAT_COFFERS: return coffers(w, h, sd);
    case MAT_CEILPLASTER: return ceilplaster(w, h, sd);
    case MAT_CEILSTRIPS: return ceilstrips(w, h, sd);
    case MAT_EARTH: return earth(w, h, sd);
    case MAT_GRAVEL: return gravel(w, h, sd);
    case MAT_GRASS: return grass(w, h, v, sd);
    case MAT_SAND: return sand(w, h, sd);
    case MAT_WATER: return water(w, h, p.frame, p.frames, sd);
    case MAT_LAVA: return lava(w, h, p.frame, p.frames, sd);
    case MAT_GRATE: return grate(w, h, sd);
    case MAT_FENCE: return fence(w, h, sd);
    case MAT_TARPLANKS: return tarplanks(w, h, sd);
    case MAT_QUAYSTONE: return quaystone(w, h, sd);
    case MAT_ROPEPOST: return ropepost(w, h, sd);
    case MAT_CORRUGATED: return corrugated(w, h, sd);
    case MAT_PAINTEDPLASTER: return paintedplaster(w, h, v, sd);
    case MAT_WALLPAPER: return wallpaper(w, h, sd);
    case MAT_MARBLE: return marble(w, h, sd);
    case MAT_MOSAIC: return mosaic(w, h, sd);
    case MAT_OLDSTONE: return oldstone(w, h, sd);
    case MAT_LATTICE: return lattice(w, h, sd);
    case MAT_REDPILLAR: return redpillar(w, h, sd);
    case MAT_BATHTILES: return bathtiles(w, h, sd);
    case MAT_STEAMWOOD: return steamwood(w, h, sd);
    case MAT_PEBBLES: return pebbles(w, h, sd);
    case MAT_ROCKFACE: return rockface(w, h, sd);
    case MAT_MINETIMBER: return minetimber(w, h, sd);
    case MAT_RAILS: return rails(w, h, sd);
    case MAT_CONCRETE: return concrete(w, h, sd);
    case MAT_HAZARDMETAL: return hazardmetal(w, h, sd);
    case MAT_OILWATER: return oilwater(w, h, p.frame, p.frames, sd);
    case MAT_BIGBLOCKS: return bigblocks(w, h, sd);
    case MAT_IRONDOOR: return irondoor(w, h, sd);
    case MAT_BARK: return bark(w, h, sd);
    case MAT_MOSS: return moss(w, h, sd);
    case MAT_LEAFLITTER: return leaflitter(w, h, sd);
    case MAT_EARTHPATH: return earthpath(w, h, sd);
    }
    return plaster(w, h, 0, sd);
}

}  // namespace

Canvas material(Material m, const MaterialParams &p) { return finish(make(m, p)); }

RgbImage materialrgb(Material m, const MaterialParams &p) { return litimage(make(m, p)); }

// ---- Trims ---------------------------------------------------------------------------------

Canvas trim(Material m, int variant, int w, int h)
{
    const int sd = 7001 + (int)m * 131 + variant;
    Surface s(w, h);
    switch (m) {
    case MAT_BRICK: {
        // A soldier course: bricks on end, 8 texels wide.
        s.ramps = WARM;
        s.relief = 1.2f;
        s.cavity = 0.6f;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int lx = x % 8;
                bool joint = lx == 0 || y == 0;
                uint32_t id = hashint(x / 8, 0, sd);
                Rgb base = variant ? mix(rgb8(104, 50, 38), rgb8(78, 54, 46), (id & 255) / 255.0f)
                                   : mix(rgb8(166, 78, 52), rgb8(136, 60, 42), (id & 255) / 255.0f);
                float n = tfbm(s, x, y, 6, 2, sd);
                s.albedo.at(x, y) = joint ? rgb8(100, 94, 86) : vary(base, n, 0.12f);
                s.height.at(x, y) = joint ? 0.0f : 1.0f + 0.3f * n;
            }
        break;
    }
    case MAT_PLASTER:
    case MAT_PLASTER_TIMBER: {
        // A skirting board under a strip of plaster.
        s = plaster(w, h, 0, sd);
        timber(s, h / 4, h, rgb8(100, 62, 36), sd);
        for (int x = 0; x < w; x++) s.albedo.at(x, h / 4) = s.albedo.at(x, h / 4) * 1.2f;
        break;
    }
    case MAT_BOARDS:
    case MAT_POST:
    case MAT_PLANKS:
    case MAT_COFFERS:
    case MAT_CEILSTRIPS:
        s.ramps = WOODY;
        timber(s, 0, h, variant ? rgb8(120, 112, 100) : rgb8(118, 76, 44), sd);
        for (int y = 0; y < h; y++) s.albedo.at(0, y) = s.albedo.at(0, y) * 0.5f, s.height.at(0, y) = 0;  // the butt joint
        break;
    case MAT_METAL:
    case MAT_DIAMONDPLATE:
    case MAT_FLOORGRATE:
    case MAT_GRATE: {
        Surface mtl = metal(w, h, variant, sd);
        s = mtl;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float hgt = 1.0f;
                if (y < 2 || y >= h - 2) hgt = 0, s.albedo.at(x, y) = s.albedo.at(x, y) * 0.5f;
                float dd = std::hypot((x % 8) - 3.5f, y - (h - 1) / 2.0f);
                if (dd < 1.8f) hgt += 1.6f * std::sqrt(1.0f - dd / 1.8f);
                s.height.at(x, y) = hgt;
            }
        break;
    }
    case MAT_ROOF:
    case MAT_GARDENWALL: {
        // The eaves: round tile ends with a raised rim and a boss, dark gaps between.
        s.ramps = variant ? WARM : rampbit(RAMP_SLATE) | rampbit(RAMP_GREY);
        s.relief = 1.6f;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float dx = (x % 16) - 7.5f, dy = y - (h - 1) / 2.0f;
                float d = std::hypot(dx, dy * 16.0f / h);
                Rgb base = variant ? rgb8(164, 82, 52) : rgb8(96, 104, 118);
                float n = tfbm(s, x, y, 6, 2, sd);
                if (d > 7.0f) {
                    s.albedo.at(x, y) = rgb8(40, 40, 44);
                    s.height.at(x, y) = 0;
                } else {
                    float hgt = 1.5f + (d > 5.5f ? 1.0f : 0.0f) + (d < 2.0f ? 1.0f : 0.0f);
                    s.albedo.at(x, y) = vary(base, n, 0.1f);
                    s.height.at(x, y) = hgt;
                }
            }
        break;
    }
    case MAT_BATHTILES: {
        // A border of small tiles: deep blue squares between white ones, a white bead along the top.
        s = bathtiles(w, h, sd);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int lx = x % 8, ly = y % 8;
                Rgb c = (((x / 8) + (y / 8)) & 1) ? rgb8(40, 78, 160) : rgb8(224, 228, 230);
                float hgt = 1.0f;
                if (y < 3) c = rgb8(236, 238, 238) * (y == 0 ? 0.8f : 1.0f), hgt = 2.0f;
                else if (lx == 0 || ly == 0) c = rgb8(170, 168, 160), hgt = 0.0f;
                s.albedo.at(x, y) = c;
                s.height.at(x, y) = hgt;
            }
        break;
    }
    case MAT_MARBLE:
    case MAT_MOSAIC:
    case MAT_PAINTEDPLASTER:
    case MAT_WALLPAPER: {
        // A dark green marble skirting with a rounded top edge.
        s = marble(w, h, sd, true);
        Surface k(w, h);
        k.ramps = s.ramps;
        k.relief = 1.2f;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float t = (float)y / h;
                Rgb c = s.albedo.at(x, y);
                float hgt = t < 0.2f ? 2.0f + std::sin(PI * t / 0.2f) : 2.0f;
                if (x % 32 == 0) c = c * 0.55f, hgt = 0.0f;
                k.albedo.at(x, y) = c;
                k.height.at(x, y) = hgt;
            }
        s = k;
        break;
    }
    case MAT_CONCRETE:
    case MAT_HAZARDMETAL: {
        // A steel kerb painted in yellow and black stripes, bolted through.
        s = metal(w, h, 0, sd);
        s.ramps = rampbit(RAMP_GREY) | rampbit(RAMP_GOLD) | rampbit(RAMP_SLATE);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float n = tfbm(s, x, y, 8, 2, sd + 1);
                Rgb c = vary((((x + y) / 8) & 1) ? rgb8(34, 32, 30) : rgb8(226, 180, 36), n, 0.08f);
                float hgt = 1.0f;
                if (y < 2 || y >= h - 2) c = rgb8(80, 82, 86), hgt = 0.0f;
                if (n > 0.72f) c = rgb8(110, 64, 40);  // worn through to rust
                float dd = std::hypot((x % 16) - 7.5f, y - (h - 1) / 2.0f);
                if (dd < 1.8f) c = rgb8(96, 98, 104), hgt += 1.6f * std::sqrt(1.0f - dd / 1.8f);
                s.albedo.at(x, y) = c;
                s.height.at(x, y) = hgt;
            }
        break;
    }
    default: {
        // A moulded stone plinth: a rounded top, a cove and a plain face, with joints.
        Surface st = ashlar(w, std::max(h, 16), variant && m == MAT_ASHLAR ? 1 : 0, sd);
        s.ramps = STONY;
        s.relief = 1.4f;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float t = (float)y / h;
                float prof = t < 0.15f ? 3.0f + 1.0f * std::sin(PI * t / 0.15f) : t < 0.3f ? 2.0f - 1.5f * std::sin(PI * (t - 0.15f) / 0.15f) : 2.5f;
                bool joint = x % 32 == 0;
                Rgb c = st.albedo.at(x, y + 5);
                if (t >= 0.15f && t < 0.3f) c = c * 0.8f;
                s.albedo.at(x, y) = joint ? rgb8(84, 82, 76) : c;
                s.height.at(x, y) = joint ? 0.0f : prof + 0.2f * st.height.at(x, y + 5);
            }
        break;
    }
    }
    return finish(s);
}

}  // namespace fixtures
