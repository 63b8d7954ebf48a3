// The weapons as the player sees them in the hands: rest, firing and recoil frames and their overlays.
#include "weaponviews.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fixtures {

namespace {

// Palette colours with a dark outline so the shapes read against any view; the picture's offsets put its bottom
// edge at the drawing position less below (a weapon resting below 200 by that much still ends at the screen edge).
ArtTile totile(const Pic &p, int below = 0, int xoff = 0)
{
    const Canvas o = topal(p, true);
    const int yoff = std::clamp(p.h / 2 + below, -128, 127);
    return o.tile((int32_t)(((uint32_t)(uint8_t)(int8_t)xoff << 8) | ((uint32_t)(uint8_t)(int8_t)yoff << 16)));
}

// A centred picture (overlays, flashes, drops): its middle at the drawing position.
ArtTile centred(const Pic &p) { return totile(p, -p.h / 2); }

const Rgb WHITE = rgb8(255, 255, 245), YELLOW = rgb8(255, 226, 90), ORANGE = rgb8(255, 140, 30), RED = rgb8(200, 40, 20),
          DARKRED = rgb8(110, 15, 15), STEEL = rgb8(150, 155, 168), DARKSTEEL = rgb8(62, 66, 78), SKIN = rgb8(214, 160, 120),
          SLEEVE = rgb8(50, 55, 70), BLUE = rgb8(80, 150, 255), CYAN = rgb8(150, 230, 255), WOOD = rgb8(120, 75, 40),
          OLIVE = rgb8(90, 105, 50), GREEN = rgb8(90, 230, 90), JADE = rgb8(70, 150, 110), GOLD = rgb8(220, 180, 60);

// A forearm with a fist coming up from the bottom edge, the fist at (fx, fy).
void arm(Pic &p, float fx, float fy, float bx, float r = 9.0f)
{
    capsule(p, bx, (float)p.h + 10, fx, fy + 6, r + 2, SLEEVE);
    p.disc(fx, fy, r, SKIN);
    capsule(p, fx - r * 0.6f, fy - r * 0.3f, fx + r * 0.6f, fy - r * 0.3f, 1.2f, SKIN * 0.7f);
}

// A muzzle flash: a star of flame with a white core.
void flash(Pic &p, float cx, float cy, float r)
{
    p.glow(cx, cy, r * 1.6f, ORANGE, 0.9f);
    for (int i = 0; i < 8; i++) {
        const float a = i * 3.14159265f / 4.0f + 0.2f;
        const float l = (i & 1) ? r * 0.6f : r;
        capsule(p, cx, cy, cx + std::cos(a) * l, cy + std::sin(a) * l, r * 0.18f, YELLOW);
    }
    p.disc(cx, cy, r * 0.35f, WHITE);
}

// ---- The weapons ----------------------------------------------------------------------------------------------

// Riot gun, held at the lower right, its barrel toward the middle of the view. pump 0..2 moves the fore-end back;
// fire 1 shows the flash, 2 the smoke after it; lift raises the muzzle.
ArtTile riotgun(int pump, int fire, int lift)
{
    Pic p(120, 100);
    const float my = 22 - lift * 4.0f, mx = 12;
    auto along = [&](float t, float off) { return std::pair<float, float>{mx + (100 - mx) * t, my + (88 - my) * t + off}; };
    // barrel and magazine tube
    const auto [b0x, b0y] = along(0.0f, 0);
    const auto [b1x, b1y] = along(0.8f, 0);
    capsule(p, b0x, b0y, b1x, b1y, 5.0f, DARKSTEEL);
    capsule(p, b0x, b0y + 8, b1x, b1y + 8, 4.0f, STEEL * 0.7f);
    capsule(p, b0x + 1, b0y - 3, b1x, b1y - 3, 1.0f, WHITE * 0.8f);
    // the pump (fore-end)
    const auto [f0x, f0y] = along(0.25f + pump * 0.07f, 8);
    const auto [f1x, f1y] = along(0.45f + pump * 0.07f, 8);
    capsule(p, f0x, f0y, f1x, f1y, 6.5f, WOOD);
    // receiver and stock
    const auto [r0x, r0y] = along(0.72f, 2);
    poly(p, {{r0x - 12, r0y - 10}, {r0x + 22, r0y + 8}, {r0x + 30, 100}, {r0x - 2, 100}, {r0x - 16, r0y + 4}}, DARKSTEEL);
    arm(p, f0x + 6, f0y + 10, 40);
    arm(p, r0x + 14, r0y + 22, 108, 10);
    if (fire == 1) flash(p, b0x - 2, b0y, 14);
    if (fire == 2) p.glow(b0x, b0y - 4, 10, rgb8(190, 190, 190), 0.7f);
    return totile(p);
}

// Rail gun: a long rifle with three coils along the barrel; glow 0..1 their light, charge 0..2 the wind-up,
// fire 1..2 the blast.
ArtTile railgun(float glow, int charge, int fire)
{
    Pic p(110, 100);
    capsule(p, 55, 12, 58, 95, 9.0f, DARKSTEEL);
    capsule(p, 55, 8, 55, 30, 3.5f, STEEL);
    for (int i = 0; i < 3; i++) {
        const float y = 34 + i * 14.0f;
        const float g = clamp01(glow + (charge > i ? 0.5f : 0.0f));
        p.glow(56, y, 16, BLUE, 0.5f * g + 0.1f);
        capsule(p, 44, y, 68, y, 4.0f, mix(DARKSTEEL, CYAN, g));
    }
    poly(p, {{40, 78}, {72, 78}, {80, 100}, {34, 100}}, STEEL * 0.6f);
    arm(p, 40, 86, 10, 9);
    arm(p, 74, 88, 100, 9);
    if (fire) {
        p.glow(55, 8, 26 + fire * 6.0f, CYAN, 1.0f);
        capsule(p, 55, 0, 55, 10, 3.0f + fire, WHITE);
    }
    return totile(p);
}

// The guardian head held in the hand: a jade head with a mouth that breathes fire when attacking.
ArtTile hothead(bool attack)
{
    Pic p(90, 90);
    arm(p, 45, 76, 70, 12);
    p.disc(45, 48, 26, JADE);
    p.disc(38, 40, 8, JADE * 1.25f);
    capsule(p, 30, 38, 40, 38, 2.5f, DARKSTEEL);
    capsule(p, 50, 38, 60, 38, 2.5f, DARKSTEEL);
    if (attack) {
        p.disc(45, 58, 9, DARKRED);
        p.glow(45, 48, 40, ORANGE, 0.8f);
        p.disc(45, 56, 6, YELLOW);
    } else {
        capsule(p, 36, 58, 54, 58, 2.0f, DARKSTEEL);
    }
    return totile(p);
}

// The head's eyes in the colour of its mode (fireball, ring, napalm).
ArtTile hotheadeyes(Rgb col)
{
    Pic p(90, 90);
    p.glow(35, 38, 8, col, 1.0f);
    p.glow(55, 38, 8, col, 1.0f);
    p.disc(35, 38, 2.5f, col);
    p.disc(55, 38, 2.5f, col);
    return totile(p);
}

// The ripper heart in the hand; beat 0..1 its swelling, squeeze lights it red.
ArtTile heart(float beat, bool squeeze)
{
    Pic p(90, 110);
    arm(p, 45, 98, 60, 12);
    const float r = 18 + beat * 4;
    const Rgb col = squeeze ? RED * 1.3f : DARKRED * 1.4f;
    p.disc(36, 60, r, col);
    p.disc(54, 60, r, col);
    poly(p, {{18 - beat * 4, 66}, {72 + beat * 4, 66}, {45, 96}}, col);
    capsule(p, 40, 40, 44, 22, 4, DARKRED);
    capsule(p, 52, 44, 60, 26, 3, DARKRED);
    p.disc(32, 54, 5, WHITE * 0.8f, 0.5f);
    if (squeeze) p.glow(45, 62, 40, RED, 0.6f);
    return totile(p, 12);
}

// The missile launcher on the shoulder; fire 0..4 the frames of a shot.
ArtTile launcher(int fire)
{
    Pic p(130, 110);
    capsule(p, 20, 34, 110, 96, 16.0f, OLIVE);
    capsule(p, 20, 34, 40, 48, 17.5f, DARKSTEEL);
    p.disc(20, 34, 11, rgb8(20, 20, 20));
    poly(p, {{70, 62}, {92, 62}, {96, 90}, {74, 90}}, DARKSTEEL);
    arm(p, 82, 96, 100, 10);
    arm(p, 42, 80, 10, 10);
    if (fire == 1) p.glow(20, 34, 16, ORANGE, 0.6f);
    if (fire == 2) flash(p, 16, 30, 20);
    if (fire == 3) {
        flash(p, 18, 32, 12);
        p.glow(30, 20, 20, rgb8(180, 180, 180), 0.8f);
    }
    if (fire == 4) p.glow(26, 26, 22, rgb8(170, 170, 170), 0.6f);
    return totile(p, 5);
}

// A small lamp or sight on the launcher.
ArtTile lamp(int w, int h, Rgb col, bool ring)
{
    Pic p(w, h);
    p.glow(w / 2.0f, h / 2.0f, w / 2.0f, col, 0.9f);
    p.disc(w / 2.0f, h / 2.0f, std::min(w, h) / 4.0f, col);
    if (ring) p.shape([=](float x, float y) { return 1.2f - std::fabs(std::hypot(x - w / 2.0f, y - h / 2.0f) - std::min(w, h) / 2.5f); },
                      [=](float, float) { return col; });
    return centred(p);
}

// The heat seeker's charge counter: a row of bars, n of them lit.
ArtTile heatbars(int n)
{
    Pic p(22, 8);
    for (int i = 0; i < 5; i++) p.box(1 + i * 4.2f, 1, 4 + i * 4.2f, 7, i < n ? ORANGE : DARKSTEEL);
    return centred(p);
}

// The nuke mark.
ArtTile nukemark()
{
    Pic p(16, 16);
    p.disc(8, 8, 7.5f, YELLOW);
    for (int i = 0; i < 3; i++) {
        const float a = i * 2.0944f - 1.5708f;
        poly(p, {{8, 8}, {8 + 7 * std::cos(a - 0.5f), 8 + 7 * std::sin(a - 0.5f)}, {8 + 7 * std::cos(a + 0.5f), 8 + 7 * std::sin(a + 0.5f)}}, rgb8(20, 20, 20));
    }
    p.disc(8, 8, 1.6f, rgb8(20, 20, 20));
    return centred(p);
}

// The grenade launcher: a drum gun; fire 1..3 the shot, 4..5 the drum turning back.
ArtTile grenadelauncher(int frame)
{
    Pic p(110, 100);
    capsule(p, 30, 18, 70, 70, 8.0f, DARKSTEEL);
    p.disc(70, 66, 20, OLIVE);
    for (int i = 0; i < 6; i++) {
        const float a = i * 1.0472f + frame * 0.5f;
        p.disc(70 + 12 * std::cos(a), 66 + 12 * std::sin(a), 3.5f, DARKSTEEL);
    }
    poly(p, {{70, 80}, {90, 80}, {100, 100}, {76, 100}}, WOOD);
    arm(p, 50, 54, 20, 9);
    arm(p, 88, 88, 108, 9);
    if (frame == 1) p.glow(30, 18, 14, ORANGE, 0.7f);
    if (frame == 2) flash(p, 28, 14, 16);
    if (frame == 3) p.glow(30, 14, 18, rgb8(170, 170, 170), 0.8f);
    return totile(p);
}

// The hand with a throwing star; frame 0 rest, 1..2 drawn back, 3..7 the throw (the star leaves at 6).
ArtTile starhand(int frame, bool dart)
{
    Pic p(80, 90);
    static const float fx[9] = {40, 48, 56, 50, 40, 30, 22, 18, 40};
    static const float fy[9] = {50, 56, 66, 52, 36, 30, 34, 46, 50};
    const float x = fx[frame], y = fy[frame];
    arm(p, x, y, 60, 10);
    if (frame < 6 || frame == 8) {
        if (dart) {
            capsule(p, x - 12, y - 14, x + 2, y - 2, 2.0f, STEEL);
            poly(p, {{x - 16, y - 18}, {x - 9, y - 14}, {x - 12, y - 11}}, WHITE);
        } else {
            for (int i = 0; i < 4; i++) {
                const float a = i * 1.5708f + frame * 0.3f;
                poly(p, {{x + 3 * std::cos(a + 0.8f), y - 10 + 3 * std::sin(a + 0.8f)}, {x + 11 * std::cos(a), y - 10 + 11 * std::sin(a)},
                         {x + 3 * std::cos(a - 0.8f), y - 10 + 3 * std::sin(a - 0.8f)}},
                     STEEL * 1.2f);
            }
            p.disc(x, y - 10, 3, DARKSTEEL);
        }
    }
    return totile(p, 8);
}

// A spent riot-gun shell, turning.
ArtTile shell(int f)
{
    Pic p(14, 14);
    const float a = f * 1.0472f;
    const float dx = 5 * std::cos(a), dy = 5 * std::sin(a);
    capsule(p, 7 - dx, 7 - dy, 7 + dx * 0.4f, 7 + dy * 0.4f, 2.5f, RED);
    capsule(p, 7 + dx * 0.4f, 7 + dy * 0.4f, 7 + dx, 7 + dy, 2.6f, GOLD);
    return centred(p);
}

// The sticky bomb in the hand: 0 low, the arm showing, 1 raised to throw, 2 the throw (empty hand).
ArtTile minehand(int frame)
{
    Pic p(80, 100);
    const float x = frame == 1 ? 46.0f : 40.0f, y = frame == 0 ? 60.0f : frame == 1 ? 44.0f : 52.0f;
    arm(p, x, y, 64, 11);
    if (frame < 2) {
        p.disc(x, y - 14, 10, rgb8(40, 40, 40));
        p.disc(x - 3, y - 17, 3, WHITE * 0.6f);
        for (int i = 0; i < 5; i++) {
            const float a = i * 1.2566f;
            capsule(p, x + 8 * std::cos(a), y - 14 + 8 * std::sin(a), x + 12 * std::cos(a), y - 14 + 12 * std::sin(a), 1.5f, GREEN);
        }
        p.glow(x, y - 24, 5, RED, 1.0f);
    } else {
        capsule(p, x - 8, y - 8, x - 18, y - 18, 2.0f, SKIN);
    }
    return totile(p);
}

// A drop of blood, splashing as it falls (f 0..5).
ArtTile blooddrop(int f)
{
    Pic p(12, 14);
    const float s = 1.0f + f * 0.15f;
    p.disc(6, 8, 3.2f * s, RED);
    poly(p, {{6 - 2.5f * s, 7}, {6, 7 - 5.0f * s}, {6 + 2.5f * s, 7}}, RED);
    p.disc(5, 7, 1.0f, WHITE * 0.7f, 0.6f);
    return centred(p);
}

// Flames rising from the bottom of the screen over the hands (f 0..7).
ArtTile handfire(int f)
{
    Pic p(320, 60);
    for (int i = 0; i < 14; i++) {
        const float x = i * 24.0f + 8;
        const float hgt = 24 + 20 * hashunit(i, f, 71);
        const float sway = 6 * std::sin((f + i) * 0.785f);
        poly(p, {{x - 12, 60}, {x + sway, 60 - hgt}, {x + 12, 60}}, ORANGE);
        poly(p, {{x - 6, 60}, {x + sway * 0.6f, 60 - hgt * 0.6f}, {x + 6, 60}}, YELLOW);
    }
    return totile(p);
}

// ---- The uzi pair, fists, sword and idle hands --------------------------------------------------------------

// The submachine gun held in the right hand, its muzzle toward the middle of the view at (13, 35) of the picture
// (the left uzi is the mirrored picture). clip: the magazine in; fire 1 a small flash, 2 the full one.
ArtTile uzi(bool clip, int fire)
{
    Pic p(90, 100);
    const float mx = 13, my = 35;
    // barrel and body along the line from the muzzle to the grip
    capsule(p, mx, my, 52, 62, 5.5f, DARKSTEEL);
    capsule(p, mx + 1, my - 3, 50, 58, 1.2f, WHITE * 0.7f);
    poly(p, {{36, 44}, {66, 66}, {60, 80}, {30, 58}}, DARKSTEEL * 1.2f);
    capsule(p, 28, 40, 40, 50, 7.0f, STEEL * 0.7f); // the barrel shroud
    if (clip) poly(p, {{40, 60}, {48, 66}, {38, 92}, {30, 86}}, rgb8(40, 40, 46));
    // the grip and the hand round it
    capsule(p, 58, 72, 64, 92, 6.0f, rgb8(30, 30, 34));
    arm(p, 62, 82, 78, 10);
    if (fire == 1) p.glow(mx, my, 14, ORANGE, 0.8f);
    if (fire == 2) flash(p, mx - 2, my - 2, 12);
    return totile(p, 8);
}

// The spent magazine, turning as it falls.
ArtTile uziclip()
{
    Pic p(14, 24);
    poly(p, {{3, 2}, {11, 2}, {12, 22}, {4, 22}}, rgb8(40, 40, 46));
    capsule(p, 5, 3, 10, 3, 1.0f, GOLD);
    return centred(p);
}

// The hand bringing a fresh magazine up.
ArtTile reloadhand()
{
    Pic p(44, 48);
    capsule(p, 30, 48, 22, 26, 8.0f, SLEEVE);
    p.disc(20, 22, 9, SKIN);
    poly(p, {{14, 2}, {22, 2}, {24, 22}, {16, 22}}, rgb8(40, 40, 46));
    capsule(p, 16, 4, 21, 4, 1.0f, GOLD);
    return centred(p);
}

// Muzzle flashes of the left uzi (placed at its muzzle): 0 the barrel's glint between shots, 1 and 2 the shot,
// 3 the glint of the magazine dropping out.
ArtTile uziflash(int k)
{
    Pic p(36, 36);
    if (k == 0) p.glow(18, 18, 4, WHITE * 0.8f, 0.5f);
    if (k == 1) flash(p, 18, 18, 9);
    if (k == 2) flash(p, 18, 18, 14);
    if (k == 3) {
        p.glow(18, 18, 8, GOLD, 0.8f);
        p.disc(18, 18, 2, WHITE);
    }
    return centred(p);
}

// A fist coming up from the lower right; the picture reaches left of the drawing position, so at x 302 it sits at
// the right edge. frame 0 at rest, 1..3 the punch (the fist larger and higher), 4 the other fist's stance, 5 a
// kick (the foot in the player's colours); blood adds red knuckles.
ArtTile fist(int frame, bool blood)
{
    Pic p(130, 110); // the spare width on the right keeps the contact sheet from doubling all 32 of them
    static const float fx[6] = {58, 52, 42, 34, 64, 48};
    static const float fy[6] = {62, 52, 40, 30, 58, 40};
    static const float fr[6] = {14, 16, 19, 22, 13, 18};
    const float x = fx[frame], y = fy[frame], r = fr[frame];
    if (frame == 5) {
        capsule(p, 90, 112, x + 6, y + 10, 13, rgb8(60, 130, 200));
        poly(p, {{x - 22, y - 6}, {x + 12, y - 10}, {x + 14, y + 14}, {x - 20, y + 10}}, rgb8(40, 40, 46));
        return totile(p, 0, 50);
    }
    capsule(p, 96, 112, x + r * 0.3f, y + r * 0.5f, r * 0.75f + 2, SLEEVE);
    p.disc(x, y, r, SKIN);
    for (int i = 0; i < 4; i++) {
        const float kx = x - r * 0.7f + i * r * 0.45f;
        capsule(p, kx, y - r * 0.55f, kx, y - r * 0.1f, r * 0.16f, SKIN * 0.72f);
        if (blood) p.disc(kx, y - r * 0.6f, r * 0.15f, RED);
    }
    capsule(p, x - r * 0.8f, y + r * 0.2f, x - r * 0.2f, y + r * 0.55f, r * 0.22f, SKIN * 0.85f); // the thumb
    return totile(p, 0, 50);
}

// The sword held at the lower right, its blade sloping up and to the left; pose 0 at rest, 1 drawn back, 2 the
// cut (the blade flat), 3 the follow-through; blood reddens the blade.
ArtTile sword(int pose, bool blood)
{
    Pic p(150, 130);
    static const float tipx[4] = {38, 70, 4, 20}, tipy[4] = {6, 2, 52, 96};
    const float gx = 112, gy = 104;
    const float tx = tipx[pose], ty = tipy[pose];
    capsule(p, gx, gy, tx, ty, 5.0f, STEEL * 1.15f);
    capsule(p, gx, gy, tx, ty, 1.3f, WHITE * 0.9f);
    if (blood) capsule(p, (gx + tx) / 2, (gy + ty) / 2, tx, ty, 3.5f, RED, 0.8f);
    const float dx = tx - gx, dy = ty - gy, l = std::hypot(dx, dy);
    const float nx = -dy / l, ny = dx / l;
    capsule(p, gx - nx * 14, gy - ny * 14, gx + nx * 14, gy + ny * 14, 3.5f, GOLD); // the guard
    capsule(p, gx, gy, gx - dx / l * 26, gy - dy / l * 26, 4.0f, rgb8(60, 30, 20));
    arm(p, gx - dx / l * 14, gy - dy / l * 14 + 4, 140, 11);
    return totile(p, 0, 60);
}

// Two hands with chopsticks, bored: 0 apart, 1 half closed, 2 clicked together.
ArtTile chopsticks(int f)
{
    Pic p(120, 100);
    const float gap = f == 0 ? 14.0f : f == 1 ? 7.0f : 0.0f;
    capsule(p, 40, 100, 48, 70, 9.0f, SLEEVE);
    capsule(p, 84, 100, 76, 70, 9.0f, SLEEVE);
    p.disc(50, 64, 11, SKIN);
    p.disc(74, 64, 11, SKIN);
    capsule(p, 52, 60, 60 - gap, 8, 2.0f, WOOD * 1.3f);
    capsule(p, 72, 60, 64 + gap, 8, 2.0f, WOOD * 1.3f);
    if (f == 2) p.glow(62, 8, 6, WHITE, 0.6f);
    return totile(p);
}

}  // namespace

