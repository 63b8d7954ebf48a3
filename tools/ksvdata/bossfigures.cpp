// The bosses' pictures (the serpent 960-1015 and 1300-1314, the sumo 1210-1283, Murgon 5410-5524) in the game's five
// rotations, the boss meter (frame 5407, bars 5376-5405), the civilians (4590-4605, 5023-5035), the trash can
// (2540-2546), the four pachinko machines (4768-4862) and their lights (618-623).
//
// The bosses and the civilians are modelled as clusters of shaded ellipsoids in three dimensions and turned to the
// game's rotations, so that every view shows its own side. The serpent's scales, the sumo's belt and the meter's bars
// are in the blue ramp, which the palette remaps recolour: the lesser serpent and the mini sumo (palette 16) look
// different from their big kin, and the bars read as grey-blue, green and red under palettes 20, 22 and 25.
#include "bossfigures.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>
#include <map>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

// ---- Ellipsoid models ----------------------------------------------------------------------

// A shaded ellipsoid: x to the viewer's right, y toward the viewer, z up (as the figure faces the viewer).
struct Blob {
    float x, y, z, rx, ry, rz;
    int ramp;
    float tone; // lightness of the lit side, 0..1
};
using Model = std::vector<Blob>;

void ball(Model &m, float x, float y, float z, float r, int ramp, float tone) { m.push_back({x, y, z, r, r, r, ramp, tone}); }
// A limb from one point to another as a chain of balls whose radius goes from r0 to r1.
void limb(Model &m, float x0, float y0, float z0, float x1, float y1, float z1, float r0, float r1, int ramp, float tone)
{
    const float len = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    const int n = std::max(2, (int)(len / (0.5f * std::min(r0, r1))) + 1);
    for (int i = 0; i <= n; i++) {
        const float t = (float)i / n;
        ball(m, lerp(x0, x1, t), lerp(y0, y1, t), lerp(z0, z1, t), lerp(r0, r1, t), ramp, tone);
    }
}

// The model turned by `rotation` eighths of a turn (0 faces the viewer, 2 faces the viewer's right) and drawn at
// `scale` texels a unit, its ground (z 0) on the bottom row and its axis in the middle column; a dark outline
// keeps it legible against any view.
Canvas render(const Model &m, int rotation, float scale)
{
    const float a = rotation * PI / 4, c = std::cos(a), s = std::sin(a);
    struct P {
        float x, y, z, w, d, rz;
        int ramp;
        float tone;
    };
    std::vector<P> ps;
    float xmax = 0, zmax = 0, zmin = 0;
    for (const Blob &b : m) {
        P p;
        p.x = b.x * c + b.y * s;
        p.y = -b.x * s + b.y * c;
        p.z = b.z;
        p.w = std::sqrt(b.rx * c * b.rx * c + b.ry * s * b.ry * s);
        p.d = std::sqrt(b.rx * s * b.rx * s + b.ry * c * b.ry * c);
        p.rz = b.rz;
        p.ramp = b.ramp;
        p.tone = b.tone;
        xmax = std::max(xmax, std::fabs(p.x) + p.w);
        zmax = std::max(zmax, p.z + p.rz);
        zmin = std::min(zmin, p.z - p.rz);
        ps.push_back(p);
    }
    const int W = 2 * (int)std::ceil(xmax * scale) + 4, H = (int)std::ceil((zmax - zmin) * scale) + 3;
    Canvas cv(W, H, 255);
    std::vector<float> depth((size_t)W * H, -1e9f);
    const float lx = -0.45f, ly = 0.65f, lz = 0.62f;
    for (int px = 0; px < W; px++)
        for (int py = 0; py < H; py++) {
            const float X = (px + 0.5f - W / 2.0f) / scale, Z = (H - 1 - (py + 0.5f)) / scale + zmin;
            for (const P &p : ps) {
                const float dx = (X - p.x) / p.w, dz = (Z - p.z) / p.rz, q = dx * dx + dz * dz;
                if (q >= 1.0f) continue;
                const float d = std::sqrt(1.0f - q), dep = p.y + p.d * d;
                float &dd = depth[(size_t)px * H + py];
                if (dep <= dd) continue;
                dd = dep;
                const float lit = std::max(0.0f, dx * lx + d * ly + dz * lz);
                cv.set(px, py, rampcolour(p.ramp, p.tone * (0.35f + 0.65f * lit)));
            }
        }
    Canvas out = cv;
    for (int px = 0; px < W; px++)
        for (int py = 0; py < H; py++) {
            if (cv.get(px, py) != 255) continue;
            bool edge = false;
            static const int off[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &o : off) {
                const int nx = px + o[0], ny = py + o[1];
                if (nx >= 0 && ny >= 0 && nx < W && ny < H && cv.get(nx, ny) != 255) edge = true;
            }
            if (edge) out.set(px, py, rampcolour(RAMP_GREY, 0.02f));
        }
    return trim(out);
}

// A dark pool spread under a figure lying on the ground.
void pool(Model &m, int ramp, float w)
{
    m.push_back({0, 0, 0.02f, w, w * 0.7f, 0.04f, ramp, 0.35f});
}

// ---- The serpent ---------------------------------------------------------------------------

struct SerpPose {
    float phase = 0;      // the tail's ripple
    float arm = 0;        // sword arm: -1 drawn back, 0 raised, 1 struck forward
    float cast = -1;      // both hands raised for a spell 0..1, -1 none
    float lean = 0;       // the upper body bent back (negative) or forward
};

