// Projectiles and their traces: rockets, grenades, bombs, stars, bolts, fire, meteors, smoke, splashes and rings.
#include "projectiles.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>
#include <functional>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

// Dithered transparency for smoke: a pixel shows when its coverage beats its place in a 4x4 ordered pattern.
Canvas topaldither(const Pic &p)
{
    static const int bayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    Canvas cv(p.w, p.h, 255);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const size_t i = (size_t)y * p.w + x;
            // Coverage turns into a share of the pixels: the cutoffs run from 0.5/16 to 15.5/16,
            // so a coverage of 0.5 passes the places 0 to 7 and fails 8 to 15, which is 8 pixels
            // of each 4x4 block. Pixels that fail are not set and keep the 255 the canvas starts
            // with.
            if (p.a[i] > (bayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.0f) cv.set(x, y, nearestpal(p.c[i]));
        }
    return cv;
}

const Rgb WHITE = rgb8(255, 255, 245), YELLOW = rgb8(255, 226, 90), ORANGE = rgb8(255, 140, 30), RED = rgb8(200, 40, 20),
          DARKRED = rgb8(110, 20, 15), STEEL = rgb8(170, 175, 185), DARKSTEEL = rgb8(80, 84, 95), OLIVE = rgb8(95, 110, 55),
          BRASS = rgb8(200, 165, 70), ROCK = rgb8(95, 80, 70), SKYBLUE = rgb8(150, 200, 255), BLUE = rgb8(60, 110, 230),
          WATER = rgb8(120, 185, 215), SMOKE = rgb8(150, 150, 150);

// ---- Rockets, grenades and bolts: one body seen from five angles, front to back ----------------------------------

struct Body {
    // Sizes are in pixels of the side view, and bodyview shortens the length for the other angles;
    // radius is half the thickness. The bodies are filled in by position in addprojectiles, so a
    // field moved here must be moved there too.
    float length, radius;
    Rgb body, nose, fins;
    bool flame;    // an exhaust flame at the tail
    bool fletched; // feathers instead of fins (the crossbow bolt)
    // Part of length, not added to it: the straight body ends this far before the nose.
    float nose_len;
};

// View r: 0 seen from the front (the nose toward the eye), 2 from the side (the nose to the right), 4 from behind.
Canvas bodyview(const Body &b, int r, int w, int h)
{
    Pic p(w, h);
    const float th = r * PI / 4.0f, s = std::sin(th), c = std::cos(th);
    const float cx = w / 2.0f, cy = h / 2.0f;
    // Foreshortening: the rocket's half length of 15 stays 15 from the side (r 2) and shrinks to
    // about 10.6 at r 1 and r 3. The centre stays put, so tail and nose move in equally.
    const float hl = b.length / 2.0f * s;
    const float tail = cx - hl, nose = cx + hl;
    // Drawn before the body, which then covers the fins' inner part and leaves only what sticks
    // out beyond the radius.
    auto fins = [&]() {
        if (b.fletched) {
            poly(p, {{tail - 1, cy - b.radius - 2.5f}, {tail + 4 * s + 1, cy - 0.5f}, {tail + 4 * s + 1, cy + 0.5f}, {tail - 1, cy + b.radius + 2.5f}}, b.fins);
        } else {
            poly(p, {{tail - 1.5f, cy - b.radius - 3}, {tail + 5 * s, cy - b.radius}, {tail + 5 * s, cy + b.radius}, {tail - 1.5f, cy + b.radius + 3}}, b.fins);
        }
    };
    auto flame = [&](float alpha) {
        if (!b.flame) return;
        // The flame shortens with the view as well, but the added 2 keeps a stub: 9 pixels from
        // the side, about 7 at the slanted angles.
        const float fl = 7.0f * s + 2.0f;
        p.glow(tail - fl * 0.5f, cy, fl + 3, ORANGE, 0.8f * alpha);
        capsule(p, tail - fl, cy, tail, cy, b.radius * 0.8f, ORANGE, alpha);
        capsule(p, tail - fl * 0.6f, cy, tail, cy, b.radius * 0.45f, YELLOW, alpha);
    };
    // In these two views the sine is practically zero, so tail and nose fall on the same point and
    // the side drawing has no length to work with. They are built from discs around the centre
    // instead.
    if (r == 0 || r == 4) {
        // Head on: the round body with the fins crossing behind it (front) or in front of it (back).
        const float fr = b.radius + 3.5f;
        if (r == 0) {
            capsule(p, cx - fr, cy, cx + fr, cy, 0.9f, b.fins), capsule(p, cx, cy - fr, cx, cy + fr, 0.9f, b.fins);
            // The minimum sizes matter for the thin bolt: its radius of 0.9 is raised to 1.6 here
            // and its nose from 0.54 to 1.2, or it would almost vanish among its own fins.
            p.disc(cx, cy, std::max(b.radius, 1.6f), b.body);
            p.disc(cx, cy, std::max(b.radius * 0.6f, 1.2f), b.nose);
            p.disc(cx - b.radius * 0.25f, cy - b.radius * 0.25f, b.radius * 0.2f, WHITE);
        } else {
            p.disc(cx, cy, b.radius, b.body);
            capsule(p, cx - fr, cy, cx + fr, cy, 0.9f, b.fins), capsule(p, cx, cy - fr, cx, cy + fr, 0.9f, b.fins);
            if (b.flame) {
                p.glow(cx, cy, b.radius * 2.5f, ORANGE, 0.9f);
                p.disc(cx, cy, b.radius * 0.7f, YELLOW);
                p.disc(cx, cy, b.radius * 0.35f, WHITE);
            } else {
                p.disc(cx, cy, b.radius * 0.4f, DARKSTEEL);
            }
        }
        return topal(p, true);
    }
    if (c < 0) flame(1.0f); // seen from behind the flame is nearer the eye: it goes on top below
    fins();
    // The body, lit from above.
    p.shape([&](float x, float y) { return b.radius - segdist(x, y, tail, cy, nose - b.nose_len * s, cy); },
            [&](float, float y) { return mix(b.body * 1.15f, b.body * 0.6f, clamp01((y - (cy - b.radius)) / (2 * b.radius))); });
    // The nose: a cone toward the front.
    const float nb = nose - b.nose_len * s;
    // The cone starts where the straight body stops and is painted over the body's rounded end.
    // For the rocket from the side the nose is at x 37, so the cone runs from x 30 to a tip at 38.
    poly(p, {{nb, cy - b.radius}, {nose + 1.0f, cy}, {nb, cy + b.radius}}, b.nose);
    // y grows downward, so subtracting from cy puts this highlight on the upper side, matching the
    // light from above.
    capsule(p, tail + 1, cy - b.radius * 0.45f, nb - 1, cy - b.radius * 0.45f, 0.5f, WHITE, 0.6f);
    // Turned toward the eye the nose's tip catches the light; turned away the end of the tail shows.
    if (c > 0) p.disc(nose - 1.0f, cy - 0.5f, 1.0f, WHITE);
    else p.disc(tail + 0.5f, cy, std::max(1.2f, b.radius * 0.8f), b.fins);
    if (c >= 0) flame(1.0f);
    else flame(0.7f);
    return topal(p, true);
}

