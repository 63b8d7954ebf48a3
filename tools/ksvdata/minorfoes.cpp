// The pictures of the coolie (a walking bomb, 1400-1440, and its blast and remains 4260-4268), the girl ninja
// (crossbow and mine throw, 5162-5254), the goro (axe and fireball spell, 1469-1518) and the skeleton (blade, spell,
// fading teleport and falling apart, 1320-1396), in the game's five rotations where a table has them.
#include "minorfoes.h"

#include "artcore.h"
#include "figures.h"
#include "sampledata.h"

#include <cmath>
#include <map>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

const FigurePose WALK[4] = {POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_WALK4};

// ---- Painting on a finished figure -----------------------------------------------------------

// A canvas with room around the figure for what it holds, the figure standing at the bottom middle.
Canvas padded(const Canvas &cv, int pad)
{
    Canvas out(cv.w + 2 * pad, cv.h + pad, 255);
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) out.set(pad + x, pad + y, cv.get(x, y));
    return out;
}

// A shaded ball of a ramp: lit from the upper left.
void ball(Canvas &cv, float cx, float cy, float r, int ramp, float light = 0.75f)
{
    for (int x = (int)(cx - r) - 1; x <= (int)(cx + r) + 1; x++)
        for (int y = (int)(cy - r) - 1; y <= (int)(cy + r) + 1; y++) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::hypot(dx, dy);
            if (d > r) continue;
            const float lit = clamp01(light - 0.35f * (dx + dy) / r - 0.2f * d / r);
            cv.set(x, y, rampcolour(ramp, d > r - 1.0f ? lit * 0.4f : lit));
        }
}

// A thick straight stroke.
void stroke(Canvas &cv, float x0, float y0, float x1, float y1, float width, uint8_t colour)
{
    const float len = std::max(1.0f, std::hypot(x1 - x0, y1 - y0));
    for (float t = 0; t <= 1.0f; t += 0.5f / len)
        for (float ox = -width / 2; ox <= width / 2; ox += 0.5f)
            for (float oy = -width / 2; oy <= width / 2; oy += 0.5f)
                cv.set((int)(lerp(x0, x1, t) + ox), (int)(lerp(y0, y1, t) + oy), colour);
}

// A glow of flame colours round (cx, cy), over what is there.
void flare(Canvas &cv, float cx, float cy, float r, int seed)
{
    for (int x = (int)(cx - r); x <= (int)(cx + r); x++)
        for (int y = (int)(cy - r); y <= (int)(cy + r); y++) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d > 1.0f || hashunit(x, y, seed) > 1.15f - d) continue;
            cv.set(x, y, d < 0.35f ? rampcolour(RAMP_GOLD, 1.0f) : d < 0.7f ? rampcolour(RAMP_GOLD, 0.6f)
                                                                            : rampcolour(RAMP_RED, 0.55f));
        }
}

// Where a figure turned to rotation r holds something at chest height in front of it: x as a fraction of the
// width (0.5 seen from the front, toward the right as it turns its left side to the viewer), and whether the body
// hides it (seen from behind).
float frontx(int r) { return 0.5f + 0.36f * std::sin(r * PI / 4); }
bool hidden(int r) { return r == 4; }

// ---- The coolie: a stout porter with a black bomb strapped to his chest ----------------------

constexpr float COOLIE_TEXELS = 56.0f;

const Canvas &coolieplain(FigurePose p, int r)
{
    static std::map<std::pair<int, int>, Canvas> cache;
    const auto key = std::make_pair((int)p, r);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FigureParams fp;
    fp.cloth = RAMP_BROWN;
    fp.trim = RAMP_SAND;
    fp.bulk = 1.25f;
    fp.height = 0.9f;
    fp.texelsperunit = COOLIE_TEXELS;
    return cache.emplace(key, figure(FIG_MONK, p, r, fp)).first->second;
}