Model serpent(const SerpPose &p)
{
    Model m;
    // The coiled tail on the ground, rippling.
    for (int i = 0; i < 26; i++) {
        const float t = i / 25.0f, ang = 2.6f * PI * t + p.phase, r = lerp(0.95f, 0.15f, t);
        ball(m, r * std::sin(ang), r * std::cos(ang) - 0.1f, 0.2f + 0.12f * t, lerp(0.16f, 0.3f, t), RAMP_BLUE,
             (i & 1) ? 0.75f : 0.9f);
    }
    // The body rising from the coil, its belly plates toward the front.
    for (int i = 0; i <= 14; i++) {
        const float t = i / 14.0f, y = 0.1f + (p.lean + 0.25f) * t * t, z = 0.4f + 1.75f * t;
        ball(m, 0, y, z, lerp(0.32f, 0.24f, t), RAMP_BLUE, (i & 1) ? 0.7f : 0.85f);
        ball(m, 0, y + 0.12f, z, lerp(0.2f, 0.15f, t), RAMP_SAND, 0.9f);
    }
    const float hy = 0.35f + p.lean, hz = 2.45f;
    // The hood behind the head, the head, red eyes and a forked tongue.
    m.push_back({0, hy - 0.18f, hz + 0.05f, 0.5f, 0.07f, 0.42f, RAMP_TEAL, 0.75f});
    m.push_back({0, hy - 0.13f, hz + 0.05f, 0.32f, 0.05f, 0.3f, RAMP_GOLD, 0.8f});
    m.push_back({0, hy + 0.05f, hz, 0.2f, 0.26f, 0.18f, RAMP_GREEN, 0.85f});
    ball(m, -0.09f, hy + 0.24f, hz + 0.06f, 0.05f, RAMP_RED, 1.0f);
    ball(m, 0.09f, hy + 0.24f, hz + 0.06f, 0.05f, RAMP_RED, 1.0f);
    limb(m, 0, hy + 0.3f, hz - 0.08f, 0, hy + 0.45f, hz - 0.1f, 0.02f, 0.02f, RAMP_RED, 0.8f);
    // Arms from the shoulders.
    const float sy = 0.25f + p.lean * 0.8f, sz = 2.0f;
    if (p.cast >= 0) {
        const float up = lerp(2.1f, 2.9f, p.cast);
        limb(m, -0.3f, sy, sz, -0.45f, sy + 0.3f, up, 0.09f, 0.07f, RAMP_GREEN, 0.8f);
        limb(m, 0.3f, sy, sz, 0.45f, sy + 0.3f, up, 0.09f, 0.07f, RAMP_GREEN, 0.8f);
        // The spell's fire between the hands.
        ball(m, 0, sy + 0.45f, up + 0.05f, 0.12f + 0.2f * p.cast, RAMP_GOLD, 1.0f);
        ball(m, 0, sy + 0.55f, up + 0.05f, 0.06f + 0.1f * p.cast, RAMP_GREY, 1.0f);
    } else {
        limb(m, -0.3f, sy, sz, -0.42f, sy + 0.25f, 1.55f, 0.09f, 0.07f, RAMP_GREEN, 0.8f);
        // The sword arm: back, up, or struck forward and down.
        const float hx = 0.45f, hyy = sy + lerp(-0.5f, 0.75f, (p.arm + 1) / 2), hzz = lerp(2.55f, 1.7f, (p.arm + 1) / 2);
        limb(m, 0.3f, sy, sz, hx, hyy, hzz, 0.09f, 0.07f, RAMP_GREEN, 0.8f);
        const float bx = hx + 0.05f, by = hyy + lerp(-0.3f, 0.9f, (p.arm + 1) / 2), bz = hzz + lerp(0.9f, -0.2f, (p.arm + 1) / 2);
        limb(m, hx, hyy, hzz, bx, by, bz, 0.045f, 0.03f, RAMP_SLATE, 1.0f);
    }
    return m;
}

// The serpent dying: 0 upright .. 1 sprawled on the ground.
Model serpentdying(float t)
{
    Model m;
    for (int i = 0; i < 26; i++) {
        const float u = i / 25.0f, ang = 2.6f * PI * u * (1 - 0.6f * t), r = lerp(0.95f, 0.15f, u) + t * u;
        ball(m, r * std::sin(ang), r * std::cos(ang), 0.2f + 0.12f * u * (1 - t), lerp(0.16f, 0.3f, u), RAMP_BLUE, 0.8f);
    }
    const float topz = lerp(2.2f, 0.35f, t), reach = lerp(0.0f, 1.6f, t);
    for (int i = 0; i <= 14; i++) {
        const float u = i / 14.0f;
        ball(m, reach * u * 0.4f, -reach * u, lerp(0.4f, topz, u), lerp(0.32f, 0.24f, u), RAMP_BLUE, (i & 1) ? 0.65f : 0.8f);
    }
    m.push_back({reach * 0.4f, -reach - 0.1f, topz + 0.1f, 0.2f, 0.26f, 0.18f, RAMP_GREEN, 0.8f});
    m.push_back({reach * 0.4f, -reach - 0.25f, topz + 0.1f, 0.45f * (1 - 0.5f * t), 0.07f, 0.4f * (1 - 0.5f * t), RAMP_TEAL, 0.7f});
    if (t > 0.7f) pool(m, RAMP_RED, 0.6f + t);
    return m;
}

