// Figures of the sample art: a model of ellipsoids, cones and boxes is built for a kind and a pose,
// turned to a rotation, cast with parallel rays, shaded into its parts' ramps and outlined.
#include "figures.h"

#include <algorithm>
#include <cmath>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265358979f;

// ---- Vectors -------------------------------------------------------------------------------

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float len(V3 a) { return std::sqrt(dot(a, a)); }
// Gives a unit vector, or +y when the input is too short to have a direction. Callers rely on that
// fallback: two equal limb ends still give a usable frame, and nothing divides by zero.
V3 norm(V3 a)
{
    float l = len(a);
    return l > 1e-9f ? a * (1.0f / l) : V3{0, 1, 0};
}

// Rotations: about x tips +y towards +z; about y turns +z towards +x; about z turns +x towards +y.
V3 rotx(V3 v, float a) { return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)}; }
V3 roty(V3 v, float a) { return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)}; }
V3 rotz(V3 v, float a) { return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z}; }

// An orthonormal frame: the columns are the local x, y and z axes.
struct Frame {
    // The axes must stay unit length and square to one another, because tolocal undoes toworld by
    // plain dot products. That holds only for a pure rotation. Neither applies an offset, so a
    // caller that converts a point first subtracts the part's centre.
    V3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    V3 tolocal(V3 v) const { return {dot(v, ax), dot(v, ay), dot(v, az)}; }
    V3 toworld(V3 v) const { return ax * v.x + ay * v.y + az * v.z; }
};
// A frame whose y axis points along dir.
Frame alongy(V3 dir)
{
    Frame f;
    f.ay = norm(dir);
    // The cross product with the reference shrinks to nothing as dir nears it, so a direction
    // close to z is measured against x instead. For dir (0,1,0) the reference is z, which gives ax
    // = (1,0,0) and az = (0,0,1), the identity frame.
    V3 ref = std::abs(f.ay.z) < 0.9f ? V3{0, 0, 1} : V3{1, 0, 0};
    f.ax = norm(cross(f.ay, ref));
    // Both inputs are unit vectors at right angles, so the product already has unit length.
    f.az = cross(f.ax, f.ay);
    return f;
}
// Turns x and z and leaves the default y axis upright, so heights are unchanged by toworld.
// Objects use it to set their parts at an angle to the ground axes.
Frame yawed(float a)
{
    Frame f;
    f.ax = roty({1, 0, 0}, a);
    f.az = roty({0, 0, 1}, a);
    return f;
}

// ---- Parts ---------------------------------------------------------------------------------

enum Shape { ELLIPSOID, CONE, BOX };
// A slot names a material, not a colour: look() turns it into a ramp and shading limits for the
// figure being drawn.
enum Slot {
    S_CLOTH, S_CLOTHDARK, S_TRIM, S_SKIN, S_DARK, S_WOOD, S_WOODDARK, S_METAL, S_GOLD, S_RED, S_STONE,
    S_PAPER, S_GLOW, S_LEAF, S_STRAW, S_GLAZE, S_WHITE, S_PLASTER, S_ROOFTILE,
};
enum Pattern { P_NONE, P_HOOPS, P_STAVES, P_PLANKS, P_RIBS, P_LEAVES, P_SPECKLE, P_WINDOWS, P_COURSES, P_NET };

// One solid of a model. An ellipsoid's three radii and a cone's half height must not be zero, as
// intersect() divides by them; a cone's end radius may be zero.
struct Part {
    Shape shape = ELLIPSOID;
    V3 c;          // centre
    Frame f;       // orientation
    V3 size;       // ellipsoid: radii; box: half extents; cone: radius at -y, half height, radius at +y
    Slot slot = S_CLOTH;
    float albedo = 0.6f;
    Pattern pat = P_NONE;
};

struct Model {
    std::vector<Part> parts;
    float elevation = 0.16f;  // the view looks down this much (radians)
    // The returned reference points into the vector and lasts only until the next add may move its
    // storage. Callers therefore set the pattern on it in the same statement.
    Part &add(Shape s, V3 c, V3 size, Slot slot, float albedo = 0.6f, Frame f = Frame())
    {
        Part p;
        p.shape = s;
        p.c = c;
        p.size = size;
        p.slot = slot;
        p.albedo = albedo;
        p.f = f;
        parts.push_back(p);
        return parts.back();
    }
    // An ellipsoid stretched between two points (a limb), r its girth.
    Part &limb(V3 a, V3 b, float r, Slot slot, float albedo = 0.6f, float rz = -1)
    {
        // The half length runs 0.6 r past both ends so that limbs meeting at a joint overlap and
        // leave no gap when bent. A limb 0.4 long with r = 0.05 gets a half length of 0.2 + 0.03 =
        // 0.23. An rz of zero or less means the limb is as deep as it is wide.
        V3 d = b - a;
        return add(ELLIPSOID, (a + b) * 0.5f, {r, len(d) * 0.5f + r * 0.6f, rz > 0 ? rz : r}, slot, albedo, alongy(d));
    }
    // A straight rod between two points (a shaft, a staff).
    Part &rod(V3 a, V3 b, float r, Slot slot, float albedo = 0.6f)
    {
        // Equal end radii make the cone a capped cylinder that stops exactly at a and b. The two
        // points must differ, since a cone's half height is a divisor in intersect().
        V3 d = b - a;
        return add(CONE, (a + b) * 0.5f, {r, len(d) * 0.5f, r}, slot, albedo, alongy(d));
    }
};

// ---- Ray casting ---------------------------------------------------------------------------

struct Hit {
    // Starts farther away than a hit can be, so the first part struck replaces it. A part of -1
    // still standing after the loop means the ray missed the model.
    float t = 1e30f;
    V3 n;      // normal in model space
    V3 local;  // the point in the part's frame
    int part = -1;
};

// Real roots of a t² + b t + c in ascending order. It fails when a is almost zero, as for a ray
// running straight down a cylinder's axis; such a ray can still strike the end caps, which the
// cone case tests separately.
bool solve(float a, float b, float c, float &t0, float &t1)
{
    if (std::abs(a) < 1e-12f) return false;
    float disc = b * b - 4 * a * c;
    if (disc < 0) return false;
    float s = std::sqrt(disc);
    t0 = (-b - s) / (2 * a);
    t1 = (-b + s) / (2 * a);
    // A negative a reverses the order of the roots. This happens on a cone when the ray is steeper
    // than its side.
    if (t0 > t1) std::swap(t0, t1);
    return true;
}

// The nearest entry of a ray (origin o, direction d, both local) into a part, with its local normal.
bool intersect(const Part &p, V3 o, V3 d, float &t, V3 &n)
{
    // The outputs are written only on a hit. The distance t counts in lengths of d, and as part
    // frames are pure rotations it can be compared between parts without conversion.
    switch (p.shape) {
    case ELLIPSOID: {
        // Dividing by the radii turns the ellipsoid into a unit sphere. Origin and direction are
        // scaled alike, so the t found there also holds in the unscaled space.
        V3 so{o.x / p.size.x, o.y / p.size.y, o.z / p.size.z}, sd{d.x / p.size.x, d.y / p.size.y, d.z / p.size.z};
        float t0, t1;
        if (!solve(dot(sd, sd), 2 * dot(so, sd), dot(so, so) - 1, t0, t1) || t1 < 0) return false;
        // From inside the ellipsoid the near root lies behind the origin, and the exit point is
        // taken instead.
        t = t0 > 0 ? t0 : t1;
        V3 q = o + d * t;
        // The normal is the gradient of the surface equation, hence the squared radii; the point
        // scaled once by the radii would tilt wrongly on a stretched ellipsoid.
        n = norm({q.x / (p.size.x * p.size.x), q.y / (p.size.y * p.size.y), q.z / (p.size.z * p.size.z)});
        return true;
    }
    case CONE: {
        const float r0 = p.size.x, hh = p.size.y, r1 = p.size.z;
        // The radius as a straight line in y. With radii 0.2 and 0.24 and half height 0.22, k =
        // 0.04 / 0.44 = 0.091 and m = 0.22, which gives back 0.2 at y = -0.22.
        const float k = (r1 - r0) / (2 * hh), m = r0 + k * hh;  // radius = k y + m
        float best = 1e30f;
        V3 bn;
        float t0, t1;
        // Coefficients from putting the ray into x² + z² = (k y + m)².
        float a = d.x * d.x + d.z * d.z - k * k * d.y * d.y;
        float b = 2 * (o.x * d.x + o.z * d.z - k * d.y * (k * o.y + m));
        float c = o.x * o.x + o.z * o.z - (k * o.y + m) * (k * o.y + m);
        if (solve(a, b, c, t0, t1)) {
            // Both roots are needed: the nearer one may strike the endless cone beyond this
            // piece's ends while the farther one still lies on the piece.
            for (float tt : {t0, t1}) {
                if (tt <= 0 || tt >= best) continue;
                V3 q = o + d * tt;
                if (q.y < -hh || q.y > hh || k * q.y + m < 0) continue;
                best = tt;
                // Half the gradient of x² + z² - (k y + m)². On a side that widens upwards k is
                // positive, so the normal tips down.
                bn = norm({q.x, -k * (k * q.y + m), q.z});
            }
        }
        // The flat ends compete with the side through the same best distance, so whichever is met
        // first gives the normal. Side -1 is the end at -y with radius r0, and +1 the end at +y
        // with radius r1.
        for (int side = -1; side <= 1; side += 2) {
            if (std::abs(d.y) < 1e-9f) continue;
            float tt = (side * hh - o.y) / d.y;
            if (tt <= 0 || tt >= best) continue;
            V3 q = o + d * tt;
            float r = side < 0 ? r0 : r1;
            if (q.x * q.x + q.z * q.z <= r * r) {
                best = tt;
                bn = {0, (float)side, 0};
            }
        }
        if (best >= 1e30f) return false;
        t = best;
        n = bn;
        return true;
    }
    case BOX: {
        // The box is the overlap of three slabs. The ray is inside it from the latest entry, tmin,
        // to the earliest exit, tmax, and the slab entered last supplies the normal.
        float tmin = -1e30f, tmax = 1e30f;
        V3 nmin;
        const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z}, hs[3] = {p.size.x, p.size.y, p.size.z};
        for (int i = 0; i < 3; i++) {
            // A ray parallel to a slab never crosses its faces: it misses if it starts outside,
            // and otherwise this axis sets no limit. The check also avoids a division by zero.
            if (std::abs(dd[i]) < 1e-9f) {
                if (oo[i] < -hs[i] || oo[i] > hs[i]) return false;
                continue;
            }
            float ta = (-hs[i] - oo[i]) / dd[i], tb = (hs[i] - oo[i]) / dd[i];
            float sgn = -1;
            // A ray that travels towards the negative side enters by the positive face. From z = 5
            // along -z into a half extent of 1, ta = 6 and tb = 4 are swapped, and the entry is at
            // 4 with normal +z.
            if (ta > tb) std::swap(ta, tb), sgn = 1;
            if (ta > tmin) {
                tmin = ta;
                nmin = {i == 0 ? sgn : 0.0f, i == 1 ? sgn : 0.0f, i == 2 ? sgn : 0.0f};
            }
            tmax = std::min(tmax, tb);
        }
        // A ray that starts inside counts as a miss here, unlike in the ellipsoid case. Rays from
        // render() begin in front of the whole model, so they always start outside.
        if (tmin > tmax || tmax < 0 || tmin < 0) return false;
        t = tmin;
        n = nmin;
        return true;
    }
    }
    return false;
}

