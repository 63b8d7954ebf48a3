// The menus' pictures: the title plaques, the title bar, the cursor, the on/off boxes and the slider pieces.
//
// The menus draw their pieces in two ways. The title plaques and the cursor are placed by their centre, so they
// have no offsets; the on/off boxes and the slider pieces are placed by their top-left corner on a text line
// (11 rows of the menu font), so their centre offsets bring that corner to the drawing point. The title bar is
// drawn with its top-left corner at the middle of the screen, a little above the title, and runs to the screen's
// right edge: it is an underline ornament that starts under the centre of the title.
#include "menupics.h"

#include "artcore.h"
#include "fonts.h"
#include "painter.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>

namespace fixtures {

namespace {

uint8_t col(int ramp, float light) { return rampcolour(ramp, light); }

// Centre offsets that put a tile's top-left corner at the point it is drawn at.
int32_t topleft(const Canvas &cv) { return makepicanm(0, 0, -(cv.w >> 1), -(cv.h >> 1), 0); }

// A lacquered plaque with rounded corners and a gold rim, its name in gold capitals.
Canvas plaque(int w, int h, const char *label, int scale)
{
    Pic p(w, h);
    const float r = std::min(6.0f, h * 0.3f);
    auto rounded = [=](float inset) {
        return [=](float x, float y) {
            const float qx = std::max(std::abs(x - w * 0.5f) - (w * 0.5f - inset - r), 0.0f);
            const float qy = std::max(std::abs(y - h * 0.5f) - (h * 0.5f - inset - r), 0.0f);
            return r - std::hypot(qx, qy);
        };
    };
    p.shape(rounded(0.0f), [](float, float) { return palrgb(col(RAMP_GOLD, 0.55f)); });
    p.shape(rounded(2.0f), [=](float, float y) { return mix(palrgb(col(RAMP_RED, 0.5f)), palrgb(col(RAMP_RED, 0.2f)), y / h); });
    Canvas cv = topal(p, true);
    const int lh = 5 * scale;
    biglabel(cv, (h - lh) / 2, label, scale, col(RAMP_GOLD, 0.95f), col(RAMP_BROWN, 0.1f));
    return cv;
}

// The title's underline: a gold line over a dark one from a small diamond knot to a point at the far end.
Canvas titlebar()
{
    constexpr int W = 160, H = 23, LINE = 19;
    Pic p(W, H);
    const Rgb gold = palrgb(col(RAMP_GOLD, 0.8f)), dark = palrgb(col(RAMP_BROWN, 0.1f));
    // The line thins toward its end.
    p.shape([=](float x, float y) { return (1.6f - 1.2f * x / W) - std::abs(y - (LINE + 2.0f)); }, [=](float, float) { return dark; });
    p.shape([=](float x, float y) { return (1.4f - 1.0f * x / W) - std::abs(y - LINE); }, [=](float, float) { return gold; });
    // The knot under the title's centre.
    p.shape([=](float x, float y) { return 4.5f - (std::abs(x - 5.0f) + std::abs(y - LINE)); }, [=](float, float) { return dark; });
    p.shape([=](float x, float y) { return 3.2f - (std::abs(x - 5.0f) + std::abs(y - LINE)); }, [=](float, float) { return gold; });
    return topal(p);
}

// A four-pointed throwing star, steel with a gold hub, for the menus' cursor.
Canvas cursorstar()
{
    constexpr int N = 16;
    Pic p(N, N);
    const float c = N * 0.5f;
    p.shape(
        [=](float x, float y) {
            const float dx = std::abs(x - c), dy = std::abs(y - c);
            // Four blades: narrow diamonds along the axes, slightly swept.
            const float a = 7.2f - dx - 2.6f * dy, b = 7.2f - dy - 2.6f * dx;
            return std::max(a, b);
        },
        [=](float x, float y) { return mix(palrgb(col(RAMP_GREY, 0.95f)), palrgb(col(RAMP_SLATE, 0.35f)), clamp01((x + y) / (2.0f * N))); });
    p.disc(c, c, 2.6f, palrgb(col(RAMP_GOLD, 0.8f)));
    p.disc(c, c, 1.0f, palrgb(col(RAMP_BROWN, 0.15f)));
    return topal(p, true);
}

// The on/off box of a button: a dark well; switched on it holds a lit red square.
Canvas onoffbox(bool on)
{
    constexpr int N = 9;
    Canvas cv(N, N, col(RAMP_SLATE, 0.1f));
    for (int i = 0; i < N; i++) {
        cv.set(i, 0, col(RAMP_SLATE, 0.3f));
        cv.set(0, i, col(RAMP_SLATE, 0.3f));
        cv.set(i, N - 1, col(RAMP_SLATE, 0.7f));
        cv.set(N - 1, i, col(RAMP_SLATE, 0.7f));
    }
    if (on)
        for (int x = 2; x < N - 2; x++)
            for (int y = 2; y < N - 2; y++) cv.set(x, y, col(RAMP_RED, x + y <= 6 ? 0.85f : 0.6f));
    return cv;
}

// The slider's pieces share one trough of 9 rows: a dark rim, the groove, a lit lower rim.
constexpr int BARH = 9;
uint8_t troughrow(int y)
{
    if (y == 0) return col(RAMP_SLATE, 0.25f);
    if (y == BARH - 1) return col(RAMP_SLATE, 0.65f);
    if (y == 4) return col(RAMP_SLATE, 0.4f);
    return col(RAMP_SLATE, 0.12f);
}

Canvas sliderend(bool left)
{
    Canvas cv(4, BARH, 255);
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < BARH; y++) {
            const int edge = left ? x : 3 - x;
            // A rounded end: the outer column is the rim only, the corners are left open.
            if (edge == 0 && (y == 0 || y == BARH - 1)) continue;
            cv.set(x, y, edge == 0 ? col(RAMP_SLATE, left ? 0.3f : 0.65f) : troughrow(y));
        }
    return cv;
}

Canvas slidermiddle()
{
    Canvas cv(8, BARH, 255);
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < BARH; y++) cv.set(x, y, troughrow(y));
    // A notch at each position.
    cv.set(0, 6, col(RAMP_SLATE, 0.45f));
    cv.set(0, 7, col(RAMP_SLATE, 0.45f));
    return cv;
}