// ---- The sumo ------------------------------------------------------------------------------

struct SumoPose {
    float step = 0;     // walking: the legs' swing, -1..1
    float lift = 0;     // the stomping leg raised 0..1
    float hands = -1;   // clap: 1 spread wide .. 0 together; -1 at the sides
    float bend = 0;     // bent forward (the fart) or back (negative: pain)
    float gas = 0;      // the cloud behind
    float sink = 0;     // dying: sunk to the knees and over
};

Model sumo(const SumoPose &p)
{
    Model m;
    const float down = p.sink * 0.7f, by = p.bend * 0.35f;
    // Legs: thick, wide apart; the right one raised for the stomp.
    const float swing = p.step * 0.25f;
    limb(m, -0.42f, 0, 1.0f - down, -0.62f, 0.12f + swing, 0.5f - down * 0.5f, 0.3f, 0.25f, RAMP_SKIN, 0.85f);
    limb(m, -0.62f, 0.12f + swing, 0.5f - down * 0.5f, -0.62f, 0.18f + swing, 0.1f, 0.25f, 0.2f, RAMP_SKIN, 0.8f);
    const float kz = lerp(0.5f, 1.35f, p.lift), fz = lerp(0.1f, 0.95f, p.lift);
    limb(m, 0.42f, 0, 1.0f - down, 0.7f, 0.15f - swing, kz - down * 0.5f, 0.3f, 0.25f, RAMP_SKIN, 0.85f);
    limb(m, 0.7f, 0.15f - swing, kz - down * 0.5f, 0.8f, 0.2f - swing, fz, 0.25f, 0.2f, RAMP_SKIN, 0.8f);
    // The belly and chest; the belt in the blue ramp with its front flap.
    m.push_back({0, 0.15f + by * 0.5f, 1.5f - down, 0.85f, 0.75f, 0.8f, RAMP_SKIN, 0.9f});
    m.push_back({0, 0.05f + by, 2.1f - down, 0.75f, 0.55f, 0.5f, RAMP_SKIN, 0.9f});
    m.push_back({0, 0.08f, 1.0f - down, 0.84f, 0.7f, 0.2f, RAMP_BLUE, 0.6f});
    m.push_back({0, 0.62f, 0.82f - down, 0.22f, 0.08f, 0.28f, RAMP_BLUE, 0.5f});
    // The head with its black top-knot, eyes and a stern mouth.
    const float hy = 0.2f + by * 1.4f, hz = 2.65f - down;
    ball(m, 0, hy, hz, 0.28f, RAMP_SKIN, 0.9f);
    m.push_back({0, hy - 0.06f, hz + 0.1f, 0.28f, 0.26f, 0.2f, RAMP_GREY, 0.12f});
    ball(m, 0, hy - 0.15f, hz + 0.32f, 0.12f, RAMP_GREY, 0.15f);
    ball(m, -0.1f, hy + 0.25f, hz + 0.02f, 0.04f, RAMP_GREY, 0.05f);
    ball(m, 0.1f, hy + 0.25f, hz + 0.02f, 0.04f, RAMP_GREY, 0.05f);
    m.push_back({0, hy + 0.26f, hz - 0.12f, 0.1f, 0.03f, 0.025f, RAMP_RED, 0.5f});
    // Arms.
    const float sz = 2.25f - down;
    if (p.hands >= 0) {
        const float hx = lerp(0.12f, 1.3f, p.hands), hyy = lerp(0.8f, 0.35f, p.hands);
        limb(m, -0.75f, 0.05f, sz, -hx, hyy, 2.1f - down, 0.24f, 0.18f, RAMP_SKIN, 0.85f);
        limb(m, 0.75f, 0.05f, sz, hx, hyy, 2.1f - down, 0.24f, 0.18f, RAMP_SKIN, 0.85f);
        if (p.hands < 0.05f) ball(m, 0, 0.95f, 2.1f - down, 0.25f, RAMP_GOLD, 1.0f); // the clap's flash
    } else if (p.bend < 0) {
        limb(m, -0.75f, 0.05f, sz, -0.9f, 0.2f, 3.0f - down, 0.24f, 0.18f, RAMP_SKIN, 0.85f);
        limb(m, 0.75f, 0.05f, sz, 0.9f, 0.2f, 3.0f - down, 0.24f, 0.18f, RAMP_SKIN, 0.85f);
    } else {
        limb(m, -0.75f, 0.05f, sz, -1.0f, 0.25f + by, 1.4f - down, 0.24f, 0.18f, RAMP_SKIN, 0.85f);
        limb(m, 0.75f, 0.05f, sz, 1.0f, 0.25f + by, 1.4f - down, 0.24f, 0.18f, RAMP_SKIN, 0.85f);
    }
    // The cloud of gas behind him.
    for (int k = 0; k < 6 && p.gas > 0; k++) {
        const float ang = k * 1.1f;
        ball(m, 0.5f * std::sin(ang) * p.gas, -0.9f - 0.4f * p.gas, 0.9f + 0.35f * std::cos(ang) * p.gas, 0.25f + 0.3f * p.gas,
             RAMP_OLIVE, 0.9f - 0.05f * k);
    }
    return m;
}

