// The sample skybox: six faces drawn as plain pictures with their names written on them.
#include "skybox.h"

#include <cmath>
#include <cstring>

namespace fixtures {

const char *const SKYBOX_FACENAMES[6] = {"FRONT", "RIGHT", "BACK", "LEFT", "TOP", "BOTTOM"};

namespace {

// A 3x5 font for the letters of the face names, rows top to bottom.
const char *glyph(char c)
{
    switch (c) {
    case 'A': return "010101111101101";
    case 'B': return "110101110101110";
    case 'C': return "011100100100011";
    case 'F': return "111100110100100";
    case 'G': return "011100101101011";
    case 'H': return "101101111101101";
    case 'I': return "111010010010111";
    case 'K': return "101101110101101";
    case 'L': return "100100100100111";
    case 'M': return "101111111101101";
    case 'N': return "110101101101101";
    case 'O': return "010101101101010";
    case 'P': return "110101110100100";
    case 'R': return "110101110101101";
    case 'T': return "111010010010010";
    case 'W': return "101101111111101";
    default: return "000000000000000";
    }
}

// Text centred on (cx, cy), each font pixel a k x k block, white with a dark shadow.
void drawtext(Picture &p, const char *s, int cx, int cy, int k)
{
    const int n = (int)std::strlen(s), tw = (n * 4 - 1) * k, th = 5 * k;
    const int x0 = cx - tw / 2, y0 = cy - th / 2;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            const char *g = glyph(s[i]);
            for (int row = 0; row < 5; row++)
                for (int col = 0; col < 3; col++) {
                    if (g[row * 3 + col] != '1') continue;
                    for (int dy = 0; dy < k; dy++)
                        for (int dx = 0; dx < k; dx++) {
                            const int x = x0 + (i * 4 + col) * k + dx + (pass ? 0 : 2),
                                      y = y0 + row * k + dy + (pass ? 0 : 2);
                            if (x >= 0 && y >= 0 && x < p.w && y < p.h)
                                p.at(x, y) = pass ? argb(255, 255, 255) : argb(20, 24, 40);
                        }
                }
        }
}

uint32_t skyat(double up) // up: 0 at the horizon, 1 straight up
{
    const double t = up < 0 ? 0 : up > 1 ? 1 : up;
    return argb((uint32_t)(170 - 120 * t), (uint32_t)(200 - 110 * t), (uint32_t)(240 - 60 * t));
}

}  // namespace

std::vector<std::string> skyboxfilenames()
{
    // Group-file names hold at most 12 characters: the definitions file's short face keywords.
    return {"sky_ft.png", "sky_rt.png", "sky_bk.png", "sky_lf.png", "sky_up.png", "sky_dn.png"};
}

Picture skyboxface(int i)
{
    const int n = SKYBOX_FACESIZE, half = n / 2;
    Picture p(n, n);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            uint32_t c;
            if (i < 4) {
                // The horizon across the middle: sky above, hazy ground below.
                c = y < half ? skyat((double)(half - y) / half)
                             : argb((uint32_t)(90 - 30 * (y - half) / half), (uint32_t)(110 - 40 * (y - half) / half), 70);
            } else if (i == 4) {
                const double r = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
                c = r < 0.22 ? argb(255, 240, 160) : r < 0.3 ? argb(255, 210, 110) : skyat(1.0 - r * 0.4);
            } else {
                c = ((x / 16 + y / 16) & 1) ? argb(70, 90, 55) : argb(60, 80, 48);
            }
            p.at(x, y) = c;
        }
    if (i < 4)
        for (int x = 0; x < n; x++) p.at(x, half) = p.at(x, half - 1) = argb(30, 40, 30);
    // A red border on every face shows where the seams meet.
    for (int k = 0; k < n; k++) {
        p.at(k, 0) = p.at(k, n - 1) = p.at(0, k) = p.at(n - 1, k) = argb(200, 60, 60);
    }
    drawtext(p, SKYBOX_FACENAMES[i], half, i < 4 ? half / 2 : half + (i == 4 ? half / 2 : 0), 4);
    return p;
}

void addskybox(GrpWriter &grp)
{
    const auto names = skyboxfilenames();
    for (int i = 0; i < 6; i++) {
        const Picture pic = skyboxface(i);
        PngImage png;
        png.w = pic.w;
        png.h = pic.h;
        png.ctype = 6;
        png.filter = 0;
        png.samples = pic.px;
        grp.add(names[i], pngfile(png));
    }
}

}  // namespace fixtures
