// Parallax skies of the sample art: a gradient from the horizon to the zenith, clouds, and two
// ranges of hills with a pagoda and woods on the nearer one, painted once around and cut into panels.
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

// One-dimensional fbm along the panorama, repeating once around (x in 0..1).
float ridge(float x, int period, int octaves, int seed) { return fbm(x * period, 0.5f, period, 1, octaves, seed); }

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

}  // namespace

std::vector<Canvas> sky(const SkyParams &p)
{
    const SkyColours &c = colours(p.style);
    const int W = p.w * p.panels, H = p.h;
    const int horizon = H / 2;
    RgbImage pano(W, H);
    // The sun's glow stands over the second panel.
    const float glowx = 1.35f / p.panels;
    // Where the pagoda stands (as a fraction of the way round) and how tall it is.
    const float pagodax = 0.62f, pagodah = H * 0.2f;

    for (int x = 0; x < W; x++) {
        const float u = (float)x / W, du1 = 1.0f / W;
        const float farm = H * (0.08f + 0.2f * ridge(u, 12, 4, p.seed + 1));
        // Slopes that rise to the right catch the light, the others lie in shade.
        const float slope = (ridge(u + du1 * 2, 12, 4, p.seed + 1) - ridge(u - du1 * 2, 12, 4, p.seed + 1)) * H * 0.2f / 4;
        const float sun = std::max(-1.0f, std::min(1.0f, slope * 1.5f));
        float nearm = H * (0.03f + 0.08f * ridge(u, 20, 4, p.seed + 2));
        // Woods: bumps of tree crowns on the nearer hills in some stretches.
        float woods = smoothstep(0.5f, 0.6f, ridge(u, 6, 2, p.seed + 3));
        nearm += woods * H * 0.018f * (0.6f + 0.4f * std::abs(std::sin(u * W * 0.45f)) + 0.3f * ridge(u, 128, 1, p.seed + 4));
        float du = u - pagodax;
        if (du > 0.5f) du -= 1.0f;
        if (du < -0.5f) du += 1.0f;
        const float pdx = du * W;
        for (int y = 0; y < H; y++) {
            Rgb col;
            const float up = (float)(horizon - y);  // texels above the horizon
            if (y <= horizon) {
                float t = (float)y / horizon;                 // 0 zenith .. 1 horizon
                col = mix(c.zenith, c.horizon, std::pow(t, 1.7f));
                col = mix(col, c.haze, smoothstep(0.85f, 1.0f, t) * 0.6f);
                float gx = u - glowx;
                gx -= std::round(gx);
                float g = std::exp(-(gx * gx) * 60.0f - (1 - t) * (1 - t) * 6.0f);
                col = mix(col, c.glow, g * 0.55f);
                // Clouds, flatter and smaller towards the horizon as a layer seen from below.
                float e = up / horizon;  // 0 at the horizon, 1 at the zenith
                float depth = 1.0f / (e + 0.12f);
                float cu = u * 8, cv = depth * 1.4f;
                float d = fbm(cu, cv, 8, 1 << 20, 5, p.seed + 5);
                float dn = fbm(cu, cv + 0.25f, 8, 1 << 20, 5, p.seed + 5);
                float cover = smoothstep(0.52f, 0.7f, d) * smoothstep(0.02f, 0.12f, e) * (1.0f - smoothstep(0.6f, 0.95f, e));
                float lit = clamp01(0.55f + (d - dn) * 6.0f);
                Rgb cloud = mix(c.cloudunder, c.cloudtop, lit);
                cloud = mix(cloud, c.glow, g * 0.4f);
                col = mix(col, cloud, cover);
                // Distant hills, paler towards their feet in the haze.
                if (up < farm) {
                    // Ridges in light and shade, fading into the haze towards their feet.
                    Rgb hill = c.far * (1.0f + 0.12f * sun + 0.06f * (fbm(u * 64, up * 0.08f, 64, 1 << 16, 2, p.seed + 6) - 0.5f));
                    col = mix(hill, c.haze, 0.15f + 0.27f * (1.0f - up / farm));
                }
                if (up < nearm) {
                    float fade = 1.0f - up / std::max(1.0f, nearm);
                    col = mix(c.nearhill, c.plain, fade * 0.35f);
                    if (woods > 0.1f && up > nearm - H * 0.02f) col = col * 0.85f;
                }
                if (pagoda(pdx, up + nearm * 0.35f, pagodah)) col = c.nearhill * 0.8f;
            } else {
                // The plain below the horizon, then back to the zenith: looking up, the renderer
                // wraps these rows in above the top row, so from some way down they are the
                // zenith's own colour.
                float t = (float)(y - horizon) / (H - horizon);
                Rgb plain = mix(c.plain, c.plain * 0.8f, smoothstep(0.0f, 0.2f, t));
                col = mix(plain, c.zenith, smoothstep(0.2f, 0.4f, t));
            }
            pano.at(x, y) = col;
        }
    }

    const RampSet ramps = rampbit(RAMP_BLUE) | rampbit(RAMP_SLATE) | rampbit(RAMP_VIOLET) | rampbit(RAMP_GREY) |
                          rampbit(RAMP_TEAL) | rampbit(RAMP_SAND) | rampbit(RAMP_GOLD) | rampbit(RAMP_SKIN);
    Canvas all = quantise(pano, ramps, 0.03f);
    std::vector<Canvas> out;
    for (int i = 0; i < p.panels; i++) {
        Canvas cv(p.w, H, 0);
        for (int x = 0; x < p.w; x++)
            for (int y = 0; y < H; y++) cv.set(x, y, all.get(i * p.w + x, y));
        out.push_back(cv);
    }
    return out;
}

}  // namespace fixtures