// The sumo lying on his back after the fall; melt flattens him into a pool.
Model sumolying(float melt)
{
    Model m;
    const float f = 1 - 0.6f * melt;
    m.push_back({0, 0, 0.6f * f, 0.85f, 1.3f, 0.6f * f, RAMP_SKIN, 0.85f});
    m.push_back({0, -0.1f, 0.35f * f, 0.86f, 0.3f, 0.25f * f, RAMP_BLUE, 0.55f});
    ball(m, 0, 1.35f, 0.3f * f, 0.28f, RAMP_SKIN, 0.85f);
    ball(m, 0, 1.6f, 0.28f * f, 0.14f, RAMP_GREY, 0.15f);
    limb(m, -0.7f, 0.6f, 0.3f * f, -1.3f, 0.9f, 0.15f, 0.22f, 0.18f, RAMP_SKIN, 0.8f);
    limb(m, 0.7f, 0.6f, 0.3f * f, 1.3f, 0.9f, 0.15f, 0.22f, 0.18f, RAMP_SKIN, 0.8f);
    limb(m, -0.4f, -0.9f, 0.3f * f, -0.6f, -1.6f, 0.2f, 0.28f, 0.2f, RAMP_SKIN, 0.8f);
    limb(m, 0.4f, -0.9f, 0.3f * f, 0.6f, -1.6f, 0.2f, 0.28f, 0.2f, RAMP_SKIN, 0.8f);
    if (melt > 0) pool(m, RAMP_OLIVE, 1.0f + melt);
    return m;
}

// ---- Murgon --------------------------------------------------------------------------------

struct MurgonPose {
    float step = 0;     // the legs' stride, -1..1
    float gun = 0;      // the gun arm raised 0..1
    int weapon = 0;     // 0 none, 1 rocket pod open, 2 rail charged, 3 uzi flash
    float recoil = 0;   // thrown back by pain
    float sink = 0;     // dying: 0 standing .. 1 melted
};

Model murgon(const MurgonPose &p)
{
    Model m;
    const float down = 0.0f, back = p.recoil * 0.4f;
    // Digitigrade legs with armoured thighs.
    for (int side = -1; side <= 1; side += 2) {
        const float sw = p.step * 0.35f * side;
        limb(m, 0.55f * side, -0.1f, 1.5f - down, 0.7f * side, 0.35f + sw, 0.9f - down * 0.5f, 0.38f, 0.26f, RAMP_OLIVE, 0.75f);
        limb(m, 0.7f * side, 0.35f + sw, 0.9f - down * 0.5f, 0.7f * side, 0.05f + sw, 0.15f, 0.22f, 0.18f, RAMP_OLIVE, 0.7f);
        m.push_back({0.72f * side, 0.25f + sw, 0.12f, 0.22f, 0.4f, 0.12f, RAMP_SLATE, 0.6f});
        m.push_back({0.6f * side, 0.05f, 1.35f - down, 0.3f, 0.35f, 0.35f, RAMP_SLATE, 0.7f});
    }
    // The tail sweeping behind.
    limb(m, 0, -0.5f, 1.4f - down, 0.2f, -2.2f, 0.3f, 0.4f, 0.1f, RAMP_OLIVE, 0.7f);
    // The body leaning forward, its belly scales and armour plates on the back.
    m.push_back({0, 0.1f - back, 2.1f - down, 0.85f, 0.75f, 0.9f, RAMP_OLIVE, 0.8f});
    m.push_back({0, 0.45f - back, 2.0f - down, 0.55f, 0.4f, 0.75f, RAMP_SAND, 0.75f});
    for (int k = 0; k < 5; k++)
        m.push_back({0, -0.55f - back, 1.7f + 0.3f * k - down, 0.3f - 0.03f * k, 0.2f, 0.16f, RAMP_SLATE, 0.85f});
    // The head: jaws with teeth and glowing eyes.
    const float hy = 0.75f - back * 1.5f, hz = 3.25f - down;
    m.push_back({0, hy, hz, 0.38f, 0.5f, 0.32f, RAMP_OLIVE, 0.85f});
    m.push_back({0, hy + 0.25f, hz - 0.28f, 0.3f, 0.35f, 0.12f, RAMP_OLIVE, 0.7f});
    for (int k = -2; k <= 2; k++) ball(m, 0.09f * k, hy + 0.5f, hz - 0.16f, 0.045f, RAMP_GREY, 1.0f);
    ball(m, -0.17f, hy + 0.4f, hz + 0.12f, 0.07f, RAMP_GOLD, 1.0f);
    ball(m, 0.17f, hy + 0.4f, hz + 0.12f, 0.07f, RAMP_GOLD, 1.0f);
    // The left claw, and the gun arm on the right.
    limb(m, -0.8f, 0.3f - back, 2.5f - down, -0.95f, 0.7f, 1.9f - down, 0.18f, 0.14f, RAMP_OLIVE, 0.8f);
    const float gz = lerp(1.9f, 2.6f, p.gun) - down, gy = lerp(0.6f, 1.1f, p.gun);
    limb(m, 0.8f, 0.3f - back, 2.5f - down, 0.95f, gy, gz, 0.2f, 0.16f, RAMP_OLIVE, 0.8f);
    limb(m, 0.95f, gy - 0.2f, gz, 0.95f, gy + 0.55f, gz, 0.13f, 0.1f, RAMP_SLATE, 0.9f);
    if (p.weapon == 2) ball(m, 0.95f, gy + 0.62f, gz, 0.14f, RAMP_TEAL, 1.0f);
    if (p.weapon == 3) ball(m, 0.95f, gy + 0.7f, gz, 0.2f, RAMP_GOLD, 1.0f);
    // The rocket pod on the left shoulder.
    m.push_back({-0.6f, -0.15f - back, 3.0f - down, 0.28f, 0.32f, 0.22f, RAMP_SLATE, 0.8f});
    if (p.weapon == 1) {
        for (int k = 0; k < 3; k++) ball(m, -0.6f + 0.12f * (k - 1), 0.18f - back, 3.05f - down, 0.07f, RAMP_RED, 0.9f);
    }
    if (p.sink > 0.3f) pool(m, RAMP_GREEN, 0.8f + 1.2f * p.sink);
    return m;
}

