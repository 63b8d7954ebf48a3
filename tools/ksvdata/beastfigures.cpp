// The beasts' pictures: the ripper (1580-1645) and the big ripper (4320-4423), furred in the grey range that the
// brown palette recolours, running, swiping, spitting, leaping, clinging, holding a heart, beating the chest and
// dying in the game's five rotations; the eel (3760-3769, 3780-3795) swimming, biting and dead; and the lava
// monster on its one picture (2355), seen from the front so it reads the same from every side.
//
// A beast is modelled as balls and tapered limbs (chains of balls), turned to a rotation the way the figure maker
// turns its characters (rotation 0 faces the viewer, 2 shows the side, 4 the back), drawn through a depth buffer
// with the light from the upper left, and outlined.
#include "beastfigures.h"

#include "artcore.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float len(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// Tips +y toward +z (a lean forward), and turns +z toward +x (the figure maker's turn).
V3 pitch(V3 v, float a) { return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)}; }
V3 yaw(V3 v, float a) { return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)}; }
V3 lerp3(V3 a, V3 b, float t) { return a + (b - a) * t; }

// ---- Models and drawing --------------------------------------------------------------------

enum Look { MATTE, GLOW, ROCK };

struct Ball {
    V3 c;
    float r;
    int ramp;
    float albedo;
    Look look;
};

struct Model {
    std::vector<Ball> balls;
    void ball(V3 c, float r, int ramp, float albedo, Look look = MATTE) { balls.push_back({c, r, ramp, albedo, look}); }
    // A limb tapering from ra at a to rb at b.
    void limb(V3 a, V3 b, float ra, float rb, int ramp, float albedo, Look look = MATTE)
    {
        const float l = len(b - a), step = std::max(0.25f, std::min(ra, rb) * 0.35f);
        const int n = std::max(1, (int)std::ceil(l / step));
        for (int i = 0; i <= n; i++) {
            const float t = (float)i / n;
            ball(lerp3(a, b, t), ra + (rb - ra) * t, ramp, albedo, look);
        }
    }
};

struct Pix {
    bool on = false;
    float depth = -1e9f;
    int ramp = 0;
    float light = 0;
    bool glow = false;
};

