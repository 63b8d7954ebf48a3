// The bunny's pictures (4550-4584: hopping, grazing, biting, dying), the coolg ghost (4277-4312, and 1441 that
// the editor shows for one placed in a map) and its birth out of a coolie's body (4269-4276), the hornet (800-811), the skull mine with its burst (820-838), the betty
// (817-819) and the floors bunnies graze on (153, 154, 193, 219, 2636, 2689, 3561-3564).
#include "critters.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

// ---- A small solid modeller: spheres and tapered capsules, turned and lit --------------------

struct V3 {
    float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// A part: a capsule from a to b with radii ra, rb (a sphere when a == b), coloured from a ramp at a tone
// (its light when fully lit). stripes > 0 bands it in black along its length.
struct Part {
    V3 a, b;
    float ra, rb;
    int ramp;
    float tone;
    int stripes = 0;
};
Part ball(V3 c, float r, int ramp, float tone) { return {c, c, r, r, ramp, tone}; }
Part limb(V3 a, V3 b, float ra, float rb, int ramp, float tone) { return {a, b, ra, rb, ramp, tone}; }

// The parts seen from the rotation's angle (yaw radians: 0 faces the viewer, pi/2 faces the viewer's right), at
// texels per unit, standing on the bottom row with its axis in the middle column; outlined in dark grey.
Canvas solid(const std::vector<Part> &parts, float yaw, float texels)
{
    const float c = std::cos(yaw), s = std::sin(yaw);
    auto turn = [&](V3 p) { return V3{p.x * c + p.z * s, p.y, -p.x * s + p.z * c}; };
    std::vector<Part> tp = parts;
    float ext = 0.0f, top = 0.0f;
    for (Part &p : tp) {
        p.a = turn(p.a), p.b = turn(p.b);
        ext = std::max({ext, std::fabs(p.a.x) + p.ra, std::fabs(p.b.x) + p.rb});
        top = std::max({top, p.a.y + p.ra, p.b.y + p.rb});
    }
    const int w = 2 * (int)std::ceil(ext * texels) + 4, h = (int)std::ceil(top * texels) + 3;
    Canvas cv(w, h, 255);
    const float lx = -0.45f, ly = 0.6f, lz = 0.66f;
    for (int px = 0; px < w; px++)
        for (int py = 0; py < h; py++) {
            const float x = (px + 0.5f - w / 2.0f) / texels, y = (h - 1 - py + 0.5f) / texels;
            float bestz = -1e9f;
            int colour = -1;
            for (const Part &p : tp) {
                const float dx = p.b.x - p.a.x, dy = p.b.y - p.a.y, l2 = dx * dx + dy * dy;
                const float t = l2 > 1e-9f ? std::clamp(((x - p.a.x) * dx + (y - p.a.y) * dy) / l2, 0.0f, 1.0f) : 0.0f;
                const float cx = p.a.x + t * dx, cy = p.a.y + t * dy, r = lerp(p.ra, p.rb, t);
                const float ex = x - cx, ey = y - cy, d2 = ex * ex + ey * ey;
                if (d2 >= r * r) continue;
                const float nz = std::sqrt(r * r - d2), z = lerp(p.a.z, p.b.z, t) + nz;
                if (z <= bestz) continue;
                bestz = z;
                const float lam = std::max(0.0f, (ex * lx + ey * ly + nz * lz) / r);
                int ramp = p.ramp;
                float tone = p.tone;
                if (p.stripes > 0 && ((int)(t * p.stripes * 2) & 1)) ramp = RAMP_GREY, tone = 0.2f;
                colour = rampcolour(ramp, tone * (0.4f + 0.6f * lam));
            }
            if (colour >= 0) cv.set(px, py, (uint8_t)colour);
        }
    Canvas o = cv;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            if (cv.get(x, y) != 255) continue;
            for (int d = 0; d < 4; d++) {
                const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && cv.get(nx, ny) != 255) {
                    o.set(x, y, rampcolour(RAMP_GREY, 0.05f));
                    break;
                }
            }
        }
    return trim(o);
}

float yawof(int rotation) { return rotation * PI / 4.0f; }

// Blood over the figure's own pixels in the lower part, for the dead.
Canvas bleeding(Canvas cv, int seed)
{
    for (int x = 0; x < cv.w; x++)
        for (int y = cv.h / 2; y < cv.h; y++)
            if (cv.get(x, y) != 255 && hashunit(x, y, seed) < 0.35f) cv.set(x, y, rampcolour(RAMP_RED, 0.45f));
    return cv;
}

