// Gore and small effects of the weapons: sprays of blood drops, drips running down a wall, a last splash frame,
// burning phosphorus, brass uzi shells and red riot-gun shells, a green gas canister and its rising cloud, an air
// bubble and gibs lying at rest (the numbered score counters are the track points' pictures).
#include "gore.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

const Rgb BLOOD = rgb8(128, 14, 12), DARKBLOOD = rgb8(74, 8, 8), FLESH = rgb8(205, 120, 110), BONE = rgb8(235, 225, 200),
          WHITE = rgb8(255, 255, 240), YELLOW = rgb8(255, 235, 120), ORANGE = rgb8(255, 140, 30),
          BRASS = rgb8(220, 175, 60), DARKBRASS = rgb8(140, 100, 30), RED = rgb8(190, 30, 25), STEEL = rgb8(170, 175, 185),
          GAS = rgb8(120, 220, 70), DARKGAS = rgb8(50, 120, 40), WATER = rgb8(170, 215, 255),
          INK = rgb8(20, 20, 24);

// A burst of blood flying off a wound: a leading drop with a short streak behind it and a few smaller droplets
// trailing on the same line, the line turning with the frame. Mostly see-through, so the sprite stays a spray
// of drops at any size the game draws it.
Canvas spray(int frame)
{
    Pic p(16, 16);
    const float a = frame * PI / 2.0f + 0.6f;
    const float dx = std::cos(a), dy = std::sin(a);
    const float hx = 8 + dx * 3.5f, hy = 8 + dy * 3.5f;  // the leading drop
    capsule(p, hx, hy, hx - dx * 5.0f, hy - dy * 5.0f, 0.55f, DARKBLOOD);
    p.disc(hx, hy, 1.7f, BLOOD);
    p.disc(hx - dx * 0.4f, hy - dy * 0.4f, 1.0f, mix(BLOOD, DARKBLOOD, 0.3f));
    for (int i = 0; i < 4; i++) {
        const float t = 5.5f + i * 2.0f, side = (hashunit(i, frame, 41) - 0.5f) * 3.0f;
        const float r = 0.9f - i * 0.12f;
        p.disc(hx - dx * t - dy * side, hy - dy * t + dx * side, r, i & 1 ? DARKBLOOD : BLOOD);
    }
    return topal(p, false, 0.5f);
}

// A drop of blood stretched as it runs down, a thin dark trail above it.
Canvas drip(int frame)
{
    Pic p(8, 16);
    const float len = 4.0f + frame * 3.0f;
    capsule(p, 4, 1.5f, 4, 1.5f + len, 0.6f, DARKBLOOD);
    p.disc(4, 2 + len, 1.5f + 0.2f * frame, BLOOD);
    p.disc(3.6f, 1.6f + len, 0.5f, rgb8(200, 90, 80));
    return topal(p, false, 0.5f);
}

// The last frame of a mid-air splash: a thin spray of droplets flying apart.
Canvas lastsplash()
{
    Pic p(32, 32);
    for (int i = 0; i < 9; i++) {
        const float a = (i * 40.0f + 10.0f) * PI / 180.0f, r = 10.0f + (i % 3) * 2.5f;
        const float x = 16 + std::cos(a) * r, y = 16 + std::sin(a) * r;
        capsule(p, x, y, x - std::cos(a) * 2.5f, y - std::sin(a) * 2.5f, 0.5f, DARKBLOOD);
        p.disc(x, y, 0.9f + 0.3f * (i % 2), BLOOD);
    }
    return topal(p, false, 0.5f);
}

// A white-hot fragment with a yellow halo; the two frames flicker.
Canvas phosphorus(int frame)
{
    Pic p(16, 16);
    p.glow(8, 8, 7.5f - frame, ORANGE, 0.9f);
    p.glow(8, 8, 5.0f, YELLOW, 1.0f);
    p.disc(8 + frame * 0.6f, 8 - frame * 0.4f, 2.2f, WHITE);
    return topal(p);
}

// A casing turning end over end: a tube at the frame's angle, the base a darker ring.
Canvas shell(float angle, float len, float r, Rgb body, Rgb base, int size)
{
    Pic p(size, size);
    const float c = size / 2.0f, dx = std::cos(angle) * len / 2, dy = std::sin(angle) * len / 2;
    capsule(p, c - dx, c - dy, c + dx, c + dy, r, body);
    p.disc(c + dx, c + dy, r + 0.3f, base);
    capsule(p, c - dx * 0.8f, c - dy * 0.8f, c + dx * 0.2f, c + dy * 0.2f, r * 0.35f, mix(body, WHITE, 0.5f));
    return topal(p, true);
}

