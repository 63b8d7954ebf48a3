// The frame round the game's view: the border textures, the crosshair, the compass strip and the frag bar.
//
// The border textures are the seamless materials of the sample set, one of each kind and variant, so that every
// screen-size border tiles without a seam. The compass strip is cut into 4-pixel pieces that the game lays side by
// side, one piece per 64 angle units; each letter and tick is drawn across the seam of a pair of pieces, so that
// the middle of the strip (the seam between its fifth and sixth piece) shows the heading. The frag bar row holds
// four players' wells; the name and kill cells are laid into them.
#include "hud.h"

#include "artcore.h"
#include "materials.h"
#include "sampledata.h"

namespace fixtures {

namespace {

uint8_t col(int ramp, float light) { return rampcolour(ramp, light); }

// ---- Border textures --------------------------------------------------------------------------

struct BorderMaterial {
    Material m;
    int variant, size, seed;
};
// One per entry of BORDER_TILES; the first is the default setting's, a quiet dressed stone.
const BorderMaterial BorderMaterials[38] = {
    {MAT_ASHLAR, 0, 64, 0},      {MAT_BOARDS, 0, 64, 0},      {MAT_METAL, 0, 64, 0},      {MAT_BRICK, 1, 64, 0},
    {MAT_RUBBLE, 1, 64, 0},      {MAT_PLANKS, 1, 64, 0},      {MAT_COBBLES, 0, 64, 0},    {MAT_FLAGSTONES, 0, 128, 0},
    {MAT_DIAMONDPLATE, 0, 64, 0}, {MAT_TERRACOTTA, 0, 64, 0}, {MAT_FLOORTILES, 0, 64, 0}, {MAT_ROOF, 0, 64, 0},
    {MAT_ROOF, 1, 64, 0},        {MAT_TATAMI, 0, 128, 0},     {MAT_SHOJI, 0, 64, 0},      {MAT_METAL, 1, 64, 0},
    {MAT_PLASTER, 1, 64, 0},     {MAT_ASHLAR, 1, 64, 0},      {MAT_BRICK, 0, 64, 0},      {MAT_RUBBLE, 0, 64, 0},
    {MAT_GRAVEL, 0, 64, 0},      {MAT_EARTH, 0, 64, 0},       {MAT_SAND, 0, 64, 0},       {MAT_GRASS, 0, 128, 0},
    {MAT_GRASS, 1, 64, 0},       {MAT_COFFERS, 0, 64, 0},     {MAT_CEILPLASTER, 0, 64, 0}, {MAT_PLANKS, 0, 64, 0},
    {MAT_BOARDS, 1, 64, 0},      {MAT_POST, 0, 64, 0},        {MAT_FLOORGRATE, 0, 64, 0}, {MAT_TATAMI, 1, 128, 0},
    {MAT_PLASTER, 0, 64, 0},     {MAT_COBBLES, 0, 64, 1},     {MAT_FLAGSTONES, 0, 128, 1}, {MAT_METAL, 0, 64, 1},
    {MAT_ASHLAR, 0, 64, 1},      {MAT_BRICK, 1, 64, 1},
};

// ---- Crosshair --------------------------------------------------------------------------------

// 7 x 7: a small cross with a dark outline. The game puts its top-left corner at the view's middle.
Canvas crosshair()
{
    Canvas cv(7, 7, 255);
    const uint8_t lit = col(RAMP_GREEN, 0.85f), dark = col(RAMP_GREY, 0.0f);
    for (int i = 0; i < 7; i++) {
        cv.set(i, 2, dark), cv.set(i, 4, dark), cv.set(2, i, dark), cv.set(4, i, dark);
    }
    cv.set(0, 3, dark), cv.set(6, 3, dark), cv.set(3, 0, dark), cv.set(3, 6, dark);
    for (int i = 1; i < 6; i++) cv.set(i, 3, lit), cv.set(3, i, lit);
    for (int x = 0; x < 7; x++)
        for (int y = 0; y < 7; y++)
            if ((x == 2 || x == 4) && (y == 2 || y == 4)) cv.set(x, y, 255);
    return cv;
}

// ---- Compass ----------------------------------------------------------------------------------

constexpr int COMPASS_PIECE_W = 4, COMPASS_H = 9;

// 6 x 7 capitals, rows from the top.
const char *const CompassLetters[4][7] = {
    {"#....#", "##...#", "#.#..#", "#..#.#", "#...##", "#....#", "#....#"}, // N
    {"######", "#.....", "#.....", "#####.", "#.....", "#.....", "######"}, // E
    {".####.", "#....#", "#.....", ".####.", ".....#", "#....#", ".####."}, // S
    {"#....#", "#....#", "#....#", "#.##.#", "#.##.#", "##..##", "#....#"}, // W
};

// A pair of pieces, 8 pixels wide: mark 0..3 a letter N, E, S, W; 4 the long tick half-way between letters;
// 5 the short tick between those.
Canvas compasspair(int mark)
{
    Canvas cv(2 * COMPASS_PIECE_W, COMPASS_H, col(RAMP_SLATE, 0.1f));
    for (int x = 0; x < cv.w; x++) cv.set(x, COMPASS_H - 1, col(RAMP_SLATE, 0.45f)); // the ruler's base line
    if (mark < 4) {
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 6; c++)
                if (CompassLetters[mark][r][c] == '#') cv.set(1 + c, r, col(RAMP_GOLD, mark == 0 ? 1.0f : 0.8f));
    } else {
        const int top = mark == 4 ? 3 : 6;
        for (int y = top; y < COMPASS_H; y++) cv.set(3, y, col(RAMP_GREY, 0.9f)), cv.set(4, y, col(RAMP_GREY, 0.75f));
    }
    return cv;
}

Canvas half(const Canvas &pair, int which)
{
    Canvas cv(COMPASS_PIECE_W, pair.h, 0);
    for (int x = 0; x < COMPASS_PIECE_W; x++)
        for (int y = 0; y < pair.h; y++) cv.set(x, y, pair.get(which * COMPASS_PIECE_W + x, y));
    return cv;
}

// ---- Frag bar ---------------------------------------------------------------------------------

constexpr int FRAG_ROW_H = 12, FRAG_CELL_Y = 2, FRAG_CELL_H = 8;
constexpr int FRAG_NAME_W = 60, FRAG_NUMBER_W = 14;

// A cell: a dark well under a one-pixel rim lit from the top left.
Canvas cell(int w, int h, int ramp)
{
    Canvas cv(w, h, col(ramp, 0.1f));
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            if (x == 0 || y == 0) cv.set(x, y, col(ramp, 0.05f));
            else if (x == w - 1 || y == h - 1) cv.set(x, y, col(ramp, 0.45f));
        }
    return cv;
}