// The bomb on the chest; lit, its fuse sparks.
Canvas coolie(FigurePose p, int r, bool lit)
{
    Canvas cv = padded(coolieplain(p, r), 4);
    const float cx = 4 + coolieplain(p, r).w * frontx(r), cy = 4 + coolieplain(p, r).h * 0.42f;
    const float rad = coolieplain(p, r).w * (hidden(r) ? 0.26f : 0.22f);
    ball(cv, cx, cy, rad, RAMP_GREY, 0.35f);
    stroke(cv, cx, cy - rad, cx + rad * 0.5f, cy - rad * 1.6f, 1.0f, rampcolour(RAMP_SAND, 0.5f));
    if (lit) flare(cv, cx + rad * 0.5f, cy - rad * 1.7f, rad * 0.7f, r * 7 + (int)p);
    return trim(cv);
}

// The blast tearing him apart: a ball of fire growing over the falling body, then smoke, then the remains.
Canvas coolieblast(int k)
{
    const Canvas &body = coolieplain(k < 3 ? POSE_PAIN : POSE_DIE2, 0);
    const float t = k / 6.0f;
    const int pad = body.w;
    Canvas cv = padded(k < 5 ? body : scaled(body, 1.0f, 0.5f), pad);
    const float cx = pad + body.w * 0.5f, cy = cv.h - body.h * (0.55f - 0.25f * t);
    flare(cv, cx, cy, body.w * (0.5f + 1.1f * std::sin(t * PI)), 40 + k);
    // Smoke and bits flung out.
    for (int i = 0; i < 10 + 3 * k; i++) {
        const float a = hashunit(i, k, 5) * 2 * PI, d = body.w * (0.3f + 1.2f * t) * hashunit(k, i, 6);
        ball(cv, cx + std::cos(a) * d, cy - std::abs(std::sin(a)) * d, 1.5f + 2.0f * hashunit(i, i, k), i % 3 ? RAMP_GREY : RAMP_BROWN,
             0.3f + 0.2f * t);
    }
    return trim(cv);
}

// What is left: charred rags and a scorch.
Canvas coolieremains(float spread, int seed)
{
    const Canvas &dead = coolieplain(POSE_DEAD, 1);
    Canvas cv(dead.w + 8, dead.h + 4, 255);
    for (int x = 0; x < dead.w; x++)
        for (int y = 0; y < dead.h; y++)
            if (dead.get(x, y) != 255 && hashunit(x, y, seed) < 1.0f - spread * 0.5f)
                cv.set(x + 4, y + 2, rampcolour(hashunit(y, x, seed) < 0.5f ? RAMP_GREY : RAMP_BROWN, 0.12f + 0.2f * hashunit(x, y, seed + 1)));
    for (int x = 0; x < cv.w; x++)
        if (std::abs(x - cv.w / 2.0f) < cv.w * 0.48f) cv.set(x, cv.h - 1, rampcolour(RAMP_GREY, 0.08f));
    return trim(cv);
}

// ---- The girl ninja: slender, with a crossbow --------------------------------------------------

constexpr float GIRL_TEXELS = 50.0f;

const Canvas &girl(FigurePose p, int r)
{
    static std::map<std::pair<int, int>, Canvas> cache;
    const auto key = std::make_pair((int)p, r);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FigureParams fp;
    fp.bulk = 0.78f;
    fp.height = 0.95f;
    fp.texelsperunit = GIRL_TEXELS;
    // Narrower than the warrior, the way her repeat of 51 by 43 draws her.
    return cache.emplace(key, scaled(figure(FIG_WARRIOR, p, r, fp), 43.0f / 51.0f, 1.0f)).first->second;
}