// Draws the model at the rotation, scale texels a unit; the bottom row is the ground, the axis the middle column.
Canvas render(const Model &m, int rotation, float scale, float elevation = 0.18f)
{
    const float turn = rotation * PI / 4;
    auto toview = [&](V3 v) { return pitch(yaw(v, turn), -elevation) * scale; };
    float side = 1, top = 1, bottom = 0;
    for (const Ball &b : m.balls) {
        const V3 c = toview(b.c);
        const float r = b.r * scale;
        side = std::max(side, std::fabs(c.x) + r);
        top = std::max(top, c.y + r);
        bottom = std::min(bottom, c.y - r);
    }
    const int W = 2 * (int)std::ceil(side) + 4, H = (int)std::ceil(top - bottom) + 4;
    const float ox = W / 2.0f, oy = std::ceil(top) + 2.0f;
    std::vector<Pix> img((size_t)W * H);
    const V3 light = V3{-0.55f, 0.7f, 0.55f} * (1.0f / len(V3{-0.55f, 0.7f, 0.55f}));
    for (const Ball &b : m.balls) {
        const V3 c = toview(b.c);
        const float r = b.r * scale;
        const int x0 = std::max(0, (int)std::floor(ox + c.x - r)), x1 = std::min(W - 1, (int)std::ceil(ox + c.x + r));
        const int y0 = std::max(0, (int)std::floor(oy - c.y - r)), y1 = std::min(H - 1, (int)std::ceil(oy - c.y + r));
        for (int py = y0; py <= y1; py++)
            for (int px = x0; px <= x1; px++) {
                const float sx = px + 0.5f - ox - c.x, sy = oy - (py + 0.5f) - c.y, d2 = sx * sx + sy * sy;
                if (d2 >= r * r) continue;
                const float dz = std::sqrt(r * r - d2), z = c.z + dz;
                Pix &o = img[(size_t)py * W + px];
                if (z <= o.depth) continue;
                const V3 n{sx / r, sy / r, dz / r};
                const float diff = std::max(0.0f, n.x * light.x + n.y * light.y + n.z * light.z);
                const float rim = std::pow(1.0f - n.z, 3.0f);
                o.on = true;
                o.depth = z;
                o.ramp = b.ramp;
                o.glow = b.look == GLOW;
                o.light = o.glow ? b.albedo * (0.8f + 0.2f * n.z) : b.albedo * (0.32f + 0.78f * diff) - rim * 0.08f;
                if (b.look == ROCK) {
                    // Glowing cracks run through the rock.
                    const float a = std::fabs(std::sin(px * 0.45f + 2.2f * std::sin(py * 0.23f)));
                    const float c2 = std::fabs(std::sin(py * 0.38f + 1.7f * std::sin(px * 0.29f)));
                    if (a < 0.11f || c2 < 0.08f) {
                        o.glow = true;
                        o.ramp = a < 0.05f || c2 < 0.04f ? RAMP_GOLD : RAMP_RED;
                        o.light = 0.75f + 0.2f * n.z;
                    }
                }
            }
    }
    // The silhouette's edge takes the dark end of its ramp; a part well behind a nearer one darkens along it.
    std::vector<Pix> out = img;
    for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++) {
            Pix &o = out[(size_t)py * W + px];
            if (!o.on || o.glow) continue;
            bool edge = false, behind = false;
            for (int k = 0; k < 4; k++) {
                const int nx = px + (k == 0) - (k == 1), ny = py + (k == 2) - (k == 3);
                if (nx < 0 || ny < 0 || nx >= W || ny >= H || !img[(size_t)ny * W + nx].on) {
                    edge = true;
                    continue;
                }
                if (img[(size_t)ny * W + nx].depth > o.depth + 1.5f) behind = true;
            }
            if (edge) o.light = 0.08f;
            else if (behind) o.light *= 0.6f;
        }
    // Cropped to the figure, even about the axis, standing on its lowest row.
    int minx = W, maxx = -1, miny = H, maxy = -1;
    for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++)
            if (out[(size_t)py * W + px].on) {
                minx = std::min(minx, px), maxx = std::max(maxx, px);
                miny = std::min(miny, py), maxy = std::max(maxy, py);
            }
    if (maxx < 0) return Canvas(2, 2, 255);
    const int mid = W / 2, half = std::max(mid - minx, maxx + 1 - mid);
    Canvas cv(2 * half, maxy - miny + 1, 255);
    for (int px = mid - half; px < mid + half; px++)
        for (int py = miny; py <= maxy; py++) {
            if (px < 0 || px >= W) continue;
            const Pix &o = out[(size_t)py * W + px];
            if (o.on) cv.set(px - (mid - half), py - miny, rampcolour(o.ramp, std::clamp(o.light, 0.0f, 1.0f)));
        }
    return cv;
}

uint8_t blood(float t) { return rampcolour(RAMP_RED, t); }

// The figure lying in a dark pool of blood that spreads under it.
Canvas withpool(const Canvas &cv, float width)
{
    const int w = std::max(cv.w, (int)(cv.w * width) & ~1), extra = 3;
    Canvas out(w, cv.h + extra, 255);
    const int ox = (w - cv.w) / 2;
    for (int x = 0; x < w; x++)
        for (int y = cv.h - 2; y < cv.h + extra; y++) {
            const float e = std::fabs((x + 0.5f) - w / 2.0f) / (w / 2.0f);
            if (e < 1.0f - 0.25f * (y - (cv.h - 2))) out.set(x, y, blood(0.75f));
        }
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++)
            if (cv.get(x, y) != 255) out.set(ox + x, y, cv.get(x, y));
    return trim(out);
}

// ---- The rippers ---------------------------------------------------------------------------

// Joint places of a hunched body (in small-ripper units; x is the beast's left, y up, z forward).
struct Skeleton {
    V3 hip, chest, head, shL, shR, hipL, hipR;
};

Skeleton skeleton(float crouch, float lean, float bulk)
{
    Skeleton s;
    s.hip = {0, 15.0f - 7.0f * crouch, -2};
    s.chest = s.hip + pitch({0, 12, 0}, lean);
    s.head = s.chest + pitch({0, 4.0f + 2.5f * bulk, 1.5f + 2.5f * bulk}, lean * 0.55f);
    s.shL = s.chest + pitch({6.5f * bulk, -1.0f, 0.3f}, lean);
    s.shR = s.chest + pitch({-6.5f * bulk, -1.0f, 0.3f}, lean);
    s.hipL = s.hip + V3{4.0f * bulk, 0, 0};
    s.hipR = s.hip + V3{-4.0f * bulk, 0, 0};
    return s;
}