// One row of the frag bar, 320 wide: a lacquered band with four players' slots of 78 units; rows overlap by
// their two rim lines.
Canvas fragrow()
{
    Canvas cv(320, FRAG_ROW_H, 0);
    for (int x = 0; x < 320; x++)
        for (int y = 0; y < FRAG_ROW_H; y++) {
            float l = 0.3f + 0.04f * hashunit(x / 3, y, 2920);
            if (y == 0) l = 0.6f;
            if (y == FRAG_ROW_H - 1) l = 0.08f;
            cv.set(x, y, col(RAMP_RED, l));
        }
    for (int slot = 0; slot < 4; slot++) {
        const int x0 = 5 + 78 * slot;
        for (int x = x0; x < x0 + 78 - 2 && x < 320; x++) {
            cv.set(x, FRAG_CELL_Y - 1, col(RAMP_RED, 0.12f));
            cv.set(x, FRAG_CELL_Y + FRAG_CELL_H, col(RAMP_RED, 0.5f));
        }
    }
    return cv;
}

}  // namespace

void addhud(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int i = 0; i < 38; i++) {
        const BorderMaterial &b = BorderMaterials[i];
        MaterialParams p;
        p.variant = b.variant;
        p.w = p.h = b.size;
        p.seed = b.seed;
        tiles.emplace_back(BORDER_TILES[i], material(b.m, p).tile());
    }

    tiles.emplace_back(2326, crosshair().tile());

    // The pairs: 2380/2381 short tick, 2382/2383 N, 2384/2385 S, 2386/2387 E, 2388/2389 W, 2390/2391 long tick.
    const int pairmark[6] = {5, 0, 2, 1, 3, 4};
    for (int k = 0; k < 6; k++) {
        const Canvas pair = compasspair(pairmark[k]);
        tiles.emplace_back(2380 + 2 * k, half(pair, 0).tile());
        tiles.emplace_back(2381 + 2 * k, half(pair, 1).tile());
    }

    tiles.emplace_back(2920, fragrow().tile());
    tiles.emplace_back(2375, cell(FRAG_NAME_W, FRAG_CELL_H, RAMP_SLATE).tile());
    tiles.emplace_back(2376, cell(FRAG_NUMBER_W, FRAG_CELL_H, RAMP_SLATE).tile());
}

}  // namespace fixtures
