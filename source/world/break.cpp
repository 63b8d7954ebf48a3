// Breakable walls and sprites.
#include "break.h"

#include "build.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "decals.h"
#include "jweapon.h"
#include "light.h"
#include "quake.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "shrapnel.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <iterator>

// Turns walls and sprites that have a row in the break tables, or a marker sprite placed in the
// map, into their broken form. Set-up looks a picture up and tags the wall or sprite; a later hit
// enters through HitBreakWall or HitBreakSprite, which choose between the table path (the Auto
// methods) and the marker path (the User methods). The table path needs the sorted copies of the
// lists, made on first lookup, and hands the row to the debris spawner through GlobBreakInfo, set
// just for that call. Walls and sprites can set each other off through shared negative hitags. The
// level check rejects maps whose marker values would let the picture stepping run away.
BreakInfoRec *GlobBreakInfo;

// SetupWallForBreak writes this tag and AutoBreakWall takes it off again, so it also tells whether
// a wall is still waiting to be broken.
#define BREAK_WALL_LOTAG   307  // a wall the weapons report to HitBreakWall
#define BROKEN_WALL_PIC    594  // a broken wall whose row gives no picture
#define NEVER_BLOCKING_PIC 3683
// Used in two ways: as the picture of the map's markers, which hold the settings of the User
// methods, and as the picture of the short-lived sprite that AutoBreakWall spawns debris from.
#define MARKER_PIC         2307
#define MARKER_BREAKABLE   132
// Stored in x by WallBreakPosition when it finds no usable place. AutoBreakWall then skips the
// debris but still changes the wall.
#define NO_DEBRIS_X        2147483647

// ---------------------------------------------------------------------------------------------------------------
// The break tables, in the order they are listed; SortBreakInfo keeps a copy of each ordered by picture.