// ---- Round things: fire, meteors, boulders, sparks -----------------------------------------------------------------

Canvas fireball(int frame, int size, Rgb outer, Rgb mid, Rgb core)
{
    Pic p(size, size);
    // A quarter turn of phase per frame makes four frames a closed loop, since both waves below
    // are back at their start at frame 4. The waves run in opposite directions, so the outline
    // seems to boil rather than spin. At size 24 the radius is 8.64 and the largest bulge 1.26
    // times that, about 10.9, inside the half width of 12.
    const float c = size / 2.0f, R = size * 0.36f, ph = frame * PI / 2.0f;
    p.glow(c, c, size * 0.5f, outer, 0.9f);
    auto radius = [&](float x, float y) {
        const float a = std::atan2(y - c, x - c);
        return R * (1.0f + 0.16f * std::sin(5 * a + ph) + 0.1f * std::sin(3 * a - 2 * ph));
    };
    // The first function given to shape is positive inside the outline and falls to zero at its
    // edge; the second gives the colour at a point. The other drawings here follow the same
    // pattern.
    p.shape([&](float x, float y) { return radius(x, y) - std::hypot(x - c, y - c); }, [&](float x, float y) {
        // How far the point lies toward the edge in its own direction, so the colour bands follow
        // the wobbling outline. The floor of 1 keeps the division sound for very small sizes.
        const float t = std::hypot(x - c, y - c) / std::max(1.0f, radius(x, y));
        // Both halves give exactly mid at 0.45, so no seam shows between them.
        return t < 0.45f ? mix(core, mid, t / 0.45f) : mix(mid, outer, (t - 0.45f) / 0.55f);
    });
    return topal(p);
}

// A rock with a fiery halo and, seen from the side, a tail of fire behind it (tail 0 none, 1 short, 2 long).
Canvas meteor(int frame, int tail, int seed)
{
    // The canvas grows with the tail while the rock stays 12 pixels from the right edge. With the
    // long tail the rock sits at x 28, and the last disc, at x 2 with a radius of 1.8, still just
    // fits on the left.
    const int w = tail == 2 ? 40 : tail == 1 ? 32 : 24, h = 24;
    Pic p(w, h);
    const float cx = w - 12.0f, cy = 12.0f;
    if (tail) {
        const float len = tail == 2 ? 26.0f : 16.0f;
        for (int i = 0; i < 6; i++) {
            // The wobble is scaled by t when used, so the tail swings at its far end and stays
            // fixed to the rock at t 0. The rock is painted later and covers the first discs.
            const float t = i / 5.0f, wob = std::sin(frame * 1.7f + i * 1.3f) * 1.2f;
            p.disc(cx - len * t, cy + wob * t, 6.0f * (1.0f - 0.7f * t), mix(YELLOW, RED, t), 0.85f - 0.5f * t);
        }
    }
    p.glow(cx, cy, 11.0f, ORANGE, 0.9f);
    const float R = 6.5f, rot = frame * PI / 2.0f;
    p.shape([&](float x, float y) { return R - std::hypot(x - cx, y - cy); }, [&](float x, float y) {
        // Rock with dark pits that tumble from frame to frame.
        const float dx = x - cx, dy = y - cy;
        // Only the noise is looked up in turned coordinates; the light below uses the unturned dx
        // and dy. The pits therefore go round while the bright side stays at the upper left. Four
        // quarter turns close the loop.
        const float rx = dx * std::cos(rot) - dy * std::sin(rot), ry = dx * std::sin(rot) + dy * std::cos(rot);
        // The offset of 8 keeps the coordinates positive: within the rock's radius of 6.5 they
        // span 4.75 to 11.25.
        const float n = valuenoise(rx * 0.5f + 8, ry * 0.5f + 8, 16, 16, seed);
        const float lit = 0.55f + 0.45f * clamp01((-dx - dy) / (2 * R) + 0.5f);
        return mix(ROCK * lit, DARKRED, n > 0.62f ? 0.7f : 0.0f) + ORANGE * (0.25f * clamp01(std::hypot(dx, dy) / R - 0.6f));
    });
    return topal(p);
}