// ---- Civilians -----------------------------------------------------------------------------

struct GirlLook {
    int dress, hair;
    float hairtone;
    bool cap = false;   // a sailor's cap
    bool bent = false;  // an old woman, bent over a stick
    bool apron = false;
};
struct GirlPose {
    int hold = 0;      // 0 hands down, 1 a gun aimed, 2 the gun fired, 3 a brush, 4 a drill, 5 a throw, 6 a wrench
    float sway = 0;    // standing frames differ a little
};

Model girl(const GirlLook &l, const GirlPose &p)
{
    Model m;
    const float bend = l.bent ? 0.35f : 0.0f;
    // Legs and shoes under a long skirt.
    limb(m, -0.12f, 0, 0.1f, -0.12f, 0, 0.7f, 0.07f, 0.08f, RAMP_SKIN, 0.85f);
    limb(m, 0.12f, 0, 0.1f, 0.12f, 0, 0.7f, 0.07f, 0.08f, RAMP_SKIN, 0.85f);
    ball(m, -0.12f, 0.05f, 0.05f, 0.08f, RAMP_GREY, 0.2f);
    ball(m, 0.12f, 0.05f, 0.05f, 0.08f, RAMP_GREY, 0.2f);
    for (int k = 0; k < 6; k++)
        m.push_back({0, 0.05f * bend * k, 0.55f + 0.12f * k, 0.34f - 0.03f * k, 0.26f - 0.015f * k, 0.12f, l.dress, 0.8f});
    if (l.apron) m.push_back({0, 0.2f, 0.9f, 0.22f, 0.05f, 0.3f, RAMP_GREY, 0.95f});
    // Torso, neck, head and hair.
    const float ty = bend * 0.6f;
    m.push_back({0, ty, 1.3f - bend * 0.3f, 0.22f, 0.16f, 0.25f, l.dress, 0.85f});
    const float hy = ty + bend * 0.5f + p.sway * 0.03f, hz = 1.68f - bend * 0.45f;
    ball(m, p.sway * 0.03f, hy, hz, 0.14f, RAMP_SKIN, 0.9f);
    m.push_back({p.sway * 0.03f, hy - 0.04f, hz + 0.05f, 0.16f, 0.15f, 0.14f, l.hair, l.hairtone});
    if (!l.cap) ball(m, p.sway * 0.03f, hy - 0.14f, hz + 0.12f, 0.08f, l.hair, l.hairtone);
    ball(m, -0.05f + p.sway * 0.03f, hy + 0.13f, hz + 0.01f, 0.02f, RAMP_GREY, 0.05f);
    ball(m, 0.05f + p.sway * 0.03f, hy + 0.13f, hz + 0.01f, 0.02f, RAMP_GREY, 0.05f);
    if (l.cap) {
        m.push_back({0, hy, hz + 0.14f, 0.17f, 0.17f, 0.05f, RAMP_GREY, 1.0f});
        m.push_back({0, hy + 0.1f, hz + 0.1f, 0.12f, 0.08f, 0.02f, RAMP_BLUE, 0.3f});
    }
    // Arms and what the hands hold.
    const float sz = 1.45f - bend * 0.35f;
    switch (p.hold) {
    case 1: case 2: {
        limb(m, -0.22f, ty, sz, -0.05f, ty + 0.45f, sz - 0.05f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0.22f, ty, sz, 0.05f, ty + 0.45f, sz - 0.05f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0, ty + 0.45f, sz - 0.02f, 0, ty + 0.75f, sz, 0.05f, 0.04f, RAMP_SLATE, 0.6f);
        if (p.hold == 2) ball(m, 0, ty + 0.85f, sz, 0.1f, RAMP_GOLD, 1.0f);
        break;
    }
    case 3:
        limb(m, -0.22f, ty, sz, -0.3f, ty + 0.1f, 0.9f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0.22f, ty, sz, 0.28f + 0.1f * p.sway, ty + 0.35f, 1.0f, 0.05f, 0.045f, l.dress, 0.8f);
        m.push_back({0.3f + 0.1f * p.sway, ty + 0.45f, 0.95f, 0.12f, 0.05f, 0.05f, RAMP_BROWN, 0.8f});
        m.push_back({-0.45f, 0.2f, 0.15f, 0.16f, 0.16f, 0.15f, RAMP_SLATE, 0.8f}); // the bucket
        break;
    case 4:
        limb(m, -0.22f, ty, sz, -0.05f, ty + 0.4f, 1.15f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0.22f, ty, sz, 0.05f, ty + 0.4f, 1.15f, 0.05f, 0.045f, l.dress, 0.8f);
        m.push_back({0, ty + 0.5f, 1.15f, 0.08f, 0.12f, 0.08f, RAMP_GOLD, 0.7f});
        limb(m, 0, ty + 0.6f, 1.15f, 0, ty + 0.85f + 0.05f * p.sway, 1.15f, 0.025f, 0.015f, RAMP_GREY, 0.9f);
        break;
    case 5:
        limb(m, -0.22f, ty, sz, -0.35f, ty + 0.1f, 1.0f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0.22f, ty, sz, 0.35f, ty + 0.2f, 2.0f, 0.05f, 0.045f, l.dress, 0.8f);
        ball(m, 0.35f, ty + 0.25f, 2.1f, 0.09f, RAMP_RED, 0.9f); // the thing she throws
        break;
    case 6:
        limb(m, -0.22f, ty, sz, -0.3f, ty + 0.1f, 0.95f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0.22f, ty, sz, 0.32f, ty + 0.15f, 0.95f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0.32f, ty + 0.15f, 0.95f, 0.32f, ty + 0.2f, 0.65f + 0.05f * p.sway, 0.03f, 0.04f, RAMP_SLATE, 0.9f);
        break;
    default:
        limb(m, -0.22f, ty, sz, -0.3f, ty + 0.05f + 0.05f * p.sway, 0.95f, 0.05f, 0.045f, l.dress, 0.8f);
        limb(m, 0.22f, ty, sz, 0.3f, ty + 0.05f - 0.05f * p.sway, 0.95f, 0.05f, 0.045f, l.dress, 0.8f);
        if (l.bent) limb(m, 0.3f, ty + 0.1f, 0.95f, 0.35f, ty + 0.25f, 0.0f, 0.025f, 0.025f, RAMP_BROWN, 0.6f);
        break;
    }
    return m;
}

