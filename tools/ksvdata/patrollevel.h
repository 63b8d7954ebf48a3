// Tracks in the sample data set: the track-point and quick-track marker pictures, and "patrol.map".
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"
#include "mapbuilder.h"

namespace fixtures {

// Adds the pictures of the track points (1900..1999, track n's points showing n; the capture-the-flag score
// counters show the same numbers) and of the quick-track markers (2309..2316, each showing the status list it
// goes to): small arrows pointing the way the sprite faces, so tracks read in the editor.
void addtrackmarkers(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
constexpr bool tracktile(int n) { return (n >= 1900 && n <= 1999) || (n >= 2309 && n <= 2316); }

// "patrol.map": a hall where a ninja walks a looping patrol (track 0): it sits a while at the far corner, opens
// the door of the store room at an operate point, and stops to wait for the player near the start. North of the
// hall a gap with a quick-jump marker before it, and in the west corner a ladder (climb marker) up to a ledge,
// both for the ninja's hunt.
MapBuilder patrolmap();

// The pieces of the map tests look for.
enum PatrolSector { PATROL_HALL = 0, PATROL_DOOR, PATROL_STORE, PATROL_GAP, PATROL_FAR_SIDE, PATROL_LEDGE };
// The patrol's points in track order: x, y, tag, value.
struct PatrolPoint {
    int32_t x, y;
    int16_t tag, value;
};
// Chained nearest-first from the start, so each point lies nearer to the one before than any later point does.
constexpr PatrolPoint PatrolPoints[] = {
    {2048, 2048, 700, 0},   {5120, 2048, 0, 0},       {8192, 2048, 0, 0},    {10752, 2048, 776, 2},
    {11776, 4608, 791, 1},  {9216, 6144, 0, 0},       {6144, 6144, 799, 2000}, {3072, 6144, 701, 0},
};
constexpr int32_t PATROL_NINJA_X = 2048, PATROL_NINJA_Y = 1536;

}  // namespace fixtures