Canvas sliderknob()
{
    Canvas cv(8, 5, 255);
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 5; y++) {
            const bool rim = x == 0 || x == 7 || y == 0 || y == 4;
            cv.set(x, y, rim ? col(RAMP_BROWN, 0.15f) : col(RAMP_GOLD, y == 1 ? 0.95f : 0.7f));
        }
    return cv;
}

}  // namespace

// A label in the small capitals, each pixel grown to scale x scale, with a dark shadow one step to the lower right;
// centred in the picture at row y.
void biglabel(Canvas &cv, int y, const char *text, int scale, uint8_t colour, uint8_t shadow)
{
    Canvas probe(512, 8, 255);
    const int w = drawlabel(probe, 0, 0, text, 1, 255);
    Canvas small(w + 2, 8, 255);
    drawlabel(small, 0, 0, text, 1, 255);
    const int x0 = (cv.w - w * scale) / 2;
    for (int pass = 0; pass < 2; pass++)
        for (int x = 0; x < small.w; x++)
            for (int yy = 0; yy < small.h; yy++) {
                if (small.get(x, yy) == 255) continue;
                const int off = pass ? 0 : std::max(1, scale / 2);
                for (int dx = 0; dx < scale; dx++)
                    for (int dy = 0; dy < scale; dy++)
                        cv.set(x0 + x * scale + dx + off, y + yy * scale + dy + off, pass ? colour : shadow);
            }
}

void addmenupics(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.emplace_back(2366, plaque(200, 26, "KESTRAVA", 3).tile());
    tiles.emplace_back(2827, plaque(140, 20, "MENU", 2).tile());
    tiles.emplace_back(2833, plaque(140, 20, "OPTIONS", 2).tile());
    tiles.emplace_back(2915, plaque(140, 20, "LOAD GAME", 2).tile());
    tiles.emplace_back(2916, plaque(140, 20, "SAVE GAME", 2).tile());
    tiles.emplace_back(2427, titlebar().tile());
    tiles.emplace_back(2870, cursorstar().tile());

    const Canvas off = onoffbox(false), on = onoffbox(true);
    tiles.emplace_back(2816, off.tile(topleft(off)));
    tiles.emplace_back(2817, on.tile(topleft(on)));
    const Canvas left = sliderend(true), middle = slidermiddle(), right = sliderend(false), knob = sliderknob();
    tiles.emplace_back(2846, left.tile(topleft(left)));
    tiles.emplace_back(2847, middle.tile(topleft(middle)));
    tiles.emplace_back(2848, right.tile(topleft(right)));
    tiles.emplace_back(2849, knob.tile(topleft(knob)));
}

}  // namespace fixtures