// clang-format off
static const BreakInfoRec WallBreakList[71] = {
    {1, 3593, 8, 0x0, 0}, {1, 4976, 8, 0x0, 0}, {60, -1, 8, 0x2, 0}, {82, -1, 8, 0x2, 0}, {253, 255, 1, 0x0, 0},
    {253, 255, 16, 0x0, 0}, {254, 255, 1, 0x0, 0}, {282, -1, 1, 0x0, 0}, {283, 4974, 8, 0x0, 0},
    {283, 4974, 16, 0x0, 0}, {297, 4980, 8, 0x0, 0}, {299, 4975, 16, 0x0, 0}, {318, 599, 1, 0x0, 0},
    {486, -1, 8, 0x0, 0}, {487, 3676, 8, 0x0, 0}, {628, 3585, 8, 0x0, 0}, {630, 3586, 8, 0x0, 0},
    {633, 608, 1, 0x0, 0}, {634, 608, 1, 0x0, 0}, {637, 3587, 8, 0x0, 0}, {640, 3588, 8, 0x0, 0},
    {641, 3588, 8, 0x0, 0}, {665, 3588, 8, 0x0, 0}, {742, 3589, 15, 0x0, 0}, {743, 3590, 15, 0x0, 0},
    {750, 608, 1, 0x0, 0}, {2667, 608, 1, 0x0, 0}, {2676, 3591, 1, 0x0, 0}, {2677, 3592, 1, 0x0, 0},
    {2687, 2727, 1, 0x0, 0}, {2688, 2728, 1, 0x0, 0}, {2732, 3594, 1, 0x0, 0}, {2769, 3681, 1, 0x0, 0},
    {2777, 3683, 8, 0x0, 0}, {2778, 2757, 1, 0x0, 0}, {2801, 3591, 1, 0x0, 0}, {2804, 3595, 1, 0x0, 0},
    {2807, 3596, 1, 0x0, 0}, {2810, 4989, 8, 0x0, 0}, {3336, 4940, 15, 0x0, 0}, {3337, 4941, 15, 0x0, 0},
    {3350, 4942, 1, 0x0, 0}, {3351, 4943, 8, 0x0, 0}, {3352, 4944, 8, 0x0, 0}, {3353, 4945, 8, 0x0, 0},
    {3385, 4981, 16, 0x0, 0}, {3389, 4982, 16, 0x0, 0}, {3393, 4984, 16, 0x0, 0}, {3397, 4983, 16, 0x0, 0},
    {3401, 4985, 16, 0x0, 0}, {3405, 4986, 16, 0x0, 0}, {3409, 4988, 16, 0x0, 0}, {3413, 4987, 16, 0x0, 0},
    {4885, 4888, 8, 0x0, 0}, {4887, 4889, 15, 0x0, 0}, {4890, 4910, 8, 0x0, 0}, {4891, 4911, 8, 0x0, 0},
    {4892, 4912, 8, 0x0, 0}, {4893, 4913, 8, 0x0, 0}, {4894, 4914, 8, 0x0, 0}, {4895, 4915, 8, 0x0, 0},
    {4896, 4898, 8, 0x0, 0}, {4897, 4899, 8, 0x0, 0}, {4902, 4903, 8, 0x0, 0}, {4917, 4918, 8, 0x0, 0},
    {4970, 4973, 8, 0x0, 0}, {5078, 5079, 16, 0x0, 0}, {5080, 5092, 18, 0x0, 0}, {5083, 5093, 18, 0x0, 0},
    {5086, 5094, 18, 0x0, 0}, {5089, 5095, 18, 0x0, 0},
};
// Columns are picture, broken picture (-1 for none), shrapnel, flags and amount. Flags read in
// this code: 0x2 remove the sprite, 0x4 set extra bit 0x4000 in place of 0x2000, 0x8 only if it
// blocks, 0x10 add flames, 0x20 stay breakable after a light hit. Order matters for pictures
// listed twice: 646 comes first with flags 0x2 and no broken picture, so its later row leading to
// 708 is not the one found. Moving a group can change which row wins.
static const BreakInfoRec SpriteBreakList[283] = {
    // shrapnel 1, flags 0x0, amount 0
    {253, 255, 1, 0x0, 0}, {254, 255, 1, 0x0, 0}, {282, -1, 1, 0x0, 0}, {2676, 3591, 1, 0x0, 0},
    {2687, 2727, 1, 0x0, 0}, {2688, 2728, 1, 0x0, 0}, {2769, 3681, 1, 0x0, 0}, {2778, 2757, 1, 0x0, 0},
    // shrapnel 1, flags 0x1, amount 0
    {593, 608, 1, 0x1, 0},
    // shrapnel 1, flags 0x2, amount 0
    {475, -1, 1, 0x2, 0}, {507, -1, 1, 0x2, 0}, {508, -1, 1, 0x2, 0}, {509, -1, 1, 0x2, 0}, {510, -1, 1, 0x2, 0},
    {618, -1, 1, 0x2, 0}, {2719, -1, 1, 0x2, 0}, {4768, -1, 1, 0x2, 0}, {4792, -1, 1, 0x2, 0},
    {4816, -1, 1, 0x2, 0}, {4840, -1, 1, 0x2, 0}, {4886, -1, 1, 0x2, 0},
    // shrapnel 1, flags 0x2, amount 5
    {678, -1, 1, 0x2, 5}, {679, -1, 1, 0x2, 5}, {683, -1, 1, 0x2, 5}, {684, -1, 1, 0x2, 5}, {685, -1, 1, 0x2, 5},
    {744, -1, 1, 0x2, 5},
    // shrapnel 1, flags 0x12, amount 0
    {671, -1, 1, 0x12, 0},
    // shrapnel 4, flags 0x2, amount 0
    {2700, -1, 4, 0x2, 0}, {2701, -1, 4, 0x2, 0}, {2702, -1, 4, 0x2, 0}, {2703, -1, 4, 0x2, 0},
    {2704, -1, 4, 0x2, 0}, {2705, -1, 4, 0x2, 0}, {3357, -1, 4, 0x2, 0}, {3449, -1, 4, 0x2, 0},
    {5017, -1, 4, 0x2, 0}, {5018, -1, 4, 0x2, 0}, {5019, -1, 4, 0x2, 0},
    // shrapnel 4, flags 0x2, amount 5
    {686, -1, 4, 0x2, 5},
    // shrapnel 4, flags 0x4, amount 0
    {270, -1, 4, 0x4, 0}, {271, -1, 4, 0x4, 0}, {274, -1, 4, 0x4, 0}, {408, -1, 4, 0x4, 0}, {409, -1, 4, 0x4, 0},
    {2563, -1, 4, 0x4, 0}, {2564, -1, 4, 0x4, 0},
    // shrapnel 5, flags 0x2, amount 0
    {385, -1, 5, 0x2, 0}, {423, -1, 5, 0x2, 0}, {424, -1, 5, 0x2, 0}, {425, -1, 5, 0x2, 0}, {673, -1, 5, 0x2, 0},
    {2725, -1, 5, 0x2, 0}, {2726, -1, 5, 0x2, 0},
    // shrapnel 5, flags 0x2, amount 5
    {505, -1, 5, 0x2, 5},
    // shrapnel 7, flags 0x2, amount 0
    {613, -1, 7, 0x2, 0}, {647, -1, 7, 0x2, 0}, {648, -1, 7, 0x2, 0}, {658, -1, 7, 0x2, 0}, {712, -1, 7, 0x2, 0},
    {713, -1, 7, 0x2, 0},
    // shrapnel 8, flags 0x0, amount 0
    {283, -1, 8, 0x0, 0}, {297, -1, 8, 0x0, 0}, {299, -1, 8, 0x0, 0},
    // shrapnel 8, flags 0x1, amount 0
    {2777, 3683, 8, 0x1, 0},
    // shrapnel 8, flags 0x2, amount 0
    {60, -1, 8, 0x2, 0}, {82, -1, 8, 0x2, 0}, {363, -1, 8, 0x2, 0}, {407, -1, 8, 0x2, 0}, {422, -1, 8, 0x2, 0},
    {460, -1, 8, 0x2, 0}, {461, -1, 8, 0x2, 0}, {462, -1, 8, 0x2, 0}, {492, -1, 8, 0x2, 0}, {493, -1, 8, 0x2, 0},
    {500, -1, 8, 0x2, 0}, {501, -1, 8, 0x2, 0}, {511, -1, 8, 0x2, 0}, {586, -1, 8, 0x2, 0}, {590, -1, 8, 0x2, 0},
    {591, -1, 8, 0x2, 0}, {604, -1, 8, 0x2, 0}, {614, -1, 8, 0x2, 0}, {615, -1, 8, 0x2, 0}, {646, -1, 8, 0x2, 0},
    {649, -1, 8, 0x2, 0}, {656, -1, 8, 0x2, 0}, {656, -1, 8, 0x2, 0}, {657, -1, 8, 0x2, 0}, {663, -1, 8, 0x2, 0},
    {664, -1, 8, 0x2, 0}, {691, -1, 8, 0x2, 0}, {2218, -1, 8, 0x2, 0}, {3354, -1, 8, 0x2, 0},
    {3551, -1, 8, 0x2, 0}, {3552, -1, 8, 0x2, 0}, {3553, -1, 8, 0x2, 0}, {3554, -1, 8, 0x2, 0},
    {3555, -1, 8, 0x2, 0}, {3556, -1, 8, 0x2, 0}, {3557, -1, 8, 0x2, 0}, {4994, -1, 8, 0x2, 0},
    {4995, -1, 8, 0x2, 0}, {5060, -1, 8, 0x2, 0}, {5061, -1, 8, 0x2, 0},
    // shrapnel 8, flags 0x2, amount 5
    {366, -1, 8, 0x2, 5}, {504, -1, 8, 0x2, 5}, {659, -1, 8, 0x2, 5}, {664, -1, 8, 0x2, 5},
    // shrapnel 8, flags 0x2, amount 10
    {663, -1, 8, 0x2, 10},
    // shrapnel 8, flags 0x3, amount 0
    {646, 708, 8, 0x3, 0}, {689, -1, 8, 0x3, 0}, {708, -1, 8, 0x3, 0}, {2219, -1, 8, 0x3, 0},
    {3448, 3451, 8, 0x3, 0},
    // shrapnel 8, flags 0x4, amount 0
    {428, -1, 8, 0x4, 0},
    // shrapnel 8, flags 0x12, amount 0
    {380, -1, 8, 0x12, 0}, {396, -1, 8, 0x12, 0}, {397, -1, 8, 0x12, 0}, {398, -1, 8, 0x12, 0},
    {399, -1, 8, 0x12, 0}, {537, -1, 8, 0x12, 0}, {670, -1, 8, 0x12, 0},
    // shrapnel 8, flags 0x12, amount 5
    {415, -1, 8, 0x12, 5}, {512, -1, 8, 0x12, 5},
    // shrapnel 9, flags 0x2, amount 0
    {377, -1, 9, 0x2, 0}, {442, -1, 9, 0x2, 0}, {458, -1, 9, 0x2, 0}, {459, -1, 9, 0x2, 0}, {463, -1, 9, 0x2, 0},
    {467, -1, 9, 0x2, 0}, {695, -1, 9, 0x2, 0}, {696, -1, 9, 0x2, 0}, {697, -1, 9, 0x2, 0}, {698, -1, 9, 0x2, 0},
    {2641, -1, 9, 0x2, 0}, {2642, -1, 9, 0x2, 0},
    // shrapnel 9, flags 0x2, amount 5
    {714, -1, 9, 0x2, 5}, {2640, -1, 9, 0x2, 5},
    // shrapnel 9, flags 0x3, amount 0
    {365, -1, 9, 0x3, 0}, {374, -1, 9, 0x3, 0}, {375, -1, 9, 0x3, 0}, {687, -1, 9, 0x3, 0}, {688, -1, 9, 0x3, 0},
    {699, -1, 9, 0x3, 0}, {702, -1, 9, 0x3, 0}, {703, -1, 9, 0x3, 0}, {704, -1, 9, 0x3, 0},
    // shrapnel 9, flags 0x12, amount 0
    {430, -1, 9, 0x12, 0}, {431, -1, 9, 0x12, 0}, {432, -1, 9, 0x12, 0}, {433, -1, 9, 0x12, 0},
    {434, -1, 9, 0x12, 0}, {435, -1, 9, 0x12, 0}, {436, -1, 9, 0x12, 0}, {437, -1, 9, 0x12, 0},
    {443, -1, 9, 0x12, 0},
    // shrapnel 10, flags 0x2, amount 0
    {666, -1, 10, 0x2, 0}, {706, -1, 10, 0x2, 0}, {707, -1, 10, 0x2, 0}, {710, -1, 10, 0x2, 0},
    {711, -1, 10, 0x2, 0}, {725, -1, 10, 0x2, 0},
    // shrapnel 11, flags 0x2, amount 0
    {368, -1, 11, 0x2, 0}, {386, -1, 11, 0x2, 0}, {387, -1, 11, 0x2, 0}, {391, -1, 11, 0x2, 0},
    {392, -1, 11, 0x2, 0}, {395, -1, 11, 0x2, 0}, {438, -1, 11, 0x2, 0}, {470, -1, 11, 0x2, 0},
    {674, -1, 11, 0x2, 0}, {675, -1, 11, 0x2, 0}, {676, -1, 11, 0x2, 0}, {721, -1, 11, 0x2, 0},
    {722, -1, 11, 0x2, 0}, {723, -1, 11, 0x2, 0}, {724, -1, 11, 0x2, 0}, {900, -1, 11, 0x2, 0},
    {901, -1, 11, 0x2, 0}, {902, -1, 11, 0x2, 0}, {915, -1, 11, 0x2, 0}, {916, -1, 11, 0x2, 0},
    {917, -1, 11, 0x2, 0}, {930, -1, 11, 0x2, 0}, {931, -1, 11, 0x2, 0}, {932, -1, 11, 0x2, 0},
    {1670, -1, 11, 0x2, 0}, {2720, -1, 11, 0x2, 0}, {2721, -1, 11, 0x2, 0}, {2722, -1, 11, 0x2, 0},
    {2723, -1, 11, 0x2, 0}, {2724, -1, 11, 0x2, 0}, {3795, -1, 11, 0x2, 0}, {4584, -1, 11, 0x2, 0},
    {5021, -1, 11, 0x2, 0}, {5041, -1, 11, 0x2, 0}, {5073, -1, 11, 0x2, 0}, {5104, -1, 11, 0x2, 0},
    // shrapnel 11, flags 0x3, amount 0
    {388, -1, 11, 0x3, 0}, {394, -1, 11, 0x3, 0}, {811, -1, 11, 0x3, 0}, {1133, -1, 11, 0x3, 0},
    {1134, -1, 11, 0x3, 0}, {1160, -1, 11, 0x3, 0}, {1440, -1, 11, 0x3, 0}, {1512, -1, 11, 0x3, 0},
    {1643, -1, 11, 0x3, 0}, {1680, -1, 11, 0x3, 0}, {4218, -1, 11, 0x3, 0}, {4226, -1, 11, 0x3, 0},
    {4236, -1, 11, 0x3, 0}, {4312, -1, 11, 0x3, 0}, {4421, -1, 11, 0x3, 0}, {5042, 5077, 11, 0x3, 0},
    {5205, -1, 11, 0x3, 0},
    // shrapnel 12, flags 0x0, amount 0
    {272, -1, 12, 0x0, 0},
    // shrapnel 12, flags 0x2, amount 0
    {367, -1, 12, 0x2, 0}, {379, -1, 12, 0x2, 0}, {441, -1, 12, 0x2, 0}, {453, -1, 12, 0x2, 0},
    {468, -1, 12, 0x2, 0}, {482, -1, 12, 0x2, 0}, {491, -1, 12, 0x2, 0}, {520, -1, 12, 0x2, 0},
    {2699, -1, 12, 0x2, 0}, {2750, -1, 12, 0x2, 0}, {3558, -1, 12, 0x2, 0},
    // shrapnel 12, flags 0x3, amount 0
    {483, -1, 12, 0x3, 0}, {2709, -1, 12, 0x3, 0}, {3356, 3358, 12, 0x3, 0}, {3358, -1, 12, 0x3, 0},
    {3577, -1, 12, 0x3, 0}, {3578, -1, 12, 0x3, 0}, {3579, -1, 12, 0x3, 0}, {3580, -1, 12, 0x3, 0},
    {5062, -1, 12, 0x3, 0}, {5077, -1, 12, 0x3, 0},
    // shrapnel 12, flags 0x4, amount 0
    {516, -1, 12, 0x4, 0}, {517, -1, 12, 0x4, 0}, {518, -1, 12, 0x4, 0}, {3568, -1, 12, 0x4, 0},
    // shrapnel 12, flags 0x5, amount 0
    {3570, -1, 12, 0x5, 0}, {3581, -1, 12, 0x5, 0}, {3582, -1, 12, 0x5, 0},
    // shrapnel 12, flags 0xc, amount 0
    {369, -1, 12, 0xc, 0}, {371, -1, 12, 0xc, 0}, {372, -1, 12, 0xc, 0}, {376, -1, 12, 0xc, 0},
    {393, -1, 12, 0xc, 0}, {401, -1, 12, 0xc, 0}, {402, -1, 12, 0xc, 0}, {690, -1, 12, 0xc, 0},
    {692, -1, 12, 0xc, 0},
    // shrapnel 12, flags 0xd, amount 0
    {3571, -1, 12, 0xd, 0}, {3572, -1, 12, 0xd, 0}, {3573, -1, 12, 0xd, 0}, {3574, -1, 12, 0xd, 0},
    {3575, -1, 12, 0xd, 0}, {3576, -1, 12, 0xd, 0}, {5010, -1, 12, 0xd, 0},
    // shrapnel 12, flags 0x12, amount 0
    {521, -1, 12, 0x12, 0}, {541, -1, 12, 0x12, 0},
    // shrapnel 12, flags 0x12, amount 5
    {519, -1, 12, 0x12, 5},
    // shrapnel 13, flags 0x2, amount 0
    {138, -1, 13, 0x2, 0}, {400, -1, 13, 0x2, 0}, {481, -1, 13, 0x2, 0}, {498, -1, 13, 0x2, 0},
    {730, -1, 13, 0x2, 0}, {2680, -1, 13, 0x2, 0}, {2681, -1, 13, 0x2, 0}, {2682, -1, 13, 0x2, 0},
    {2683, -1, 13, 0x2, 0}, {2684, -1, 13, 0x2, 0}, {2685, -1, 13, 0x2, 0},
    // shrapnel 13, flags 0x2, amount 5
    {506, -1, 13, 0x2, 5},
    // shrapnel 13, flags 0x3, amount 0
    {3497, -1, 13, 0x3, 0},
    // shrapnel 13, flags 0x12, amount 5
    {418, -1, 13, 0x12, 5},
    // shrapnel 15, flags 0x2, amount 0
    {766, -1, 15, 0x2, 0}, {767, -1, 15, 0x2, 0},
    // shrapnel 17, flags 0x3, amount 0
    {693, -1, 17, 0x3, 0},
    // shrapnel 19, flags 0x3, amount 0
    {4947, -1, 19, 0x3, 0},
    // shrapnel 19, flags 0x23, amount 0
    {5063, 4947, 19, 0x23, 0},
};
// clang-format on