// ---- Objects drawn flat --------------------------------------------------------------------

// The trash can: a ribbed metal bin; its lid rises and tips by k (0 shut .. 1 flung up).
Canvas trashcan(float k)
{
    Pic p(36, 44);
    const Rgb metal = palrgb(rampcolour(RAMP_SLATE, 0.65f));
    p.shape([](float x, float y) { return std::min(std::min(x - 5, 31 - x), std::min(y - 16, 43 - y)); },
            [=](float x, float) { return metal * (0.7f + 0.5f * std::sin((x - 5) / 26 * PI)); });
    for (int r = 0; r < 3; r++) capsule(p, 5, 22.0f + 7 * r, 31, 22.0f + 7 * r, 0.8f, metal * 0.6f);
    for (int r = 0; r < 5; r++) capsule(p, 8.0f + 5 * r, 18, 8.0f + 5 * r, 42, 0.5f, metal * 0.75f);
    // Rubbish peeping out while the lid is up.
    if (k > 0.2f) {
        p.disc(13, 16, 3, palrgb(rampcolour(RAMP_OLIVE, 0.6f)));
        p.disc(22, 15, 2.5f, palrgb(rampcolour(RAMP_SAND, 0.8f)));
    }
    const float lift = 12 * k, tilt = 0.5f * k, cx = 18, cy = 15 - lift;
    const float c = std::cos(tilt), s = std::sin(tilt);
    p.shape([=](float x, float y) {
        const float u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
        return std::min(15.0f - std::fabs(u), 2.2f - std::fabs(v));
    }, [=](float, float) { return metal * 1.15f; });
    const float hx = cx + 3 * s, hy = cy - 3 * c;
    p.disc(hx, hy, 2.0f, metal * 0.5f);
    return topal(p, true);
}

// A pachinko machine: a tall lacquered cabinet of the machine's colour, a glass face with rows of pins, its
// balls falling (frame 0 at rest, 1..22 playing, each with its own ball places) and a tray below.
Canvas pachinko(int machine, int frame)
{
    static const int trims[4] = {RAMP_RED, RAMP_GOLD, RAMP_GREEN, RAMP_VIOLET};
    Pic p(48, 84);
    const Rgb trim = palrgb(rampcolour(trims[machine], 0.6f));
    p.box(2, 2, 46, 82, trim);
    p.box(6, 10, 42, 58, palrgb(rampcolour(RAMP_TEAL, 0.75f)));
    p.box(6, 62, 42, 78, trim * 0.6f);
    // The machine's number in pips on the crown.
    for (int k = 0; k <= machine; k++) p.disc(24.0f - 3.0f * machine + 6.0f * k, 6, 1.6f, palrgb(rampcolour(RAMP_GOLD, 1.0f)));
    for (int r = 0; r < 7; r++)
        for (int c = 0; c < 6; c++) p.disc(9.0f + 5.5f * c + (r & 1) * 2.7f, 14.0f + 6.2f * r, 0.6f, palrgb(rampcolour(RAMP_GOLD, 0.9f)));
    // The centre pocket and its lamp, lit while playing.
    p.disc(24, 40, 4, frame ? palrgb(rampcolour(RAMP_RED, 0.9f)) : palrgb(rampcolour(RAMP_RED, 0.35f)));
    // Balls: at rest in the tray, or falling down the face.
    const Rgb silver = palrgb(rampcolour(RAMP_GREY, 0.95f));
    if (frame == 0) {
        for (int k = 0; k < 5; k++) p.disc(12.0f + 6 * k, 70, 2, silver);
    } else {
        for (int k = 0; k < 4; k++) {
            const float t = std::fmod(frame / 22.0f + k * 0.27f, 1.0f);
            const float x = 24 + 14 * std::sin(frame * 0.9f + k * 2.1f), y = 12 + 44 * t;
            p.disc(x, y, 1.8f, silver);
        }
        for (int k = 0; k < 1 + frame / 6; k++) p.disc(12.0f + 6 * k, 70, 2, silver);
    }
    p.disc(40, 70, 3.0f, palrgb(rampcolour(RAMP_SLATE, 0.5f))); // the handle
    return topal(p, true);
}

