// Breakables of the sample data set: the pictures of the break tables and "breakables.map".
#include "breakables.h"

#include "artcore.h"
#include "figures.h"
#include "painter.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace fixtures {

namespace {

// The pictures of the break tables: (wall row, picture, break picture, shrapnel type), as the game lists them.
struct Row {
    // A nonzero wall marks a row of the wall table, zero one of the sprite table, and breaknum is
    // -1 where there is no break picture. One pic may stand in several rows: 253 appears for walls
    // with types 1 and 16 and again for sprites.
    int wall, pic, breaknum, type;
};
// clang-format off
const Row Rows[] = {
    {1, 1, 3593, 8}, {1, 1, 4976, 8}, {1, 60, -1, 8}, {1, 82, -1, 8}, {1, 253, 255, 1}, {1, 253, 255, 16},
    {1, 254, 255, 1}, {1, 282, -1, 1}, {1, 283, 4974, 8}, {1, 283, 4974, 16}, {1, 297, 4980, 8},
    {1, 299, 4975, 16}, {1, 318, 599, 1}, {1, 486, -1, 8}, {1, 487, 3676, 8}, {1, 628, 3585, 8},
    {1, 630, 3586, 8}, {1, 633, 608, 1}, {1, 634, 608, 1}, {1, 637, 3587, 8}, {1, 640, 3588, 8},
    {1, 641, 3588, 8}, {1, 665, 3588, 8}, {1, 742, 3589, 15}, {1, 743, 3590, 15}, {1, 750, 608, 1},
    {1, 2667, 608, 1}, {1, 2676, 3591, 1}, {1, 2677, 3592, 1}, {1, 2687, 2727, 1}, {1, 2688, 2728, 1},
    {1, 2732, 3594, 1}, {1, 2769, 3681, 1}, {1, 2777, 3683, 8}, {1, 2778, 2757, 1}, {1, 2801, 3591, 1},
    {1, 2804, 3595, 1}, {1, 2807, 3596, 1}, {1, 2810, 4989, 8}, {1, 3336, 4940, 15}, {1, 3337, 4941, 15},
    {1, 3350, 4942, 1}, {1, 3351, 4943, 8}, {1, 3352, 4944, 8}, {1, 3353, 4945, 8}, {1, 3385, 4981, 16},
    {1, 3389, 4982, 16}, {1, 3393, 4984, 16}, {1, 3397, 4983, 16}, {1, 3401, 4985, 16}, {1, 3405, 4986, 16},
    {1, 3409, 4988, 16}, {1, 3413, 4987, 16}, {1, 4885, 4888, 8}, {1, 4887, 4889, 15}, {1, 4890, 4910, 8},
    {1, 4891, 4911, 8}, {1, 4892, 4912, 8}, {1, 4893, 4913, 8}, {1, 4894, 4914, 8}, {1, 4895, 4915, 8},
    {1, 4896, 4898, 8}, {1, 4897, 4899, 8}, {1, 4902, 4903, 8}, {1, 4917, 4918, 8}, {1, 4970, 4973, 8},
    {1, 5078, 5079, 16}, {1, 5080, 5092, 18}, {1, 5083, 5093, 18}, {1, 5086, 5094, 18}, {1, 5089, 5095, 18},
    {0, 253, 255, 1}, {0, 254, 255, 1}, {0, 282, -1, 1}, {0, 2676, 3591, 1}, {0, 2687, 2727, 1},
    {0, 2688, 2728, 1}, {0, 2769, 3681, 1}, {0, 2778, 2757, 1}, {0, 593, 608, 1}, {0, 475, -1, 1},
    {0, 507, -1, 1}, {0, 508, -1, 1}, {0, 509, -1, 1}, {0, 510, -1, 1}, {0, 618, -1, 1}, {0, 2719, -1, 1},
    {0, 4768, -1, 1}, {0, 4792, -1, 1}, {0, 4816, -1, 1}, {0, 4840, -1, 1}, {0, 4886, -1, 1}, {0, 678, -1, 1},
    {0, 679, -1, 1}, {0, 683, -1, 1}, {0, 684, -1, 1}, {0, 685, -1, 1}, {0, 744, -1, 1}, {0, 671, -1, 1},
    {0, 2700, -1, 4}, {0, 2701, -1, 4}, {0, 2702, -1, 4}, {0, 2703, -1, 4}, {0, 2704, -1, 4}, {0, 2705, -1, 4},
    {0, 3357, -1, 4}, {0, 3449, -1, 4}, {0, 5017, -1, 4}, {0, 5018, -1, 4}, {0, 5019, -1, 4}, {0, 686, -1, 4},
    {0, 270, -1, 4}, {0, 271, -1, 4}, {0, 274, -1, 4}, {0, 408, -1, 4}, {0, 409, -1, 4}, {0, 2563, -1, 4},
    {0, 2564, -1, 4}, {0, 385, -1, 5}, {0, 423, -1, 5}, {0, 424, -1, 5}, {0, 425, -1, 5}, {0, 673, -1, 5},
    {0, 2725, -1, 5}, {0, 2726, -1, 5}, {0, 505, -1, 5}, {0, 613, -1, 7}, {0, 647, -1, 7}, {0, 648, -1, 7},
    {0, 658, -1, 7}, {0, 712, -1, 7}, {0, 713, -1, 7}, {0, 283, -1, 8}, {0, 297, -1, 8}, {0, 299, -1, 8},
    {0, 2777, 3683, 8}, {0, 60, -1, 8}, {0, 82, -1, 8}, {0, 363, -1, 8}, {0, 407, -1, 8}, {0, 422, -1, 8},
    {0, 460, -1, 8}, {0, 461, -1, 8}, {0, 462, -1, 8}, {0, 492, -1, 8}, {0, 493, -1, 8}, {0, 500, -1, 8},
    {0, 501, -1, 8}, {0, 511, -1, 8}, {0, 586, -1, 8}, {0, 590, -1, 8}, {0, 591, -1, 8}, {0, 604, -1, 8},
    {0, 614, -1, 8}, {0, 615, -1, 8}, {0, 646, -1, 8}, {0, 649, -1, 8}, {0, 656, -1, 8}, {0, 657, -1, 8},
    {0, 663, -1, 8}, {0, 664, -1, 8}, {0, 691, -1, 8}, {0, 2218, -1, 8}, {0, 3354, -1, 8}, {0, 3551, -1, 8},
    {0, 3552, -1, 8}, {0, 3553, -1, 8}, {0, 3554, -1, 8}, {0, 3555, -1, 8}, {0, 3556, -1, 8}, {0, 3557, -1, 8},
    {0, 4994, -1, 8}, {0, 4995, -1, 8}, {0, 5060, -1, 8}, {0, 5061, -1, 8}, {0, 366, -1, 8}, {0, 504, -1, 8},
    {0, 659, -1, 8}, {0, 646, 708, 8}, {0, 689, -1, 8}, {0, 708, -1, 8}, {0, 2219, -1, 8}, {0, 3448, 3451, 8},
    {0, 428, -1, 8}, {0, 380, -1, 8}, {0, 396, -1, 8}, {0, 397, -1, 8}, {0, 398, -1, 8}, {0, 399, -1, 8},
    {0, 537, -1, 8}, {0, 670, -1, 8}, {0, 415, -1, 8}, {0, 512, -1, 8}, {0, 377, -1, 9}, {0, 442, -1, 9},
    {0, 458, -1, 9}, {0, 459, -1, 9}, {0, 463, -1, 9}, {0, 467, -1, 9}, {0, 695, -1, 9}, {0, 696, -1, 9},
    {0, 697, -1, 9}, {0, 698, -1, 9}, {0, 2641, -1, 9}, {0, 2642, -1, 9}, {0, 714, -1, 9}, {0, 2640, -1, 9},
    {0, 365, -1, 9}, {0, 374, -1, 9}, {0, 375, -1, 9}, {0, 687, -1, 9}, {0, 688, -1, 9}, {0, 699, -1, 9},
    {0, 702, -1, 9}, {0, 703, -1, 9}, {0, 704, -1, 9}, {0, 430, -1, 9}, {0, 431, -1, 9}, {0, 432, -1, 9},
    {0, 433, -1, 9}, {0, 434, -1, 9}, {0, 435, -1, 9}, {0, 436, -1, 9}, {0, 437, -1, 9}, {0, 443, -1, 9},
    {0, 666, -1, 10}, {0, 706, -1, 10}, {0, 707, -1, 10}, {0, 710, -1, 10}, {0, 711, -1, 10}, {0, 725, -1, 10},
    {0, 368, -1, 11}, {0, 386, -1, 11}, {0, 387, -1, 11}, {0, 391, -1, 11}, {0, 392, -1, 11}, {0, 395, -1, 11},
    {0, 438, -1, 11}, {0, 470, -1, 11}, {0, 674, -1, 11}, {0, 675, -1, 11}, {0, 676, -1, 11}, {0, 721, -1, 11},
    {0, 722, -1, 11}, {0, 723, -1, 11}, {0, 724, -1, 11}, {0, 900, -1, 11}, {0, 901, -1, 11}, {0, 902, -1, 11},
    {0, 915, -1, 11}, {0, 916, -1, 11}, {0, 917, -1, 11}, {0, 930, -1, 11}, {0, 931, -1, 11}, {0, 932, -1, 11},
    {0, 1670, -1, 11}, {0, 2720, -1, 11}, {0, 2721, -1, 11}, {0, 2722, -1, 11}, {0, 2723, -1, 11},
    {0, 2724, -1, 11}, {0, 3795, -1, 11}, {0, 4584, -1, 11}, {0, 5021, -1, 11}, {0, 5041, -1, 11},
    {0, 5073, -1, 11}, {0, 5104, -1, 11}, {0, 388, -1, 11}, {0, 394, -1, 11}, {0, 811, -1, 11}, {0, 1133, -1, 11},
    {0, 1134, -1, 11}, {0, 1160, -1, 11}, {0, 1440, -1, 11}, {0, 1512, -1, 11}, {0, 1643, -1, 11},
    {0, 1680, -1, 11}, {0, 4218, -1, 11}, {0, 4226, -1, 11}, {0, 4236, -1, 11}, {0, 4312, -1, 11},
    {0, 4421, -1, 11}, {0, 5042, 5077, 11}, {0, 5205, -1, 11}, {0, 272, -1, 12}, {0, 367, -1, 12},
    {0, 379, -1, 12}, {0, 441, -1, 12}, {0, 453, -1, 12}, {0, 468, -1, 12}, {0, 482, -1, 12}, {0, 491, -1, 12},
    {0, 520, -1, 12}, {0, 2699, -1, 12}, {0, 2750, -1, 12}, {0, 3558, -1, 12}, {0, 483, -1, 12},
    {0, 2709, -1, 12}, {0, 3356, 3358, 12}, {0, 3358, -1, 12}, {0, 3577, -1, 12}, {0, 3578, -1, 12},
    {0, 3579, -1, 12}, {0, 3580, -1, 12}, {0, 5062, -1, 12}, {0, 5077, -1, 12}, {0, 516, -1, 12},
    {0, 517, -1, 12}, {0, 518, -1, 12}, {0, 3568, -1, 12}, {0, 3570, -1, 12}, {0, 3581, -1, 12},
    {0, 3582, -1, 12}, {0, 369, -1, 12}, {0, 371, -1, 12}, {0, 372, -1, 12}, {0, 376, -1, 12}, {0, 393, -1, 12},
    {0, 401, -1, 12}, {0, 402, -1, 12}, {0, 690, -1, 12}, {0, 692, -1, 12}, {0, 3571, -1, 12}, {0, 3572, -1, 12},
    {0, 3573, -1, 12}, {0, 3574, -1, 12}, {0, 3575, -1, 12}, {0, 3576, -1, 12}, {0, 5010, -1, 12},
    {0, 521, -1, 12}, {0, 541, -1, 12}, {0, 519, -1, 12}, {0, 138, -1, 13}, {0, 400, -1, 13}, {0, 481, -1, 13},
    {0, 498, -1, 13}, {0, 730, -1, 13}, {0, 2680, -1, 13}, {0, 2681, -1, 13}, {0, 2682, -1, 13},
    {0, 2683, -1, 13}, {0, 2684, -1, 13}, {0, 2685, -1, 13}, {0, 506, -1, 13}, {0, 3497, -1, 13},
    {0, 418, -1, 13}, {0, 766, -1, 15}, {0, 767, -1, 15}, {0, 693, -1, 17}, {0, 4947, -1, 19},
    {0, 5063, 4947, 19},
};
// clang-format on

constexpr int BROKEN_WALL = 594;

// Numbers whose pictures other content owns: the player's body, enemies, items, coins, effects and switches.
bool reserved(int n)
{
    // Both ends of a range belong to it. A number in here gets no picture from this code even if
    // the break tables name it: 4768 has a row, but the range from 4768 to 4862 covers it. When
    // other content takes over a number from the tables, add it here, or breaktile will go on
    // claiming it.
    static const int ranges[][2] = {
        {447, 481},   {551, 589},   {800, 854},   {900, 944},   {1024, 1200}, {1300, 1372}, {1400, 1440},
        {1469, 1514}, {1550, 1565}, {1580, 1645}, {1670, 1715}, {1748, 1753}, {1765, 1895}, {2197, 2234},
        {2440, 2467}, {2520, 2546}, {3760, 3795}, {4096, 4239}, {4260, 4312}, {4320, 4423}, {4550, 4605},
        {4768, 4862}, {5023, 5035}, {5162, 5254}, {5410, 5524},
    };
    for (auto &r : ranges)
        if (n >= r[0] && n <= r[1]) return true;
    return false;
}

// A look picks the base colour in tint and the shape in wallpicture and spritepicture. A new one
// needs a case in spritepicture above all, which has no default and would return an empty picture.
enum Look { GLASS, WOOD, PAPER, GORE, FIRE, METAL, STONE, PLANT, COINS, MARBLES };

Look lookof(int type)
{
    // Types without a case, such as 8 and 16, come out as METAL, so a new type looks like metal
    // until it gets a case here.
    switch (type) {
    case 1: return GLASS;
    case 2: case 12: case 17: return WOOD;
    case 4: case 19: return PAPER;
    case 5: case 11: return GORE;
    case 6: case 7: return FIRE;
    case 9: case 13: return STONE;
    case 10: return PLANT;
    case 15: return COINS;
    case 18: return MARBLES;
    default: return METAL;
    }
}

struct Plan {
    bool wall = false, broken = false;
    Look look = METAL;
};

// Turns the rows into one plan for each number. The first mention wins, so the order of the rows
// matters: 646 names 708 as its break picture ahead of 708's own row, so 708 is planned as broken
// and its own row changes nothing. In the same way 283 becomes a wall, since its wall rows come
// before its sprite row.
const std::map<int, Plan> &plans()
{
    // Built on the first call and kept, so the returned reference stays valid. The map is sorted,
    // which makes addbreakpictures add its tiles in rising order.
    static const std::map<int, Plan> m = [] {
        std::map<int, Plan> p;
        for (const Row &r : Rows) {
            const Look look = lookof(r.type);
            if (!p.count(r.pic)) p[r.pic] = Plan{r.wall != 0, false, look};
            // A break picture takes its wall flag and look from the row that names it first: 3588
            // serves 640, 641 and 665 and is planned once, from 640. The test for -1 keeps rows
            // without a break picture from planning a tile of that number.
            if (r.breaknum >= 0 && !p.count(r.breaknum)) p[r.breaknum] = Plan{r.wall != 0, true, look};
        }
        // 594 has no row in the table, so it is added by hand. Its stone look does not show,
        // because wallpicture paints this number with fixed colours and returns early.
        p[BROKEN_WALL] = Plan{true, true, STONE};
        return p;
    }();
    return m;
}

constexpr float PI = 3.14159265f;

Rgb tint(Look look, int n)
{
    // The factor comes from the number, so pictures of one look can differ in shade. A hash of 0.5
    // gives 0.85 + 0.15 = 1 and leaves the base colour as it is.
    const float v = 0.85f + 0.3f * hashunit(n, 3, 17);
    switch (look) {
    case GLASS: return rgb8(150, 210, 220) * v;
    case WOOD: return rgb8(160, 110, 60) * v;
    case PAPER: return rgb8(235, 220, 180) * v;
    case GORE: return rgb8(150, 40, 35) * v;
    case FIRE: return rgb8(200, 50, 40) * v;
    case STONE: return rgb8(150, 150, 140) * v;
    case PLANT: return rgb8(80, 140, 60) * v;
    case COINS: return rgb8(230, 190, 70) * v;
    case MARBLES: return rgb8(120, 150, 230) * v;
    default: return rgb8(130, 140, 150) * v;
    }
}

// Cracks from a point, and holes where the pieces fell out.
void crack(Pic &p, float cx, float cy, int n, Rgb ink, float len)
{
    // Seven steps of 51 degrees make 357, nearly a full circle, and the hash shifts each start so
    // that the star is uneven.
    for (int i = 0; i < 7; i++) {
        float a = (i * 51.0f + 30.0f * hashunit(n, i, 5)) * PI / 180.0f, x = cx, y = cy;
        for (int s = 0; s < 4; s++) {
            const float nx = x + std::cos(a) * len / 4, ny = y + std::sin(a) * len / 4;
            capsule(p, x, y, nx, ny, 0.6f, ink);
            x = nx, y = ny;
            // Each piece gets its own bend because s is part of the hash. A hash of 1 turns the
            // crack by 0.5 * 0.8 = 0.4 radians, one of 0.5 leaves it straight.
            a += (hashunit(n + s, i, 9) - 0.5f) * 0.8f;
        }
    }
}

// A 64 x 64 wall: a framed pane of glass, a riveted plate, a slotted coin box or a case of marbles; broken, it is
// cracked with holes (glass) or dented and torn.
Canvas wallpicture(int n, const Plan &pl)
{
    Pic p(64, 64);
    const Rgb c = tint(pl.look, n), frame = rgb8(70, 55, 40), dark = rgb8(25, 25, 30);
    if (n == BROKEN_WALL) {
        p.box(0, 0, 64, 64, rgb8(140, 120, 100));
        // The first function is above zero inside the hole and below zero outside. The sine and
        // cosine move the edge to between 18 and 26 units from (32, 34), which makes the hole
        // ragged instead of round.
        p.shape([](float x, float y) { return 22.0f + 4.0f * std::sin(x * 0.7f) * std::cos(y * 0.5f) - std::hypot(x - 32, y - 34); },
                [](float, float) { return rgb8(20, 18, 16); });
        for (int i = 0; i < 9; i++) p.disc(8 + 6.0f * i, 58 + 3 * hashunit(i, 1, 3), 3.0f, rgb8(120, 105, 90));
        return topal(p);
    }
    // The frame fills the whole tile and the panel is painted over it, which leaves a border 4
    // wide around glass and 2 wide around the other looks. The reverse order would hide the panel.
    p.box(0, 0, 64, 64, frame);
    if (pl.look == GLASS) {
        p.box(4, 4, 60, 60, c);
        capsule(p, 12, 48, 24, 14, 1.2f, c * 1.35f, 0.7f); // a glint
        if (pl.broken) crack(p, 30 + 8 * hashunit(n, 0, 1), 30, n, dark, 30);
        // The holes are written as palette index 255, the engine's transparent colour, so they
        // need the converted Canvas. That is why glass converts here and returns by itself, with
        // its cracks already drawn.
        Canvas cv = topal(p);
        // Holes through the broken pane.
        if (pl.broken)
            for (int x = 4; x < 60; x++)
                for (int y = 4; y < 60; y++)
                    if (std::hypot(x - 30.0f, y - 30.0f) < 7 + 3 * hashunit(x / 4, y / 4, n)) cv.set(x, y, 255);
        return cv;
    }
    p.box(2, 2, 62, 62, c);
    if (pl.look == COINS) {
        p.box(20, 26, 44, 32, dark);
        for (int i = 0; i < 4; i++) p.disc(14 + 12.0f * i, 46, 4, rgb8(250, 210, 80));
    } else if (pl.look == MARBLES) {
        // Four columns by three rows: i = 5 falls in column 1, row 1, at (24, 28). The number
        // passed to tint changes with i to vary the shade.
        for (int i = 0; i < 12; i++) p.disc(10 + 14.0f * (i % 4), 14 + 14.0f * (i / 4), 5, tint(MARBLES, n + i * 7) * 1.2f);
    } else {
        for (float x : {8.0f, 56.0f})
            for (float y : {8.0f, 56.0f}) p.disc(x, y, 2.5f, c * 1.4f);
        p.box(8, 30, 56, 34, c * 0.7f);
    }
    // The damage grows with the number, so staged pictures read in order.
    if (pl.broken) crack(p, 32, 32, n, dark, 18 + (n % 8) * 4);
    return topal(p);
}

// An object: a bottle or jar (glass), a crate (wood), a lantern (paper), a barrel (metal, fire), an urn (stone), a
// pot plant, a sack (gore), a chest (coins), a bowl (marbles); broken, its pieces lie in a heap.
Canvas spritepicture(int n, const Plan &pl)
{
    const Rgb c = tint(pl.look, n);
    if (pl.broken) {
        Pic p(32, 16);
        for (int i = 0; i < 8; i++) {
            // For hashes from 0 to 1 the centre lies at x 4 to 28 and y 8 to 14. A piece reaches 3
            // to each side, 4 up and 2 down, so the heap spans 1 to 31 by 4 to 16 and fits the
            // picture.
            const float x = 4 + 24 * hashunit(n, i, 2), y = 8 + 6 * hashunit(n, i, 4);
            poly(p, {{x - 3, y}, {x + 1, y - 4}, {x + 3, y + 2}}, c * (0.8f + 0.3f * hashunit(i, n, 6)));
        }
        return topal(p, true);
    }
    Pic p(32, 48);
    switch (pl.look) {
    case GLASS:
        p.box(12, 6, 20, 14, c * 0.8f);
        // The smaller of several distances is above zero just where all of them are, so min cuts
        // out an overlap: here a strip 18 wide around x = 16 and the rows 14 to 46. The urn and
        // the bowl are built the same way.
        p.shape([](float x, float y) { return std::min(9.0f - std::fabs(x - 16), std::min(y - 14, 46 - y)); },
                [=](float x, float) { return c * (0.8f + 0.02f * x); }, 0.8f);
        capsule(p, 11, 20, 11, 40, 1.0f, rgb8(240, 250, 250), 0.8f);
        break;
    case WOOD:
        p.box(2, 14, 30, 46, c);
        for (float y : {14.0f, 30.0f, 45.0f}) p.box(2, y, 30, y + 2, c * 0.6f);
        capsule(p, 3, 15, 29, 45, 1.0f, c * 0.6f);
        break;
    case PAPER:
        capsule(p, 16, 0, 16, 8, 0.8f, rgb8(40, 30, 20));
        // An ellipse that reaches 12 to each side of x = 16 and 12 / 0.75 = 16 up and down from y
        // = 26, so from 10 to 42.
        p.shape([](float x, float y) { return 12.0f - std::hypot((x - 16) * 1.0f, (y - 26) * 0.75f); },
                [=](float, float y) { return mix(rgb8(255, 240, 170), c, clamp01((y - 14) / 24)); });
        for (float y : {18.0f, 26.0f, 34.0f}) capsule(p, 5, y, 27, y, 0.5f, c * 0.6f, 0.8f);
        break;
    case GORE:
        p.shape([](float x, float y) { return 12.0f - std::hypot(x - 16, (y - 32) * 0.8f); }, [=](float, float) { return c; });
        capsule(p, 16, 4, 16, 18, 1.0f, rgb8(60, 40, 30));
        break;
    case FIRE:
    case METAL:
        p.box(4, 10, 28, 46, c);
        for (float y : {12.0f, 27.0f, 43.0f}) p.box(4, y, 28, y + 2, c * 0.55f);
        if (pl.look == FIRE) p.disc(16, 28, 5, rgb8(250, 220, 60)); // a warning mark
        break;
    case STONE:
        // The sine narrows the waist: half the width is 11 at y = 12 and 11 - 4 = 7 at y = 30,
        // then it grows again towards the foot.
        p.shape([](float x, float y) { return std::min(11.0f - std::fabs(x - 16) - 4 * std::sin((y - 12) / 36 * PI), std::min(y - 10, 46 - y)); },
                [=](float x, float) { return c * (0.75f + 0.015f * x); });
        break;
    case PLANT:
        p.box(10, 34, 22, 46, rgb8(150, 80, 50));
        // Drawn after the pot so that leaves can hang over its rim: a centre at y = 32 with radius
        // 6 reaches down to 38, past the rim at 34.
        for (int i = 0; i < 6; i++) p.disc(10 + 12 * hashunit(n, i, 1), 12 + 20 * hashunit(n, i, 2), 6, c);
        break;
    case COINS:
        p.box(2, 24, 30, 46, rgb8(120, 70, 30));
        p.box(2, 20, 30, 26, rgb8(90, 50, 20));
        p.box(13, 28, 19, 33, c);
        break;
    case MARBLES:
        p.shape([](float x, float y) { return std::min(14.0f - std::fabs(x - 16), std::min(y - 30, 46 - y)); },
                [](float, float) { return rgb8(110, 80, 60); });
        // The marbles reach down to y = 31, past the bowl's rim at 30, so they are drawn after the
        // bowl to stay whole.
        for (int i = 0; i < 5; i++) p.disc(7 + 4.5f * i, 28, 3, tint(MARBLES, n + i));
        break;
    }
    return topal(p, true);
}

} // namespace