// Turns an eighth per frame, so eight frames make a full turn. The outline subtracts rot from its
// angle and the cracks are looked up in coordinates turned by the same amount, so both move as one
// solid body; changing only one would make the cracks slide over the surface.
Canvas boulder(int frame)
{
    Pic p(28, 28);
    const float c = 14.0f, rot = frame * PI / 4.0f;
    p.glow(c, c, 14.0f, RED, 0.5f);
    p.shape([&](float x, float y) {
        const float a = std::atan2(y - c, x - c) - rot;
        return 10.5f * (1.0f + 0.08f * std::sin(3 * a) + 0.05f * std::sin(7 * a)) - std::hypot(x - c, y - c);
    }, [&](float x, float y) {
        const float dx = x - c, dy = y - c;
        const float rx = dx * std::cos(rot) + dy * std::sin(rot), ry = -dx * std::sin(rot) + dy * std::cos(rot);
        const Cell cell = worley(rx / 5.0f + 20, ry / 5.0f + 20, 16, 16, 77);
        // On the border between two cells the nearest and second nearest distances are equal,
        // which gives a full crack. It fades out once they differ by 1/6, and below 1/12 it is
        // yellow instead of orange.
        const float crack = 1.0f - clamp01((cell.d2 - cell.d1) * 6.0f);
        const float lit = 0.45f + 0.4f * clamp01((-dx - dy) / 21.0f + 0.5f);
        return mix(rgb8(70, 60, 55) * lit * 1.4f, crack > 0.5f ? YELLOW : ORANGE, crack);
    });
    return topal(p, true);
}

// Everything comes from hashes of the arc, the segment and the frame, so the arcs look random yet
// come out the same on each run.
Canvas electro(int frame)
{
    Pic p(28, 28);
    const float c = 14.0f;
    p.glow(c, c, 14.0f, BLUE, 0.9f);
    // Jagged arcs from the core, a new set each frame.
    for (int arc = 0; arc < 5; arc++) {
        float x = c, y = c;
        float a = (arc * 72.0f + frame * 31.0f) * PI / 180.0f;
        for (int seg = 0; seg < 4; seg++) {
            // The angle is carried from one segment to the next, so the bends add up and the arc
            // wanders. Four steps of 3.2 pixels reach 12.8 at most, which with the stroke's 0.7
            // stays inside the 14 pixels from centre to edge.
            a += (hashunit(arc, seg, 40 + frame) - 0.5f) * 1.6f;
            const float nx = x + std::cos(a) * 3.2f, ny = y + std::sin(a) * 3.2f;
            capsule(p, x, y, nx, ny, 0.7f, SKYBLUE);
            x = nx, y = ny;
        }
    }
    // Painted last to cover the point where the five arcs meet.
    p.disc(c, c, 4.5f, SKYBLUE);
    p.disc(c, c, 2.5f, WHITE);
    return topal(p);
}

// Six rays lengthen from 3 to 7 pixels over frames 0 to 2 while the centre shrinks from 2.0 to
// 1.2. The centre would reach zero at frame 5, and the rays already nearly touch the edge at frame
// 2.
Canvas sparks(int frame)
{
    Pic p(16, 16);
    const float c = 8.0f, len = 3.0f + frame * 2.0f;
    for (int i = 0; i < 6; i++) {
        const float a = (i * 60.0f + frame * 20.0f) * PI / 180.0f;
        capsule(p, c, c, c + std::cos(a) * len, c + std::sin(a) * len, 0.6f, i % 2 ? SKYBLUE : WHITE);
    }
    p.disc(c, c, 2.0f - frame * 0.4f, WHITE);
    return topal(p);
}

// The two states share every stroke except the lamp and its glow, so swapping the tiles makes the
// lamp blink without the bomb moving.
Canvas stickybomb(bool lit)
{
    Pic p(16, 16);
    capsule(p, 4, 13, 12, 13, 1.0f, DARKSTEEL); // the sticky pad
    p.shape([](float x, float y) { return 6.0f - std::hypot(x - 8, y - 8); },
            [](float x, float y) { return rgb8(60, 62, 70) * (1.0f + 0.5f * clamp01((8 - x + 8 - y) / 12.0f)); });
    capsule(p, 3, 8, 13, 8, 0.6f, BRASS);
    if (lit) p.glow(8, 5, 6.0f, RED, 1.0f);
    p.disc(8, 5, 1.8f, lit ? rgb8(255, 60, 40) : DARKRED);
    return topal(p, true);
}

// A four-pointed throwing star turned by a, squashed vertically by flat (1: seen face on).
Canvas star(float a, float flat)
{
    Pic p(16, 16);
    std::vector<std::pair<float, float>> pts;
    // Eight corners alternate between a far and a near radius, which makes four points. The shape
    // repeats every 90 degrees, so the callers' four steps of 22.5 degrees loop without a jump.
    for (int i = 0; i < 8; i++) {
        const float r = i % 2 ? 2.3f : 7.2f, t = a + i * PI / 4.0f;
        pts.push_back({8 + std::cos(t) * r, 8 + std::sin(t) * r * flat});
    }
    poly(p, pts, STEEL);
    // The hub divides by flat where the corners multiply by it, which squashes both equally. flat
    // must therefore not be zero.
    p.shape([&](float x, float y) { return 1.3f - std::hypot(x - 8, (y - 8) / flat); }, [](float, float) { return DARKSTEEL; });
    return topal(p, true);
}

// ---- Fire on the ground, smoke, water and rings -------------------------------------------------------------------