// A pachinko light: a round lamp in a brass cup; brightness 0 dark .. 1 blazing.
Canvas pachinkolight(float bright)
{
    Pic p(20, 20);
    if (bright > 0.1f) p.glow(10, 9, 10, palrgb(rampcolour(RAMP_GOLD, 1.0f)), 0.9f * bright);
    p.disc(10, 9, 5, palrgb(rampcolour(bright > 0.1f ? RAMP_GOLD : RAMP_RED, 0.3f + 0.7f * bright)));
    p.disc(8.5f, 7.5f, 1.5f, palrgb(rampcolour(RAMP_GREY, 0.7f + 0.3f * bright)));
    p.box(5, 14, 15, 19, palrgb(rampcolour(RAMP_BROWN, 0.5f)));
    return topal(p, true, 0.3f);
}

// ---- The boss meter ------------------------------------------------------------------------

constexpr int BAR_W = 90, BAR_H = 8, FRAME_W = 34;

// The frame left of the bars: a dark plate with a white skull.
Canvas meterframe()
{
    Canvas cv(FRAME_W, BAR_H + 2, rampcolour(RAMP_GREY, 0.1f));
    for (int x = 0; x < FRAME_W; x++) cv.set(x, 0, rampcolour(RAMP_GREY, 0.6f)), cv.set(x, BAR_H + 1, rampcolour(RAMP_GREY, 0.6f));
    for (int y = 0; y < BAR_H + 2; y++) cv.set(0, y, rampcolour(RAMP_GREY, 0.6f)), cv.set(FRAME_W - 1, y, rampcolour(RAMP_GREY, 0.6f));
    const uint8_t bone = rampcolour(RAMP_GREY, 0.95f);
    // The skull: a round cranium, two eye holes, teeth.
    for (int x = 12; x <= 21; x++)
        for (int y = 2; y <= 7; y++) {
            const float dx = (x - 16.5f) / 5.0f, dy = (y - 4.5f) / 3.2f;
            if (dx * dx + dy * dy < 1.0f) cv.set(x, y, bone);
        }
    cv.set(14, 4, 0), cv.set(15, 4, 0), cv.set(18, 4, 0), cv.set(19, 4, 0);
    for (int x = 14; x <= 19; x += 2) cv.set(x, 8, bone);
    return cv;
}

// n bars of 30 lit from the left, the rest of the well dark; the lit ones in the blue ramp that the meter's
// palettes recolour.
Canvas meterbars(int n)
{
    Canvas cv(BAR_W, BAR_H, rampcolour(RAMP_GREY, 0.04f));
    for (int k = 0; k < 30; k++) {
        const int x0 = k * 3;
        for (int x = x0; x < x0 + 2; x++)
            for (int y = 1; y < BAR_H - 1; y++) {
                if (k < n) cv.set(x, y, rampcolour(RAMP_BLUE, y < 3 ? 0.95f : y < 5 ? 0.75f : 0.5f));
                else cv.set(x, y, rampcolour(RAMP_GREY, 0.1f));
            }
    }
    return cv;
}

}  // namespace