static_assert(sizeof(WallBreakList) / sizeof(WallBreakList[0]) == 71, "wall break table");
static_assert(sizeof(SpriteBreakList) / sizeof(SpriteBreakList[0]) == 283, "sprite break table");

// Taken from the lists themselves, so the sorted copies below have the same number of rows as
// their sources.
#define NUM_WALL_BREAK   ((int)(sizeof(WallBreakList) / sizeof(WallBreakList[0])))
#define NUM_SPRITE_BREAK ((int)(sizeof(SpriteBreakList) / sizeof(SpriteBreakList[0])))

// Lookups hand out pointers into these copies, not into the constant lists above.
static BreakInfoRec WallBreakInfo[NUM_WALL_BREAK];
static BreakInfoRec SpriteBreakInfo[NUM_SPRITE_BREAK];
// Stays false until the first SortBreakInfo; until then the copies hold only zeroed rows and
// cannot be searched.
static bool BreakInfoSorted;

// Compares the picture alone, so two rows of one picture count as equal. The stable sort then
// keeps their listed order, and the search lands on the first of them.
static bool CompareBreakInfo(const BreakInfoRec &a, const BreakInfoRec &b) { return a.picnum < b.picnum; }

// A stable sort, so a picture with two rows finds the one listed first in every build.
void SortBreakInfo(void)
{
    // Starting from the constant lists makes a repeated call end in the same order, so row
    // pointers handed out earlier still point at the same rows.
    std::copy(WallBreakList, WallBreakList + NUM_WALL_BREAK, WallBreakInfo);
    std::copy(SpriteBreakList, SpriteBreakList + NUM_SPRITE_BREAK, SpriteBreakInfo);
    std::stable_sort(WallBreakInfo, WallBreakInfo + NUM_WALL_BREAK, CompareBreakInfo);
    std::stable_sort(SpriteBreakInfo, SpriteBreakInfo + NUM_SPRITE_BREAK, CompareBreakInfo);
    BreakInfoSorted = true;
}