// ---- The bunny -------------------------------------------------------------------------------

struct Hop {
    float crouch = 0, stretch = 0, graze = 0, bite = 0, rear = 0;
};

// Fur is drawn in the range the palettes recolour, so the breeder, the mother and the white fighter differ.
std::vector<Part> bunny(const Hop &h)
{
    const int FUR = RAMP_BLUE;
    const float lift = h.rear * 0.25f, down = h.crouch * 0.08f;
    const V3 head{0, 0.74f - 0.36f * h.graze + lift * 1.6f - down, 0.36f + 0.14f * h.stretch + 0.12f * h.graze + 0.08f * h.bite};
    std::vector<Part> p = {
        limb({0, 0.38f - down, -0.25f}, {0, 0.44f + lift - down, 0.12f + 0.22f * h.stretch}, 0.3f, 0.24f, FUR, 0.85f),
        ball({0, 0.3f - down + lift * 0.5f, 0.16f + 0.2f * h.stretch}, 0.19f, RAMP_SAND, 1.0f),
        ball({0.15f, 0.3f - down, -0.2f}, 0.22f, FUR, 0.8f),
        ball({-0.15f, 0.3f - down, -0.2f}, 0.22f, FUR, 0.8f),
        ball({0, 0.44f - down, -0.55f}, 0.11f, RAMP_GREY, 1.0f),
        ball(head, 0.2f, FUR, 0.9f),
        ball(head + V3{0, -0.06f, 0.14f}, 0.11f, RAMP_SAND, 1.0f),
        ball(head + V3{0, -0.02f, 0.25f}, 0.04f, RAMP_SKIN, 0.9f),
        ball(head + V3{0.11f, 0.05f, 0.11f}, 0.05f, RAMP_RED, 0.9f),
        ball(head + V3{-0.11f, 0.05f, 0.11f}, 0.05f, RAMP_RED, 0.9f),
    };
    for (float side : {-1.0f, 1.0f}) {
        const V3 root = head + V3{side * 0.07f, 0.13f, -0.03f};
        const V3 tip = head + V3{side * (0.12f + 0.06f * h.bite), 0.5f - 0.1f * h.crouch, -0.12f - 0.22f * h.stretch};
        p.push_back(limb(root, tip, 0.065f, 0.045f, FUR, 0.85f));
        p.push_back(limb(root + V3{0, 0.02f, 0.035f}, tip + V3{0, -0.04f, 0.03f}, 0.035f, 0.022f, RAMP_SKIN, 0.85f));
        // Forelegs reach ahead in a leap and up when it rears; hind feet push back.
        p.push_back(limb({side * 0.1f, 0.26f - down + lift, 0.22f + 0.15f * h.stretch},
                         {side * 0.1f, 0.02f + lift * 1.2f, 0.28f + 0.3f * h.stretch + 0.1f * h.rear}, 0.055f, 0.05f, FUR,
                         0.8f));
        p.push_back(limb({side * 0.16f, 0.07f, -0.12f}, {side * 0.16f, 0.035f, 0.14f - 0.45f * h.stretch}, 0.075f, 0.06f,
                         FUR, 0.75f));
    }
    if (h.bite > 0) {
        // The open mouth with its long front teeth.
        p.push_back(ball(head + V3{0, -0.14f, 0.15f}, 0.07f * h.bite, RAMP_RED, 0.5f));
        p.push_back(limb(head + V3{0, -0.1f, 0.22f}, head + V3{0, -0.2f, 0.23f}, 0.03f, 0.025f, RAMP_GREY, 1.0f));
    }
    return p;
}

constexpr float BUNNY_TEXELS = 22.0f;

Canvas bunnyview(const Hop &h, int rotation) { return solid(bunny(h), yawof(rotation), BUNNY_TEXELS); }

// ---- The coolg ---------------------------------------------------------------------------------

struct Haunt {
    float sway = 0, reach = 0, charge = 0, recoil = 0;
    bool pale = false;  // the washed-out ghost the editor shows for a coolg placed in a map
};

