// Items lying in the world: keys and cards, weapons, ammunition, health, armour, inventory items, the capture flag
// and the spinning respawn coins (which double as the text cursor).
//
// Every picture is small and outlined dark so that it reads on any floor; colours that the game recolours by
// palette (the armour's and the flag's) use the blue ramp, which the palette remaps turn into other colours.
#include "pickups.h"

#include "artcore.h"
#include "fonts.h"
#include "painter.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr float PI = 3.14159265f;

const Rgb WHITE = rgb8(250, 250, 240), STEEL = rgb8(170, 175, 185), DARKSTEEL = rgb8(70, 74, 85),
          WOOD = rgb8(120, 80, 45), BRASS = rgb8(205, 170, 70), SILVER = rgb8(200, 205, 215), BRONZE = rgb8(170, 110, 55),
          RED = rgb8(205, 40, 30), DARKRED = rgb8(120, 20, 15), GREEN = rgb8(60, 170, 60), BLUE = rgb8(60, 110, 230),
          YELLOW = rgb8(240, 210, 60), OLIVE = rgb8(95, 110, 55), KHAKI = rgb8(175, 160, 110), ORANGE = rgb8(255, 140, 30),
          BLACK = rgb8(30, 30, 34), PAPER = rgb8(235, 225, 195), VIOLET = rgb8(150, 90, 200);

void put(std::vector<std::pair<int, ArtTile>> &tiles, int n, const Pic &p, bool outline = true)
{
    tiles.emplace_back(n, topal(p, outline).tile());
}

// A label in the small capitals, centred on the picture's width at y.
void label(Canvas &cv, int y, const char *text)
{
    int w = 0;
    {
        Canvas scratch(64, 16, 255);
        w = drawlabel(scratch, 0, 0, text, 0, 255);
    }
    drawlabel(cv, (cv.w - w) / 2, y, text, rampcolour(RAMP_GREY, 1.0f), rampcolour(RAMP_GREY, 0.0f));
}

// ---- Keys and cards ----------------------------------------------------------------------------------------------

Pic key(Rgb c, bool master)
{
    Pic p(16, 28);
    // The bow: a ring, and for a master key a second, larger ring.
    const float r = master ? 6.0f : 5.0f;
    p.shape([=](float x, float y) { return std::min(r - std::hypot(x - 8, y - 6.5f), std::hypot(x - 8, y - 6.5f) - 2.2f); },
            [=](float, float y) { return mix(c * 1.25f, c * 0.7f, y / 13.0f); });
    capsule(p, 8, 11, 8, 25, 1.6f, c * 0.95f);
    p.box(8.5f, 19, 13, 21.5f, c);
    p.box(8.5f, 23, 12, 25.5f, c);
    if (master) p.box(8.5f, 15, 11, 17.5f, c);
    return p;
}

Pic card(Rgb c)
{
    Pic p(20, 14);
    p.box(1, 1, 19, 13, c);
    p.box(3, 3, 17, 5, BLACK);         // the magnetic strip
    p.box(3, 8, 8, 11, rgb8(230, 200, 90)); // the chip
    return p;
}

// The lock plate a key opens: a plate of the key's colour with a keyhole.
Pic plate(Rgb c)
{
    Pic p(16, 22);
    p.box(1, 1, 15, 21, c * 0.9f);
    p.disc(8, 8, 3, BLACK);
    p.box(7, 8, 9, 15, BLACK);
    return p;
}

// ---- Weapons and ammunition --------------------------------------------------------------------------------------

Pic star(float turn)
{
    Pic p(20, 20);
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 8; i++) {
        const float a = turn + i * PI / 4, r = i % 2 ? 3.0f : 9.0f;
        pts.push_back({10 + r * std::cos(a), 10 + r * std::sin(a)});
    }
    poly(p, pts, STEEL);
    p.disc(10, 10, 1.5f, BLACK);
    return p;
}

// A gun seen from the side: a stock, a body and a barrel of the given length.
Pic gun(int w, int h, float barrel, Rgb body, Rgb stock, float bore)
{
    Pic p(w, h);
    const float mid = h * 0.45f;
    p.box(1, mid - 2, w * 0.3f, mid + 3, stock);
    p.box(w * 0.25f, mid - 3.5f, w * 0.3f + barrel * 0.35f, mid + 2.5f, body);
    capsule(p, w * 0.3f, mid - 1, w - 2.0f, mid - 1, bore, DARKSTEEL);
    p.box(w * 0.35f, mid + 2, w * 0.35f + 3, mid + 7, body * 0.8f); // the grip
    return p;
}

