// A small solid renderer for things held before the eye, and the hand that holds them.
#include "handsolids.h"

#include "sampledata.h"

#include <algorithm>
#include <cmath>

namespace fixtures {

// ---- Space -----------------------------------------------------------------------------------------------------

float dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed product: x cross y gives z, so cross({1, 0, 0}, {0, 1, 0}) is {0, 0, 1}. Swapping
// the arguments flips the sign, which matters to turn and orient.
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
P3 unit(P3 a)
{
    const float l = std::sqrt(dot(a, a));
    // A vector too short to have a direction becomes straight up instead of dividing by zero, so
    // callers get unit length whatever they pass.
    return l > 1e-9f ? a * (1.0f / l) : P3{0, 1, 0};
}

// The eye sits at the origin looking along -z with y up, while screen y runs down, hence the minus
// sign. Depth is held to at least 0.01, so a point at or behind the eye gives a finite but
// meaningless position; castsolids tests for that case before calling.
void project(P3 p, float &sx, float &sy)
{
    const float d = std::max(0.01f, -p.z);
    sx = 160.0f + VIEW_F * p.x / d;
    sy = 100.0f - VIEW_F * p.y / d;
}

// Inverse of project for a chosen depth; z must be negative, in front of the eye. With z = -1 and
// sx = 160 + VIEW_F, x comes out as 1.
P3 unproject(float sx, float sy, float z) { return {(sx - 160.0f) * -z / VIEW_F, -(sy - 100.0f) * -z / VIEW_F, z}; }

namespace {

// v turned by angle a about the unit axis k.
P3 turn(P3 v, P3 k, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    // Rodrigues' rotation formula. k must be unit length, or the result is scaled as well as
    // turned.
    return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
}

}  // namespace

Place Place::turned(float yaw, float pitch, float roll) const
{
    Place p = *this;
    // The axis is taken by value because the three assignments overwrite the very axes it is
    // picked from.
    auto spin = [&](P3 k, float a) {
        p.ax = turn(p.ax, k, a), p.ay = turn(p.ay, k, a), p.az = turn(p.az, k, a);
    };
    // The order matters: pitch turns about the ax that yaw has already moved, and roll about the
    // az left by both.
    if (yaw != 0) spin(p.ay, yaw);
    if (pitch != 0) spin(p.ax, pitch);
    if (roll != 0) spin(p.az, roll);
    return p;
}

Place Place::moved(P3 d) const
{
    Place p = *this;
    // The offset goes through the place's own mapping, so d is measured along its axes; the axes
    // themselves stay as they were.
    p.o = (*this)(d);
    return p;
}

Place placeat(P3 o, float yaw, float pitch, float roll)
{
    Place p;
    p.o = o;
    return p.turned(yaw, pitch, roll);
}

// ---- Solids ----------------------------------------------------------------------------------------------------

void Solids::ball(P3 c, float r, const Finish &f) { egg(placeat(c), {r, r, r}, f); }

void Solids::egg(const Place &p, P3 radii, const Finish &f)
{
    Solid s{};
    s.kind = BALL, s.a = p.o, s.ax = p.ax, s.ay = p.ay, s.az = p.az, s.size = radii, s.f = f;
    // The largest radius bounds the ellipsoid however it is turned. castsolids uses this sphere to
    // limit the pixels it tries.
    s.bc = p.o, s.br = std::max({radii.x, radii.y, radii.z});
    list.push_back(s);
}

void Solids::capsule(P3 a, P3 b, float r, const Finish &f)
{
    Solid s{};
    s.kind = CAPSULE, s.a = a, s.b = b, s.ra = s.rb = r, s.f = f;
    // Half the axis plus the radius reaches the tips of the round ends: an axis of 4 with r = 1
    // gives 3.
    s.bc = (a + b) * 0.5f, s.br = std::sqrt(dot(b - a, b - a)) * 0.5f + r;
    list.push_back(s);
}

void Solids::cone(P3 a, P3 b, float ra, float rb, const Finish &f)
{
    Solid s{};
    s.kind = CONE, s.a = a, s.b = b, s.ra = ra, s.rb = rb, s.f = f;
    // The ends are flat, so this is a little larger than needed, but it covers both rims whichever
    // radius is greater.
    s.bc = (a + b) * 0.5f, s.br = std::sqrt(dot(b - a, b - a)) * 0.5f + std::max(ra, rb);
    list.push_back(s);
}

void Solids::box(const Place &p, P3 half, const Finish &f)
{
    Solid s{};
    s.kind = BOX, s.a = p.o, s.ax = p.ax, s.ay = p.ay, s.az = p.az, s.size = half, s.f = f;
    // The half diagonal reaches the corners: half sizes 3, 4 and 12 give 13.
    s.bc = p.o, s.br = std::sqrt(dot(half, half));
    list.push_back(s);
}

namespace {

// The nearest entry of the ray from the eye along d (unit) into the solid: its distance and outward normal.
bool hit(const Solids::Solid &s, P3 d, float &t, P3 &n)
{
    // With the eye at the origin and d of unit length, t is a true distance and can be compared
    // between solids. On a miss t and n may already have been written, so they count only when the
    // result is true.
    const P3 o{0, 0, 0};
    switch (s.kind) {
    case Solids::BALL: {
        const P3 oc = o - s.a;
        // Dividing by the radii turns the ellipsoid into a unit sphere. ld is then no longer unit
        // length, so a stays in the quadratic, and t still measures distance along the original d.
        const P3 lo{dot(oc, s.ax) / s.size.x, dot(oc, s.ay) / s.size.y, dot(oc, s.az) / s.size.z};
        const P3 ld{dot(d, s.ax) / s.size.x, dot(d, s.ay) / s.size.y, dot(d, s.az) / s.size.z};
        const float a = dot(ld, ld), b = dot(lo, ld), c = dot(lo, lo) - 1;
        const float h = b * b - a * c;
        if (h < 0) return false;
        t = (-b - std::sqrt(h)) / a;
        // The nearer root is not positive when the ball is behind the eye or the eye is inside it;
        // both count as a miss.
        if (t <= 0) return false;
        const P3 q = lo + ld * t;
        // The second division by the radii gives the surface gradient; the scaled point alone
        // would tilt the normal wrongly on a stretched ball.
        n = unit(s.ax * (q.x / s.size.x) + s.ay * (q.y / s.size.y) + s.az * (q.z / s.size.z));
        return true;
    }
    case Solids::CAPSULE: {
        const P3 ba = s.b - s.a, oa = o - s.a;
        const float baba = dot(ba, ba), bard = dot(ba, d), baoa = dot(ba, oa), rdoa = dot(d, oa), oaoa = dot(oa, oa);
        // The terms are multiplied through by the squared axis length, which avoids a square root.
        // a falls to zero when the ray runs along the axis, and then only the end spheres are
        // tried.
        const float a = baba - bard * bard, b = baba * rdoa - baoa * bard, c = baba * oaoa - baoa * baoa - s.ra * s.ra * baba;
        float h = b * b - a * c;
        // The end spheres lie inside the endless cylinder, so a ray that misses the cylinder
        // misses them too.
        if (h < 0) return false;
        if (a > 1e-9f) {
            t = (-b - std::sqrt(h)) / a;
            // Position along the axis scaled by its squared length: 0 at a, baba at b. Dividing by
            // baba below gives the foot point from which the normal points outward.
            const float y = baoa + t * bard;
            if (y > 0 && y < baba && t > 0) {
                const P3 p = d * t - s.a;
                n = unit(p - ba * (y / baba));
                return true;
            }
        }
        // Past either end of the body: the end spheres, whichever the ray meets first.
        float best = 1e30f;
        for (const P3 &e : {s.a, s.b}) {
            const P3 oc = o - e;
            const float bb = dot(d, oc), cc = dot(oc, oc) - s.ra * s.ra, hh = bb * bb - cc;
            if (hh < 0) continue;
            const float tt = -bb - std::sqrt(hh);
            if (tt > 0 && tt < best) best = tt, n = unit(d * tt - e);
        }
        if (best >= 1e30f) return false;
        t = best;
        return true;
    }
    case Solids::CONE: {
        const P3 ba = s.b - s.a, oa = o - s.a, ob = o - s.b;
        const float m0 = dot(ba, ba), m1 = dot(oa, ba), m2 = dot(d, ba), m3 = dot(d, oa), m5 = dot(oa, oa), m9 = dot(ob, ba);
        const float ra = s.ra, rb = s.rb;
        auto dot2 = [](P3 v) { return dot(v, v); };
        // m1 below zero puts the eye beyond the cap at a, m9 above zero beyond the cap at b.
        // Between the two planes neither cap can be the first surface met from outside, so only
        // the side is tested.
        if (m1 < 0.0f) {
            // Compares squared distances multiplied by m2 squared, so the test on the cap's disc
            // needs no division.
            if (std::fabs(m2) > 1e-9f && dot2(oa * m2 - d * m1) < ra * ra * m2 * m2) {
                t = -m1 / m2;
                n = ba * (-1.0f / std::sqrt(m0));
                return t > 0;
            }
        } else if (m9 > 0.0f) {
            if (std::fabs(m2) > 1e-9f) {
                const float tt = -m9 / m2;
                if (dot2(ob + d * tt) < rb * rb) {
                    t = tt;
                    n = ba * (1.0f / std::sqrt(m0));
                    return t > 0;
                }
            }
        }
        // hy is the squared slant length: radii 3 and 0 over a length of 4 give 16 + 9 = 25. With
        // equal radii rr is 0 and the equations reduce to a plain cylinder.
        const float rr = ra - rb, hy = m0 + rr * rr;
        const float k2 = m0 * m0 - m2 * m2 * hy;
        const float k1 = m0 * m0 * m3 - m1 * m2 * hy + m0 * ra * (rr * m2);
        const float k0 = m0 * m0 * m5 - m1 * m1 * hy + m0 * ra * (rr * m1 * 2.0f - m0 * ra);
        const float h = k1 * k1 - k2 * k0;
        if (h < 0 || std::fabs(k2) < 1e-12f) return false;
        t = (-k1 - std::sqrt(h)) / k2;
        const float y = m1 + t * m2;
        // y runs from 0 to m0 between the caps; outside that the root lies on the cone's
        // extension, not on the solid.
        if (y < 0 || y > m0 || t <= 0) return false;
        n = unit((oa + d * t) * (m0 * m0) + ba * (rr * ra * m0) - ba * (hy * y));
        return true;
    }
    case Solids::BOX: {
        const P3 oc = o - s.a;
        const float lo[3] = {dot(oc, s.ax), dot(oc, s.ay), dot(oc, s.az)};
        const float ld[3] = {dot(d, s.ax), dot(d, s.ay), dot(d, s.az)};
        const float hs[3] = {s.size.x, s.size.y, s.size.z};
        // Slab test: the ray is inside the box from the latest entry to the earliest exit over the
        // three axes. For a box of half depth 1 centred 5 straight ahead, the depth axis gives 6
        // and 4, swapped to enter at 4 through the face towards the eye, so sign becomes 1.
        float tmin = -1e30f, tmax = 1e30f;
        int axis = 0;
        float sign = 1;
        for (int i = 0; i < 3; i++) {
            // A ray parallel to a pair of faces either runs between them throughout or never gets
            // in; dividing would blow up.
            if (std::fabs(ld[i]) < 1e-9f) {
                if (lo[i] < -hs[i] || lo[i] > hs[i]) return false;
                continue;
            }
            float ta = (-hs[i] - lo[i]) / ld[i], tb = (hs[i] - lo[i]) / ld[i], sg = -1;
            if (ta > tb) std::swap(ta, tb), sg = 1;
            if (ta > tmin) tmin = ta, axis = i, sign = sg;
            tmax = std::min(tmax, tb);
        }
        if (tmin > tmax || tmin <= 0) return false;
        t = tmin;
        const P3 axes[3] = {s.ax, s.ay, s.az};
        n = axes[axis] * sign;
        return true;
    }
    }
    return false;
}

// One pixel of the depth buffer. t at 1e30 means nothing was hit, and solid tells parts apart when
// the inner lines are drawn.
struct Texel {
    float t = 1e30f;
    int solid = -1;
    int ramp = 0;
    float tone = 0;
    bool glow = false;
};

}  // namespace

// Works in two passes: every solid is first cast into a depth buffer, then the buffer is coloured
// with its outlines. x1 and y1 are exclusive, the canvas is (x1 - x0) by (y1 - y0), and pixels
// without solid or outline keep 255. zoom enlarges about the screen point (ax, ay) and must not be
// zero.
Canvas castsolids(const Solids &s, int x0, int y0, int x1, int y1, float zoom, float ax, float ay)
{
    const int w = x1 - x0, h = y1 - y0;
    std::vector<Texel> px((size_t)w * h);
    // Points towards the light: to the left, above and on the viewer's side.
    const P3 light = unit({-0.45f, 0.75f, 0.55f});
    for (size_t si = 0; si < s.list.size(); si++) {
        const Solids::Solid &so = s.list[si];
        // The screen box of the bounding sphere; a solid reaching behind the eye is tried everywhere.
        int bx0 = x0, by0 = y0, bx1 = x1, by1 = y1;
        // The margin also keeps the divisor for r above 0.5.
        if (-so.bc.z > so.br + 0.5f) {
            float cx, cy;
            project(so.bc, cx, cy);
            cx = ax + (cx - ax) * zoom, cy = ay + (cy - ay) * zoom;
            // The radius is taken at the sphere's nearest depth, where it looks largest, with two
            // pixels to spare. A sphere of radius 5 centred 30 away is sized as if 25 away.
            const float r = VIEW_F * so.br / (-so.bc.z - so.br) * zoom + 2.0f;
            bx0 = std::max(x0, (int)std::floor(cx - r)), bx1 = std::min(x1, (int)std::ceil(cx + r));
            by0 = std::max(y0, (int)std::floor(cy - r)), by1 = std::min(y1, (int)std::ceil(cy + r));
        }
        for (int y = by0; y < by1; y++)
            for (int x = bx0; x < bx1; x++) {
                // Undoes the zoom at the pixel's centre: with ax = 160 and zoom 2, x = 199 looks
                // through 160 + 39.5 / 2 = 179.75.
                const float sx = ax + (x + 0.5f - ax) / zoom, sy = ay + (y + 0.5f - ay) / zoom;
                const P3 d = unit({(sx - 160.0f) / VIEW_F, -(sy - 100.0f) / VIEW_F, -1.0f});
                float t;
                P3 n;
                if (!hit(so, d, t, n)) continue;
                Texel &tx = px[(size_t)(y - y0) * w + (x - x0)];
                // The nearest surface wins, and at equal distance the solid added first stays.
                if (t >= tx.t) continue;
                if (dot(n, d) > 0) n = n * -1.0f;
                tx.t = t;
                tx.solid = (int)si;
                tx.ramp = so.f.ramp;
                tx.glow = so.f.glow;
                if (so.f.glow) {
                    // A glow ignores the light: hi where the surface faces the eye, falling to lo
                    // at its rim.
                    tx.tone = lerp(so.f.lo, so.f.hi, clamp01(-dot(n, d)));
                    continue;
                }
                const float diff = std::max(0.0f, dot(n, light));
                // Surfaces facing up get more ambient light, from 0.10 facing down to 0.34 facing
                // up.
                const float amb = 0.22f + 0.12f * n.y;
                const float lit = clamp01(amb + 0.85f * diff);
                const P3 half = unit(light - d);
                const float shine = so.f.gloss * std::pow(std::max(0.0f, dot(n, half)), 24.0f);
                float tone = lerp(so.f.lo, so.f.hi, lit);
                // The highlight closes part of the gap to 1, so it cannot push the tone past
                // white.
                tone += (1.0f - tone) * clamp01(shine);
                tx.tone = tone;
            }
    }
    Canvas cv(w, h, 255);
    // Returns null off the picture, so border pixels can ask for all four neighbours.
    auto at = [&](int x, int y) -> const Texel * {
        if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
        return &px[(size_t)y * w + x];
    };
    const uint8_t ink = rampcolour(RAMP_GREY, 0.02f);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const Texel &tx = *at(x, y);
            if (tx.t >= 1e30f) {
                // The dark outline round everything that is not a glow.
                for (int k = 0; k < 4; k++) {
                    const Texel *nb = at(x + (k == 0) - (k == 1), y + (k == 2) - (k == 3));
                    // Looks at the depth buffer and not the canvas, so ink already laid cannot
                    // spread to the next pixel.
                    if (nb && nb->t < 1e30f && !nb->glow) {
                        cv.set(x, y, ink);
                        break;
                    }
                }
                continue;
            }
            float tone = tx.tone;
            if (!tx.glow) {
                // A line where a nearer part passes in front of this one.
                for (int k = 0; k < 4; k++) {
                    const Texel *nb = at(x + (k == 0) - (k == 1), y + (k == 2) - (k == 3));
                    // The gap must exceed 0.35 or 1.2% of the distance, whichever is greater: 0.35
                    // at distance 20, 0.6 at 50. Parts that merely touch, such as finger joints,
                    // therefore merge without a line.
                    if (nb && nb->t < 1e30f && !nb->glow && nb->solid != tx.solid && nb->t < tx.t - std::max(0.35f, 0.012f * tx.t)) {
                        tone *= 0.35f;
                        break;
                    }
                }
            }
            cv.set(x, y, rampcolour(tx.ramp, tone));
        }
    return cv;
}