// ---- Shading -------------------------------------------------------------------------------

struct SlotLook {
    int ramp;
    // render() clamps the light to 0..1 and then maps it into this span, so a slot can't leave its
    // share of the ramp however strongly it is lit.
    float lo, hi;       // the part of the ramp it may use (0 darkest .. 1 lightest)
    float gloss;
    bool emissive;
};

// Cloth, trim and skin take their ramps from the caller's parameters; the other slots have fixed
// ramps.
SlotLook look(Slot s, const FigureParams &fp)
{
    // The trim keeps to the darker half of the sand ramp, which the enemy remaps move.
    const float trimhi = fp.trim == RAMP_SAND ? 0.48f : 1.0f;
    switch (s) {
    case S_CLOTH: return {fp.cloth, 0.0f, 1.0f, 0.0f, false};
    // The same ramp as the cloth but with a lower ceiling, so the garment keeps its hue and still
    // shows two tones: a light of 0.5 lands at 0.35 instead of 0.5.
    case S_CLOTHDARK: return {fp.cloth, 0.0f, 0.7f, 0.0f, false};
    case S_TRIM: return {fp.trim, 0.0f, trimhi, 0.0f, false};
    case S_SKIN: return {fp.skin, 0.1f, 1.0f, 0.1f, false};
    case S_DARK: return {RAMP_GREY, 0.0f, 0.6f, 0.1f, false};
    case S_WOOD: return {RAMP_BROWN, 0.0f, 1.0f, 0.05f, false};
    case S_WOODDARK: return {RAMP_BROWN, 0.0f, 0.6f, 0.1f, false};
    case S_METAL: return {RAMP_SLATE, 0.0f, 1.0f, 0.6f, false};
    case S_GOLD: return {RAMP_GOLD, 0.0f, 1.0f, 0.5f, false};
    case S_RED: return {RAMP_RED, 0.0f, 1.0f, 0.3f, false};
    case S_STONE: return {RAMP_GREY, 0.05f, 0.95f, 0.0f, false};
    case S_PAPER: return {RAMP_SAND, 0.3f, 1.0f, 0.0f, false};
    // Being emissive, it is shaded by the glow parameter rather than by the light, and it gets no
    // outline.
    case S_GLOW: return {RAMP_GOLD, 0.2f, 1.0f, 0.0f, true};
    case S_LEAF: return {RAMP_GREEN, 0.0f, 1.0f, 0.0f, false};
    case S_STRAW: return {RAMP_OLIVE, 0.0f, 1.0f, 0.0f, false};
    case S_GLAZE: return {RAMP_TEAL, 0.0f, 1.0f, 0.7f, false};
    case S_WHITE: return {RAMP_GREY, 0.2f, 1.0f, 0.0f, false};
    case S_PLASTER: return {RAMP_SAND, 0.2f, 1.0f, 0.0f, false};
    case S_ROOFTILE: return {RAMP_SLATE, 0.0f, 0.8f, 0.2f, false};
    }
    return {RAMP_GREY, 0, 1, 0, false};
}

// Pattern brightness factors from the local point of a hit.
float pattern(const Part &p, V3 q)
{
    // The factor multiplies the diffuse light of a hit. The point is in the part's own frame, so a
    // pattern turns with its part. Stripes measured in plain units keep their spacing whatever the
    // figure's height, while those divided by the size scale with the part.
    switch (p.pat) {
    case P_NONE: return 1.0f;
    case P_HOOPS: {
        // Runs from 0 at the part's -y end to 1 at its +y end, with a dark band near each end.
        float y = (q.y + p.size.y) / (2 * p.size.y);
        return (y > 0.1f && y < 0.17f) || (y > 0.83f && y < 0.9f) ? 0.55f : 1.0f;
    }
    case P_STAVES: {
        // The angle about the y axis is scaled to run from -7 to 7, which makes fourteen staves.
        // The fraction within a stave finds the dark seam, and the whole number picks a tone
        // shared by that stave.
        float a = std::atan2(q.z, q.x) / (2 * PI) * 14.0f;
        return (a - std::floor(a)) < 0.12f ? 0.7f : 0.95f + 0.1f * hashunit((int)std::floor(a), 0, 5);
    }
    case P_PLANKS: {
        // Boards are 0.12 units wide and stacked along y. On the top and bottom faces y hardly
        // changes, so x is used there; otherwise those faces would come out as one flat tone.
        float v = (std::abs(q.y) > p.size.y * 0.98f ? q.x : q.y) / 0.12f;
        return (v - std::floor(v)) < 0.15f ? 0.7f : 0.92f + 0.12f * hashunit((int)std::floor(v), 1, 9);
    }
    case P_RIBS: {
        float v = q.y / p.size.y * 5.0f;
        return (v - std::floor(v)) < 0.2f ? 0.75f : 1.0f;
    }
    case P_LEAVES: {
        // The noise has only two coordinates, so a share of z is mixed into the second one to make
        // the texture vary from front to back as well.
        float n = valuenoise(q.x * 40 + 100, q.y * 40 + q.z * 23 + 100, 1 << 12, 1 << 12, 3);
        float m = valuenoise(q.x * 90 + 50, q.y * 90 - q.z * 57 + 50, 1 << 12, 1 << 12, 4);
        // Broad noise sets the tone, and peaks of the finer noise cut dark gaps into it: n = 0.5
        // with m = 0.8 gives 0.7 + 0.25 - 0.35 = 0.6.
        return 0.7f + 0.5f * n - (m > 0.75f ? 0.35f : 0.0f);
    }
    case P_SPECKLE: {
        float n = valuenoise(q.x * 60 + 100, q.y * 60 + q.z * 37 + 100, 1 << 12, 1 << 12, 6);
        return 0.88f + 0.24f * n;
    }
    // The openings change the material as well as the brightness, so render() handles them itself.
    case P_WINDOWS: return 1.0f;
    case P_COURSES: {
        float v = q.y / 0.07f;
        // Taking the floor, rather than cutting off the decimals, keeps the spacing even across y
        // = 0. At y = 0.08, v is 1.14 and its fraction 0.14 falls in the dark joint.
        return (v - std::floor(v)) < 0.25f ? 0.7f : 1.0f;
    }
    case P_NET: {
        // Cords crossing on the diagonal with dark meshes between.
        float u = (q.x + q.y) / 0.06f, v = (q.x - q.y) / 0.06f;
        // A point is on a cord if it lies on either diagonal, so meshes fill 0.7 × 0.7 = 0.49 of
        // the area. The meshes are darkened, not transparent, and still hide what is behind.
        return (u - std::floor(u)) < 0.3f || (v - std::floor(v)) < 0.3f ? 1.0f : 0.3f;
    }
    }
    return 1.0f;
}

// What the ray pass records for one texel, so that outlines can be drawn from neighbouring depths
// before colours are chosen. Depth is the distance along the ray, so smaller is nearer. The light
// is not yet clamped.
struct Pix {
    bool on = false;
    int ramp = 0;
    float light = 0;
    float depth = 0;
    int part = -1;
    bool emissive = false;
    float lo = 0, hi = 1;
};