// Answers from the tables alone and does not look at tiles that exist already. It has to apply the
// same reserved test as addbreakpictures, or the two would disagree about who owns a number.
bool breaktile(int n) { return !reserved(n) && plans().count(n); }

// Call this after the content whose pictures should win, because a number already present in tiles
// is skipped.
void addbreakpictures(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // Gathered once, before anything is added. The plans hold each number a single time, so the
    // tiles appended below cannot clash with each other.
    std::set<int> drawn;
    for (auto &t : tiles) drawn.insert(t.first);
    for (auto &[n, pl] : plans()) {
        if (reserved(n) || drawn.count(n)) continue;
        tiles.emplace_back(n, (pl.wall ? wallpicture(n, pl) : spritepicture(n, pl)).tile());
    }
}

namespace {

constexpr int16_t MARKER = 2307;
constexpr int16_t LIGHTING = 108, LIGHTING_DIFFUSE = 109, BREAKABLE = 132, QUAKE_SPOT = 133;
// Match numbers tie a trigger to its effects. Each link in this map has its own, since a shared
// number would join effects that have nothing to do with each other.
constexpr int16_t LAMP_MATCH = 30, LAMP_LIGHT = 31, STAGED_MATCH = 40, TRIP_LIGHT = 50, FLICKER_MATCH = 60,
                  FADE_MATCH = 70, QUAKE_MATCH = 80;

// Paints every wall of the sector, also those that open to other rooms. It overwrites what was
// there, so call it before a single wall gets its own picture, as breakablesmap does with 633,
// 4890 and 4911.
void paintroom(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
}

// The kind of effect goes into hitag and the match number into lotag; the settings of the effect
// are left to the caller. The callers here finish with the returned reference before they add
// another sprite, and new code should keep to that.
MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t lotag)
{
    MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
    // Bit 15 makes the engine leave the sprite undrawn. The value does not fit a positive int16_t,
    // hence the cast.
    sp.cstat = (int16_t)0x8000;
    return sp;
}