// The crossbow held level at the chest; drawn shows the bolt on it, loosed the string snaps back a little.
Canvas crossbow(int r, bool loaded)
{
    const Canvas base = loaded ? girl(POSE_STAND, r) : scaled(girl(POSE_STAND, r), 1.0f, 0.98f);
    Canvas cv = padded(base, 6);
    const float cx = 6 + base.w * frontx(r), cy = 6 + base.h * 0.36f, span = base.w * 0.42f;
    if (!hidden(r)) {
        const float side = std::sin(r * PI / 4);
        // The stock points at the viewer from the front, sideways when she turns.
        stroke(cv, cx, cy, cx + side * span * 1.2f, cy + 1.0f, 2.0f, rampcolour(RAMP_BROWN, 0.45f));
        stroke(cv, cx - span * (1.0f - side * 0.6f), cy - 2, cx + span * (1.0f - side * 0.6f), cy - 2, 1.0f,
               rampcolour(RAMP_SLATE, 0.7f));
        if (loaded) stroke(cv, cx, cy - 1, cx + side * span * 1.4f, cy - 1, 1.0f, rampcolour(RAMP_GREY, 0.9f));
    }
    return trim(cv);
}

// A round sticky mine in the throwing hand.
Canvas minethrow(FigurePose p, int r)
{
    const Canvas &base = girl(p, r);
    Canvas cv = padded(base, 6);
    const float cx = 6 + base.w * (r == 4 ? 0.8f : 1.0f - frontx(r) * 0.5f), cy = 6 + base.h * (p == POSE_ATTACK1 ? 0.12f : 0.3f);
    ball(cv, cx, cy, base.h * 0.045f + 1.0f, RAMP_SLATE, 0.5f);
    cv.set((int)cx, (int)cy, rampcolour(RAMP_RED, 0.9f));
    return trim(cv);
}

// ---- The goro: a hulking brute with an axe ------------------------------------------------------

constexpr float GORO_TEXELS = 44.0f;

const Canvas &goroplain(FigurePose p, int r)
{
    static std::map<std::pair<int, int>, Canvas> cache;
    const auto key = std::make_pair((int)p, r);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FigureParams fp;
    fp.cloth = RAMP_RED;
    fp.trim = RAMP_GOLD;
    fp.skin = RAMP_GREEN;
    fp.bulk = 1.45f;
    fp.height = 1.15f;
    fp.texelsperunit = GORO_TEXELS;
    return cache.emplace(key, figure(FIG_GUARD, p, r, fp)).first->second;
}

// The axe raised (k 0), coming down (1), struck low (2); while walking it rides on the shoulder.
Canvas goro(FigurePose p, int r, int k)
{
    const Canvas &base = goroplain(p, r);
    const int pad = base.w / 2;
    Canvas cv = padded(base, pad);
    const float hx = pad + base.w * (hidden(r) ? 0.7f : frontx(r)), hy = pad + base.h * 0.35f;
    static const float ang[3] = {-2.4f, -1.2f, 0.3f};
    const float a = k < 0 ? -2.0f : ang[k], len = base.h * 0.55f;
    const float ex = hx + std::cos(a) * len, ey = hy + std::sin(a) * len;
    stroke(cv, hx, hy, ex, ey, 2.0f, rampcolour(RAMP_BROWN, 0.4f));
    // The blade: a wedge across the haft's end.
    const float nx = -std::sin(a), ny = std::cos(a);
    for (float t = 0; t < 1.0f; t += 0.1f)
        stroke(cv, ex - std::cos(a) * t * 6, ey - std::sin(a) * t * 6, ex + nx * (7 - 3 * t) - std::cos(a) * t * 6,
               ey + ny * (7 - 3 * t) - std::sin(a) * t * 6, 1.0f, rampcolour(RAMP_SLATE, 0.85f - 0.3f * t));
    return trim(cv);
}

// The spell: a fireball gathering between the hands, then thrown.
Canvas gorospell(int r, int k)
{
    const Canvas &base = goroplain(k == 0 ? POSE_ATTACK1 : POSE_ATTACK2, r);
    const int pad = base.w / 2;
    Canvas cv = padded(base, pad);
    flare(cv, pad + base.w * frontx(r), pad + base.h * (k == 0 ? 0.15f : 0.38f), base.w * (k == 0 ? 0.22f : 0.32f), 90 + 3 * r + k);
    return trim(cv);
}