struct Pose {
    float crouch = 0.2f, lean = 0.6f;
    V3 handL, handR, footL, footR; // places of the hands and feet, relative to their shoulder and hip
    float jaw = 0;                 // how wide the mouth is open
    bool fire = false;             // a gout of fire in the mouth
    bool heart = false;            // a heart in the right hand
    float lift = 0;                // the whole body raised off the ground
};

enum Beast { RIPPER, RIPPER2 };

void claws(Model &m, V3 at, V3 dir, float size)
{
    const float l = std::max(1e-3f, len(dir));
    const V3 d = dir * (1.0f / l);
    for (int k = -1; k <= 1; k++) {
        const V3 spread{k * 0.45f, 0, 0};
        m.limb(at, at + (d + spread) * (4.2f * size), 0.75f * size, 0.3f * size, RAMP_SAND, 0.95f);
    }
}

Model rippermodel(Beast kind, const Pose &p)
{
    const bool big = kind == RIPPER2;
    const float bulk = big ? 1.35f : 1.0f;
    const Skeleton s = skeleton(p.crouch, p.lean, bulk);
    Model m;
    const int fur = RAMP_GREY;
    // Body, a paler belly (the big one has a broad pale chest) and a ridge of dark spines.
    m.limb(s.hip, s.chest, 6.2f * bulk, 8.0f * bulk, fur, 0.6f);
    m.ball(lerp3(s.hip, s.chest, 0.5f) + pitch({0, 0, 3.2f * bulk}, p.lean), (big ? 4.6f : 4.0f) * bulk, fur,
           big ? 0.85f : 0.78f);
    for (int k = 0; k < (big ? 6 : 5); k++) {
        const float t = 0.15f + 0.18f * k;
        const V3 base = lerp3(s.hip, s.chest, t) + pitch({0, 0, -6.5f * bulk}, p.lean);
        m.limb(base, base + pitch({0, 2.2f, -2.6f}, p.lean) * (big ? 1.5f : 1.2f), 1.5f, 0.3f, fur, 0.3f);
    }
    // Head: a heavy brow, a snout, glowing eyes; the small one carries two horns.
    const float hr = big ? 5.0f : 4.6f;
    m.ball(s.head, hr, fur, 0.66f);
    m.limb(s.head + V3{0, 1.6f, 1.5f}, s.head + V3{0, 1.4f, 3.6f}, 2.6f, 2.0f, fur, 0.5f);
    m.limb(s.head, s.head + V3{0, -1.2f, 4.3f}, 3.2f, 2.4f, fur, 0.74f);
    for (int side = -1; side <= 1; side += 2) {
        m.ball(s.head + V3{side * 1.9f, 1.0f, hr - 0.9f}, 1.2f, RAMP_RED, 1.0f, GLOW);
        if (!big) m.limb(s.head + V3{side * 2.6f, 2.6f, -0.8f}, s.head + V3{side * 4.6f, 6.0f, -3.0f}, 1.2f, 0.35f, RAMP_SAND, 0.8f);
    }
    if (p.jaw > 0) {
        m.ball(s.head + V3{0, -2.0f, 3.9f}, 1.9f * p.jaw + 0.4f, RAMP_RED, 0.25f);
        m.limb(s.head + V3{0, -2.4f - 1.2f * p.jaw, 0.6f}, s.head + V3{0, -3.0f - 2.4f * p.jaw, 4.4f}, 1.9f, 1.4f, fur, 0.6f);
        for (int side = -1; side <= 1; side += 2) m.ball(s.head + V3{side * 1.2f, -1.9f, 5.6f}, 0.55f, RAMP_SAND, 1.0f);
    }
    if (p.fire) {
        m.ball(s.head + V3{0, -2.0f, 8.0f}, 2.8f, RAMP_GOLD, 1.0f, GLOW);
        m.ball(s.head + V3{0, -2.3f, 11.0f}, 2.2f, RAMP_RED, 0.9f, GLOW);
        m.ball(s.head + V3{0, -2.1f, 6.6f}, 1.6f, RAMP_GOLD, 1.0f, GLOW);
    }
    // Arms with claws.
    const float ar = big ? 1.35f : 1.0f;
    auto arm = [&](V3 sh, V3 rel, float out) {
        const V3 hand = sh + rel;
        const V3 elbow = lerp3(sh, hand, 0.5f) + V3{out * 2.5f, 0.5f, -2.0f};
        m.limb(sh, elbow, 3.2f * ar, 2.6f * ar, fur, 0.62f);
        m.limb(elbow, hand, 2.6f * ar, 2.2f * ar, fur, 0.66f);
        m.ball(hand, 2.5f * ar, fur, 0.58f);
        claws(m, hand, hand - elbow, ar);
        return hand;
    };
    arm(s.shL, p.handL, 1.0f);
    const V3 right = arm(s.shR, p.handR, -1.0f);
    if (p.heart) {
        m.ball(right + V3{0, 1.8f, 2.2f}, 2.7f, RAMP_RED, 0.75f);
        m.ball(right + V3{0.8f, 2.8f, 2.6f}, 1.2f, RAMP_RED, 0.95f);
        m.limb(right + V3{0, 0.5f, 2.2f}, right + V3{0, -3.5f, 2.4f}, 0.6f, 0.3f, RAMP_RED, 0.5f);
    }
    // Legs bent like a beast's, with clawed feet.
    auto leg = [&](V3 hip, V3 rel) {
        const V3 foot = hip + rel;
        const V3 knee = lerp3(hip, foot, 0.45f) + V3{0, 0, 3.5f};
        const V3 heel = foot + V3{0, 2.2f, -2.2f};
        m.limb(hip, knee, 3.8f * bulk, 3.0f * bulk, fur, 0.6f);
        m.limb(knee, heel, 2.5f * bulk, 2.0f * bulk, fur, 0.64f);
        m.limb(heel, foot + V3{0, 0.8f, 2.6f}, 1.9f * bulk, 1.5f * bulk, fur, 0.6f);
        claws(m, foot + V3{0, 0.8f, 2.6f}, V3{0, -0.4f, 1}, 0.8f * bulk);
    };
    leg(s.hipL, p.footL);
    leg(s.hipR, p.footR);
    if (p.lift != 0)
        for (Ball &b : m.balls) b.c.y += p.lift;
    return m;
}

