// Figures of the sample art: characters and objects modelled from simple solids, posed, turned to
// the game's rotations and shaded into palette ramps that the game's palette remaps recolour.
#pragma once

#include "artcore.h"
#include "sampledata.h"

namespace fixtures {

enum FigureKind {
    // Characters (posable)
    FIG_WARRIOR,       // a hooded fighter with a sword on the back
    FIG_MONK,          // a robed traveller with a straw hat, a staff and a pack
    FIG_GUARD,         // a heavy armoured guard with a spear and a back banner
    // Objects (one pose; they turn like characters)
    FIG_BARREL,
    FIG_CRATE,
    FIG_STONELANTERN,
    FIG_PAPERLANTERN,  // a hanging round lantern; glow sets how brightly it burns
    FIG_FLOORLAMP,     // a paper floor lamp on legs
    FIG_VASE,
    FIG_BUSH,
    FIG_PILLAR,        // a lacquered column on a stone base
    FIG_HOUSE,         // the little house of the voxel showcase
    FIG_WISP,          // a wisp of light, for translucent drawing
    // The themes' props
    FIG_NETRACK,       // a fishing net drying on a frame, cork floats along its top
    FIG_BOLLARD,       // an iron mooring bollard with a coil of rope
    FIG_BENCH,         // a wooden bench
    FIG_SHRINELAMP,    // a bronze lamp on a tall stand, its fire box lit
    FIG_BUCKET,        // a wooden bath bucket with a ladle
    FIG_MINECART,      // an ore cart on four wheels, heaped with rock
    FIG_OILLANTERN,    // a miner's oil lantern with a glass and a handle
    FIG_TREE,          // a tree: a furrowed trunk, roots and a crown of leaves
    FIG_TORPEDO,       // a torpedo resting on a cradle
    FIG_CANNON,        // a cannon on a wooden carriage
    FIG_NUMKINDS
};
constexpr bool figureposable(FigureKind k) { return k <= FIG_GUARD; }

enum FigurePose {
    POSE_STAND,
    POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_WALK4,  // a stride cycle
    POSE_ATTACK1, POSE_ATTACK2,                      // wind-up, strike
    POSE_PAIN,
    POSE_DIE1, POSE_DIE2,                            // falling
    POSE_DEAD,                                       // lying on the ground
    FIG_NUMPOSES
};

struct FigureParams {
    // The ramps of the figure's parts. The main garment defaults to the range that the player
    // colours and the enemy remaps recolour; the trim uses only the darker half of the sand ramp,
    // which those remaps move as well.
    int cloth = RAMP_BLUE;
    int trim = RAMP_SAND;
    int skin = RAMP_SKIN;
    float height = 1.0f;         // relative to the kind's own size
    float bulk = 1.0f;           // relative girth of a character
    float texelsperunit = 50.0f; // one unit is 400 map units at a repeat of 32 (a character is 1.75 units tall)
    float glow = 1.0f;           // brightness of a lantern's light, 0..1
};

// A figure of kind k in pose p, turned by `rotation` eighths of a turn the way the game numbers its
// rotation frames: 0 faces the viewer, 2 faces the viewer's right (its left side shows), 4 turns its
// back, 6 faces the viewer's left. A set of 5 rotations is 0..4 (the engine mirrors 1..3 for the other
// side); a set of 8 is 0..7. The tile is cropped to the figure, its bottom row on the ground and the
// figure's axis in the middle of its width, so the engine's placement stands it on its feet.
// Objects ignore the pose.
Canvas figure(FigureKind k, FigurePose p, int rotation, const FigureParams &fp = {});

}  // namespace fixtures
