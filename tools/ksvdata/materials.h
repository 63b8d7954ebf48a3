// Procedural materials of the sample art: walls, floors, ground and liquids in the sample palette,
// each with a few variants and a matching trim, seamless at their power-of-two sizes.
#pragma once

#include <cstdint>

#include "artcore.h"

namespace fixtures {

enum Material {
    // Walls
    MAT_BRICK,        // variants: 0 red, 1 dark and weathered
    MAT_RUBBLE,       // rough field stone; 0 grey, 1 mossy
    MAT_ASHLAR,       // dressed stone in courses; 0 grey, 1 sandstone
    MAT_PLASTER,      // 0 clean lime, 1 worn through to brick
    MAT_PLASTER_TIMBER, // plaster between posts, with a rail and a skirting (best at 64 x 128)
    MAT_BOARDS,       // upright boards; 0 dark stained, 1 weathered grey
    MAT_POST,         // upright timber grain
    MAT_METAL,        // riveted plates; 0 steel, 1 rusted
    MAT_SHOJI,        // paper panes in a wooden lattice
    MAT_ROOF,         // roof tiles in courses; 0 grey glazed, 1 terracotta
    MAT_GARDENWALL,   // plaster under a roof-tile coping (best at 64 x 128)
    // Floors and ceilings
    MAT_PLANKS,       // 0 light boards, 1 dark polished
    MAT_TATAMI,       // 0 fresh, 1 yellowed (best at 128 x 128)
    MAT_FLOORTILES,   // glazed squares
    MAT_TERRACOTTA,   // octagons with small dark squares
    MAT_COBBLES,
    MAT_FLAGSTONES,
    MAT_DIAMONDPLATE,
    MAT_FLOORGRATE,   // bars over darkness, opaque
    MAT_COFFERS,      // a coffered wooden ceiling
    MAT_CEILPLASTER,  // plaster between beams
    MAT_CEILSTRIPS,   // wood strips whose pattern repeats every 16 rows, for odd heights
    // Ground
    MAT_EARTH,
    MAT_GRAVEL,
    MAT_GRASS,        // 0 green, 1 dry
    MAT_SAND,
    // Animated: frame of frames, the last frame leading back into the first
    MAT_WATER,
    MAT_LAVA,
    // Masked (colour 255 where one sees through)
    MAT_GRATE,
    MAT_FENCE,        // bamboo lattice (best at 64 x 128)
    // The themes' own: harbour
    MAT_TARPLANKS,    // horizontal boards black with pitch
    MAT_QUAYSTONE,    // wet granite blocks with weed in the joints
    MAT_ROPEPOST,     // a pile wrapped in mooring rope before tarred boards (best at 64 x 128)
    MAT_CORRUGATED,   // painted corrugated sheets, rusting
    // villa
    MAT_PAINTEDPLASTER, // 0 Pompeian red, 1 ochre, 2 pale blue-grey
    MAT_WALLPAPER,    // striped wallpaper over a dado rail and panelled wainscot (best at 64 x 128)
    MAT_MARBLE,       // a checker of white and green veined slabs (best at 128 x 128)
    MAT_MOSAIC,       // tesserae in rosettes
    // monastery
    MAT_OLDSTONE,     // old rounded blocks with lichen
    MAT_LATTICE,      // a woven wooden lattice, dark behind
    MAT_REDPILLAR,    // a lacquered red pillar before plaster (best at 64 x 128)
    // bath house
    MAT_BATHTILES,    // blue and white glazed tiles
    MAT_STEAMWOOD,    // pale upright boards stained by the damp
    MAT_PEBBLES,      // pebbles set in mortar
    // mines
    MAT_ROCKFACE,     // strata of a blasted rock face
    MAT_MINETIMBER,   // a prop and cap timber against rock (best at 64 x 128)
    MAT_RAILS,        // rails on sleepers and ballast
    // sub pen
    MAT_CONCRETE,     // cast concrete with formwork marks and tie holes
    MAT_HAZARDMETAL,  // painted plates with a hazard stripe band (best at 64 x 128)
    MAT_OILWATER,     // animated like water: a dark swell under a rainbow film
    // fortress
    MAT_BIGBLOCKS,    // great rusticated blocks (best at 128 x 128)
    MAT_IRONDOOR,     // iron plates behind riveted straps (best at 64 x 128)
    // woods
    MAT_BARK,
    MAT_MOSS,
    MAT_LEAFLITTER,
    MAT_EARTHPATH,    // beaten earth with trodden-in stones
};

struct MaterialParams {
    int variant = 0;
    int w = 64, h = 64;      // powers of two, except where a material says otherwise
    int frame = 0, frames = 1;
    int seed = 0;            // another seed gives another picture of the same material
};

// A material as palette colours.
Canvas material(Material m, const MaterialParams &p = {});
// The same before quantising, for pictures that combine materials.
RgbImage materialrgb(Material m, const MaterialParams &p = {});

// The trim that goes with a wall material: a course that reads as the material's edge (a soldier
// course for brick, a moulded plinth for stone, a skirting for plaster, a beam for wood, a riveted
// strip for metal, the eaves' tile ends for roofs). Default 64 x 16; it also tiles upwards.
Canvas trim(Material m, int variant = 0, int w = 64, int h = 16);

}  // namespace fixtures