// A light is a marker whose settings sit in fields with other names: kind in clipdist, bright and
// dark in xvel and yvel, interval in ang, step in the high byte of zvel. In the calls below kind 0
// is steady, 1 flickers and 2 fades.
MapSprite &light(MapBuilder &b, int s, int16_t kind, int16_t match, int16_t bright, int16_t dark, int16_t interval,
                 int16_t step, int16_t extra)
{
    MapSprite &sp = marker(b, s, 0, 0, LIGHTING, match);
    // In the middle of its room.
    const MapSector &sec = b.sector(s);
    // The mean of the points where the walls start. The lamp room's four corners give x = 8192 / 4
    // = 2048 and y = 32768 / 4 = 8192. Extra points along one side would pull the mean that way,
    // and a sector without walls would divide by zero.
    int64_t x = 0, y = 0;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) x += b.wall(w).x, y += b.wall(w).y;
    sp.x = (int32_t)(x / sec.wallnum);
    sp.y = (int32_t)(y / sec.wallnum);
    sp.clipdist = (uint8_t)kind;
    sp.xvel = bright;
    sp.yvel = dark;
    sp.ang = interval;
    sp.zvel = (int16_t)(step << 8);
    sp.extra = extra;
    return sp;
}

} // namespace

// The order matters: sectors and their paint first, then joinportals, then whatever needs a
// neighbour or overrides a picture. Walls are looked up by their coordinates, so a corner moved in
// a sector has to be moved in the findwall calls too.
MapBuilder breakablesmap()
{
    MapBuilder b;
    // The hall, its edges split where the rooms around it meet it.
    const int hall = b.addsector({{0, 0}, {4096, 0}, {8192, 0}, {8192, 2048}, {8192, 4096}, {8192, 6144}, {4096, 6144},
                                  {0, 6144}, {0, 3072}},
                                 0, -16384);
    paintroom(b, hall, TILE_PLASTER_TIMBER, TILE_PLANKS, TILE_COFFERS);
    // The yard beyond the windows.
    const int yard = b.addsector({{8192, 0}, {12288, 0}, {12288, 6144}, {8192, 6144}, {8192, 4096}, {8192, 2048}}, 0,
                                 -24576);
    // The yard lists the hall's points (8192, 2048) and (8192, 4096) in the opposite direction, so
    // each of the three window edges has an exact partner on the other side.
    paintroom(b, yard, TILE_GARDENWALL, TILE_GRASS, TILE_CEILPLASTER);
    // North: the fading light's room and its two diffuse neighbours.
    const int fade = b.addrect(0, -4096, 4096, 0, 0, -16384);
    const int near1 = b.addrect(4096, -4096, 8192, 0, 0, -16384);
    const int near2 = b.addrect(8192, -4096, 12288, 0, 0, -16384);
    for (int s : {fade, near1, near2}) paintroom(b, s, TILE_PLASTER, TILE_TATAMI, TILE_CEILPLASTER);
    // West: the flickering light's room.
    const int flicker = b.addrect(-4096, 0, 0, 3072, 0, -16384);
    paintroom(b, flicker, TILE_BOARDS_GREY, TILE_PLANKS_DARK, TILE_BOARDS);
    // South: the lamp room, and the trip corridor into the room whose light it switches.
    const int lamproom = b.addrect(0, 6144, 4096, 10240, 0, -16384);
    paintroom(b, lamproom, TILE_SHOJI, TILE_TATAMI_OLD, TILE_COFFERS);
    const int trip = b.addrect(4096, 6144, 8192, 8192, 0, -16384);
    paintroom(b, trip, TILE_ASHLAR, TILE_FLAGSTONES, TILE_ASHLAR);
    const int switched = b.addrect(4096, 8192, 8192, 12288, 0, -16384);
    paintroom(b, switched, TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER);
    // Has to follow the last sector and come before the windows, which read nextwall.
    b.joinportals();

    // Three windows between the hall and the yard: clear glass, a second kind of glass, and a pane that vanishes.
    const int16_t panes[3] = {253, 254, 282};
    for (int k = 0; k < 3; k++) {
        const int w = b.findwall(hall, 8192, 2048 * k);
        // Each side of an opening is a wall of its own, so the pane is set on both. With one side
        // alone it would be missing when seen from the other room.
        for (int side : {w, (int)b.wall(w).nextwall}) {
            b.wall(side).overpicnum = panes[k];
            // In the engine 0x10 draws overpicnum as a masked wall across the opening, 0x1 blocks
            // movement and 0x40 blocks shots.
            b.wall(side).cstat = 0x10 | 0x1 | 0x40;
        }
    }
    // A glass wall and a metal one in the yard, broken by the wall table.
    b.wall(b.findwall(yard, 12288, 0)).picnum = 633;
    b.wall(b.findwall(yard, 12288, 6144)).picnum = 4890;

    // Crates, barrels and bottles to shoot: wood, paper, metal in five pieces, a barrel that explodes and burns,
    // stone, a pot plant, glass that stays broken and a tough lamp.
    const int16_t things[] = {379, 2700, 366, 613, 498, 666, 253, 3356, 380, 3449};
    // The count has to match the array. The objects stand in two staggered rows; the last one, k =
    // 9, comes to (6784, 1792), still inside the hall.
    for (int k = 0; k < 10; k++) {
        MapSprite &sp = b.addsprite(hall, 1024 + 640 * k, 1024 + (k % 2) * 768, 0, things[k]);
        // 0x1 makes the sprite block movement and 0x100 lets shots hit it.
        sp.cstat = 0x101;
        sp.xrepeat = sp.yrepeat = 48;
    }

    // The hall's west wall south of the flicker room breaks in three stages from 4911 to 4913.
    const int staged = b.findwall(hall, 0, 6144);
    b.wall(staged).picnum = 4911;
    b.wall(staged).lotag = 307;
    b.wall(staged).hitag = STAGED_MATCH;
    MapSprite &stages = marker(b, hall, 512, 5632, BREAKABLE, STAGED_MATCH);
    // The last picture of the run. With the wall's own 4911 it gives the stages 4911, 4912 and
    // 4913, and their count, 3, goes into the high byte of zvel.
    stages.xvel = 4913;
    stages.zvel = (3 << 8) | 0;

    // The lamp: broken by its marker (vanish), it fires the lamp light's match and puts the light out.
    MapSprite &lamp = b.addsprite(lamproom, 2048, 8192, 0, 2700);
    lamp.cstat = 0x101;
    lamp.extra = 0x40;
    // Two links leave the lamp: lotag 30 is shared with the marker lampmark, and yvel 31 is the
    // match number of the room's light. They differ so that breaking and lighting stay separate.
    lamp.hitag = BREAKABLE;
    lamp.lotag = LAMP_MATCH;
    lamp.yvel = LAMP_LIGHT;
    MapSprite &lampmark = marker(b, lamproom, 1024, 9216, BREAKABLE, LAMP_MATCH);
    lampmark.xvel = 2701;
    lampmark.zvel = (1 << 8) | 1;
    light(b, lamproom, 0, LAMP_LIGHT, 6, 24, 0, 0, 0x40).pal = 0;

    // The trip corridor toggles the steady light of the room beyond it (off at the start).
    b.sector(trip).lotag = 210;
    // The same number is the lotag of the light placed in the switched room, not in the corridor.
    b.sector(trip).hitag = TRIP_LIGHT;
    light(b, switched, 0, TRIP_LIGHT, 8, 20, 0, 0, 0);

    // A flickering light, and a fading light whose neighbours follow it by rank.
    light(b, flicker, 1, FLICKER_MATCH, 8, 16, 9, 0, 0x40);
    light(b, fade, 2, FADE_MATCH, 12, 12, 12, 1, 0x40);
    for (int k = 0; k < 2; k++) {
        // Both neighbours carry the fading light's match number and stand in the middle of their
        // rooms, at (6144, -2048) and (10240, -2048). k is the rank, 0 for near1 and 1 for near2.
        MapSprite &d = marker(b, k ? near2 : near1, 6144 + 4096 * k, -2048, LIGHTING_DIFFUSE, FADE_MATCH);
        d.clipdist = (uint8_t)k;
        d.ang = 3;
    }

    // A quake spot rumbling for 2 seconds every 20, radius 20000.
    MapSprite &quake = marker(b, hall, 4096, 3072, QUAKE_SPOT, QUAKE_MATCH);
    quake.xvel = 2;
    quake.yvel = 2;
    quake.clipdist = 4;
    quake.ang = 2500;
    quake.zvel = 8 << 8;
    quake.owner = 0;

    // z grows downwards, so -(40 << 8) = -10240 lies above the floor at 0 and below the ceiling at
    // -16384. Angle 0 looks along +x, towards the windows.
    b.setstart(2048, 3072, -(40 << 8), 0, (int16_t)hall);
    return b;
}

} // namespace fixtures
