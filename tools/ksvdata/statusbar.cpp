// The status bar's pictures: the bar with its labels, the number boxes, the keys, the inventory icons, the
// selection frame and the mini bar's boxes.
//
// The bar (2434, 320 x 48 at the screen's bottom) is a frame with open windows where the boxes lie: the boxes are
// drawn beneath it and the numbers over it. Its labels say which box is which, since health and armour share a
// box. Every picture is placed by its top-left corner, as the status-bar pieces are drawn.
#include "statusbar.h"

#include "artcore.h"
#include "fonts.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

uint8_t col(int ramp, float light) { return rampcolour(ramp, light); }

// A box: a dark well under a one-pixel rim lit from the top left.
Canvas box(int w, int h)
{
    Canvas cv(w, h, col(RAMP_SLATE, 0.12f));
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            if (x == 0 || y == 0) cv.set(x, y, col(RAMP_SLATE, 0.6f));
            else if (x == w - 1 || y == h - 1) cv.set(x, y, col(RAMP_SLATE, 0.3f));
            else cv.set(x, y, col(RAMP_SLATE, 0.1f + 0.04f * hashunit(x, y, w * 31 + h)));
        }
    return cv;
}

void disc(Canvas &cv, float cx, float cy, float r, int ramp, float light, float shading = 0.35f)
{
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy > r * r) continue;
            // Lit from the upper left.
            const float l = light + shading * (-dx - dy) / (2.0f * r);
            cv.set(x, y, col(ramp, clamp01(l)));
        }
}

void fill(Canvas &cv, int x0, int y0, int x1, int y1, uint8_t c) { cv.rect(x0, y0, x1, y1, c); }

// A one-pixel dark outline around everything drawn in the picture.
void outline(Canvas &cv, uint8_t c)
{
    Canvas o = cv;
    for (int x = 0; x < cv.w; x++)
        for (int y = 0; y < cv.h; y++) {
            if (cv.get(x, y) != 255) continue;
            bool edge = false;
            for (int d = 0; d < 4 && !edge; d++) {
                const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                edge = nx >= 0 && ny >= 0 && nx < cv.w && ny < cv.h && cv.get(nx, ny) != 255;
            }
            if (edge) o.set(x, y, c);
        }
    cv = o;
}

// ---- Keys -----------------------------------------------------------------------------------

constexpr int KEYW = 10, KEYH = 13;

// An old key: a ring on top, a shaft and two bits.
Canvas key(int ramp)
{
    Canvas cv(KEYW, KEYH, 255);
    for (int x = 0; x < KEYW; x++)
        for (int y = 0; y < 6; y++) {
            const float dx = x + 0.5f - 5.0f, dy = y + 0.5f - 3.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d <= 3.0f && d >= 1.2f) cv.set(x, y, col(ramp, 0.75f - 0.1f * (dx + dy)));
        }
    fill(cv, 4, 6, 6, 12, col(ramp, 0.6f));
    fill(cv, 6, 9, 8, 10, col(ramp, 0.55f));
    fill(cv, 6, 11, 8, 12, col(ramp, 0.5f));
    outline(cv, 0);
    return cv;
}

// A key card: a coloured card with a white stripe and a chip.
Canvas keycard(int ramp)
{
    Canvas cv(KEYW, KEYH, 255);
    fill(cv, 1, 1, 9, 12, col(ramp, 0.6f));
    fill(cv, 1, 1, 9, 3, col(ramp, 0.85f));
    fill(cv, 2, 5, 8, 6, col(RAMP_GREY, 1.0f));
    fill(cv, 3, 8, 6, 10, col(RAMP_GOLD, 0.8f));
    outline(cv, 0);
    return cv;
}

// ---- Inventory icons (16 x 16) ------------------------------------------------------------

constexpr int ICON = 16;

Canvas medkit()
{
    Canvas cv(ICON, ICON, 255);
    fill(cv, 1, 3, 15, 15, col(RAMP_GREY, 0.92f));
    fill(cv, 5, 1, 11, 3, col(RAMP_GREY, 0.55f));  // the handle
    fill(cv, 7, 5, 9, 13, col(RAMP_RED, 0.6f));    // the red cross
    fill(cv, 4, 8, 12, 10, col(RAMP_RED, 0.6f));
    outline(cv, 0);
    return cv;
}