// Works in three passes: cast one ray per texel into img, darken edges into a copy, then crop and
// colour the copy. The rotation counts eighths of a turn. In view space x is right, y is up and
// the viewer looks along -z.
Canvas render(const Model &m, int rotation, const FigureParams &fp)
{
    const float s = fp.texelsperunit;
    const float yaw = rotation * PI / 4;
    const float el = m.elevation;
    // The light from the viewer's upper left, a little in front.
    const V3 light = norm({-0.55f, 0.7f, 0.55f});
    // View space to model space: undo the elevation, then the turn.
    auto tomodel = [&](V3 v) { return roty(rotx(v, -el), -yaw); };
    // Must remain the exact inverse of tomodel: rays are cast in model space, but bounds and
    // normals are needed in view space. A positive elevation tips the model's top towards the
    // viewer, which shows it from above.
    auto toview = [&](V3 v) { return rotx(roty(v, yaw), el); };
    // The projection is parallel, so one direction serves the whole image and parts don't shrink
    // with distance.
    const V3 dir = tomodel({0, 0, -1});
    // Each part's bounding sphere in view space: a ray only tries the parts it can meet, and the
    // canvas holds them all, its middle on the model's axis.
    struct Bound {
        // Only x and y are kept because rays run along view z; the sphere test becomes a circle
        // test in the image plane.
        float x, y, r2;
    };
    std::vector<Bound> bounds;
    float side = 0, top = 0, bottom = 0, front = 0;
    for (const Part &p : m.parts) {
        V3 c = toview(p.c);
        // A radius that holds however the part is turned: to the rim of the wider end for a cone,
        // to a corner for a box, the largest radius for an ellipsoid. Too small a value would cut
        // pieces off the part.
        float r = p.shape == CONE ? std::sqrt(std::max(p.size.x, p.size.z) * std::max(p.size.x, p.size.z) + p.size.y * p.size.y)
                                  : p.shape == BOX ? len(p.size) : std::max(std::max(p.size.x, p.size.y), p.size.z);
        r += 0.01f;
        bounds.push_back({c.x, c.y, r * r});
        side = std::max(side, std::abs(c.x) + r);
        top = std::max(top, c.y + r);
        bottom = std::min(bottom, c.y - r);
        // The nearest point towards the viewer, from which the ray origins are set. All four
        // extents start at 0, so the canvas also takes in the model's origin.
        front = std::max(front, c.z + r);
    }
    // W is even, so the axis falls between two columns, and the extra 4 leaves two spare texels on
    // each side. With side = 0.5 and 32 texels per unit, W = 2 × 16 + 4 = 36 and the axis is at
    // 18.
    const int W = 2 * (int)std::ceil(side * s) + 4, H = (int)std::ceil((top - bottom) * s) + 4;
    const float ox = W / 2.0f, oy = std::ceil(top * s) + 2.0f;  // where the model's origin lands
    std::vector<Pix> img((size_t)W * H);
    for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++) {
            // Rays pass through texel centres, and rows count downwards while view y goes up. With
            // ox = 18, columns 17 and 18 sit half a texel to either side of the axis.
            const float vx = (px + 0.5f - ox) / s, vy = (oy - (py + 0.5f)) / s;
            // The rays start on one plane, a unit in front of the nearest bounding sphere. None
            // begins inside a part, and depths of different texels can be compared directly, which
            // the outline pass needs.
            V3 org = tomodel({vx, vy, front + 1.0f});
            Hit best;
            for (size_t i = 0; i < m.parts.size(); i++) {
                const Bound &bd = bounds[i];
                if ((vx - bd.x) * (vx - bd.x) + (vy - bd.y) * (vy - bd.y) > bd.r2) continue;
                const Part &p = m.parts[i];
                V3 lo = p.f.tolocal(org - p.c), ld = p.f.tolocal(dir);
                float t;
                V3 n;
                // On equal distances the part added first wins, so coinciding surfaces depend on
                // the order in which the model was built.
                if (intersect(p, lo, ld, t, n) && t < best.t) {
                    best.t = t;
                    best.n = p.f.toworld(n);
                    best.local = lo + ld * t;
                    best.part = (int)i;
                }
            }
            if (best.part < 0) continue;
            const Part &p = m.parts[best.part];
            SlotLook lk = look(p.slot, fp);
            V3 nv = toview(best.n);
            float diff = std::max(0.0f, dot(nv, light));
            // Zero where the surface faces the viewer, rising steeply to 1 where it turns away; it
            // takes up to 0.08 off the light to round off the part's border.
            float rim = std::pow(1.0f - std::abs(nv.z), 3.0f);
            // The light mirrored about the normal. The viewer lies along +z, so refl.z alone is
            // the cosine that the highlight needs, and the power of 14 keeps the spot small.
            V3 refl = nv * (2 * dot(nv, light)) - light;
            float shine = std::pow(std::max(0.0f, refl.z), 14.0f) * lk.gloss;
            float l;
            if (lk.emissive) {
                // A glowing part ignores the light, pattern, gloss and rim. It dims only slightly,
                // to 0.85 of its level, where its surface turns edge-on.
                l = p.albedo * fp.glow * (0.85f + 0.15f * nv.z);
            } else {
                // The ambient share 0.32 keeps the side turned from the light readable. For albedo
                // 0.6 without a pattern, the diffuse light is 0.6 × 0.32 = 0.19 in shade and 0.6 ×
                // 1.10 = 0.66 facing the light.
                l = p.albedo * (0.32f + 0.78f * diff) * pattern(p, best.local) + shine * 0.5f - rim * 0.08f;
            }
            if (p.pat == P_WINDOWS) {
                // Lit openings on the front and back faces of a lantern's fire box.
                V3 q = best.local;
                // All four upright faces qualify, while the top and bottom don't. The limits below
                // use the x half extent for both directions across the ground, so the box should
                // have a square plan.
                bool face = std::abs(q.z) > p.size.z * 0.98f || std::abs(q.x) > p.size.x * 0.98f;
                if (face && std::abs(q.y) < p.size.y * 0.6f && std::max(std::abs(q.x), std::abs(q.z)) < p.size.x * 1.01f &&
                    std::min(std::abs(q.x), std::abs(q.z)) < p.size.x * 0.55f) {
                    // Replacing the whole look makes the texel emissive too, so the outline pass
                    // leaves the opening bright.
                    lk = look(S_GLOW, fp);
                    l = 0.9f * fp.glow;
                }
            }
            Pix &o = img[(size_t)py * W + px];
            o.on = true;
            o.ramp = lk.ramp;
            o.lo = lk.lo;
            o.hi = lk.hi;
            o.light = l;
            o.depth = best.t;
            o.part = best.part;
            o.emissive = lk.emissive;
        }

    // Outlines: the silhouette's edge takes its ramp's dark end; where one part stands well in front
    // of another, the farther one is darkened along the edge, so limbs read against the body.
    std::vector<Pix> out = img;
    // Reads from img and writes to out. If both were the same array, a darkened texel could affect
    // the neighbours that are visited after it.
    for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++) {
            Pix &o = out[(size_t)py * W + px];
            if (!o.on || o.emissive) continue;
            bool edge = false, behind = false;
            for (int k = 0; k < 4; k++) {
                // The comparisons count as 0 or 1, so k = 0 to 3 visits the right, left, lower and
                // upper neighbour.
                int nx = px + (k == 0) - (k == 1), ny = py + (k == 2) - (k == 3);
                // Beyond the canvas counts as empty. The range tests must come first, as they keep
                // the lookup inside the array.
                if (nx < 0 || ny < 0 || nx >= W || ny >= H || !img[(size_t)ny * W + nx].on) {
                    edge = true;
                    continue;
                }
                const Pix &q = img[(size_t)ny * W + nx];
                // Only the farther texel is marked, so a crossing gets one dark line and not two.
                // The gap of 0.09 units keeps gentle slopes and shallow details from being lined.
                if (q.depth < o.depth - 0.09f) behind = true;
            }
            // The silhouette takes priority over the inner line. The value is still mapped into
            // the slot's span: cloth ends at 0.1 of its ramp, but skin, which starts at 0.1, ends
            // at 0.1 + 0.9 × 0.1 = 0.19.
            if (edge) o.light = 0.1f;
            else if (behind) o.light *= 0.6f;
        }

    // The tile: cropped to the figure, symmetric about its axis so the engine centres it.
    int minx = W, maxx = -1, miny = H, maxy = -1;
    for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++)
            if (out[(size_t)py * W + px].on) {
                minx = std::min(minx, px);
                maxx = std::max(maxx, px);
                miny = std::min(miny, py);
                maxy = std::max(maxy, py);
            }
    // No texel was hit, as with a model that has no parts. The extents were never set, so the
    // sizes below would be meaningless.
    if (maxx < 0) return Canvas(2, 2, 255);
    // The side reaching farther from the axis sets both halves, with one column to spare. With the
    // axis at 18, minx = 5 and maxx = 28, it is max(13, 11) + 1 = 14, so the tile is 28 wide.
    int half = std::max(W / 2 - minx, maxx + 1 - W / 2) + 1;
    int tw = half * 2, th = maxy - miny + 1;
    Canvas cv(tw, th, 255);
    for (int y = 0; y < th; y++)
        for (int x = 0; x < tw; x++) {
            int px = W / 2 - half + x, py = miny + y;
            // The spare column can lie outside the canvas when a figure reaches its border.
            if (px < 0 || px >= W) continue;
            const Pix &o = out[(size_t)py * W + px];
            if (!o.on) continue;
            float l = o.lo + (o.hi - o.lo) * clamp01(o.light);
            cv.set(x, y, rampcolour(o.ramp, l));
        }
    return cv;
}

// ---- Characters ----------------------------------------------------------------------------

// Joint angles of a pose, in radians. Swings carry a limb forward (towards +z), raises carry an
// arm out to its side, bends fold a knee back or an elbow forward.
struct Pose {
    float lean = 0, twist = 0, headturn = 0, headtilt = 0;
    // In the paired values index 0 is the figure's left limb and index 1 its right. The defaults
    // are the relaxed standing pose, and posefor() overrides only what a pose changes.
    float hip[2] = {0, 0}, knee[2] = {0.05f, 0.05f};
    float shoulder[2] = {0.1f, 0.1f}, raise[2] = {0.15f, 0.15f}, elbow[2] = {0.35f, 0.35f};
    // A fraction of the figure's height, not an angle.
    float crouch = 0;   // how far the hips drop
    // Unlike the other angles this one doesn't move the skeleton's joints; character() applies it
    // to the finished parts.
    float fall = 0;     // tipped over backwards
    bool lying = false;
    bool armed = false; // sword in the right hand
};

