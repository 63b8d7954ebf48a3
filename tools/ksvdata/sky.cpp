// Parallax skies of the sample art: a gradient from the horizon to the zenith, clouds, and two
// ranges of hills with a pagoda and woods on the nearer one. Every panel is a whole horizon that
// wraps on itself, and all panels begin and end on the same columns, so they join in any order.
#include "sky.h"

#include <cmath>

#include "sampledata.h"

namespace fixtures {

namespace {

constexpr float PI = 3.14159265358979f;

struct SkyColours {
    Rgb zenith, horizon, haze, glow, cloudtop, cloudunder, far, nearhill, plain;
};

const SkyColours &colours(SkyStyle s)
{
    static const SkyColours day = {rgb8(46, 96, 176),   rgb8(190, 214, 232), rgb8(214, 222, 222), rgb8(250, 236, 196),
                                   rgb8(246, 246, 240), rgb8(150, 156, 184), rgb8(128, 138, 176), rgb8(72, 92, 104),
                                   rgb8(126, 142, 136)};
    static const SkyColours dusk = {rgb8(40, 44, 100),   rgb8(236, 160, 120), rgb8(240, 190, 150), rgb8(255, 220, 150),
                                    rgb8(250, 190, 160), rgb8(110, 80, 120),  rgb8(110, 84, 130),  rgb8(52, 44, 74),
                                    rgb8(96, 76, 96)};
    return s == SKY_DUSK ? dusk : day;
}

// One-dimensional fbm along a panel, repeating once across it (u in 0..1).
float ridge(float u, int period, int octaves, int seed) { return fbm(u * period, 0.5f, period, 1, octaves, seed); }

// A pagoda's silhouette: tiers of upturned roofs on a narrowing body, with a spire. dx is the
// distance from its axis and up the height over its foot, both in texels; true where it stands.
bool pagoda(float dx, float up, float height)
{
    const int tiers = 5;
    float tierh = height * 0.8f / tiers;
    if (up > height) return false;
    if (up > tiers * tierh) return std::abs(dx) < 1.0f + (up < tiers * tierh + 3 ? 1.0f : 0.0f);  // the spire
    int tier = (int)(up / tierh);
    float in = up - tier * tierh;  // height within the tier
    float body = height * 0.16f * (1.0f - tier * 0.12f);
    float eave = body * 2.1f;
    // The roof: widest at its foot, eaves curving up at the tips.
    if (in < tierh * 0.45f) {
        float t = in / (tierh * 0.45f);
        float half = eave * (1.0f - 0.55f * t);
        float lift = std::abs(dx) > half * 0.75f ? (std::abs(dx) - half * 0.75f) * 0.5f : 0.0f;
        return std::abs(dx) < half && in > -lift - 0.5f;
    }
    return std::abs(dx) < body;
}

// The land along one column of a horizon: the far ridge's and the near hills' heights in texels,
// how much the far slope faces the light (-1..1), and how wooded the near hills are (0..1).
struct Land {
    float farm, sun, nearm, woods;
};

// The land of horizon `variant` at u (0..1 across the panel, repeating): every function in it
// repeats once per panel, so a horizon wraps on itself.
Land land(float u, int W, int H, int seed)
{
    const float du1 = 1.0f / W;
    Land l;
    l.farm = H * (0.08f + 0.2f * ridge(u, 12, 4, seed + 1));
    // Slopes that rise to the right catch the light, the others lie in shade.
    const float slope = (ridge(u + du1 * 2, 12, 4, seed + 1) - ridge(u - du1 * 2, 12, 4, seed + 1)) * H * 0.2f / 4;
    l.sun = std::max(-1.0f, std::min(1.0f, slope * 1.5f));
    l.nearm = H * (0.03f + 0.08f * ridge(u, 20, 4, seed + 2));
    // Woods: bumps of tree crowns on the nearer hills in some stretches; the crowns' rhythm is a
    // whole number of waves per panel.
    l.woods = smoothstep(0.5f, 0.6f, ridge(u, 6, 2, seed + 3));
    const float crowns = std::round(W * 0.45f / (2 * PI));
    l.nearm += l.woods * H * 0.018f * (0.6f + 0.4f * std::abs(std::sin(u * crowns * 2 * PI)) + 0.3f * ridge(u, 128, 1, seed + 4));
    return l;
}

// Cloud density and its value a little further out (for the light on the cloud tops).
void cloud(float u, float depth, int seed, float *d, float *dn)
{
    const float cu = u * 8, cv = depth * 1.4f;
    *d = fbm(cu, cv, 8, 1 << 20, 5, seed + 5);
    *dn = fbm(cu, cv + 0.25f, 8, 1 << 20, 5, seed + 5);
}

// How far panel u has moved from the shared horizon towards its own: 0 on the edges (and with a
// flat start, so the join shows no kink), 1 over the middle.
float ownness(float u) { return smoothstep(0.0f, 0.22f, u) * smoothstep(0.0f, 0.22f, 1.0f - u); }

}  // namespace

std::vector<Canvas> sky(const SkyParams &p)
{
    const SkyColours &c = colours(p.style);
    const int W = p.w, H = p.h;
    const int horizon = H / 2;
    // The first panel is the shared horizon itself: with its sun's glow and the pagoda, a whole sky
    // for a level that shows one tile all round. The other panels turn from it into horizons of
    // their own towards their middle, and back again towards their edges.
    const float glowx = 0.3f;
    const float pagodax = 0.68f, pagodah = H * 0.2f;
    const RampSet ramps = rampbit(RAMP_BLUE) | rampbit(RAMP_SLATE) | rampbit(RAMP_VIOLET) | rampbit(RAMP_GREY) |
                          rampbit(RAMP_TEAL) | rampbit(RAMP_SAND) | rampbit(RAMP_GOLD) | rampbit(RAMP_SKIN);

    std::vector<Canvas> out;
    for (int panel = 0; panel < p.panels; panel++) {
        const int own = p.seed + 37 * panel;  // this panel's own horizon (the shared one for the first)
        RgbImage img(W, H);
        for (int x = 0; x < W; x++) {
            const float u = (float)x / W;
            const float w = panel ? ownness(u) : 0.0f;
            Land l = land(u, W, H, p.seed);
            if (w > 0) {
                const Land o = land(u, W, H, own);
                l.farm = lerp(l.farm, o.farm, w);
                l.sun = lerp(l.sun, o.sun, w);
                l.nearm = lerp(l.nearm, o.nearm, w);
                l.woods = lerp(l.woods, o.woods, w);
            }
            float du = u - pagodax;
            du -= std::round(du);
            const float pdx = du * W;
            float gx = u - glowx;
            gx -= std::round(gx);
            const float glow = std::exp(-(gx * gx) * 60.0f) * (1.0f - w);
            for (int y = 0; y < H; y++) {
                Rgb col;
                const float up = (float)(horizon - y);  // texels above the horizon
                if (y <= horizon) {
                    const float t = (float)y / horizon;  // 0 zenith .. 1 horizon
                    col = mix(c.zenith, c.horizon, std::pow(t, 1.7f));
                    col = mix(col, c.haze, smoothstep(0.85f, 1.0f, t) * 0.6f);
                    const float g = glow * std::exp(-(1 - t) * (1 - t) * 6.0f);
                    col = mix(col, c.glow, g * 0.55f);
                    // Clouds, flatter and smaller towards the horizon as a layer seen from below.
                    const float e = up / horizon;  // 0 at the horizon, 1 at the zenith
                    const float depth = 1.0f / (e + 0.12f);
                    float d, dn;
                    cloud(u, depth, p.seed, &d, &dn);
                    if (w > 0) {
                        float od, odn;
                        cloud(u, depth, own, &od, &odn);
                        d = lerp(d, od, w);
                        dn = lerp(dn, odn, w);
                    }
                    const float cover =
                        smoothstep(0.52f, 0.7f, d) * smoothstep(0.02f, 0.12f, e) * (1.0f - smoothstep(0.6f, 0.95f, e));
                    const float lit = clamp01(0.55f + (d - dn) * 6.0f);
                    Rgb cl = mix(c.cloudunder, c.cloudtop, lit);
                    cl = mix(cl, c.glow, g * 0.4f);
                    col = mix(col, cl, cover);
                    // Distant hills in light and shade, paler towards their feet in the haze.
                    if (up < l.farm) {
                        const Rgb hill =
                            c.far * (1.0f + 0.12f * l.sun + 0.06f * (fbm(u * 64, up * 0.08f, 64, 1 << 16, 2, p.seed + 6) - 0.5f));
                        col = mix(hill, c.haze, 0.15f + 0.27f * (1.0f - up / l.farm));
                    }
                    if (up < l.nearm) {
                        const float fade = 1.0f - up / std::max(1.0f, l.nearm);
                        col = mix(c.nearhill, c.plain, fade * 0.35f);
                        if (l.woods > 0.1f && up > l.nearm - H * 0.02f) col = col * 0.85f;
                    }
                    if (panel == 0 && pagoda(pdx, up + l.nearm * 0.35f, pagodah)) col = c.nearhill * 0.8f;
                } else {
                    // The plain below the horizon, then back to the zenith: looking up, the renderer
                    // wraps these rows in above the top row, so from some way down they are the
                    // zenith's own colour.
                    const float t = (float)(y - horizon) / (H - horizon);
                    const Rgb plain = mix(c.plain, c.plain * 0.8f, smoothstep(0.0f, 0.2f, t));
                    col = mix(plain, c.zenith, smoothstep(0.2f, 0.4f, t));
                }
                img.at(x, y) = col;
            }
        }
        // The dither's pattern repeats every 4 texels, so it too continues across the joins.
        out.push_back(quantise(img, ramps, 0.03f));
    }
    return out;
}

}  // namespace fixtures
