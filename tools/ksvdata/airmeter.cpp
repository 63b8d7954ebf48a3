// The air meter shown while diving: its frame. The strip beside it is the boss meter's bar of 30 blue cells
// (tools/ksvdata/bossfigures.cpp), which the game's low-air palettes recolour as they do the boss's.
#include "airmeter.h"

#include "artcore.h"
#include "sampledata.h"

namespace fixtures {

namespace {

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

}  // namespace

void addairmeter(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.push_back({TILE_AIR_FRAME, frame().tile()});
}

}  // namespace fixtures