// Feet down under the hips, hands hanging before the body.
Pose standing(Beast kind, float crouch, float lean)
{
    Pose p;
    p.crouch = crouch, p.lean = lean;
    const Skeleton s = skeleton(crouch, lean, kind == RIPPER2 ? 1.35f : 1.0f);
    const float reach = kind == RIPPER2 ? 3.0f : 7.0f; // the big one walks on its knuckles
    p.handL = {1.5f, -(s.shL.y - reach), 4.0f};
    p.handR = {-1.5f, -(s.shR.y - reach), 4.0f};
    p.footL = {0.5f, -s.hip.y + 0.8f, 1.0f};
    p.footR = {-0.5f, -s.hip.y + 0.8f, -1.0f};
    return p;
}

// A stride: feet and arms swing against each other; fast is the big one's gallop on all fours.
Pose running(Beast kind, int f, bool fast)
{
    Pose p = standing(kind, fast ? 0.35f : 0.15f, fast ? 1.25f : 0.85f);
    const float ph = f * PI / 2, sw = std::sin(ph);
    const float stride = fast ? 7.5f : 6.0f;
    p.footL.z += stride * sw, p.footL.y += std::max(0.0f, std::cos(ph)) * 3.0f;
    p.footR.z -= stride * sw, p.footR.y += std::max(0.0f, -std::cos(ph)) * 3.0f;
    p.handL.z -= 4.5f * sw, p.handL.y += std::max(0.0f, -std::cos(ph)) * 2.5f;
    p.handR.z += 4.5f * sw, p.handR.y += std::max(0.0f, std::cos(ph)) * 2.5f;
    p.jaw = fast ? 0.5f : 0.0f;
    return p;
}