Canvas repairkit()
{
    Canvas cv(ICON, ICON, 255);
    fill(cv, 1, 7, 15, 15, col(RAMP_RED, 0.45f));   // a red tool box
    fill(cv, 1, 7, 15, 8, col(RAMP_RED, 0.7f));
    fill(cv, 5, 4, 11, 5, col(RAMP_SLATE, 0.5f));   // its handle
    fill(cv, 5, 4, 6, 7, col(RAMP_SLATE, 0.5f));
    fill(cv, 10, 4, 11, 7, col(RAMP_SLATE, 0.5f));
    for (int i = 0; i < 9; i++) cv.set(3 + i, 13 - i / 2, col(RAMP_GREY, 0.9f));  // a wrench across it
    fill(cv, 11, 7, 13, 10, col(RAMP_GREY, 0.9f));
    outline(cv, 0);
    return cv;
}

Canvas smokebomb()
{
    Canvas cv(ICON, ICON, 255);
    disc(cv, 4.5f, 4.5f, 3.0f, RAMP_GREY, 0.8f);    // puffs of smoke
    disc(cv, 9.0f, 3.0f, 2.5f, RAMP_GREY, 0.85f);
    disc(cv, 8.0f, 10.5f, 5.0f, RAMP_SLATE, 0.35f); // the round bomb
    fill(cv, 7, 5, 10, 6, col(RAMP_GOLD, 0.8f));    // its fuse cap
    outline(cv, 0);
    return cv;
}

Canvas goggles()
{
    Canvas cv(ICON, ICON, 255);
    fill(cv, 0, 6, 16, 8, col(RAMP_GREY, 0.25f));   // the strap
    disc(cv, 4.5f, 8.0f, 4.0f, RAMP_GREY, 0.3f, 0.1f);
    disc(cv, 11.5f, 8.0f, 4.0f, RAMP_GREY, 0.3f, 0.1f);
    disc(cv, 4.5f, 8.0f, 2.6f, RAMP_GREEN, 0.75f);  // green lenses
    disc(cv, 11.5f, 8.0f, 2.6f, RAMP_GREEN, 0.75f);
    outline(cv, 0);
    return cv;
}

Canvas gasbomb()
{
    Canvas cv(ICON, ICON, 255);
    fill(cv, 4, 4, 12, 15, col(RAMP_GREEN, 0.45f)); // a green canister
    fill(cv, 4, 4, 6, 15, col(RAMP_GREEN, 0.65f));
    fill(cv, 6, 1, 10, 4, col(RAMP_SLATE, 0.55f));  // its valve
    fill(cv, 5, 8, 11, 11, col(RAMP_GOLD, 0.85f));  // a yellow warning band
    cv.set(8, 9, col(RAMP_GREY, 0.05f));
    outline(cv, 0);
    return cv;
}

Canvas flashbomb()
{
    Canvas cv(ICON, ICON, 255);
    // A bright burst of rays round a white core.
    for (int a = 0; a < 8; a++) {
        const float ang = a * 3.14159265f / 4.0f;
        for (float r = 2.0f; r < 7.5f; r += 0.5f)
            cv.set((int)(8.0f + std::cos(ang) * r), (int)(8.0f + std::sin(ang) * r), col(RAMP_GOLD, 0.9f));
    }
    disc(cv, 8.0f, 8.0f, 3.5f, RAMP_GREY, 1.0f, 0.1f);
    outline(cv, 0);
    return cv;
}

Canvas caltrops()
{
    Canvas cv(ICON, ICON, 255);
    // Three spiked stars of iron.
    const float at[3][2] = {{4.5f, 5.0f}, {11.0f, 6.0f}, {7.5f, 11.5f}};
    for (const auto &p : at)
        for (int a = 0; a < 4; a++) {
            const float ang = a * 3.14159265f / 2.0f + 0.4f;
            for (float r = 0.0f; r < 3.6f; r += 0.5f)
                cv.set((int)(p[0] + std::cos(ang) * r), (int)(p[1] + std::sin(ang) * r), col(RAMP_GREY, 0.95f - r * 0.08f));
        }
    outline(cv, 0);
    return cv;
}

// The frame round the selected icon: 26 x 26, open in the middle.
Canvas selectionframe()
{
    Canvas cv(26, 26, 255);
    for (int x = 0; x < 26; x++)
        for (int y = 0; y < 26; y++) {
            const bool edge = x < 2 || y < 2 || x >= 24 || y >= 24;
            if (edge) cv.set(x, y, col(RAMP_GOLD, (x + y) % 4 < 2 ? 0.95f : 0.7f));
        }
    return cv;
}

