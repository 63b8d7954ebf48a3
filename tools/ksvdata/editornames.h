// The editor's side of the sample data: the tile-name file "NAMES.H" and the marker sprite's picture.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

constexpr int TILE_MARKER = 2307; // the marker sprite: its hitag names the marker's kind

// Adds the marker tile to a tile list.
void addmarkertile(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool markertile(int n) { return n == TILE_MARKER; }

// The text of "NAMES.H": one "#define NAME number" line for every tile the set draws and every tile the game
// gives a meaning to, under a comment header.
std::string namesfile();

}  // namespace fixtures
