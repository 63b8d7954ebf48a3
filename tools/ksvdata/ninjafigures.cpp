// The enemy ninja's pictures (4096-4239: running, crouching, crawling, jumping, swimming, climbing, firing,
// throwing, pain, the hara-kiri, the throat grab, dying and sliced) in the game's five rotations where a table has
// them, the map's loose debris (4240-4243) and the firefly (630).
#include "ninjafigures.h"

#include "artcore.h"
#include "figures.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>
#include <map>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;
// The ninja is drawn at a repeat of 46: this many texels a unit make it as tall as a player's body.
constexpr float TEXELS = 50.0f;

uint8_t blood(float t) { return rampcolour(RAMP_RED, t); }

// Drops of blood over the figure's own pixels around (fx, fy), fractions of its width and height.
Canvas bloodied(Canvas cv, float fx, float fy, float radius, int seed)
{
    const float cx = fx * cv.w, cy = fy * cv.h, r = radius * cv.w;
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            if (cv.get(x, y) == 255) continue;
            const float d = std::hypot(x + 0.5f - cx, (y + 0.5f - cy) * 0.8f);
            if (d < r * (0.6f + 0.4f * hashunit(x, y, seed))) cv.set(x, y, blood(0.35f + 0.3f * hashunit(y, x, seed)));
        }
    return cv;
}

// The figure with a dark pool of blood spreading on the ground at its feet.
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
    return out;
}

// ---- The figure ----------------------------------------------------------------------------

const Canvas &body(FigurePose p, int rotation)
{
    static std::map<std::pair<int, int>, Canvas> cache;
    const auto key = std::make_pair((int)p, rotation);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FigureParams fp;
    fp.texelsperunit = TEXELS;
    return cache.emplace(key, figure(FIG_WARRIOR, p, rotation, fp)).first->second;
}

const FigurePose WALK[4] = {POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_WALK4};

Canvas crouch(int r) { return scaled(body(POSE_STAND, r), 1.05f, 0.62f); }
Canvas crawl(int r, int f) { return scaled(body(WALK[f], r), 1.2f, 0.5f); }
Canvas swim(int r, int f) { return scaled(rotated(body(WALK[f], r), 1.45f), 1.0f, 0.8f); }

// Aiming the gun, and firing it with a flash at the muzzle.
Canvas aim(int r) { return body(POSE_ATTACK1, r); }
Canvas fire(int r)
{
    Canvas cv = body(POSE_ATTACK2, r);
    const int mx = r == 4 ? cv.w / 2 : r < 2 ? cv.w * 3 / 4 : cv.w - 3, my = cv.h * 35 / 100;
    for (int x = -3; x <= 3; x++)
        for (int y = -3; y <= 3; y++)
            if (std::abs(x) + std::abs(y) <= 3) cv.set(mx + x, my + y, rampcolour(RAMP_GOLD, std::abs(x) + std::abs(y) < 2 ? 1.0f : 0.7f));
    return cv;
}

// The cut of the sword: above a slanting line the body topples off (t: 0 whole .. 1 on the ground beside the legs),
// the legs fold down by sink; blood marks both faces of the cut and flies from it.
Canvas sliced(float t, float sink)
{
    const Canvas &whole = body(POSE_PAIN, 0);
    auto cutline = [&](int x) { return whole.h * 0.42f + (x - whole.w / 2.0f) * 0.45f; };
    Canvas top(whole.w, whole.h, 255), legs(whole.w, whole.h, 255);
    for (int x = 0; x < whole.w; x++)
        for (int y = 0; y < whole.h; y++) {
            const uint8_t c = whole.get(x, y);
            if (c == 255) continue;
            const float cl = cutline(x);
            if (y < cl) top.set(x, y, y > cl - 2.0f ? blood(0.4f) : c);
            else legs.set(x, y, y < cl + 2.0f ? blood(0.4f) : c);
        }
    const Canvas piece = rotated(trim(top), t * 1.45f);
    const int pad = whole.w * 2;
    Canvas out(whole.w + 2 * pad, whole.h + pad, 255);
    // The legs stay where they stood, folding toward the ground.
    for (int x = 0; x < whole.w; x++)
        for (int y = 0; y < whole.h; y++) {
            const uint8_t c = legs.get(x, y);
            if (c == 255) continue;
            const int ny = whole.h - (int)((whole.h - y) * (1.0f - sink * 0.55f));
            out.set(pad + x, pad + ny, c);
        }
    // The upper body slides off to the side and down, turning as it goes; at the end it lies on the ground.
    const float cx = pad + whole.w / 2.0f + t * whole.w * 0.9f;
    const float bottom = lerp(pad + whole.h * 0.42f, (float)(pad + whole.h), t);
    for (int x = 0; x < piece.w; x++)
        for (int y = 0; y < piece.h; y++) {
            const uint8_t c = piece.get(x, y);
            if (c != 255) out.set((int)(cx - piece.w / 2.0f) + x, (int)(bottom - piece.h) + y, c);
        }
    // Blood flies from the cut.
    for (int k = 0; k < 12; k++) {
        const float a = hashunit(k, 1, 77) * PI, r = (0.15f + t) * whole.w * 0.5f * hashunit(k, 2, 77);
        const int x = pad + whole.w / 2 + (int)(std::cos(a) * r), y = pad + (int)cutline(whole.w / 2) - (int)(std::sin(a) * r * 0.6f);
        out.set(x, y, blood(0.3f));
        out.set(x + 1, y, blood(0.3f));
    }
    return trim(out);
}