// The claws: a wind-up behind the head, then the slash across; first the right, then the left. The first slash
// comes with the mouth wide and a spit of fire, since the spit uses the same pictures.
Pose swiping(Beast kind, int f)
{
    Pose p = standing(kind, 0.2f, 0.55f);
    V3 &arm = f < 2 ? p.handR : p.handL;
    const float side = f < 2 ? -1.0f : 1.0f;
    if (f % 2 == 0) arm = {side * 3.0f, 9.0f, -3.0f};
    else arm = {-side * 4.0f, -4.0f, 11.0f};
    p.jaw = f == 1 ? 1.0f : 0.4f;
    p.fire = f == 1 && kind == RIPPER;
    return p;
}

// Crouched to spring (also its pain and stand-still picture), in the air stretched out, and falling.
Pose crouching(Beast kind)
{
    Pose p = standing(kind, 0.85f, 0.95f);
    p.handL = {2.0f, -9.0f, 7.0f};
    p.handR = {-2.0f, -9.0f, 7.0f};
    p.jaw = 0.3f;
    return p;
}
Pose leaping(Beast kind)
{
    Pose p = standing(kind, 0.1f, 1.35f);
    p.handL = {3.0f, 2.0f, 10.0f};
    p.handR = {-3.0f, 2.0f, 10.0f};
    p.footL = {1.0f, -3.0f, -10.0f};
    p.footR = {-1.0f, -4.0f, -9.0f};
    p.jaw = 0.9f;
    p.lift = 6.0f;
    return p;
}
Pose falling(Beast kind)
{
    Pose p = standing(kind, 0.3f, 0.5f);
    p.handL = {6.0f, 4.0f, 4.0f};
    p.handR = {-6.0f, 4.0f, 4.0f};
    p.footL = {2.0f, -10.0f, 4.0f};
    p.footR = {-2.0f, -10.0f, 2.0f};
    p.jaw = 0.6f;
    p.lift = 4.0f;
    return p;
}

// Clinging with its back to a wall: arms spread up and back into it, legs splayed, looking into the room.
Pose clinging(Beast kind)
{
    Pose p = standing(kind, 0.5f, -0.15f);
    p.handL = {5.0f, 8.0f, -5.0f};
    p.handR = {-5.0f, 8.0f, -5.0f};
    p.footL = {4.0f, -6.0f, -3.0f};
    p.footR = {-4.0f, -6.0f, -3.0f};
    p.jaw = 0.5f;
    p.lift = 8.0f;
    return p;
}

// Standing over its kill with the heart raised (bite: held at the mouth).
Pose heart(Beast kind, bool bite)
{
    Pose p = standing(kind, 0.1f, 0.25f);
    p.handR = bite ? V3{3.0f, 3.0f, 6.0f} : V3{-2.0f, 9.0f, 3.0f};
    p.heart = true;
    p.jaw = bite ? 1.0f : 0.7f;
    return p;
}

// The chest beat: both fists up, then each in turn on the chest.
Pose kong(int f)
{
    Pose p = standing(RIPPER2, 0.05f, 0.15f);
    const V3 up = {4.0f, 6.0f, 3.0f}, beat = {-5.0f, -1.0f, 5.5f};
    p.handL = (f == 1 || f == 3) ? V3{-beat.x, beat.y, beat.z} : up;
    p.handR = f == 2 ? V3{beat.x, beat.y, beat.z} : V3{-up.x, up.y, up.z};
    p.jaw = f == 0 ? 1.0f : 0.6f;
    return p;
}

// Hit: head thrown back, arms flung out.
Pose pain(Beast kind)
{
    Pose p = standing(kind, 0.3f, 0.05f);
    p.handL = {7.0f, 3.0f, -2.0f};
    p.handR = {-7.0f, 3.0f, -2.0f};
    p.jaw = 1.0f;
    return p;
}

// ---- The eel ------------------------------------------------------------------------------