// A burning puddle: life 0..1 (it flares up, burns and dies down), frame for the flicker.
Canvas groundfire(float life, int frame)
{
    const int w = 32, h = 48;
    Pic p(w, h);
    // Rises to 1 by life 0.3, holds until 0.65 and falls to 0 at the end. At life 0.15 it is 0.5,
    // which gives a height of 27 pixels; the full height of 44 stays within the canvas of 48.
    const float strength = life < 0.3f ? life / 0.3f : life > 0.65f ? (1.0f - life) / 0.35f : 1.0f;
    const float height = 10.0f + 34.0f * strength, half = 6.0f + 9.0f * std::min(1.0f, life * 3.0f);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const float dx = (x + 0.5f - w / 2.0f) / half;
            if (std::fabs(dx) > 1.0f) continue;
            const float t = (h - (y + 0.5f)) / height; // 0 at the ground
            // The noise depends on the column and the frame but not on y, so each column has a
            // single tip and no holes. Moving the lookup with the frame makes the flicker.
            const float tongue = 0.55f + 0.45f * valuenoise(x * 0.35f + frame * 1.9f, frame * 0.7f, 16, 16, 91);
            // The parabola brings the flames down to nothing at the puddle's edges; the noise then
            // lowers each column by its own amount.
            const float top = (1.0f - dx * dx) * tongue;
            if (t > top) continue;
            // Measured against this column's own tip, so short flames also run from white at the
            // ground through yellow and orange to red. The floor avoids dividing by almost nothing
            // at the edges.
            const float k = t / std::max(0.01f, top);
            p.over(x, y, k < 0.3f ? mix(WHITE, YELLOW, k / 0.3f) : k < 0.7f ? mix(YELLOW, ORANGE, (k - 0.3f) / 0.4f) : mix(ORANGE, RED, (k - 0.7f) / 0.3f), 1.0f);
        }
    return topal(p);
}

// Grows while it fades: over frames 0 to 5 r goes from 4.5 to 11 and the coverage from 1 to 0.35.
// The outer discs reach 1.05 times r, about 11.6 of the 12 pixels available. The dithered
// conversion turns the falling coverage into missing pixels.
Canvas puff(int frame)
{
    Pic p(24, 24);
    const float r = 4.5f + frame * 1.3f, fade = 1.0f - frame * 0.13f;
    for (int i = 0; i < 5; i++) {
        const float a = i * 1.26f + frame * 0.2f;
        p.disc(12 + std::cos(a) * r * 0.45f, 12 + std::sin(a) * r * 0.45f, r * 0.6f, SMOKE * (1.0f + 0.15f * (i % 2)), fade);
    }
    p.disc(12, 12, r * 0.55f, SMOKE * 1.2f, fade);
    return topaldither(p);
}

Canvas splash(int frame)
{
    Pic p(32, 32);
    // Over frames 0 to 4 this gives 0, 0.5, 1, 0.67 and 0.33.
    const float rise = frame < 3 ? frame / 2.0f : 1.0f - (frame - 2) / 3.0f; // up, then falling back
    const float spread = 5.0f + frame * 2.5f;
    p.shape([&](float x, float y) { return 1.0f - std::hypot((x - 16) / (spread + 2), (y - 29) / 2.5f) * 1.0f + 0.0f; },
            [](float, float) { return WATER; });
    for (int i = 0; i < 7; i++) {
        const float off = (i - 3) / 3.0f;
        // The outer jets reach half the height of the middle one: at frame 2 the middle top is at
        // y 13 and the outermost at 21.
        const float x = 16 + off * spread, top = 29 - (16.0f * rise) * (1.0f - 0.5f * off * off);
        capsule(p, 16 + off * 3, 29, x, top, 1.2f, mix(WATER, WHITE, 0.3f));
        p.disc(x + off * 2, top - 2, 1.4f, WHITE);
    }
    return topal(p);
}

// A ring of the rail's trail, seen face on (ratio 1) or more and more edge on; it widens, thins and darkens.
Canvas ring(int frame, float ratio)
{
    Pic p(32, 32);
    const float r = 3.0f + frame * 0.8f, width = 1.6f - frame * 0.05f;
    p.shape([&](float x, float y) {
        // Stretching y before measuring turns the circle into an ellipse flattened by ratio, which
        // must not be zero.
        const float d = std::hypot(x - 16, (y - 16) / ratio);
        // The stretched y also makes distances grow too fast at the top and bottom, which would
        // thin the line there; multiplying by ratio undoes that. It thickens the sides in return,
        // and the floor of 0.5 limits this to twice the width.
        return width - std::fabs(d - r) * std::max(ratio, 0.5f);
    }, [&](float, float) { return mix(SKYBLUE, BLUE, frame / 15.0f) * (1.0f - frame / 40.0f); });
    return topal(p);
}

// Eight dots move outward and turn as the glow fades. At frame 4 they are 11 pixels out with a
// radius of 0.8, just inside the half width of 12, so a longer run would need a larger canvas.
Canvas burst(int frame)
{
    Pic p(24, 24);
    const float r = 3.0f + frame * 2.0f;
    p.glow(12, 12, r + 2, rgb8(200, 120, 255), 1.0f - frame * 0.18f);
    for (int i = 0; i < 8; i++) {
        const float a = i * PI / 4.0f + frame * 0.3f;
        p.disc(12 + std::cos(a) * r, 12 + std::sin(a) * r, 1.6f - frame * 0.2f, i % 2 ? YELLOW : rgb8(230, 180, 255));
    }
    return topal(p);
}