// ---- The bar --------------------------------------------------------------------------------

Canvas bar()
{
    // 48 tall: the game reserves 48 units for the bar. The top strip holds the compass's well (the compass is
    // drawn at 140, 157, ten 4-wide pieces 9 tall); the boxes' row starts 16 lower, at the screen's 168.
    constexpr int W = 320, H = 48, T = 16;
    Canvas cv(W, H, 0);
    for (int x = 0; x < W; x++)
        for (int y = 0; y < H; y++) {
            float l = 0.34f + 0.05f * hashunit(x / 2, y, 2434) - 0.006f * (y >= T ? y - T : y);
            if (y == 0) l = 0.6f;
            cv.set(x, y, col(RAMP_BROWN, l));
        }
    // The compass well: a dark recess with a rim lit from below.
    fill(cv, 139, 4, 181, 15, col(RAMP_BROWN, 0.05f));
    for (int x = 139; x < 181; x++) cv.set(x, 14, col(RAMP_BROWN, 0.55f));
    for (int y = 4; y < 15; y++) cv.set(180, y, col(RAMP_BROWN, 0.55f));
    // Windows where the boxes show through.
    const int windows[][4] = {{20, 0, 92, 16}, {93, 1, 189, 19}, {197, 0, 229, 16}, {231, 0, 275, 20}, {276, 0, 320, 32}};
    for (const auto &w : windows) fill(cv, w[0], w[1] + T, w[2], w[3] + T, 255);
    const uint8_t ink = col(RAMP_SAND, 0.95f), shadow = col(RAMP_BROWN, 0.05f);
    drawlabel(cv, 25, 21 + T, "HEALTH", ink, shadow);
    drawlabel(cv, 62, 21 + T, "ARMOR", ink, shadow);
    drawlabel(cv, 128, 23 + T, "WEAPONS", ink, shadow);
    drawlabel(cv, 205, 21 + T, "AMMO", ink, shadow);
    drawlabel(cv, 245, 23 + T, "ITEM", ink, shadow);
    return cv;
}

}  // namespace

void addstatusbar(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Keys 0..3 (2392 red, 2393 green, 2394 blue, 2395 yellow) and the cards of keys 4..7 in the colours of the
    // keys they share a place with (2448 red, 2449 blue, 2458 green, 2459 yellow).
    tiles.emplace_back(2392, key(RAMP_RED).tile());
    tiles.emplace_back(2393, key(RAMP_GREEN).tile());
    tiles.emplace_back(2394, key(RAMP_BLUE).tile());
    tiles.emplace_back(2395, key(RAMP_GOLD).tile());
    tiles.emplace_back(2448, keycard(RAMP_RED).tile());
    tiles.emplace_back(2449, keycard(RAMP_BLUE).tile());
    tiles.emplace_back(2458, keycard(RAMP_GREEN).tile());
    tiles.emplace_back(2459, keycard(RAMP_GOLD).tile());

    tiles.emplace_back(2396, medkit().tile());
    tiles.emplace_back(2397, smokebomb().tile());
    tiles.emplace_back(2398, goggles().tile());
    tiles.emplace_back(2399, repairkit().tile());
    tiles.emplace_back(2407, gasbomb().tile());
    tiles.emplace_back(2408, flashbomb().tile());
    tiles.emplace_back(2409, caltrops().tile());

    tiles.emplace_back(2401, box(36, 16).tile());  // health and armour
    tiles.emplace_back(2402, box(44, 32).tile());  // keys or the time left
    tiles.emplace_back(2403, box(44, 20).tile());  // the selected item
    tiles.emplace_back(2404, box(32, 16).tile());  // ammunition
    tiles.emplace_back(2405, box(36, 6).tile());   // the weapon summary's first column
    tiles.emplace_back(2406, box(30, 6).tile());   // its other columns
    tiles.emplace_back(2434, bar().tile());
    tiles.emplace_back(2435, selectionframe().tile());
    tiles.emplace_back(2437, box(28, 18).tile());  // mini bar: health, ammunition
    tiles.emplace_back(2438, box(44, 20).tile());  // mini bar: the selected item
}

}  // namespace fixtures