// The first row of the picture (a lower bound).
static BreakInfoRec *FindBreakInfo(BreakInfoRec *table, int count, int16_t picnum)
{
    // Sorting on demand lets a lookup come before any explicit set-up call; a binary search needs
    // the order.
    if (!BreakInfoSorted) SortBreakInfo();
    BreakInfoRec key{picnum, 0, 0, 0, 0};
    BreakInfoRec *end = table + count;
    // Only the key's picture is compared. For wall picture 253, which has rows with shrapnel 1 and
    // 16, this stops at the one with shrapnel 1.
    BreakInfoRec *row = std::lower_bound(table, end, key, CompareBreakInfo);
    // The lower bound is merely the first row not below the picture, so it may belong to a higher
    // picture or be the end; both count as not found.
    return row != end && row->picnum == picnum ? row : nullptr;
}

// The row is shared and writable: a change made through the pointer affects later lookups of that
// picture too.
BreakInfoRec *FindWallBreakInfo(int16_t picnum) { return FindBreakInfo(WallBreakInfo, NUM_WALL_BREAK, picnum); }
BreakInfoRec *FindSpriteBreakInfo(int16_t picnum) { return FindBreakInfo(SpriteBreakInfo, NUM_SPRITE_BREAK, picnum); }

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

static bool WallValid(int32_t w) { return w >= 0 && w < numwalls; }
// In the Build engine a free sprite slot has statnum MAXSTATUS, so the range test must come first
// and the status test second.
static bool SpriteLive(int32_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
// A marker packs two settings into zvel. With zvel 0x0302 this gives 3, the stage setting, and
// LoByte gives 2, the way the thing finally breaks.
static uint8_t HiByte(int16_t v) { return (uint8_t)((uint16_t)v >> 8); }
static uint8_t LoByte(int16_t v) { return (uint8_t)((uint16_t)v & 0xFF); }

static void MarkPrecache(int16_t pic)
{
    // One bit per tile: picture 255 is bit 7 of byte 31. The range test also drops the -1 of rows
    // without a broken picture.
    if (pic >= 0 && pic < MAXTILES) gotpic[pic >> 3] |= (uint8_t)(1 << (pic & 7));
}

// The wall behind, or null.
static wallrec *WallBehind(int16_t w)
{
    // A wall with no neighbour has nextwall -1, which fails the range test and gives null.
    const int16_t nw = wall[w].nextwall;
    return WallValid(nw) ? &wall[nw] : nullptr;
}

// Debris from a row, the spawner reading the row through GlobBreakInfo.
static void SpawnBreakDebris(int16_t s, BreakInfoRec *row)
{
    // The row is visible only while SpawnShrap runs. It is set back to null and not to an earlier
    // value, so direct SpawnShrap calls, as in HitBreakSprite, run without a row.
    GlobBreakInfo = row;
    SpawnShrap(s, -1);
    GlobBreakInfo = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Level set-up

BreakInfoRec *SetupWallForBreak(int16_t wallnum)
{
    if (!WallValid(wallnum)) return nullptr;
    wallrec &wp = wall[wallnum];
    BreakInfoRec *row = FindWallBreakInfo(wp.picnum);
    if (row) {
        wp.extra |= 0x80;  // no decals on it
        wp.lotag = BREAK_WALL_LOTAG;
        // Marks the broken picture as used at set-up, before any hit needs it.
        MarkPrecache(row->breaknum);
    }
    // Bit 0x10 marks a masked wall, whose overpicnum is the picture hung in the opening. When both
    // pictures have rows the mask's row is returned, matching AutoBreakWall, which breaks the mask
    // first.
    if (wp.overpicnum > 0 && (wp.cstat & 0x10)) {
        if (BreakInfoRec *over = FindWallBreakInfo(wp.overpicnum)) {
            wp.extra |= 0x80;
            wp.lotag = BREAK_WALL_LOTAG;
            MarkPrecache(over->breaknum);
            row = over;
        }
    }
    return row;
}

// Returns 1 when the sprite was made breakable, 0 when it has no row or is exempt by lotag 257,
// and -1 when its row asks for a blocking sprite and this one does not block. The sprite is
// changed only in the first case.
int SetupSpriteForBreak(spriterec *sp)
{
    if (sp->lotag == 257) return 0;
    const BreakInfoRec *row = FindSpriteBreakInfo(sp->picnum);
    if (!row) return 0;
    if ((row->flags & 0x8) && !(sp->cstat & 0x1)) return -1;
    sp->extra |= (row->flags & 0x4) ? 0x4000 : 0x2000;
    const int32_t width = sp->picnum >= 0 && sp->picnum < MAXTILES ? tilesizx[sp->picnum] : 0;
    // Scales the tile's width by xrepeat, where 64 is full size: a tile 64 wide at xrepeat 32
    // gives 32. The result is cut to eight bits, so a width of 256 or more wraps.
    sp->clipdist = (uint8_t)(sp->xrepeat == 64 ? width : (sp->xrepeat * width) >> 6);
    // Part of this is 0x100, which makes hitscan shots strike the sprite. Both bits are taken off
    // again when AutoBreakSprite breaks it.
    sp->cstat |= 0x4100;
    MarkPrecache(row->breaknum);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Walls

bool WallBreakPosition(int16_t wallnum, int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z, int16_t *ang)
{
    *sectnum = -1;
    // The sector is already -1 here, but y, z and the angle are left as the caller had them.
    if (!WallValid(wallnum)) {
        *x = NO_DEBRIS_X;
        return false;
    }
    const wallrec &wp = wall[wallnum];
    // The direction of the wall plus a quarter turn (512 of 2048) faces into the wall's own
    // sector. A wall running along +x has angle 0 and gives 512, which is +y.
    const wallrec &p2 = wall[wp.point2];
    *ang = (int16_t)((getangle(p2.x - wp.x, p2.y - wp.y) + 512) & 2047);
    const int16_t own = sectorofwall(wallnum);
    if (own < 0 || own >= numsectors) {
        *x = NO_DEBRIS_X;
        return false;
    }
    *x = wp.x;
    *y = wp.y;
    const sectorrec &sec = sector[own];
    const int16_t ns = wp.nextsector;
    // A solid wall gets the middle height of its own sector.
    if (ns < 0 || ns >= numsectors) {
        *z = (sec.floorz + sec.ceilingz) >> 1;
    } else {
        // Z grows downward. A closed neighbour counts as solid; otherwise the middle of the
        // visible step is taken, the floor step before the ceiling step. With floors at 0 here and
        // -8192 behind, z becomes -4096. With no step at all z stays as passed in, so the caller
        // must have set it.
        const sectorrec &back = sector[ns];
        if (back.floorz == back.ceilingz) *z = (sec.floorz + sec.ceilingz) >> 1;
        else if (back.floorz < sec.floorz) *z = (back.floorz + sec.floorz) >> 1;
        else if (back.ceilingz > sec.ceilingz) *z = (back.ceilingz + sec.ceilingz) >> 1;
    }
    *x += sintable[(*ang + 512) & 2047] >> 7;
    *y += sintable[*ang] >> 7;
    // The point starts at the wall's first corner and is pushed about 127 units along the angle,
    // so that it lies off the wall line. The sector search starts from the wall's own sector and
    // yields -1 if no sector holds the point.
    int16_t s = own;
    updatesectorz(*x, *y, *z, &s);
    *sectnum = s;
    if (s < 0) {
        *x = NO_DEBRIS_X;
        return false;
    }
    return true;
}

// Breaks a wall by its table row: debris first, then the new picture on this side and, for a
// masked wall, on the side behind. Returns true when the wall was broken, false when it has no row
// or the weapon id is too weak for it.
bool AutoBreakWall(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id)
{
    if (!WallValid(wallnum)) return false;
    wallrec &wp = wall[wallnum];
    wallrec *back = WallBehind(wallnum);
    wp.lotag = 0;
    // A mask is seen from both sides and each side may have been tagged at set-up, so one break
    // clears both. A tag behind that is not the break tag is kept.
    if (back && back->lotag == BREAK_WALL_LOTAG && back->overpicnum > 0 && (back->cstat & 0x10)) back->lotag = 0;

    const bool over = wp.overpicnum > 0 && (wp.cstat & 0x10);
    // With a mask present only the mask's picture is looked up; the wall's base picture is neither
    // consulted nor changed.
    BreakInfoRec *row = FindWallBreakInfo(over ? wp.overpicnum : wp.picnum);
    if (!row || !CheckBreakToughness(row, id)) return false;

    // The temporary sprite is created in sector 0, so at least one sector must exist; setspritez
    // then moves it to the debris point.
    if (x != NO_DEBRIS_X && numsectors > 0) {
        const int16_t s = (int16_t)insertsprite(0, 0);
        // With no free sprite slot the debris is lost, but the wall still changes below.
        if (s >= 0) {
            spriterec *sp = &sprite[s];
            // A reused slot keeps old field values, so those set here must not be left to chance
            // before the spawner reads the sprite.
            sp->cstat = 0;
            sp->extra = 0;
            sp->picnum = MARKER_PIC;
            sp->xrepeat = sp->yrepeat = 64;
            sp->ang = ang;
            sp->shade = 0;
            sp->pal = 0;
            sp->owner = -1;
            sp->lotag = sp->hitag = 0;
            sp->xvel = sp->yvel = sp->zvel = 0;
            setspritez(s, x, y, z);
            SpawnBreakDebris(s, row);
            // The sprite only lends its place and angle to the debris and must not stay in the
            // level.
            deletesprite(s);
        }
    }

    if (!over) {
        if (row->breaknum == -1) {
            wp.picnum = BROKEN_WALL_PIC;
        } else {
            wp.picnum = row->breaknum;
            // Enemies tagged with the wall's negative hitag go with it.
            if (wp.hitag < 0)
                for (int16_t i = headspritestat[STAT_ENEMY], nexti; i >= 0; i = nexti) {
                    // Fetched before KillSprite, which may take the sprite out of this list.
                    nexti = nextspritestat[i];
                    if (sprite[i].hitag == wp.hitag) KillSprite(i);
                }
        }
    } else if (row->breaknum == -1) {
        // 0x71 is blocking (0x1), masked (0x10), one-way (0x20) and hitscan (0x40). With no broken
        // picture the opening becomes empty, so players and shots pass.
        wp.cstat &= ~0x71;
        wp.overpicnum = 0;
        if (back) back->cstat &= ~0x71, back->overpicnum = 0;
    } else {
        // Takes off only blocking and hitscan; the masked bit stays so that the broken picture is
        // still drawn in the opening.
        wp.cstat &= ~0x41;
        wp.overpicnum = row->breaknum;
        if (back) back->cstat &= ~0x41, back->overpicnum = row->breaknum;
    }
    return true;
}

// Clears cstat bits and both tags of the wall and of the wall behind it.
static void WallsClear(int16_t wallnum, int16_t bits)
{
    // The wall behind may be null for a solid wall. Bits of 0 leave cstat alone and clear just the
    // tags.
    for (wallrec *wp : {&wall[wallnum], WallBehind(wallnum)}) {
        if (!wp) continue;
        wp->cstat &= (int16_t)~bits;
        wp->lotag = wp->hitag = 0;
    }
}

// Breaks a wall by the marker whose lotag equals the wall's hitag. The marker's xvel is the final
// picture, the high byte of zvel turns on stepping and the low byte picks the ending. Returns true
// when the wall is already final or has been opened up, false after a damage step or when only its
// picture changed.
bool UserBreakWall(int16_t wallnum)
{
    if (!WallValid(wallnum)) return false;
    wallrec &wp = wall[wallnum];
    // Copied first because WallsClear sets the hitag to 0, while the spawn spots and lights need
    // the number.
    const int16_t match = wp.hitag;
    const int16_t m = FindBreakSpriteMatch(match);
    if (m < 0) {
        DoSpawnSpotsForKill(match);
        // 0xF1 is the 0x71 of an emptied mask plus 0x80, so a wall without a marker simply opens.
        WallsClear(wallnum, 0xF1);
        return true;
    }
    const spriterec &mk = sprite[m];
    // This test ends the stepping. With final picture 705, a wall at 702 shows 703, 704 and 705 on
    // three hits, and the fourth stops here. It works only if the wall starts at or below the
    // final picture, which CheckBreakValues ensures.
    if (wp.picnum == mk.xvel) return true;
    if (HiByte(mk.zvel) > 1) {
        wp.picnum++;
        DoSpawnSpotsForDamage(match);
        return false;
    }
    DoSpawnSpotsForKill(match);
    DoLightingMatch(match, -1);
    // Ending 0 shows the final picture and stays solid, 1 opens the wall, and 2 shows the final
    // picture but lets players and shots through.
    switch (LoByte(mk.zvel)) {
    case 0:
        wp.picnum = mk.xvel;
        WallsClear(wallnum, 0);
        return false;
    case 1: WallsClear(wallnum, 0xF1); return true;
    case 2:
        wp.picnum = mk.xvel;
        WallsClear(wallnum, 0x41);
        return false;
    default: return false;
    }
}

// A positive hitag means a marker governs the wall; zero or a negative one means the break table.
// Returns 1 for a valid wall whether or not it broke.
int HitBreakWall(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id)
{
    if (!WallValid(wallnum)) return 0;
    if (wall[wallnum].hitag <= 0) {
        int16_t sect;
        // Replaces the caller's hit point with the computed one. The hit height passed in survives
        // only where the wall has no step, and a failed position puts NO_DEBRIS_X in x, which
        // AutoBreakWall understands.
        WallBreakPosition(wallnum, &sect, &x, &y, &z, &ang);
        AutoBreakWall(wallnum, x, y, z, ang, id);
    } else {
        UserBreakWall(wallnum);
    }
    return 1;
}

// The debris height of a wall whose position leaves z as given is the middle of its own sector.
void DoWallBreakMatch(int16_t match)
{
    for (int32_t w = 0; w < numwalls; w++) {
        if (wall[w].hitag != match) continue;
        const int16_t own = sectorofwall((int16_t)w);
        int16_t sect = -1, ang = 0;
        int32_t x = 0, y = 0, z = own >= 0 ? (sector[own].floorz + sector[own].ceilingz) >> 1 : 0;
        WallBreakPosition((int16_t)w, &sect, &x, &y, &z, &ang);
        // Cleared before the break, so AutoBreakWall no longer sees a negative hitag and does not
        // kill the enemies sharing it, and a second pass over the same number skips this wall.
        wall[w].hitag = 0;
        // Id 0 stands for a break that no weapon caused.
        AutoBreakWall((int16_t)w, x, y, z, ang, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sprites

int16_t FindBreakSpriteMatch(int16_t match)
{
    // Only sprites on the breakable status list are searched, and with two markers of one lotag
    // the first in the list wins.
    for (int16_t i = headspritestat[STAT_BREAKABLE]; i >= 0; i = nextspritestat[i])
        if (sprite[i].picnum == MARKER_PIC && sprite[i].lotag == match) return i;
    return -1;
}

// True when the sprite has no behaviour of its own: it rides on an object, or lacks a state or an
// action other than NullAnimator. The record must not be null.
bool NullActor(const UserRec *u)
{
    if (u->Flags & U_ON_OBJECT) return true;
    return !u->State || !u->ActorActionFunc || u->ActorActionFunc == NullAnimator;
}

// Removes the sprite in the way its condition allows: without a game record it is moved to the
// suicide list, on the default list it is killed at once, and otherwise SetSuicide deals with it.
// The sprite queue must drop it first so that it keeps no entry for a sprite that is going away.
int KillBreakSprite(int16_t spritenum)
{
    SpriteQueueDelete(spritenum);
    if (!User[spritenum]) changespritestat(spritenum, STAT_SUICIDE);
    else if (sprite[spritenum].statnum == STAT_DEFAULT) KillSprite(spritenum);
    else SetSuicide(spritenum);
    return 0;
}

// Returns true only when the sprite was removed; false covers a missing row, a hit too weak to
// matter and a sprite left standing with its broken picture.
bool AutoBreakSprite(int16_t spritenum, int16_t id)
{
    spriterec *sp = &sprite[spritenum];
    BreakInfoRec *row = FindSpriteBreakInfo(sp->picnum);
    // Walls tagged with the sprite's negative hitag break with it.
    if (sp->hitag < 0) DoWallBreakMatch(sp->hitag);
    // Tested after the walls, so a sprite without a row still breaks the walls that share its
    // negative hitag.
    if (!row) return false;

    if (!CheckBreakToughness(row, id)) {
        // A light weapon only changes a tough picture.
        if (row->breaknum == -1) return false;
        // Flag 0x20 keeps the sprite breakable. Picture 5063 turns into 4947 on a light hit and
        // can be hit again under 4947's own row, while 3356 turns into 3358 and loses its
        // breakable bits.
        if (!(row->flags & 0x20)) {
            sp->extra &= ~0x2000;
            sp->cstat &= ~0x4100;
        }
        sp->picnum = row->breaknum;
        SpawnBreakDebris(spritenum, row);
    } else {
        sp->extra &= ~0x2000;
        sp->cstat &= ~0x4100;
        SpawnBreakDebris(spritenum, row);
        // Flag 0x2 removes the sprite even when the row names a broken picture: a strong enough
        // hit on 5063 skips 4947 altogether. Row 2687, without the flag, changes to 2727 instead.
        if ((row->flags & 0x2) || row->breaknum == -1) {
            if (row->flags & 0x10) SpawnBreakFlames(spritenum);
            // Until the removal takes effect the sprite must neither block (0x1), nor stop shots
            // (0x100), nor be seen (0x8000).
            sp->cstat &= ~0x101;
            sp->cstat |= (int16_t)0x8000;
            DeleteNoSoundOwner(spritenum);
            KillBreakSprite(spritenum);
            return true;
        }
        sp->picnum = row->breaknum;
    }
    // Reached from both the weak and the strong path, so a sprite that now shows this picture,
    // such as 2777 after breaking, can be walked and shot through.
    if (sp->picnum == NEVER_BLOCKING_PIC) sp->cstat &= ~0x101;
    return false;
}

// The sprite counterpart of UserBreakWall, with the same marker layout. The sprite's lotag finds
// the marker, while its yvel holds the number of the things to set off. Returns true when the
// sprite was removed or already shows the final picture.
bool UserBreakSprite(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    const int16_t m = FindBreakSpriteMatch(sp->lotag);
    const int16_t match2 = sp->yvel;
    if (m < 0) {
        // Without a marker the lotag itself serves as the number to set off, not yvel.
        DoMatchEverything(nullptr, sp->lotag, -1);
        DeleteNoSoundOwner(spritenum);
        KillBreakSprite(spritenum);
        return true;
    }
    const spriterec &mk = sprite[m];
    if (sp->picnum == mk.xvel) return true;
    // While stepping, each hit adds one to the picture and sets off only the damage spawn spots;
    // the full match further down is not reached.
    if (HiByte(mk.zvel) > 1) {
        sp->picnum++;
        DoSpawnSpotsForDamage(match2);
        return false;
    }
    DoMatchEverything(nullptr, match2, -1);
    DoLightingMatch(match2, 0);
    // Ending 0 leaves a broken sprite that still blocks, 1 removes it, and 2 leaves the final
    // picture without blocking or hitscan.
    switch (LoByte(mk.zvel)) {
    case 0:
        sp->extra &= ~0x2000;
        sp->picnum = mk.xvel;
        return false;
    case 1:
        DeleteNoSoundOwner(spritenum);
        KillBreakSprite(spritenum);
        return true;
    case 2:
        sp->picnum = mk.xvel;
        sp->cstat &= ~0x101;
        sp->extra &= ~0x2000;
        return false;
    default: return false;
    }
}

// Sends the hit to the marker path for extra bit 0x40 and to the table path for plain scenery. The
// result is nonzero when the broken sprite was removed or had already reached its marker's final
// picture.
int HitBreakSprite(int16_t spritenum, int16_t id)
{
    if (!SpriteLive(spritenum)) return 0;
    spriterec *sp = &sprite[spritenum];
    if (sp->extra & 0x40) {
        // Bit 0x80 makes a marker-governed sprite ignore hits.
        if (sp->extra & 0x80) return 0;
        return UserBreakSprite(spritenum);
    }
    UserRec *u = User[spritenum];
    // A sprite with real behaviour is not removed or repainted here: it throws shrapnel, switches
    // its lights and loses the breakable bit.
    if (u && !NullActor(u)) {
        if (sp->lotag) DoLightingMatch(sp->lotag, -1);
        SpawnShrap(spritenum, -1);
        sp->extra &= ~0x2000;
        return 0;
    }
    return AutoBreakSprite(spritenum, id);
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

bool CheckBreakValues(const char *mapname, char *msg, size_t msgsize)
{
    // Goes through the sprite slots and not the breakable list, so a marker counts whatever its
    // status. The check stops at the first bad value, and msg is written only when it returns
    // false.
    for (int32_t m = 0; m < MAXSPRITES; m++) {
        const spriterec &mk = sprite[m];
        if (mk.statnum >= MAXSTATUS || mk.picnum != MARKER_PIC || mk.hitag != MARKER_BREAKABLE) continue;
        const int16_t final = mk.xvel;
        if (final < 0 || final >= MAXTILES) {
            std::snprintf(msg, msgsize,
                          "Map %s: sprite %d (x %d, y %d): breakable marker's final picture %d is no tile (0..%d)",
                          mapname, m, mk.x, mk.y, final, MAXTILES - 1);
            return false;
        }
        // A high byte of 0 or 1 means a single break straight to the final picture, so there is no
        // stepping to check.
        if (HiByte(mk.zvel) <= 1) continue;
        // Each hit adds one to the picture until it shows the final one: a picture above it would climb forever.
        for (int32_t w = 0; w < numwalls; w++)
            if (wall[w].hitag > 0 && wall[w].hitag == mk.lotag && wall[w].picnum > final) {
                std::snprintf(
                    msg, msgsize,
                    "Map %s: wall %d (x %d, y %d): picture %d lies above the final picture %d of its breakable "
                    "marker (sprite %d), so its damage stages would climb past the tiles",
                    mapname, w, wall[w].x, wall[w].y, wall[w].picnum, final, m);
                return false;
            }
        for (int32_t s = 0; s < MAXSPRITES; s++) {
            const spriterec &sp = sprite[s];
            // Looks only at live sprites that HitBreakSprite would send to this marker: extra bit
            // 0x40 and the same lotag. The markers themselves share the lotag and must be left
            // out.
            if (sp.statnum >= MAXSTATUS || sp.picnum == MARKER_PIC || !(sp.extra & 0x40) || sp.lotag != mk.lotag)
                continue;
            if (sp.picnum > final) {
                std::snprintf(msg, msgsize,
                              "Map %s: sprite %d (x %d, y %d): picture %d lies above the final picture %d of its "
                              "breakable marker (sprite %d), so its damage stages would climb past the tiles",
                              mapname, s, sp.x, sp.y, sp.picnum, final, m);
                return false;
            }
        }
    }
    return true;
}

bool CheckBreakLightQuakeValues(const char *mapname, char *msg, size_t msgsize)
{
    // Evaluation stops at the first check that fails, so msg holds that check's text and the later
    // ones do not run.
    return CheckBreakValues(mapname, msg, msgsize) && CheckLightValues(mapname, msg, msgsize) &&
           CheckQuakeValues(mapname, msg, msgsize);
}