Canvas blobs(int w, int h, float flat, int frame, Rgb col, Rgb light, int seed)
{
    Pic p(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f;
    for (int i = 0; i < 7; i++) {
        // Only the angle depends on the frame; distance and radius hash fixed numbers, so a blob
        // keeps its size and its distance from the centre in each frame.
        const float a = hashunit(i, frame, seed) * 2 * PI, d = hashunit(i, 7, seed) * w * 0.3f;
        const float r = (w * 0.12f) * (0.6f + hashunit(i, 3, seed));
        p.shape([&](float x, float y) { return r - std::hypot(x - (cx + std::cos(a) * d), (y - (cy + std::sin(a) * d * flat)) / flat); },
                [&](float x, float y) { return mix(light, col, clamp01((y - cy) / (h * 0.5f) + 0.5f + (x - cx) / (w * 2.0f))); });
    }
    return topal(p, true);
}

// Twelve short strokes, each starting where the last one ended, follow a sine wave that shifts a
// quarter period per frame, so four frames loop. The alternating colours make the rings, and the
// head is a disc on the last point.
Canvas worm(int frame)
{
    Pic p(32, 12);
    float px = 3, py = 6;
    for (int i = 1; i <= 12; i++) {
        const float x = 3 + i * 2.2f, y = 6 + std::sin(i * 0.8f + frame * PI / 2.0f) * 2.5f;
        capsule(p, px, py, x, y, 2.0f - i * 0.05f, i % 2 ? RED : DARKRED);
        px = x, py = y;
    }
    p.disc(px, py, 2.2f, RED);
    return topal(p, true);
}

// The right end stays fixed at x 30 and only the tail's length changes: 20, 24, 28. It repeats
// every three frames, so the six tiles show the flicker twice.
Canvas tracer(int frame)
{
    Pic p(32, 8);
    const float len = 20.0f + (frame % 3) * 4.0f;
    capsule(p, 30 - len, 4, 30, 4, 2.8f, ORANGE, 0.55f);
    capsule(p, 30 - len * 0.8f, 4, 30, 4, 1.4f, YELLOW);
    capsule(p, 31 - len * 0.35f, 4, 30, 4, 0.9f, WHITE);
    return topal(p);
}

// Doubling y in the distance makes the splat half as tall as it is wide. Frame f has f droplets,
// none at frame 0; their directions do not depend on the frame, so each one keeps flying outward
// along the same line.
Canvas goresplat(int frame)
{
    Pic p(32, 16);
    const float r = 4.0f + frame * 1.8f;
    p.shape([&](float x, float y) {
        const float a = std::atan2((y - 8) * 2, x - 16);
        return r * (1.0f + 0.2f * std::sin(6 * a + frame)) - std::hypot(x - 16, (y - 8) * 2.0f);
    }, [](float, float) { return RED; });
    for (int i = 0; i < frame; i++) {
        const float a = hashunit(i, 1, 5) * 2 * PI;
        p.disc(16 + std::cos(a) * (r + 3), 8 + std::sin(a) * (r + 3) * 0.5f, 1.0f, DARKRED);
    }
    return topal(p);
}


// ---- Blasts, fire, teleports, debris, gore and breaking decorations ------------------------------------------------

// A blast at t (0 its flash, 1 its end): a bright ball that swells, reddens and turns to dark, thinning smoke.
Canvas blast(float t, int size, int seed)
{
    Pic p(size, size);
    // The square root makes the ball swell fast and then slow: at t 0.25 it has already covered
    // half of its growth, from 0.18 to 0.33 of the size on the way to 0.48.
    const float c = size / 2.0f, R = size * (0.18f + 0.3f * std::sqrt(t));
    if (t < 0.5f) p.glow(c, c, R * 1.6f, ORANGE, 0.9f * (1.0f - 2.0f * t));
    for (int i = 0; i < 9; i++) {
        // The hashes leave out t, so each lobe keeps its place in the cloud from frame to frame
        // and only scales with R. Hashing t in would make the blast jump about.
        const float a = hashunit(i, 1, seed) * 2 * PI, d = hashunit(i, 2, seed) * R * 0.55f;
        const float r = R * (0.45f + 0.3f * hashunit(i, 3, seed));
        const float x = c + std::cos(a) * d, y = c + std::sin(a) * d - t * size * 0.12f;
        const Rgb hot = t < 0.25f ? mix(WHITE, YELLOW, t / 0.25f) : t < 0.55f ? mix(YELLOW, RED, (t - 0.25f) / 0.3f)
                                                                               : mix(DARKRED, SMOKE * 0.5f, (t - 0.55f) / 0.45f);
        p.disc(x, y, r, hot, t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) * 2.0f);
    }
    // The condition also keeps the radius positive, as the factor would reach zero at t 0.5.
    if (t < 0.4f) p.disc(c, c, R * 0.35f * (1.0f - t * 2), WHITE);
    // Switches to dithering at the same t at which the lobes' coverage starts to drop below 1, so
    // the smoke thins out toward 0.2 at the end. The two limits belong together.
    return t < 0.6f ? topal(p) : topaldither(p);
}

// Painted in order: the stem, a flattened ring of seven puffs, the hot core over them, then the
// dust along the ground. The cap climbs from 20 to 70 pixels above the ground line at y 94.
Canvas mushroom(float t)
{
    Pic p(64, 96);
    const float rise = 20 + 50 * t, cap = 14 + 10 * t;
    capsule(p, 32, 94, 32, 94 - rise, 5 + 3 * t, mix(ORANGE, SMOKE * 0.7f, t));
    for (int i = 0; i < 7; i++) {
        const float a = i / 7.0f * 2 * PI;
        p.disc(32 + std::cos(a) * cap * 0.7f, 94 - rise + std::sin(a) * cap * 0.35f, cap * 0.55f, mix(YELLOW, SMOKE * 0.6f, t));
    }
    p.disc(32, 94 - rise, cap * 0.6f, mix(WHITE, RED, t));
    capsule(p, 8, 94, 56, 94, 2 + 6 * t, mix(ORANGE, SMOKE, t), 0.8f);
    return topal(p);
}

// A half-size copy of the ground fire, held at life 0.5 where it burns at full strength, so only
// the flicker changes. Taking every second pixel copies palette indices as they are, since
// averaging indices would give unrelated colours; 255 is carried over too.
Canvas flame(int frame)
{
    const Canvas big = groundfire(0.5f, frame * 3 + 1);
    Canvas cv(16, 24, 255);
    for (int x = 0; x < 16; x++)
        for (int y = 0; y < 24; y++) cv.set(x, y, big.get(x * 2, y * 2));
    return cv;
}