// A crate of ammunition with a label.
Canvas ammobox(Rgb c, const char *text, int w = 26, int h = 18)
{
    Pic p(w, h);
    p.box(1, 3, w - 1.0f, h - 1.0f, c);
    p.box(1, 1, w - 1.0f, 4, c * 1.25f);
    Canvas cv = topal(p, true);
    label(cv, h / 2 - 2, text);
    return cv;
}

Pic shells(Rgb c, int n)
{
    Pic p(6 * n + 4, 18);
    for (int i = 0; i < n; i++) {
        p.box(2 + 6.0f * i, 4, 6 + 6.0f * i, 14, c);
        p.box(2 + 6.0f * i, 13, 6 + 6.0f * i, 17, BRASS);
    }
    return p;
}

Pic rocket(float length)
{
    Pic p((int)length + 4, 12);
    capsule(p, 3, 6, length - 2, 6, 2.6f, rgb8(110, 120, 90));
    p.disc(length - 1, 6, 2.6f, RED);
    poly(p, {{1, 1}, {6, 5}, {6, 7}, {1, 11}}, DARKSTEEL);
    return p;
}

Pic grenade(Rgb c)
{
    Pic p(14, 16);
    p.disc(7, 9.5f, 5.5f, c);
    p.box(5, 1, 9, 5, DARKSTEEL);
    capsule(p, 9, 3, 12, 7, 0.8f, STEEL);
    return p;
}

// ---- Health, armour and inventory --------------------------------------------------------------------------------

Pic medkit(int w, int h)
{
    Pic p(w, h);
    p.box(1, 3, w - 1.0f, h - 1.0f, WHITE);
    p.box(w * 0.4f, 1, w * 0.6f, 4, DARKSTEEL); // the handle
    const float cx = w * 0.5f, cy = (h + 3) * 0.5f, a = h * 0.32f, t = h * 0.1f;
    p.box(cx - t, cy - a, cx + t, cy + a, RED);
    p.box(cx - a, cy - t, cx + a, cy + t, RED);
    return p;
}

// The vest: blue, so that palettes 17 and 19 recolour the light and the heavy armour apart.
Canvas armor()
{
    Pic p(28, 26);
    poly(p, {{4, 4}, {10, 1}, {14, 6}, {18, 1}, {24, 4}, {26, 24}, {2, 24}}, BLUE);
    p.box(4, 12, 24, 15, BLUE * 0.6f);
    p.box(4, 18, 24, 21, BLUE * 0.6f);
    capsule(p, 14, 7, 14, 23, 0.7f, BLUE * 0.45f);
    return topal(p, true);
}

Pic goggles()
{
    Pic p(24, 14);
    capsule(p, 3, 7, 21, 7, 2.0f, BLACK);
    p.disc(7, 7, 5, DARKSTEEL);
    p.disc(17, 7, 5, DARKSTEEL);
    p.disc(7, 7, 3.2f, GREEN * 1.3f);
    p.disc(17, 7, 3.2f, GREEN * 1.3f);
    return p;
}

Pic bomb(Rgb c, Rgb band)
{
    Pic p(16, 20);
    p.disc(8, 12, 7, c);
    p.box(1, 10, 15, 13, band);
    p.box(6, 2, 10, 6, DARKSTEEL);
    return p;
}

Pic caltrops()
{
    Pic p(22, 14);
    for (int k = 0; k < 3; k++) {
        const float cx = 5 + 6.0f * k, cy = 8 + (k % 2) * 2.0f;
        for (int i = 0; i < 3; i++) {
            const float a = i * 2 * PI / 3 + k;
            capsule(p, cx, cy, cx + 4 * std::cos(a), cy + 4 * std::sin(a), 0.8f, STEEL);
        }
        capsule(p, cx, cy, cx, cy - 5, 0.8f, STEEL);
    }
    return p;
}

Pic cookie()
{
    Pic p(20, 14);
    p.shape([](float x, float y) { return 7.0f - std::hypot((x - 10) * 0.75f, y - 8); }, [](float, float y) {
        return mix(rgb8(230, 185, 110), rgb8(170, 120, 60), y / 14.0f);
    });
    capsule(p, 10, 3, 10, 12, 0.6f, rgb8(140, 95, 45));
    capsule(p, 17, 6, 19, 5, 0.6f, PAPER); // the slip of paper
    return p;
}

Pic repairkit()
{
    Pic p(26, 18);
    p.box(1, 4, 25, 17, rgb8(200, 120, 30));
    p.box(10, 1, 16, 5, DARKSTEEL);
    capsule(p, 6, 10, 20, 10, 1.4f, STEEL); // a spanner
    p.disc(6, 10, 2.6f, STEEL);
    p.disc(6, 10, 1.0f, rgb8(200, 120, 30));
    return p;
}

