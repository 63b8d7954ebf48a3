// The sample skybox: six faces cut from one sky that is a function of the view direction, so every
// face joins its neighbours by construction: a gradient, a sun, clouds on a layer overhead and
// hazy hills along the horizon.
#include "skybox.h"

#include <algorithm>
#include <cmath>

#include "artcore.h"
#include "pngpack.h"

namespace fixtures {

namespace {

constexpr double PI = 3.14159265358979323846;

// Directions use the world's axes: x east, y south, z down.
struct Dir {
    double x, y, z;
};

Dir normalised(Dir d)
{
    const double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / l, d.y / l, d.z / l};
}

// The direction through texel centre (u, v), both 0..1, of face i, as the renderer lays the faces:
// a side face as seen from inside, upright; the top face with its top edge against the back face's
// top edge and its left edge against the left face's; the bottom face with its top edge against the
// front face's bottom edge and its left edge against the left face's.
Dir facedirection(int face, double u, double v)
{
    const double a = 2 * u - 1, b = 2 * v - 1;
    switch (face) {
    case 0: return normalised({a, -1, b});   // front, north
    case 1: return normalised({1, a, b});    // right, east
    case 2: return normalised({-a, 1, b});   // back, south
    case 3: return normalised({-1, -a, b});  // left, west
    case 4: return normalised({a, -b, -1});  // top
    default: return normalised({a, b, 1});   // bottom
    }
}

Rgb hex(int r, int g, int b) { return rgb8(r, g, b); }

// The sun stands in the north-east, a third of the way up.
const Dir SUN = normalised({0.55, -0.75, -0.5});

// Hills along the horizon and the woods in front of them: their heights (in sines of elevation) at azimuth turn
// (0..1 around); both repeat once around.
double hillheight(double turn)
{
    const float far = fbm((float)(turn * 9), 0.5f, 9, 1, 5, 701);
    return 0.02 + 0.2 * far * far;
}
double woodsheight(double turn)
{
    const float stretch = smoothstep(0.45f, 0.6f, fbm((float)(turn * 5), 0.5f, 5, 1, 2, 709));
    const float crowns = fbm((float)(turn * 160), 0.5f, 160, 1, 2, 719);
    return 0.006 + stretch * (0.01 + 0.014 * crowns);
}

// Cloud density (0..1, 0.5 on average) on the layer at (x, y): five octaves of value noise, each fading out
// where one texel spans more than a fifth of its cells.
float layernoise(float x, float y, float reach)
{
    float sum = 0, norm = 0, amp = 1, f = 1;
    for (int o = 0; o < 5; o++, amp *= 0.5f, f *= 2) {
        const float keep = 1.0f - smoothstep(0.2f, 0.5f, reach * f);
        sum += (valuenoise(x * f, y * f, 1 << 20, 1 << 20, 733 + o * 101) - 0.5f) * amp * keep;
        norm += amp;
    }
    return 0.5f + sum / norm;
}

// The sky's colour in direction d, for texels that span `texel` radians.
Rgb skycolour(Dir d, double texel)
{
    const double up = -d.z;  // sine of the elevation
    const double turn = std::atan2(d.y, d.x) / (2 * PI) + 0.5;
    const double sundot = d.x * SUN.x + d.y * SUN.y + d.z * SUN.z;
    const Rgb zenith = hex(42, 92, 172), horizon = hex(186, 210, 230), haze = hex(214, 222, 224);
    const Rgb sunglow = hex(255, 238, 200), sundisc = hex(255, 250, 232);

    // The air: deep blue overhead, pale over the horizon, warmer round the sun.
    const double h = std::max(0.0, up);
    Rgb col = mix(horizon, zenith, (float)std::pow(h, 0.55));
    col = mix(col, haze, (float)(0.6 * std::exp(-h * 14)));
    const double glow = std::exp((sundot - 1) * 9) * 0.5 + std::exp((sundot - 1) * 140) * 0.5;
    col = mix(col, sunglow, (float)(glow * 0.75));
    // The disc, with a soft rim so it does not step.
    const double rim = smoothstep(0.99925f, 0.99965f, (float)sundot);
    col = mix(col, sundisc, (float)rim);

    // Clouds on a flat layer overhead: their pattern is read where the view ray meets the layer, so
    // they crowd and flatten towards the horizon and fade into its haze. Towards the horizon a texel
    // spans more of the layer, and the finer octaves, which would only flicker there, fade out.
    if (up > 0.01) {
        const double k = 1.0 / (up + 0.06);
        const float reach = (float)(1.3 * texel * k * k);  // layer units one texel spans
        const float cx = (float)(d.x * k * 1.3 + 40), cy = (float)(d.y * k * 1.3 + 40);
        const float dens = layernoise(cx, cy, reach);
        // A little towards the sun on the layer: thinner there means the cloud's near side is lit.
        const float toward = layernoise(cx + (float)SUN.x * 0.18f, cy + (float)SUN.y * 0.18f, reach);
        // The clouds' rims soften as they recede, so far off they do not step from texel to texel.
        const float cover = smoothstep(0.5f - reach, 0.68f + reach, dens) * smoothstep(0.02f, 0.2f, (float)up);
        const float lit = clamp01(0.6f + (dens - toward) * 5.0f);
        Rgb cloud = mix(hex(150, 158, 186), hex(248, 248, 242), lit);
        cloud = mix(cloud, sunglow, (float)(glow * 0.5));
        cloud = mix(cloud, haze, (float)(0.55 * std::exp(-up * 8)));
        col = mix(col, cloud, cover * 0.95f);
    }

    // Hills, blue with distance, their slopes shaded by the sun's side and edged softly.
    const double hill = hillheight(turn);
    const double edge = smoothstep(0.0f, 0.014f, (float)(hill - up));
    if (edge > 0) {
        const double slope = hillheight(turn + 0.002) - hillheight(turn - 0.002);
        const double towardsun = std::atan2(SUN.y, SUN.x) / (2 * PI) + 0.5 - turn;
        const double side = std::sin(2 * PI * towardsun) > 0 ? 1 : -1;
        const float shade = (float)std::clamp(side * slope * 60, -1.0, 1.0);
        Rgb land = hex(118, 132, 164) * (1.0f + 0.1f * shade);
        land = mix(land, haze, (float)(0.35 + 0.3 * (1 - std::max(0.0, up) / hill)));
        col = mix(col, land, (float)edge);
    }
    const double woods = woodsheight(turn);
    const double inwoods = smoothstep(0.0f, 0.014f, (float)(woods - up));
    if (inwoods > 0) col = mix(col, mix(hex(64, 84, 78), haze, 0.5f), (float)inwoods);
    // The plain below the hills, darkening towards the ground under one's feet.
    if (up < 0) {
        const float depth = smoothstep(0.0f, 0.5f, (float)-up);
        const Rgb far = mix(hex(126, 140, 134), haze, 0.4f);
        Rgb plain = mix(far, hex(70, 86, 62), depth);
        col = mix(col, plain, smoothstep(0.0f, 0.01f, (float)-up));
    }
    return col;
}

uint8_t channel(float c) { return (uint8_t)std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f); }

}  // namespace

std::vector<std::string> skyboxfilenames()
{
    // Group-file names hold at most 12 characters: the definitions file's short face keywords.
    return {"sky_ft.png", "sky_rt.png", "sky_bk.png", "sky_lf.png", "sky_up.png", "sky_dn.png"};
}

Picture skyboxface(int i)
{
    const int n = SKYBOX_FACESIZE;
    Picture p(n, n);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const Rgb c = skycolour(facedirection(i, (x + 0.5) / n, (y + 0.5) / n), 2.0 / n);
            p.at(x, y) = argb(channel(c.r), channel(c.g), channel(c.b));
        }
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
        png.compress = zlibpack;
        png.samples = pic.px;
        grp.add(names[i], pngfile(png));
    }
}

}  // namespace fixtures