Pose posefor(FigurePose p)
{
    Pose q;
    switch (p) {
    case POSE_STAND: break;
    case POSE_WALK1:
    case POSE_WALK2:
    case POSE_WALK3:
    case POSE_WALK4: {
        // The four steps fall at 45, 135, 225 and 315 degrees, so the legs are apart in each of
        // them and none repeats the stance. The subtraction relies on the walk poses having
        // consecutive values.
        float ph = PI / 4 + (p - POSE_WALK1) * PI / 2;
        float sw = std::sin(ph);
        q.hip[0] = 0.5f * sw;
        q.hip[1] = -0.5f * sw;
        // A knee folds in the half of the cycle in which its leg swings forward. At 135 degrees
        // the left knee is 0.1 + 0.6 × 0.71 = 0.52 while the right stays at 0.1.
        q.knee[0] = 0.1f + 0.6f * std::max(0.0f, -std::cos(ph));
        q.knee[1] = 0.1f + 0.6f * std::max(0.0f, std::cos(ph));
        // The arms swing against the legs: the left arm goes back as the left leg goes forward.
        q.shoulder[0] = -0.45f * sw;
        q.shoulder[1] = 0.45f * sw;
        q.elbow[0] = q.elbow[1] = 0.45f;
        q.lean = 0.06f;
        q.crouch = 0.02f;
        break;
    }
    // The stroke drawn back: the right arm is swung 2.7 radians, well past the horizontal, and a
    // negative lean tips the torso backwards.
    case POSE_ATTACK1:
        q.armed = true;
        q.shoulder[1] = 2.7f;
        q.raise[1] = 0.25f;
        q.elbow[1] = 0.6f;
        q.shoulder[0] = 0.6f;
        q.elbow[0] = 0.8f;
        q.lean = -0.12f;
        q.twist = -0.25f;
        q.hip[0] = 0.35f;
        q.hip[1] = -0.3f;
        q.knee[0] = 0.3f;
        q.knee[1] = 0.2f;
        q.crouch = 0.05f;
        break;
    // The stroke landed: the right arm points almost straight forward at 1.35 radians, the elbow
    // is nearly stretched, and lean and twist are reversed from the first attack pose.
    case POSE_ATTACK2:
        q.armed = true;
        q.shoulder[1] = 1.35f;
        q.raise[1] = 0.05f;
        q.elbow[1] = 0.1f;
        q.shoulder[0] = -0.3f;
        q.raise[0] = 0.5f;
        q.lean = 0.3f;
        q.twist = 0.3f;
        q.hip[0] = 0.6f;
        q.hip[1] = -0.45f;
        q.knee[0] = 0.55f;
        q.knee[1] = 0.15f;
        q.crouch = 0.12f;
        break;
    case POSE_PAIN:
        q.lean = -0.3f;
        q.headtilt = -0.35f;
        q.raise[0] = q.raise[1] = 0.75f;
        q.shoulder[0] = q.shoulder[1] = 0.3f;
        q.elbow[0] = q.elbow[1] = 0.9f;
        q.knee[0] = q.knee[1] = 0.3f;
        q.hip[0] = 0.15f;
        q.crouch = 0.05f;
        break;
    // The fall angle grows through the dying poses, 0.45 and then 1.1, up to a quarter turn in the
    // dead pose, so shown in that order the body goes over in steps.
    case POSE_DIE1:
        q.fall = 0.45f;
        q.lean = -0.2f;
        q.headtilt = -0.4f;
        q.raise[0] = q.raise[1] = 1.0f;
        q.shoulder[0] = q.shoulder[1] = 0.6f;
        q.knee[0] = q.knee[1] = 0.6f;
        q.hip[0] = q.hip[1] = 0.4f;
        q.crouch = 0.15f;
        break;
    case POSE_DIE2:
        q.fall = 1.1f;
        q.headtilt = -0.3f;
        q.raise[0] = q.raise[1] = 1.3f;
        q.shoulder[0] = q.shoulder[1] = 1.0f;
        q.knee[0] = 0.8f;
        q.knee[1] = 0.4f;
        q.hip[0] = 0.6f;
        q.hip[1] = 0.3f;
        break;
    case POSE_DEAD:
        q.fall = PI / 2;
        q.lying = true;
        q.raise[0] = 1.4f;
        q.raise[1] = 0.9f;
        q.shoulder[0] = q.shoulder[1] = 0.2f;
        q.elbow[0] = 0.3f;
        q.elbow[1] = 1.2f;
        q.hip[0] = 0.25f;
        q.hip[1] = -0.05f;
        q.knee[0] = 0.5f;
        q.knee[1] = 0.1f;
        q.headturn = 0.5f;
        break;
    default: break;
    }
    return q;
}

// Where the joints of a standing skeleton are, for a kind's proportions and a pose.
struct Skeleton {
    // Joint positions in model space with the ground at y = 0, before any fall is applied.
    // character() hangs its parts on these points.
    V3 pelvis, chest, neck, head;
    V3 hip[2], knee[2], ankle[2];
    V3 shoulder[2], elbow[2], wrist[2];
    V3 fwd, up, left;   // the torso's axes
    V3 headfwd;
};

Skeleton skeleton(const Pose &q, float height, float bulk)
{
    const float h = height;
    Skeleton k;
    // Thigh and shin together are 0.88 h, so straight legs leave the ankles 0.04 h above the
    // ground. Crouching lowers the hips without solving for the knees; a pose has to bend the legs
    // to suit. Height is a scale: for h = 1 the head's centre stands at 0.92 + 0.5 + 0.05 + 0.14 =
    // 1.61.
    const float hipy = 0.92f * h - q.crouch * h, thigh = 0.44f * h, shin = 0.44f * h;
    const float torso = 0.5f * h, upper = 0.29f * h, fore = 0.27f * h;
    k.pelvis = {0, hipy, 0};
    // The torso leans forward and twists.
    V3 up = rotx({0, 1, 0}, q.lean);
    V3 fwd = rotx({0, 0, 1}, q.lean);
    // The twist comes after the lean so that the direction of the lean turns with the torso. The
    // other way round, a twisted figure would still lean along z.
    up = roty(up, q.twist);
    fwd = roty(fwd, q.twist);
    V3 left = cross(up, fwd);
    k.up = up;
    k.fwd = fwd;
    k.left = left;
    k.chest = k.pelvis + up * torso;
    k.neck = k.chest + up * (0.05f * h);
    // The tilt moves the head about the neck, whereas the turn changes only where it faces.
    V3 hup = rotx(up, q.headtilt);
    k.headfwd = roty(rotx(fwd, q.headtilt), q.headturn);
    k.head = k.neck + hup * (0.14f * h);
    for (int i = 0; i < 2; i++) {
        const float side = i == 0 ? 1.0f : -1.0f;  // 0 is the figure's left (+x), 1 its right
        // The hips use the model's own x axis, not the torso's left, so leaning or twisting leaves
        // the legs planted.
        k.hip[i] = k.pelvis + V3{side * 0.1f * h * bulk, 0, 0};
        // The minus sign makes a positive hip angle swing the thigh towards +z. The knee angle
        // below turns the other way and folds the shin back.
        V3 d = rotx({0, -1, 0}, -q.hip[i]);
        k.knee[i] = k.hip[i] + d * thigh;
        V3 d2 = rotx(d, q.knee[i]);
        k.ankle[i] = k.knee[i] + d2 * shin;
        k.shoulder[i] = k.chest + left * (side * 0.19f * h * bulk) - up * (0.03f * h);
        // The upper arm hangs down the torso's axis, swings forward and rises to the side.
        V3 a = up * -1.0f;
        // Swing first, then raise. With both angles at zero the arm hangs straight down the torso;
        // a swing of a quarter turn points it forward.
        a = a * std::cos(q.shoulder[i]) + fwd * std::sin(q.shoulder[i]);
        a = a * std::cos(q.raise[i]) + left * (side * std::sin(q.raise[i]));
        a = norm(a);
        k.elbow[i] = k.shoulder[i] + a * upper;
        // Bending folds the forearm towards the front of the upper arm.
        V3 front = norm(fwd - a * dot(fwd, a));
        V3 b = norm(a * std::cos(q.elbow[i]) + front * std::sin(q.elbow[i]));
        k.wrist[i] = k.elbow[i] + b * fore;
    }
    return k;
}

// A katana: a blade along dir from the hand, a guard and a grip.
void sword(Model &m, V3 hand, V3 dir, float h)
{
    // The direction may come in at any length, but the offsets below are distances along it. The
    // grip spans -0.08 h to 0.05 h about the hand, and the blade, 0.42 h ± 0.36 h, runs from the
    // guard at 0.06 h to a point at 0.78 h.
    dir = norm(dir);
    m.rod(hand - dir * (0.08f * h), hand + dir * (0.05f * h), 0.018f * h, S_DARK, 0.5f);
    m.add(CONE, hand + dir * (0.06f * h), {0.04f * h, 0.008f * h, 0.04f * h}, S_GOLD, 0.7f, alongy(dir));
    m.add(BOX, hand + dir * (0.42f * h), {0.012f * h, 0.36f * h, 0.006f * h}, S_METAL, 0.85f, alongy(dir));
}