std::vector<Part> coolg(const Haunt &g)
{
    const int ROBE = RAMP_VIOLET;
    const float tilt = -0.2f * g.recoil;
    const float k = g.pale ? 1.3f : 1.0f;  // the pale ghost's robe in the ramp's lightest tones
    const V3 hood{0, 1.5f, 0.05f + tilt};
    std::vector<Part> p = {
        limb({0, 1.22f, 0}, {0.05f * g.sway, 0.5f, -0.12f}, 0.34f, 0.16f, ROBE, std::min(1.0f, 0.8f * k)),
        limb({0.05f * g.sway, 0.5f, -0.12f}, {0.16f * g.sway, 0.05f, -0.32f}, 0.16f, 0.03f, ROBE, std::min(1.0f, 0.7f * k)),
        ball(hood, 0.24f, ROBE, std::min(1.0f, 0.85f * k)),
        ball(hood + V3{0, -0.03f, 0.11f}, 0.16f, RAMP_GREY, 0.12f),
        ball(hood + V3{0.07f, 0.0f, 0.25f}, 0.04f, RAMP_GOLD, 1.0f),
        ball(hood + V3{-0.07f, 0.0f, 0.25f}, 0.04f, RAMP_GOLD, 1.0f),
    };
    for (float side : {-1.0f, 1.0f}) {
        const V3 shoulder{side * 0.3f, 1.28f, 0};
        const V3 hand{side * (0.45f - 0.2f * g.reach), 0.95f + 0.05f * side * g.sway + 0.45f * g.reach, 0.25f + 0.2f * g.reach};
        p.push_back(limb(shoulder, hand, 0.1f, 0.06f, ROBE, std::min(1.0f, 0.75f * k)));
        p.push_back(limb(hand, hand + V3{side * 0.04f, -0.12f, 0.08f}, 0.035f, 0.015f, RAMP_SLATE, 0.9f));
    }
    if (g.charge > 0) p.push_back(ball({0, 1.35f, 0.5f}, 0.1f + 0.12f * g.charge, RAMP_GOLD, 1.0f));
    return p;
}

constexpr float COOLG_TEXELS = 26.0f;
Canvas coolgview(const Haunt &g, int rotation) { return solid(coolg(g), yawof(rotation), COOLG_TEXELS); }

// Every other pixel left out: a see-through look for the mist of the birth.
Canvas misty(Canvas cv)
{
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++)
            if (((x + y) & 1) && cv.get(x, y) != 255) cv.set(x, y, 255);
    return cv;
}

// Lays the figure over a base picture, both standing on the bottom row, centred.
Canvas over(const Canvas &base, const Canvas &top)
{
    const int w = std::max(base.w, top.w), h = std::max(base.h, top.h);
    Canvas out(w, h, 255);
    for (const Canvas *c : {&base, &top}) {
        const int ox = (w - c->w) / 2, oy = h - c->h;
        for (int x = 0; x < c->w; x++)
            for (int y = 0; y < c->h; y++)
                if (c->get(x, y) != 255) out.set(ox + x, oy + y, c->get(x, y));
    }
    return out;
}

// A coolie's body lying on its back: a brown lump of clothes and a bald head.
Canvas deadcoolie()
{
    const std::vector<Part> p = {
        limb({-0.6f, 0.18f, 0}, {0.35f, 0.2f, 0}, 0.2f, 0.22f, RAMP_BROWN, 0.6f),
        ball({0.62f, 0.15f, 0}, 0.15f, RAMP_SKIN, 0.8f),
        limb({-0.6f, 0.1f, 0.1f}, {-1.0f, 0.08f, 0.15f}, 0.08f, 0.07f, RAMP_BROWN, 0.5f),
    };
    return solid(p, 0.0f, COOLG_TEXELS);
}

// ---- The hornet ----------------------------------------------------------------------------------

std::vector<Part> hornet(float wing, bool folded)
{
    Part abdomen = limb({0, 0.5f, -0.1f}, {0, 0.38f, -0.62f}, 0.17f, 0.07f, RAMP_GOLD, 1.0f);
    abdomen.stripes = 3;
    std::vector<Part> p = {
        abdomen,
        limb({0, 0.38f, -0.62f}, {0, 0.33f, -0.78f}, 0.03f, 0.01f, RAMP_GREY, 0.15f),
        ball({0, 0.52f, 0.08f}, 0.14f, RAMP_BROWN, 0.7f),
        ball({0, 0.55f, 0.28f}, 0.12f, RAMP_GOLD, 0.9f),
        ball({0.07f, 0.58f, 0.36f}, 0.05f, RAMP_GREY, 0.15f),
        ball({-0.07f, 0.58f, 0.36f}, 0.05f, RAMP_GREY, 0.15f),
    };
    for (float side : {-1.0f, 1.0f}) {
        const V3 root{side * 0.08f, 0.62f, 0.05f};
        const V3 tip = folded ? V3{side * 0.12f, 0.6f, -0.45f} : V3{side * 0.55f, 0.62f + 0.35f * wing, -0.08f};
        p.push_back(limb(root, tip, 0.05f, 0.14f, RAMP_TEAL, 1.0f));
        for (int k = 0; k < 3; k++)
            p.push_back(limb({side * 0.08f, 0.42f, 0.12f - 0.08f * k}, {side * 0.2f, 0.2f, 0.16f - 0.1f * k}, 0.02f, 0.015f,
                             RAMP_GREY, 0.2f));
    }
    return p;
}

