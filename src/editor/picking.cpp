// Point and line picking in the 2D editor: the map point under the pointer, the nearest wall and point, snapping.
#include "editor.h"

#include "build.h"
#include "engine2d.h"

#include <cstdlib>

static int32_t clampextent(int32_t v)
{
    return v < -editorgridextent ? -editorgridextent : v > editorgridextent ? editorgridextent : v;
}

// The inverse of screenx16 and screeny16: 48 pixels right of the centre at zoom 768 is 48 * 16384
// / 768 = 1024 map units. As a side effect it also pulls posx and posy back into the editor's
// extent.
void getpoint(int32_t searchxe, int32_t searchye, int32_t *x, int32_t *y)
{
    posx = clampextent(posx);
    posy = clampextent(posy);
    const int32_t z = zoom > 0 ? zoom : 1;
    *x = clampextent((int32_t)(posx + ((int64_t)(searchxe - halfxdim16) << 14) / z));
    *y = clampextent((int32_t)(posy + ((int64_t)(searchye - midydim16) << 14) / z));
}

void getclosestpointonwall(int32_t x, int32_t y, int32_t dawall, int32_t *nx, int32_t *ny)
{
    const wallrec &w1 = wall[dawall], &w2 = wall[w1.point2];
    const int64_t dx = (int64_t)w2.x - w1.x, dy = (int64_t)w2.y - w1.y;
    // Products of map coordinates (up to 2^18 apart) need 64 bits.
    const int64_t i = ((int64_t)x - w1.x) * dx + ((int64_t)y - w1.y) * dy;
    // The wall's start is nearest when the projection i is not positive. A wall of zero length
    // also ends here with i = 0, before the division by its squared length j.
    if (i <= 0) {
        *nx = w1.x;
        *ny = w1.y;
        return;
    }
    const int64_t j = dx * dx + dy * dy;
    if (i >= j) {
        *nx = w2.x;
        *ny = w2.y;
        return;
    }
    // How far along the wall the point lies, as a 30-bit fraction. The wide type is needed because
    // i can reach 2^37, and 30 more bits exceed 64.
    const int64_t t = (int64_t)(((__int128)i << 30) / j);
    *nx = (int32_t)(w1.x + ((dx * t) >> 30));
    *ny = (int32_t)(w1.y + ((dy * t) >> 30));
}

int32_t getlinehighlight(int32_t xplc, int32_t yplc)
{
    if (numwalls <= 0) return -1;
    int64_t best = INT64_MAX;
    int32_t closest = 0;
    for (int32_t i = 0; i < numwalls; i++) {
        int32_t nx, ny;
        getclosestpointonwall(xplc, yplc, i, &nx, &ny);
        const int64_t d = std::llabs((int64_t)nx - xplc) + std::llabs((int64_t)ny - yplc);
        if (d <= best) {
            best = d;
            closest = i;
        }
    }
    const wallrec &w = wall[closest];
    if (w.nextwall >= 0) {
        const wallrec &w2 = wall[w.point2];
        // The sign tells which side of the wall the point is on. For a wall from (0, 0) to (1024,
        // 0), y = -100 gives 102400, so the wall on the other side is returned; y = 100 keeps this
        // one.
        const int64_t s = ((int64_t)w2.y - w.y) * ((int64_t)xplc - w.x) + ((int64_t)w.x - w2.x) * ((int64_t)yplc - w.y);
        if (s >= 0) return w.nextwall;
    }
    return closest;
}

int32_t getpointhighlight(int32_t xplc, int32_t yplc)
{
    if (numwalls <= 0) return -1;
    int64_t r = grid > 0 ? 1024 : 0;
    int32_t found = -1;
    for (int32_t i = 0; i < numwalls; i++) {
        const int64_t d = std::llabs((int64_t)wall[i].x - xplc) + std::llabs((int64_t)wall[i].y - yplc);
        if (d <= r) {
            r = d;
            found = i;
        }
    }
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        if (sprite[i].statnum >= MAXSTATUS) continue;
        const int64_t d = std::llabs((int64_t)sprite[i].x - xplc) + std::llabs((int64_t)sprite[i].y - yplc);
        if (d <= r) {
            r = d;
            // Sprites are told from walls by the added 16384; at equal distance the sprite wins.
            found = 16384 + i;
        }
    }
    return found;
}

int32_t adjustmark(int32_t *xplc, int32_t *yplc, int16_t danumwalls)
{
    if (danumwalls < 0) danumwalls = numwalls;
    // With grid 3 a wall point attracts within 16 units. Its exact coordinates are taken without
    // grid rounding, so walls meet even off the grid.
    int64_t r = (grid > 0 && gridlock > 0) ? (128 >> grid) : 0;
    int32_t x = *xplc, y = *yplc;
    bool taken = false;
    for (int32_t i = 0; i < danumwalls && i < MAXWALLS; i++) {
        const int64_t d = std::llabs((int64_t)wall[i].x - *xplc) + std::llabs((int64_t)wall[i].y - *yplc);
        if (d < r) {
            r = d;
            x = wall[i].x;
            y = wall[i].y;
            taken = true;
        }
    }
    if (!taken) {
        x = snaptogrid(x);
        y = snaptogrid(y);
    }
    *xplc = x;
    *yplc = y;
    return 0;
}