// The pose gives joint angles, the skeleton turns them into points, and parts are placed on those
// points by kind. The fall comes last because it has to move the complete set of parts.
Model character(FigureKind kind, FigurePose pose, const FigureParams &fp)
{
    Model m;
    Pose q = posefor(pose);
    const float h = fp.height * (kind == FIG_GUARD ? 1.08f : 1.0f);
    // Bulk widens limbs, body and joint spacing but not lengths, so a heavier figure isn't taller.
    const float bulk = fp.bulk * (kind == FIG_GUARD ? 1.25f : 1.0f);
    Skeleton k = skeleton(q, h, bulk);
    const float cl = kind == FIG_WARRIOR ? 0.42f : kind == FIG_MONK ? 0.58f : 0.55f;  // how light the garment is
    const V3 up = k.up, fwd = k.fwd, left = k.left;
    Frame torso;
    torso.ax = left;
    torso.ay = up;
    torso.az = fwd;

    // Legs and feet.
    for (int i = 0; i < 2; i++) {
        Slot leg = kind == FIG_GUARD ? S_CLOTHDARK : S_CLOTH;
        if (kind != FIG_MONK) {
            m.limb(k.hip[i], k.knee[i], 0.1f * h * bulk, leg, cl);
            m.limb(k.knee[i], k.ankle[i], 0.078f * h * bulk, kind == FIG_WARRIOR ? S_CLOTHDARK : S_DARK, 0.55f);
        } else {
            // The robe covers the monk's thighs, so only the shins are built.
            m.limb(k.knee[i], k.ankle[i], 0.05f * h, S_SKIN, 0.6f);
        }
        // The foot reaches 0.06 h ahead of the ankle, and a fifth of the hip's swing lifts it a
        // little on the forward leg. Only its place changes; the foot itself stays level.
        V3 foot = k.ankle[i] + rotx({0, 0, 1}, -q.hip[i] * 0.2f) * (0.06f * h) - V3{0, 0.03f * h, 0};
        m.add(ELLIPSOID, foot, {0.06f * h, 0.042f * h, 0.115f * h}, S_DARK, 0.45f, yawed(0));
    }

    // Body.
    V3 belly = k.pelvis + up * (0.14f * h);
    V3 chestc = k.pelvis + up * (0.34f * h) + fwd * (0.01f * h);
    if (kind == FIG_MONK) {
        // A robe from the chest to the ankles, wider at the hem.
        V3 hem = V3{0, 0.12f * h, 0};
        // The robe's top follows the torso while its hem stays at a fixed height over the origin,
        // so a lean slants the robe without dragging the hem. The axis runs from hem to top, which
        // makes the first radius, 0.27 h, the one at the hem.
        V3 top = k.pelvis + up * (0.42f * h);
        V3 mid = (hem + top) * 0.5f;
        m.add(CONE, mid, {0.27f * h, len(top - hem) * 0.5f, 0.16f * h}, S_CLOTH, cl, alongy(top - hem));
        m.add(ELLIPSOID, chestc, {0.18f * h, 0.17f * h, 0.13f * h}, S_CLOTH, cl, torso);
        // The collar's V and a sash.
        Frame lap = torso;
        m.add(BOX, chestc + fwd * (0.115f * h) + left * (0.035f * h) + up * (0.04f * h), {0.02f * h, 0.09f * h, 0.01f * h}, S_TRIM, 0.5f,
              Frame{rotz(lap.ax, 0.45f), rotz(lap.ay, 0.45f), lap.az});
        m.add(BOX, chestc + fwd * (0.115f * h) - left * (0.035f * h) + up * (0.04f * h), {0.02f * h, 0.09f * h, 0.01f * h}, S_TRIM, 0.5f,
              Frame{rotz(lap.ax, -0.45f), rotz(lap.ay, -0.45f), lap.az});
        m.add(CONE, k.pelvis + up * (0.2f * h), {0.175f * h, 0.03f * h, 0.175f * h}, S_TRIM, 0.45f, torso);
        // The pack on the back, tied with rope.
        m.add(BOX, chestc - fwd * (0.2f * h) - up * (0.02f * h), {0.14f * h, 0.15f * h, 0.07f * h}, S_WOOD, 0.55f, torso).pat = P_PLANKS;
        m.add(ELLIPSOID, chestc - fwd * (0.2f * h) + up * (0.15f * h), {0.15f * h, 0.05f * h, 0.075f * h}, S_STRAW, 0.6f, torso);
    } else {
        m.add(ELLIPSOID, belly, {0.17f * h * bulk, 0.15f * h, 0.12f * h * bulk}, kind == FIG_GUARD ? S_CLOTHDARK : S_CLOTH, cl, torso);
        m.add(ELLIPSOID, chestc, {0.2f * h * bulk, 0.19f * h, 0.13f * h * bulk}, S_CLOTH, cl, torso);
        // The sash, knotted at the front.
        m.add(CONE, k.pelvis + up * (0.1f * h), {0.165f * h * bulk, 0.035f * h, 0.165f * h * bulk}, S_TRIM, 0.45f, torso);
        m.add(ELLIPSOID, k.pelvis + up * (0.1f * h) + fwd * (0.11f * h * bulk), {0.035f * h, 0.03f * h, 0.025f * h}, S_TRIM, 0.5f, torso);
        if (kind == FIG_WARRIOR) {
            // Crossed lapels.
            Frame lap = torso;
            m.add(BOX, chestc + fwd * (0.11f * h) + left * (0.03f * h) + up * (0.05f * h), {0.018f * h, 0.1f * h, 0.012f * h}, S_CLOTHDARK,
                  0.35f, Frame{rotz(lap.ax, 0.5f), rotz(lap.ay, 0.5f), lap.az});
            m.add(BOX, chestc + fwd * (0.11f * h) - left * (0.03f * h) + up * (0.05f * h), {0.018f * h, 0.1f * h, 0.012f * h}, S_CLOTHDARK,
                  0.35f, Frame{rotz(lap.ax, -0.5f), rotz(lap.ay, -0.5f), lap.az});
            // The scabbard across the back, hilt over the right shoulder (or empty in the hand's stead).
            V3 a = chestc - fwd * (0.15f * h) - left * (0.16f * h) - up * (0.22f * h);
            V3 b = chestc - fwd * (0.15f * h) + left * (0.14f * h) + up * (0.26f * h);
            m.rod(a, b, 0.028f * h, S_WOODDARK, 0.35f);
            // An armed pose has the sword in the hand, so the hilt is left off the scabbard and
            // the figure never shows two swords. The hilt continues the scabbard's line from its
            // upper end.
            if (!q.armed) {
                V3 d = norm(b - a);
                m.rod(b, b + d * (0.15f * h), 0.022f * h, S_DARK, 0.5f);
                m.add(CONE, b + d * (0.01f * h), {0.045f * h, 0.008f * h, 0.045f * h}, S_GOLD, 0.7f, alongy(d));
            }
        } else {
            // Armour: a breastplate, shoulder guards, a plated skirt.
            m.add(ELLIPSOID, chestc + fwd * (0.02f * h), {0.2f * h * bulk, 0.17f * h, 0.13f * h * bulk}, S_METAL, 0.55f, torso).pat = P_COURSES;
            m.add(CONE, k.pelvis - up * (0.02f * h), {0.27f * h * bulk, 0.11f * h, 0.19f * h * bulk}, S_RED, 0.5f, torso).pat = P_COURSES;
            for (int i = 0; i < 2; i++) {
                float side = i == 0 ? 1.0f : -1.0f;
                Frame sf = torso;
                // The tilt is mirrored by side, so the upper edges of both guards lean towards the
                // neck and the lower edges stand out from the arms.
                sf.ax = rotz(torso.ax, side * 0.5f);
                sf.ay = rotz(torso.ay, side * 0.5f);
                m.add(BOX, k.shoulder[i] + left * (side * 0.06f * h) - up * (0.06f * h), {0.03f * h, 0.09f * h, 0.09f * h}, S_METAL, 0.6f, sf).pat =
                    P_COURSES;
            }
            // A banner on a pole on the back: the clearest sign of which way the guard faces.
            V3 pole0 = chestc - fwd * (0.16f * h) - up * (0.15f * h);
            V3 pole1 = pole0 + up * (0.95f * h);
            m.rod(pole0, pole1, 0.015f * h, S_WOODDARK, 0.4f);
            // The shift to the left equals the banner's half width, so the pole runs along its
            // edge.
            m.add(BOX, pole1 - up * (0.2f * h) - fwd * (0.01f * h) + left * (0.09f * h), {0.09f * h, 0.17f * h, 0.008f * h}, S_TRIM, 0.5f, torso);
        }
    }

    // Arms and hands.
    for (int i = 0; i < 2; i++) {
        Slot sleeve = kind == FIG_GUARD ? S_CLOTHDARK : S_CLOTH;
        float r = (kind == FIG_MONK ? 0.082f : 0.072f) * h * bulk;
        // A ball slightly thicker than the sleeve fills the shoulder, so the joint stays closed
        // when the arm is raised.
        m.add(ELLIPSOID, k.shoulder[i], {r * 1.15f, r * 1.1f, r * 1.15f}, sleeve, cl);
        m.limb(k.shoulder[i], k.elbow[i], r, sleeve, cl);
        m.limb(k.elbow[i], k.wrist[i], r * 0.85f, sleeve, cl);
        m.add(ELLIPSOID, k.wrist[i] + norm(k.wrist[i] - k.elbow[i]) * (0.04f * h), {0.05f * h, 0.056f * h, 0.05f * h}, S_SKIN, 0.6f);
    }
    // What the right hand holds: the warrior's drawn sword when it fights, the traveller's staff,
    // the guard's spear; upright at rest, along the forearm in a fight.
    V3 rhand = k.wrist[1] + norm(k.wrist[1] - k.elbow[1]) * (0.04f * h);
    const V3 forearm = norm(k.wrist[1] - k.elbow[1]);
    const V3 held = q.armed ? forearm : up;
    // Adding forward and up turns the blade away from the forearm's line, so it reads as held at
    // an angle and not as a longer arm.
    if (kind == FIG_WARRIOR && q.armed) sword(m, rhand, norm(forearm + fwd * 0.3f + up * 0.5f), h);
    if (kind == FIG_MONK) m.rod(rhand - held * (0.95f * h), rhand + held * (0.45f * h), 0.016f * h, S_WOOD, 0.5f);
    if (kind == FIG_GUARD) {
        V3 base = rhand - held * (0.9f * h) + fwd * (0.02f * h);
        V3 tip = rhand + held * (0.95f * h);
        m.rod(base, tip, 0.016f * h, S_WOODDARK, 0.5f);
        // The head is centred 0.08 h past the shaft with a half length of 0.09 h, so it overlaps
        // the shaft by 0.01 h and leaves no gap.
        m.add(CONE, tip + held * (0.08f * h), {0.022f * h, 0.09f * h, 0.002f * h}, S_METAL, 0.9f, alongy(held));
    }

    // Neck and head.
    m.limb(k.chest, k.neck + up * (0.02f * h), 0.05f * h, kind == FIG_MONK ? S_SKIN : S_CLOTH, 0.55f);
    Frame hf;
    hf.az = norm(k.headfwd);
    hf.ay = norm(k.head - k.neck);
    hf.ax = norm(cross(hf.ay, hf.az));
    // With the head both tilted and turned, its facing is no longer square to the neck's line. The
    // neck's line is kept as y, and z is rebuilt from the other two axes to make a true frame.
    hf.az = cross(hf.ax, hf.ay);
    const V3 hc = k.head;
    // Places a point in fractions of h from the head's centre: x to the figure's left, y up, z out
    // of the face. Features set this way follow the head's tilt and turn.
    auto onhead = [&](float x, float y, float z) { return hc + hf.ax * (x * h) + hf.ay * (y * h) + hf.az * (z * h); };
    if (kind == FIG_WARRIOR) {
        m.add(ELLIPSOID, hc, {0.118f * h, 0.138f * h, 0.128f * h}, S_CLOTH, cl, hf);  // the hood
        // Shows only because it stands proud of the hood: it reaches 0.066 + 0.068 = 0.134 h
        // against the hood's 0.128 h. The eyes, at 0.124 + 0.012 = 0.136 h, come out in front in
        // turn. Changing one of these depths can bury a feature.
        m.add(ELLIPSOID, onhead(0, 0.014f, 0.066f), {0.092f * h, 0.034f * h, 0.068f * h}, S_SKIN, 0.7f, hf);  // the eye slit
        m.add(ELLIPSOID, onhead(0, 0.05f, 0.02f), {0.124f * h, 0.022f * h, 0.118f * h}, S_TRIM, 0.45f, hf);  // a headband
        m.add(ELLIPSOID, onhead(0, 0.03f, -0.132f), {0.045f * h, 0.04f * h, 0.032f * h}, S_TRIM, 0.5f, hf);  // its knot
        m.add(ELLIPSOID, onhead(0.015f, -0.03f, -0.145f), {0.02f * h, 0.065f * h, 0.014f * h}, S_TRIM, 0.45f,
              Frame{rotz(hf.ax, 0.3f), rotz(hf.ay, 0.3f), hf.az});
        for (int e = -1; e <= 1; e += 2) m.add(ELLIPSOID, onhead(e * 0.038f, 0.016f, 0.124f), {0.02f * h, 0.015f * h, 0.012f * h}, S_DARK, 0.15f, hf);
    } else if (kind == FIG_MONK) {
        m.add(ELLIPSOID, hc, {0.095f * h, 0.115f * h, 0.105f * h}, S_SKIN, 0.62f, hf);
        // Set back by 0.02 h, the hair reaches only 0.08 h forward against the face's 0.105 h, so
        // it covers the crown and back and leaves the face open.
        m.add(ELLIPSOID, onhead(0, 0.01f, -0.02f), {0.1f * h, 0.115f * h, 0.1f * h}, S_DARK, 0.3f, hf);  // hair, tied back
        for (int e = -1; e <= 1; e += 2) m.add(ELLIPSOID, onhead(e * 0.032f, 0.0f, 0.095f), {0.014f * h, 0.01f * h, 0.01f * h}, S_DARK, 0.1f, hf);
        m.add(ELLIPSOID, onhead(0, -0.025f, 0.104f), {0.014f * h, 0.02f * h, 0.012f * h}, S_SKIN, 0.55f, hf);  // the nose
        // The straw hat: a wide shallow cone.
        m.add(CONE, onhead(0, 0.09f, 0), {0.27f * h, 0.055f * h, 0.02f * h}, S_STRAW, 0.65f, hf).pat = P_RIBS;
    } else {
        m.add(ELLIPSOID, hc, {0.1f * h, 0.12f * h, 0.11f * h}, S_SKIN, 0.6f, hf);
        m.add(ELLIPSOID, onhead(0, 0.06f, -0.01f), {0.125f * h, 0.09f * h, 0.118f * h}, S_METAL, 0.5f, hf).pat = P_COURSES;  // the helmet
        m.add(ELLIPSOID, onhead(0, -0.05f, -0.065f), {0.15f * h, 0.09f * h, 0.1f * h}, S_METAL, 0.45f, hf).pat = P_COURSES;  // its neck guard
        m.add(ELLIPSOID, onhead(0, -0.055f, 0.05f), {0.085f * h, 0.05f * h, 0.07f * h}, S_RED, 0.45f, hf);  // the face guard
        for (int e = -1; e <= 1; e += 2) {
            m.add(ELLIPSOID, onhead(e * 0.035f, 0.0f, 0.1f), {0.016f * h, 0.011f * h, 0.01f * h}, S_DARK, 0.1f, hf);
            // The crest: two golden horns rising from the brow.
            V3 a = onhead(e * 0.02f, 0.09f, 0.11f), b = onhead(e * 0.13f, 0.25f, 0.1f);
            m.rod(a, b, 0.013f * h, S_GOLD, 0.8f);
        }
    }

    // Falling and lying: the model tips backwards about its feet and comes to rest on the ground.
    if (q.fall > 0) {
        float miny = 1e9f;
        for (Part &p : m.parts) {
            // Centres and axes take the same turn about the origin, which moves the body as one
            // rigid piece. Turning only the centres would leave the parts upright.
            p.c = rotx(p.c, -q.fall);
            p.f.ax = rotx(p.f.ax, -q.fall);
            p.f.ay = rotx(p.f.ay, -q.fall);
            p.f.az = rotx(p.f.az, -q.fall);
            // The thinnest extent stands in for how far a part reaches down, an estimate that
            // suits long parts stretched out along the ground.
            float r = std::min(std::min(p.size.x, p.size.y), p.size.z);
            miny = std::min(miny, p.c.y - r);
        }
        // A lying body is moved up or down until its lowest estimate is at zero. A falling one is
        // only ever raised, so it isn't pulled down while still tipping.
        float lift = q.lying ? -miny : std::max(0.0f, -miny);
        for (Part &p : m.parts) p.c.y += lift;
        // A body going down or lying is seen more from above, or it would be a sliver.
        m.elevation = q.lying ? 0.6f : 0.16f + 0.3f * q.fall / (PI / 2);
    }
    return m;
}

