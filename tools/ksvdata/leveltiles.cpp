// The playable levels' own textures: framed doors in their key colours, lock plates, lift stripes, the exit
// sign, step edges, the lacquered panels of the great halls and a banner.
#include "levelbuilder.h"

#include <cmath>

#include "artcore.h"
#include "materials.h"
#include "sampledata.h"

namespace fixtures {

namespace {

const Rgb KeyColour[4] = {rgb8(200, 40, 36), rgb8(48, 84, 210), rgb8(44, 170, 60), rgb8(226, 196, 52)};

// A studded wooden door in an iron frame; with a key, a band of its colour and a lock plate.
Canvas doorpicture(int key)
{
    MaterialParams p;
    p.variant = 0;
    RgbImage img = materialrgb(MAT_BOARDS, p);
    const Rgb iron = rgb8(58, 60, 66), ironlight = rgb8(120, 124, 132);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const bool frame = x < 4 || x > 59 || y < 4;
            const bool hinge = (y >= 14 && y < 18) || (y >= 46 && y < 50);
            if (frame) img.at(x, y) = (x == 1 || y == 1) ? ironlight : iron;
            else if (hinge) img.at(x, y) = (y == 14 || y == 46) ? ironlight : iron * 1.1f;
            // Studs along the hinges.
            if (hinge && (x % 8) == 6 && !frame) img.at(x, y) = ironlight;
        }
    if (key >= 1 && key <= 4) {
        const Rgb c = KeyColour[key - 1];
        for (int y = 26; y < 38; y++)
            for (int x = 4; x < 60; x++) img.at(x, y) = (y == 26 || y == 37) ? c * 0.6f : c;
        // The lock plate with its keyhole in the middle of the band.
        for (int y = 24; y < 40; y++)
            for (int x = 26; x < 38; x++) img.at(x, y) = (x == 26 || y == 24) ? ironlight : iron;
        for (int y = 29; y < 36; y++)
            for (int x = 31; x < 33 + (y < 32 ? 1 : 0); x++) img.at(x, y) = rgb8(10, 10, 12);
    }
    return quantise(img);
}

// A lock's wall plate: a square of the key's colour edged in iron.
Canvas lockplate(int key)
{
    RgbImage img(32, 32);
    const Rgb c = KeyColour[key - 1];
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const bool edge = x < 3 || y < 3 || x > 28 || y > 28;
            const float glow = 0.8f + 0.2f * std::cos((x - 16) * 0.15f) * std::cos((y - 16) * 0.15f);
            img.at(x, y) = edge ? rgb8(70, 72, 78) : c * glow;
        }
    return quantise(img);
}

Canvas jamb()
{
    MaterialParams p;
    RgbImage img = materialrgb(MAT_POST, p);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            img.at(x, y) = img.at(x, y) * 0.6f;
            if (x < 3 || x > 60) img.at(x, y) = rgb8(96, 98, 106);
        }
    return quantise(img);
}

// Diagonal yellow and black stripes, bolted at the edges.
Canvas liftstripes()
{
    RgbImage img(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const bool yellow = ((x + y) / 8) % 2 == 0;
            Rgb c = yellow ? rgb8(222, 184, 40) : rgb8(30, 28, 26);
            const float n = fbm(x / 16.0f, y / 16.0f, 4, 4, 3, 71);
            c = c * (0.92f + 0.12f * n);
            if (y < 2 || y > 61) c = rgb8(90, 92, 98);
            img.at(x, y) = c;
        }
    return quantise(img, rampbit(RAMP_GOLD) | rampbit(RAMP_GREY));
}

// The letters of "EXIT" in a 3 x 5 font.
const uint8_t Letters[4][5] = {{7, 4, 6, 4, 7}, {5, 5, 2, 5, 5}, {7, 2, 2, 2, 7}, {7, 2, 2, 2, 2}};