// ---- Debris and the firefly ----------------------------------------------------------------

const Rgb BLOODRGB = rgb8(150, 15, 10);

// A torn-off sleeve and arm of a ninja, lying.
Canvas debrisninja()
{
    Pic p(28, 12);
    capsule(p, 4, 7, 20, 6, 3.2f, palrgb(rampcolour(RAMP_BLUE, 0.45f)));
    capsule(p, 20, 6, 25, 5, 2.0f, palrgb(rampcolour(RAMP_SKIN, 0.5f)));
    p.disc(4, 7, 3.0f, BLOODRGB);
    p.disc(3, 9, 1.5f, BLOODRGB * 0.6f);
    return topal(p, true);
}

// A dead rat on its side: grey body, pink tail and feet.
Canvas debrisrat()
{
    Pic p(32, 12);
    p.shape([](float x, float y) { return 4.5f - std::hypot((x - 13) / 1.9f, (y - 7) / 1.0f); },
            [](float, float y) { return mix(rgb8(140, 130, 120), rgb8(70, 64, 60), clamp01((y - 3) / 8)); });
    p.disc(5, 6, 2.6f, rgb8(120, 110, 104));
    p.disc(3.2f, 5.5f, 0.8f, rgb8(20, 20, 20));
    capsule(p, 21, 8, 30, 5, 0.7f, rgb8(210, 150, 150));
    for (int k = 0; k < 2; k++) capsule(p, 10.0f + 6 * k, 10, 9.0f + 6 * k, 11.5f, 0.6f, rgb8(210, 150, 150));
    return topal(p, true);
}

// A crab seen from the side: a red shell, claws held up, legs splayed.
Canvas debriscrab()
{
    Pic p(28, 16);
    const Rgb shell = rgb8(200, 70, 40);
    for (int k = 0; k < 3; k++) {
        capsule(p, 9.0f + k * 2, 11, 5.0f - k, 15, 0.7f, shell * 0.8f);
        capsule(p, 19.0f - k * 2, 11, 23.0f + k, 15, 0.7f, shell * 0.8f);
    }
    p.shape([](float x, float y) { return 5.0f - std::hypot((x - 14) / 1.6f, (y - 10) / 0.9f); },
            [=](float, float y) { return mix(shell * 1.2f, shell * 0.6f, clamp01((y - 5) / 9)); });
    capsule(p, 7, 8, 4, 4, 1.0f, shell);
    capsule(p, 21, 8, 24, 4, 1.0f, shell);
    p.disc(4, 3.5f, 2.0f, shell * 1.1f);
    p.disc(24, 3.5f, 2.0f, shell * 1.1f);
    p.disc(12, 6, 0.8f, rgb8(10, 10, 10));
    p.disc(16, 6, 0.8f, rgb8(10, 10, 10));
    return topal(p, true);
}

// A five-armed starfish lying flat, seen from above at a slant.
Canvas debrisstarfish()
{
    Pic p(24, 16);
    p.shape([](float x, float y) {
        const float dx = x - 12, dy = (y - 8) / 0.65f, a = std::atan2(dy, dx), r = std::hypot(dx, dy);
        return 4.0f + 6.5f * std::pow(std::fabs(std::cos(2.5f * (a + PI / 2))), 3.0f) - r;
    }, [](float x, float y) { return mix(rgb8(240, 150, 60), rgb8(170, 80, 30), clamp01(std::hypot(x - 12, y - 8) / 10)); });
    for (int k = 0; k < 6; k++) p.disc(12 + 3 * std::cos(k * 1.05f), 8 + 2 * std::sin(k * 1.05f), 0.6f, rgb8(255, 220, 170));
    return topal(p, true);
}

// A firefly: a green-gold glow round a bright body.
Canvas firefly()
{
    Pic p(10, 10);
    p.glow(5, 5, 5, rgb8(200, 255, 90), 0.9f);
    p.disc(5, 5, 1.6f, rgb8(255, 255, 200));
    return topal(p, false, 0.3f);
}

}  // namespace