constexpr float HORNET_TEXELS = 16.0f;

// ---- The mines -------------------------------------------------------------------------------------

std::vector<Part> skull()
{
    std::vector<Part> p = {
        ball({0, 0.55f, 0}, 0.42f, RAMP_SAND, 1.0f),
        ball({0, 0.58f, -0.3f}, 0.26f, RAMP_SAND, 0.75f),
        limb({0, 0.3f, 0.08f}, {0, 0.16f, 0.42f}, 0.22f, 0.15f, RAMP_SAND, 0.9f),
        ball({0, 0.38f, 0.42f}, 0.05f, RAMP_GREY, 0.1f),
        limb({0, 0.45f, -0.2f}, {0, 0.12f, -0.32f}, 0.07f, 0.05f, RAMP_SAND, 0.6f),
    };
    for (float side : {-1.0f, 1.0f}) {
        p.push_back(ball({side * 0.16f, 0.52f, 0.33f}, 0.13f, RAMP_GREY, 0.08f));
        p.push_back(ball({side * 0.16f, 0.52f, 0.44f}, 0.045f, RAMP_RED, 1.0f));
        p.push_back(ball({side * 0.3f, 0.38f, 0.22f}, 0.1f, RAMP_SAND, 0.85f));
    }
    for (int k = -2; k <= 2; k++) p.push_back(ball({k * 0.06f, 0.2f, 0.5f}, 0.035f, RAMP_GREY, 1.0f));
    return p;
}

constexpr float SKULL_TEXELS = 24.0f;

// The betty: a squat iron canister on three legs with prongs on top and a light that scans round it.
Canvas betty(int frame)
{
    std::vector<Part> p = {
        limb({0, 0.2f, 0}, {0, 0.55f, 0}, 0.3f, 0.3f, RAMP_SLATE, 0.75f),
        ball({0, 0.6f, 0}, 0.22f, RAMP_SLATE, 0.9f),
    };
    for (int k = 0; k < 3; k++) {
        const float a = k * 2 * PI / 3;
        p.push_back(limb({0.2f * std::cos(a), 0.2f, 0.2f * std::sin(a)}, {0.38f * std::cos(a), 0.0f, 0.38f * std::sin(a)},
                         0.04f, 0.03f, RAMP_GREY, 0.4f));
        p.push_back(limb({0.08f * std::cos(a + 1), 0.75f, 0.08f * std::sin(a + 1)},
                         {0.12f * std::cos(a + 1), 0.95f, 0.12f * std::sin(a + 1)}, 0.025f, 0.015f, RAMP_GREY, 0.6f));
    }
    const float la = frame * 2 * PI / 3 + 0.3f;
    p.push_back(ball({0.3f * std::sin(la), 0.45f, 0.3f * std::cos(la)}, 0.08f, frame == 1 ? RAMP_RED : RAMP_GOLD, 1.0f));
    return solid(p, 0.0f, SKULL_TEXELS);
}

// A burst: a ball of fire growing and turning to smoke as t goes from 0 to 1.
Canvas burst(float t, int seed)
{
    const int n = 40 + (int)(t * 40);
    Pic p(n, n);
    const float c = n / 2.0f, r = n * (0.25f + 0.22f * t);
    const Rgb fire = mix(rgb8(255, 240, 160), rgb8(230, 90, 20), std::min(1.0f, t * 1.6f));
    const Rgb smoke = rgb8(70, 62, 58);
    for (int k = 0; k < 9; k++) {
        const float a = hashunit(k, 0, seed) * 2 * PI, d = r * 0.45f * hashunit(k, 1, seed);
        const float rr = r * (0.45f + 0.35f * hashunit(k, 2, seed));
        p.disc(c + std::cos(a) * d, c + std::sin(a) * d, rr, mix(fire, smoke, clamp01((t - 0.4f) * 1.7f)),
               1.0f - 0.6f * clamp01((t - 0.6f) * 2.5f));
    }
    if (t < 0.5f) p.glow(c, c, r * 1.2f, rgb8(255, 255, 210), 1.0f - t * 1.6f);
    return topal(p, false, 0.4f);
}

