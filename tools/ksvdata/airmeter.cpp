// The air meter shown while diving: its frame and the strips of bubbles left.
//
// The strip holds 30 bubble places in two rows of 15; the bubbles left fill it from the left, column by column, and
// the spent places show as faint rings, so the meter reads as a bar that empties toward the left. The bubbles are
// drawn in the blue ramp, which the game's low-air palettes recolour (yellow, then red).
#include "airmeter.h"

#include "artcore.h"
#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int BUBBLES = 30, COLUMNS = 15, CELL = 4;

// 3 x 5 capitals of the frame's word.
const char *const AirLetters[3][5] = {
    {".#.", "#.#", "###", "#.#", "#.#"}, // A
    {"###", ".#.", ".#.", ".#.", "###"}, // I
    {"##.", "#.#", "##.", "#.#", "#.#"}, // R
};

Canvas frame()
{
    Canvas cv(22, 11, 255);
    const uint8_t edge = rampcolour(RAMP_GREY, 0.9f), fill = rampcolour(RAMP_SLATE, 0.15f), ink = rampcolour(RAMP_GREY, 1.0f);
    cv.rect(0, 0, cv.w, cv.h, edge);
    cv.rect(1, 1, cv.w - 1, cv.h - 1, fill);
    for (int l = 0; l < 3; l++)
        for (int r = 0; r < 5; r++)
            for (int c = 0; c < 3; c++)
                if (AirLetters[l][r][c] == '#') cv.set(4 + l * 5 + c, 3 + r, ink);
    return cv;
}

// A bubble of 4 x 4 at the cell's place: a filled round one, or the faint ring of a spent one.
void bubble(Canvas &cv, int x0, int y0, bool full)
{
    const uint8_t ring = rampcolour(RAMP_BLUE, full ? 0.55f : 0.12f), body = rampcolour(RAMP_BLUE, 0.85f),
                  shine = rampcolour(RAMP_GREY, 1.0f);
    for (int x = 0; x < 3; x++)
        for (int y = 0; y < 3; y++) {
            const bool corner = (x != 1 && y != 1);
            if (corner) continue;
            cv.set(x0 + x, y0 + y, full && x == 1 && y == 1 ? body : ring);
        }
    if (full) cv.set(x0, y0, shine);
}

Canvas strip(int n)
{
    Canvas cv(COLUMNS * CELL + 1, 2 * CELL + 1, 255);
    cv.rect(0, 0, cv.w, cv.h, rampcolour(RAMP_SLATE, 0.08f));
    for (int k = 0; k < BUBBLES; k++) bubble(cv, 1 + (k / 2) * CELL, 1 + (k % 2) * CELL, k < n);
    return cv;
}

}  // namespace

void addairmeter(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.push_back({TILE_AIR_FRAME, frame().tile()});
    for (int n = 1; n <= BUBBLES; n++) tiles.push_back({TILE_AIR_LAST + 1 - n, strip(n).tile()});
}

}  // namespace fixtures