// A long swimmer: green back, pale belly, a fin along the back, gold eyes; phase waves the body, jaw opens the
// mouth; a dead one floats belly up.
Model eelmodel(float phase, float jaw, bool dead)
{
    Model m;
    const int n = 14;
    std::vector<V3> spine;
    std::vector<float> rad;
    for (int i = 0; i <= n; i++) {
        const float t = (float)i / n;
        spine.push_back({std::sin(phase + t * 5.0f) * 3.5f * t, 6.0f, 14.0f - 30.0f * t});
        rad.push_back(3.6f - 2.9f * t * t);
    }
    for (int i = 0; i < n; i++) {
        m.limb(spine[i], spine[i + 1], rad[i], rad[i + 1], RAMP_GREEN, 0.5f);
        m.limb(spine[i] + V3{0, -rad[i] * 0.45f, 0}, spine[i + 1] + V3{0, -rad[i + 1] * 0.45f, 0}, rad[i] * 0.7f,
               rad[i + 1] * 0.7f, RAMP_SAND, 0.8f);
        if (i > 2 && i < n - 1) m.ball(spine[i] + V3{0, rad[i] * 0.95f, 0}, 1.0f, RAMP_OLIVE, 0.45f);
    }
    const V3 head = spine[0];
    m.ball(head + V3{0, 0.4f, 1.8f}, 3.9f, RAMP_GREEN, 0.58f);
    for (int side = -1; side <= 1; side += 2)
        m.ball(head + V3{side * 2.3f, 1.6f, 3.0f}, 0.85f, dead ? RAMP_GREY : RAMP_GOLD, dead ? 0.3f : 1.0f, dead ? MATTE : GLOW);
    if (jaw > 0) {
        m.ball(head + V3{0, -0.5f, 4.6f}, 2.3f * jaw + 0.3f, RAMP_RED, 0.3f);
        m.limb(head + V3{0, -1.8f, 0.5f}, head + V3{0, -1.8f - 3.2f * jaw, 5.6f}, 1.8f, 1.1f, RAMP_GREEN, 0.5f);
        for (int k = -1; k <= 1; k++) m.ball(head + V3{k * 1.1f, 0.6f - 0.2f * std::abs(k), 5.6f}, 0.5f, RAMP_GREY, 1.0f);
    }
    if (dead)
        for (Ball &b : m.balls) b.c.y = 12.0f - b.c.y;
    return m;
}

// ---- The lava monster ---------------------------------------------------------------------

// A hulking heap of cracked rock with lava glowing through, fists raised, a burning face and lava dripping off.
Model lavamodel()
{
    Model m;
    const int rock = RAMP_BROWN;
    m.ball({0, 11, 0}, 13.0f, rock, 0.42f, ROCK);
    for (int side = -1; side <= 1; side += 2) {
        m.ball({side * 9.0f, 8.0f, 2.0f}, 8.5f, rock, 0.4f, ROCK);
        m.limb({side * 12.0f, 31.0f, 0}, {side * 22.0f, 24.0f, 5.0f}, 6.5f, 5.5f, rock, 0.45f, ROCK);
        m.limb({side * 22.0f, 24.0f, 5.0f}, {side * 21.0f, 38.0f, 8.0f}, 5.5f, 5.0f, rock, 0.45f, ROCK);
        m.ball({side * 21.0f, 41.0f, 8.0f}, 6.5f, rock, 0.5f, ROCK);
        m.ball({side * 3.0f, 45.0f, 7.0f}, 1.6f, RAMP_GOLD, 1.0f, GLOW);
        for (int k = 0; k < 3; k++)
            m.ball({side * (19.0f + 2.0f * k), 33.0f - 6.0f * k, 10.0f}, 1.3f - 0.2f * k, RAMP_GOLD, 0.95f, GLOW);
    }
    m.ball({0, 28, 0}, 13.5f, rock, 0.46f, ROCK);
    m.ball({0, 44, 3}, 8.0f, rock, 0.5f, ROCK);
    m.limb({-3.5f, 40.0f, 9.5f}, {3.5f, 40.0f, 9.5f}, 1.5f, 1.5f, RAMP_RED, 1.0f, GLOW);
    for (int k = 0; k < 5; k++) m.ball({-8.0f + 4.0f * k, 2.0f + (k % 2) * 2.0f, 11.0f}, 1.8f, RAMP_RED, 0.9f, GLOW);
    return m;
}

// ---- Tiles --------------------------------------------------------------------------------

constexpr float RIPPER_SCALE = 1.4f, EEL_SCALE = 2.0f, LAVA_SCALE = 1.6f;

Canvas draw(Beast kind, const Pose &p, int rotation) { return render(rippermodel(kind, p), rotation, RIPPER_SCALE); }

// A body going down: the pain picture tipping over by t (0 upright, 1 on its side), then lying in its blood.
Canvas dying(Beast kind, float t) { return rotated(draw(kind, pain(kind), 1), t * 1.5f); }
Canvas dead(Beast kind) { return withpool(scaled(rotated(draw(kind, pain(kind), 2), 1.57f), 1.0f, 0.7f), 1.3f); }

} // namespace