// Blood on a falling body.
Canvas bloodied(Canvas cv, float fx, float fy, float radius, int seed)
{
    const float cx = fx * cv.w, cy = fy * cv.h, rr = radius * cv.w;
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            if (cv.get(x, y) == 255) continue;
            if (std::hypot(x + 0.5f - cx, (y + 0.5f - cy) * 0.8f) < rr * (0.6f + 0.4f * hashunit(x, y, seed)))
                cv.set(x, y, rampcolour(RAMP_RED, 0.35f + 0.3f * hashunit(y, x, seed)));
        }
    return cv;
}

// ---- The skeleton: bare bones with a blade ------------------------------------------------------

constexpr float SKEL_TEXELS = 50.0f;

// A pale gaunt figure with its ribs, eye holes and joints picked out in shadow.
const Canvas &skel(FigurePose p, int r)
{
    static std::map<std::pair<int, int>, Canvas> cache;
    const auto key = std::make_pair((int)p, r);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FigureParams fp;
    fp.cloth = RAMP_SAND;
    fp.trim = RAMP_GREY;
    fp.skin = RAMP_SAND;
    fp.bulk = 0.62f;
    fp.texelsperunit = SKEL_TEXELS;
    Canvas cv = figure(FIG_WARRIOR, p, r, fp);
    // Bleached to bone: the figure's own light and shade kept on a pale ramp.
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            const uint8_t c = cv.get(x, y);
            if (c == 255 || c == 0) continue;
            const Rgb q = palrgb(c);
            const float lum = clamp01(0.3f * q.r + 0.59f * q.g + 0.11f * q.b);
            cv.set(x, y, rampcolour(RAMP_SAND, clamp01(0.35f + 1.2f * lum)));
        }
    // The ribs: dark bands across the chest; the eye holes from the front half.
    const int w = cv.w, h = cv.h;
    for (int y = (int)(h * 0.2f); y < (int)(h * 0.46f); y += 3)
        for (int x = (int)(w * 0.3f); x < (int)(w * 0.7f); x++)
            if (cv.get(x, y) != 255) cv.set(x, y, rampcolour(RAMP_GREY, 0.15f));
    for (int y = (int)(h * 0.5f); y < (int)(h * 0.95f); y += 4)
        for (int x = 0; x < w; x++)
            if (cv.get(x, y) != 255 && hashunit(x, y, 3) < 0.5f) cv.set(x, y, rampcolour(RAMP_GREY, 0.2f));
    // The eye holes, seen from the front and the front quarters.
    if (r < 2) {
        const int ex = (int)(w * (0.5f + 0.12f * r)), ey = std::max(1, (int)(h * 0.06f));
        cv.set(ex - 2, ey, 0);
        cv.set(ex + 1, ey, 0);
    }
    return cache.emplace(key, cv).first->second;
}

// The blade: held low (k 0), raised (1), swung through (2).
Canvas skelslash(int r, int k)
{
    static const FigurePose pose[3] = {POSE_STAND, POSE_ATTACK1, POSE_ATTACK2};
    const Canvas &base = skel(pose[k], r);
    const int pad = base.w / 2;
    Canvas cv = padded(base, pad);
    const float hx = pad + base.w * (hidden(r) ? 0.75f : frontx(r)), hy = pad + base.h * 0.42f;
    static const float ang[3] = {1.2f, -1.9f, 0.4f};
    const float len = base.h * 0.45f;
    stroke(cv, hx, hy, hx + std::cos(ang[k]) * len, hy + std::sin(ang[k]) * len, 1.5f, rampcolour(RAMP_SLATE, 0.9f));
    return trim(cv);
}

// The spell: violet light gathering over the raised hands, brightest at the cast.
Canvas skelspell(int r, int k)
{
    const Canvas &base = skel(k < 2 ? POSE_ATTACK1 : POSE_ATTACK2, r);
    const int pad = base.w / 2;
    Canvas cv = padded(base, pad);
    const float cx = pad + base.w * frontx(r), cy = pad + base.h * 0.1f, rr = base.w * (0.12f + 0.08f * k);
    for (int x = (int)(cx - rr); x <= (int)(cx + rr); x++)
        for (int y = (int)(cy - rr); y <= (int)(cy + rr); y++) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / rr;
            if (d <= 1.0f && hashunit(x, y, 11 + k) < 1.1f - d) cv.set(x, y, rampcolour(RAMP_VIOLET, 1.0f - 0.6f * d));
        }
    return trim(cv);
}