// A dark sign with green "EXIT" letters over an arrow pointing at the switch below.
Canvas exitsign()
{
    RgbImage img(64, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++) img.at(x, y) = (x < 2 || y < 2 || x > 61 || y > 29) ? rgb8(120, 120, 128) : rgb8(16, 22, 18);
    const Rgb lit = rgb8(90, 240, 110);
    for (int l = 0; l < 4; l++)
        for (int r = 0; r < 5; r++)
            for (int c = 0; c < 3; c++)
                if (Letters[l][r] & (4 >> c))
                    for (int dy = 0; dy < 3; dy++)
                        for (int dx = 0; dx < 3; dx++) img.at(7 + l * 13 + c * 3 + dx, 4 + r * 3 + dy) = lit;
    for (int y = 20; y < 27; y++) {
        const int half = y - 20;
        for (int x = 32 - half; x <= 31 + half; x++) img.at(x, y) = lit;
    }
    return quantise(img);
}

// A stone step edge: a light worn nosing over the darker riser.
Canvas stepedge()
{
    RgbImage base = materialrgb(MAT_ASHLAR, {0, 64, 64});
    RgbImage img(64, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 64; x++) {
            Rgb c = base.at(x, y);
            if (y < 3) c = c * 1.35f + rgb8(20, 20, 16);
            else if (y == 3) c = c * 0.5f;
            else c = c * 0.8f;
            img.at(x, y) = c;
        }
    return quantise(img);
}

// Dark red lacquer panels with gold edges.
Canvas lacquerpanel()
{
    RgbImage img(64, 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 64; x++) {
            const int px = x % 32, py = y % 64;
            const bool edge = px < 2 || py < 2 || px > 29 || py > 61;
            const float n = fbm(x / 16.0f, y / 16.0f, 4, 8, 3, 913);
            img.at(x, y) = edge ? rgb8(214, 170, 64) * (0.8f + 0.3f * n) : rgb8(110, 24, 22) * (0.7f + 0.4f * n);
        }
    return quantise(img, ALLRAMPS, 0.03f);
}

// A red banner with a gold circle and bar, hanging from a pole; colour 255 round it.
Canvas banner()
{
    Canvas cv(32, 64, 255);
    const uint8_t red = rampcolour(RAMP_RED, 0.45f), dark = rampcolour(RAMP_RED, 0.25f), gold = rampcolour(RAMP_GOLD, 0.7f),
                  pole = rampcolour(RAMP_BROWN, 0.3f);
    for (int x = 0; x < 32; x++) cv.rect(x, 0, x + 1, 3, pole);
    for (int x = 3; x < 29; x++)
        for (int y = 3; y < 58 - (x > 10 && x < 21 ? 6 : 0); y++) cv.set(x, y, (x == 3 || x == 28) ? dark : red);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 32; x++) {
            const float d = std::hypot(x - 15.5f, y - 24.0f);
            if (d > 7.0f && d < 9.5f) cv.set(x, y, gold);
        }
    cv.rect(14, 14, 18, 35, gold);
    return cv;
}

}  // namespace

void addleveltiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.emplace_back(TILE_LV_DOOR, doorpicture(0).tile());
    for (int k = 1; k <= 4; k++) tiles.emplace_back(TILE_LV_DOOR_RED + k - 1, doorpicture(k).tile());
    tiles.emplace_back(TILE_LV_JAMB, jamb().tile());
    tiles.emplace_back(TILE_LV_LIFT, liftstripes().tile());
    tiles.emplace_back(TILE_LV_EXIT, exitsign().tile());
    tiles.emplace_back(TILE_LV_STEP, stepedge().tile());
    for (int k = 1; k <= 4; k++) tiles.emplace_back(TILE_LV_LOCKWALL_RED + k - 1, lockplate(k).tile());
    tiles.emplace_back(TILE_LV_PANEL, lacquerpanel().tile());
    tiles.emplace_back(TILE_LV_BANNER, banner().tile());
}

}  // namespace fixtures