// The gas canister: a green cylinder with a steel cap, turning.
Canvas canister(int frame)
{
    Pic p(16, 16);
    const float a = frame * PI / 5.0f + PI / 2, dx = std::cos(a) * 5, dy = std::sin(a) * 5;
    capsule(p, 8 - dx, 8 - dy, 8 + dx, 8 + dy, 3.3f, DARKGAS);
    capsule(p, 8 - dx * 0.9f, 8 - dy * 0.9f, 8 + dx * 0.5f, 8 + dy * 0.5f, 2.0f, GAS);
    p.disc(8 + dx, 8 + dy, 2.6f, STEEL);
    return topal(p, true);
}

// A puff of green gas growing and thinning out as it rises.
Canvas cloud(int frame)
{
    Pic p(32, 32);
    const float t = frame / 19.0f, alpha = 0.95f - t * 0.6f;
    for (int i = 0; i < 6; i++) {
        const float a = (i * 60.0f + frame * 7.0f) * PI / 180.0f, r = 4.0f + t * 6.0f;
        p.disc(16 + std::cos(a) * r, 16 + std::sin(a) * r * 0.8f, 5.0f + t * 4.0f, mix(GAS, DARKGAS, (i % 2) * 0.4f), alpha);
    }
    p.disc(16, 16, 5.0f + t * 3.0f, mix(GAS, WHITE, 0.3f), alpha);
    return topal(p, false, 0.4f);
}

// An air bubble: a pale ring with a highlight.
Canvas bubble()
{
    Pic p(8, 8);
    p.shape([](float x, float y) { return 0.8f - std::fabs(std::hypot(x - 4, y - 4) - 3.0f); }, [](float, float) { return WATER; });
    p.disc(3, 3, 0.9f, WHITE);
    return topal(p);
}

// A gib at rest: a flattened bloody piece (kind 0 a lump, 1 a limb, 2 a rib cage), three ways it can lie.
Canvas restinggib(int kind, int k)
{
    Pic p(24, 16);
    const float tilt = (k - 1) * 0.35f;
    p.shape([=](float x, float y) { return 9.0f - std::hypot((x - 12) / 1.0f, (y - 11) / 0.45f); },
            [](float, float) { return DARKBLOOD; }, 0.9f);
    if (kind == 0) {
        p.shape([=](float x, float y) { return 5.0f + std::sin(3 * std::atan2(y - 9, x - 12) + k) - std::hypot(x - 12, (y - 9) * 1.4f); },
                [](float x, float) { return mix(BLOOD, FLESH, clamp01((x - 6) / 14.0f)); });
    } else if (kind == 1) {
        capsule(p, 5, 10 - tilt * 4, 19, 8 + tilt * 4, 2.4f, FLESH);
        p.disc(19, 8 + tilt * 4, 2.8f, BONE);
        p.disc(6, 10 - tilt * 4, 2.6f, BLOOD);
    } else {
        for (int r = 0; r < 4; r++) capsule(p, 7 + r * 3.3f, 6 + tilt, 7 + r * 3.3f + tilt * 2, 12, 0.9f, BONE);
        capsule(p, 6, 6 + tilt, 19, 6 + tilt, 1.0f, BONE);
        p.disc(12, 10, 2.5f, BLOOD);
    }
    return topal(p, true);
}

}  // namespace

void addgore(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int f = 0; f < 4; f++) tiles.emplace_back(1685 + f, spray(f).tile());
    for (int f = 0; f < 3; f++) tiles.emplace_back(1566 + f, drip(f).tile());
    tiles.emplace_back(2415, lastsplash().tile());
    for (int f = 0; f < 2; f++) tiles.emplace_back(1397 + f, phosphorus(f).tile());
    for (int f = 0; f < 6; f++) tiles.emplace_back(2152 + f, shell(f * PI / 3.0f, 6.0f, 1.8f, BRASS, DARKBRASS, 12).tile());
    for (int f = 0; f < 8; f++) tiles.emplace_back(2180 + f, shell(f * PI / 4.0f, 8.0f, 2.4f, RED, BRASS, 16).tile());
    for (int f = 0; f < 5; f++) tiles.emplace_back(3038 + f, canister(f).tile());
    for (int f = 0; f < 20; f++) tiles.emplace_back(3258 + f, cloud(f).tile());
    tiles.emplace_back(716, bubble().tile());
    for (int k = 0; k < 3; k++) {
        tiles.emplace_back(900 + k, restinggib(0, k).tile());
        tiles.emplace_back(915 + k, restinggib(1, k).tile());
        tiles.emplace_back(930 + k, restinggib(2, k).tile());
    }
}

}  // namespace fixtures
