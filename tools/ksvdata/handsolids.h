// A small solid renderer for things held before the eye: spheres, capsules, cones and boxes in the view's own
// space, cast with the view's perspective, shaded into palette ramps and outlined; and a hand that holds them.
#pragma once

#include <cstdint>
#include <vector>

#include "artcore.h"

namespace fixtures {

// ---- Space -----------------------------------------------------------------------------------------------------
// The view's space: x to the right, y up, z towards the eye, which sits at the origin looking down -z. A point
// shows on the 320 x 200 screen at x 160 + F x / -z, y 100 - F y / -z.

struct P3 {
    float x = 0, y = 0, z = 0;
};
inline P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator*(P3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(P3 a, P3 b);
P3 cross(P3 a, P3 b);
P3 unit(P3 a);

constexpr float VIEW_F = 320.0f;  // a 53 degree view across 320 pixels: a hand's length off, the near parts of a
                                  // weapon do not swell

// Where a point of the view's space shows on the screen.
void project(P3 p, float &sx, float &sy);
// The point at depth -z (z < 0) that shows at screen point (sx, sy).
P3 unproject(float sx, float sy, float z);

// A placed frame: an origin and three unit axes. Points given in it land at o + ax x + ay y + az z.
struct Place {
    P3 o;
    P3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    P3 operator()(P3 p) const { return o + ax * p.x + ay * p.y + az * p.z; }
    P3 operator()(float x, float y, float z) const { return (*this)({x, y, z}); }
    P3 dir(P3 v) const { return ax * v.x + ay * v.y + az * v.z; }
    // Turned about its own axes: yaw about y (positive turns -z towards -x), pitch about x (positive lifts -z),
    // roll about z (positive turns +y towards -x).
    Place turned(float yaw, float pitch, float roll) const;
    // Moved by d given in its own axes.
    Place moved(P3 d) const;
};
Place placeat(P3 o, float yaw = 0, float pitch = 0, float roll = 0);

// ---- Materials and solids --------------------------------------------------------------------------------------

struct Finish {
    int ramp;
    float lo, hi;     // the part of the ramp it uses, dark to light
    float gloss = 0;  // strength of the highlight
    bool glow = false;  // lit from within: no shading and no dark outline
};

struct Solids {
    enum Kind { BALL, CAPSULE, CONE, BOX };
    struct Solid {
        Kind kind;
        P3 a, b;          // capsule and cone ends; a ball's and a box's centre in a
        float ra, rb;     // radii (a ball's: ra along its x axis)
        P3 ax, ay, az;    // a ball's or box's axes
        P3 size;          // a ball's radii, a box's half extents
        Finish f;
        P3 bc;            // bounding sphere
        float br;
    };
    std::vector<Solid> list;

    void ball(P3 c, float r, const Finish &f);
    // An ellipsoid with radii along the place's axes, centred at its origin.
    void egg(const Place &p, P3 radii, const Finish &f);
    void capsule(P3 a, P3 b, float r, const Finish &f);
    // A capped cone from a (radius ra) to b (radius rb); a cylinder when they match.
    void cone(P3 a, P3 b, float ra, float rb, const Finish &f);
    // A box with half extents along the place's axes, centred at its origin.
    void box(const Place &p, P3 half, const Finish &f);
    void add(const Solids &o) { list.insert(list.end(), o.list.begin(), o.list.end()); }
};

// The solids seen from the eye over the screen area from (x0, y0) to (x1, y1) (screen pixels, the area may reach
// past the screen), one picture pixel per screen pixel: shaded, outlined in dark grey, with darker lines where a
// nearer part crosses a farther one. Empty pixels are 255. zoom shrinks (below 1) the view about the screen point
// (ax, ay), as a narrower lens would.
Canvas castsolids(const Solids &s, int x0, int y0, int x1, int y1, float zoom = 1.0f, float ax = 160.0f, float ay = 100.0f);

// ---- Hands -----------------------------------------------------------------------------------------------------

// A place at o whose y axis runs along `along` and whose z axis leans towards `up`; x completes the frame the
// way a right hand's thumb lies (a left hand is the mirrored picture).
Place orient(P3 o, P3 along, P3 up);

// A right hand in a place whose origin is the wrist, +y running along the back of the hand to the knuckles, +z out
// of the back of the hand and +x towards the thumb. curl bends the fingers (0 straight, 1 a tight fist), thumb
// folds the thumb across them (0 out, 1 over the fist); spread fans the fingers. The forearm and sleeve reach back
// along -y for `arm` units.
struct HandPose {
    float curl = 1.0f;
    float curls[4] = {-1, -1, -1, -1};  // per finger (index first) when set
    float thumb = 1.0f;
    float spread = 0.0f;
    float arm = 40.0f;
    // When set, the forearm runs from the wrist towards this point (a bent wrist) rather than straight back.
    bool toshoulder = false;
    P3 shoulder;
};
void hand(Solids &s, const Place &wrist, const HandPose &pose, bool bloodied = false);

}  // namespace fixtures
