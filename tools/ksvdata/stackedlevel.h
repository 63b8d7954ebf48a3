// The stacked level of the sample data set: its map, the mirror over-picture and the TV test pictures.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"
#include "mapbuilder.h"

namespace fixtures {

// Tile 340 (the mirror over-picture, a silvered pane so mirror walls show in the editor; the game hides it) and
// the TV pictures 3830..3837 (128 x 128 test patterns, each numbered, until a camera renders into them). The view
// tiles 2356 and 2357 and the mirror tiles 6000..6063 are left without pixels on purpose: a surface drawn with
// one of them leaves the screen as the view drawn before it made it.
constexpr int TILE_MIRROR_OVER = 340, TILE_TV_FIRST = 3830, TILE_TV_LAST = 3837;
void addstackedtiles(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool stackedtile(int n) { return n == TILE_MIRROR_OVER || (n >= TILE_TV_FIRST && n <= TILE_TV_LAST); }

// "stacked.map": a hall whose ceiling looks up into a balcony above it, whose glass floor looks down into the
// hall; east of the hall a corridor, and round its corner a gallery with a true mirror, a magic window onto a
// camera room and a TV showing a panning camera in that room; a teleporter at the corridor's end that sends to the balcony or, as its
// alternative, to the camera room, and one back from the balcony's alcove; in the camera room a pit whose floor
// plane drops into a cellar built elsewhere.
MapBuilder stackedmap();

// The pieces of the map that tests and readers look for.
enum StackedSector {
    STK_HALL = 0, STK_BALCONY, STK_ALCOVE, STK_CORRIDOR, STK_TELEPORTER, STK_MIRROR_BACK, STK_WINDOW_BACK,
    STK_CAMROOM, STK_PIT, STK_CELLAR, STK_TVCLOSET, STK_TVBACK, STK_GALLERY
};
// Heights: the ground floor is at 0, the glass between hall and balcony at STK_GLASS_Z (rooms this high let a
// player stand), the balcony's ceiling at STK_TOP_Z.
constexpr int32_t STK_GLASS_Z = -20480, STK_TOP_Z = -40960;
// Match numbers and camera numbers of the map.
enum StackedMatch { STK_STACK = 1, STK_WINDOW_CAMERA = 1, STK_TV_CAMERA = 2, STK_TELE = 5, STK_TELE_ALT = 6,
                    STK_TELE_BACK = 7, STK_PIT_WARP = 8 };

}  // namespace fixtures