// ---- Objects -------------------------------------------------------------------------------

Model object(FigureKind kind, const FigureParams &fp)
{
    // Sizes below are fractions of h, with the ground at y = 0. The height is a scale and not a
    // limit, since the pillar and the tree go well past 2 h. A kind without a case gives an empty
    // model, which render() turns into a tiny tile.
    Model m;
    const float h = fp.height;
    switch (kind) {
    case FIG_BARREL: {
        m.add(CONE, {0, 0.22f * h, 0}, {0.2f * h, 0.22f * h, 0.24f * h}, S_WOOD, 0.6f).pat = P_STAVES;
        m.add(CONE, {0, 0.66f * h, 0}, {0.24f * h, 0.22f * h, 0.2f * h}, S_WOOD, 0.6f).pat = P_STAVES;
        for (float y : {0.1f, 0.36f, 0.52f, 0.78f}) {
            // Follows the barrel's own bulge, widest at 0.44. At y = 0.1 it gives 0.2 + 0.04 ×
            // 0.227 = 0.209, exactly the stave radius there, and the added 0.008 lets the hoop
            // stand out.
            float r = 0.2f + 0.04f * (1.0f - std::abs(y - 0.44f) / 0.44f);
            m.add(CONE, {0, y * h, 0}, {(r + 0.008f) * h, 0.018f * h, (r + 0.008f) * h}, S_METAL, 0.4f);
        }
        m.add(CONE, {0, 0.885f * h, 0}, {0.19f * h, 0.005f * h, 0.19f * h}, S_WOODDARK, 0.5f).pat = P_PLANKS;
        break;
    }
    case FIG_CRATE: {
        const float s = 0.3f * h;
        m.add(BOX, {0, s, 0}, {s, s, s}, S_WOOD, 0.65f, yawed(0.3f)).pat = P_PLANKS;
        // Battens along the edges.
        Frame f = yawed(0.3f);
        for (int i = 0; i < 4; i++) {
            // The two low bits of i give the four sign pairs, one for each corner.
            float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
            m.add(BOX, V3{0, s, 0} + f.ax * (sx * s) + f.az * (sz * s), {0.04f * h, s + 0.01f * h, 0.04f * h}, S_WOODDARK, 0.5f, f);
            // Here sx chooses bottom or top instead of left or right, which gives the four level
            // battens of the front and back.
            m.add(BOX, V3{0, s + sx * s, 0} + f.az * (sz * s), {s + 0.01f * h, 0.035f * h, 0.035f * h}, S_WOODDARK, 0.5f, f);
        }
        break;
    }
    case FIG_STONELANTERN: {
        m.add(CONE, {0, 0.06f * h, 0}, {0.26f * h, 0.06f * h, 0.2f * h}, S_STONE, 0.55f).pat = P_SPECKLE;
        m.add(CONE, {0, 0.35f * h, 0}, {0.08f * h, 0.24f * h, 0.07f * h}, S_STONE, 0.6f).pat = P_SPECKLE;
        m.add(CONE, {0, 0.62f * h, 0}, {0.12f * h, 0.04f * h, 0.22f * h}, S_STONE, 0.6f).pat = P_SPECKLE;
        m.add(BOX, {0, 0.79f * h, 0}, {0.14f * h, 0.13f * h, 0.14f * h}, S_STONE, 0.55f).pat = P_WINDOWS;
        m.add(CONE, {0, 0.98f * h, 0}, {0.32f * h, 0.07f * h, 0.08f * h}, S_STONE, 0.62f).pat = P_SPECKLE;
        m.add(ELLIPSOID, {0, 1.1f * h, 0}, {0.06f * h, 0.08f * h, 0.06f * h}, S_STONE, 0.6f);
        break;
    }
    case FIG_PAPERLANTERN: {
        // Glow counts twice, in this albedo and again in render(), so the lantern fades faster
        // than the parameter: at 1 the level is 0.95, at 0.5 it is 0.75 × 0.5 = 0.375.
        m.add(ELLIPSOID, {0, 0.32f * h, 0}, {0.17f * h, 0.22f * h, 0.17f * h}, S_GLOW, 0.55f + 0.4f * fp.glow).pat = P_RIBS;
        m.add(CONE, {0, 0.11f * h, 0}, {0.08f * h, 0.03f * h, 0.08f * h}, S_DARK, 0.3f);
        m.add(CONE, {0, 0.54f * h, 0}, {0.08f * h, 0.03f * h, 0.08f * h}, S_DARK, 0.3f);
        m.rod({0, 0.56f * h, 0}, {0, 0.8f * h, 0}, 0.01f * h, S_DARK, 0.3f);
        break;
    }
    case FIG_FLOORLAMP: {
        for (int i = 0; i < 4; i++) {
            float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
            m.add(BOX, {sx * 0.15f * h, 0.45f * h, sz * 0.15f * h}, {0.02f * h, 0.45f * h, 0.02f * h}, S_WOODDARK, 0.45f);
        }
        m.add(BOX, {0, 0.55f * h, 0}, {0.14f * h, 0.3f * h, 0.14f * h}, S_GLOW, 0.5f + 0.45f * fp.glow).pat = P_RIBS;
        m.add(BOX, {0, 0.88f * h, 0}, {0.17f * h, 0.02f * h, 0.17f * h}, S_WOODDARK, 0.45f);
        m.add(BOX, {0, 0.22f * h, 0}, {0.17f * h, 0.02f * h, 0.17f * h}, S_WOODDARK, 0.45f);
        break;
    }
    case FIG_VASE: {
        m.add(CONE, {0, 0.03f * h, 0}, {0.1f * h, 0.03f * h, 0.12f * h}, S_GLAZE, 0.5f);
        m.add(ELLIPSOID, {0, 0.26f * h, 0}, {0.2f * h, 0.22f * h, 0.2f * h}, S_GLAZE, 0.6f);
        m.add(CONE, {0, 0.52f * h, 0}, {0.09f * h, 0.1f * h, 0.06f * h}, S_GLAZE, 0.6f);
        m.add(CONE, {0, 0.64f * h, 0}, {0.06f * h, 0.03f * h, 0.1f * h}, S_GLAZE, 0.65f);
        m.add(CONE, {0, 0.3f * h, 0}, {0.205f * h, 0.02f * h, 0.205f * h}, S_GOLD, 0.6f);
        break;
    }
    case FIG_BUSH: {
        // Centre and radius of each clump in fractions of h. The clumps overlap to form one mass,
        // and the loop flattens them to 0.85 of their width.
        static const float blobs[7][4] = {{0, 0.3f, 0, 0.3f},        {0.22f, 0.22f, 0.05f, 0.22f}, {-0.22f, 0.24f, -0.04f, 0.23f},
                                          {0.05f, 0.5f, 0.02f, 0.22f}, {0.0f, 0.22f, 0.2f, 0.2f},    {0.02f, 0.24f, -0.2f, 0.2f},
                                          {-0.12f, 0.45f, 0.12f, 0.18f}};
        for (auto &b : blobs) m.add(ELLIPSOID, {b[0] * h, b[1] * h, b[2] * h}, {b[3] * h, b[3] * 0.85f * h, b[3] * h}, S_LEAF, 0.62f).pat = P_LEAVES;
        m.add(CONE, {0, 0.05f * h, 0}, {0.05f * h, 0.05f * h, 0.04f * h}, S_WOODDARK, 0.4f);
        break;
    }
    case FIG_PILLAR: {
        m.add(CONE, {0, 0.08f * h, 0}, {0.26f * h, 0.08f * h, 0.22f * h}, S_STONE, 0.55f).pat = P_SPECKLE;
        m.add(CONE, {0, 1.1f * h, 0}, {0.15f * h, 0.94f * h, 0.14f * h}, S_RED, 0.55f);
        for (float y : {0.3f, 1.85f}) m.add(CONE, {0, y * h, 0}, {0.155f * h, 0.03f * h, 0.155f * h}, S_GOLD, 0.6f);
        m.add(BOX, {0, 2.1f * h, 0}, {0.24f * h, 0.07f * h, 0.24f * h}, S_WOODDARK, 0.5f);
        m.add(BOX, {0, 2.2f * h, 0}, {0.3f * h, 0.04f * h, 0.3f * h}, S_WOODDARK, 0.55f);
        break;
    }
    case FIG_HOUSE: {
        // Plaster walls on a stone footing, a timber door towards +x, a tiled roof, a chimney at -y.
        m.add(BOX, {0, 0.04f * h, 0}, {0.36f * h, 0.04f * h, 0.36f * h}, S_STONE, 0.5f);
        m.add(BOX, {0, 0.3f * h, 0}, {0.33f * h, 0.24f * h, 0.33f * h}, S_PLASTER, 0.7f);
        m.add(BOX, {0.335f * h, 0.22f * h, 0}, {0.01f * h, 0.16f * h, 0.09f * h}, S_WOODDARK, 0.45f).pat = P_PLANKS;
        Frame r1;
        // A box turned 45 degrees about z, so one edge becomes the ridge. Its half diagonal is 0.3
        // × 1.414 = 0.424, which puts the ridge at 0.55 + 0.424 = 0.97 h and the eaves 0.424 h
        // out, beyond the walls at 0.33 h.
        r1.ay = norm({1, 1, 0});
        r1.ax = norm({1, -1, 0});
        r1.az = {0, 0, 1};
        m.add(BOX, {0, 0.55f * h, 0}, {0.3f * h, 0.3f * h, 0.4f * h}, S_ROOFTILE, 0.55f, r1).pat = P_COURSES;
        m.add(BOX, {0.12f * h, 0.8f * h, -0.22f * h}, {0.05f * h, 0.14f * h, 0.05f * h}, S_STONE, 0.45f);
        m.elevation = 0.35f;
        break;
    }
    case FIG_WISP: {
        m.add(ELLIPSOID, {0, 0.3f * h, 0}, {0.16f * h, 0.16f * h, 0.16f * h}, S_GLOW, 0.95f);
        // Each tongue of flame leans further towards +x, in step with the shift of its centre, so
        // the three read as one curved trail.
        m.add(ELLIPSOID, {0.04f * h, 0.52f * h, 0}, {0.08f * h, 0.14f * h, 0.08f * h}, S_GLOW, 0.75f, Frame{rotz({1, 0, 0}, -0.3f), rotz({0, 1, 0}, -0.3f), {0, 0, 1}});
        m.add(ELLIPSOID, {0.09f * h, 0.7f * h, 0}, {0.04f * h, 0.09f * h, 0.04f * h}, S_GLOW, 0.6f, Frame{rotz({1, 0, 0}, -0.5f), rotz({0, 1, 0}, -0.5f), {0, 0, 1}});
        m.elevation = 0;
        break;
    }
    case FIG_NETRACK: {
        for (float x : {-0.42f, 0.42f}) m.add(BOX, {x * h, 0.5f * h, 0}, {0.03f * h, 0.5f * h, 0.03f * h}, S_WOODDARK, 0.5f);
        m.add(BOX, {0, 0.97f * h, 0}, {0.48f * h, 0.03f * h, 0.03f * h}, S_WOODDARK, 0.5f);
        // The net hangs in a shallow sag from the bar, its foot gathered.
        m.add(BOX, {0, 0.6f * h, 0}, {0.38f * h, 0.34f * h, 0.01f * h}, S_STRAW, 0.55f).pat = P_NET;
        for (int k = 0; k < 5; k++) m.add(ELLIPSOID, {(-0.32f + 0.16f * k) * h, 0.92f * h, 0.02f * h}, {0.04f * h, 0.03f * h, 0.03f * h}, S_RED, 0.55f);
        m.add(ELLIPSOID, {0, 0.24f * h, 0}, {0.36f * h, 0.04f * h, 0.05f * h}, S_STRAW, 0.45f).pat = P_RIBS;
        break;
    }
    case FIG_BOLLARD: {
        m.add(CONE, {0, 0.05f * h, 0}, {0.22f * h, 0.05f * h, 0.2f * h}, S_METAL, 0.4f);
        m.add(CONE, {0, 0.3f * h, 0}, {0.13f * h, 0.22f * h, 0.11f * h}, S_METAL, 0.42f);
        m.add(ELLIPSOID, {0, 0.55f * h, 0}, {0.19f * h, 0.07f * h, 0.19f * h}, S_METAL, 0.45f);
        // The turns are 0.05 h apart and each is 0.05 h high, so they touch like wound rope.
        for (int k = 0; k < 3; k++) m.add(CONE, {0, (0.2f + 0.05f * k) * h, 0}, {0.15f * h, 0.025f * h, 0.15f * h}, S_STRAW, 0.6f).pat = P_RIBS;
        m.rod({0.14f * h, 0.22f * h, 0.05f * h}, {0.45f * h, 0.02f * h, 0.2f * h}, 0.025f * h, S_STRAW, 0.55f);
        break;
    }
    case FIG_BENCH: {
        Frame f = yawed(0.35f);
        m.add(BOX, {0, 0.4f * h, 0}, {0.5f * h, 0.03f * h, 0.14f * h}, S_WOOD, 0.6f, f).pat = P_PLANKS;
        for (int i = 0; i < 4; i++) {
            float sx = (i & 1) ? 0.42f : -0.42f, sz = (i & 2) ? 0.1f : -0.1f;
            // The leg's offset goes through the seat's frame and the leg also takes that frame.
            // Using only one of the two would leave the legs unturned or away from the corners.
            m.add(BOX, f.toworld({sx * h, 0.19f * h, sz * h}), {0.03f * h, 0.19f * h, 0.03f * h}, S_WOODDARK, 0.5f, f);
        }
        m.add(BOX, f.toworld({0, 0.12f * h, 0}), {0.42f * h, 0.02f * h, 0.02f * h}, S_WOODDARK, 0.45f, f);
        m.elevation = 0.3f;
        break;
    }
    case FIG_SHRINELAMP: {
        m.add(CONE, {0, 0.04f * h, 0}, {0.2f * h, 0.04f * h, 0.16f * h}, S_GOLD, 0.35f);
        m.rod({0, 0.08f * h, 0}, {0, 0.9f * h, 0}, 0.03f * h, S_GOLD, 0.35f);
        m.add(CONE, {0, 0.92f * h, 0}, {0.06f * h, 0.03f * h, 0.14f * h}, S_GOLD, 0.4f);
        m.add(BOX, {0, 1.06f * h, 0}, {0.1f * h, 0.11f * h, 0.1f * h}, S_GOLD, 0.35f).pat = P_WINDOWS;
        m.add(CONE, {0, 1.22f * h, 0}, {0.2f * h, 0.05f * h, 0.03f * h}, S_GOLD, 0.4f);
        m.add(ELLIPSOID, {0, 1.3f * h, 0}, {0.035f * h, 0.05f * h, 0.035f * h}, S_GOLD, 0.5f);
        break;
    }
    case FIG_BUCKET: {
        m.add(CONE, {0, 0.14f * h, 0}, {0.16f * h, 0.14f * h, 0.19f * h}, S_WOOD, 0.65f).pat = P_STAVES;
        // Grows with height like the bucket's side but slightly outside it: at y = 0.05 the hoop
        // is 0.174 against 0.165, and at 0.23 it is 0.188 against 0.185.
        for (float y : {0.05f, 0.23f}) m.add(CONE, {0, y * h, 0}, {(0.17f + 0.08f * y) * h, 0.015f * h, (0.17f + 0.08f * y) * h}, S_GOLD, 0.4f);
        m.add(CONE, {0, 0.27f * h, 0}, {0.175f * h, 0.005f * h, 0.175f * h}, S_GLAZE, 0.6f);
        m.rod({0.02f * h, 0.2f * h, 0}, {0.3f * h, 0.45f * h, 0.05f * h}, 0.015f * h, S_WOOD, 0.6f);
        m.add(CONE, {0.02f * h, 0.24f * h, 0}, {0.05f * h, 0.03f * h, 0.06f * h}, S_WOOD, 0.6f);
        m.elevation = 0.35f;
        break;
    }
    case FIG_MINECART: {
        Frame f = yawed(0.4f);
        m.add(BOX, {0, 0.36f * h, 0}, {0.34f * h, 0.18f * h, 0.22f * h}, S_WOODDARK, 0.6f, f).pat = P_PLANKS;
        m.add(BOX, {0, 0.54f * h, 0}, {0.36f * h, 0.02f * h, 0.24f * h}, S_METAL, 0.4f, f);
        for (int i = 0; i < 4; i++) {
            float sx = (i & 1) ? 0.22f : -0.22f, sz = (i & 2) ? 0.24f : -0.24f;
            m.add(ELLIPSOID, f.toworld({sx * h, 0.1f * h, sz * h}), {0.1f * h, 0.1f * h, 0.025f * h}, S_DARK, 0.5f, f);
        }
        // Lump centres in fractions of h, around the height of the cart's rim at 0.56, so the
        // lower part of each lump is hidden and the load looks heaped.
        static const float ore[5][3] = {{0, 0.58f, 0}, {0.15f, 0.56f, 0.08f}, {-0.16f, 0.56f, -0.06f}, {0.05f, 0.6f, -0.1f}, {-0.06f, 0.59f, 0.1f}};
        for (auto &o : ore) m.add(ELLIPSOID, f.toworld({o[0] * h, o[1] * h, o[2] * h}), {0.11f * h, 0.08f * h, 0.1f * h}, S_STONE, 0.5f).pat = P_SPECKLE;
        m.elevation = 0.3f;
        break;
    }
    case FIG_OILLANTERN: {
        m.add(CONE, {0, 0.04f * h, 0}, {0.1f * h, 0.04f * h, 0.09f * h}, S_METAL, 0.4f);
        m.add(ELLIPSOID, {0, 0.17f * h, 0}, {0.07f * h, 0.1f * h, 0.07f * h}, S_GLOW, 0.9f);
        for (int k = 0; k < 4; k++) {
            // The offset of 0.4 radians, about 23 degrees, falls midway between the 45 degree
            // steps of the views, so no post stands squarely in front of the flame.
            float a = k * PI / 2 + 0.4f;
            m.rod({0.08f * std::cos(a) * h, 0.07f * h, 0.08f * std::sin(a) * h}, {0.08f * std::cos(a) * h, 0.28f * h, 0.08f * std::sin(a) * h}, 0.008f * h, S_METAL, 0.4f);
        }
        m.add(CONE, {0, 0.3f * h, 0}, {0.1f * h, 0.03f * h, 0.03f * h}, S_METAL, 0.4f);
        m.rod({-0.07f * h, 0.34f * h, 0}, {0, 0.42f * h, 0}, 0.01f * h, S_METAL, 0.4f);
        m.rod({0, 0.42f * h, 0}, {0.07f * h, 0.34f * h, 0}, 0.01f * h, S_METAL, 0.4f);
        break;
    }
    case FIG_TREE: {
        m.add(CONE, {0, 1.0f * h, 0}, {0.16f * h, 1.0f * h, 0.09f * h}, S_WOOD, 0.45f).pat = P_STAVES;
        for (int k = 0; k < 4; k++) {
            float a = k * PI / 2 + 0.5f;
            m.rod({0.1f * std::cos(a) * h, 0.12f * h, 0.1f * std::sin(a) * h}, {0.3f * std::cos(a) * h, 0.0f, 0.3f * std::sin(a) * h}, 0.05f * h, S_WOOD, 0.42f);
        }
        m.rod({0, 1.3f * h, 0}, {0.4f * h, 1.7f * h, 0.1f * h}, 0.05f * h, S_WOOD, 0.45f);
        m.rod({0, 1.5f * h, 0}, {-0.35f * h, 1.85f * h, -0.05f * h}, 0.04f * h, S_WOOD, 0.45f);
        // Centre and radius of each leaf mass. The middle one reaches down to 2.1 - 0.4 = 1.7 h
        // and so hides the trunk's end at 2 h.
        static const float crown[8][4] = {{0, 2.1f, 0, 0.5f},       {0.4f, 1.85f, 0.1f, 0.36f}, {-0.4f, 1.95f, -0.05f, 0.38f},
                                          {0.1f, 2.45f, 0.05f, 0.34f}, {0, 1.95f, 0.35f, 0.34f},   {0.05f, 1.9f, -0.35f, 0.34f},
                                          {-0.25f, 2.3f, 0.2f, 0.3f},  {0.3f, 2.3f, -0.15f, 0.3f}};
        for (auto &b : crown) m.add(ELLIPSOID, {b[0] * h, b[1] * h, b[2] * h}, {b[3] * h, b[3] * 0.8f * h, b[3] * h}, S_LEAF, 0.5f).pat = P_LEAVES;
        break;
    }
    case FIG_TORPEDO: {
        Frame f = yawed(0.5f);
        // An ellipsoid's or cone's length is its y axis, so y is laid along the cradle's x. The
        // hoops are measured along y as well and end up near the nose and tail.
        const Frame along = alongy(f.ax);  // the body lies along the cradle's length
        m.add(ELLIPSOID, {0, 0.3f * h, 0}, {0.13f * h, 0.7f * h, 0.13f * h}, S_METAL, 0.5f, along).pat = P_HOOPS;
        m.add(CONE, f.toworld({-0.72f * h, 0.3f * h, 0}), {0.02f * h, 0.06f * h, 0.16f * h}, S_GOLD, 0.45f, along);
        for (float x : {-0.35f, 0.35f}) m.add(BOX, f.toworld({x * h, 0.1f * h, 0}), {0.04f * h, 0.1f * h, 0.17f * h}, S_WOOD, 0.55f, f);
        m.elevation = 0.3f;
        break;
    }
    case FIG_CANNON: {
        Frame f = yawed(0.6f);
        m.add(BOX, {0, 0.16f * h, 0}, {0.3f * h, 0.08f * h, 0.16f * h}, S_WOOD, 0.55f, f).pat = P_PLANKS;
        for (int i = 0; i < 4; i++) {
            float sx = (i & 1) ? 0.2f : -0.2f, sz = (i & 2) ? 0.19f : -0.19f;
            m.add(ELLIPSOID, f.toworld({sx * h, 0.1f * h, sz * h}), {0.1f * h, 0.1f * h, 0.03f * h}, S_WOODDARK, 0.5f, f);
        }
        V3 breech = f.toworld({-0.3f * h, 0.32f * h, 0}), muzzle = f.toworld({0.5f * h, 0.4f * h, 0});
        m.rod(breech, muzzle, 0.08f * h, S_DARK, 0.55f);
        m.add(ELLIPSOID, breech, {0.1f * h, 0.1f * h, 0.1f * h}, S_DARK, 0.55f);
        // Takes its axis from the barrel's two ends, so the ring stays square to the barrel, which
        // rises 0.08 h over its 0.8 h length.
        m.add(CONE, muzzle, {0.1f * h, 0.03f * h, 0.1f * h}, S_DARK, 0.55f, alongy(muzzle - breech));
        m.elevation = 0.3f;
        break;
    }
    default: break;
    }
    return m;
}

}  // namespace

Canvas figure(FigureKind k, FigurePose p, int rotation, const FigureParams &fp)
{
    // The pose matters only to posable kinds; an object looks the same in all of them.
    Model m = figureposable(k) ? character(k, p, fp) : object(k, fp);
    // The remainder of a negative number is negative in C++, so 8 is added before the second one:
    // -1 becomes 7 and 9 becomes 1.
    return render(m, ((rotation % 8) + 8) % 8, fp);
}

}  // namespace fixtures