// The column's width follows half a sine wave over 18 frames, from 3 up to nearly 12 and back to
// 3.
Canvas teleport(int frame)
{
    Pic p(32, 64);
    const float t = frame / 17.0f, w = 3 + 9 * std::sin(t * PI);
    p.shape([&](float x, float y) { return w - std::fabs(x - 16) - std::fabs(y - 32) * 0.05f; },
            [&](float, float y) { return mix(WHITE, SKYBLUE, std::fabs(y - 32) / 32.0f); }, 1.0f - t * 0.3f);
    for (int i = 0; i < 10; i++) {
        // The sparks climb 5 pixels per frame, and the remainder brings one that leaves the top
        // back in at the bottom.
        const float y = std::fmod(hashunit(i, 1, 9) * 64 + frame * 5, 64.0f);
        p.disc(16 + (hashunit(i, 2, 9) - 0.5f) * w * 3, 64 - y, 1.0f, WHITE);
    }
    return topal(p);
}

// A tumbling chip: a few-cornered piece turned a further eighth each frame, lit from above.
Canvas chip(int frame, int seed, Rgb col, int size, bool shiny)
{
    Pic p(size, size);
    const float c = size / 2.0f, rot = frame * PI / 4.0f;
    std::vector<std::pair<float, float>> pts;
    const int n = 4 + seed % 3;
    for (int i = 0; i < n; i++) {
        // The jitter depends on the corner and the seed but not on the frame, so one seed is one
        // shape that turns. Corner counts run from 4 to 6: seed 1 gives 5, seed 2 gives 6 and seed
        // 3 gives 4.
        const float a = rot + i * 2 * PI / n + hashunit(i, seed, 3) * 0.6f;
        const float r = size * (0.22f + 0.22f * hashunit(i, seed, 4)) * (i % 2 ? 0.6f : 1.0f);
        // Squashing the height to between 1 and 0.5 as it turns makes the flat piece seem to
        // tumble rather than spin in place.
        pts.push_back({c + std::cos(a) * r, c + std::sin(a) * r * (0.5f + 0.5f * std::fabs(std::cos(rot)))});
    }
    poly(p, pts, col);
    if (shiny) p.disc(c - 1, c - 1, 0.9f, WHITE);
    return topal(p, true);
}

Canvas coin(int frame)
{
    Pic p(12, 12);
    // Half the coin's visible width: 5.3 face on, about 4 at frames 1 and 3, and 0.8 edge on at
    // frame 2, where the added 0.8 keeps it from vanishing. Half a turn looks like the start
    // again, so four frames loop.
    const float w = 4.5f * std::fabs(std::cos(frame * PI / 4.0f)) + 0.8f;
    p.shape([&](float x, float y) { return 4.5f - std::hypot((x - 6) * 4.5f / w, y - 6); }, [](float x, float) { return mix(YELLOW, BRASS, x / 12.0f); });
    return topal(p, true);
}

Canvas marble()
{
    Pic p(10, 10);
    p.shape([](float x, float y) { return 4.0f - std::hypot(x - 5, y - 5); }, [](float x, float y) { return mix(WHITE, BLUE, (x + y) / 14.0f); });
    return topal(p, true);
}

// A piece of gore: a blob of its colour, turned by frame, with a darker lobe so the turn shows.
Canvas gore(int frame, int w, int h, Rgb col, int seed)
{
    Pic p(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f, rot = frame * PI / 6.0f;
    for (int i = 0; i < 4; i++) {
        // Thirty degrees per frame, so the sets of twelve make a full turn and the shorter sets
        // show only part of one.
        const float a = rot + i * PI / 2 + hashunit(i, seed, 1);
        const float d = std::min(w, h) * 0.18f;
        p.disc(cx + std::cos(a) * d, cy + std::sin(a) * d, std::min(w, h) * (0.2f + 0.08f * hashunit(i, seed, 2)), i == 0 ? col * 0.6f : col);
    }
    return topal(p, true);
}

// The flames' feet stay in place and only their tips sway. The sway repeats after four frames, so
// the callers' eight frames run through it twice.
Canvas burning(int frame, bool chunk)
{
    Pic p(16, 16);
    if (chunk) p.disc(8, 11, 3.5f, DARKRED * 0.7f);
    const float ph = frame * PI / 2.0f;
    for (int i = 0; i < 3; i++) capsule(p, 8 + (i - 1) * 2.5f, 12, 8 + (i - 1) * 2.0f + std::sin(ph + i) * 1.5f, 3 + i, 1.6f, i == 1 ? YELLOW : ORANGE);
    return topal(p);
}

// Decorations whole (stage 0) and breaking apart (stages 1..n).
Canvas lamp(int stage)
{
    Pic p(16, 24);
    capsule(p, 8, 1, 8, 6, 0.6f, DARKSTEEL);
    const float crack = stage / 6.0f;
    for (int i = 0; i < 6; i++) {
        const float a = i * PI / 3.0f, d = crack * 7.0f;
        // At stage 0 the six discs lie exactly on top of each other and look like one whole globe.
        // Each stage then moves them apart and down, shrinks them from 5.5 toward 2.2 and fades
        // them to half.
        p.disc(8 + std::cos(a) * d, 13 + std::sin(a) * d + crack * 8, 5.5f * (1.0f - crack * 0.6f), mix(YELLOW, rgb8(150, 200, 200), crack), 1.0f - crack * 0.5f);
    }
    if (stage == 0) p.glow(8, 13, 11, YELLOW, 0.5f);
    return topal(p);
}

Canvas barrel(int stage)
{
    Pic p(24, 32);
    const float open = stage / 6.0f;
    for (int i = 0; i < 5; i++) {
        // The factor i - 2 is zero for the middle stave, which stays upright in place while the
        // others move outward by their distance from it.
        const float x = 4 + i * 4 + (i - 2) * open * 5, tilt = (i - 2) * open * 0.4f;
        p.shape([&](float px, float py) { return 1.8f - std::fabs((px - x) - (py - 30) * tilt); },
                [&](float, float py) { return py > 30 - 28 * (1.0f - open * 0.7f) ? rgb8(130, 85, 45) : rgb8(0, 0, 0); },
                1.0f);
    }
    for (int hoop : {8, 24}) capsule(p, 3 - open * 4, (float)hoop + open * 6, 21 + open * 4, (float)hoop + open * 6, 0.8f, DARKSTEEL);
    return topal(p, true);
}

Canvas pedestal(int stage)
{
    Pic p(24, 32);
    const float fall = stage / 4.0f;
    for (int i = 0; i < 4; i++) {
        // The drop grows with the square of fall, as under gravity, while the sideways drift is
        // even. At stage 2 the top block has gone 2 of its 8 pixels down. Lower blocks drop
        // further, so the stack opens up instead of closing.
        const float y = 4 + i * 7 + fall * fall * (8 + i * 3), x = 12 + (i - 1.5f) * fall * 5;
        poly(p, {{x - 8, y}, {x + 8, y}, {x + 7, y + 6}, {x - 7, y + 6}}, mix(rgb8(200, 195, 185), ROCK, i * 0.15f));
    }
    return topal(p, true);
}

Canvas bottle(int stage, Rgb col)
{
    Pic p(12, 24);
    const float burst = stage / 6.0f;
    if (stage == 0) {
        capsule(p, 6, 4, 6, 9, 1.2f, col);
        p.shape([](float x, float y) { return 3.5f - std::max(std::fabs(x - 6) , std::fabs(y - 16) - 5.0f); }, [&](float, float) { return col; });
    } else {
        for (int i = 0; i < 6; i++) {
            // The stage is part of the hash, so the shards take new directions at each stage
            // instead of following fixed paths.
            const float a = hashunit(i, stage, 8) * 2 * PI, d = burst * 6;
            p.disc(6 + std::cos(a) * d, 18 + std::sin(a) * d * 0.5f - burst * 4, 1.5f, col, 1.0f - burst * 0.4f);
        }
    }
    p.disc(5, 14, 0.8f, WHITE);
    return topal(p, true);
}

}  // namespace