// The skull splitting: cracks over it and light from within.
Canvas cracking(const Canvas &sk, int stage)
{
    Canvas cv = sk;
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            if (cv.get(x, y) == 255) continue;
            const float crack = std::fabs(std::sin(x * 0.9f + y * 0.35f * (stage + 1)));
            if (crack < 0.12f * (stage + 1)) cv.set(x, y, rampcolour(RAMP_GOLD, 1.0f));
        }
    return cv;
}

// ---- Food floors ---------------------------------------------------------------------------------

// A 64 x 64 floor that tiles: soil or grass with the crop of its kind.
Canvas garden(int kind)
{
    const int N = 64;
    RgbImage img(N, N);
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            const float n = fbm(x / 8.0f, y / 8.0f, 8, 8, 3, 31 + kind);
            Rgb base;
            switch (kind) {
            case 0: case 5: // clover meadow
                base = mix(rgb8(60, 120, 40), rgb8(110, 170, 60), n);
                break;
            case 3: // dandelions in grass
                base = mix(rgb8(70, 130, 45), rgb8(120, 175, 70), n);
                break;
            default: // tilled soil between rows
                base = mix(rgb8(90, 60, 35), rgb8(130, 90, 55), n);
                break;
            }
            img.at(x, y) = base;
        }
    auto put = [&](float cx, float cy, float r, Rgb col) {
        for (int y = (int)(cy - r - 1); y <= (int)(cy + r + 1); y++)
            for (int x = (int)(cx - r - 1); x <= (int)(cx + r + 1); x++)
                if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) < r) img.at(x, y) = col;
    };
    for (int k = 0; k < 16; k++) {
        const Cell cell = worley((k % 4) + 0.5f, (k / 4) + 0.5f, 4, 4, 57 + kind, 0.6f);
        const float cx = cell.fx * 16.0f, cy = cell.fy * 16.0f;
        switch (kind) {
        case 0: case 5: // clover leaves with white flower heads
            for (int l = 0; l < 3; l++)
                put(cx + 2.2f * std::cos(l * 2.1f), cy + 2.2f * std::sin(l * 2.1f), 2.0f, rgb8(40, 140, 50));
            if (k % 3 == 0) put(cx, cy, 1.6f, rgb8(240, 235, 230));
            break;
        case 1: // lettuce heads
            put(cx, cy, 5.5f, rgb8(120, 200, 80));
            put(cx, cy, 3.0f, rgb8(190, 235, 130));
            break;
        case 2: case 6: // carrots: feathery tops over orange shoulders
            put(cx, cy + 1.5f, 2.0f, rgb8(235, 120, 30));
            for (int l = 0; l < 4; l++) put(cx - 2 + l * 1.3f, cy - 2.0f - (l & 1), 1.1f, rgb8(60, 160, 50));
            break;
        case 3: // dandelions
            put(cx, cy, 2.2f, rgb8(250, 210, 40));
            put(cx, cy, 0.9f, rgb8(230, 160, 20));
            break;
        case 4: // cabbages
            put(cx, cy, 6.0f, rgb8(100, 160, 110));
            put(cx, cy, 3.6f, rgb8(170, 210, 160));
            break;
        case 7: // radishes
            put(cx, cy, 2.4f, rgb8(210, 40, 70));
            put(cx, cy - 3.0f, 1.5f, rgb8(70, 160, 60));
            break;
        default: // young sprouts in rows
            put(cx, cy, 1.8f, rgb8(110, 200, 70));
            put(cx + 1.5f, cy - 1.0f, 1.2f, rgb8(140, 220, 90));
            break;
        }
    }
    return quantise(img, ALLRAMPS, 0.02f);
}

}  // namespace

