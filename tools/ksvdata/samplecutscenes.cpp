// The sample cutscenes: four short ANM animations, each telling its scene with simple shapes.
#include "samplecutscenes.h"

#include "anmwriter.h"

#include <cmath>
#include <algorithm>
#include <cstring>

using namespace fixtures;

namespace {

const int W = 320, H = 200;

// Palette: 0-63 a sky ramp (deep blue to orange), 64-127 greys, 128-191 greens, 192-255 reds to yellow.
void makepalette(uint8_t pal[256][3])
{
    for (int i = 0; i < 64; i++) {
        pal[i][0] = uint8_t(20 + i * 3);
        pal[i][1] = uint8_t(20 + i * 2);
        pal[i][2] = uint8_t(120 - i);
        pal[64 + i][0] = pal[64 + i][1] = pal[64 + i][2] = uint8_t(i * 4);
        pal[128 + i][0] = uint8_t(i);
        pal[128 + i][1] = uint8_t(60 + i * 3);
        pal[128 + i][2] = uint8_t(i);
        pal[192 + i][0] = uint8_t(128 + i * 2);
        pal[192 + i][1] = uint8_t(i * 4);
        pal[192 + i][2] = 0;
    }
}

struct Frame {
    std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);
    void rect(int x0, int y0, int x1, int y1, uint8_t c)
    {
        for (int y = std::max(0, y0); y < std::min(H, y1); y++)
            for (int x = std::max(0, x0); x < std::min(W, x1); x++) px[y * W + x] = c;
    }
    void disc(int cx, int cy, int r, uint8_t c)
    {
        for (int y = cy - r; y <= cy + r; y++)
            for (int x = cx - r; x <= cx + r; x++)
                if (x >= 0 && x < W && y >= 0 && y < H && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    px[y * W + x] = c;
    }
    // A sky ramp from the top, shifted by light (0 dark .. 63 bright), and ground from row g.
    void scenery(int light, int g, uint8_t ground)
    {
        for (int y = 0; y < H; y++) {
            const int v = std::min(63, std::max(0, light + y / 8));
            for (int x = 0; x < W; x++) px[y * W + x] = uint8_t(y < g ? v : ground);
        }
    }
};

// Intro: a kestrel crosses the dawn sky towards a mountain temple while the sun rises.
std::vector<uint8_t> intro(int f, int n)
{
    Frame fr;
    fr.scenery(10 + f * 2, 150, 140);
    fr.disc(260, 150 - f * 3, 18, 255);                             // the sun rising behind
    fr.rect(0, 150, W, H, 140);                                     // ground
    fr.rect(200, 90, 300, 150, 90);                                 // the temple
    fr.rect(190, 80, 310, 90, 200);                                 // its roof
    const int bx = 20 + f * 240 / std::max(1, n - 1), by = 60 + int(10 * std::sin(f * 0.8));
    fr.disc(bx, by, 4, 70);                                         // the kestrel's body
    fr.rect(bx - 10, by - (f & 1 ? 6 : 0), bx + 10, by - (f & 1 ? 4 : -2), 70);  // wings beating
    return fr.px;
}

// The serpent's end: the great serpent writhes, is struck and sinks beneath the ground.
std::vector<uint8_t> serpent(int f, int n)
{
    Frame fr;
    fr.scenery(5, 160, 100);
    const int sink = f < 35 ? 0 : (f - 35) * 120 / std::max(1, n - 36);
    for (int k = 0; k < 14; k++) {
        const int x = 40 + k * 18, y = 110 + int(20 * std::sin(k * 0.6 + f * 0.3)) + sink;
        fr.disc(x, y, 12 - k / 2, uint8_t(150 + k * 3));
    }
    if (f >= 16 && f < 24) fr.rect(0, 0, W, 4, 255);               // the striking flash
    if (f >= 51) fr.rect(30, 160, 290, 170, 210);                   // the ground burns where it sank
    fr.rect(0, 160, W, 162, 110);
    return fr.px;
}

// The sumo boss: the giant totters, falls on his back and the ground shakes.
std::vector<uint8_t> sumo(int f, int n)
{
    Frame fr;
    fr.scenery(20, 160, 96);
    const double tilt = f < 20 ? std::sin(f * 0.6) * 0.2 : std::min(1.57, (f - 20) * 1.57 / 20.0);
    const int shake = (f >= 40 && f < 50) ? ((f & 1) ? 3 : -3) : 0;
    const int footx = 160, footy = 160 + shake;
    for (int k = 0; k < 6; k++) {
        const int r = 26 - k * 2;
        const int x = footx + int(std::sin(tilt) * k * 20), y = footy - int(std::cos(tilt) * k * 20) - r;
        fr.disc(x, y, r, uint8_t(200 + k * 6));
    }
    if (f >= 42) fr.rect(0, 150 + shake, W, 160 + shake, 80);      // dust rising after the fall
    (void)n;
    return fr.px;
}

// The final boss: the Murgon tower burns, cracks storey by storey and collapses into the night.
std::vector<uint8_t> murgon(int f, int n)
{
    Frame fr;
    fr.scenery(0, 170, 84);
    for (int s = 0; s < 8; s++) {
        const int fallstart = 30 + s * 10;
        const int drop = f > fallstart ? (f - fallstart) * 4 : 0;
        const int y1 = 170 - s * 18 + drop, y0 = y1 - 16;
        if (y0 >= 170) continue;
        fr.rect(130 - (s & 1) * 4, y0, 190 + (s & 1) * 4, std::min(170, y1), uint8_t(72 + s * 6));
        for (int w = 0; w < 3; w++) fr.rect(138 + w * 16, y0 + 4, 146 + w * 16, y0 + 10, uint8_t(f % 8 < 4 ? 250 : 230));
    }
    if (f >= 63) fr.disc(160, 150, std::min(60, (f - 63) * 2), 220);  // the explosion
    if (f >= 108) fr.rect(0, 0, W, H * (f - 107) / std::max(1, n - 107), 0);  // night falls
    return fr.px;
}

}  // namespace

std::vector<std::vector<uint8_t>> samplecutsceneframes(int n)
{
    static const int counts[4] = {16, 65, 60, 121};
    std::vector<uint8_t> (*const make[4])(int, int) = {intro, serpent, sumo, murgon};
    std::vector<std::vector<uint8_t>> frames;
    if (n < 0 || n > 3) return frames;
    for (int f = 0; f < counts[n]; f++) frames.push_back(make[n](f, counts[n]));
    return frames;
}

void addsamplecutscenes(GrpWriter &grp)
{
    static const char *const names[4] = {"ksv.anm", "ksvend.anm", "sumocinm.anm", "mfcin.anm"};
    uint8_t pal[256][3];
    makepalette(pal);
    for (int n = 0; n < 4; n++) grp.add(names[n], writeanm(makeanm(samplecutsceneframes(n), pal)));
}
