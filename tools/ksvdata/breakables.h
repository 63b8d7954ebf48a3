// Breakables of the sample data set: the pictures of the break tables and "breakables.map".
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"
#include "mapbuilder.h"

namespace fixtures {

// Adds a picture for every picture of the wall and sprite break tables and its break picture, and the fixed broken
// wall 594, except the numbers whose pictures belong to other content (enemies, items, effects, the player).
void addbreakpictures(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
bool breaktile(int n);

// "breakables.map": a hall of windows, crates and barrels to shoot; a wall broken in stages by a breakable marker;
// a lamp that darkens its room when it breaks; a steady light switched by a trip sector, a flickering light and a
// fading light with diffuse neighbours; a quake spot that rumbles every 20 seconds.
MapBuilder breakablesmap();

}  // namespace fixtures