void addcritters(std::vector<std::pair<int, ArtTile>> &t)
{
    std::map<int, Canvas> tiles;
    auto put = [&](int n, const Canvas &cv) { tiles[n] = cv; };

    // The bunny, five views of five frames: sitting, gathering, stretched in the leap, landing, grazing.
    Hop sit, gather, leap, land, graze;
    gather.crouch = 1.0f;
    leap.stretch = 1.0f;
    land.stretch = 0.4f, land.crouch = 0.5f;
    graze.graze = 1.0f;
    const Hop frames[5] = {sit, gather, leap, land, graze};
    for (int r = 0; r < 5; r++)
        for (int f = 0; f < 5; f++) put(4550 + 5 * r + f, bunnyview(frames[f], r));
    // Biting, from the front (4575) and from the side (4580): rearing, lunging, the bite, recovering.
    Hop rear, lunge, bite, back;
    rear.rear = 1.0f;
    lunge.stretch = 0.8f, lunge.bite = 0.6f;
    bite.bite = 1.0f, bite.graze = 0.3f, bite.stretch = 0.5f;
    back.bite = 0.4f, back.crouch = 0.4f;
    const Hop bites[4] = {rear, lunge, bite, back};
    for (int f = 0; f < 4; f++) {
        put(4575 + f, bunnyview(bites[f], 0));
        put(4580 + f, bunnyview(bites[f], 2));
    }
    // Dead: on its side with blood.
    put(4584, bleeding(rotated(bunnyview(sit, 2), PI / 2), 3));

    // The coolg: four floating frames a view, the robe's tail swaying.
    for (int r = 0; r < 5; r++)
        for (int f = 0; f < 4; f++) {
            Haunt g;
            g.sway = std::sin(f * PI / 2);
            put(4277 + 4 * r + f, coolgview(g, r));
        }
    // Spitting fire (three views): arms drawn up, the ball of fire gathering, thrown.
    for (int v = 0; v < 3; v++)
        for (int f = 0; f < 3; f++) {
            Haunt g;
            g.reach = 0.5f + 0.25f * f;
            g.charge = f == 2 ? 1.0f : 0.5f * f;
            put(4297 + 3 * v + f, coolgview(g, v));
        }
    {
        Haunt hurt;
        hurt.recoil = 1.0f;
        hurt.reach = -0.4f;
        put(4306, coolgview(hurt, 0));
    }
    // Dying: it sags and spreads into a pool of robe on the floor.
    for (int k = 0; k < 6; k++) {
        Haunt g;
        g.recoil = 1.0f;
        const Canvas c = coolgview(g, 0);
        put(4307 + k, scaled(c, 1.0f + 0.25f * k, std::max(0.12f, 1.0f - 0.17f * k)));
    }
    // The picture the editor shows for a coolg placed in a map (1441, a second number the game spawns it from): the
    // ghost drifting, pale.
    {
        Haunt g;
        g.sway = 0.5f;
        g.pale = true;
        put(1441, coolgview(g, 0));
    }
    // Birth: a mist rises from a dead coolie and takes the ghost's shape. Its first frame, 4268, is the dead coolie's
    // own heap, drawn with the coolie.
    const Canvas body = deadcoolie();
    for (int k = 1; k < 9; k++) {
        Haunt g;
        g.sway = std::sin(k * 0.7f);
        const Canvas ghost = scaled(coolgview(g, 0), 0.5f + 0.06f * k, 0.12f + 0.11f * k);
        put(4268 + k, over(body, k < 8 ? misty(ghost) : ghost));
    }

    // The hornet: five views, wings up and down; falling with folded wings; dead on its back.
    for (int r = 0; r < 5; r++)
        for (int f = 0; f < 2; f++) put(800 + 2 * r + f, solid(hornet(f ? -0.6f : 0.8f, false), yawof(r), HORNET_TEXELS));
    put(810, rotated(solid(hornet(0.0f, true), yawof(2), HORNET_TEXELS), 2.3f));
    put(811, rotated(solid(hornet(0.0f, true), yawof(2), HORNET_TEXELS), PI));

    // The skull in five views, then its burst: cracking, fire, smoke.
    const std::vector<Part> sk = skull();
    for (int r = 0; r < 5; r++) put(820 + r, solid(sk, yawof(r), SKULL_TEXELS));
    const Canvas front = solid(sk, 0.0f, SKULL_TEXELS);
    put(825, cracking(front, 0));
    put(826, cracking(front, 1));
    for (int k = 0; k < 12; k++) put(827 + k, burst(k / 11.0f, 5 + k));
    // The betty's scanning light.
    for (int f = 0; f < 3; f++) put(817 + f, betty(f));

    // Floors the bunnies graze on.
    static const int food[] = {153, 154, 193, 219, 2636, 2689, 3561, 3562, 3563, 3564};
    static const int look[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1};
    for (int k = 0; k < 10; k++) put(food[k], garden(look[k]));

    for (const auto &[n, cv] : tiles) t.push_back({n, cv.tile()});
}

}  // namespace fixtures