// Appends pairs of tile number and picture and leaves what is already in the list alone. Nothing
// here checks for repeated numbers, and several runs end right where another begins, some of them
// in addblasts: the grenade takes 2110 to 2114 and a blast there starts at 2115. Lengthening a
// loop can thus collide with its neighbour.
void addprojectiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Five views each, front to back: a rocket, a grenade and a crossbow bolt, in the order the rotation groups name
    // their tiles (front, front-back, side..., so rotation r is tile first + order[r]). The bunny's rocket flies as
    // the bunny's own leaping frames (tools/ksvdata/critters.cpp).
    const Body rocket{30, 3.2f, STEEL, RED, DARKSTEEL, true, false, 7};
    const Body grenade{12, 3.6f, OLIVE, BRASS, rgb8(60, 70, 35), false, false, 3};
    const Body bolt{28, 0.9f, rgb8(150, 100, 50), STEEL, RED, false, true, 5};
    // Indexed by the view of bodyview, giving the offset of its tile. The rocket seen from behind,
    // r 4, goes to 2207, and its side view, r 2, to 2209.
    static const int order[5] = {0, 2, 3, 4, 1};
    for (int r = 0; r < 5; r++) {
        tiles.emplace_back(2206 + order[r], bodyview(rocket, r, 44, 18).tile());
        tiles.emplace_back(2110 + order[r], bodyview(grenade, r, 20, 16).tile());
        tiles.emplace_back(2230 + order[r], bodyview(bolt, r, 36, 12).tile());
    }
    for (int f = 0; f < 6; f++) tiles.emplace_back(3201 + f, tracer(f).tile());
    tiles.emplace_back(2223, stickybomb(false).tile());
    tiles.emplace_back(2224, stickybomb(true).tile());
    for (int f = 0; f < 4; f++) {
        tiles.emplace_back(2035 + f, fireball(f, 24, RED, ORANGE, YELLOW).tile());
        tiles.emplace_back(2031 + f, meteor(f, 0, 31).tile());
        tiles.emplace_back(2090 + f, meteor(f, 1, 32).tile());
        tiles.emplace_back(2094 + f, meteor(f, 2, 33).tile());
        tiles.emplace_back(2098 + f, meteor(f, 0, 34).tile());
        tiles.emplace_back(2025 + f, electro(f).tile());
        tiles.emplace_back(2102 + f, star(f * PI / 8.0f, 1.0f).tile());
        tiles.emplace_back(2066 + f, star(f * PI / 8.0f, 0.45f).tile());
        tiles.emplace_back(2106 + f, worm(f).tile());
    }
    for (int f = 0; f < 8; f++) tiles.emplace_back(2197 + f, boulder(f).tile());
    for (int f = 0; f < 3; f++) tiles.emplace_back(2058 + f, sparks(f).tile());
    tiles.emplace_back(1719, blobs(16, 16, 1.0f, 0, rgb8(110, 140, 40), rgb8(200, 210, 90), 17).tile());
    tiles.emplace_back(1721, blobs(28, 12, 0.4f, 1, rgb8(110, 140, 40), rgb8(200, 210, 90), 18).tile());
    // Dividing by 21 for 22 frames makes the last one land exactly on life 1; the other timed runs
    // divide by their frame count less one for the same reason.
    for (int f = 0; f < 22; f++) tiles.emplace_back(3072 + f, groundfire(f / 21.0f, f).tile());
    for (int f = 0; f < 5; f++) tiles.emplace_back(772 + f, splash(f).tile());
    for (int f = 0; f < 6; f++) {
        tiles.emplace_back(1748 + f, puff(f).tile());
        tiles.emplace_back(1710 + f, goresplat(f).tile());
    }
    for (int f = 0; f < 5; f++) tiles.emplace_back(2410 + f, burst(f).tile());
    // One set of 16 frames per viewing angle, one after another: the last frame of the flattest
    // set is 3969 + 2 * 16 + 15 = 4016.
    static const float ratios[3] = {1.0f, 0.55f, 0.3f};
    for (int s = 0; s < 3; s++)
        for (int f = 0; f < 16; f++) tiles.emplace_back(3969 + s * 16 + f, ring(f, ratios[s]).tile());
}

}  // namespace fixtures