void addninjafigures(std::vector<std::pair<int, ArtTile>> &t)
{
    std::map<int, Canvas> tiles;
    auto put = [&](int n, const Canvas &cv) { tiles[n] = cv; };

    for (int r = 0; r < 5; r++) {
        // Standing and running (4096): the first frame stands.
        put(4096 + 4 * r, body(POSE_STAND, r));
        for (int f = 1; f < 4; f++) put(4096 + 4 * r + f, body(WALK[f], r));
        // The gun (4116, two a view): aiming and firing; the flying ninja shows the aim.
        put(4116 + 2 * r, aim(r));
        put(4117 + 2 * r, fire(r));
        // Jumping and falling (4142): gathering, arms out in the air, legs split, landing.
        put(4142 + 4 * r + 0, scaled(body(POSE_STAND, r), 1.05f, 0.8f));
        put(4142 + 4 * r + 1, body(POSE_PAIN, r));
        put(4142 + 4 * r + 2, body(POSE_WALK1, r));
        put(4142 + 4 * r + 3, scaled(body(POSE_WALK3, r), 1.0f, 0.9f));
        // Crouching and crawling (4162): the crouch, then low on hands and knees.
        put(4162 + 4 * r, crouch(r));
        for (int f = 1; f < 4; f++) put(4162 + 4 * r + f, crawl(r, f));
    }
    // Diving and swimming (4122, four a view). The first view's frames are the gun's last two views: the gun's
    // pictures stay there, since both tables name those tiles.
    for (int r = 1; r < 5; r++)
        for (int f = 0; f < 4; f++) put(4122 + 4 * r + f, swim(r, f));
    // Climbing (4182): facing the ladder, arms reaching up in turn. The third and fifth views' art is stored
    // swapped, as the climbing table reads it.
    static const int climbbase[5] = {4182, 4186, 4198, 4194, 4190};
    for (int r = 0; r < 5; r++) {
        const int back = (r + 4) % 8, b = climbbase[r];
        put(b + 0, body(POSE_ATTACK1, back));
        put(b + 1, body(POSE_WALK2, back));
        put(b + 2, mirrored(body(POSE_ATTACK1, (8 - back) % 8)));
        put(b + 3, body(POSE_WALK4, back));
    }
    // Throwing (4202, three views): wind-up, release, follow-through.
    for (int v = 0; v < 3; v++) {
        put(4202 + 3 * v + 0, body(POSE_ATTACK1, v));
        put(4202 + 3 * v + 1, body(POSE_ATTACK2, v));
        put(4202 + 3 * v + 2, body(POSE_WALK2, v));
    }
    // The hara-kiri (4211): kneeling, the blade drawn, the blow, then toppling forward onto the ground.
    put(4211, crouch(0));
    put(4212, scaled(body(POSE_ATTACK1, 0), 1.05f, 0.64f));
    put(4213, bloodied(scaled(body(POSE_ATTACK2, 0), 1.05f, 0.64f), 0.5f, 0.6f, 0.12f, 1));
    for (int k = 0; k < 4; k++)
        put(4214 + k, rotated(bloodied(crouch(0), 0.5f, 0.6f, 0.12f + 0.02f * k, 2 + k), 0.35f * (k + 1)));
    put(4218, withpool(bloodied(body(POSE_DEAD, 1), 0.5f, 0.5f, 0.12f, 6), 1.3f));
    // Dying (4219): the blow, staggering, falling back, down, and still with a spreading pool.
    const Canvas &dead = body(POSE_DEAD, 1);
    put(4219, body(POSE_PAIN, 0));
    put(4220, scaled(body(POSE_PAIN, 0), 1.0f, 0.95f));
    put(4221, body(POSE_DIE1, 1));
    put(4222, scaled(body(POSE_DIE1, 1), 1.0f, 0.9f));
    put(4223, body(POSE_DIE2, 1));
    put(4224, scaled(dead, 1.0f, 1.25f));
    put(4225, dead);
    put(4226, withpool(dead, 1.2f));
    // Sliced (4227): the cut shows, the top slides off, both halves go down.
    static const float slide[8] = {0.0f, 0.08f, 0.18f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f};
    for (int k = 0; k < 8; k++) put(4227 + k, sliced(slide[k], k / 8.0f));
    put(4235, sliced(1.0f, 1.0f));
    put(4236, withpool(sliced(1.0f, 1.0f), 1.1f));
    // The throat grab (4237): clutching the throat, sinking, choking with blood at the neck.
    put(4237, bloodied(body(POSE_PAIN, 0), 0.5f, 0.15f, 0.09f, 9));
    put(4238, bloodied(scaled(body(POSE_PAIN, 0), 1.0f, 0.85f), 0.5f, 0.16f, 0.11f, 10));
    put(4239, bloodied(scaled(body(POSE_DIE1, 0), 1.0f, 0.75f), 0.5f, 0.2f, 0.13f, 11));
    // Loose debris of the map, and the firefly.
    put(4240, debrisninja());
    put(4241, debrisrat());
    put(4242, debriscrab());
    put(4243, debrisstarfish());
    put(630, firefly());

    for (const auto &[n, cv] : tiles) t.push_back({n, cv.tile()});
}

}  // namespace fixtures