void addbossfigures(std::vector<std::pair<int, ArtTile>> &t)
{
    std::map<int, Canvas> tiles;
    auto put = [&](int n, const Canvas &cv) { tiles[n] = cv; };

    // The serpent, 24 texels a unit: twice a man's height at its repeat.
    constexpr float SERP = 24.0f;
    for (int r = 0; r < 5; r++) {
        for (int f = 0; f < 3; f++) {
            SerpPose p;
            p.phase = f * 0.45f;
            p.arm = -0.2f + 0.2f * f;
            put(1300 + 3 * r + f, render(serpent(p), r, SERP));
        }
        // The slash: b-2 drawn furthest back, b ready, b+2 struck through.
        static const float arm[5] = {-1.0f, -0.6f, 0.0f, 0.6f, 1.0f};
        for (int k = 0; k < 5; k++) {
            SerpPose p;
            p.arm = arm[k];
            p.lean = 0.15f * arm[k];
            put(972 + 5 * r + k, render(serpent(p), r, SERP));
        }
        // The spell: c-2 the hands high with the fire, c-1 rising, c gathering low; c-3 the hands at rest.
        for (int k = 0; k < 4; k++) {
            SerpPose p;
            p.cast = k == 0 ? -1.0f : (3 - k) / 2.0f;
            p.lean = -0.1f;
            put(996 + 4 * r + k, render(serpent(p), r, SERP));
        }
    }
    put(996, render(serpent(SerpPose{0, 1.0f, -1, 0.15f}), 4, SERP)); // the last slash view keeps its own picture
    for (int k = 0; k < 10; k++) put(960 + k, render(serpentdying(k / 9.0f), 1, SERP));

    // The sumo, 30 texels a unit.
    constexpr float SUMO = 30.0f;
    for (int r = 0; r < 5; r++) {
        static const float step[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        for (int f = 0; f < 4; f++) {
            SumoPose p;
            p.step = step[f];
            put(1210 + 4 * r + f, render(sumo(p), r, SUMO));
        }
        static const float lift[3] = {0.5f, 1.0f, 0.0f};
        for (int k = 0; k < 3; k++) {
            SumoPose p;
            p.lift = lift[k];
            p.sink = k == 2 ? 0.15f : 0.0f;
            put(1230 + 3 * r + k, render(sumo(p), r, SUMO));
        }
        static const float hands[4] = {1.0f, 0.5f, 0.0f, 0.2f};
        for (int k = 0; k < 4; k++) {
            SumoPose p;
            p.hands = hands[k];
            put(1245 + 4 * r + k, render(sumo(p), r, SUMO));
        }
    }
    put(1265, render(sumo(SumoPose{0, 0, -1, -0.4f, 0, 0}), 0, SUMO));
    for (int k = 0; k < 4; k++) put(1266 + k, render(sumo(SumoPose{0, 0, -1, -0.3f - 0.1f * k, 0, 0.1f * k}), 0, SUMO));
    put(1270, render(sumo(SumoPose{0, 0, -1, -0.5f, 0, 0}), 0, SUMO));
    for (int k = 0; k < 4; k++) put(1271 + k, render(sumo(SumoPose{0, 0, -1, -0.2f * k, 0, 0.25f * (k + 1)}), 1, SUMO));
    put(1275, render(sumolying(0.0f), 1, SUMO));
    put(1276, render(sumolying(0.35f), 1, SUMO));
    put(1277, render(sumolying(0.8f), 1, SUMO));
    put(1278, render(sumolying(1.0f), 1, SUMO));
    put(1279, render(sumolying(1.0f), 2, SUMO));
    for (int k = 0; k < 4; k++) put(1280 + k, render(sumo(SumoPose{0, 0, -1, 0.5f, 0.3f + 0.25f * k, 0}), 3, SUMO));

    // Murgon, 26 texels a unit; his views step down from the front picture.
    constexpr float MURG = 26.0f;
    for (int r = 0; r < 5; r++) {
        static const float step[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        for (int f = 0; f < 4; f++) put(5426 - 4 * r + f, render(murgon(MurgonPose{step[f], 0, 0, 0, 0}), r, MURG));
        for (int k = 0; k < 4; k++)
            put(5446 - 4 * r + k, render(murgon(MurgonPose{0, 0.3f * k, k >= 2 ? 1 : 0, k == 3 ? 0.3f : 0.0f, 0}), r, MURG));
        for (int k = 0; k < 4; k++)
            put(5466 - 4 * r + k, render(murgon(MurgonPose{0, 0.4f + 0.2f * k, k >= 2 ? 2 : 0, 0, 0}), r, MURG));
        for (int k = 0; k < 4; k++)
            put(5506 - 4 * r + k, render(murgon(MurgonPose{0, 0.7f, (k & 1) ? 0 : 3, 0.05f * (k & 1), 0}), r, MURG));
        put(5524 - r, render(murgon(MurgonPose{0, 0.2f, 0, 1.0f, 0}), r, MURG));
    }
    // Melting: he slumps and spreads into a green pool.
    for (int k = 0; k < 9; k++)
        put(5510 + k, scaled(render(murgon(MurgonPose{0, 0, 0, 0.3f, k / 8.0f}), 1, MURG), 1.0f + 0.06f * k, 1.0f - 0.09f * k));

    // The meter.
    put(5407, meterframe());
    for (int n = 1; n <= 30; n++) put(5406 - n, meterbars(n));

    // The civilians, 64 texels a unit (a woman's height at her repeat).
    constexpr float GIRL = 64.0f;
    struct Girl {
        int base;
        GirlLook look;
        int holds[4];
    };
    const Girl girls[] = {
        {5023, {RAMP_RED, RAMP_GREY, 0.15f}, {0, 0, 1, 2}},
        {5032, {RAMP_TEAL, RAMP_BROWN, 0.3f, false, false, true}, {3, 3, 1, 2}},
        {4594, {RAMP_VIOLET, RAMP_GOLD, 0.85f}, {0, 0, 1, 2}},
        {4590, {RAMP_SLATE, RAMP_RED, 0.5f}, {6, 6, 4, 4}},
        {4600, {RAMP_BLUE, RAMP_BROWN, 0.35f, true}, {0, 0, 5, 5}},
        {4604, {RAMP_OLIVE, RAMP_GREY, 0.85f, false, true}, {0, 0, -1, -1}},
    };
    for (const Girl &g : girls)
        for (int k = 0; k < 4; k++) {
            if (g.holds[k] < 0) continue;
            if (g.base == 4600 && k == 3) continue; // the sailor girl has three pictures
            const float sway = k == 1 ? 1.0f : k == 3 ? -1.0f : 0.0f;
            put(g.base + k, render(girl(g.look, GirlPose{g.holds[k], sway}), 0, GIRL));
        }

    // The trash can's rattle: the lid flies up and settles.
    static const float lid[7] = {0.0f, 0.3f, 0.7f, 1.0f, 0.75f, 0.4f, 0.12f};
    for (int k = 0; k < 7; k++) put(2540 + k, trashcan(lid[k]));
    // The machines and the lights.
    for (int m = 0; m < 4; m++)
        for (int f = 0; f <= 22; f++) put(4768 + 24 * m + f, pachinko(m, f));
    for (int k = 0; k < 6; k++) put(623 - k, pachinkolight(k / 5.0f));

    for (const auto &[n, cv] : tiles) t.push_back({n, cv.tile()});
}

}  // namespace fixtures