namespace fixtures {

// Works like addprojectiles, on numbers that do not overlap with it. Where a breaking sequence has
// a separate tile for the whole object, the loop passes f + 1 so that stage 0 is not drawn twice.
void addblasts(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int f = 0; f < 21; f++) tiles.emplace_back(3100 + f, blast(f / 20.0f, 64, 3).tile());
    for (int f = 0; f < 22; f++) tiles.emplace_back(3121 + f, blast(f / 21.0f, 96, 5).tile());
    tiles.emplace_back(3143, groundfire(0.5f, 3).tile());
    tiles.emplace_back(3157, groundfire(0.5f, 11).tile());
    for (int f = 0; f < 5; f++) tiles.emplace_back(3196 + f, blast(f / 4.0f, 32, 7).tile());
    for (int f = 0; f < 6; f++) tiles.emplace_back(2115 + f, blast(f / 5.0f, 48, 9).tile());
    for (int f = 0; f < 20; f++) tiles.emplace_back(3280 + f, mushroom(f / 19.0f).tile());
    for (int f = 0; f < 14; f++) tiles.emplace_back(3212 + f, flame(f).tile());
    for (int f = 0; f < 18; f++) tiles.emplace_back(3240 + f, teleport(f).tile());
    // Debris: stone, glass, metal and wood in three shapes of eight turning frames each.
    for (int set = 0; set < 3; set++)
        for (int f = 0; f < 8; f++) {
            // Seeds 1 to 3, 4 to 6 and 7 to 9 give each material its own three shapes, and any
            // three seeds in a row yield one piece each of 4, 5 and 6 corners.
            tiles.emplace_back(3840 + set * 8 + f, chip(f, set + 1, rgb8(140, 135, 125), 12, false).tile());
            tiles.emplace_back(3864 + set * 8 + f, chip(f, set + 4, rgb8(170, 225, 230), 12, true).tile());
            tiles.emplace_back(3888 + set * 8 + f, chip(f, set + 7, STEEL, 12, true).tile());
        }
    for (int f = 0; f < 25; f++) {
        if (f == 16) continue; // 3940 is no piece's frame
        // f % 8 is the turn and f / 8 picks the shape, so the skipped frame would have been the
        // third shape's first. The last one, f 24, starts a fourth shape that has just this single
        // tile, 3948.
        tiles.emplace_back(3924 + f, chip(f % 8, 10 + f / 8, rgb8(150, 100, 55), 14, false).tile());
    }
    for (int f = 0; f < 4; f++) tiles.emplace_back(2530 + f, coin(f).tile());
    tiles.emplace_back(5096, marble().tile());
    for (int f = 0; f < 12; f++) {
        tiles.emplace_back(903 + f, gore(f, 14, 12, rgb8(220, 120, 130), 1).tile());
        tiles.emplace_back(918 + f, gore(f, 14, 12, rgb8(120, 30, 35), 2).tile());
        tiles.emplace_back(933 + f, gore(f, 14, 12, rgb8(230, 220, 195), 3).tile());
        tiles.emplace_back(1550 + f, gore(f, 20, 10, rgb8(200, 140, 110), 4).tile());
        tiles.emplace_back(1670 + f, gore(f, 16, 16, rgb8(210, 150, 120), 5).tile());
    }
    for (int f = 0; f < 3; f++) tiles.emplace_back(1689 + f, gore(f, 10, 20, rgb8(200, 140, 110), 6).tile());
    for (int f = 0; f < 4; f++) tiles.emplace_back(1692 + f, gore(f, 8, 8, WHITE, 7).tile());
    for (int f = 0; f < 8; f++) tiles.emplace_back(1696 + f, gore(f, 20, 24, rgb8(190, 110, 95), 8).tile());
    for (int f = 0; f < 4; f++) tiles.emplace_back(2430 + f, gore(f, 10, 10, RED, 9).tile());
    for (int f = 0; f < 8; f++) tiles.emplace_back(839 + f, burning(f, true).tile());
    for (int f = 0; f < 8; f++) tiles.emplace_back(847 + f, burning(f, false).tile());
    // Decorations whole, then breaking.
    tiles.emplace_back(443, lamp(0).tile());
    for (int f = 0; f < 6; f++) tiles.emplace_back(447 + f, lamp(f + 1).tile());
    tiles.emplace_back(453, barrel(0).tile());
    for (int f = 0; f < 6; f++) tiles.emplace_back(457 + f, barrel(f + 1).tile());
    tiles.emplace_back(463, pedestal(0).tile());
    for (int f = 0; f < 4; f++) tiles.emplace_back(464 + f, pedestal(f + 1).tile());
    tiles.emplace_back(468, bottle(0, rgb8(80, 150, 70)).tile());
    for (int f = 0; f < 6; f++) tiles.emplace_back(469 + f, bottle(f + 1, rgb8(80, 150, 70)).tile());
    tiles.emplace_back(475, bottle(0, rgb8(140, 90, 50)).tile());
    // Only the colour differs from the first bottle: the shards hash their index and stage, so
    // both break in the same pattern.
    for (int f = 0; f < 6; f++) tiles.emplace_back(476 + f, bottle(f + 1, rgb8(140, 90, 50)).tile());
}

}  // namespace fixtures