void addweaponviews(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Rail gun: five rest frames with the coils breathing, three of the charge, two of the blast.
    for (int i = 0; i < 5; i++) tiles.emplace_back(2010 + i, railgun(0.2f + 0.15f * (i < 3 ? i : 5 - i), 0, 0));
    for (int i = 0; i < 3; i++) tiles.emplace_back(2015 + i, railgun(0.4f, i + 1, 0));
    tiles.emplace_back(2018, railgun(1.0f, 3, 1));
    tiles.emplace_back(2019, railgun(1.0f, 3, 2));
    // Flame weapon and its mode eyes; the ripper heart.
    tiles.emplace_back(2048, hothead(false));
    tiles.emplace_back(2049, hothead(true));
    tiles.emplace_back(2050, heart(0.0f, false));
    tiles.emplace_back(2051, heart(1.0f, false));
    tiles.emplace_back(2052, heart(0.5f, true));
    tiles.emplace_back(2053, heart(1.2f, true));
    tiles.emplace_back(2055, hotheadeyes(ORANGE));
    tiles.emplace_back(2056, hotheadeyes(BLUE));
    tiles.emplace_back(2057, hotheadeyes(GREEN));
    // Missile launcher, its lamps and marks; the riot gun's automatic-mode lamp and muzzle flash.
    for (int i = 0; i < 5; i++) tiles.emplace_back(2070 + i, launcher(i));
    tiles.emplace_back(2075, lamp(12, 12, RED, true));
    tiles.emplace_back(2076, nukemark());
    tiles.emplace_back(2077, lamp(8, 8, GREEN, false));
    tiles.emplace_back(2078, lamp(10, 10, ORANGE, false));
    {
        Pic p(40, 40);
        flash(p, 20, 20, 16);
        tiles.emplace_back(2079, centred(p));
    }
    tiles.emplace_back(2084, lamp(12, 12, ORANGE, true));
    for (int i = 1; i <= 5; i++) tiles.emplace_back(2089 - i, heatbars(i));
    tiles.emplace_back(2089, heatbars(0));
    // Grenade launcher.
    tiles.emplace_back(2121, grenadelauncher(0));
    for (int i = 1; i <= 5; i++) tiles.emplace_back(2121 + i, grenadelauncher(i));
    // Throwing stars (2138: the dart held instead).
    for (int i = 0; i < 8; i++) tiles.emplace_back(2130 + i, starhand(i, false));
    tiles.emplace_back(2138, starhand(8, true));
    // Riot gun: pump back (2211, 2212), rest, before the shot, the shot, after it; the shells.
    tiles.emplace_back(2211, riotgun(1, 0, 0));
    tiles.emplace_back(2212, riotgun(2, 0, 0));
    tiles.emplace_back(2213, riotgun(0, 0, 0));
    tiles.emplace_back(2214, riotgun(0, 0, 1));
    tiles.emplace_back(2215, riotgun(0, 1, 2));
    tiles.emplace_back(2216, riotgun(0, 2, 1));
    for (int i = 0; i < 3; i++) tiles.emplace_back(2217 + i, shell(i));
    for (int i = 0; i < 3; i++) tiles.emplace_back(2220 + i, minehand(i));
    for (int i = 0; i < 6; i++) tiles.emplace_back(2420 + i, blooddrop(i));
    for (int i = 0; i < 8; i++) tiles.emplace_back(2510 + i, handfire(i));
    // The uzi, its magazine, the reloading hand and the left uzi's flashes.
    tiles.emplace_back(2004, uzi(true, 0));
    tiles.emplace_back(2005, uziclip());
    tiles.emplace_back(2006, uzi(true, 1));
    tiles.emplace_back(2007, reloadhand());
    tiles.emplace_back(2008, uzi(true, 2));
    tiles.emplace_back(2009, uzi(false, 0));
    for (int i = 0; i < 4; i++) tiles.emplace_back(2040 + i, uziflash(i));
    // Chopsticks; the sword and its bloodied twin; fists (4070 on, the other stance at 4050), their bloodied
    // variants, the other punches and the kick.
    for (int i = 0; i < 3; i++) tiles.emplace_back(2000 + i, chopsticks(i));
    for (int i = 0; i < 4; i++) tiles.emplace_back(2080 + i, sword(i, false));
    for (int i = 0; i < 4; i++) tiles.emplace_back(4090 + i, sword(i, true));
    for (int n = 4050; n <= 4081; n++) {
        int frame = 0;
        bool blood = false;
        if (n == 4050 || n == 4051) frame = 4, blood = n == 4051;
        else if (n >= 4071 && n <= 4073) frame = n - 4070;
        else if (n >= 4074 && n <= 4076) frame = n - 4073, blood = true;
        else if (n == 4077) blood = true;
        else if (n == 4080 || n == 4081) frame = 5;
        else if (n != 4070) frame = 1 + (n % 3);
        tiles.emplace_back(n, fist(frame, blood));
    }
}

}  // namespace fixtures