Pic nuke()
{
    Pic p(14, 26);
    capsule(p, 7, 6, 7, 22, 4.5f, rgb8(225, 205, 60));
    p.disc(7, 13, 3, BLACK);
    for (int i = 0; i < 3; i++) {
        const float a = i * 2 * PI / 3 - PI / 2;
        poly(p, {{7, 13}, {7 + 3.5f * std::cos(a - 0.5f), 13 + 3.5f * std::sin(a - 0.5f)},
                 {7 + 3.5f * std::cos(a + 0.5f), 13 + 3.5f * std::sin(a + 0.5f)}},
             BLACK);
    }
    return p;
}

Pic heatcard()
{
    Pic p = card(RED);
    p.disc(14, 9, 2.5f, ORANGE);
    return p;
}

// The guardian head: a stone face with glowing eyes.
Pic guardhead()
{
    Pic p(22, 26);
    p.shape([](float x, float y) { return 9.5f - std::hypot(x - 11, (y - 13) * 0.85f); }, [](float, float y) {
        return mix(rgb8(160, 150, 130), rgb8(90, 85, 75), y / 26.0f);
    });
    p.disc(7.5f, 11, 2, ORANGE);
    p.disc(14.5f, 11, 2, ORANGE);
    p.box(7, 18, 15, 20, BLACK);
    return p;
}

// A fireball: the guardian head's ammunition, flickering over three frames.
Pic fireball(int frame)
{
    Pic p(16, 16);
    const float r = 5.5f + frame * 0.7f;
    p.glow(8, 8, r + 2, ORANGE, 0.9f);
    p.disc(8, 8, r - 1, rgb8(255, 200, 60));
    p.disc(8 - frame * 0.5f, 7, r * 0.45f, WHITE);
    return p;
}

// The ripper heart, beating over two frames; its ammunition is a smaller pair.
Pic heart(float scale)
{
    Pic p(20, 20);
    const float s = scale;
    p.shape([=](float x, float y) {
        const float u = (x - 10) / (7 * s), v = (y - 10) / (7 * s);
        const float f = std::pow(u * u + v * v - 1, 3.0f) - u * u * std::pow(-v, 3.0f);
        return f < 0 ? 1.0f : -1.0f;
    }, [](float, float y) { return mix(RED * 1.2f, DARKRED, y / 20.0f); });
    capsule(p, 10, 4, 12, 1, 1.0f, DARKRED);
    return p;
}

// A fly with beating wings, eight frames.
Pic fly(int frame)
{
    Pic p(14, 12);
    const float wing = 2.5f + 2.0f * std::sin(frame * PI / 4);
    p.shape([=](float x, float y) { return 3.0f - std::hypot((x - 4) * 0.8f, y - 6 + wing * 0.3f) - 0.0f * wing; },
            [](float, float) { return rgb8(200, 220, 235); }, 0.8f);
    p.shape([=](float x, float y) { return 3.0f - std::hypot((x - 10) * 0.8f, y - 6 + wing * 0.3f); },
            [](float, float) { return rgb8(200, 220, 235); }, 0.8f);
    p.disc(7, 7, 2.4f, BLACK);
    return p;
}

// The spell: a violet rune ring turning over sixteen frames.
Pic spell(int frame)
{
    Pic p(20, 20);
    p.glow(10, 10, 9, VIOLET, 0.8f);
    for (int i = 0; i < 4; i++) {
        const float a = frame * PI / 8 + i * PI / 2;
        p.disc(10 + 6 * std::cos(a), 10 + 6 * std::sin(a), 1.6f, WHITE);
    }
    p.disc(10, 10, 2.2f, VIOLET * 1.3f);
    return p;
}

// The capture flag on its pole, waving over three frames; its cloth is blue so the team's palette recolours it.
Pic flag(int frame)
{
    Pic p(28, 40);
    capsule(p, 4, 2, 4, 39, 1.2f, WOOD);
    p.shape([=](float x, float y) {
        const float wave = 1.8f * std::sin((x - 5) * 0.45f + frame * 2.1f);
        const float top = 3 + wave, bottom = 19 + wave;
        return std::min(std::min(y - top, bottom - y), std::min(x - 5.0f, 27.0f - x));
    }, [=](float x, float) { return BLUE * (0.85f + 0.25f * std::sin((x - 5) * 0.45f + frame * 2.1f)); });
    return p;
}