// ---- Hands -----------------------------------------------------------------------------------------------------

Place orient(P3 o, P3 along, P3 up)
{
    // along is kept exactly and up is bent square to it, so the two must not be parallel. ax is az
    // cross ay: along +y with up +z gives ax = -x.
    Place p;
    p.o = o;
    p.ay = unit(along);
    p.az = unit(up - p.ay * dot(up, p.ay));
    p.ax = cross(p.az, p.ay);
    return p;
}

void hand(Solids &s, const Place &w, const HandPose &pose, bool bloodied)
{
    const Finish skin{RAMP_SKIN, 0.2f, 0.8f, 0.12f};
    const Finish knuckle = bloodied ? Finish{RAMP_RED, 0.15f, 0.6f, 0.5f} : skin;
    const Finish sleeve{RAMP_BLUE, 0.02f, 0.34f, 0.05f};
    const Finish wrap{RAMP_SAND, 0.2f, 0.62f, 0.0f};
    const float PI = 3.14159265f;

    // Palm and back of the hand, the wrist wrapped in cloth, the forearm and the sleeve.
    s.egg(w.moved({0.2f, 4.6f, -0.3f}), {4.1f, 5.0f, 1.9f}, skin);
    s.cone(w(0, 1.0f, -0.2f), w(0, -3.0f, -0.2f), 3.3f, 3.1f, wrap);
    const P3 wr = w(0, -2.0f, -0.2f);
    // The arm either aims at a given shoulder point or runs straight back from the hand. The
    // pieces below overlap along this line, so no gap opens between wrap, skin and sleeve.
    const P3 back = pose.toshoulder ? unit(pose.shoulder - wr) : unit(w.dir({0, -1, -0.02f}));
    s.cone(wr, wr + back * 3.0f, 3.2f, 3.2f, wrap);
    s.cone(wr + back * 2.5f, wr + back * pose.arm, 3.1f, 4.0f, skin);
    s.cone(wr + back * 9.0f, wr + back * (pose.arm + 12.0f), 4.6f, 5.8f, sleeve);

    // The fingers: three joints each, bending towards the palm.
    static const float fx[4] = {2.75f, 0.9f, -0.95f, -2.7f};
    // Joint lengths from the knuckle outwards, a row per finger starting at the thumb's side (+x).
    static const float seg[4][3] = {{4.1f, 2.6f, 2.1f}, {4.5f, 2.9f, 2.3f}, {4.2f, 2.7f, 2.2f}, {3.3f, 2.1f, 1.9f}};
    static const float rad[4] = {1.0f, 1.04f, 0.98f, 0.86f};
    static const float fy[4] = {8.9f, 9.2f, 8.9f, 8.2f};
    for (int i = 0; i < 4; i++) {
        // A negative entry means the finger has no bend of its own and takes the shared curl.
        const float c = pose.curls[i] >= 0 ? pose.curls[i] : pose.curl;
        // Bends at full curl, each relative to the joint before. Summed in th they give 85, 190
        // and 260 degrees, so the fingertip turns back into the palm; half curl gives 42.5, 95 and
        // 130.
        const float ang[3] = {c * 85.0f * PI / 180, c * 105.0f * PI / 180, c * 70.0f * PI / 180};
        P3 at = w(fx[i], fy[i], 0.0f);
        s.ball(at, rad[i] * 1.18f, knuckle);  // the knuckle
        float th = 0;
        // Fans the fingers apart: at spread 1 the sideways part runs from 0.18 for the first
        // finger to -0.18 for the last.
        const float fan = pose.spread * (1.5f - i) * 0.12f;
        for (int k = 0; k < 3; k++) {
            th += ang[k];
            // Zero degrees points along the hand (+y), and growing angles swing towards the palm
            // (-z).
            const P3 dir = unit(w.dir({fan, std::cos(th), -std::sin(th)}));
            const P3 next = at + dir * seg[i][k];
            const float r = rad[i] * (1.0f - 0.09f * k);
            s.capsule(at, next, r, k == 0 ? knuckle : skin);
            at = next;
        }
    }
    // The thumb: from the heel of the hand out to the side, or folded over the fingers.
    const float t = pose.thumb;
    auto mixp = [](P3 a, P3 b, float k) { return a + (b - a) * k; };
    const P3 base = w(3.0f, 2.4f, -1.0f);
    // t blends from 0, thumb held out, to 1, folded across the palm. At 0.5 the tip is halfway, at
    // (4.25, 9.7, -2.25).
    const P3 joint = mixp(w(6.4f, 6.2f, -0.9f), w(4.6f, 7.2f, -3.2f), t);
    const P3 tip = mixp(w(7.6f, 9.8f, 0.1f), w(0.9f, 9.6f, -4.6f), t);
    s.capsule(base, joint, 1.45f, skin);
    s.capsule(joint, tip, 1.2f, skin);
    if (bloodied) {
        s.ball(w(1.5f, 9.9f, 1.0f), 0.7f, knuckle);
        s.ball(w(-1.2f, 6.0f, 1.6f), 0.6f, knuckle);
    }
}

}  // namespace fixtures