// Fading out of sight: more of the body gone and the rest turned to violet light at each step (k 0..5).
Canvas skelfade(int k)
{
    Canvas cv = skel(POSE_STAND, 0);
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            if (cv.get(x, y) == 255) continue;
            const float h = hashunit(x, y, 21);
            if (h < k / 6.5f) cv.set(x, y, 255);
            else if (h < k / 4.0f) cv.set(x, y, rampcolour(RAMP_VIOLET, 0.4f + 0.1f * k));
        }
    // Keep a trace so the last frame still shows where it stands.
    if (k == 5) cv.set(cv.w / 2, cv.h / 2, rampcolour(RAMP_VIOLET, 1.0f));
    return cv;
}

// Falling apart: the bones tumble lower and spread (k 0..5).
Canvas skelcollapse(int k)
{
    const Canvas &base = skel(k < 2 ? POSE_PAIN : POSE_DIE1, 0);
    const int pad = base.w / 2;
    Canvas out(base.w + 2 * pad, base.h, 255);
    const float sink = k / 5.0f;
    for (int x = 0; x < base.w; x++)
        for (int y = 0; y < base.h; y++) {
            const uint8_t c = base.get(x, y);
            if (c == 255) continue;
            const float spread = (x - base.w / 2.0f) * sink * 0.35f * (0.5f + hashunit(x / 3, y / 3, 7));
            const int ny = base.h - 1 - (int)((base.h - 1 - y) * (1.0f - sink * 0.7f));
            out.set(pad + x + (int)spread, ny, c);
        }
    return trim(out);
}

}  // namespace