// A coin spinning about its upright axis, eight frames a turn.
Canvas coin(int ramp, int frame)
{
    Pic p(12, 16);
    const float half = std::max(0.6f, 5.0f * std::fabs(std::cos(frame * PI / 8)));
    const Rgb face = ramp == RAMP_RED ? RED : ramp == RAMP_GOLD ? YELLOW : GREEN;
    p.shape([=](float x, float y) { return 1.0f - std::hypot((x - 6) / half, (y - 8) / 6.5f); }, [=](float x, float) {
        return mix(face * 1.3f, face * 0.7f, clamp01((x - 6 + half) / (2 * half)));
    });
    if (half > 2.5f) p.disc(6, 8, half * 0.35f, face * 0.6f);
    return topal(p, true, 0.3f);
}

}  // namespace

void additems(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Keys, cards and lock plates by colour, and the four master keys.
    put(tiles, 1765, key(BRASS, true));
    put(tiles, 1769, key(SILVER, true));
    put(tiles, 1773, key(BRONZE, true));
    put(tiles, 1777, key(RED, true));
    const struct {
        int keypic;
        Rgb c;
    } colours[] = {{1770, RED}, {1766, BLUE}, {1774, GREEN}, {1778, YELLOW}};
    for (const auto &k : colours) {
        put(tiles, k.keypic, key(k.c, false));
        put(tiles, k.keypic + 1, card(k.c));
        if (k.keypic + 2 <= 1779) put(tiles, k.keypic + 2, plate(k.c));
    }

    for (int f = 0; f < 8; f++) put(tiles, 1782 + f, fly(f));
    put(tiles, 1793, star(0.3f));
    put(tiles, 1794, gun(40, 14, 24, WOOD, WOOD * 0.8f, 1.3f));
    put(tiles, 1796, rocket(30));
    put(tiles, 1797, gun(28, 16, 10, DARKSTEEL, BLACK, 1.0f));
    tiles.emplace_back(1799, ammobox(OLIVE, "UZI").tile());
    tiles.emplace_back(1800, ammobox(DARKSTEEL, "MSL").tile());
    put(tiles, 1802, medkit(16, 14));
    put(tiles, 1803, medkit(26, 20));
    put(tiles, 1804, bomb(rgb8(150, 150, 150), WHITE));
    put(tiles, 1805, bomb(rgb8(230, 230, 230), YELLOW));
    put(tiles, 1807, gun(28, 16, 10, DARKSTEEL, BLACK, 1.0f));
    put(tiles, 1808, bomb(OLIVE, GREEN));
    put(tiles, 1809, nuke());
    put(tiles, 1810, cookie());
    put(tiles, 1811, gun(44, 14, 30, rgb8(70, 90, 140), DARKSTEEL, 1.6f));
    tiles.emplace_back(1812, ammobox(rgb8(70, 90, 140), "RAIL").tile());
    put(tiles, 1813, repairkit());
    put(tiles, 1814, guardhead());
    put(tiles, 1817, gun(36, 16, 16, OLIVE, WOOD, 2.4f));
    put(tiles, 1818, gun(40, 18, 20, KHAKI, DARKSTEEL, 2.8f));
    put(tiles, 1819, heatcard());
    put(tiles, 1820, heart(0.6f));
    put(tiles, 1821, heart(0.68f));
    put(tiles, 1822, gun(40, 16, 22, DARKSTEEL, WOOD, 1.8f));
    put(tiles, 1823, shells(RED, 4));
    put(tiles, 1824, heart(1.0f));
    put(tiles, 1825, heart(1.12f));
    put(tiles, 1829, caltrops());
    put(tiles, 1831, grenade(OLIVE));
    put(tiles, 1842, bomb(DARKSTEEL, RED));
    put(tiles, 1843, rocket(22));
    for (int f = 0; f < 16; f++) put(tiles, 1880 + f, spell(f));

    // The respawn coins: red, then yellow, then green as the time runs out. The red one's first seven frames are
    // also the text cursor.
    for (int f = 0; f < 8; f++) {
        tiles.emplace_back(2440 + f, coin(RAMP_RED, f).tile());
        tiles.emplace_back(2450 + f, coin(RAMP_GOLD, f).tile());
        tiles.emplace_back(2460 + f, coin(RAMP_GREEN, f).tile());
    }
    for (int f = 0; f < 3; f++) put(tiles, 2520 + f, flag(f));
    tiles.emplace_back(3030, armor().tile());
    put(tiles, 3031, goggles());
    for (int f = 0; f < 3; f++) put(tiles, 3035 + f, fireball(f));
}

}  // namespace fixtures
