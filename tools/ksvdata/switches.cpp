// Switch pictures: a lever on a wall plate with a lamp, off (lever down, lamp dark red) and on (lever up, lamp
// green), one plate colour per pair; the shootable switches with their broken pictures; the key lock.
#include "switches.h"

#include "artcore.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

const Rgb STEEL = rgb8(150, 150, 160), DARK = rgb8(40, 38, 40), RED_OFF = rgb8(110, 20, 16),
          GREEN_ON = rgb8(90, 255, 90), KNOB = rgb8(230, 200, 60), WHITE = rgb8(250, 250, 240);

// The plate colours of the pairs, in the order of their off pictures.
const int OffPics[] = {551, 553, 561, 563, 565, 567, 569, 571, 573, 575, 577, 579, 581, 583, 2470};
const Rgb PlateColours[] = {rgb8(120, 90, 60),  rgb8(80, 90, 110),  rgb8(100, 60, 60), rgb8(70, 100, 70),
                            rgb8(110, 110, 70), rgb8(90, 70, 110),  rgb8(60, 100, 110), rgb8(120, 80, 40),
                            rgb8(90, 90, 90),   rgb8(130, 110, 90), rgb8(70, 70, 120),  rgb8(110, 70, 90),
                            rgb8(60, 80, 60),   rgb8(120, 120, 120), rgb8(100, 80, 70)};

// A 32 x 48 plate with a slot, the lever through it and a lamp above; on: lever up and a lit lamp.
Canvas lever(Rgb plate, bool on)
{
    Pic p(32, 48);
    p.box(2, 2, 30, 46, plate);
    p.box(4, 4, 28, 6, plate * 1.3f);
    // The lamp.
    if (on) p.glow(16, 10, 8.0f, GREEN_ON, 0.8f);
    p.disc(16, 10, 4.0f, DARK);
    p.disc(16, 10, 3.0f, on ? GREEN_ON : RED_OFF);
    if (on) p.disc(15, 9, 1.0f, WHITE);
    // The slot and the lever: its pivot in the middle of the slot, its knob at the top or the bottom end.
    p.box(14, 18, 18, 42, DARK);
    const float knob = on ? 20.0f : 40.0f;
    capsule(p, 16, 30, 16, knob, 1.6f, STEEL);
    p.disc(16, knob, 3.2f, KNOB);
    p.disc(16, 30, 2.2f, STEEL * 0.7f);
    return topal(p, true);
}

// A round target to shoot: rings round a bull; broken: the face cracked and dark.
Canvas target(int kind)
{
    Pic p(32, 32);
    const Rgb face = kind == 1 ? rgb8(60, 110, 200) : rgb8(200, 60, 50);
    p.disc(16, 16, 14.5f, DARK);
    if (kind < 2) {
        p.disc(16, 16, 13.0f, face);
        p.disc(16, 16, 9.0f, WHITE);
        p.disc(16, 16, 5.0f, face);
        p.disc(16, 16, 2.0f, WHITE);
    } else {
        p.disc(16, 16, 13.0f, rgb8(70, 60, 55));
        const float a[5] = {0.3f, 1.5f, 2.6f, 3.8f, 5.1f};
        for (float t : a) capsule(p, 16, 16, 16 + std::cos(t) * 12.0f, 16 + std::sin(t) * 12.0f, 0.8f, DARK);
        p.disc(16, 16, 3.0f, DARK);
    }
    return topal(p, true);
}

// A key lock: a brass plate with a keyhole under a lamp, red while locked, green once opened. A strip in the ramp the
// key palettes recolour, between the lamp and the keyhole, tells which key it takes.
Canvas keylock(bool open)
{
    Pic p(32, 40);
    p.box(3, 2, 29, 38, rgb8(170, 130, 50));
    p.disc(16, 9, 3.5f, DARK);
    p.disc(16, 9, 2.6f, open ? GREEN_ON : rgb8(230, 40, 30));
    p.disc(16, 22, 4.0f, DARK);
    poly(p, {{14, 23}, {18, 23}, {19.5f, 33}, {12.5f, 33}}, DARK);
    Canvas cv = topal(p, true);
    for (int y = 13; y < 17; y++)
        for (int x = 5; x < 27; x++) cv.set(x, y, rampcolour(RAMP_BLUE, 0.5f + 0.1f * (float)(y - 13)));
    return cv;
}

}  // namespace

void addswitches(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (size_t k = 0; k < sizeof(OffPics) / sizeof(OffPics[0]); k++) {
        tiles.emplace_back(OffPics[k], lever(PlateColours[k], false).tile());
        tiles.emplace_back(OffPics[k] + 1, lever(PlateColours[k], true).tile());
    }
    for (int k = 0; k < 3; k++) tiles.emplace_back(558 + k, target(k).tile());
    tiles.emplace_back(1846, keylock(false).tile());
    tiles.emplace_back(1847, keylock(true).tile());
}

}  // namespace fixtures