bool beasttile(int n)
{
    return (n >= 1580 && n <= 1629) || n == 1635 || n == 1637 || n == 1639 || (n >= 1640 && n <= 1643) || n == 1645 ||
           (n >= 4320 && n <= 4423) || (n >= 3760 && n <= 3769) || (n >= 3780 && n <= 3795) || n == 2355;
}

void addbeastfigures(std::vector<std::pair<int, ArtTile>> &t)
{
    std::map<int, Canvas> tiles;
    auto put = [&](int n, const Canvas &cv) { tiles[n] = cv; };

    // The ripper.
    for (int r = 0; r < 5; r++) {
        for (int f = 0; f < 4; f++) {
            put(1580 + 4 * r + f, draw(RIPPER, running(RIPPER, f, false), r));
            put(1600 + 4 * r + f, draw(RIPPER, swiping(RIPPER, f), r));
        }
        put(1620 + 2 * r, draw(RIPPER, crouching(RIPPER), r));
        put(1621 + 2 * r, draw(RIPPER, leaping(RIPPER), r));
    }
    put(1635, draw(RIPPER, heart(RIPPER, false), 0));
    put(1637, draw(RIPPER, clinging(RIPPER), 3));
    put(1639, draw(RIPPER, clinging(RIPPER), 2));
    put(1645, draw(RIPPER, clinging(RIPPER), 0));
    put(1640, draw(RIPPER, pain(RIPPER), 1));
    put(1641, dying(RIPPER, 0.35f));
    put(1642, dying(RIPPER, 0.75f));
    put(1643, dead(RIPPER));

    // The big ripper. Its chest beat's pictures run on into the numbers the cling and the first leap also name;
    // the chest beat keeps them (the cling lasts a moment), and the first view's leap keeps its own two.
    for (int r = 0; r < 5; r++)
        for (int f = 0; f < 4; f++) {
            put(4320 + 4 * r + f, draw(RIPPER2, running(RIPPER2, f, false), r));
            put(4340 + 4 * r + f, draw(RIPPER2, running(RIPPER2, f, true), r));
            put(4394 + 4 * r + f, draw(RIPPER2, swiping(RIPPER2, f), r));
        }
    for (int r = 0; r < 5; r++)
        for (int f = 0; f < 3; f++) put(4360 + 3 * r + f, draw(RIPPER2, kong(f), r));
    for (int r = 0; r < 5; r++) {
        put(4374 + 4 * r, draw(RIPPER2, crouching(RIPPER2), r));
        put(4375 + 4 * r, draw(RIPPER2, leaping(RIPPER2), r));
        put(4376 + 4 * r, draw(RIPPER2, falling(RIPPER2), r));
        put(4377 + 4 * r, draw(RIPPER2, standing(RIPPER2, 0.15f, 0.7f), r));
    }
    put(4414, draw(RIPPER2, pain(RIPPER2), 1));
    for (int k = 1; k < 7; k++) put(4414 + k, dying(RIPPER2, k / 7.0f));
    put(4421, dead(RIPPER2));
    put(4422, draw(RIPPER2, heart(RIPPER2, false), 0));
    put(4423, draw(RIPPER2, heart(RIPPER2, true), 0));

    // The eel: three bite views of four pictures (each view's last is the next one's first), the swim in five
    // views, and the dead one.
    static const float bitejaw[4] = {0.3f, 0.7f, 1.0f, 0.45f};
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 4; k++) put(3760 + 3 * r + k, render(eelmodel(0.6f * k, bitejaw[k], false), r, EEL_SCALE));
    for (int r = 0; r < 5; r++)
        for (int f = 0; f < 3; f++)
            put(3780 + 3 * r + f, render(eelmodel(f * 2.1f, f == 2 ? 0.45f : 0.1f, false), r, EEL_SCALE));
    put(3795, render(eelmodel(0.0f, 0.2f, true), 2, EEL_SCALE));

    // The lava monster: one picture, from the front.
    put(2355, render(lavamodel(), 0, LAVA_SCALE, 0.1f));

    for (const auto &[n, cv] : tiles) t.push_back({n, cv.tile()});
}

} // namespace fixtures