void addminorfoes(std::vector<std::pair<int, ArtTile>> &t)
{
    std::map<int, Canvas> tiles;
    auto put = [&](int n, const Canvas &cv) { tiles[n] = cv; };

    for (int r = 0; r < 5; r++) {
        // The coolie walking (1400) and charging with the fuse lit (1420).
        put(1400 + 4 * r, coolie(POSE_STAND, r, false));
        for (int f = 1; f < 4; f++) put(1400 + 4 * r + f, coolie(WALK[f], r, false));
        for (int f = 0; f < 4; f++) put(1420 + 4 * r + f, coolie(WALK[f], r, true));

        // The girl ninja running (5162), aiming and loosing the crossbow (5182), crouching (5211), jumping and
        // falling (5226).
        put(5162 + 4 * r, girl(POSE_STAND, r));
        for (int f = 1; f < 4; f++) put(5162 + 4 * r + f, girl(WALK[f], r));
        put(5182 + 2 * r, crossbow(r, true));
        put(5183 + 2 * r, crossbow(r, false));
        put(5211 + r, scaled(girl(POSE_STAND, r), 1.05f, 0.62f));
        put(5226 + 4 * r + 0, scaled(girl(POSE_STAND, r), 1.05f, 0.8f));
        put(5226 + 4 * r + 1, girl(POSE_PAIN, r));
        put(5226 + 4 * r + 2, scaled(girl(POSE_WALK3, r), 1.0f, 0.9f));

        // The goro walking with the axe on its shoulder (1469).
        for (int f = 0; f < 4; f++) put(1469 + 4 * r + f, goro(f == 0 ? POSE_STAND : WALK[f], r, -1));

        // The skeleton walking (1367, six frames a view), its blade (1326) and spell (1341).
        static const FigurePose skelwalk[6] = {POSE_STAND, POSE_WALK1, POSE_WALK2, POSE_STAND, POSE_WALK3, POSE_WALK4};
        for (int f = 0; f < 6; f++) {
            Canvas cv = skel(skelwalk[f], r);
            put(1367 + 6 * r + f, f == 3 ? scaled(cv, 1.0f, 0.97f) : cv);
        }
        for (int k = 0; k < 3; k++) put(1326 + 3 * r + k, skelslash(r, k));
        for (int k = 0; k < 4; k++) put(1341 + 4 * r + k, skelspell(r, k));
    }
    // Hurt (5192) and the mine throw (5246, three views: wind-up, release, follow-through).
    put(5192, girl(POSE_PAIN, 0));
    for (int v = 0; v < 3; v++) {
        put(5246 + 3 * v + 0, minethrow(POSE_ATTACK1, v));
        put(5246 + 3 * v + 1, minethrow(POSE_ATTACK2, v));
        put(5246 + 3 * v + 2, girl(POSE_WALK2, v));
    }
    // Dying (5197): hit, staggering, falling, down and still in a pool.
    put(5197, bloodied(girl(POSE_PAIN, 0), 0.5f, 0.35f, 0.12f, 1));
    put(5198, scaled(bloodied(girl(POSE_PAIN, 0), 0.5f, 0.35f, 0.14f, 2), 1.0f, 0.95f));
    put(5199, bloodied(girl(POSE_DIE1, 1), 0.5f, 0.4f, 0.12f, 3));
    put(5200, scaled(bloodied(girl(POSE_DIE1, 1), 0.5f, 0.4f, 0.13f, 4), 1.0f, 0.9f));
    put(5201, bloodied(girl(POSE_DIE2, 1), 0.5f, 0.5f, 0.12f, 5));
    put(5202, scaled(bloodied(girl(POSE_DIE2, 1), 0.5f, 0.5f, 0.14f, 6), 1.05f, 0.85f));
    put(5203, scaled(bloodied(girl(POSE_DEAD, 1), 0.5f, 0.5f, 0.12f, 7), 1.0f, 1.25f));
    put(5204, bloodied(girl(POSE_DEAD, 1), 0.5f, 0.5f, 0.14f, 8));
    put(5205, bloodied(scaled(girl(POSE_DEAD, 1), 1.1f, 1.0f), 0.5f, 0.5f, 0.3f, 9));

    // The goro's axe (1489, three views: raised, falling, struck) and its spell (1513, two a view for three views).
    for (int v = 0; v < 3; v++) {
        put(1489 + 3 * v + 0, goro(POSE_ATTACK1, v, 0));
        put(1489 + 3 * v + 1, goro(POSE_ATTACK2, v, 1));
        put(1489 + 3 * v + 2, goro(POSE_ATTACK2, v, 2));
        put(1513 + 2 * v, gorospell(v, 0));
        put(1514 + 2 * v, gorospell(v, 1));
    }
    // The goro's death (1504): struck, sinking to its knees, toppling, lying in its blood.
    for (int k = 0; k < 9; k++) {
        const FigurePose p = k < 2 ? POSE_PAIN : k < 5 ? POSE_DIE1 : k < 7 ? POSE_DIE2 : POSE_DEAD;
        Canvas cv = bloodied(goroplain(p, k < 5 ? 0 : 1), 0.5f, 0.4f, 0.08f + 0.02f * k, 20 + k);
        put(1504 + k, scaled(cv, 1.0f, k == 8 ? 1.0f : 1.0f - 0.03f * (k % 3)));
    }

    // The skeleton hurt (1327 + 3r shows the raised blade), fading (1361) and falling apart (1320).
    for (int k = 0; k < 6; k++) put(1361 + k, skelfade(k));
    for (int k = 0; k < 6; k++) put(1320 + k, skelcollapse(k));

    // The coolie's blast (4260), its smoking remains (4267), the heap it leaves (4268) and the scorched rags that
    // stay for good (1440).
    for (int k = 0; k < 7; k++) put(4260 + k, coolieblast(k));
    put(4267, coolieremains(0.3f, 1));
    put(4268, coolieremains(0.5f, 2));
    put(1440, coolieremains(0.8f, 3));

    for (const auto &[n, cv] : tiles) t.push_back({n, cv.tile()});
}

}  // namespace fixtures
